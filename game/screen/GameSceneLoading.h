#pragma once
// Keeps the game screen in step with the match record: deals the racks of a new game, lays
// every tile out from the current game's tileInfo and replays the last move, shows the
// viewer's rack (saving freshly dealt racks and accepting a challenge), adopts fetched
// records, shows the notices after a load, and answers a refresh, a match handed over by
// PLAY NOW and the failure of this screen's own save.
//
// A failure puts back the last record the backend is known to hold, and only for this
// screen's own pending save (its completion says so; the app-wide updateServerFailed,
// which carries no match, is not used for it). A refresh asked for while a move of this
// screen is on its way waits until its save has answered.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "game/rules/MoveSaveGuard.h"
#include "game/screen/TurnAndLoadingHost.h"
#include "platform/Clock.h"
#include "platform/Scope.h"

namespace platform {
class TimerService;
}

namespace wd {

class LocalizedStrings;

// The user default beside currentPushMessage that holds the kind of that push (a MoveKind
// text), written by the push routing.
inline constexpr const char* currentPushMoveKindKey = "currentPushMoveKind";

class GameSceneLoading {
public:
    struct Services {
        TurnAndLoadingHost& host;
        const LocalizedStrings& strings;
        platform::TimerService& timers;
        platform::Millis standardAnimationTime{300};
        platform::Millis sceneTransitionTime{500};
        platform::Millis showEndGamePopupOnLoadAfterDelay{2000};
        platform::Millis delayBeforeShowingEndGamePopup{2500};
    };

    explicit GameSceneLoading(Services services);
    GameSceneLoading(const GameSceneLoading&) = delete;
    GameSceneLoading& operator=(const GameSceneLoading&) = delete;

    // ---- Dealing and the bags
    void dealNewGameResettingScoresAndShowingRack(bool resetScores, bool showRack);
    void returnAllLetterTilesToBags();
    void returnLetterTileToBag(int key);
    void clearAllBoardTileLetters();

    // ---- The viewer's rack, the layout and the remembered squares
    void showTileRackForOnlineGameForLoggedInPlayer();
    void layOutLetterTilesFromTileInfo(bool refreshing, bool forceLastMove, bool fadeIn,
                                       std::optional<platform::Millis> extraDelay);
    void rememberLetterTileSquares();
    [[nodiscard]] const std::map<int, SquarePos>& rememberedSquares() const { return remembered_; }

    // ---- Records from outside
    // The record becomes the match on screen; the notices follow.
    void adoptFetchedMatchState(const MatchState& match);
    void showNoticesAfterLoadingSinceTimeStamp(std::int64_t stamp);
    // updateVisibleGameBoard.
    void refreshVisibleGameBoard();
    // loadNewMatchFromPlayNowButton, with the event's matchState.
    void loadMatchFromPlayNowEvent(const MatchState* match);
    // The alert of a move that failed to send; its OK puts the board back.
    void alertMoveFailedToSend();

    // ---- The end popup of a record with unseen winners, once per record, whichever of
    // the screen's paths asks first
    void scheduleEndOfGamePopup(platform::Millis delay);
    void showEndOfGamePopupOnce();
    // The screen opened the match: the record as the backend holds it.
    void matchOpened();

    // ---- This screen's own moves
    // A move is committed; its save follows.
    void moveStarted();
    // The move's save: online it stays pending until it answers; `completion` then hears
    // the outcome (after the screen's own handling).
    void saveOwnMove(std::function<void(bool saved)> completion);
    [[nodiscard]] bool movePending() const { return guard_.movePending(); }
    [[nodiscard]] const MoveSaveGuard& saveGuard() const { return guard_; }

private:
    [[nodiscard]] std::optional<std::string> viewerColor();
    [[nodiscard]] MatchGame* currentGame();
    [[nodiscard]] std::int64_t boardStamp();
    [[nodiscard]] bool winnersUnseen();
    void after(platform::Millis delay, std::function<void()> fn);
    void putBack(const MatchState& match);
    [[nodiscard]] const std::string& text(const char* key) const;

    Services s_;
    MoveSaveGuard guard_;
    std::optional<MoveSaveGuard::Token> pendingToken_;
    EndPopupOnce endPopup_;
    std::map<int, SquarePos> remembered_;
    std::uint64_t layoutGeneration_ = 0;
    platform::Scope scope_;  // declared last: guards every timer, alert button and answer
};

}  // namespace wd
