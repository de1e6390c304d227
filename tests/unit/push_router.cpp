// The push router: its decision as a table of pushes and device states against outcomes,
// the order of the title rule, the message shown inside another match, the reading of a
// push's data; the router carrying it out (the stored text and kind together, "PLAY NOW"
// decided when pressed); and, in the whole application over a scripted backend, the kept
// pushes routed after the first fetch of all matches, and a "PLAY NOW" whose scene change
// the navigation guard refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/PushRouter.h"
#include "core/Constants.h"
#include "core/LocalizedStrings.h"
#include "game/screen/GameSceneLoading.h"
#include "match/Modals.h"
#include "support/AppBackends.h"
#include "support/OnlineMatchRecord.h"
#include "support/TestApplication.h"

using Json = nlohmann::json;
using platform::Millis;
using wd::IncomingPush;
using wd::MoveKind;
using wd::PushAlert;
using wd::PushContext;
using wd::PushRouting;

namespace {

// The table is a function-local static, so the JSON file is read once, on the first call, and
// every test shares it by const reference. Fixing the locale to en_GB fixes the wording the
// expectations compare with, such as "Your Turn!" and "PLAY NOW".
const wd::LocalizedStrings& strings() {
    static const wd::LocalizedStrings table(std::filesystem::path(WD_SOURCE_DIR) / "resources" / "strings.json",
                                            "en_GB");
    return table;
}

// Builds a push for match m1 whose alertTitle is present but empty. Present matters because a
// count belongs to a push with a title; empty leaves the title to be chosen from the kind or the
// words. The default of 4 words is one more than the 3 that onScene() lists, so a plain movePush()
// is not stale.
IncomingPush movePush(std::string text, std::optional<MoveKind> kind = MoveKind::played, int words = 4) {
    IncomingPush p;
    p.text = std::move(text);
    p.matchObjectId = "m1";
    p.alertTitle = "";
    p.numberOfWordsOnBoard = words;
    p.moveKind = kind;
    return p;
}

// The ordinary device state: a listed match with 3 words and somebody logged in. No loaded match
// is set here, so a row about the game screen of a particular match has to set
// currentlyLoadedMatchObjectId itself.
PushContext onScene(std::string scene) {
    PushContext c;
    c.matchIsListed = true;
    c.listedWordCount = 3;
    c.currentSceneName = std::move(scene);
    c.loggedIn = true;
    return c;
}

// Each row names only the outcome fields that differ from a default PushRouting, and the loop
// compares all the fields. A row with {} therefore also demands no sound, no alert and no change
// to the stored text.
TEST(RoutePush, DecisionTable) {
    using Left = PushAlert::LeftButton;
    using Stored = PushRouting::StoredText;
    const std::string text = "bob played CAT and scored 5";
    const std::string turn = "Your Turn!";
    const std::string inAnother = "In another match, " + text;
    struct Case {
        const char* name;
        IncomingPush push;
        PushContext context;
        PushRouting expected;
    };
    // The change is applied to a fresh context, so no row can affect another. The parameter is
    // generic because each row passes a lambda of its own type.
    auto ctx = [](std::string scene, auto change) {
        PushContext c = onScene(std::move(scene));
        change(c);
        return c;
    };
    // For the row that needs the plain game screen: no loaded match is set, and the push has no id
    // to compare with one either.
    auto same = [](PushContext&) {};
    // Without an id there is no match to open, so the expected alert has OK alone, and its text
    // lacks the "In another match" opening even on the game screen.
    auto noMatch = movePush(text);
    noMatch.matchObjectId.reset();
    auto noTitle = movePush(text);  // a push without alertTitle: its count is not read
    noTitle.alertTitle.reset();
    noTitle.numberOfWordsOnBoard.reset();
    // A push is stale when its count is above 0 and below the listed one: 3 against 5 is stale,
    // while 5 against 5 and 0 against 5 are not. The stale row sits on the game screen of m1
    // itself, which shows that staleness is settled before the text would be stored: the outcome
    // is a fetch and nothing else.
    const std::vector<Case> cases = {
        {"an empty text does nothing", movePush(""), onScene("matchListScene"), {}},
        {"a match that is not listed does nothing", movePush(text),
         ctx("matchListScene", [](PushContext& c) { c.matchIsListed = false; }), {}},
        {"stale: 3 words against 5 only refreshes", movePush(text, MoveKind::played, 3),
         ctx("gameScene", [](PushContext& c) { c.listedWordCount = 5; c.currentlyLoadedMatchObjectId = "m1"; }),
         {.fetchAllMatches = true}},
        {"a count of 0 is never stale", movePush(text, MoveKind::played, 0),
         ctx("mainMenuScene", [](PushContext& c) { c.listedWordCount = 5; }),
         {.playSound = true, .alert = PushAlert{turn, text, Left::playNow}, .storedText = Stored::remove}},
        {"equal counts are not stale", movePush(text, MoveKind::played, 5),
         ctx("mainMenuScene", [](PushContext& c) { c.listedWordCount = 5; }),
         {.playSound = true, .alert = PushAlert{turn, text, Left::playNow}, .storedText = Stored::remove}},
        {"no alertTitle: no count, not stale", noTitle,
         ctx("mainMenuScene", [](PushContext& c) { c.listedWordCount = 50; }),
         {.playSound = true, .alert = PushAlert{turn, text, Left::playNow}, .storedText = Stored::remove}},
        {"the match list refreshes and alerts", movePush(text), onScene("matchListScene"),
         {.fetchAllMatches = true, .playSound = true, .alert = PushAlert{turn, text, Left::playNow},
          .storedText = Stored::remove}},
        {"another screen alerts without refreshing", movePush(text), onScene("optionsScene"),
         {.playSound = true, .alert = PushAlert{turn, text, Left::playNow}, .storedText = Stored::remove}},
        {"nobody logged in off the game screen: OK alone", movePush(text),
         ctx("matchListScene", [](PushContext& c) { c.loggedIn = false; }),
         {.fetchAllMatches = true, .playSound = true, .alert = PushAlert{turn, text, Left::none},
          .storedText = Stored::remove}},
        {"the game screen of that match: stored and refreshed, no sound", movePush(text),
         ctx("gameScene", [](PushContext& c) { c.currentlyLoadedMatchObjectId = "m1"; }),
         {.storedText = Stored::store, .raiseUpdateVisibleGameBoard = true}},
        {"that match while advancing: the alert of another match", movePush(text),
         ctx("gameScene", [](PushContext& c) { c.currentlyLoadedMatchObjectId = "m1"; c.movingToNextGame = true; }),
         {.playSound = true, .alert = PushAlert{turn, inAnother, Left::playNow}, .storedText = Stored::remove}},
        {"the game screen of another match", movePush(text),
         ctx("gameScene", [](PushContext& c) { c.currentlyLoadedMatchObjectId = "m2"; }),
         {.playSound = true, .alert = PushAlert{turn, inAnother, Left::playNow}, .storedText = Stored::remove}},
        {"another match, nobody logged in: LOGIN and the text unchanged", movePush(text),
         ctx("gameScene", [](PushContext& c) { c.currentlyLoadedMatchObjectId = "m2"; c.loggedIn = false; }),
         {.playSound = true, .alert = PushAlert{turn, text, Left::login}, .storedText = Stored::remove}},
        {"no match id: OK alone, then a refresh", noMatch, ctx("gameScene", same),
         {.fetchAllMatches = true, .playSound = true, .alert = PushAlert{turn, text, Left::none},
          .storedText = Stored::remove}},
        {"no sound on Android", movePush(text), ctx("optionsScene", [](PushContext& c) { c.playsPushSound = false; }),
         {.alert = PushAlert{turn, text, Left::playNow}, .storedText = Stored::remove}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The decision is a plain function of push, context and strings that returns what to do,
        // so the table needs no application, database or clock.
        const PushRouting got = wd::routePush(c.push, c.context, strings());
        EXPECT_EQ(got.fetchAllMatches, c.expected.fetchAllMatches);
        EXPECT_EQ(got.playSound, c.expected.playSound);
        EXPECT_EQ(got.storedText, c.expected.storedText);
        EXPECT_EQ(got.raiseUpdateVisibleGameBoard, c.expected.raiseUpdateVisibleGameBoard);
        // This must be an ASSERT: once both sides agree on having an alert, the test on got.alert
        // is enough to dereference both. A mismatch leaves the test at once, and the later rows
        // are not run.
        ASSERT_EQ(got.alert.has_value(), c.expected.alert.has_value());
        if (got.alert) {
            EXPECT_EQ(got.alert->title, c.expected.alert->title);
            EXPECT_EQ(got.alert->message, c.expected.alert->message);
            EXPECT_EQ(got.alert->left, c.expected.alert->left);
        }
    }
}

// A filled alertTitle wins over everything, an empty or absent one passes on to the kind, and the
// words of the text count only when there is no kind either. A finished game turns the title of a
// played move from "Your Turn!" into "GAME OVER".
TEST(RoutePush, TheTitleFollowsTheAlertTitleThenTheKindThenTheWordsOfAPushWithoutOne) {
    struct Case {
        const char* text;
        std::optional<std::string> alertTitle;
        std::optional<MoveKind> kind;
        bool gameOver;
        const char* title;
    };
    // Several names are chosen to contain result or move words: "andrew" holds "drew", "wonda"
    // holds "won" and "playedout" holds "played". With a kind given, they must not sway the title.
    // In the rows without one, "ann played CAT and won game 1" holds both sorts of word, and the
    // move word decides.
    const std::vector<Case> cases = {
        {"ann says: hi", "New Chat Message", MoveKind::chat, false, "New Chat Message"},
        {"bob won game 1 and played well", "Boss", std::nullopt, false, "Boss"},
        // By the kind: the usernames in the text say nothing.
        {"andrew has sadly resigned from the match", "", MoveKind::resigned, false, "Alert!"},
        {"wonda played CAT and scored 5", "", MoveKind::played, false, "Your Turn!"},
        {"playedout swapped 3 tiles", "", MoveKind::swapped, false, "Your Turn!"},
        {"drew passed on their turn", "", MoveKind::passed, false, "Your Turn!"},
        {"ann has won game 1 with a score of 9 after ann finished the game by playing CAT which scored 5", "",
         MoveKind::played, true, "GAME OVER"},
        {"moved has politely declined to play in a match with you", "", MoveKind::declined, false, "Alert!"},
        {"bob has moved on to game 2 and is ready to play", "", MoveKind::nextGame, false, "Alert!"},
        {"bob has failed to move within the required number of days", "", MoveKind::expired, false, "Alert!"},
        // Without a kind, the words in their order: a move word before a result word.
        {"ann played CAT and won game 1", "", std::nullopt, false, "Your Turn!"},
        {"ann moved on", std::nullopt, std::nullopt, false, "Your Turn!"},
        {"ann has won game 1", "", std::nullopt, false, "GAME OVER"},
        {"the game was drawn", "", std::nullopt, false, "GAME OVER"},
        {"andrew has sadly resigned from the match", "", std::nullopt, false, "GAME OVER"},
        {"hello", std::nullopt, std::nullopt, false, "Alert!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // No match id or word count is set, since the title depends on neither.
        IncomingPush p;
        p.text = c.text;
        p.alertTitle = c.alertTitle;
        p.moveKind = c.kind;
        p.gameOver = c.gameOver;
        EXPECT_EQ(wd::pushAlertTitle(p, strings()), c.title);
    }
}

// The opening "In another match, " makes the message one sentence, so a leading "You've" has to
// lose its capital. The second "You've" starts a sentence of its own and keeps it.
TEST(RoutePush, InsideAnotherMatchOnlyTheFirstYouveIsLoweredAndTheTextIsNeverAPattern) {
    EXPECT_EQ(wd::pushMessageInAnotherMatch(movePush("You've scored. You've won!", MoveKind::played), strings()),
              "In another match, you've scored. You've won!");
    // The percent signs must come out as they went in. If the text were used as a format or a
    // replacement pattern, "%s" or "%%" would be altered or would read missing arguments.
    EXPECT_EQ(wd::pushMessageInAnotherMatch(movePush("bob %s played %n %d%%", MoveKind::played), strings()),
              "In another match, bob %s played %n %d%%");
    // A challenge is shown unchanged: by its kind, or by its word when it has none.
    const std::string challenge = "You have been challenged to play a 2 player Wendrake match with Wendrakeer ann";
    // Unchanged means without the opening as well: a challenge is not news from another match in
    // play.
    EXPECT_EQ(wd::pushMessageInAnotherMatch(movePush(challenge, MoveKind::challenged), strings()), challenge);
    EXPECT_EQ(wd::pushMessageInAnotherMatch(movePush(challenge, std::nullopt), strings()), challenge);
    // A username with the word in it is not a challenge when the kind says otherwise.
    EXPECT_EQ(wd::pushMessageInAnotherMatch(movePush("challenged played CAT", MoveKind::played), strings()),
              "In another match, challenged played CAT");
}

TEST(IncomingPush, ReadsTheFieldsOfTheRightTypesOnly) {
    // Here the count comes as text, "12", and is read as the number 12; the next payload sends a
    // bare 7. Both forms have to be accepted.
    const auto p = IncomingPush::fromPayload(Json::parse(
        R"({"alert":"a","custom":{"matchObjectId":"m1","alertTitle":"","numberOfWordsOnBoard":"12",
            "moveKind":"swapped","gameOver":true}})"));
    EXPECT_EQ(p.text, "a");
    EXPECT_EQ(p.matchObjectId, "m1");
    EXPECT_EQ(p.alertTitle, "");
    EXPECT_EQ(p.numberOfWordsOnBoard, 12);
    EXPECT_EQ(p.moveKind, MoveKind::swapped);
    EXPECT_TRUE(p.gameOver);
    EXPECT_EQ(IncomingPush::fromPayload(Json::parse(
                  R"({"alert":"a","custom":{"alertTitle":"","numberOfWordsOnBoard":7}})"))
                  .numberOfWordsOnBoard,
              7);
    // No alertTitle: the count is not read.
    EXPECT_FALSE(IncomingPush::fromPayload(Json::parse(R"({"alert":"a","custom":{"numberOfWordsOnBoard":7}})"))
                     .numberOfWordsOnBoard);
    // Every field here has an unusable value, and none of them may throw or spoil the others. A
    // numeric alert becomes an empty text, which routePush() then ignores. "won" is a string but
    // names no kind, so moveKind stays empty while moveKindText keeps the raw word. The string
    // "yes" does not count as true.
    const auto odd = IncomingPush::fromPayload(Json::parse(
        R"({"alert":5,"custom":{"matchObjectId":7,"alertTitle":[],"numberOfWordsOnBoard":"-3",
            "moveKind":"won","gameOver":"yes"}})"));
    EXPECT_EQ(odd.text, "");
    EXPECT_FALSE(odd.matchObjectId);
    EXPECT_FALSE(odd.alertTitle);
    EXPECT_FALSE(odd.moveKind);
    EXPECT_EQ(odd.moveKindText, "won");
    EXPECT_FALSE(odd.gameOver);
    // Each entry is raw JSON spliced into the payload, so the inner quotes belong to the value. In
    // turn they are digits followed by a letter, an empty string, a negative number, a fraction,
    // and a value too large for a 32-bit int. The alertTitle is present each time, so the missing
    // count is due to the value alone.
    for (const char* count : {R"("12x")", R"("")", "-1", "1.5", R"("99999999999")"})
        EXPECT_FALSE(IncomingPush::fromPayload(Json::parse(std::string(R"({"alert":"a","custom":{"alertTitle":"",)") +
                                                           R"("numberOfWordsOnBoard":)" + count + "}}"))
                         .numberOfWordsOnBoard)
            << count;
    // A payload that is valid JSON but not an object gives an empty push instead of an exception.
    EXPECT_EQ(IncomingPush::fromPayload(Json::array()).text, "");
}

// The router over fakes, on a private application's store, events and app state.
struct RouterOnFakes : wd::AlertPresenter {
    // Declared first and so destroyed last: the router holds references to this application's
    // database, event bus and state, and the scope's listener sits on its bus.
    wdtest::TestApplication t;
    std::vector<Alert> alerts;
    // The router asks for the scene and the user through callbacks, so a test changes the device
    // state by assigning to these fields, even between showing an alert and pressing its button.
    std::string scene = "mainMenuScene";
    std::optional<std::string> username = "annlee";
    wd::MatchState listed;
    std::vector<std::pair<std::string, bool>> opened;  // id, with the busy overlay
    int fetches = 0, sounds = 0, loginDialogs = 0, boardRefreshes = 0;
    platform::Scope scope;
    // Held by pointer so that a test can destroy the router while the rest of the fixture lives
    // on.
    std::unique_ptr<wd::PushRouter> router;

    // The callbacks capture this, so the fixture must stay where it was built. listedMatch knows
    // m1 alone and gives null for any other id.
    RouterOnFakes() {
        listed = wd::MatchState::create(t->clock());
        router = std::make_unique<wd::PushRouter>(wd::PushRouter::Services{
            .strings = t->localizedStrings(),
            .alerts = *this,
            .database = t->databaseManager(),
            .events = t->eventBus(),
            .appState = t->appState(),
            .activityIndicator = t->activityIndicator(),
            .currentSceneName = [this] { return scene; },
            .loggedInUsername = [this] { return username; },
            .listedMatch = [this](const std::string& id) { return id == "m1" ? &listed : nullptr; },
            .fetchAllMatches = [this] { ++fetches; },
            .fetchAndOpenMatch = [this](const std::string& id, bool overlay) { opened.emplace_back(id, overlay); },
            .displayLoginDialog = [this] { ++loginDialogs; },
            .playPushSound = [this] { ++sounds; },
        });
        // The board refresh is announced as an event and not through a service, so it is counted
        // by a listener. The scope removes that listener before the bus goes.
        t->eventBus().addEventListener(wd::PushRouter::updateVisibleGameBoard,
                                       [this](const platform::Event&) { ++boardRefreshes; }, &scope);
    }
    // The alert is only recorded, never answered. A test presses a button by calling the recorded
    // callback, which leaves the time of the press to the test.
    void show(Alert alert) override { alerts.push_back(std::move(alert)); }
    // Reads the database directly, so the tests see what was really stored and not what the router
    // believes.
    std::optional<std::string> stored(const std::string& key) {
        return t->databaseManager().userDefaultsValueForKey(key);
    }
    // The count is the text "0", which is never stale, so these pushes are routed whatever the
    // listed match holds. The empty alertTitle leaves the title to the kind.
    static Json push(const std::string& text, const char* kind = "played") {
        return Json{{"alert", text},
                    {"custom", {{"matchObjectId", "m1"}, {"alertTitle", ""}, {"numberOfWordsOnBoard", "0"},
                                {"moveKind", kind}}}};
    }
};

TEST(PushRouter, TheTextAndItsKindAreStoredAndRemovedTogether) {
    RouterOnFakes f;
    f.scene = "gameScene";
    // Together with the game scene this makes m1 the match on screen, the one situation here in
    // which the text is stored instead of shown in an alert.
    f.t->appState().currentlyLoadedMatchObjectId = "m1";
    f.router->route(RouterOnFakes::push("bob passed on their turn", "passed"));
    EXPECT_EQ(f.stored(wd::userDefaultKeys::currentPushMessage), "bob passed on their turn");
    EXPECT_EQ(f.stored(wd::currentPushMoveKindKey), "passed");
    EXPECT_EQ(f.boardRefreshes, 1);
    EXPECT_EQ(f.sounds, 0);
    EXPECT_TRUE(f.alerts.empty());

    // A kind this build does not know is not kept beside a new text.
    f.router->route(RouterOnFakes::push("bob did something new", "somethingNew"));
    EXPECT_EQ(f.stored(wd::userDefaultKeys::currentPushMessage), "bob did something new");
    EXPECT_FALSE(f.stored(wd::currentPushMoveKindKey));

    // Stores a text and a known kind again, so that both keys are filled before the removal. With
    // m2 then loaded, the next push for m1 belongs to another match: it raises an alert and must
    // clear both.
    f.router->route(RouterOnFakes::push("bob swapped 2 tiles", "swapped"));
    f.t->appState().currentlyLoadedMatchObjectId = "m2";
    f.router->route(RouterOnFakes::push("bob played CAT"));
    EXPECT_FALSE(f.stored(wd::userDefaultKeys::currentPushMessage));
    EXPECT_FALSE(f.stored(wd::currentPushMoveKindKey));
    ASSERT_EQ(f.alerts.size(), 1U);
    EXPECT_EQ(f.alerts[0].negativeActionTitle, "PLAY NOW");
    EXPECT_EQ(f.alerts[0].positiveActionTitle, "OK");
    // OK carries no callback, so pressing it runs nothing of the router's.
    EXPECT_FALSE(f.alerts[0].positiveCallback);
    // One sound for four pushes: the three stored for the visible board were silent.
    EXPECT_EQ(f.sounds, 1);
}

TEST(PushRouter, AQueuedPlayNowOpensTheMatchFromTheScreenShowingWhenItIsPressed) {
    RouterOnFakes f;
    // On the match list a push both refreshes the list and raises the alert, hence the one fetch
    // expected below.
    f.scene = "matchListScene";
    f.router->route(RouterOnFakes::push("bob played CAT"));
    ASSERT_EQ(f.alerts.size(), 1U);
    EXPECT_EQ(f.fetches, 1);

    // The alert waited while the player opened the game screen: the match is handed to it,
    // with the busy overlay and no activity indicator.
    f.scene = "gameScene";
    // This one recorded callback is pressed three times in different states. It has to look up the
    // scene at each press; a scene remembered from the time of the push would give the same result
    // every time.
    f.alerts[0].negativeCallback();
    ASSERT_EQ(f.opened.size(), 1U);
    EXPECT_EQ(f.opened[0], std::make_pair(std::string("m1"), true));
    EXPECT_FALSE(f.t->activityIndicator().isActive());

    // Back on another screen: the indicator marks the wait and the match opens in the game screen.
    f.scene = "mainMenuScene";
    f.alerts[0].negativeCallback();
    ASSERT_EQ(f.opened.size(), 2U);
    EXPECT_EQ(f.opened[1], std::make_pair(std::string("m1"), false));
    EXPECT_TRUE(f.t->activityIndicator().isActive());
    // Switched off by hand, since the fake fetch never completes. Otherwise the next check could
    // not tell an old indicator from a new one.
    f.t->activityIndicator().setActive(false);

    // While an advance to the next game is under way the button only closes the alert.
    f.t->appState().userIsCurrentlyMovingToNextGame = true;
    f.alerts[0].negativeCallback();
    EXPECT_EQ(f.opened.size(), 2U);
    EXPECT_FALSE(f.t->activityIndicator().isActive());

    // Nobody logged in, on the game screen of another match: LOGIN opens the login dialog.
    f.t->appState().userIsCurrentlyMovingToNextGame = false;
    // Without a user the left button is LOGIN only on the game screen of another match; elsewhere
    // the alert has OK alone. Hence the change of scene as well.
    f.username.reset();
    f.scene = "gameScene";
    f.router->route(RouterOnFakes::push("bob played DOG"));
    ASSERT_EQ(f.alerts.size(), 2U);
    EXPECT_EQ(f.alerts[1].negativeActionTitle, "LOGIN");
    f.alerts[1].negativeCallback();
    EXPECT_EQ(f.loginDialogs, 1);
}

TEST(PushRouter, AButtonPressedAfterTheRouterIsGoneDoesNothing) {
    auto f = std::make_unique<RouterOnFakes>();
    f->router->route(RouterOnFakes::push("bob played CAT"));
    ASSERT_EQ(f->alerts.size(), 1U);
    // A copy of the callback, as an alert still on screen would hold it. It outlives the router,
    // so it must notice that the router is gone before touching anything of it.
    auto press = f->alerts[0].negativeCallback;
    f->router.reset();
    press();
    EXPECT_TRUE(f->opened.empty());
}

// ---- The whole application over a scripted backend

// A profile that can be started again on its own documents, as after the game was closed.
struct Profile {
    // Kept for the whole life of the profile, so a second start() finds the database the first one
    // wrote.
    std::filesystem::path root = wdtest::freshDirectory("push-profile");
    // Set anew by each start(). Read it from here after a restart, since a copy taken earlier
    // belongs to the previous run.
    wd::testing::ScriptedTransport* transport = nullptr;
    std::unique_ptr<wd::Application> app;

    // Returns nothing because ASSERT_TRUE can only be used in a void function. The manual clock
    // means that time passes only through advance().
    void start() {
        wd::Options o;
        o.profile = "test";
        o.documentsDir = root / "documents";
        o.manualClock = o.memorySecrets = o.silentAudio = true;
        o.settings = {{"pixelWidth", "800"}, {"pixelHeight", "1200"}, {"locale", "en_GB"}, {"pushDir", ""}};
        std::string error;
        app = wd::Application::create(o, &error, wdtest::scriptedBackend(transport));
        ASSERT_TRUE(app) << error;
    }
    // The application is closed first, so that its files are no longer in use when the directory
    // is deleted. The error_code overload keeps a failed deletion from throwing out of a
    // destructor.
    ~Profile() {
        app.reset();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    // The pending request whose URL holds that text (the newest such), or 0.
    platform::RequestId pending(const std::string& part) const {
        // The search is by part of the URL, from the newest request back, so "classes/Games" also
        // finds "classes/Games/m1". Pass the longer text when one match is meant.
        for (auto it = transport->sent.rbegin(); it != transport->sent.rend(); ++it)
            if (it->request.url.find(part) != std::string::npos) return it->id;
        return 0;
    }
};

// A match between annlee and bobby in the form the scripted server sends it. The id is set by hand
// so that it agrees with the one in a push.
Json listedMatch(const platform::Clock& clock, const std::string& id) {
    auto m = wdtest::newOnlineMatch(clock, {"annlee", "u1"}, {"bobby", "u2"});
    m.objectId = id;
    return m.toJson();
}

// Hands a push in as the platform would, with the payload as JSON text. It carries no word count,
// so staleness plays no part in what becomes of it.
void keep(wd::Application& app, const std::string& text, const std::string& match) {
    app.pushRegistration().handle(platform::PushEvent{
        .kind = platform::PushEvent::Kind::remote,
        .token = {},
        .payloadJson = Json{{"alert", text},
                            {"custom", {{"matchObjectId", match}, {"alertTitle", ""}, {"moveKind", "played"}}}}
                           .dump()});
}

// Runs the application twice on one profile: the first run only writes a logged-in user, the
// second starts with that user and receives the pushes.
TEST(PushRoutingInTheApp, KeptPushesAreRoutedAfterTheFirstFetchOfAllMatchesInOrderAndOnce) {
    Profile p;
    p.start();
    {
        wd::StoredUser u;
        u.username = "annlee";
        u.objectId = "u1";
        u.password = "pw";
        u.sessionToken = "r:annlee";
        // Both writes are needed: one stores the user's record, the other marks the id u1 as the
        // one logged in.
        p.app->databaseManager().updateDatabaseWithUser(u);
        p.app->databaseManager().userDefaultsUpdateValueWithKey("u1", wd::userDefaultKeys::loggedInUser);
        // The start without a user counted as a fetch; the next start is not within its 3 s.
        p.app->databaseManager().userDefaultsRemoveValueWithKey(wd::userDefaultKeys::allMatchesFetchedTimeStamp);
    }
    // The first application is closed before the second starts, so two never share the documents.
    p.app.reset();
    p.start();
    wd::Application& app = *p.app;
    // The pushes that launched the game, and one for a match this player does not hold.
    keep(app, "bobby played CAT", "m1");
    keep(app, "bobby played DOG", "m2");
    keep(app, "bobby played EMU", "m9");
    app.advance(Millis{100});
    EXPECT_EQ(app.pushRegistration().keptPushes().size(), 3U) << "nothing is routed before the list is fetched";

    ASSERT_NE(p.pending("users/u1"), 0U);
    // The user's own record is answered first. That alone must not release the pushes, because the
    // list of matches they are checked against is still on its way.
    p.transport->answer(p.pending("users/u1"), 200,
                        R"({"objectId":"u1","username":"annlee","devicePushId":"simulator","usernameArray":["an"]})");
    app.advance(Millis{100});
    EXPECT_EQ(app.pushRegistration().keptPushes().size(), 3U) << "the fetch of all matches has not landed";
    EXPECT_FALSE(app.alertView().currentAlertView());

    const platform::RequestId games = p.pending("classes/Games");
    ASSERT_NE(games, 0U);
    // The answer holds m1 and m2 but not m9, which makes the third push one for a match that is
    // not listed.
    p.transport->answer(games, 200,
                        Json{{"results", {listedMatch(app.clock(), "m1"), listedMatch(app.clock(), "m2")}}}.dump());
    // The kept pushes are gone as soon as the answer is delivered, before the clock moves again.
    EXPECT_TRUE(app.pushRegistration().keptPushes().empty());
    // Time for the first alert to come up before it is examined.
    app.advance(Millis{600});
    ASSERT_TRUE(app.alertView().currentAlertView());
    EXPECT_EQ(app.alertView().currentAlertViewMessage(), "bobby played CAT");
    EXPECT_EQ(app.alertView().queuedRequests(), 1U) << "the second push waits; the unknown match's is dropped";

    // A later fetch routes nothing again.
    app.eventBus().dispatchEvent(platform::Event(wd::GameManager::allMatchesWereFetched));
    EXPECT_EQ(app.alertView().queuedRequests(), 1U);
}

TEST(PushRoutingInTheApp, APlayNowWhoseSceneChangeTheGuardRefusedLeavesNoActivityIndicator) {
    Profile p;
    p.start();
    wd::Application& app = *p.app;
    app.user().loggedInUser.username = "annlee";
    app.user().loggedInUser.objectId = "u1";
    // The match is put straight into the list, so the push is routed without any fetch of all
    // matches.
    app.gameManager().listOfMatches["m1"] = *wd::MatchState::fromJson(listedMatch(app.clock(), "m1"));
    app.advance(Millis{1000});
    app.pushRouter().route(RouterOnFakes::push("bobby played CAT"));
    app.advance(Millis{600});
    platform::ImageButton* playNow = app.alertView().negativeButton();
    ASSERT_NE(playNow, nullptr);
    const auto b = playNow->contentBounds();
    // The button is pressed by real touches at the centre of its bounds, so the path through the
    // stage and the alert view is covered too.
    app.stage().touch(platform::TouchPhase::Began, (b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
    app.advance(Millis{50});
    app.stage().touch(platform::TouchPhase::Ended, (b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
    // The press came from a screen other than the game screen, so the indicator marks the wait for
    // the match requested just below.
    EXPECT_TRUE(app.activityIndicator().isActive());
    const platform::RequestId fetch = p.pending("classes/Games/m1");
    ASSERT_NE(fetch, 0U);

    // Another screen change starts before the match has arrived; its guard refuses the game screen.
    ASSERT_TRUE(app.helperMethods().pushToScene(
        wd::SceneChange{.sceneName = "optionsScene", .effect = "slideLeft", .sceneToRemove = ""}));
    // The match arrives while the slide to the options is still under way, so the change to the
    // game screen that follows it is refused.
    p.transport->answer(fetch, 200, listedMatch(app.clock(), "m1").dump());
    app.advance(Millis{350});
    // Nothing else will end this wait: with no game scene coming, the router has to switch the
    // indicator off itself or the player would be left with it.
    EXPECT_FALSE(app.activityIndicator().isActive());
    app.advance(Millis{1000});
    // A second later the options are still showing, so the refused change was dropped and not
    // merely delayed.
    EXPECT_EQ(app.helperMethods().currentSceneName(), "optionsScene");
}

}  // namespace
