// The command line (every option, a clear message for each bad one) and the application
// it builds: settings layers, start-up order, lifecycle.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/Options.h"
#include "support/TestApplication.h"

namespace {

// Takes a vector so that a test can write its command line as a braced list; the views point at
// string literals, which outlive the parsed result.
wd::ParsedOptions parse(std::vector<std::string_view> args) { return wd::parseOptions(args); }

// Covers both spellings of a value, "--width 1080" and "--height=1920". Device options end up as
// text pairs in settings, next to those from --set, while the profile and the config file have
// fields of their own.
TEST(AppOptions, EveryOptionSetsWhatItNames) {
    const auto p = parse({"--profile", "alice", "--width", "1080", "--height=1920", "--model", "iPad",
                          "--platform", "Android", "--locale", "en_US", "--config", "my.json", "--set",
                          "parseAppId=abc=def", "--set", "empty="});
    ASSERT_TRUE(p.options) << p.error;
    const auto& o = *p.options;
    EXPECT_EQ(o.profile, "alice");
    EXPECT_EQ(o.configFile, std::filesystem::path("my.json"));
    // Vector equality also fixes the order, which is that of the command line. A --set argument
    // splits at its first equals sign, so "parseAppId=abc=def" keeps "abc=def" as the value, and
    // "empty=" gives an empty value rather than an error.
    const std::vector<std::pair<std::string, std::string>> settings = {
        {"pixelWidth", "1080"}, {"pixelHeight", "1920"}, {"model", "iPad"}, {"platformName", "Android"},
        {"locale", "en_US"},   {"parseAppId", "abc=def"}, {"empty", ""}};
    EXPECT_EQ(o.settings, settings);
    EXPECT_FALSE(o.headless);
    EXPECT_FALSE(o.manualClock);
}

TEST(AppOptions, HeadlessTakesAScriptAndUsesTheManualClock) {
    const auto p = parse({"--headless", "--script", "s.txt", "--out", "shots"});
    ASSERT_TRUE(p.options) << p.error;
    EXPECT_TRUE(p.options->headless);
    EXPECT_EQ(p.options->script, std::filesystem::path("s.txt"));
    EXPECT_EQ(p.options->outDir, std::filesystem::path("shots"));
    // No option asked for these three: --headless alone turns on the manual clock, the in-memory
    // secrets and the silent audio.
    EXPECT_TRUE(p.options->manualClock);
    EXPECT_TRUE(p.options->memorySecrets);
    EXPECT_TRUE(p.options->silentAudio);
}

TEST(AppOptions, HelpWins) {
    EXPECT_TRUE(parse({"--width", "10", "--help"}).help);
    EXPECT_TRUE(parse({"-h"}).help);
    EXPECT_NE(wd::usageText("wendrake").find("--set KEY=VALUE"), std::string::npos);
}

TEST(AppOptions, BadCommandLinesSayWhatIsWrong) {
    struct Case {
        std::vector<std::string_view> args;
        std::string says;
    };
    // Each text is only a fragment of the expected message, so the wording around it may change.
    // Widths run from 1 to 16384, hence both 0 and 99999 fail, and "12x" shows that digits
    // followed by other characters are refused too.
    const std::vector<Case> cases = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"play"}, "unexpected argument \"play\""},
        {{"--width"}, "--width needs a value"},
        {{"--width", "0"}, "--width needs a whole number of pixels"},
        {{"--height", "12x"}, "--height needs a whole number of pixels"},
        {{"--width", "99999"}, "from 1 to 16384"},
        {{"--profile="}, "--profile needs a value"},
        {{"--set", "novalue"}, "--set needs key=value"},
        {{"--set", "=x"}, "--set needs key=value"},
        {{"--headless"}, "--headless needs --script FILE"},
        {{"--script", "s.txt"}, "--script works only with --headless"},
        {{"--out", "d"}, "--out works only with --headless"},
        {{"--quit-after-frames", "-1"}, "--quit-after-frames needs a positive whole number"},
        {{"--headless", "--script", "s", "--quit-after-frames", "2"}, "works only in the window"},
    };
    for (const auto& c : cases) {
        const auto p = parse(c.args);
        // A bad line has neither options nor help set; the error text is then the only result.
        EXPECT_FALSE(p.options);
        EXPECT_FALSE(p.help);
        EXPECT_NE(p.error.find(c.says), std::string::npos) << "got: " << p.error;
    }
}

TEST(AppOptions, ConfigFileAndCommandLineLayerOverTheBuiltInSettings) {
    const auto dir = wdtest::freshDirectory("options");
    std::ofstream(dir / "config.json") << R"({"model": "iPad", "pixelWidth": 900, "linkWeb": "https://example.org"})";
    std::ofstream(dir / "broken.json") << R"({"model": )";
    wd::Options o;
    o.documentsDir = dir / "documents";
    o.manualClock = o.memorySecrets = o.silentAudio = true;
    o.configFile = dir / "config.json";
    // pixelWidth is 900 in the file and 600 here, so the value the device ends up with shows which
    // layer wins. The model comes only from the file and must survive the layering.
    o.settings = {{"pixelWidth", "600"}, {"pixelHeight", "900"}};
    std::string error;
    auto app = wd::Application::create(o, &error);
    ASSERT_TRUE(app) << error;
    EXPECT_EQ(app->device().model, "iPad");
    EXPECT_EQ(app->device().pixelWidth, 600);  // the command line over the file
    EXPECT_EQ(app->settings().getOr("linkWeb", ""), "https://example.org");
    EXPECT_EQ(app->files().documentsDirectory(), dir / "documents");
    // Ends the first application before the same options, with the same documents directory, are
    // used for another start.
    app.reset();

    o.configFile = dir / "broken.json";
    EXPECT_FALSE(wd::Application::create(o, &error));
    EXPECT_NE(error.find("broken.json is not a flat JSON object"), std::string::npos) << error;
    o.configFile = dir / "missing.json";
    EXPECT_FALSE(wd::Application::create(o, &error));
    EXPECT_NE(error.find("cannot read the configuration file"), std::string::npos) << error;
    // The error_code overload keeps a failed clean-up from throwing and failing the test.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

TEST(Application, StartUpAppliesThePaletteTheStoreAndTheSoundFlag) {
    wdtest::TestApplication app;
    EXPECT_TRUE(app->colors().isSet());
    EXPECT_EQ(app->stage().backgroundColor(), app->colors().appBackgroundColor);
    EXPECT_TRUE(app->databaseManager().isOpen());
    // The store holds the flag as the text "true"; playSounds is the bool that start-up derives
    // from it.
    EXPECT_EQ(app->databaseManager().userDefaultsValueForKey("sounds"), "true");
    EXPECT_TRUE(app->appState().playSounds);
    EXPECT_EQ(app->localizedStrings().deviceLocale(), "en_GB");
    EXPECT_FALSE(app->dictionary().words().empty());
    EXPECT_FALSE(app->appState().currentlyLoadedMatchObjectId);
    // The first screen shows at once, without a transition.
    EXPECT_EQ(app->sceneManager().currentSceneName(), wd::Application::firstSceneName);
    EXPECT_FALSE(app->sceneManager().isChanging());
    EXPECT_FALSE(app->helperMethods().sceneChangeIsUnderWay());
}

TEST(Application, StoredSoundsOffSilenceTheNextStart) {
    wdtest::TestApplication first;
    // The new value comes first and the key second; both are strings, so the compiler would not
    // notice a swap.
    first->databaseManager().userDefaultsUpdateValueWithKey("false", "sounds");
    // The options are copied out before the reset destroys the application that hands them out.
    // The second start then uses the same settings and reads the "false" stored by the first.
    wd::Options o = first->options();
    first.app.reset();
    std::string error;
    auto again = wd::Application::create(o, &error);
    ASSERT_TRUE(again) << error;
    EXPECT_FALSE(again->appState().playSounds);
    again->sounds().play(wd::Sound::click);
    // The cast to a reference throws std::bad_cast if the audio is of another type, so the check
    // cannot pass on the wrong player.
    EXPECT_TRUE(dynamic_cast<platform::RecordingAudio&>(again->audio()).played.empty());
}

TEST(Application, ResumeReopensTheStoreAndSuspendEndsTouches) {
    wdtest::TestApplication app;
    int cancelled = 0;
    auto pad = app->display().newRect(&app->stage(), 400, 600, 800, 1200);
    pad->addTouchListener([&](const platform::TouchEvent& e) {
        if (e.phase == platform::TouchPhase::Cancelled) ++cancelled;
        return true;
    });
    // The touch is begun and never ended, so the one Cancelled event counted below must come from
    // suspend.
    app->stage().touch(platform::TouchPhase::Began, 10, 10);
    app->suspend();
    EXPECT_TRUE(app->isSuspended());
    EXPECT_EQ(cancelled, 1);
    app->resume();
    EXPECT_FALSE(app->isSuspended());
    EXPECT_TRUE(app->databaseManager().isOpen());
}

}  // namespace
