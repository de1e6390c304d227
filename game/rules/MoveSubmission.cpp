/*
 * Carries a word move through a chain of alerts and timers: PLAY stores the words, YES tests and
 * commits them, and a delayed second half writes the push text, the turn and the save. Later steps
 * read what earlier ones left in the members (words, mover, game number, scores, result sentence,
 * statistics), so their order is fixed. Nothing in the match changes before the word check has
 * passed. Callbacks that touch the screen go through the scope's guard; the statistics travel
 * inside the save's completion and need nothing of this object.
 */
#include "game/rules/MoveSubmission.h"

#include <memory>
#include <utility>

#include "core/Constants.h"
#include "core/LocalizedStrings.h"
#include "core/TextFormat.h"
#include "game/rules/MoveCommit.h"
#include "game/rules/MoveValidation.h"
#include "game/rules/WordList.h"
#include "match/GameNumberRules.h"
#include "match/MoveKind.h"
#include "platform/Timers.h"

namespace wd {

namespace {

// After a commit a rack with fewer tiles than this is refilled from the bag, unless the move ended
// the game.
constexpr std::size_t kRackSize = 7;

}  // namespace

// A turn-based match is skipped because saveMove has already saved it before asking for the popup.
// The completion is empty, so nothing here waits for the answer.
void MoveSubmission::Host::showEndOfGamePopup() {
    if (matchState().matchType == passAndPlay) updateMatchWithAllLetterTiles({});
}

MoveSubmission::MoveSubmission(Services services) : s_(std::move(services)) {}

const std::string& MoveSubmission::text(const char* key) const { return s_.strings.localize(key); }

std::string MoveSubmission::andText() const { return text("and"); }

// --- PLAY ----------------------------------------------------------------------------

void MoveSubmission::checkPlacementOfPlayedTiles() {
    PlayingBoard& board = s_.host.playingBoard();
    // The wd:: prefix is needed: inside the class the bare name finds this method, which takes no
    // arguments, and hides the free function.
    const PlacementCheck check =
        wd::checkPlacementOfPlayedTiles(board.allWordsOnBoard(), board.playedLetterTiles, board.wendrakedLetterTiles);
    // Stored before the verdict, so a refused placement also replaces the words of the last move.
    // The word check, the scoring and the push text all read this list later.
    wordsToPlay_ = check.wordsToPlay;

    if (!check.playable()) {
        s_.alerts.show({.title = text("notValidPlacement"),
                        .message = text("notValidPlacementMessage"),
                        .negativeActionTitle = text("RECALL TILES"),
                        .positiveActionTitle = text("OK"),
                        .negativeCallback = scope_.guard([this] { recallTilesAfterAlert(); })});
        return;
    }

    // A playable check has a main word, so the dereference holds. The singular text follows the
    // number of words to play, not the number of words on the board.
    const std::string message = wordsToPlay_.size() == 1
                                    ? formatText(text("submitSingular?"), {check.mainWord->word})
                                    : formatText(text("submitPlural?"), {wordListStringFromWords(wordsToPlay_, andText())});
    const int words = check.numberOfWordsOnBoard;
    s_.alerts.show({.message = message,
                    .negativeActionTitle = text("NO"),
                    .positiveActionTitle = text("YES"),
                    .positiveCallback = scope_.guard([this, words] { submitWordsWithNumberOfWordsOnBoard(words); })});
}

void MoveSubmission::recallTilesAfterAlert() {
    s_.timers.performWithDelay(s_.alertViewResponseDelay, scope_.guard([this] { s_.host.recallAllTiles(); }), 1,
                               &scope_);
}

// --- YES -----------------------------------------------------------------------------

void MoveSubmission::submitWordsWithNumberOfWordsOnBoard(int numberOfWordsOnBoard) {
    // Tested for both kinds of match, before any timer starts. On a return here the tiles and the
    // record are untouched and PLAY can be pressed again.
    if (!s_.host.internetIsAvailable()) {
        s_.host.alertUserNoInternetConnection();
        return;
    }
    // The word count is written with the commit only: a failed check or a forfeit leaves
    // the record as it was, so the next real move's push is not taken for a stale one.
    s_.timers.performWithDelay(
        s_.alertViewResponseDelay,
        scope_.guard([this, numberOfWordsOnBoard] { checkWordsAndCommit(numberOfWordsOnBoard); }), 1, &scope_);
}

void MoveSubmission::checkWordsAndCommit(int numberOfWordsOnBoard) {
    // Crossing words are looked up as well as the main one; a single missing word stops the move
    // before anything is committed.
    const auto failed = failedWords(wordsToPlay_, [this](const std::string& w) { return s_.host.wordIsInDictionary(w); });
    if (!failed.empty()) {
        failedWordCheck(failed);
        return;
    }
    // The connection is asked for again because it may have gone during the delay. Without it only
    // the overlay is left out; the move is still committed.
    if (s_.host.matchState().matchType == turnBasedPlay && s_.host.internetIsAvailable())
        s_.busyOverlay.showWithMessage(text("Sending Move..."));
    // Told before the tiles and scores change, so the host can hold other work back from the first
    // change on. A failed word check never gets here.
    s_.host.moveWasCommitted();
    commitAndScore(numberOfWordsOnBoard);
    s_.timers.performWithDelay(s_.completionDelay, scope_.guard([this] { completeMove(); }), 1, &scope_);
}

void MoveSubmission::failedWordCheck(const std::vector<BoardWord>& failed) {
    const MatchState& match = s_.host.matchState();
    const FailedWordTexts texts{text("notValidWordsSingular"), text("notValidWordsPlural"),
                                text("usedAllGuessesMessage"), text("%s of %s guesses used, %s remaining."),
                                andText()};
    const FailedWordCheck check =
        wd::failedWordCheck(failed, s_.host.numberOfWordGuessesMade(), match.maxGuesses, s_.unlimitedGuesses, texts);
    // Written back before the forfeit test, so the check that uses up the turn is counted too.
    // completeMove sets the count to 0 after a committed move.
    s_.host.setNumberOfWordGuessesMade(check.guessesMade);

    if (check.forfeits) {
        s_.alerts.show({.message = check.text,
                        .positiveActionTitle = text("OK"),
                        .positiveCallback = scope_.guard([this] { s_.host.forfeitTurnAfterUsingAllGuesses(); })});
        return;
    }
    s_.alerts.show({.message = check.text,
                    .negativeActionTitle = text("RECALL TILES"),
                    .positiveActionTitle = text("OK"),
                    .negativeCallback = scope_.guard([this] { recallTilesAfterAlert(); })});
}

// --- Commit --------------------------------------------------------------------------

void MoveSubmission::commitAndScore(int numberOfWordsOnBoard) {
    MatchState& match = s_.host.matchState();
    PlayingBoard& board = s_.host.playingBoard();
    const auto username = s_.host.loggedInUsername();
    // Colour and game number are kept in members because completeMove runs from a later timer and
    // must still describe this move.
    mover_ = theLoggedInPlayerColor(match, username).value_or(noColor);
    gameNo_ = currentGameNoInt(match, username);
    // Emptied for each commit, so a move that ends no game cannot carry the sentence or statistics
    // of an earlier one.
    resultText_.clear();
    pendingStatistics_.clear();

    TilesByColor& racks = s_.host.letterTilesOnRacks();
    // The index creates an empty rack if the map has none for the mover. The returned tiles are
    // kept for the animation map and the scoring zone in completeMove.
    committedTiles_ = commitMoveTiles(board, mover_, &racks[mover_]);

    MatchGame* game = match.game(gameNo_);
    if (game == nullptr) return;
    game->numberOfWordsOnBoard = numberOfWordsOnBoard;
    // Changes the game itself and may set gameOver, so the flag is read only after this call.
    lastScore_ = scoreWordsToPlay(*game, wordsToPlay_, board.winScoreMultipler());
    s_.host.updateScoreLabels();

    if (game->gameOver) {
        const GameEndTexts texts{text("%s drew game %s with equal scores of %s"),
                                 text("%s has won game %s with a score of %s"),
                                 text("%s have drawn the match with equal scores of %s"),
                                 text("%s has won the match with a score of %s"), andText()};
        // The results are only held here: completeMove puts the sentence into the push text and
        // saveMove sends the statistics.
        GameEndResult end = endGameAndReturnResultMessage(match, gameNo_, mover_, racks, texts);
        s_.host.updateScoreLabels();
        resultText_ = std::move(end.resultText);
        pendingStatistics_ = std::move(end.statistics);
    } else if (racks[mover_].size() < kRackSize) {
        s_.host.drawTilesFromBagToRack(s_.host.letterTilesInBags()[mover_], racks[mover_], true);
    }
}

// --- 1400 ms later -------------------------------------------------------------------

void MoveSubmission::completeMove() {
    // Comes before the early return, so the count is reset even when the game is not found.
    s_.host.setNumberOfWordGuessesMade(0);
    MatchState& match = s_.host.matchState();
    MatchGame* game = match.game(gameNo_);
    if (game == nullptr) return;
    const bool gameEnded = game->gameOver;

    auto username = s_.host.loggedInUsername();
    // Asked before the turn is handed on below. The gain quoted in the push text is this colour's,
    // with the mover's colour as the fallback.
    const std::string toMove = thePlayerColorWhoseTurnItIs(match, username).value_or(mover_);
    const MovePushTexts texts{text("%s played %s and scored %s"), text("%s played %s"),
                              text("after %s finished the %s by playing %s which scored %s"), text("game"),
                              text("match")};
    const std::string pushText =
        movePushText(texts, nameOfSeat(match, mover_), wordListStringFromWords(wordsToPlay_, andText()),
                     lastScore_.gainOf(toMove), gameEnded, match.matchOver, resultText_);
    match.lastMoveKind = MoveKind::played;

    if (match.matchType == turnBasedPlay) {
        // These fields let other devices replay the move, so pass-and-play leaves them alone. They
        // must be set before saveMove, as must the messages and the next colour.
        match.recentlyPlayedTileKeyArrayWithAnimationIndex = animationMapForTiles(committedTiles_);
        match.recentlyPlayedWordScoringZone = scoringZoneOfTiles(committedTiles_, s_.host.playingBoard());
        match.previousMoveWasMadeInGameNo = gameNo_;
        if (gameEnded) game->endGameMessage = pushText;
        match.pushMessage = pushText;
        // An ended game keeps its current colour, and so does a running one when the host names no
        // next player.
        if (!gameEnded)
            if (const auto next = s_.host.nextPlayerColor()) game->currentPlayerColor = *next;
        saveMove(gameEnded);
        s_.host.updateToolbarButtons();
        s_.host.scrollViewToCenter();
        s_.host.rememberLetterTileSquares();
        return;
    }

    if (gameEnded) {
        // Both texts are set before the popup, because in pass-and-play the popup is what saves an
        // ending move.
        match.pushMessage = pushText;
        game->endGameMessage = pushText;
        s_.host.showEndOfGamePopup();
    } else {
        showHomeAlertIfFirstScore();
        // The next colour is asked for only to name the player; the turn is not written here. HIDE
        // RACK does the hand-over, and without a next colour the name is empty.
        const auto next = s_.host.nextPlayerColor();
        s_.alerts.show({.message = formatText(text("hideRack"), {next ? nameOfSeat(match, *next) : std::string()}),
                        .positiveActionTitle = text("HIDE RACK"),
                        .positiveCallback = scope_.guard([this] { s_.host.hideRackAndHandOverToNextPlayer(); })});
    }
    s_.host.updateToolbarButtons();
}

void MoveSubmission::saveMove(bool gameEnded) {
    // The statistics leave with the answer of the save that ends the match, and only when
    // it landed: a failed save is played again from the restored match, and would
    // otherwise count the same match twice. They do not depend on the screen still being
    // there; what the screen shows afterwards does.
    auto statistics = std::make_shared<std::vector<StatisticCall>>(std::exchange(pendingStatistics_, {}));
    // The popup needs both a landed save and an ended game. A failed save of an ended game goes to
    // the home alert check, like any move that ends nothing.
    auto screen = scope_.guard([this, gameEnded](bool saved) {
        if (saved && gameEnded) s_.host.showEndOfGamePopup();
        else showHomeAlertIfFirstScore();
    });
    s_.host.updateMatchWithAllLetterTiles(
        [statistics, send = s_.incrementStats, screen](bool saved) mutable {
            // The list is shared by all copies of this completion and emptied as it is read, so a
            // repeated answer would send nothing twice.
            if (saved && send)
                for (const auto& call : std::exchange(*statistics, {})) send(call.params());
            screen(saved);
        });
}

// --- Home alert ----------------------------------------------------------------------

void MoveSubmission::showHomeAlertIfFirstScore() {
    MatchState& match = s_.host.matchState();
    const auto username = s_.host.loggedInUsername();
    const auto mover = theLoggedInPlayerColor(match, username);
    if (!mover) return;
    const MatchGame* game = match.game(currentGameNoInt(match, username));
    if (game == nullptr) return;
    // Going from 0 to 12 points makes the alert due; going from 5 to 17 does not. The earlier
    // score comes from lastScore_, so this must run before another move is scored.
    if (!homeAlertIsDue(s_.host.homeMessageWanted(), lastScore_.scoreBeforeOf(*mover), game->scoreOf(*mover))) return;
    s_.host.playHomeSound();
    s_.alerts.show({.title = text("homeAlertTitle"),
                    .message = text("homeAlertMessage"),
                    .positiveActionTitle = text("OK")});
}

}  // namespace wd
