#pragma once
// What the game screen lends to its turns without a word (swap, pass, forfeit, hand-over)
// and to keeping the board in step with the match record (deal, layout, adoption, notices,
// refreshes, the failed save). The screen owns the state and the display objects; the two
// pieces of code that use this (GameSceneTurns, GameSceneLoading) hold only their own
// timers and the record of what is pending.
//
// Tiles are named by their key (1 to 200); their game fields are the shared LetterTileData
// that the board model links to squares.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/LetterTileData.h"
#include "game/PlayingBoard.h"
#include "match/MatchState.h"

namespace wd {

class TurnAndLoadingHost {
public:
    // Where a tile is entered: its colour's bag or rack, or neither (it lies on the board).
    enum class TileCollection { bag, rack, board };

    virtual ~TurnAndLoadingHost() = default;

    // ---- The screen's state
    virtual std::shared_ptr<MatchState> matchState() = 0;
    // Replaces the match on screen (and the board's loadedMatchState).
    virtual void setMatchState(std::shared_ptr<MatchState> match) = 0;
    virtual PlayingBoard& playingBoard() = 0;
    // The 200 tiles of the match (letterTilesInBags, letterTilesOnRacks, letterTilesToSwap,
    // allLetterTiles), by key.
    virtual LetterTileRef tile(int key) = 0;  // none for a key that names no tile
    virtual std::vector<int> allTileKeys() = 0;
    virtual std::vector<int> bagKeys(const std::string& color) = 0;
    virtual std::vector<int> rackKeys(const std::string& color) = 0;
    virtual std::vector<int> swapKeys() = 0;
    // Enters the tile in its colour's bag or rack (or neither, for the board) and takes it
    // out of the others and out of letterTilesToSwap.
    virtual void enterTile(int key, TileCollection where) = 0;
    // None: nobody is logged in.
    virtual std::optional<std::string> loggedInUsername() = 0;
    // GameManager::nextPlayerColorForMatchState for the match on screen.
    virtual std::optional<std::string> nextPlayerColor() = 0;

    // ---- The screen's operations (rack, toolbar, labels, board view)
    // From the colour's bag into its rack.
    virtual void drawTilesFromBagToRack(const std::string& color, bool animate) = 0;
    virtual void recallAllTiles() = 0;
    virtual void showRackTiles(const std::string& color) = 0;
    virtual void hideRackTiles(const std::string& color) = 0;
    virtual void hideSwapPopover() = 0;
    virtual void disableToolbarButtons() = 0;
    virtual void updateToolbarButtons() = 0;
    virtual void updateTilesLeftLabel() = 0;
    virtual void updateScoreLabels() = 0;
    virtual void buildScoreTiles() = 0;
    virtual void buildPlayingBoard(std::function<void()> completion) = 0;
    // "top", "bottom", "left", "right"; anything else: the centre.
    virtual void scrollViewToZone(const std::string& zone) = 0;
    virtual void scrollViewToCenter() = 0;

    // ---- Tiles on screen
    // Into the off-screen bag group at 0, 0, scale 1 (its fields are the caller's).
    virtual void showTileInBag(int key) = 0;
    // Into the rack row at its slot (rackIndex), at the rack scale, visible or not.
    virtual void showTileOnRack(int key, bool visible) = 0;
    // Into the board's tile group at the board scale on its square, or first on `start`
    // (a remembered square it slides from); alpha 1, 0, or fading in over `fadeIn`.
    enum class Appearance { visible, invisible, fadeIn };
    virtual void showTileOnBoard(int key, std::optional<SquarePos> start, Appearance appearance) = 0;
    virtual void setTileVisible(int key) = 0;
    // The last move's arrival: to its square (tempX, tempY), `index` steps of 100 ms later.
    virtual void animateTileIntoPlace(int key, int index) = 0;
    // Every tile fades out over 300 ms.
    virtual void fadeOutAllTiles() = 0;
    // A drag or touch focus the tile holds ends.
    virtual void dropTileFocus(int key) = 0;

    // ---- Modals of the app
    virtual void showAlert(std::optional<std::string> title, std::optional<std::string> message,
                           std::optional<std::string> negativeTitle, std::optional<std::string> positiveTitle,
                           std::function<void()> negative, std::function<void()> positive) = 0;
    virtual void showBusyOverlay(const std::string& message) = 0;
    virtual void hideBusyOverlay() = 0;
    // A drop-down banner under the navigation bar.
    virtual void showDropDown(const std::string& text, bool withSound) = 0;
    virtual bool dropDownIsShowing() = 0;

    // ---- Pieces of the screen that come later; an empty answer is "not there"
    virtual bool matchStatsPopupIsShowing() = 0;  // AlertViewMatchStats.currentAlertView
    virtual bool chatViewIsOpen() = 0;            // InGameChatModalView.currentView
    virtual void chatViewShowDropDown(const std::string& text) = 0;
    virtual void updateNewChatMessageMarker() = 0;
    virtual void showEndOfGamePopup() = 0;

    // ---- The match manager
    virtual bool internetIsAvailable() = 0;
    // GameManager::updateMatchWithAllLetterTilesForMatchState with every tile and the match
    // on screen; online, `completion` hears whether it landed (a pass-and-play save gives
    // none). The completion may come after the screen has gone.
    virtual void updateMatchWithAllLetterTiles(bool isAdvancing, std::function<void(bool saved)> completion) = 0;
    // Fetches the match without busy overlay and without opening it; the callback only with
    // an answer.
    virtual void fetchMatch(const std::string& objectId, bool showBusyOverlay,
                            std::function<void(const MatchState&)> callback) = 0;

    // ---- The local store and the app's values
    virtual std::map<std::string, std::string> metaDataRow(const std::string& matchObjectId) = 0;
    virtual void updateMetaDataRow(const std::string& matchObjectId, const std::map<std::string, std::string>& values) = 0;
    virtual void setNumberOfWordGuessesMade(int made) = 0;
    virtual std::optional<std::string> userDefault(const std::string& key) = 0;
    virtual void removeUserDefault(const std::string& key) = 0;
    virtual bool userIsCurrentlyMovingToNextGame() = 0;
    virtual void setCurrentlyLoadedMatchObjectId(const std::optional<std::string>& objectId) = 0;
};

}  // namespace wd
