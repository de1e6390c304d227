// Two players on one machine play an online match to its end against the local Parse Server:
// two applications with two profiles, each with its own installation and push inbox, in one
// test process. Ann creates the match through the match manager and moves first; her move's
// push and the challenge reach bob's inbox and show their alerts; bob accepts by opening the
// match from the challenge's "PLAY NOW"; they take turns (words, a swap, a pass, a chat
// message) until a word on an apex star ends each game and the match is over. Every move is
// saved by one device, reaches the other as a real push routed by its push router, and is
// read back by a real fetch before that player moves. The statistics are counted once.
// (scripts/backend start, then eval "$(scripts/backend env)".)
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/Constants.h"
#include "core/TextFormat.h"
#include "game/BoardLayoutParameters.h"
#include "game/PlayingBoard.h"
#include "game/rules/GameEnd.h"
#include "game/rules/MoveCommit.h"
#include "match/GameNumberRules.h"
#include "support/AppBackends.h"
#include "support/BackendAccounts.h"
#include "support/BackendClient.h"
#include "support/OnlineMatchRecord.h"
#include "support/TestApplication.h"

using Json = nlohmann::json;
using platform::Millis;
using wd::MatchState;
using wd::MoveKind;

namespace {

void textsUnder(const platform::DisplayObject& object, std::vector<std::string>& out) {
    if (const auto* text = dynamic_cast<const platform::TextObject*>(&object)) out.push_back(text->text());
    if (const auto* group = dynamic_cast<const platform::GroupObject*>(&object))
        for (const auto& child : group->children()) textsUnder(*child, out);
}

struct Player {
    wdtest::Account account;
    std::unique_ptr<wdtest::TestApplication> t;
    wd::Application& app() { return **t; }
    wd::GameManager& games() { return app().gameManager(); }
    [[nodiscard]] bool idle() { return !app().http().busy() && app().parse().pendingRequestCount() == 0; }
};

class OnlineMatch : public ::testing::Test {
protected:
    void SetUp() override {
        config = wdtest::BackendConfig::fromEnvironment();
        if (!config) GTEST_SKIP() << "no local backend: run scripts/backend start and eval \"$(scripts/backend env)\"";
        if (config->pushDir.empty()) GTEST_SKIP() << "WD_PUSH_DIR is not set";
        client = std::make_unique<wdtest::BackendClient>(*config);
        accounts = std::make_unique<wdtest::BackendAccounts>(*client);
    }

    void start(Player& p, const std::string& role) {
        p.account = accounts->signUp(role);
        p.t = std::make_unique<wdtest::TestApplication>(
            800, 1200, wdtest::networkBackend(),
            std::vector<std::pair<std::string, std::string>>{{"parseServerURL", config->serverUrl},
                                                             {"parseAppId", config->appId},
                                                             {"parseAPIKey", config->apiKey},
                                                             {"pushDir", config->pushDir}});
        // The client's deadlines run on the server's time.
        p.app().manualClock()->setUnixStart(static_cast<std::int64_t>(std::time(nullptr)));
    }

    // Frames on both devices until the condition holds (about 40 s of real time at most).
    bool pump(const std::function<bool()>& done) {
        for (int i = 0; i < 12000 && !done(); ++i) {
            for (Player* p : {&ann, &bob}) p->app().advance(Millis{17});
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    void settle() {
        ASSERT_TRUE(pump([&] { return ann.idle() && bob.idle(); }));
    }

    // The texts of the alert on that device's screen, once it shows that message.
    std::vector<std::string> alertShowing(Player& p, const std::string& message) {
        std::vector<std::string> texts;
        const bool shown = pump([&] {
            auto& alert = p.app().alertView();
            return alert.currentAlertView() && alert.currentAlertViewMessage() == message;
        });
        EXPECT_TRUE(shown) << p.account.username << " never saw \"" << message << "\"; showing: "
                           << p.app().alertView().currentAlertViewMessage().value_or("(none)");
        if (!shown) return texts;
        p.app().advance(Millis{400});  // the spring-in
        textsUnder(*p.app().alertView().currentAlertView(), texts);
        return texts;
    }
    static bool holds(const std::vector<std::string>& texts, const std::string& text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    void press(Player& p, platform::ImageButton* button) {
        ASSERT_NE(button, nullptr);
        const auto b = button->contentBounds();
        const double x = (b.xMin + b.xMax) / 2, y = (b.yMin + b.yMax) / 2;
        p.app().stage().touch(platform::TouchPhase::Began, x, y);
        p.app().advance(Millis{50});
        p.app().stage().touch(platform::TouchPhase::Ended, x, y);
        p.app().advance(Millis{400});  // the shrink-out
    }
    // The push arrives as an alert with that title and "PLAY NOW" / "OK"; the player closes it.
    void alertArrives(Player& p, const std::string& title, const std::string& message) {
        SCOPED_TRACE(p.account.username + ": " + message);
        const auto texts = alertShowing(p, message);
        EXPECT_TRUE(holds(texts, title)) << ::testing::PrintToString(texts);
        EXPECT_TRUE(holds(texts, "PLAY NOW")) << ::testing::PrintToString(texts);
        EXPECT_TRUE(holds(texts, "OK")) << ::testing::PrintToString(texts);
        press(p, p.app().alertView().positiveButton());
    }

    // The match as the backend holds it, read by that player's device.
    std::shared_ptr<MatchState> fetch(Player& p) {
        std::optional<MatchState> got;
        p.games().fetchAndReturnMatchWithNoAction(matchId, [&](const MatchState& m) { got = m; });
        EXPECT_TRUE(pump([&] { return got.has_value(); }));
        return std::make_shared<MatchState>(got.value_or(MatchState{}));
    }

    // A move from the freshest copy: `tiles` are the new tiles on the board, `change` edits
    // the record as the game screen would; the save goes through the match manager.
    void move(Player& p, MoveKind kind, const std::function<std::string(MatchState&, wd::MatchGame&)>& change,
              const std::vector<std::pair<int, wd::SquarePos>>& tiles = {},
              std::vector<wd::StatisticCall>* statistics = nullptr, const std::string& heardOf = "") {
        auto m = fetch(p);
        // The fetch brings the move the push told of.
        if (!heardOf.empty()) EXPECT_EQ(m->pushMessage.value_or(""), heardOf);
        const auto me = p.app().user().loggedInUser.username;
        const int number = wd::currentGameNoInt(*m, me);
        wd::MatchGame& game = *m->game(number);
        wd::TilesForSave save;
        for (const auto& [key, entry] : game.tileInfo) {
            auto t = std::make_shared<wd::TileSaveFields>();
            t->location = entry.loc;
            t->rackIndex = entry.rki;
            t->alreadyPlayed = entry.apl;
            t->inScoringZone = entry.isz;
            t->row = entry.row;
            t->col = entry.col;
            save[std::stoi(key)] = t;
        }
        std::map<std::string, int> animation;
        for (const auto& [key, square] : tiles) {
            auto t = std::make_shared<wd::TileSaveFields>();
            t->location = "board";
            t->alreadyPlayed = true;
            t->row = square.row;
            t->col = square.col;
            save[key] = t;
            animation[std::to_string(key)] = static_cast<int>(animation.size()) + 1;
        }
        m->pushMessage = change(*m, game);
        m->lastMoveKind = kind;
        m->previousMoveWasMadeInGameNo = number;
        if (!tiles.empty()) m->recentlyPlayedTileKeyArrayWithAnimationIndex = animation;
        if (!game.gameOver)
            if (const auto next = p.games().nextPlayerColorForMatchState(*m, me)) game.currentPlayerColor = *next;
        std::optional<bool> saved;
        p.games().updateMatchWithAllLetterTilesForMatchState(std::move(save), m, false, [&](bool s) { saved = s; });
        ASSERT_TRUE(pump([&] { return saved.has_value() && p.idle(); }));
        ASSERT_TRUE(*saved) << "the move of " << p.account.username << " did not land";
        // The finished match's statistics go out once its save has landed, as the game screen sends them.
        if (statistics)
            for (const auto& call : *statistics) p.app().parse().run("incrementStats", call.params());
    }

    std::string text(const char* key) { return ann.app().localizedStrings().localize(key); }

    // A word of `length` tiles ending on one of the board's apex stars, along its row.
    std::vector<std::pair<int, wd::SquarePos>> wordOnApexStar(const std::shared_ptr<MatchState>& m, int firstKey) {
        wd::PlayingBoard board(wd::BoardLayoutParameters::forBoard(m->boardSize, 800, 800.0 / 7, 700, m));
        const auto apexes = board.apexSquares();
        EXPECT_FALSE(apexes.empty());
        const wd::SquarePos apex = apexes.empty() ? wd::SquarePos{1, 1} : apexes.front();
        return {{firstKey, apex}};
    }

    wd::GameEndTexts endTexts() {
        return {text("%s drew game %s with equal scores of %s"), text("%s has won game %s with a score of %s"),
                text("%s have drawn the match with equal scores of %s"),
                text("%s has won the match with a score of %s"), text("and")};
    }
    wd::MovePushTexts pushTexts() {
        return {text("%s played %s and scored %s"), text("%s played %s"),
                text("after %s finished the %s by playing %s which scored %s"), text("game"), text("match")};
    }

    std::optional<wdtest::BackendConfig> config;
    std::unique_ptr<wdtest::BackendClient> client;
    std::unique_ptr<wdtest::BackendAccounts> accounts;
    Player ann, bob;
    std::string matchId;
};

TEST_F(OnlineMatch, TwoPlayersPlayAWholeMatchEveryMoveReachingTheOtherByPushAndFetch) {
    start(ann, "annpush");
    start(bob, "bobpush");
    // Each device registers its installation (its push token names its inbox), then logs in
    // there, which ties that installation to the player and writes it into the user record.
    for (Player* p : {&ann, &bob}) {
        auto pushId = [p] {
            return p->app().databaseManager().userDefaultsValueForKey(wd::userDefaultKeys::devicePushId).value_or("");
        };
        ASSERT_TRUE(pump([&] { return pushId() != "simulator" && !pushId().empty(); }));
        p->app().loginManager().loginWithUsernameAndPassword(p->account.username, p->account.password);
        ASSERT_TRUE(pump([&] { return p->app().user().loggedInUser.username == p->account.username; }));
        settle();
        EXPECT_EQ(accounts->userRecord(p->account).value("devicePushId", ""), pushId());
    }

    // Ann creates the match on a 7 × 7 board: she is Blue and starts, bob is Red.
    auto created = std::make_shared<MatchState>(wdtest::newOnlineMatch(
        ann.app().clock(), {ann.account.username, ann.account.id}, {bob.account.username, bob.account.id}));
    ann.games().createNewOnlineMatchWithMatchState(created, [&](const std::string& id) { matchId = id; });
    ASSERT_TRUE(pump([&] { return !matchId.empty(); }));
    settle();
    // Bob's list learns of it when he comes back to the game (a resume refreshes the list).
    ann.app().advance(Millis{3500});
    bob.app().advance(Millis{3500});
    bob.app().suspend();
    bob.app().resume();
    ASSERT_TRUE(pump([&] { return bob.games().listOfMatches.contains(matchId); }));
    settle();

    const std::string a = ann.account.username, b = bob.account.username;
    // Game 1. Ann's first word; her save sends the challenge 5 s after it.
    const std::string annFirst = wd::formatText(text("%s played %s and scored %s"), {a, "CAT", 5});
    move(ann, MoveKind::played, [&](MatchState&, wd::MatchGame& g) {
        g.numberOfWordsOnBoard = 1;
        g.scoreFor(wd::blue).score = 5;
        return annFirst;
    }, {{1, {7, 6}}, {2, {7, 7}}, {3, {7, 8}}});
    alertArrives(bob, "Your Turn!", annFirst);

    // The challenge arrives too; bob accepts it by opening the match from its alert.
    const std::string challenge = wd::formatText(
        text("You have been challenged to play a %s player Wendrake match with Wendrakeer%s %s"), {2, "", a});
    {
        const auto texts = alertShowing(bob, challenge);
        EXPECT_TRUE(holds(texts, text("newChallengeTitle"))) << ::testing::PrintToString(texts);
        press(bob, bob.app().alertView().negativeButton());
    }
    ASSERT_TRUE(pump([&] {
        return bob.app().helperMethods().currentSceneName() == "gameScene" &&
               bob.app().appState().currentlyLoadedMatchObjectId == matchId;
    }));
    ASSERT_TRUE(pump([&] { return !bob.app().activityIndicator().isActive(); }));
    bob.app().advance(Millis{3000});
    settle();
    {
        const auto accepted = fetch(ann);
        ASSERT_TRUE(accepted->players.contains(wd::red));
        EXPECT_TRUE(accepted->players.at(wd::red).challengeAccepted) << "bob's game screen accepted the challenge";
    }
    // Back to the match list for the rest of the match: every push now comes up as an alert.
    bob.app().key(platform::KeyEvent{platform::KeyPhase::Down, "back"});
    ASSERT_TRUE(pump([&] { return bob.app().helperMethods().currentSceneName() == "matchListScene"; }));
    bob.app().advance(Millis{1000});
    settle();
    // Whatever the game screen left on screen is closed first.
    for (int i = 0; i < 5 && bob.app().alertView().currentAlertView(); ++i)
        press(bob, bob.app().alertView().positiveButton());
    ASSERT_FALSE(bob.app().alertView().currentAlertView());

    // Bob swaps three tiles.
    const std::string bobSwap = wd::formatText(text("%s swapped %s tile%s"), {b, 3, text("pluraliser")});
    move(bob, MoveKind::swapped, [&](MatchState&, wd::MatchGame&) { return bobSwap; }, {}, nullptr, annFirst);
    alertArrives(ann, "Your Turn!", bobSwap);

    // Ann passes.
    const std::string annPass = wd::formatText(text("%s passed on their turn"), {a});
    move(ann, MoveKind::passed, [&](MatchState&, wd::MatchGame&) { return annPass; }, {}, nullptr, bobSwap);
    alertArrives(bob, "Your Turn!", annPass);

    // Bob writes in the chat.
    bob.games().updateChatHistoryAndForwardLatestMessageToOtherPlayersForMatchState(*fetch(bob), "good luck");
    alertArrives(ann, text("chatAlertTitle"), wd::formatText(text("%s says: %s"), {b, "good luck"}));
    settle();

    // Bob's word reaches an apex star: the game is over and ann hears it as such.
    std::string bobEnds;
    {
        const auto m = fetch(bob);
        const auto word = wordOnApexStar(m, 40);
        move(bob, MoveKind::played, [&](MatchState& match, wd::MatchGame& g) {
            g.numberOfWordsOnBoard = 2;
            g.scoreFor(wd::red).score = 12;
            g.gameOver = true;
            const auto end = wd::endGameAndReturnResultMessage(match, 1, wd::red, {}, endTexts());
            EXPECT_FALSE(end.matchEnded);
            bobEnds = wd::movePushText(pushTexts(), b, "DOG", 12, true, false, end.resultText);
            g.endGameMessage = bobEnds;
            return bobEnds;
        }, word, nullptr, annPass);
    }
    alertArrives(ann, "GAME OVER", bobEnds);
    settle();

    // Game 2: each player moves on; the other hears it.
    for (Player* p : {&ann, &bob}) {
        Player& other = p == &ann ? bob : ann;
        std::optional<MatchState> advanced;
        p->games().finishedAdvancingToNextGameAndReturnedMatchState = [&](const MatchState& m) { advanced = m; };
        const auto before = fetch(*p);
        if (p == &ann) EXPECT_EQ(before->pushMessage.value_or(""), bobEnds) << "the fetch brings the end of game 1";
        p->games().advanceToNextOnlineGameForMatchStateWithTiles(*before, {});
        ASSERT_TRUE(pump([&] { return advanced.has_value() && p->idle(); }));
        const auto pushed = p->app().databaseManager().metaDataForMatchWithObjectId(matchId);
        const std::string sent = pushed.contains(wd::metaDataColumns::lastSentPushMessage)
                                     ? pushed.at(wd::metaDataColumns::lastSentPushMessage)
                                     : std::string();
        ASSERT_FALSE(sent.empty());
        alertArrives(other, "Alert!", sent);
        settle();
    }

    // The player to move in game 2 lays a word on an apex star: the match is over.
    const auto second = fetch(ann);
    const std::string firstOfGame2 = second->game(2)->currentPlayerColor;
    ASSERT_FALSE(firstOfGame2.empty());
    Player& ender = second->player(firstOfGame2)->username == a ? ann : bob;
    Player& listener = &ender == &ann ? bob : ann;
    std::vector<wd::StatisticCall> statistics;
    std::string matchEnds;
    move(ender, MoveKind::played, [&](MatchState& match, wd::MatchGame& g) {
        g.numberOfWordsOnBoard = 1;
        g.scoreFor(firstOfGame2).score = 30;
        g.gameOver = true;
        const auto end = wd::endGameAndReturnResultMessage(match, 2, firstOfGame2, {}, endTexts());
        EXPECT_TRUE(end.matchEnded);
        statistics = end.statistics;
        matchEnds = wd::movePushText(pushTexts(), ender.account.username, "EMU", 30, true, true, end.resultText);
        g.endGameMessage = matchEnds;
        return matchEnds;
    }, wordOnApexStar(second, 60), &statistics);
    alertArrives(listener, "GAME OVER", matchEnds);
    settle();

    // The totals: 5 + 30 or 12 + 30; the ender won the match.
    const auto last = fetch(listener);
    EXPECT_TRUE(last->matchOver);
    ASSERT_EQ(last->winners.size(), 1U);
    EXPECT_EQ(last->winners[0], ender.account.username);
    ASSERT_EQ(statistics.size(), 2U);

    // Counted once on the backend: a second send of the same calls changes nothing.
    auto counters = [&](const Player& p) {
        const Json r = accounts->userRecord(p.account);
        return std::tuple{r.value("wins", 0), r.value("losses", 0), r.value("totalGames", 0)};
    };
    EXPECT_EQ(counters(ender), std::tuple(1, 0, 1));
    EXPECT_EQ(counters(listener), std::tuple(0, 1, 1));
    for (const auto& call : statistics) ender.app().parse().run("incrementStats", call.params());
    for (const auto& call : statistics) listener.app().parse().run("incrementStats", call.params());
    settle();
    EXPECT_EQ(counters(ender), std::tuple(1, 0, 1));
    EXPECT_EQ(counters(listener), std::tuple(0, 1, 1));
}

}  // namespace
