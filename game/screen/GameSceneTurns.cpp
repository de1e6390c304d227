/*
 * Carries out the turns that end without a word, as chains of timed steps. Swap, pass and forfeit
 * first tell the loading part that a move has started, then change the tiles or the record and
 * wait for the animations. After that a turn-based match goes to sendNonPlayMoveWithPushMessage,
 * which advances the colour and saves, while a shared-device match goes through the alerts that
 * hide one rack and show the next. The colour to move is read afresh from the match at each step,
 * so texts about the mover must be built before the colour advances, and the next player's rack is
 * filled only after it.
 */
#include "game/screen/GameSceneTurns.h"

#include <algorithm>
#include <vector>

#include "core/LocalizedStrings.h"
#include "core/TextFormat.h"
#include "game/rules/GameEnd.h"
#include "game/rules/TurnRules.h"
#include "game/screen/GameSceneLoading.h"
#include "match/GameNumberRules.h"
#include "platform/Timers.h"

namespace wd {

GameSceneTurns::GameSceneTurns(Services services) : s_(std::move(services)) {}

const std::string& GameSceneTurns::text(const char* key) const { return s_.strings.localize(key); }

// Runs fn once after the delay. Both the guard and the timer's tag use scope_, which ties the
// pending step to this object.
void GameSceneTurns::after(platform::Millis delay, std::function<void()> fn) {
    s_.timers.performWithDelay(delay, scope_.guard(std::move(fn)), 1, &scope_);
}

// Needs a loaded match, as the pointer is dereferenced unchecked. The answer is not stored, so it
// follows any change of currentPlayerColor.
std::optional<std::string> GameSceneTurns::moverColor() {
    return theLoggedInPlayerColor(*s_.host.matchState(), s_.host.loggedInUsername());
}

std::string GameSceneTurns::moverName() {
    const auto color = moverColor();
    return color ? nameOfSeat(*s_.host.matchState(), *color) : std::string();
}

// ---- Swap ---------------------------------------------------------------------------

void GameSceneTurns::swapTilesInSwapRack() {
    TurnAndLoadingHost& h = s_.host;
    h.setNumberOfWordGuessesMade(0);
    h.disableToolbarButtons();
    const auto mover = moverColor();
    if (!mover) return;
    // A copy of the keys, so the timer step below can still name these tiles after the popover has
    // closed and the swap slots have changed.
    const std::vector<int> swapped = h.swapKeys();
    const int n = static_cast<int>(swapped.size());
    // The swapped tiles have left the rack and are not in the bag while the replacements
    // are drawn; they go back to the bag only afterwards, so none of them can come back as
    // its own replacement.
    int b = 0;
    // Counts only bag tiles that are not being swapped: with bag keys 4, 7 and 9 and key 7 in the
    // swap, b is 2.
    for (int key : h.bagKeys(*mover))
        if (std::find(swapped.begin(), swapped.end(), key) == swapped.end()) ++b;

    // Only SwapDecision::swap gets past this switch. The two other cases return before
    // moveStarted, so no save is left pending and no tile has moved.
    switch (swapDecisionFor(n, b)) {
        case SwapDecision::nothing:
            return;  // the popover stays open; the toolbar waits for its next refresh
        case SwapDecision::refuse:
            h.showAlert(std::nullopt,
                        swapRefusalText(n, b, text("youOnlyHaveXTilesSingular"), text("youOnlyHaveXTilesPlural")),
                        std::nullopt, text("OK"), {}, {});
            return;
        case SwapDecision::swap:
            break;
    }
    // From here the record on screen is ahead of the backend's: a refresh waits for the save.
    s_.loading.moveStarted();
    h.hideSwapPopover();
    h.drawTilesFromBagToRack(*mover, true);
    // Waits for the draw animation before the old tiles go back. The lambda holds its own copies
    // of swapped and n because this method has returned by then.
    after(s_.standardAnimationTime, [this, swapped, n] {
        for (int key : swapped) s_.loading.returnLetterTileToBag(key);
        s_.host.updateTilesLeftLabel();
        if (s_.host.matchState()->matchType == turnBasedPlay) {
            // A second wait lets the returning tiles settle: at the default 300 ms each, the send
            // begins about 600 ms after the draw.
            after(s_.standardAnimationTime, [this, n] {
                MatchState& match = *s_.host.matchState();
                markMoveWithoutWord(match, MoveKind::swapped);
                const std::string push =
                    swapPushText(text("%s swapped %s tile%s"), moverName(), n, text("pluraliser"));
                // The overlay depends on the connection but the send does not: offline the move
                // still goes to the save below.
                if (s_.host.internetIsAvailable()) s_.host.showBusyOverlay(text("Sending Move..."));
                sendNonPlayMoveWithPushMessage(push, MoveKind::swapped);
            });
        } else {
            s_.host.matchState()->lastMoveKind = MoveKind::swapped;
            showHideRackAlert();
        }
    });
}

// ---- Pass and forfeit ---------------------------------------------------------------

void GameSceneTurns::passTurn() {
    // Passes the turn for both kinds of match: the move is marked at once, the tiles are recalled,
    // and only the step after the wait differs.
    TurnAndLoadingHost& h = s_.host;
    h.setNumberOfWordGuessesMade(0);
    s_.loading.moveStarted();
    markMoveWithoutWord(*h.matchState(), MoveKind::passed);
    // Worked out before the recall, because it depends on whether played tiles are still lying on
    // the board.
    const platform::Millis wait = passDelay(!h.playingBoard().playedLetterTiles.empty(), s_.alertViewAnimationTime);
    h.recallAllTiles();
    after(wait, [this] {
        if (s_.host.matchState()->matchType == turnBasedPlay) {
            const std::string push = formatText(text("%s passed on their turn"), {moverName()});
            if (s_.host.internetIsAvailable()) s_.host.showBusyOverlay(text("Sending Move..."));
            sendNonPlayMoveWithPushMessage(push, MoveKind::passed);
        } else {
            showHideRackAlert();
        }
    });
}

// On the passAndHandOver route the forfeit is handled entirely as a pass, so it is recorded as
// MoveKind::passed; the other route records MoveKind::forfeited and saves directly.
void GameSceneTurns::forfeitTurnAfterUsingAllGuesses() {
    TurnAndLoadingHost& h = s_.host;
    if (forfeitRouteFor(*h.matchState()) == ForfeitRoute::passAndHandOver) {
        passTurn();
        return;
    }
    h.setNumberOfWordGuessesMade(0);
    s_.loading.moveStarted();
    markMoveWithoutWord(*h.matchState(), MoveKind::forfeited);
    h.recallAllTiles();
    after(forfeitDelay, [this] {
        MatchState& match = *s_.host.matchState();
        const auto toMove = thePlayerColorWhoseTurnItIs(match, s_.host.loggedInUsername());
        // Built before the send, which moves currentPlayerColor on; afterwards the same lookup
        // could name the next player instead of the one who ran out of guesses.
        const std::string push =
            formatText(text("turnForfeitedRanOutOfGuesses"), {toMove ? nameOfSeat(match, *toMove) : std::string()});
        sendNonPlayMoveWithPushMessage(push, MoveKind::forfeited);
    });
}

void GameSceneTurns::sendNonPlayMoveWithPushMessage(const std::string& pushText, MoveKind kind) {
    TurnAndLoadingHost& h = s_.host;
    MatchState& match = *h.matchState();
    MatchGame* game = match.game(currentGameNoInt(match, h.loggedInUsername()));
    // Without a current game or a next colour the turn stays where it is, but the push text, the
    // move kind and the save still follow.
    if (game != nullptr)
        if (const auto next = h.nextPlayerColor()) game->currentPlayerColor = *next;
    match.pushMessage = pushText;
    match.lastMoveKind = kind;
    // Swap, pass and forfeit have already announced their move; this covers a direct call, so that
    // the save always has a started move behind it.
    if (!s_.loading.movePending()) s_.loading.moveStarted();
    s_.loading.saveOwnMove({});
    h.updateToolbarButtons();
    h.scrollViewToCenter();
}

// ---- Hand-over ----------------------------------------------------------------------

void GameSceneTurns::showHideRackAlert() {
    // The colour has not advanced yet, so the next colour is the player about to receive the
    // device. The name is empty if there is none.
    const auto next = s_.host.nextPlayerColor();
    const std::string name = next ? nameOfSeat(*s_.host.matchState(), *next) : std::string();
    s_.host.showAlert(std::nullopt, formatText(text("hideRack"), {name}), std::nullopt, text("HIDE RACK"), {},
                      scope_.guard([this] { hideRackAndHandOverToNextPlayer(); }));
}

void GameSceneTurns::hideRackAndHandOverToNextPlayer() {
    TurnAndLoadingHost& h = s_.host;
    if (const auto mover = moverColor()) h.hideRackTiles(*mover);
    // The rack is hidden first and the turn changes only after handOverDelay, so the old rack is
    // out of sight before the record names another player.
    after(s_.handOverDelay, [this] {
        TurnAndLoadingHost& h = s_.host;
        MatchState& match = *h.matchState();
        MatchGame* game = match.game(currentGameNoInt(match, h.loggedInUsername()));
        // Must come before both the save and the moverColor call below: the save has to carry the
        // new colour, and the alert has to name the new player.
        if (game != nullptr)
            if (const auto next = h.nextPlayerColor()) game->currentPlayerColor = *next;
        h.updateMatchWithAllLetterTiles(false, {});
        // The new colour to move is now the viewer (pass-and-play).
        const auto viewer = moverColor();
        const std::string name = viewer ? nameOfSeat(match, *viewer) : std::string();
        h.showAlert(formatText(text("playerReady?"), {name}), text("showRack"), std::nullopt, text("SHOW RACK"), {},
                    scope_.guard([this] { showRackForNextPlayer(); }));
    });
}

// Last step of the hand-over. The rack is refilled before it is shown, and the toolbar is
// refreshed last so that it reflects the new player's tiles.
void GameSceneTurns::showRackForNextPlayer() {
    after(s_.alertViewResponseDelay, [this] {
        TurnAndLoadingHost& h = s_.host;
        const auto viewer = moverColor();
        if (!viewer) return;
        h.drawTilesFromBagToRack(*viewer, true);
        h.showRackTiles(*viewer);
        h.updateToolbarButtons();
    });
}

}  // namespace wd
