// Start-up and the lifecycle over a scripted backend: the stored user's refresh as a table of
// answers and screen states, the device-id update's conditions, the back key, suspend and
// resume (the reminder, the icon badge, the store reopened before the refresh), the
// installation id, push registration, and the analytics and social reports.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Uuid.h"
#include "support/AppBackends.h"
#include "support/TestApplication.h"

using Json = nlohmann::json;
using platform::Millis;
using wd::testing::ScriptedTransport;

namespace {

using wdtest::scriptedBackend;

// One application with a log of the refresh's events and of the match manager's fetches.
struct Started {
    // Filled through scriptedBackend while the constructor runs. Tests read the sent requests from
    // it and use it to answer them.
    ScriptedTransport* transport = nullptr;
    std::unique_ptr<wdtest::TestApplication> app;
    std::vector<std::string> log;
    // Declared last and so destroyed first, before the log its listeners write to and before the
    // application.
    platform::Scope scope;

    // The hooks go in once the application exists, so events raised during its construction are
    // not in the log. The fetch hook replaces the match manager's own fetch, which means a "fetch"
    // entry stands for a call and not for a request on the transport.
    explicit Started(std::vector<std::pair<std::string, std::string>> settings = {}) {
        app = std::make_unique<wdtest::TestApplication>(800, 1200, scriptedBackend(transport), std::move(settings));
        (*app)->matchManagerSeams().fetchAllMatchesWithProgressHUD = [this] { log.push_back("fetch"); };
        for (const char* name : {wd::Application::updateVisibleGameBoard, wd::Application::loggedInUserWasUpdated})
            (*app)->eventBus().addEventListener(name, [this, name](const platform::Event&) { log.push_back(name); },
                                                &scope);
    }
    // With these two operators s-> reaches the application, while s. reaches the log, the
    // transport and the helpers.
    wd::Application& operator*() { return **app; }
    wd::Application* operator->() { return app->app.get(); }

    // Writes the user and the logged-in id to the store only; nothing is refreshed until a test
    // calls updateLoggedInUser. For annlee the password is "pw-annlee" and the token "r:annlee",
    // or no token at all when withSession is false.
    void storeUser(const std::string& objectId, const std::string& username, bool withSession = true) {
        wd::StoredUser u;
        u.username = username;
        u.objectId = objectId;
        u.password = "pw-" + username;
        if (withSession) u.sessionToken = "r:" + username;
        (*this)->databaseManager().updateDatabaseWithUser(u);
        (*this)->databaseManager().userDefaultsUpdateValueWithKey(objectId, wd::userDefaultKeys::loggedInUser);
    }
    // Lists the requests from index first on as method and path. A GET whose address ends in
    // /parse/users/u1 becomes "GET users/u1", since 7 is the length of "/parse/"; an address
    // without that part is kept whole. Callers take first from sent.size() before the step they
    // want to watch.
    [[nodiscard]] std::vector<std::string> sentSince(std::size_t first) const {
        std::vector<std::string> out;
        for (std::size_t i = first; i < transport->sent.size(); ++i) {
            const auto& r = transport->sent[i].request;
            std::string path = r.url.substr(r.url.find("/parse/") == std::string::npos ? 0 : r.url.find("/parse/") + 7);
            out.push_back(r.method + " " + path);
        }
        return out;
    }
};

const char* const visible = wd::Application::updateVisibleGameBoard;
const char* const updated = wd::Application::loggedInUserWasUpdated;

// The table shows the rule: the visible-board event comes only when a game screen shows and no
// advance is under way, and a fetch follows a full answer but not a failed one. Without a stored
// id the visible-board event takes the place of the fetch. The updated event closes every case.
TEST(UpdateLoggedInUser, AnswersTimesScreenStates) {
    // answerWithoutUsername is a 200 reply holding just an objectId; its rows expect the same
    // events as a failure.
    enum class Answer { noStoredId, answer, failure, answerWithoutUsername };
    struct Case {
        Answer answer;
        bool gameScreenShows, advanceUnderWay;
        std::vector<std::string> requests;  // sent by the refresh, before its answer
        std::vector<std::string> events;    // after it
    };
    const std::string getUser = "GET users/u1";
    const std::vector<Case> cases = {
        {Answer::noStoredId, false, false, {}, {"fetch", updated}},
        {Answer::noStoredId, true, false, {}, {visible, updated}},
        {Answer::noStoredId, true, true, {}, {"fetch", updated}},
        {Answer::noStoredId, false, true, {}, {"fetch", updated}},
        {Answer::answer, false, false, {getUser}, {"fetch", updated}},
        {Answer::answer, true, false, {getUser}, {"fetch", visible, updated}},
        {Answer::answer, true, true, {getUser}, {"fetch", updated}},
        {Answer::answer, false, true, {getUser}, {"fetch", updated}},
        {Answer::failure, false, false, {getUser}, {updated}},
        {Answer::failure, true, false, {getUser}, {visible, updated}},
        {Answer::failure, true, true, {getUser}, {updated}},
        {Answer::answerWithoutUsername, false, false, {getUser}, {updated}},
        {Answer::answerWithoutUsername, true, false, {getUser}, {visible, updated}},
        {Answer::answerWithoutUsername, true, true, {getUser}, {updated}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("case " + std::to_string(n++));
        // A new application for each row, so that no session, user or screen state carries over
        // from the row before.
        Started s;
        if (c.answer != Answer::noStoredId) s.storeUser("u1", "annlee");
        if (c.gameScreenShows) s->appState().currentlyLoadedMatchObjectId = "m1";
        s->appState().userIsCurrentlyMovingToNextGame = c.advanceUnderWay;
        // Clearing the log and noting the request count here keeps the set-up above out of what is
        // compared.
        s.log.clear();
        const std::size_t first = s.transport->sent.size();
        s->updateLoggedInUser();
        EXPECT_EQ(s.sentSince(first), c.requests);
        // With no stored id there is no request to wait for, so the events are already in the log.
        // The continue also keeps the code below from answering some unrelated request.
        if (c.answer == Answer::noStoredId) {
            EXPECT_EQ(s.log, c.events);
            continue;
        }
        EXPECT_TRUE(s.log.empty()) << "the events wait for the answer";
        // Counted before the answer is given, so the check further down sees just the requests
        // that the answer itself causes.
        const std::size_t answered = s.transport->sent.size();
        // The full answer carries the seeded push id "simulator" and version 1.0.5, so the
        // device-id update has no reason to write. Changing either value would make the check for
        // no further requests fail.
        if (c.answer == Answer::answer)
            s.transport->answerLast(200, R"({"objectId":"u1","username":"annlee","devicePushId":"simulator",
                "version":"1.0.5","usernameArray":["an"],"wantsHomeMessage":false,"totalGames":0})");
        else if (c.answer == Answer::failure)
            s.transport->answerLast(-1);
        else
            s.transport->answerLast(200, R"({"objectId":"u1"})");
        EXPECT_EQ(s.log, c.events);
        // The user name and the session token are set together on a full answer, and both stay
        // unset after a failure or an answer without a name.
        EXPECT_EQ(s->user().loggedInUser.username.has_value(), c.answer == Answer::answer);
        EXPECT_EQ(s->parse().getSessionToken().has_value(), c.answer == Answer::answer);
        // A full answer that needs no repair writes nothing: wantsHomeMessage false stays false.
        EXPECT_TRUE(s.sentSince(answered).empty()) << ::testing::PrintToString(s.sentSince(answered));
        if (c.answer == Answer::answer) EXPECT_EQ(s->user().loggedInUser.wantsHomeMessage, false);
    }
}

// Each row pairs the stored push id with the record's id and version. With "inst1" on both sides,
// 1.0.5 writes nothing and 1.0.4 does; with no stored id a differing record id alone is no reason
// to write.
TEST(UpdateLoggedInUser, TheDeviceIdsAreWrittenWhenThePushIdDiffersOrTheVersionIsNotThisOne) {
    struct Case {
        std::optional<std::string> stored;  // the user default devicePushId (none: removed)
        std::string recordPushId;
        std::optional<std::string> version;
        bool written;
    };
    const std::vector<Case> cases = {
        {"simulator", "abc", "1.0.5", true},   // the seeded "simulator" differs from the record's
        {"inst1", "inst1", "1.0.5", false},    // same id, this version
        {"inst1", "inst1", "1.0.4", true},     // an older version
        {"inst1", "inst1", std::nullopt, true},  // no version
        {"", "inst1", "1.0.5", false},         // an empty stored id counts as none
        {std::nullopt, "inst1", "1.0.5", false},
    };
    for (const Case& c : cases) {
        Started s;
        s.storeUser("u1", "annlee");
        // A new store already holds "simulator", so the row for no id has to remove it. Left in
        // place, it would differ from "inst1" and the ids would be written.
        if (c.stored)
            s->databaseManager().userDefaultsUpdateValueWithKey(*c.stored, wd::userDefaultKeys::devicePushId);
        else
            s->databaseManager().userDefaultsRemoveValueWithKey(wd::userDefaultKeys::devicePushId);
        s->updateLoggedInUser();
        Json answer{{"objectId", "u1"},          {"username", "annlee"}, {"devicePushId", c.recordPushId},
                    {"usernameArray", {"an"}},   {"wantsHomeMessage", true}, {"totalGames", 0}};
        // Added only when the row has a version, so the field is absent from the answer instead of
        // null.
        if (c.version) answer["version"] = *c.version;
        const std::size_t first = s.transport->sent.size();
        s.transport->answerLast(200, answer.dump());
        // Other requests may follow the answer too, so the loop looks for a PUT whose body has
        // devicePushId. The method is tested first because parsing an empty body would throw.
        bool wroteIds = false;
        for (std::size_t i = first; i < s.transport->sent.size(); ++i) {
            const auto& r = s.transport->sent[i].request;
            if (r.method == "PUT" && Json::parse(r.body).contains("devicePushId")) wroteIds = true;
        }
        EXPECT_EQ(wroteIds, c.written) << c.stored.value_or("<none>") << " / " << c.recordPushId << " / "
                                       << c.version.value_or("<none>");
    }
}

// The answer below has no version, which in the table above is enough to cause a write. Without a
// session nothing may be written, yet the answer still counts as a success and leads to the fetch.
TEST(UpdateLoggedInUser, WithoutAStoredSessionNothingIsWrittenFromThePublicView) {
    Started s;
    s.storeUser("u1", "annlee", false);
    s->updateLoggedInUser();
    EXPECT_FALSE(ScriptedTransport::header(s.transport->last(), "X-Parse-Session-Token"));
    const std::size_t first = s.transport->sent.size();
    // What another user would see: no wantsHomeMessage, no search arrays, no e-mail.
    s.transport->answerLast(200, R"({"objectId":"u1","username":"annlee","wins":2,"totalGames":0})");
    EXPECT_TRUE(s.sentSince(first).empty()) << ::testing::PrintToString(s.sentSince(first));
    EXPECT_EQ(s.log, (std::vector<std::string>{"fetch", updated}));
}

// Code 209 clears the session and the user name in memory, while the token "r:annlee" and the id
// "u1" stay in the store for a later refresh to read.
TEST(UpdateLoggedInUser, ARefusedSessionIsTakenBackAndTheStoreKeepsEverything) {
    Started s;
    s.storeUser("u1", "annlee");
    s->updateLoggedInUser();
    s.transport->answerLast(400, R"({"code":209,"error":"Invalid session token"})");
    EXPECT_FALSE(s->parse().getSessionToken());
    EXPECT_FALSE(s->user().loggedInUser.username);
    wd::StoredUser ann;
    ann.username = "annlee";
    EXPECT_EQ(s->databaseManager().sessionTokenForUser(ann), "r:annlee");
    EXPECT_EQ(s->databaseManager().userDefaultsValueForKey(wd::userDefaultKeys::loggedInUser), "u1");
}

// The action runs once, and the key counts as handled, only for "back" going down with an action
// set. The release, another key or an empty slot leaves it unhandled, and in no row does the
// application suspend or change scene.
TEST(BackKey, EscapeGoingDownRunsTheBackActionOfTheScreenInFront) {
    struct Case {
        platform::KeyPhase phase;
        const char* key;
        bool slotSet;
        int calls;
    };
    const std::vector<Case> cases = {
        {platform::KeyPhase::Down, "back", true, 1},  {platform::KeyPhase::Up, "back", true, 0},
        {platform::KeyPhase::Down, "enter", true, 0}, {platform::KeyPhase::Down, "a", true, 0},
        {platform::KeyPhase::Down, "back", false, 0},
    };
    Started s;
    for (const Case& c : cases) {
        int calls = 0;
        // One application serves all rows, so the slot is emptied first. An action left from the
        // previous row would refer to a counter that no longer exists.
        s->appState().methodToExecuteOnAndroidHardwareBackButtonPress = nullptr;
        if (c.slotSet) s->appState().methodToExecuteOnAndroidHardwareBackButtonPress = [&] { ++calls; };
        const bool handled = s->key({c.phase, c.key});
        EXPECT_EQ(calls, c.calls) << c.key;
        EXPECT_EQ(handled, c.calls == 1) << c.key;
        EXPECT_FALSE(s->isSuspended());
        EXPECT_EQ(s->sceneManager().currentSceneName(), wd::Application::firstSceneName);
    }
}

// Follows one application through start, suspend, resume and exit. The steps build on each other:
// the reminder made on suspend is the one that exit has to cancel.
TEST(Lifecycle, StartAndResumeReportTheAppOpenedAndSuspendAndExitRemindAndSetTheBadge) {
    Started s;
    EXPECT_TRUE(s->analytics().started());
    EXPECT_EQ(s->analytics().apiKey(), s->defaults().flurryAPIKey);
    EXPECT_EQ(s->analytics().events(), (std::vector<platform::Analytics::LoggedEvent>{{"App Opened", ""}}));
    EXPECT_EQ(s->socialNetwork().installsReported(), (std::vector<std::string>{s->defaults().facebookAppId}));

    // A match in which ann is to move, two hours left.
    wd::MatchState m = wd::MatchState::create(s->clock());
    m.objectId = "m1";
    m.matchType = wd::turnBasedPlay;
    m.players[wd::red].username = "ann";
    m.players[wd::red].objectId = "idAnn";
    m.players[wd::blue].username = "bob";
    m.players[wd::blue].objectId = "idBob";
    // Red is set as the player to move in all the match's games, so it is ann's turn whichever
    // game is looked at.
    for (auto& [n, g] : m.games) g.currentPlayerColor = wd::red;
    s->gameManager().listOfMatches["m1"] = m;
    // The name is set in memory only and no id is stored. The refresh on resume therefore sends no
    // request of its own.
    s->user().loggedInUser.username = "ann";
    s->matchManagerSeams().numberOfSecondsLeftToMoveForMatchState = [](const wd::MatchState&) { return 7200; };
    s->appState().iconBadge = 3;

    s->suspend();
    ASSERT_EQ(s->localNotifications().scheduled().size(), 1u);
    // The hook reports 7200 seconds left, and the reminder belongs one hour before the end: 7200 -
    // 3600 = 3600 seconds from now.
    EXPECT_EQ(s->localNotifications().scheduled()[0].fireAtUnixTime, s->clock().unixTime() + 3600);
    EXPECT_EQ(s->localNotifications().scheduled()[0].alert, s->localizedStrings().localize("oneHourLeftToPlay"));
    EXPECT_EQ(s->appIconBadge(), 3);

    s.log.clear();
    s->resume();
    EXPECT_EQ(s.log, (std::vector<std::string>{"fetch", updated}));
    EXPECT_EQ(s->analytics().events().size(), 2u);
    // The opening report is the last request because the refresh, having no stored id, added none
    // after it.
    EXPECT_EQ(s.transport->last().url.substr(s.transport->last().url.rfind('/')), "/AppOpened");

    s->appState().iconBadge = 1;
    // With no matches left, exit has nothing to remind of, so an empty schedule proves that the
    // old reminder was removed and not just replaced.
    s->gameManager().listOfMatches.clear();
    s->exit();
    EXPECT_TRUE(s->localNotifications().scheduled().empty()) << "the earlier reminder is cancelled";
    EXPECT_EQ(s->appIconBadge(), 1);
}

// The id "u1" enters the store only while the application is suspended. A request for that user
// after resume is thus possible only if the store was reopened before the refresh read it.
TEST(Lifecycle, OnResumeTheStoreReopensBeforeTheUserIsRefreshed) {
    const auto root = wdtest::freshDirectory("reopen");
    // A documents directory whose store cannot open: a folder where the database file goes.
    std::filesystem::create_directories(root / "documents" / "database.sqlite3");
    ScriptedTransport* transport = nullptr;
    wd::Options o;
    o.profile = "test";
    o.documentsDir = root / "documents";
    o.manualClock = o.memorySecrets = o.silentAudio = true;
    // The empty pushDir keeps push registration out of the requests.
    o.settings = {{"locale", "en_GB"}, {"pushDir", ""}};
    std::string error;
    ::testing::internal::CaptureStderr();
    auto app = wd::Application::create(o, &error, scriptedBackend(transport));
    ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(app) << error;
    EXPECT_FALSE(app->databaseManager().isOpen());
    EXPECT_EQ(app->sceneManager().currentSceneName(), wd::Application::firstSceneName) << "the menu shows all the same";

    // While the app is away the file becomes a store that knows the user.
    app->suspend();
    // The blocking folder has to go before the store is loaded, because a database file cannot be
    // made under the same name.
    std::filesystem::remove_all(root / "documents" / "database.sqlite3");
    {
        // The inner block ends the life of this second store before the application opens the same
        // file. The secrets come first so that they outlive the store using them.
        platform::MemorySecureStorage secrets;
        wd::DatabaseManager store(root / "documents", secrets);
        ASSERT_TRUE(store.load());
        store.userDefaultsUpdateValueWithKey("u1", wd::userDefaultKeys::loggedInUser);
    }
    const std::size_t first = transport->sent.size();
    app->resume();
    EXPECT_TRUE(app->databaseManager().isOpen());
    bool askedForTheUser = false;
    for (std::size_t i = first; i < transport->sent.size(); ++i)
        askedForTheUser |= transport->sent[i].request.url.ends_with("/users/u1");
    EXPECT_TRUE(askedForTheUser) << "the refresh read the reopened store";
    // The application goes before its directory is deleted. The error_code form of remove_all
    // reports a failed clean-up without throwing.
    app.reset();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
}

TEST(Lifecycle, TheInstallationIdIsMadeOnceAndKeptInTheProfile) {
    Started s;
    const std::string id = s->installationId();
    EXPECT_TRUE(platform::isUuid(id)) << id;
    EXPECT_EQ(s->databaseManager().userDefaultsValueForKey(wd::userDefaultKeys::installationId), id);
    // Copied out first, because the application that holds these options is destroyed on the next
    // line. After that s-> must not be used.
    wd::Options o = s->options();
    s.app->app.reset();
    std::string error;
    auto again = wd::Application::create(o, &error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(again->installationId(), id);
    // Two new ids differ, so the equal id above must have come from the profile and not from
    // making one again.
    EXPECT_NE(platform::makeUuid(), platform::makeUuid());
}

// Owns a push directory for one test. Declare it before the application, so that it is destroyed
// afterwards and the folder is still there while the application runs.
struct PushInbox {
    std::filesystem::path dir = wdtest::freshDirectory("pushes");
    ~PushInbox() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

TEST(PushRegistration, TheInstallationIsCreatedAndItsIdStoredWithTheDeviceType) {
    PushInbox pushes;
    Started s({{"pushDir", pushes.dir.string()}});
    // The clock is manual, so time has to be moved on before the registration request is looked
    // for.
    s->advance(Millis{40});
    ASSERT_FALSE(s.transport->sent.empty());
    const auto& r = s.transport->last();
    ASSERT_TRUE(r.url.ends_with("/installations")) << r.url;
    EXPECT_EQ(r.method, "POST");
    const Json body = Json::parse(r.body);
    const auto token = s->pushService().token();
    ASSERT_TRUE(token);
    // The whole body is compared, so an extra field would fail as well as a wrong one.
    EXPECT_EQ(body, (Json{{"installationId", s->installationId()},
                          {"deviceType", "linux"},
                          {"deviceToken", *token},
                          {"channels", {""}}}));
    EXPECT_TRUE(std::filesystem::is_directory(pushes.dir / *token)) << "the token names the device's inbox";
    // Until the answer arrives the push id is still the seeded "simulator"; the objectId in the
    // answer then replaces it, and the device type is stored with it.
    EXPECT_EQ(s->databaseManager().userDefaultsValueForKey(wd::userDefaultKeys::devicePushId), "simulator");
    s.transport->answerLast(201, R"({"objectId":"inst1","createdAt":"2026-12-27T10:00:00.000Z"})");
    EXPECT_EQ(s->databaseManager().userDefaultsValueForKey(wd::userDefaultKeys::devicePushId), "inst1");
    EXPECT_EQ(s->databaseManager().userDefaultsValueForKey(wd::userDefaultKeys::deviceType), "linux");
}

// The four answers are a failed transport, a server error, a 201 without an objectId and a 201
// with an empty one. The last two show that the status alone is not enough: without a usable id
// neither default changes.
TEST(PushRegistration, AFailedRegistrationLeavesSimulator) {
    for (const auto& [status, body] : std::vector<std::pair<int, std::string>>{
             {-1, ""}, {500, R"({"code":1,"error":"x"})"}, {201, R"({"createdAt":"x"})"}, {201, R"({"objectId":""})"}}) {
        PushInbox pushes;
        Started s({{"pushDir", pushes.dir.string()}});
        s->advance(Millis{40});
        ASSERT_TRUE(s.transport->last().url.ends_with("/installations"));
        s.transport->answerLast(status, body);
        EXPECT_EQ(s->databaseManager().userDefaultsValueForKey(wd::userDefaultKeys::devicePushId), "simulator")
            << status << " " << body;
        EXPECT_FALSE(s->databaseManager().userDefaultsValueForKey(wd::userDefaultKeys::deviceType));
    }
    // No push directory: no registration at all.
    Started s;
    // The same 40 ms as in the loop above, so a registration would have had its chance to go out.
    s->advance(Millis{40});
    for (const auto& sent : s.transport->sent) EXPECT_FALSE(sent.request.url.ends_with("/installations"));
}

// Covers both ways in: a message already in the inbox when the application is created, and one
// that arrives while it runs. Both end up in the same kept list, in order of arrival.
TEST(PushRegistration, APushThatLaunchedTheAppIsKeptForTheRouter) {
    PushInbox pushes;
    // The profile's token and a push that came while the game was closed.
    const auto root = wdtest::freshDirectory("launch");
    std::filesystem::create_directories(root / "documents");
    // The token file ends with a line break but the inbox folder has none in its name, so the
    // token has to be read without it. The stream is a temporary and closes at the end of the
    // statement, leaving the file complete before the application starts.
    std::ofstream(root / "documents" / platform::PushService::tokenFile) << "device-launch-test\n";
    std::filesystem::create_directories(pushes.dir / "device-launch-test");
    std::ofstream(pushes.dir / "device-launch-test" / "000000000000001-00000001.json")
        << R"({"alert":"ann played CAT and scored 5","custom":{"matchObjectId":"m1"}})";
    // A half-written message: a dot file ending in .part with broken JSON. It must be passed over,
    // which the count of one kept push below confirms.
    std::ofstream(pushes.dir / "device-launch-test" / ".000000000000002-00000002.json.part") << "{";
    // Somebody is logged in on this profile: the pushes wait for the first fetch of their matches.
    {
        platform::MemorySecureStorage secrets;
        wd::DatabaseManager store(root / "documents", secrets);
        store.load();
        store.userDefaultsUpdateValueWithKey("u1", wd::userDefaultKeys::loggedInUser);
    }

    ScriptedTransport* transport = nullptr;
    wd::Options o;
    o.profile = "test";
    o.documentsDir = root / "documents";
    o.manualClock = o.memorySecrets = o.silentAudio = true;
    o.settings = {{"locale", "en_GB"}, {"pushDir", pushes.dir.string()}};
    std::string error;
    auto app = wd::Application::create(o, &error, scriptedBackend(transport));
    ASSERT_TRUE(app) << error;
    EXPECT_TRUE(app->gameManager().listOfMatches.empty());
    // Held by reference, so the later check sees the second push in this same list. The first is
    // there straight after creation, with no time advanced.
    auto& kept = app->pushRegistration().keptPushes();
    ASSERT_EQ(kept.size(), 1u) << "kept, though no match is known yet";
    EXPECT_EQ(kept[0]["custom"]["matchObjectId"], "m1");
    // A message that has been taken in is deleted from the inbox, so it is not delivered a second
    // time.
    EXPECT_FALSE(std::filesystem::exists(pushes.dir / "device-launch-test" / "000000000000001-00000001.json"));

    // One that arrives while the game runs reaches the listener through the inbox watch.
    app->advance(Millis{40});
    EXPECT_TRUE(app->pushService().watching());
    std::ofstream(pushes.dir / "device-launch-test" / "000000000000003-00000003.json")
        << R"({"alert":"bob swapped","custom":{"matchObjectId":"m2"}})";
    // The new file is noticed only as time is advanced, so the count is checked after this call.
    app->advance(Millis{40});
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[1]["alert"], "bob swapped");
    app.reset();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
}

}  // namespace
