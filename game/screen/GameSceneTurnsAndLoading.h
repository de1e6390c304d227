#pragma once
// The game screen lent to its turns without a word and to its loading: the screen's own
// state and operations behind TurnAndLoadingHost, and the seams of the screen filled with
// them. One is made per screen, on the first seam call, and goes with the screen.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/rules/MoveSubmission.h"
#include "game/screen/GameScene.h"
#include "game/screen/GameSceneLoading.h"
#include "game/screen/GameSceneTurns.h"
#include "game/screen/TurnAndLoadingHost.h"
#include "match/TileSaveFields.h"

namespace wd {

// What the app lends besides the screen: the modals it owns and the match manager.
struct TurnAndLoadingServices {
    AlertView& alertView;
    DropDownAlert& dropDownAlert;
    const LocalizedStrings& strings;
    platform::TimerService& timers;
    DatabaseManager& database;
    AppState& appState;
    const Defaults& defaults;
    std::function<std::optional<std::string>()> loggedInUsername;
    std::function<void(const std::string& message)> showBusyOverlay;
    std::function<void()> hideBusyOverlay;
    std::function<std::optional<std::string>(const MatchState&)> nextPlayerColor;
    std::function<bool()> internetIsAvailable;
    // GameManager::updateMatchWithAllLetterTilesForMatchState.
    std::function<void(TilesForSave tiles, const std::shared_ptr<MatchState>& match, bool isAdvancing,
                       std::function<void(bool)> completion)>
        updateMatchWithAllLetterTiles;
    // GameManager::fetchMatchStateWithObjectIdAndProgressHUDThenOptionallyLoadPlayingBoard, not
    // opening it; the callback with the answer.
    std::function<void(const std::string& objectId, bool showBusyOverlay, std::function<void(const MatchState&)>)>
        fetchMatch;
    // The word move's own needs.
    std::function<void()> alertUserNoInternetConnection;
    std::function<bool()> homeMessageWanted;  // the user's wantsHomeMessage, or nobody logged in
    std::function<void()> playHomeSound;
    // Parse::run("incrementStats", params); it must outlive the screen.
    std::function<void(const nlohmann::json& params)> incrementStats;
    // The modals over the screen: the match statistics popup, and the chat with its banner.
    std::function<bool()> matchStatsPopupIsShowing;
    std::function<bool()> chatViewIsOpen;
    std::function<void(const std::string& text)> chatViewShowDropDown;
};

class GameSceneTurnsAndLoading final : public TurnAndLoadingHost {
public:
    GameSceneTurnsAndLoading(GameScene& scene, TurnAndLoadingServices services);
    ~GameSceneTurnsAndLoading() override;

    // The one of this screen, made on first use.
    static GameSceneTurnsAndLoading& of(GameScene& scene, const std::function<TurnAndLoadingServices()>& services);
    // Fills the seams that swaps, passes, the hand-over, dealing and loading answer.
    static void fillSeams(GameSceneSeams& seams, std::function<TurnAndLoadingServices()> services);

    [[nodiscard]] GameSceneLoading& loading() { return *loading_; }
    [[nodiscard]] GameSceneTurns& turns() { return *turns_; }
    // The word move from PLAY, on this screen (GameSceneWordMove.cpp).
    [[nodiscard]] MoveSubmission& wordMove();

    // TurnAndLoadingHost
    std::shared_ptr<MatchState> matchState() override;
    void setMatchState(std::shared_ptr<MatchState> match) override;
    PlayingBoard& playingBoard() override;
    LetterTileRef tile(int key) override;
    std::vector<int> allTileKeys() override;
    std::vector<int> bagKeys(const std::string& color) override;
    std::vector<int> rackKeys(const std::string& color) override;
    std::vector<int> swapKeys() override;
    void enterTile(int key, TileCollection where) override;
    std::optional<std::string> loggedInUsername() override;
    std::optional<std::string> nextPlayerColor() override;
    void drawTilesFromBagToRack(const std::string& color, bool animate) override;
    void recallAllTiles() override;
    void showRackTiles(const std::string& color) override;
    void hideRackTiles(const std::string& color) override;
    void hideSwapPopover() override;
    void disableToolbarButtons() override;
    void updateToolbarButtons() override;
    void updateTilesLeftLabel() override;
    void updateScoreLabels() override;
    void buildScoreTiles() override;
    void buildPlayingBoard(std::function<void()> completion) override;
    void scrollViewToZone(const std::string& zone) override;
    void scrollViewToCenter() override;
    void showTileInBag(int key) override;
    void showTileOnRack(int key, bool visible) override;
    void showTileOnBoard(int key, std::optional<SquarePos> start, Appearance appearance) override;
    void setTileVisible(int key) override;
    void animateTileIntoPlace(int key, int index) override;
    void fadeOutAllTiles() override;
    void dropTileFocus(int key) override;
    void showAlert(std::optional<std::string> title, std::optional<std::string> message,
                   std::optional<std::string> negativeTitle, std::optional<std::string> positiveTitle,
                   std::function<void()> negative, std::function<void()> positive) override;
    void showBusyOverlay(const std::string& message) override;
    void hideBusyOverlay() override;
    void showDropDown(const std::string& text, bool withSound) override;
    bool dropDownIsShowing() override;
    bool matchStatsPopupIsShowing() override;
    bool chatViewIsOpen() override;
    void chatViewShowDropDown(const std::string& text) override;
    void updateNewChatMessageMarker() override;
    void showEndOfGamePopup() override;
    bool internetIsAvailable() override;
    void updateMatchWithAllLetterTiles(bool isAdvancing, std::function<void(bool saved)> completion) override;
    void fetchMatch(const std::string& objectId, bool showBusyOverlay,
                    std::function<void(const MatchState&)> callback) override;
    std::map<std::string, std::string> metaDataRow(const std::string& matchObjectId) override;
    void updateMetaDataRow(const std::string& matchObjectId, const std::map<std::string, std::string>& values) override;
    void setNumberOfWordGuessesMade(int made) override;
    std::optional<std::string> userDefault(const std::string& key) override;
    void removeUserDefault(const std::string& key) override;
    bool userIsCurrentlyMovingToNextGame() override;
    void setCurrentlyLoadedMatchObjectId(const std::optional<std::string>& objectId) override;

private:
    class WordMoveHost;
    [[nodiscard]] std::shared_ptr<LetterTile> drawn(int key);

    GameScene& scene_;
    TurnAndLoadingServices s_;
    std::function<void(GameScene&)> endOfGamePopup_;  // the seam as it was filled before
    std::unique_ptr<GameSceneLoading> loading_;
    std::unique_ptr<GameSceneTurns> turns_;
    std::unique_ptr<WordMoveHost> wordMoveHost_;
    std::unique_ptr<MoveSubmission> wordMove_;
    platform::Scope scope_;
};

}  // namespace wd
