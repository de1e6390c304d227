// The real window under an X server (scripts/test gives one with xvfb-run): the program
// starts, shows its first frame in the app background and quits; the mouse is the finger
// through the letterbox, Escape the back key, typed text reaches the stage, minimising
// suspends and closing exits.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/Window.h"
#include "screens/MainMenuScene.h"
#include "support/RunProgram.h"
#include "support/TestApplication.h"

namespace {

namespace fs = std::filesystem;

// Drives a real SDL window by pushing made-up SDL events into its queue, pumping them and then
// checking the application's state, the recorded input or the pixels of the last frame. The
// fixture opens the window on a TestApplication and draws one frame before the test body starts;
// without a display it leaves the window null, so each test body begins with the display check.
// One test instead starts the built program as a separate process and looks at its exit code and
// the file it leaves behind.
bool haveDisplay() {
    const char* d = std::getenv("DISPLAY");
    return d && *d;
}

// Where the window must be tested (scripts/test sets WD_REQUIRE_DISPLAY), a test that cannot
// run fails; elsewhere it is skipped.
bool windowRequired() {
    const char* r = std::getenv("WD_REQUIRE_DISPLAY");
    // An empty value and "0" mean not required; other text, even "false", makes a test that cannot
    // run fail.
    return r && *r && std::string(r) != "0";
}

// This has to be a macro: the GoogleTest macros inside return from the function they stand in, so
// a helper function would end only itself and the test would run on. The do-while makes it one
// statement, which can follow an unbraced if.
#define CANNOT_RUN(why)                            \
    do {                                           \
        if (windowRequired()) GTEST_FAIL() << why; \
        GTEST_SKIP() << why;                       \
    } while (0)

#define NEED_DISPLAY()                                                                               \
    if (!haveDisplay())                                                                              \
    CANNOT_RUN("DISPLAY is not set: the window tests need an X server (scripts/test runs them under " \
               "xvfb-run)")

// The assertion leaves only this helper, before the empty optional is dereferenced; the calling
// test carries on. Each channel may be off by 2, so 60 accepts 58 to 62, and alpha is not
// compared.
void expectColor(const std::optional<std::array<std::uint8_t, 4>>& px, int r, int g, int b) {
    ASSERT_TRUE(px) << SDL_GetError();
    EXPECT_NEAR((*px)[0], r, 2);
    EXPECT_NEAR((*px)[1], g, 2);
    EXPECT_NEAR((*px)[2], b, 2);
}

TEST(WindowProgram, StartsShowsFramesAndQuitsOnRequest) {
    NEED_DISPLAY();
    const auto program = wdtest::gameProgram();
    if (program.empty()) CANNOT_RUN("the wendrake program is not built beside the tests");
    const fs::path dir = wdtest::freshDirectory("window-program");
    // The data directory is redirected so that the store lands in the fresh directory, where the
    // test looks for it. The ASAN option turns off leak detection in the child if it is built with
    // AddressSanitizer.
    const auto run = wdtest::runProgram(program, {"--quit-after-frames", "3", "--profile", "window-test"},
                                        {{"XDG_DATA_HOME", dir.string()}, {"ASAN_OPTIONS", "detect_leaks=0"}});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // The profile's documents directory holds the local store.
    EXPECT_TRUE(fs::is_regular_file(dir / "wendrake" / "window-test" / "database.sqlite3")) << run.output;
    // With an error code, a failed clean-up neither throws nor fails the test.
    std::error_code ec;
    fs::remove_all(dir, ec);
}

struct WindowTest : ::testing::Test {
    // 600 x 900: the 800 x 1200 content area at three quarters.
    wdtest::TestApplication app{600, 900};
    // Declared after app, so it is destroyed first, while the application it was opened on still
    // exists.
    std::unique_ptr<wd::Window> window;

    void SetUp() override {
        // Only returns here; the check at the top of each test body decides between skipping and
        // failing.
        if (!haveDisplay()) return;
        std::string error;
        window = wd::Window::open(*app, &error);
        ASSERT_TRUE(window) << error;
        window->pumpEvents();
        ASSERT_TRUE(window->frame());
    }
    // SDL copies the event into its queue and returns 1 when it was added. Pumping at once means
    // the effects can be checked as soon as this returns.
    void push(SDL_Event e) {
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        window->pumpEvents();
    }
    // Takes window coordinates, not content ones. Motion and button events are different members
    // of the SDL_Event union, so each type must fill its own. Motion carries the left-button mask
    // even after a release.
    void mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        push(e);
    }
    void key(SDL_Keycode sym, Uint32 type = SDL_KEYDOWN, Uint16 mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        push(e);
    }
    void windowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        push(e);
    }
};

TEST_F(WindowTest, FirstFrameShowsTheAppBackgroundAndIdleFramesDrawNothing) {
    NEED_DISPLAY();
    // 600 x 900, or smaller on a smaller screen: the whole content area, no strips.
    const auto& c = window->config();
    EXPECT_NEAR(c.scale, c.pixelWidth / 800.0, 0.01);
    EXPECT_NEAR(c.offsetX, 0, 1);
    expectColor(window->readPixel(5, 5), 60, 100, 175);
    expectColor(window->readPixel(c.pixelWidth - 5, c.pixelHeight - 5), 60, 100, 175);
    const auto drawn = app->renderer().framesDrawn();
    // With nothing changed since the frame drawn in SetUp, frame() must return false and leave the
    // counter alone; hiding the layer below is a change, so the next call draws again.
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(window->frame());
    EXPECT_EQ(app->renderer().framesDrawn(), drawn);
    app->sceneManager().layer().setIsVisible(false);
    EXPECT_TRUE(window->frame());
}

TEST_F(WindowTest, ResizeLetterboxesAndTheMouseIsTheFingerInContentCoordinates) {
    NEED_DISPLAY();
    SDL_SetWindowSize(window->sdlWindow(), 900, 600);
    // An X server resizes asynchronously, so this polls for up to 50 x 10 ms, half a second, and
    // stops once the width has arrived.
    for (int i = 0; i < 50; ++i) {
        SDL_Delay(10);
        window->pumpEvents();
        window->updateSize();
        if (window->config().pixelWidth == 900) break;
    }
    ASSERT_EQ(window->config().pixelWidth, 900) << "the X server did not resize the window";
    ASSERT_TRUE(window->frame());
    // 800 x 1200 at a half is 400 wide: black strips of 250 pixels on each side.
    EXPECT_DOUBLE_EQ(window->config().scale, 0.5);
    EXPECT_DOUBLE_EQ(window->config().offsetX, 250);
    expectColor(window->readPixel(100, 300), 0, 0, 0);
    expectColor(window->readPixel(800, 300), 0, 0, 0);
    // Five pixels right of the strip's edge at 250, where the content begins.
    expectColor(window->readPixel(255, 5), 60, 100, 175);

    std::vector<std::string> seen;
    auto pad = app->display().newRect(&app->stage(), 400, 600, 800, 1200);
    pad->setAlpha(0.01);
    pad->addTouchListener([&](const platform::TouchEvent& e) {
        if (e.phase == platform::TouchPhase::Began) app->stage().setFocus(e.target);  // the rest of the touch
        seen.push_back(std::string(platform::touchPhaseName(e.phase)) + " " + std::to_string(int(e.x)) + " " +
                       std::to_string(int(e.y)));
        return true;
    });
    // Content is (window - offset) / scale: (450 - 250) / 0.5 = 400 and 300 / 0.5 = 600. A point
    // in the strip is not clamped: (100 - 250) / 0.5 = -300.
    mouse(SDL_MOUSEBUTTONDOWN, 250 + 200, 300);  // content 400, 600
    mouse(SDL_MOUSEMOTION, 250 + 10, 20);        // content 20, 40
    mouse(SDL_MOUSEMOTION, 100, 20);             // in the strip: content -300, 40
    mouse(SDL_MOUSEBUTTONUP, 250 + 400, 600);    // content 800, 1200
    mouse(SDL_MOUSEMOTION, 300, 300);            // no button: no touch
    ASSERT_EQ(seen.size(), 4u);
    // Cuts off the phase name and compares the coordinates from the first space on.
    EXPECT_EQ(seen[0].substr(seen[0].find(' ')), " 400 600");
    EXPECT_EQ(seen[1].substr(seen[1].find(' ')), " 20 40");
    EXPECT_EQ(seen[2].substr(seen[2].find(' ')), " -300 40");
    EXPECT_EQ(seen[3].substr(seen[3].find(' ')), " 800 1200");
}

TEST_F(WindowTest, EscapeIsTheBackKeyAndTextReachesTheStage) {
    NEED_DISPLAY();
    int backs = 0;
    app->appState().methodToExecuteOnAndroidHardwareBackButtonPress = [&] { ++backs; };
    std::vector<std::string> keys;
    std::string typed;
    app->stage().addKeyListener([&](const platform::KeyEvent& e) {
        keys.push_back((e.phase == platform::KeyPhase::Down ? "down " : "up ") + e.keyName);
        // False leaves the key unhandled; the listener just records, and the back action must
        // still run.
        return false;
    });
    app->stage().setTextInputHandler([&](const platform::TextInputEvent& e) {
        typed += e.text;
        return true;
    });
    key(SDLK_ESCAPE);
    key(SDLK_ESCAPE, SDL_KEYUP);
    EXPECT_EQ(backs, 1);  // only on the way down
    key(SDLK_BACKSPACE);
    key(SDLK_a, SDL_KEYDOWN, KMOD_LCTRL);
    key(SDLK_HOME);
    EXPECT_EQ(keys, (std::vector<std::string>{"down back", "up back", "down deleteBack", "down selectAll", "down home"}));

    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "zé");
    push(text);
    // Pasted text must arrive through the same handler as typed text, hence the joined result.
    SDL_SetClipboardText("pasted");
    key(SDLK_v, SDL_KEYDOWN, KMOD_LCTRL);
    EXPECT_EQ(typed, "zépasted");
    EXPECT_EQ(backs, 1);
}

TEST_F(WindowTest, TheWindowOpensOnTheMainMenuAndAClickOnLoginOpensTheDialog) {
    NEED_DISPLAY();
    EXPECT_EQ(app->sceneManager().currentSceneName(), wd::MainMenuScene::sceneName);
    auto* menu = dynamic_cast<wd::MainMenuScene*>(app->sceneManager().scene(wd::MainMenuScene::sceneName));
    ASSERT_NE(menu, nullptr);
    const auto& c = window->config();
    // The reverse of the mouse conversion: the middle of the object's bounds times the scale, plus
    // the offset. With scale 0.75 and offset 0, bounds of 100 to 300 give pixel 150.
    auto toPixel = [&](const platform::DisplayObject& o) {
        const auto b = o.contentBounds();
        return std::pair<int, int>{int(c.offsetX + (b.xMin + b.xMax) / 2 * c.scale),
                                   int(c.offsetY + (b.yMin + b.yMax) / 2 * c.scale)};
    };
    // A green tile of the first word, on its face left of the letter (the rim is darker).
    const auto* tile = menu->wordTiles().front().get();
    const auto b = tile->contentBounds();
    const auto px = window->readPixel(int(c.offsetX + (b.xMin + (b.xMax - b.xMin) * 0.2) * c.scale),
                                     int(c.offsetY + (b.yMin + (b.yMax - b.yMin) * 0.3) * c.scale));
    ASSERT_TRUE(px);
    EXPECT_GT((*px)[1], (*px)[0] + 40) << "green";
    EXPECT_GT((*px)[1], (*px)[2] + 40) << "green";
    // The login button fades in, and a click on it opens the login dialog.
    for (int i = 0; i < 45; ++i) {
        app->advance(platform::Millis{33});
        window->frame();
    }
    ASSERT_GT(menu->loginButton()->alpha(), 0.99);
    const auto [x, y] = toPixel(*menu->loginButton());
    const auto w = window->config().pixelWidth;
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window->sdlWindow(), &ww, &wh);
    // Mouse events use window units, while the config counts pixels, and the two differ on
    // high-density displays: pixel 300 of 1200 in a window 600 wide is 150. Multiplying before
    // dividing keeps the integer division from cutting the ratio to 0.
    const int mx = x * ww / w, my = y * wh / window->config().pixelHeight;
    mouse(SDL_MOUSEBUTTONDOWN, mx, my);
    app->advance(platform::Millis{50});
    mouse(SDL_MOUSEBUTTONUP, mx, my);
    app->advance(platform::Millis{350});
    EXPECT_TRUE(app->alertViewLogin().currentAlertView());
}

TEST_F(WindowTest, MinimiseSuspendsRestoreResumesAndCloseExits) {
    NEED_DISPLAY();
    // Set before minimising, because the title takes the badge over on suspend.
    app->appState().iconBadge = 2;
    windowEvent(SDL_WINDOWEVENT_MINIMIZED);
    EXPECT_TRUE(app->isSuspended());
    window->frame();
    EXPECT_STREQ(SDL_GetWindowTitle(window->sdlWindow()), "Wendrake (2)") << "the icon badge, set on suspend";
    windowEvent(SDL_WINDOWEVENT_RESTORED);
    EXPECT_FALSE(app->isSuspended());
    EXPECT_FALSE(window->closeRequested());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // Pushed directly because push() discards the result of pumpEvents(), which must be false
    // here.
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    EXPECT_FALSE(window->pumpEvents());
    EXPECT_TRUE(window->closeRequested());
    EXPECT_EQ(window->run(), 0);  // returns at once once closed
}

TEST_F(WindowTest, RunStopsAfterTheAskedNumberOfFrames) {
    NEED_DISPLAY();
    const auto before = app->clock().now();
    EXPECT_EQ(window->run(4), 0);
    // Each frame moves the application clock by exactly 33 ms, so four make 132.
    EXPECT_EQ((app->clock().now() - before).count(), 4 * 33);
}

}  // namespace
