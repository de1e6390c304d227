#pragma once
// The game screen's turns that lay no word: the swap, the pass, the forfeit after too many
// failed word checks, and in pass-and-play the hand-over of the shared device (the rack
// hidden, the turn passed and saved, the next player's rack shown on "SHOW RACK").
#include <functional>
#include <optional>
#include <string>

#include "game/screen/TurnAndLoadingHost.h"
#include "match/MoveKind.h"
#include "platform/Clock.h"
#include "platform/Scope.h"

namespace platform {
class TimerService;
}

namespace wd {

class GameSceneLoading;
class LocalizedStrings;

class GameSceneTurns {
public:
    struct Services {
        TurnAndLoadingHost& host;
        // The online saves of these moves go through it, so that a failure puts back the
        // right copy and a refresh waits for them.
        GameSceneLoading& loading;
        const LocalizedStrings& strings;
        platform::TimerService& timers;
        platform::Millis standardAnimationTime{300};
        platform::Millis alertViewAnimationTime{300};
        platform::Millis alertViewResponseDelay{1};
        platform::Millis handOverDelay{1400};
    };

    explicit GameSceneTurns(Services services);
    GameSceneTurns(const GameSceneTurns&) = delete;
    GameSceneTurns& operator=(const GameSceneTurns&) = delete;

    // The popover's SWAP.
    void swapTilesInSwapRack();
    // YES to "pass?"; in pass-and-play also the forfeit.
    void passTurn();
    // OK of the used-all-guesses alert.
    void forfeitTurnAfterUsingAllGuesses();
    // Online: the turn to the next colour, the text as the push, the save.
    void sendNonPlayMoveWithPushMessage(const std::string& text, MoveKind kind);
    // HIDE RACK after a pass-and-play move.
    void hideRackAndHandOverToNextPlayer();
    // SHOW RACK of the hand-over alert.
    void showRackForNextPlayer();

private:
    [[nodiscard]] std::string moverName();
    [[nodiscard]] std::optional<std::string> moverColor();
    void after(platform::Millis delay, std::function<void()> fn);
    void showHideRackAlert();
    [[nodiscard]] const std::string& text(const char* key) const;

    Services s_;
    platform::Scope scope_;  // declared last: guards every timer and alert button
};

}  // namespace wd
