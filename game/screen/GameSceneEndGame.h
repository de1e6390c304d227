#pragma once
// The game screen's end of a game and its more-menu: the end popup (once per game and
// colour), NEXT GAME online through the match manager and in pass-and-play after "BEGIN
// GAME", the match statistics, the pop-over menu (refresh, chat, statistics, rules,
// resign, debug) and the new-chat marker. One is made per screen, on the first seam call,
// and goes with the screen.
//
// An advance to the next game that does not come back puts the finished game back whole
// (scores, gameOver and winners) from the copy taken before the deal, so nothing shows or
// saves the emptied copy.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/screen/GameScene.h"
#include "match/InGameChat.h"
#include "match/MatchState.h"
#include "match/TileSaveFields.h"
#include "platform/Scope.h"
#include "platform/Timers.h"
#include "platform/Transitions.h"
#include "ui/MoreButtonBar.h"

namespace platform {
class Files;
}

namespace wd {

class AlertView;
class AlertViewMatchStats;
class Defaults;
class LocalizedStrings;
class Sounds;
class TextDocumentDisplayModalView;
struct AppState;

// What the app lends: its modals, the match manager's operations and the loading of the
// screen (the turns' and loading's own operations, when they exist).
struct EndGameServices {
    AlertViewMatchStats& matchStats;
    AlertView& alertView;
    MoreButtonBar& moreButtonBar;
    TextDocumentDisplayModalView& textDocument;
    const Sounds& sounds;
    const LocalizedStrings& strings;
    AppState& appState;
    const Defaults& defaults;
    platform::TimerService& timers;
    platform::TransitionService& transitions;
    const platform::Files& files;
    std::function<std::optional<std::string>()> loggedInUsername;
    platform::Millis nextGameDelay{2000};

    // ---- The match manager
    std::function<bool()> internetIsAvailable;
    std::function<void()> alertUserNoInternetConnection;
    std::function<void(const std::string& message)> showBusyOverlay;
    // GameManager::updateMatchState with the advance flag false.
    std::function<void(const std::shared_ptr<MatchState>& match, std::function<void(bool saved)>)> updateMatchState;
    // GameManager::updateMatchWithAllLetterTilesForMatchState with the screen's tiles, advance flag false.
    std::function<void(GameScene& scene)> saveWithAllTiles;
    // GameManager::advanceToNextOnlineGameForMatchStateWithTiles with the screen's 200 tiles,
    // the manager's hook finishedAdvancingToNextGameAndReturnedMatchState := `handler`.
    std::function<void(GameScene& scene, std::function<void(const MatchState&)> handler)> advanceToNextOnlineGame;
    // The match from the backend, not opened; the callback with the answer.
    std::function<void(const std::string& objectId, bool showBusyOverlay, std::function<void(const MatchState&)>)>
        fetchMatch;
    std::function<void(const MatchState& match)> resignFromMatch;  // with the busy overlay
    std::function<int(const MatchState& match)> numberOfPlayersLeftInTheMatch;
    std::function<void(const MatchState& match, std::function<void(const std::optional<InGameChat>&)>)>
        getChatHistory;

    // ---- The screen's loading
    std::function<void(GameScene&, bool resetScores, bool showRack)> dealNewGame;
    std::function<void(GameScene&, const MatchState&)> adoptFetchedMatchState;
    std::function<void(GameScene&)> clearAllBoardTileLetters;

    // ---- The chat view (none until it exists)
    std::function<void(GameScene&, std::function<void()> onHide)> presentChat;
    std::function<bool()> chatViewIsOpen;
    std::function<void()> updateChatView;
    // ---- The debug report
    // The mail composer with those documents attached; false when the target is unavailable.
    std::function<bool(const std::vector<std::string>& attachments)> openMailComposer;
    // Writes the screen's picture into the documents directory; false when it could not.
    std::function<bool(const std::string& fileName)> saveScreenShot;
    // Environment, platform, model, version, name, texture memory, app version, architecture.
    std::function<std::vector<std::string>()> deviceValues;
};

class GameSceneEndGame {
public:
    // The menu's items by name.
    static constexpr const char* refreshItem = "refresh";
    static constexpr const char* chatItem = "chat";
    static constexpr const char* statsItem = "stats";
    static constexpr const char* rulesItem = "rules";
    static constexpr const char* resignItem = "resign";
    static constexpr const char* debugItem = "debug";
    static constexpr const char* debugReportFile = "debugGameState.txt";
    static constexpr const char* screenShotFile = "screenShot.jpg";

    GameSceneEndGame(GameScene& scene, EndGameServices services);
    ~GameSceneEndGame();
    GameSceneEndGame(const GameSceneEndGame&) = delete;
    GameSceneEndGame& operator=(const GameSceneEndGame&) = delete;

    // The one of this screen, made on first use.
    static GameSceneEndGame& of(GameScene& scene, const std::function<EndGameServices()>& services);
    // The places of the screen's 200 tiles as the saves write them.
    [[nodiscard]] static TilesForSave tilesForSave(const GameScene& scene);
    // Fills the seams of the end popup, NEXT GAME, the more-menu, the statistics and the marker.
    static void fillSeams(GameSceneSeams& seams, std::function<EndGameServices()> services);

    // ---- The end of a game (GameSceneEndPopup.cpp)
    void showEndOfGamePopup();
    void startNextGame();
    // The title and whether the win sound plays (else the gong; no sound for an empty title).
    struct EndTitle {
        std::string title;
        std::optional<bool> winSound;
    };
    [[nodiscard]] static EndTitle endOfGameTitle(const MatchState& match, int gameNo,
                                                 const std::optional<std::string>& viewerUsername,
                                                 const LocalizedStrings& strings);
    [[nodiscard]] bool nextGameHandlerHasActed() const { return nextGameGuard_; }

    // ---- The more-menu (GameSceneMoreMenu.cpp)
    void showMoreMenu();
    [[nodiscard]] std::vector<MoreButtonItem> moreMenuItems() const;
    void moreMenuButtonPressed(const std::string& name);
    void showMatchStats();
    void updateNewChatMessageMarker();
    [[nodiscard]] std::string debugReportText() const;
    // Writes the report and the screen's picture into the documents directory and opens the
    // mail composer with them; false when the composer is unavailable.
    bool writeDebugReport();
    [[nodiscard]] std::shared_ptr<MoreButtonBarView> menuBar() const { return bar_.lock(); }

private:
    [[nodiscard]] std::optional<std::string> username() const;
    [[nodiscard]] int gameNo() const;
    void presentEndOfGamePopup();
    void nextGameArrived(const MatchState& match);
    void watchAdvance();
    void putBackFinishedGame();
    void fadeChatMarker(double alpha);
    void after(platform::Millis delay, std::function<void()> fn);

    GameScene& scene_;
    EndGameServices s_;
    bool nextGameGuard_ = true;
    std::optional<MatchState> beforeAdvance_;
    platform::TimerId advanceWatch_ = 0;
    std::weak_ptr<MoreButtonBarView> bar_;
    platform::Scope scope_;  // declared last: guards every timer, button and answer
};

}  // namespace wd
