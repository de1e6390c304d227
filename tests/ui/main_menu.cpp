// The main menu as a player meets it: laid out from its layout file, the 21 word tiles, the
// press and release of a word through real hit testing, the screens the words open (fake
// screens here, as the real ones come later), the login state and the message button.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "screens/MainMenuScene.h"
#include "support/ModalHarness.h"
#include "support/AppBackends.h"
#include "support/TestApplication.h"

using platform::Millis;
using wd::MainMenuScene;
using wd::testing::ScriptedTransport;

namespace {

using wdtest::scriptedBackend;

// A screen that only says it was shown.
struct FakeScreen final : platform::Scene {
    // The list is kept by reference, so fakes made by different factories all write into the
    // fixture's one list, in the order in which they came up.
    explicit FakeScreen(std::vector<std::string>& shown) : shown_(shown) {}
    void show(platform::ScenePhase phase, const platform::SceneParams&) override {
        // Filtering on Did gives one entry for each completed showing, whatever other phases the
        // scene manager reports. A name in the list therefore means that the screen really
        // arrived, not just that the change to it began.
        if (phase == platform::ScenePhase::Did) shown_.push_back(sceneName());
    }
    std::vector<std::string>& shown_;
};

// Members are built in the order they are declared. The transport pointer has to come before the
// app because scriptedBackend fills it in while the app is set up; declared after it, the nullptr
// initialiser would run later and wipe the pointer.
struct MainMenu : ::testing::Test {
    ScriptedTransport* transport = nullptr;
    wdtest::TestApplication app{800, 1200, scriptedBackend(transport)};
    std::vector<std::string> shown;

    // The scene is looked up on each call instead of being stored, because some tests remove and
    // reload the menu and a kept reference would then dangle. The check is an EXPECT since gtest's
    // ASSERT macros cannot be used in a function that returns a value.
    MainMenuScene& menu() {
        auto* scene = dynamic_cast<MainMenuScene*>(app->sceneManager().scene(MainMenuScene::sceneName));
        EXPECT_NE(scene, nullptr);
        return *scene;
    }
    // Registering a fake under a real screen's name makes the word open the fake. Tests that want
    // the real screen simply don't call this. It has to run before the tap that opens the screen.
    void addScreens(std::initializer_list<const char*> names) {
        for (const char* name : names)
            app->sceneManager().registerScene(name, [this] { return std::make_unique<FakeScreen>(shown); });
    }
    void wait(Millis by) { app->advance(by); }
    // The result goes straight to the stage's touch call, so it is a stage position. Bounds from
    // 100 to 200 across give x = 150.
    static platform::Point centreOf(const platform::DisplayObject& o) {
        const auto b = o.contentBounds();
        return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
    }
    // All tiles of a word carry the word as their name, so a name picks out the whole group. The
    // pointers are borrowed from the menu and must not be used after it is removed.
    std::vector<wd::LetterTile*> tilesOf(const std::string& word) {
        std::vector<wd::LetterTile*> out;
        for (const auto& t : menu().wordTiles())
            if (t->name() == word) out.push_back(t.get());
        return out;
    }
    // Press and release happen at the same point with 50 ms between them. The result is that of
    // the press: true when something on the stage took it. What the release did has to be checked
    // separately.
    bool tapAt(platform::Point p) {
        const bool took = app->stage().touch(platform::TouchPhase::Began, p.x, p.y);
        wait(Millis{50});
        app->stage().touch(platform::TouchPhase::Ended, p.x, p.y);
        return took;
    }
    // Reads the pair of buttons by their alpha. Full login and no logout gives "login", and both
    // at zero give "none". A fade caught halfway, say 0.5 and 0.5, gives "mixed", so a test that
    // waits too briefly fails visibly.
    std::string shownButton() {
        const double in = menu().loginButton()->alpha(), out = menu().logoutButton()->alpha();
        if (in > 0.99 && out < 0.01) return "login";
        if (out > 0.99 && in < 0.01) return "logout";
        return in < 0.01 && out < 0.01 ? "none" : "mixed";
    }
    // Counts over everything sent since the app started, so a test that cares about one step takes
    // the count before it and compares. Asking for GET keeps a PUT to a user's address, such as
    // the one a logout sends, out of the count.
    std::size_t userRequests() const {
        std::size_t n = 0;
        for (const auto& s : transport->sent)
            if (s.request.method == "GET" && s.request.url.find("/users/") != std::string::npos) ++n;
        return n;
    }
};

// Nothing is waited for here: the layout must be complete as soon as the app stands on the menu,
// before the first refresh has touched the login buttons.
TEST_F(MainMenu, IsBuiltFromItsLayoutWithTheWordTilesLogoLinesAndButtons) {
    ASSERT_EQ(app->sceneManager().currentSceneName(), MainMenuScene::sceneName);
    const auto& tiles = menu().wordTiles();
    // 6 + 7 + 5 + 3 = 21. The names are keys and not the drawn text: "matches" has seven letters
    // but six tiles, and "account" has five.
    ASSERT_EQ(tiles.size(), 21u);
    struct Expect {
        const char* word;
        std::size_t tiles;
        std::string color;
    };
    for (const Expect& e : {Expect{"matches", 6, wd::green}, Expect{"options", 7, wd::blue},
                            Expect{"account", 5, wd::red}, Expect{"new", 3, wd::green}}) {
        // The tile count is checked per word as well as in total, so a tile filed under the wrong
        // word is caught even though the sum stays 21.
        const auto of = tilesOf(e.word);
        EXPECT_EQ(of.size(), e.tiles) << e.word;
        for (const auto* t : of) {
            EXPECT_EQ(t->creationColor(), e.color) << e.word;
            EXPECT_EQ(t->size(), 100);
            ASSERT_NE(t->letterLabel(), nullptr);
            const std::string letter = t->letterLabel()->text();
            // One capital letter per tile; an empty label or a lower-case letter fails and is
            // printed.
            EXPECT_TRUE(letter.size() == 1 && letter[0] >= 'A' && letter[0] <= 'Z') << letter;
        }
    }
    // The tiles' group: centred across, its bottom edge 15 above the screen's bottom.
    auto* group = wdtest::findNamed(*menu().view(), MainMenuScene::tilesName);
    ASSERT_NE(group, nullptr);
    const auto b = group->contentBounds();
    EXPECT_NEAR((b.xMin + b.xMax) / 2, 400, 0.5);
    // y grows downwards, so the group's lower edge is its yMax, here 1200 - 15 = 1185.
    EXPECT_NEAR(b.yMax, 1200 - 15, 0.5);
    // The board lines: 900 x 1000, on the group's x, 51 above its centre.
    auto* lines = wdtest::findNamed(*menu().view(), MainMenuScene::boardLinesName);
    ASSERT_NE(lines, nullptr);
    EXPECT_NEAR(lines->contentBounds().width(), 900, 0.5);
    EXPECT_NEAR(lines->contentBounds().height(), 1000, 0.5);
    EXPECT_NEAR(centreOf(*lines).x, (b.xMin + b.xMax) / 2, 0.5);
    EXPECT_NEAR(centreOf(*lines).y, (b.yMin + b.yMax) / 2 - 51, 0.5);
    // The logo sits far enough above the tiles for all seven layers.
    EXPECT_EQ(menu().logoLayersShown(), 7);
    // The buttons at their places; neither login button shows before the first refresh.
    EXPECT_NEAR(menu().loginButton()->x(), 72.5, 1e-9);
    // Measured from the bottom edge: 1200 - 72.5 = 1127.5. The message button is placed from the
    // right and bottom edges, at 722 and 1122.
    EXPECT_NEAR(menu().loginButton()->y(), 1200 - 72.5, 1e-9);
    EXPECT_NEAR(menu().messageButton()->x(), 800 - 78, 1e-9);
    EXPECT_NEAR(menu().messageButton()->y(), 1200 - 78, 1e-9);
    EXPECT_EQ(shownButton(), "none");
    EXPECT_EQ(app->stage().backgroundColor(), app->colors().appBackgroundColor);
    // The check is that the picture could be written; its contents are for a person to look at.
    EXPECT_TRUE(app->renderer().writeStagePng(wdtest::ModalHarness::shotFolder() / "main-menu.png"));
}

// The layer count is a static function of the distance, so no app is needed. The cases close in on
// the limit from both sides: 619 still gives six layers and 619.2 already gives seven.
TEST(MainMenuLogo, KeepsItsFourthLayerFrom620UnitsAboveTheTiles) {
    struct Case {
        double distance;
        int layers;
    };
    for (const Case c : {Case{700, 7}, Case{620, 7}, Case{619.2, 7}, Case{619, 6}, Case{400, 6}})
        EXPECT_EQ(MainMenuScene::logoLayerCount(c.distance), c.layers) << c.distance;
}

TEST_F(MainMenu, ALogoCloseAboveTheTilesIsDrawnWithSixLayers) {
    // A layout whose logo sits low: loaded first, then the menu reads a file that does not
    // exist and so keeps it.
    wd::GUIComposerReader& reader = app->mainMenuServices().layouts;
    std::string layout = R"({"objects": [{"id": "wnedrakeLogo", "type": "image",
        "imageFile": "Assets/WendrakeLogo/wendrakeLogo_1600_1.png", "x": 400, "y": 700, "xScale": 0.5, "yScale": 0.5})";
    // Adds new1, new2 and new3 at x = 400, 500 and 600, all at y 1000, which in this layout is
    // just 300 below the logo. No other word is present, hence three tiles later instead of 21.
    for (int i = 1; i <= 3; ++i)
        layout += R"(, {"id": "new)" + std::to_string(i) + R"(", "type": "text", "text": "N", "size": 78, "x": )" +
                  std::to_string(300 + 100 * i) + R"(, "y": 1000})";
    layout += "]}";
    // The layout must be in the shared reader before the scene is made, because the menu is built
    // from whatever the reader holds at that moment.
    ASSERT_TRUE(reader.loadGameSceneFromText(layout, "test layout"));
    // A second name leaves the app's first menu untouched. The services are copied before the file
    // name is changed, so the change reaches this one menu.
    app->sceneManager().registerScene("lowLogoMenu", [this] {
        auto services = app->mainMenuServices();
        services.layoutFile = "noSuchLayout.ccscene";
        return std::make_unique<MainMenuScene>(services);
    });
    // With no effect and no time the change is complete when the call returns, so the scene can be
    // looked up without a wait.
    ASSERT_TRUE(app->sceneManager().gotoScene("lowLogoMenu", {.effect = "", .time = Millis{0}, .params = {}}));
    auto* low = dynamic_cast<MainMenuScene*>(app->sceneManager().scene("lowLogoMenu"));
    ASSERT_NE(low, nullptr);
    EXPECT_EQ(low->wordTiles().size(), 3u) << "only the words the layout has";
    EXPECT_EQ(low->logoLayersShown(), 6);
}

TEST_F(MainMenu, PressingAWordDimsItsTilesAndReleasingOpensItsScreen) {
    addScreens({"matchListScene", "newMatchScene", "accountScene"});
    // Passes the refresh that the menu makes 1000 ms after its show, so that nothing of the
    // start-up is still pending when the word is pressed.
    wait(Millis{1100});
    const auto matches = tilesOf("matches");
    // Any tile stands for its whole word: the third one is touched, and all six must dim.
    const auto p = centreOf(*matches[2]);
    app->stage().touch(platform::TouchPhase::Began, p.x, p.y);
    // Checked without a wait, so the dimming has to be set by the press itself and not by a fade.
    // The other words must stay at full alpha.
    for (const auto& t : menu().wordTiles())
        EXPECT_DOUBLE_EQ(t->alpha(), t->name() == "matches" ? 0.5 : 1.0) << t->name();
    EXPECT_TRUE(menu().wordIsBeingPressed());
    app->stage().touch(platform::TouchPhase::Ended, p.x, p.y);
    // The tiles are back at full alpha at the release, before the screen change, so a player who
    // returns doesn't find the word still dimmed.
    for (const auto& t : menu().wordTiles()) EXPECT_DOUBLE_EQ(t->alpha(), 1.0);
    EXPECT_FALSE(menu().wordIsBeingPressed());
    wait(Millis{800});
    EXPECT_EQ(shown, (std::vector<std::string>{"matchListScene"}));
    EXPECT_EQ(app->sceneManager().currentSceneName(), "matchListScene");
    EXPECT_TRUE(app->sceneManager().isLoaded(MainMenuScene::sceneName)) << "the menu stays loaded beneath";
    EXPECT_EQ(userRequests(), 0u) << "only the options word refreshes the user";
}

TEST_F(MainMenu, SlidingOffAWordAndLiftingOverTheBackgroundOpensNothing) {
    // Fakes stand behind all four words, so if the slide opened any of them its name would turn up
    // in the list.
    addScreens({"matchListScene", "optionsScene", "accountScene", "newMatchScene"});
    wait(Millis{1100});
    const auto p = centreOf(*tilesOf("account")[0]);
    app->stage().touch(platform::TouchPhase::Began, p.x, p.y);
    for (const auto* t : tilesOf("account")) EXPECT_DOUBLE_EQ(t->alpha(), 0.5);
    // Up over the logo's empty sky: the background.
    app->stage().touch(platform::TouchPhase::Moved, 400, 40);
    // The finger lifts where no tile is, so the menu has to end the press from there too.
    // Otherwise the word would stay dimmed and count as pressed.
    app->stage().touch(platform::TouchPhase::Ended, 400, 40);
    for (const auto& t : menu().wordTiles()) EXPECT_DOUBLE_EQ(t->alpha(), 1.0);
    EXPECT_FALSE(menu().wordIsBeingPressed());
    wait(Millis{800});
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(app->sceneManager().currentSceneName(), MainMenuScene::sceneName);
}

TEST_F(MainMenu, TheOptionsWordRefreshesTheStoredUserBeforeItsScreenOpens) {
    addScreens({"optionsScene"});
    // The stored id gives the refresh a user to ask for.
    app->databaseManager().userDefaultsUpdateValueWithKey("u1", wd::userDefaultKeys::loggedInUser);
    wait(Millis{1100});
    // Taken after the 1100 ms wait, so the start-up's own requests are already in it and exactly
    // one more may follow from the tap.
    const std::size_t before = userRequests();
    ASSERT_TRUE(tapAt(centreOf(*tilesOf("options")[3])));
    EXPECT_EQ(userRequests(), before + 1) << "the refresh goes out with the release";
    // No time passes between the release and this check. It pins the order: the request is already
    // out while the screen has not come up yet.
    EXPECT_TRUE(shown.empty()) << "the screen opens after the refresh started";
    wait(Millis{800});
    EXPECT_EQ(shown, (std::vector<std::string>{"optionsScene"}));
}

// No fakes are registered, so this covers the joint between the menu and the real list, including
// the back key.
TEST_F(MainMenu, PlayOnOpensTheRealMatchListAndKeepsTheMenuUnderIt) {
    wait(Millis{1100});
    tapAt(centreOf(*tilesOf("matches")[0]));
    wait(Millis{800});
    EXPECT_EQ(app->sceneManager().currentSceneName(), "matchListScene");
    EXPECT_NE(app->sceneManager().scene(MainMenuScene::sceneName), nullptr) << "the menu stays loaded under the list";
    // Back returns to the menu and keeps the list loaded.
    app->key({.phase = platform::KeyPhase::Down, .keyName = "back"});
    wait(Millis{800});
    EXPECT_EQ(app->sceneManager().currentSceneName(), MainMenuScene::sceneName);
    EXPECT_NE(app->sceneManager().scene("matchListScene"), nullptr);
}

TEST_F(MainMenu, TheMessageButtonOpensTheRealMessagingScreen) {
    wait(Millis{1100});
    for (const auto& t : menu().wordTiles()) EXPECT_DOUBLE_EQ(t->alpha(), 1.0);
    // The messaging screen exists: the message button turns the indicator on, and the screen
    // turns it off once it is shown.
    tapAt(centreOf(*menu().messageButton()));
    EXPECT_TRUE(app->activityIndicator().isActive());
    // Longer than the 800 ms that suffice for a fake, because the real screen must also have come
    // up far enough to turn the indicator off.
    wait(Millis{1200});
    EXPECT_EQ(app->sceneManager().currentSceneName(), MainMenuScene::messagingScene);
    EXPECT_FALSE(app->activityIndicator().isActive());
}

// With a fake the indicator stays on, as nothing turns it off again. The opening is looked at
// twice: not yet at the release, and done 800 ms later.
TEST_F(MainMenu, TheMessageButtonTurnsTheIndicatorOnAndOpensMessagingAfter100ms) {
    addScreens({MainMenuScene::messagingScene});
    wait(Millis{1100});
    tapAt(centreOf(*menu().messageButton()));
    EXPECT_TRUE(app->activityIndicator().isActive());
    EXPECT_TRUE(shown.empty());
    wait(Millis{800});
    EXPECT_EQ(shown, (std::vector<std::string>{MainMenuScene::messagingScene}));
}

TEST_F(MainMenu, TheLoginStateNeedsAUsernameAndASessionToken) {
    struct Case {
        const char* what;
        bool username, token;
        const char* shows;
    };
    for (const Case c : {Case{"nobody", false, false, "login"}, Case{"a user without a session", true, false, "login"},
                         Case{"a session without a user", false, true, "login"},
                         Case{"a user with a session", true, true, "logout"}}) {
        // The same app serves all four cases, so the user is emptied and the token set or cleared
        // each time; leftovers of one case would otherwise decide the next.
        app->user().loggedInUser = {};
        if (c.username) app->user().loggedInUser.username = "annlee";
        if (c.token)
            app->parse().setSessionToken("r:ann");
        else
            app->parse().clearSessionToken();
        // The menu's answer follows the state directly, before any event. A username with no token
        // gives false, as does a token with no username.
        EXPECT_EQ(menu().userIsLoggedIn(), c.username && c.token) << c.what;
        // The buttons change on this event and not on the state alone, so it has to be sent before
        // the 350 ms that let the fade finish.
        app->eventBus().dispatchEvent(platform::Event(wd::Application::loggedInUserWasUpdated));
        wait(Millis{350});
        EXPECT_EQ(shownButton(), c.shows) << c.what;
    }
}

TEST_F(MainMenu, WithNobodyLoggedInTheLoginButtonFadesInWithinASecondOfTheShow) {
    EXPECT_EQ(shownButton(), "none");
    // The start-up refresh's loggedInUserWasUpdated already starts the fade; the show's own
    // refresh follows 1000 ms after it.
    wait(Millis{1000 + 350});
    EXPECT_EQ(shownButton(), "login");
    // A tap on it opens the login dialog.
    tapAt(centreOf(*menu().loginButton()));
    wait(Millis{350});
    EXPECT_TRUE(app->alertViewLogin().currentAlertView());
}

TEST_F(MainMenu, ALoggedInUserSeesTheLogoutButtonAtOnceWhenTheMenuIsMade) {
    // The state must be set before the menu is made, since the buttons' first alpha is decided
    // then. The app's own menu was built with nobody logged in, so a second one is made under
    // another name.
    app->user().loggedInUser.username = "annlee";
    app->parse().setSessionToken("r:ann");
    app->sceneManager().registerScene("againMenu",
                                      [this] { return std::make_unique<MainMenuScene>(app->mainMenuServices()); });
    ASSERT_TRUE(app->sceneManager().gotoScene("againMenu", {.effect = "", .time = Millis{0}, .params = {}}));
    auto* again = dynamic_cast<MainMenuScene*>(app->sceneManager().scene("againMenu"));
    ASSERT_NE(again, nullptr);
    // Exact values and no wait: the button starts fully shown and is not faded in.
    EXPECT_DOUBLE_EQ(again->logoutButton()->alpha(), 1);
    EXPECT_DOUBLE_EQ(again->loginButton()->alpha(), 0);
    // The later menu holds the login hook; removing the first leaves it there.
    ASSERT_TRUE(app->loginManager().loginWasSuccessfulForUser);
    // A menu takes the hook when it is made and on removal empties it just if the hook is still
    // its own. Here the older menu goes first, so the newer one's hook must survive.
    app->sceneManager().removeScene(MainMenuScene::sceneName);
    EXPECT_TRUE(app->loginManager().loginWasSuccessfulForUser);
    app->sceneManager().gotoScene(MainMenuScene::sceneName, {.effect = "", .time = Millis{0}, .params = {}});
    app->sceneManager().removeScene("againMenu");
    EXPECT_TRUE(app->loginManager().loginWasSuccessfulForUser) << "the reloaded menu filled it again";
}

TEST_F(MainMenu, LogoutAsksFirstAndTheLoginButtonReturnsOnceTheLogoutIsDone) {
    app->user().loggedInUser.username = "annlee";
    app->user().loggedInUser.objectId = "u1";
    app->parse().setSessionToken("r:ann");
    // Brings the buttons into line with the state set above; without it the logout button would
    // have to wait for the next refresh.
    app->eventBus().dispatchEvent(platform::Event(wd::Application::loggedInUserWasUpdated));
    wait(Millis{1400});
    ASSERT_EQ(shownButton(), "logout");
    tapAt(centreOf(*menu().logoutButton()));
    wait(Millis{350});
    ASSERT_TRUE(app->alertView().currentAlertView()) << "LOGOUT? first";
    EXPECT_EQ(shownButton(), "logout");
    // The number sent so far is also the index of the next request: with five sent, the logout's
    // first one is sent[5]. The ASSERT_GT below guards that index.
    const std::size_t first = transport->sent.size();
    tapAt(centreOf(*app->alertView().positiveButton()));
    wait(Millis{350});
    ASSERT_GT(transport->sent.size(), first);
    EXPECT_EQ(transport->sent[first].request.method, "PUT");
    // The logout waits for this answer. The login button and the cleared token are checked after
    // it, as the end of the whole chain.
    transport->answer(transport->sent[first].id, 200, R"({"updatedAt":"2026-12-27T10:00:00.000Z"})");
    wait(Millis{350});
    EXPECT_EQ(shownButton(), "login");
    EXPECT_FALSE(app->parse().getSessionToken());
}

TEST_F(MainMenu, DestroyEmptiesTheLoginHookItStillHolds) {
    addScreens({"matchListScene"});
    ASSERT_TRUE(app->loginManager().loginWasSuccessfulForUser);
    // The menu is left before it is removed, so it is not the current scene when its clean-up
    // runs.
    app->sceneManager().gotoScene("matchListScene", {.effect = "", .time = Millis{0}, .params = {}});
    ASSERT_TRUE(app->sceneManager().removeScene(MainMenuScene::sceneName));
    EXPECT_FALSE(app->loginManager().loginWasSuccessfulForUser);
    // Another filler is left alone.
    app->sceneManager().gotoScene(MainMenuScene::sceneName, {.effect = "", .time = Millis{0}, .params = {}});
    // The reloaded menu had filled the hook again, and this replaces it with a foreign function.
    // On removal the menu must see that the hook is no longer its own and leave it.
    app->loginManager().loginWasSuccessfulForUser = [](const wd::UserRecord&) {};
    app->sceneManager().gotoScene("matchListScene", {.effect = "", .time = Millis{0}, .params = {}});
    app->sceneManager().removeScene(MainMenuScene::sceneName);
    EXPECT_TRUE(app->loginManager().loginWasSuccessfulForUser);
}

}  // namespace
