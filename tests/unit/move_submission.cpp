// The road of a word move from PLAY to the save, with a recording game screen and match
// manager on the manual clock: the alerts, the failed-guess count, the commit and scoring,
// the completion 1400 ms later and what follows the save's answer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "core/LocalizedStrings.h"
#include "match/MoveKind.h"
#include "platform/Timers.h"
#include "support/MoveSubmissionFakes.h"

namespace wd {
namespace {

using wdtest::FakeMoveHost;
using wdtest::MoveFixture;

// Looks for the texts where WD_RESOURCE_DIR points and otherwise in the source tree, so the tests
// read the real strings and not a copy of their own.
std::filesystem::path stringsFile() {
    // An empty variable counts as unset; joined as it is, it would give a bare file name relative
    // to the working directory.
    if (const char* dir = std::getenv("WD_RESOURCE_DIR"); dir && *dir)
        return std::filesystem::path(dir) / "strings.json";
    return std::filesystem::path(WD_SOURCE_DIR) / "resources" / "strings.json";
}

// Everything one move needs, wired together. Members are built in the order written and destroyed
// in reverse: f comes first because host and timers take it, and move comes last so that it goes
// before the services it was given.
struct Submission {
    MoveFixture f;
    FakeMoveHost host{f};
    wdtest::RecordingAlerts alerts;
    wdtest::RecordingBusyOverlay busy;
    LocalizedStrings strings{stringsFile(), "en_GB"};
    // Runs on the fixture's clock, so no real time passes and a delay ends only when wait() moves
    // that clock.
    platform::TimerService timers{f.clock};
    std::vector<nlohmann::json> statistics;
    // Held by pointer so that a test can destroy it while a save is still open, as when the player
    // leaves the screen.
    std::unique_ptr<MoveSubmission> move;

    explicit Submission(const std::string& matchType, int size = 7)
        : f(size, {{blue, "bea"}, {red, "rob"}}, blue, matchType) {
        if (matchType == turnBasedPlay) host.username = "bea";
        // The statistics callback captures this harness and not the move, so it can still record a
        // call after move has been reset.
        move = std::make_unique<MoveSubmission>(MoveSubmission::Services{
            host, alerts, busy, strings, timers, [this](const nlohmann::json& p) { statistics.push_back(p); }});
    }

    void wait(int ms) {
        // One millisecond at a time, with an update after each. A timer then fires at its exact
        // moment, and one started inside a callback counts from there; a single large jump could
        // not tell 1399 ms from 1400.
        for (int i = 0; i < ms; ++i) {
            f.clock.advance(platform::Millis{1});
            timers.update();
        }
    }
    // PLAY, then YES of the confirmation.
    void playAndConfirm() {
        const std::size_t before = alerts.shown.size();
        move->checkPlacementOfPlayedTiles();
        // A failed ASSERT leaves only this helper, not the test that called it. It does keep the
        // callback below from being taken from a stale alert.
        ASSERT_EQ(alerts.shown.size(), before + 1);
        ASSERT_EQ(alerts.last().positiveActionTitle, "YES");
        // YES only schedules the work. Nothing is checked or committed until the timers next run,
        // so tests follow this with at least wait(1).
        alerts.last().positiveCallback();
    }
    [[nodiscard]] std::string text(const char* key) { return strings.localize(key); }
};

TEST(MoveSubmission, PlacementAlertOffersRecall) {
    Submission s(turnBasedPlay);
    s.f.laid("CAT", 5, 6);  // beside the centre
    s.move->checkPlacementOfPlayedTiles();
    ASSERT_EQ(s.alerts.shown.size(), 1u);
    const auto& alert = s.alerts.last();
    EXPECT_EQ(alert.title, s.text("notValidPlacement"));
    EXPECT_EQ(alert.message, s.text("notValidPlacementMessage"));
    EXPECT_EQ(alert.negativeActionTitle, "RECALL");
    EXPECT_EQ(alert.positiveActionTitle, "OK");
    EXPECT_FALSE(alert.positiveCallback) << "OK leaves the tiles where they are";
    alert.negativeCallback();
    EXPECT_EQ(s.host.count("recallAllTiles"), 0) << "the alert's button handling ends first";
    // The recall is put off to the next timer update, so that the alert is finished before the
    // board changes under it.
    s.wait(1);
    EXPECT_EQ(s.host.count("recallAllTiles"), 1);
    // The fake only notes the recall, so the three tiles are still there.
    EXPECT_EQ(s.f.board->playedLetterTiles.size(), 3u);
}

TEST(MoveSubmission, ConfirmationNamesTheWords) {
    Submission one(turnBasedPlay);
    one.f.laid("CAT", 7, 6);
    one.move->checkPlacementOfPlayedTiles();
    EXPECT_EQ(one.alerts.last().message, "Play the word CAT?");
    EXPECT_FALSE(one.alerts.last().title);
    EXPECT_EQ(one.alerts.last().negativeActionTitle, "NO");
    EXPECT_FALSE(one.alerts.last().negativeCallback) << "NO leaves the tiles where they are";

    Submission two(turnBasedPlay);
    // E lands under O and X in column 11, so the move forms two words. The question lists the main
    // word first and switches to the plural.
    two.f.committed("OX", 5, 11, true);
    two.f.laid("BE", 7, 10);
    two.move->checkPlacementOfPlayedTiles();
    EXPECT_EQ(two.alerts.last().message, "Play the words BE and OXE?");
}

TEST(MoveSubmission, AnOnlineMoveFromPlayToTheSave) {
    Submission s(turnBasedPlay);
    // The word runs down column 7 from the centre at row 7 to row 11. Only T reaches a scoring
    // square: value 2 times 1 gives Blue 2.
    const auto laid = s.f.laid("BEAST", 7, 7, true);  // T on the bottom zone's ×1: Blue's
    s.host.dictionary.insert("BEAST");
    s.host.racks[blue] = {};
    // The rack starts empty and the bag holds more than a full rack, so the draw must stop at
    // seven tiles.
    s.host.fillBag(blue, "EEEEEEEEEE");
    // Starts above 0 to show that an accepted move clears the count of failed guesses.
    s.host.guesses = 2;

    s.playAndConfirm();
    EXPECT_TRUE(s.busy.shown.empty());
    EXPECT_EQ(s.f.game().scoreOf(blue), 0) << "nothing happens before the alert's handling ends";
    s.wait(1);
    EXPECT_EQ(s.busy.shown, std::vector<std::string>{"Sending Move..."});
    EXPECT_TRUE(s.f.board->playedLetterTiles.empty());
    for (const auto& t : laid) EXPECT_TRUE(t->alreadyPlayed);
    EXPECT_EQ(s.f.game().scoreOf(blue), 2);
    EXPECT_EQ(s.f.game().numberOfWordsOnBoard, 1);
    EXPECT_EQ(s.host.count("drawTilesAnimated"), 1);
    // The rack is refilled at the commit, well before the save is asked for.
    EXPECT_EQ(s.host.racks[blue].size(), 7u);
    EXPECT_EQ(s.host.count("save"), 0);

    s.wait(1399);  // the commit was at 1 ms
    EXPECT_EQ(s.host.count("save"), 0);
    s.wait(1);
    ASSERT_EQ(s.host.count("save"), 1);
    const MatchState& m = *s.f.match;
    EXPECT_EQ(s.host.guesses, 0);
    std::map<std::string, int> order;
    // laid returns the tiles from top to bottom, so their expected animation numbers are 1 to 5 in
    // that order.
    for (int i = 0; i < 5; ++i) order[std::to_string(laid[static_cast<std::size_t>(i)]->letterTileKey)] = i + 1;
    EXPECT_EQ(m.recentlyPlayedTileKeyArrayWithAnimationIndex, order);
    EXPECT_EQ(m.recentlyPlayedWordScoringZone, "bottom");
    EXPECT_EQ(m.previousMoveWasMadeInGameNo, 1);
    EXPECT_EQ(m.pushMessage, "bea played BEAST and scored 2");
    EXPECT_EQ(m.lastMoveKind, MoveKind::played);
    EXPECT_EQ(s.f.game().currentPlayerColor, red);
    EXPECT_EQ(s.f.game().endGameMessage, "");
    // The save is asked for with the turn passed, then the screen is brought up to date.
    const std::vector<std::string> tail = {"save", "updateToolbarButtons", "scrollViewToCenter",
                                           "rememberLetterTileSquares"};
    EXPECT_EQ(std::vector<std::string>(s.host.calls.end() - 4, s.host.calls.end()), tail);

    const std::size_t alertsBefore = s.alerts.shown.size();
    // The fake keeps the callback of each save, and calling it with true plays the part of a
    // successful answer.
    s.host.saves[0](true);
    // Blue went from 0 to 2, the first points, so the sound and the alert come once the save has
    // succeeded.
    EXPECT_EQ(s.host.count("homeSound"), 1);
    ASSERT_EQ(s.alerts.shown.size(), alertsBefore + 1);
    EXPECT_EQ(s.alerts.last().title, s.text("homeAlertTitle"));
    EXPECT_EQ(s.alerts.last().message, s.text("homeAlertMessage"));
    EXPECT_EQ(s.host.count("endOfGamePopup"), 0);
    EXPECT_TRUE(s.statistics.empty());
}

TEST(MoveSubmission, AWordAfterAPassIsSavedAsPlayed) {
    // Other devices replay a last move only when its kind says a word was laid.
    Submission s(turnBasedPlay);
    // A kind left over from the previous move must be overwritten before the save, not just filled
    // in when empty.
    s.f.match->lastMoveKind = MoveKind::passed;
    s.f.laid("BEAST", 7, 7, true);
    s.host.dictionary.insert("BEAST");
    s.host.fillBag(blue, "EEEEEEEEEE");
    s.playAndConfirm();
    // 1 ms for the commit to start and 1400 ms until the completion.
    s.wait(1401);
    ASSERT_EQ(s.host.count("save"), 1);
    EXPECT_EQ(s.f.match->lastMoveKind, MoveKind::played);
}

TEST(MoveSubmission, AMoveThatGainsNothingInTheNeutralArea) {
    Submission s(turnBasedPlay);
    // CAT needs no entry of its own, as the fake's dictionary already holds it. None of its
    // squares score, so the push text has no points and the zone is recorded as none.
    s.f.laid("CAT", 7, 6);
    s.playAndConfirm();
    s.wait(1401);
    EXPECT_EQ(s.f.match->pushMessage, "bea played CAT");
    EXPECT_EQ(s.f.match->recentlyPlayedWordScoringZone, "none");
    s.host.saves.at(0)(true);
    EXPECT_EQ(s.host.count("homeSound"), 0) << "the mover is still at 0";
}

TEST(MoveSubmission, YesWithoutAConnectionChangesNothing) {
    // Both kinds of match are tried, as pass-and-play needs the connection too.
    for (const auto& type : {turnBasedPlay, passAndPlay}) {
        SCOPED_TRACE(type);
        Submission s(type);
        s.f.laid("CAT", 7, 6);
        s.host.online = false;
        // The record as text catches a change to any saved field, not just to those a test thinks
        // to name.
        const std::string record = s.f.match->toJsonText();
        s.playAndConfirm();
        s.wait(3000);
        // The whole list is compared: beyond the alert, the host must not have been asked for
        // anything, even after 3000 ms.
        EXPECT_EQ(s.host.calls, std::vector<std::string>{"noInternetAlert"});
        EXPECT_EQ(s.f.match->toJsonText(), record);
        EXPECT_EQ(s.f.board->playedLetterTiles.size(), 3u);
        EXPECT_EQ(s.host.guesses, 0);
        EXPECT_TRUE(s.busy.shown.empty());
        EXPECT_EQ(s.alerts.shown.size(), 1u) << "only the confirmation";
    }
}

TEST(MoveSubmission, OneGuessAllowedThenTheTurnIsForfeited) {
    Submission s(turnBasedPlay);
    s.f.match->maxGuesses = 1;
    // Deliberately not the count the board would give, so that a failed check writing its own
    // number would be noticed.
    s.f.game().numberOfWordsOnBoard = 4;
    s.f.laid("TAC", 7, 6);
    const std::string record = s.f.match->toJsonText();

    s.playAndConfirm();
    s.wait(1);
    EXPECT_EQ(s.host.guesses, 1);
    const auto& first = s.alerts.last();
    EXPECT_EQ(first.message, "Sorry, TAC is not in the Wendrake dictionary.\n1 of 1 guesses used, 0 remaining.");
    EXPECT_EQ(first.negativeActionTitle, "RECALL");
    EXPECT_EQ(first.positiveActionTitle, "OK");
    EXPECT_FALSE(first.positiveCallback) << "OK keeps the tiles for another try";
    EXPECT_EQ(s.f.match->toJsonText(), record) << "a failed check leaves the record, its word count included";
    EXPECT_EQ(s.f.board->playedLetterTiles.size(), 3u);

    // The tiles are still where they were, so the same word can be tried again. This second miss
    // goes past the limit of 1.
    s.playAndConfirm();
    s.wait(1);
    EXPECT_EQ(s.host.guesses, 2);
    const auto& second = s.alerts.last();
    EXPECT_EQ(second.message, "Sorry, TAC is not in the Wendrake dictionary.\n" + s.text("usedAllGuessesMessage"));
    EXPECT_FALSE(second.negativeActionTitle);
    EXPECT_EQ(second.positiveActionTitle, "OK");
    // The forfeit waits for the player to press OK; with no RECALL on this alert, that is the only
    // way on.
    EXPECT_EQ(s.host.count("forfeit"), 0);
    second.positiveCallback();
    EXPECT_EQ(s.host.count("forfeit"), 1);
    EXPECT_EQ(s.f.game().numberOfWordsOnBoard, 4);
    EXPECT_EQ(s.host.count("save"), 0);
}

TEST(MoveSubmission, UnlimitedGuessesShowNoCount) {
    Submission s(passAndPlay);
    s.f.laid("CAT", 7, 6);
    s.f.laid("S", 7, 9);
    s.host.dictionary.erase("CATS");
    // Each try raises the count by one, but neither a number nor a forfeit appears, however often
    // it fails.
    for (int i = 1; i <= 3; ++i) {
        s.playAndConfirm();
        s.wait(1);
        EXPECT_EQ(s.host.guesses, i);
        EXPECT_EQ(s.alerts.last().message, "Sorry, CATS is not in the Wendrake dictionary.");
        EXPECT_EQ(s.alerts.last().negativeActionTitle, "RECALL");
    }
    EXPECT_EQ(s.host.count("forfeit"), 0);
}

// Blue extends an earlier word that runs to the apex star of Yellow's zone: A ×1, T ×2 and
// E ×3 score 8 for Yellow (unseated), D on the neutral square nothing for Blue.
void layGameEndingMove(Submission& s) {
    // A, T and E fill columns 11 to 13 of row 7, and D in front of them at column 10 makes DATE.
    // The apex tile was already there; scoring the longer word is what ends the game.
    s.f.committed("ATE", 7, 11);
    s.f.laid("D", 7, 10);
    s.host.dictionary.insert("DATE");
    s.host.racks[red] = {};
    auto e = s.f.tile("E", red);
    // The single E is Red's penalty, taking 1 from the score when the game ends.
    s.host.racks[red][e->letterTileKey] = e;  // Red loses 1
    s.host.racks[blue] = {};
    s.host.fillBag(blue, "EEEEEEE");
}

TEST(MoveSubmission, AnOnlineMoveThatEndsAGameGainingNothing) {
    Submission s(turnBasedPlay);
    layGameEndingMove(s);
    s.playAndConfirm();
    s.wait(1);
    EXPECT_TRUE(s.f.game().gameOver);
    EXPECT_EQ(s.f.game().scoreOf(yellow), 8);
    EXPECT_EQ(s.f.game().scoreOf(red), -1);
    // After the penalty it is 0 against -1, so Blue wins without having scored. Yellow's 8 points
    // do not count, as the seat is empty.
    EXPECT_EQ(s.f.game().winners, std::vector<std::string>{"bea"});
    EXPECT_EQ(s.host.count("drawTilesAnimated"), 0) << "with the game over the rack is not refilled";
    s.wait(1400);
    const std::string text =
        "bea has won game 1 with a score of 0 after bea finished the game by playing DATE which scored 0";
    EXPECT_EQ(s.f.match->pushMessage, text);
    // The push text is also kept in the game itself as its closing message.
    EXPECT_EQ(s.f.game().endGameMessage, text);
    EXPECT_EQ(s.f.game().currentPlayerColor, blue) << "the turn stays with a game that is over";
    EXPECT_FALSE(s.f.match->matchOver);

    s.host.saves.at(0)(true);
    EXPECT_EQ(s.host.count("endOfGamePopup"), 1);
    EXPECT_TRUE(s.statistics.empty()) << "not the last game";
}

// Plays the whole last game while it is being built and stops where the save has been asked for
// but not answered, so each test only has to choose the answer.
struct LastGame : Submission {
    LastGame() : Submission(turnBasedPlay) {
        // The match and Blue's own record must both stand at game 2 before the move is played;
        // otherwise it would be game 1 that ends.
        f.match->gameNumberInProgress = 2;
        f.match->players[blue].gameNumberInProgress = 2;
        // With the penalty of 1 from game 2, Red ends the match on 4 against Blue's 0.
        f.game(1).scoreFor(red).score = 5;
        layGameEndingMove(*this);
        playAndConfirm();
        wait(1401);
    }
};

TEST(MoveSubmission, TheLastGameSendsItsStatisticsOnceTheSaveHasLanded) {
    LastGame s;
    ASSERT_TRUE(s.f.match->matchOver);
    EXPECT_EQ(s.f.match->winners, std::vector<std::string>{"rob"});
    EXPECT_EQ(s.f.match->pushMessage,
              "rob has won the match with a score of 4 after bea finished the match by playing DATE which scored 0");
    EXPECT_TRUE(s.statistics.empty()) << "nothing goes out before the save answers";

    // The entries come in the fixed colour order, Red before Blue, and not with the mover first.
    s.host.saves.at(0)(true);
    const std::vector<nlohmann::json> want = {
        {{"objectId", "id-rob"}, {"propertyToIncrement", "wins"}, {"incrementTotalGames", true},
         {"incrementBy", 1}, {"matchObjectId", "match-1"}},
        {{"objectId", "id-bea"}, {"propertyToIncrement", "losses"}, {"incrementTotalGames", true},
         {"incrementBy", 1}, {"matchObjectId", "match-1"}}};
    EXPECT_EQ(s.statistics, want);
    EXPECT_EQ(s.host.count("endOfGamePopup"), 1);

    s.host.saves.at(0)(true);
    EXPECT_EQ(s.statistics.size(), 2u) << "an answer that comes twice counts once";
}

TEST(MoveSubmission, AFailedSaveAfterAnEndingMoveCountsNoStatistic) {
    LastGame s;
    // A save that fails must leave the totals alone, as the ended match has not been recorded.
    s.host.saves.at(0)(false);
    EXPECT_TRUE(s.statistics.empty());
    EXPECT_EQ(s.host.count("endOfGamePopup"), 0) << "the home alert's turn instead";
}

TEST(MoveSubmission, StatisticsStillGoOutWhenTheScreenHasGone) {
    LastGame s;
    // The callback handed to the host outlives the move. It still has to send the statistics, but
    // may no longer open a popup on a screen that is gone.
    s.move.reset();
    s.host.saves.at(0)(true);
    EXPECT_EQ(s.statistics.size(), 2u);
    EXPECT_EQ(s.host.count("endOfGamePopup"), 0);
}

TEST(MoveSubmission, PassAndPlayHandsTheDeviceOn) {
    Submission s(passAndPlay);
    s.f.laid("BEAST", 7, 7, true);
    s.host.dictionary.insert("BEAST");
    s.playAndConfirm();
    s.wait(1);
    EXPECT_TRUE(s.busy.shown.empty()) << "no busy overlay in pass-and-play";
    s.wait(1400);
    EXPECT_EQ(s.host.count("save"), 0) << "the hand-over saves";
    EXPECT_EQ(s.host.count("homeSound"), 1);
    // The confirmation, the home alert and the request to hide the rack, in that order. The home
    // alert comes without waiting for a save, as none is made here.
    ASSERT_GE(s.alerts.shown.size(), 3u);
    EXPECT_EQ(s.alerts.shown[s.alerts.shown.size() - 2].title, s.text("homeAlertTitle"));
    const auto& hide = s.alerts.last();
    EXPECT_EQ(hide.message, "Nice move! Hide your rack now, then pass the device to rob.");
    EXPECT_EQ(hide.positiveActionTitle, "HIDE RACK");
    // No push text or replay data is written, since the next player uses the same device.
    EXPECT_FALSE(s.f.match->pushMessage);
    EXPECT_FALSE(s.f.match->recentlyPlayedTileKeyArrayWithAnimationIndex);
    EXPECT_EQ(s.f.game().currentPlayerColor, blue) << "the hand-over passes the turn";
    EXPECT_EQ(s.host.calls.back(), "updateToolbarButtons");
    // Pressing HIDE RACK is what starts the hand-over, and with it the save and the change of
    // turn.
    hide.positiveCallback();
    EXPECT_EQ(s.host.count("handOver"), 1);
}

TEST(MoveSubmission, APassAndPlayMoveThatEndsTheGameIsSavedByTheEndPopupSeam) {
    Submission s(passAndPlay);
    // Makes the fake report that the end popup did not show itself. The popup is still asked for
    // once, and the move has to be saved all the same.
    s.host.endPopupShowsItself = false;
    layGameEndingMove(s);
    s.playAndConfirm();
    s.wait(1401);
    EXPECT_EQ(s.host.count("endOfGamePopup"), 1);
    EXPECT_EQ(s.host.count("save"), 1) << "no ending move is lost";
    const std::string text =
        "bea has won game 1 with a score of 0 after bea finished the game by playing DATE which scored 0";
    EXPECT_EQ(s.f.match->pushMessage, text);
    EXPECT_EQ(s.f.game().endGameMessage, text);
    // With the game over there is no next turn, so the player must not be asked to pass the device
    // on.
    for (const auto& a : s.alerts.shown) EXPECT_NE(a.positiveActionTitle, "HIDE RACK");
}

}  // namespace
}  // namespace wd
