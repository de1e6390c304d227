// The headless script player: finger, key and text lines reach the stage in content
// coordinates on the manual clock; shots and trees are written; a bad line is named.
#include <cairo.h>
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/ScriptPlayer.h"
#include "platform/Display.h"
#include "platform/TextField.h"
#include "support/RunProgram.h"
#include "support/TestApplication.h"

namespace {

namespace fs = std::filesystem;
using platform::TouchPhase;

struct Touch {
    TouchPhase phase;
    double x, y;
    long long at;  // clock time in ms
};

// The first object of that name in a tree dump, depth first; null when none.
const nlohmann::json* findNamed(const nlohmann::json& tree, const std::string& name) {
    // Tests the node before its children, so an outer match wins over an inner one. A node without
    // a name counts as "". The result points into the tree, which must outlive it.
    if (tree.value("name", "") == name) return &tree;
    if (tree.contains("children"))
        for (const auto& c : tree["children"])
            if (const auto* found = findNamed(c, name)) return found;
    return nullptr;
}

// Records what reaches the stage while a script plays: touches and taps through a pad, keys and
// text through the stage's own hooks, and runs of the back action through a counter.
struct ScriptPlayerTest : ::testing::Test {
    wdtest::TestApplication app;
    // Initialised from app.root, so app has to be declared before it.
    fs::path out = app.root / "out";
    std::vector<Touch> touches;
    std::vector<int> taps;
    std::vector<std::string> keys;
    std::string typed;
    int backs = 0;

    void SetUp() override {
        // A full-screen pad under the title that records what reaches it.
        auto pad = app->display().newRect(&app->stage(), 400, 600, 800, 1200);
        pad->setName("pad");
        // Nearly clear, so that the screenshot's pixels still show the app background within the
        // tolerance of the colour check.
        pad->setAlpha(0.01);
        pad->addTouchListener([this](const platform::TouchEvent& e) {
            touches.push_back({e.phase, e.x, e.y, app->clock().now().count()});
            return true;
        });
        pad->addTapListener([this](const platform::TapEvent& e) {
            taps.push_back(e.numTaps);
            return true;
        });
        // Returns false to leave the key unclaimed. Returning true for "back" would keep the back
        // action from running, and the count in backs would stay 0.
        app->stage().addKeyListener([this](const platform::KeyEvent& e) {
            keys.push_back((e.phase == platform::KeyPhase::Down ? "down " : "up ") + e.keyName);
            return false;
        });
        // Appends, so the check on the whole string does not depend on how many events the text
        // arrives in.
        app->stage().setTextInputHandler([this](const platform::TextInputEvent& e) {
            typed += e.text;
            return true;
        });
        app->appState().methodToExecuteOnAndroidHardwareBackButtonPress = [this] { ++backs; };
    }

    // Parses the whole script before playing any of it, and returns the parse error or else the
    // player's own; an empty result means success. Each call makes a new player on the same app,
    // so the clock carries on from the previous call.
    std::optional<wd::ScriptError> play(std::string_view script) {
        const auto parsed = wd::parseScript(script);
        if (parsed.error) return parsed.error;
        wd::ScriptPlayer player(*app, out);
        return player.play(parsed.commands);
    }
};

TEST_F(ScriptPlayerTest, PlaysFingerKeysTextShotAndTree) {
    const auto error = play(
        "# every kind of line\n"
        "tap 100 200\n"
        "\n"
        "wait 100\n"
        "drag 100 100 300 500 100\n"
        "   type héllo wörld  \r\n"
        "key back\n"
        "shot screen.png\n"
        "tree screen.json\n");
    ASSERT_FALSE(error) << error->describe("script");

    ASSERT_GE(touches.size(), 6u);
    EXPECT_EQ(touches[0].phase, TouchPhase::Began);
    EXPECT_DOUBLE_EQ(touches[0].x, 100);
    EXPECT_DOUBLE_EQ(touches[0].y, 200);
    EXPECT_EQ(touches[1].phase, TouchPhase::Ended);
    EXPECT_EQ(touches[1].at - touches[0].at, 33);  // one frame between down and up
    EXPECT_EQ(taps, std::vector<int>{1});

    // The drag: down at the start, moves at every frame, the last at the end point, then up.
    const Touch& dragStart = touches[2];
    EXPECT_EQ(dragStart.phase, TouchPhase::Began);
    EXPECT_DOUBLE_EQ(dragStart.x, 100);
    // The tap line accounts for 66 ms, two frames of 33, and the wait for 100 more, so the drag
    // begins at 166.
    EXPECT_EQ(dragStart.at, 66 + 100);
    const Touch& up = touches.back();
    EXPECT_EQ(up.phase, TouchPhase::Ended);
    EXPECT_DOUBLE_EQ(up.x, 300);
    EXPECT_DOUBLE_EQ(up.y, 500);
    // The drag lasts exactly the 100 ms asked for, although that is not a whole number of 33 ms
    // frames.
    EXPECT_EQ(up.at - dragStart.at, 100);
    const Touch& lastMove = touches[touches.size() - 2];
    EXPECT_EQ(lastMove.phase, TouchPhase::Moved);
    EXPECT_DOUBLE_EQ(lastMove.x, 300);
    // The four taken off are the tap's down and up and the drag's down and up. 100 / 33 is just
    // over 3, which rounds up to 4 moves.
    EXPECT_EQ(touches.size() - 4, 4u);  // ceil(100 / 33) moves

    // The blanks around the line's text and its carriage return are dropped, while the space
    // between the words and the accented letters are kept.
    EXPECT_EQ(typed, "héllo wörld");
    EXPECT_EQ(keys, (std::vector<std::string>{"down back", "up back"}));
    EXPECT_EQ(backs, 1);

    cairo_surface_t* png = cairo_image_surface_create_from_png((out / "screen.png").c_str());
    // Has to stop the test on failure, since the pixel data of a failed surface can't be read
    // below.
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(png), 800);
    EXPECT_EQ(cairo_image_surface_get_height(png), 1200);
    // A corner shows the app background, 60, 100, 175 (the pad is nearly clear).
    const auto* px = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(png));
    // The stride is in bytes, so dividing by 4 gives the row length in 32-bit pixels, which may
    // exceed the image width. This reads the pixel at (10, 10); the shifts below take out its red,
    // green and blue.
    const std::uint32_t corner = px[10 * (cairo_image_surface_get_stride(png) / 4) + 10];
    EXPECT_NEAR((corner >> 16) & 0xff, 60, 3);
    EXPECT_NEAR((corner >> 8) & 0xff, 100, 3);
    EXPECT_NEAR(corner & 0xff, 175, 3);
    cairo_surface_destroy(png);

    std::ifstream treeFile(out / "screen.json");
    // With exceptions turned off, bad JSON yields a discarded value, which is not an object, so
    // the next assertion reports it.
    const auto tree = nlohmann::json::parse(treeFile, nullptr, false);
    ASSERT_TRUE(tree.is_object());
    EXPECT_EQ(tree["kind"], "stage");
    const auto* scene = findNamed(tree, wd::Application::firstSceneName);
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->at("isVisible"), true);
    // The main menu's word tiles, a group of groups named by their word.
    const auto* tiles = findNamed(*scene, "menuTiles");
    ASSERT_TRUE(tiles);
    EXPECT_EQ(tiles->at("kind"), "group");
    EXPECT_EQ(tiles->at("isVisible"), true);
    EXPECT_TRUE(findNamed(*tiles, "options"));
    const auto* pad = findNamed(tree, "pad");
    ASSERT_TRUE(pad);
    // The pad is centred at (400, 600) and measures 800 by 1200, so its right edge is at 400 + 400
    // = 800 and its top at 600 - 600 = 0.
    EXPECT_DOUBLE_EQ(pad->at("bounds").at("xMax").get<double>(), 800);
    EXPECT_DOUBLE_EQ(pad->at("bounds").at("yMin").get<double>(), 0);
}

TEST_F(ScriptPlayerTest, WaitMovesTheClockExactly) {
    // Neither 1000 nor 7 is a multiple of the 33 ms frame, so rounding a wait to whole frames
    // would miss the total of 1007. A wait of 0 is valid.
    ASSERT_FALSE(play("wait 0\nwait 1000\nwait 7\n"));
    EXPECT_EQ(app->clock().now().count(), 1007);
}

TEST_F(ScriptPlayerTest, WaitFiresTimersInTheirFrames) {
    std::vector<long long> fired;
    app->timers().performWithDelay(platform::Millis{50}, [&] { fired.push_back(app->clock().now().count()); }, 3);
    ASSERT_FALSE(play("wait 200\n"));
    // Frames fall at multiples of 33. The calls due at 50, 100 and 150 ms run in the first frame
    // at or after each: 66, 132 and 165. Were each delay counted from the previous firing, the
    // third would be due at 182 and run at 198.
    EXPECT_EQ(fired, (std::vector<long long>{66, 132, 165}));
}

TEST_F(ScriptPlayerTest, BackKeyHandledByTheStageSkipsTheBackAction) {
    // Claims only "back". The fixture's own listener declines the key, so this one alone decides
    // that the back action is skipped.
    app->stage().addKeyListener([](const platform::KeyEvent& e) { return e.keyName == "back"; });
    ASSERT_FALSE(play("key back\n"));
    EXPECT_EQ(backs, 0);
}

TEST_F(ScriptPlayerTest, BadLinesAreNamedAndNothingRuns) {
    struct Case {
        std::string script;
        int line;
        std::string says;
    };
    const std::vector<Case> cases = {
        {"tap 1\n", 1, "\"tap\" takes X Y"},
        {"tap 10 10\n# fine\n\nfly 1 2\n", 4, "unknown command \"fly\""},
        {"tap 1 nan\n", 1, "\"nan\" is not a number"},
        {"tap 1 2 3\n", 1, "\"tap\" takes X Y"},
        {"drag 1 2 3 4\n", 1, "takes X1 Y1 X2 Y2 MS"},
        {"drag 1 2 3 4 1.5\n", 1, "\"1.5\" is not a time"},
        {"wait -5\n", 1, "\"-5\" is not a time"},
        {"wait\n", 1, "\"wait\" takes MS"},
        {"wait 99999999999\n", 1, "is not a time"},
        {"key escape\n", 1, "unknown key \"escape\""},
        {"key\n", 1, "takes one key name"},
        {"type\n", 1, "takes the text to type"},
        {"shot a.jpg\n", 1, "not a plain file name ending in .png"},
        {"shot ../a.png\n", 1, "not a plain file name"},
        {"shot /tmp/a.png\n", 1, "not a plain file name"},
        {"shot .png\n", 1, "not a plain file name"},
        {"tree a/b.json\n", 1, "not a plain file name ending in .json"},
        {"wait 1\r\nwait 2\r\nTAP 1 2\r\n", 3, "unknown command \"TAP\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const auto parsed = wd::parseScript(c.script);
        ASSERT_TRUE(parsed.error);
        EXPECT_EQ(parsed.error->line, c.line);
        EXPECT_NE(parsed.error->message.find(c.says), std::string::npos) << parsed.error->message;
        // An error leaves no commands at all, not even the good ones before the bad line, so a
        // caller can't play half a script.
        EXPECT_TRUE(parsed.commands.empty());
        // rfind with position 0 can match only at the start, so this checks that the description
        // begins with, for example, "s.txt:4: ".
        EXPECT_EQ(parsed.error->describe("s.txt").rfind("s.txt:" + std::to_string(c.line) + ": ", 0), 0u);
    }
    // The good first line of a script with a bad one is not played.
    EXPECT_TRUE(play("tap 10 10\nbogus\n"));
    EXPECT_TRUE(touches.empty());
    // The clock has not moved either: the tap on the good line would have taken time.
    EXPECT_EQ(app->clock().now().count(), 0);
}

TEST_F(ScriptPlayerTest, AnUnusableOutputDirectoryOrShotFails) {
    // The temporary stream closes at the end of the statement, so a regular file exists from here
    // on and no directory can be created beneath it.
    std::ofstream(app.root / "file") << "x";
    const auto parsed = wd::parseScript("wait 1\nshot a.png\n");
    ASSERT_FALSE(parsed.error);
    wd::ScriptPlayer blocked(*app, app.root / "file" / "sub");
    auto error = blocked.play(parsed.commands);
    ASSERT_TRUE(error);
    EXPECT_NE(error->message.find("output directory"), std::string::npos) << error->message;

    fs::create_directories(out / "a.png");  // the shot's name is taken by a directory
    wd::ScriptPlayer player(*app, out);
    error = player.play(parsed.commands);
    ASSERT_TRUE(error);
    // The failing shot is on the script's second line, so an error while playing carries its line
    // number just as a parse error does.
    EXPECT_EQ(error->line, 2);
    EXPECT_NE(error->message.find("cannot write"), std::string::npos) << error->message;
}

TEST(ScriptTextField, TapFocusesTypeAndEditingKeysEditAndSecretsStayOutOfTheTree) {
    wdtest::TestApplication app;
    platform::TextInputOptions o;
    o.width = 600;
    o.height = 60;
    auto name = platform::TextField::create(app->display(), app->keyboard(), o, &app->stage());
    name->setPosition(400, 300);
    name->setName("name");
    o.isSecure = true;
    auto secret = platform::TextField::create(app->display(), app->keyboard(), o, &app->stage());
    secret->setPosition(400, 500);
    // In the first field "héllo" loses its last letter and becomes "héll", the caret moves left
    // past one "l", and X goes in there: "hélXl". The second tap moves the focus, so the text
    // after it goes to the secure field.
    const auto parsed = wd::parseScript(
        "tap 400 300\n"
        "type héllo\n"
        "key deleteBack\n"
        "key left\n"
        "type X\n"
        "tap 400 500\n"
        "type hunter2\n"
        "tree fields.json\n");
    ASSERT_FALSE(parsed.error) << parsed.error->message;
    wd::ScriptPlayer player(*app, app.root / "out");
    ASSERT_FALSE(player.play(parsed.commands));
    EXPECT_EQ(name->text(), "hélXl");
    EXPECT_EQ(secret->text(), "hunter2");
    EXPECT_EQ(app->keyboard().keyboardFocus(), secret.get());
    std::ifstream in(app.root / "out" / "fields.json");
    const std::string dump((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(dump.find("hélXl"), std::string::npos);
    // The secure field holds the typed text, as checked above, but the tree file must not contain
    // it.
    EXPECT_EQ(dump.find("hunter2"), std::string::npos);
}

TEST(ScriptProgram, HeadlessRunExitsZeroOrNamesTheBadLine) {
    const auto program = wdtest::gameProgram();
    if (program.empty()) GTEST_SKIP() << "the wendrake program is not built beside the tests";
    const fs::path dir = wdtest::freshDirectory("script-program");
    std::ofstream(dir / "good.txt") << "tap 400 600\nwait 100\nshot one.png\ntree one.json\n";
    std::ofstream(dir / "bad.txt") << "wait 10\n\ndrag 1 2 3\n";
    // Points the program's data directory into the test's own, so a run leaves the user's real
    // profile alone. Leak detection is off because a leak report would change the exit code under
    // test.
    const std::map<std::string, std::string> env = {{"XDG_DATA_HOME", (dir / "data").string()},
                                                    {"ASAN_OPTIONS", "detect_leaks=0"}};

    const auto good = wdtest::runProgram(
        program, {"--headless", "--script", (dir / "good.txt").string(), "--out", (dir / "out").string()}, env);
    EXPECT_EQ(good.exitCode, 0) << good.output;
    EXPECT_TRUE(fs::is_regular_file(dir / "out" / "one.png"));
    EXPECT_TRUE(fs::is_regular_file(dir / "out" / "one.json"));
    EXPECT_TRUE(fs::is_directory(dir / "data" / "wendrake" / "default"));  // the profile's documents

    // Exit code 1 stands for a script that can't be played, with the file and line in the output;
    // the wrong option below gives 2 instead.
    const auto bad = wdtest::runProgram(program, {"--headless", "--script", (dir / "bad.txt").string()}, env);
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_NE(bad.output.find("bad.txt:3: \"drag\" takes X1 Y1 X2 Y2 MS"), std::string::npos) << bad.output;

    const auto wrong = wdtest::runProgram(program, {"--width", "0"}, env);
    EXPECT_EQ(wrong.exitCode, 2);
    EXPECT_NE(wrong.output.find("--width needs a whole number"), std::string::npos) << wrong.output;

    std::error_code ec;
    // The overload with an error code does not throw when the removal fails, so a failed clean-up
    // can't fail the test.
    fs::remove_all(dir, ec);
}

}  // namespace
