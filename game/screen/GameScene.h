#pragma once
// The game screen: one match, with the board in the middle, the navigation bar with the
// score tiles, the move pointer, the tiles-left label and the zoom and more buttons on
// top, the rack row under the board and the toolbar at the bottom.
//
// GameScene owns the screen's state (GameSceneState) and its display objects; its code
// is split by concern: GameScene.cpp (construction, phases, the board, the bar),
// GameSceneToolbar.cpp (the toolbar and its rule), GameSceneRack.cpp (slots, drawing
// from the bag, shuffle, recall, returns, the swap popover) and GameSceneDragging.cpp
// (the tiles' touch listener). What the moves, turns, loading, popups, chat and the
// more-menu add reaches the screen through GameSceneSeams.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/Colors.h"
#include "game/LetterTile.h"
#include "game/PlayingBoardView.h"
#include "game/screen/GameRules.h"
#include "match/MatchState.h"
#include "platform/Random.h"
#include "platform/SceneManager.h"
#include "ui/CustomButton.h"
#include "ui/NavigationBar.h"
#include "ui/Toolbar.h"
#include "ui/UIServices.h"

namespace platform {
class ActivityIndicator;
class Files;
class Renderer;
}  // namespace platform

namespace wd {

class AlertView;
class DatabaseManager;
class Defaults;
class Dictionary;
class DropDownAlert;
class HelperMethods;
class LocalizedStrings;
class Sounds;
struct AppState;

// What the game screen is made with; the application builds one.
struct GameSceneServices {
    UIServices ui;
    const platform::Clock& clock;
    platform::Random& random;
    Defaults& defaults;
    const LocalizedStrings& strings;
    const Sounds& sounds;
    AppState& appState;
    DatabaseManager& database;
    const Dictionary& dictionary;
    HelperMethods& helpers;
    AlertView& alertView;
    DropDownAlert& dropDownAlert;
    platform::ActivityIndicator& activityIndicator;
    const platform::Files& files;
    platform::Renderer* renderer = nullptr;
    std::string platformName;
    std::function<std::optional<std::string>()> loggedInUsername;
    // Reads the word list when the app-wide one is empty.
    std::function<void()> loadDictionary;
};

class GameScene;

// How the last move is laid out from the saved tile places.
struct LayOutOptions {
    bool asRefresh = false;
    bool forceLastMoveAnimation = false;
    bool fadeIn = false;
    platform::Millis extraDelay{0};
};

// The parts of the screen that later pieces of the game fill; an empty one does nothing.
struct GameSceneSeams {
    using Action = std::function<void(GameScene&)>;
    Action checkPlacementOfPlayedTiles;  // PLAY
    Action passTurn;                     // "YES" to "pass?"
    Action swapTilesInSwapRack;          // the popover's SWAP
    Action startNextGame;                // NEXT GAME
    Action showMoreMenu;                 // the more button
    Action showTileRackForOnlineGameForLoggedInPlayer;
    std::function<void(GameScene&, const LayOutOptions&)> layOutLetterTilesFromTileInfo;
    std::function<void(GameScene&, std::int64_t sinceTimeStamp)> showNoticesAfterLoadingSinceTimeStamp;
    Action updateNewChatMessageMarker;
    Action showEndOfGamePopup;
    Action dealNewGameResettingScoresAndShowingRack;
    std::function<void(GameScene&, const std::string& color)> showMatchStats;
    // The app-wide events the screen listens to while it is loaded.
    std::function<void(GameScene&, const platform::Event&)> refreshVisibleGameBoard, loadMatchFromPlayNowEvent,
        alertMoveFailedToSend;
};

using TileMap = std::map<int, std::shared_ptr<LetterTile>>;  // tile key → tile

// The screen's shared state, alive while it is loaded.
struct GameSceneState {
    std::shared_ptr<MatchState> matchState;
    MatchState lastLoadedMatchState;
    std::map<std::string, TileMap> letterTilesInBags, letterTilesOnRacks;  // per colour, all four
    TileMap allLetterTiles;
    TileMap letterTilesToSwap;
    bool tileIsReturningToRack = false;
    bool tilePickUpIsBlocked = false;
    bool swapPopoverIsShown = false;
    bool hideSwapPopoverWhenEmptied = false;
    bool sceneIsShown = true;
    // The screen's swaps, passes, hand-over and loading (GameSceneTurnsAndLoading), made on
    // first use; it goes with the screen.
    std::shared_ptr<void> turnsAndLoading;
    // The end of a game and the more-menu (GameSceneEndGame), made on first use; it goes
    // with the screen.
    std::shared_ptr<void> endGame;
};

class GameScene : public platform::Scene {
public:
    static constexpr const char* sceneName = "gameScene";
    static constexpr const char* matchStateParam = "matchState";
    // Where the back action leads.
    static constexpr const char* returnSceneName = "matchListScene";
    static constexpr platform::Millis pickUpBlockTime{500};
    static constexpr platform::Millis boardCrossFadeTime{600};

    GameScene(GameSceneServices services, GameSceneSeams seams);
    ~GameScene() override;

    void load(const platform::SceneEvent& event) override;
    void create(const platform::SceneEvent& event) override;
    void show(platform::ScenePhase phase, const platform::SceneParams& params) override;
    void hide(platform::ScenePhase phase) override;
    void destroy() override;

    // ---- State
    [[nodiscard]] GameSceneState& state() { return state_; }
    [[nodiscard]] const GameSceneState& state() const { return state_; }
    [[nodiscard]] MatchState& matchState() { return *state_.matchState; }
    [[nodiscard]] const GameSceneSeams& seams() const { return seams_; }
    // The board; none when it could not be built.
    [[nodiscard]] PlayingBoardView* board() const { return board_.get(); }
    // The viewer: the logged-in player's colour online, the colour to move in pass-and-play;
    // none for a user without a seat.
    [[nodiscard]] std::optional<std::string> viewerColor() const;
    [[nodiscard]] TileMap& viewerRack();

    // ---- Shell
    void buildBoardLayoutParameters();
    // A new board; with one already there the two cross-fade and `completion` runs at the end.
    void buildPlayingBoard(std::function<void()> completion = {});
    void buildScoreTiles();
    void updateScoreLabels();
    void updateMovePointer();
    void updateTilesLeftLabel();
    void updateToolbarButtons();
    void disableToolbarButtons();
    void returnToMatchList();
    void setUpLetterTiles();
    void loadDictionaryIfNeeded();
    [[nodiscard]] bool wordIsInDictionary(const std::string& word) const;

    // ---- Rack and dragging
    void drawTilesFromBagToRack(TileMap& bag, TileMap& rack, bool animate);
    void popInRackTile(const std::shared_ptr<LetterTile>& tile);
    void showRackTiles(TileMap& rack);
    void hideRackTiles(TileMap& rack);
    bool letterTileTouched(const platform::TouchEvent& event);
    void rearrangeRackAroundDraggedTile(const std::shared_ptr<LetterTile>& tile, double x);
    void returnTileToRack(const std::shared_ptr<LetterTile>& tile);
    [[nodiscard]] std::set<int> freeRackSlotsForRack(const TileMap& rack) const;
    void shuffleRack();
    void recallAllTiles();
    [[nodiscard]] platform::Point rackPositionForTile(const LetterTile& tile) const;
    [[nodiscard]] platform::Point boardPositionForTile(const LetterTile& tile) const;
    void animateTileIntoPlace(const std::shared_ptr<LetterTile>& tile, int index);
    void showSwapPopover();
    void hideSwapPopover();
    void cancelSwap();

    // ---- Tiles put in place by the loading (GameSceneTurnsAndLoading.cpp)
    // Into the bag group at 0, 0 and scale 1, its swap slot freed.
    void putTileInBagGroup(const std::shared_ptr<LetterTile>& tile);
    // Into the rack row at its slot and the rack scale.
    void putTileOnRackRow(const std::shared_ptr<LetterTile>& tile, bool visible);
    // Into the board's tile group at the board scale: on its square (also its arrival
    // point), or first on `start`; alpha 1, 0, or fading in over 300 ms.
    void putTileOnBoardGroup(const std::shared_ptr<LetterTile>& tile, std::optional<SquarePos> start, bool visible,
                             bool fadeIn);

    // ---- Display objects
    [[nodiscard]] Toolbar* toolbar() const { return toolbar_.get(); }
    [[nodiscard]] NavigationBar* navigationBar() const { return navBar_.get(); }
    [[nodiscard]] const std::map<std::string, std::shared_ptr<LetterTile>>& scoreTiles() const { return scoreTiles_; }
    [[nodiscard]] platform::GroupObject* scoreTilesGroup() const { return scoreTilesGroup_.get(); }
    [[nodiscard]] platform::DisplayObject* movePointer() const { return movePointer_.get(); }
    [[nodiscard]] platform::TextObject* tilesLeftLabel() const { return tilesLeftLabel_.get(); }
    [[nodiscard]] platform::GroupObject* rackGroup() const { return rackGroup_.get(); }
    [[nodiscard]] platform::GroupObject* bagGroup() const { return bagGroup_.get(); }
    [[nodiscard]] platform::GroupObject* dragGroup() const { return dragGroup_.get(); }
    [[nodiscard]] platform::GroupObject* swapPopover() const { return swapPopover_.get(); }
    [[nodiscard]] platform::ImageButton* swapButton() const { return swapButton_.get(); }
    [[nodiscard]] platform::ImageButton* cancelSwapButton() const { return cancelButton_.get(); }
    [[nodiscard]] CustomButton* fullBoardButton() const { return fullBoardButton_.get(); }
    [[nodiscard]] CustomButton* moreButton() const { return moreButton_.get(); }
    [[nodiscard]] platform::DisplayObject* newChatMessageMarker() const { return newChatMarker_.get(); }
    // The centre of a rack slot (1 to 7) or swap slot (1 or 2) in content coordinates.
    [[nodiscard]] platform::Point rackSlotCentre(int slot) const;
    [[nodiscard]] platform::Point swapSlotCentre(int slot) const;
    [[nodiscard]] bool swapSlotIsOccupied(int slot) const;

private:
    struct SwapSlot {
        std::shared_ptr<platform::DisplayObject> image;
        bool tileIsOccupied = false;
    };

    // GameScene.cpp
    void buildNavigationBar();
    void buildZoomAndMoreButtons();
    void openMatch();
    [[nodiscard]] double contentWidth() const;
    [[nodiscard]] double contentHeight() const;
    [[nodiscard]] double rackRowY() const;
    void after(platform::Millis delay, std::function<void()> fn);
    void click() const;
    [[nodiscard]] bool viewerHasSeat() const { return viewerColor().has_value(); }
    [[nodiscard]] MatchGame* currentGame();

    // GameSceneToolbar.cpp
    void toolbarButtonPressed(const platform::ButtonEvent& event);
    void applyLook(CustomButton& button, ButtonLook look);

    // GameSceneRack.cpp
    void buildRackSlots();
    void buildSwapPopover();
    void putTileInRack(const std::shared_ptr<LetterTile>& tile);
    void slideRackTilesHome(platform::Millis time);
    void recallTileToSlot(const std::shared_ptr<LetterTile>& tile, int slot, platform::Millis delay);
    void freeSwapSlotOf(LetterTile& tile);
    [[nodiscard]] std::shared_ptr<platform::GroupObject> liftIntoCarrier(const std::shared_ptr<LetterTile>& tile);
    void landInRack(const std::shared_ptr<LetterTile>& tile);
    void giveFreeSlotIfHomeTaken(LetterTile& tile);

    // GameSceneDragging.cpp
    bool beginDrag(const std::shared_ptr<LetterTile>& tile, const platform::TouchEvent& event);
    void moveDrag(const std::shared_ptr<LetterTile>& tile, const platform::TouchEvent& event);
    void endDrag(const std::shared_ptr<LetterTile>& tile);
    void dropIntoSwapSlot(const std::shared_ptr<LetterTile>& tile, int slot);
    void dropBackToRack(const std::shared_ptr<LetterTile>& tile);
    [[nodiscard]] platform::Point dropPoint() const;
    [[nodiscard]] bool insideBoardView(platform::Point p) const;
    [[nodiscard]] std::optional<int> swapSlotUnder(platform::Point p) const;
    [[nodiscard]] std::shared_ptr<LetterTile> tileFor(const platform::DisplayObject* object) const;
    // Ends a drag under way, at once, as a release where the tile is (a cancelled touch, a
    // screen going away).
    void finishDragNow();

    GameSceneServices s_;
    GameSceneSeams seams_;
    GameSceneState state_;
    TileMap noRack_;
    BoardLayoutParameters layout_;
    bool boardMissing_ = false;

    std::shared_ptr<platform::RectObject> background_;
    std::unique_ptr<PlayingBoardView> board_, fadingBoard_;
    std::shared_ptr<platform::RectObject> swapDimmer_;
    std::shared_ptr<platform::GroupObject> swapPopover_, swapSlotsGroup_;
    std::vector<SwapSlot> swapSlots_;
    std::shared_ptr<platform::ImageButton> swapButton_, cancelButton_;
    std::shared_ptr<platform::RectObject> rackStrip_;
    std::shared_ptr<platform::GroupObject> rackGroup_, bagGroup_, dragGroup_;
    std::vector<std::shared_ptr<platform::DisplayObject>> rackSlots_;
    std::shared_ptr<NavigationBar> navBar_;
    std::shared_ptr<platform::GroupObject> scoreTilesGroup_;
    std::map<std::string, std::shared_ptr<LetterTile>> scoreTiles_;
    std::shared_ptr<platform::DisplayObject> movePointer_;
    std::shared_ptr<platform::TextObject> tilesLeftLabel_;
    std::shared_ptr<CustomButton> fullBoardButton_, restoreButton_, moreButton_;
    std::shared_ptr<platform::DisplayObject> newChatMarker_;
    std::shared_ptr<Toolbar> toolbar_;
    std::vector<std::shared_ptr<platform::GroupObject>> carriers_;  // tiles flying back to the rack
    std::shared_ptr<LetterTile> dragged_;
    platform::TouchId dragTouch_ = 0;
    platform::TimerId pickUpTimer_ = 0;
    std::vector<platform::ListenerId> busListeners_;
};

}  // namespace wd
