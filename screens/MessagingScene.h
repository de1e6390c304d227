#pragma once
// The tile-messaging screen, "messagingScene": a board without game rules on which the
// user lays a message out in letter, symbol and picture tiles taken from an endless rack,
// and shares a square picture of it.
//
// One owner of the screen's state; its code is split by concern: MessagingScene.cpp
// (lifecycle, the board and its rebuild, the bars, the toolbar, sharing, leaving),
// MessagingSceneRack.cpp (the strip, the keyboard panel, all tiles of the nine sets, set
// and colour changes) and MessagingSceneDragging.cpp (the tiles' touches, the drop, the
// return or the puff). The rack's rules stand in MessagingRack.h.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/AnimatedSprite.h"
#include "game/LetterTile.h"
#include "game/PlayingBoardView.h"
#include "platform/SceneManager.h"
#include "platform/ScrollView.h"
#include "screens/MessagingRack.h"
#include "ui/CustomButton.h"
#include "ui/MoreButtonBar.h"
#include "ui/NavigationBar.h"
#include "ui/SharePopup.h"
#include "ui/Toolbar.h"
#include "ui/UiContext.h"

namespace platform {
class ActivityIndicator;
class Analytics;
class Files;
class Renderer;
}  // namespace platform

namespace wd {

class AlertView;
class Defaults;
class HelperMethods;
class TextDocumentDisplayModalView;

// Where a shared picture goes. Mail and photos are always offered; a social share sheet
// only while the platform can show one for that service ("twitter", "facebook").
struct MessagingShareTargets {
    struct Mail {
        std::string subject, body;
        std::filesystem::path picture;  // attached as an image
    };
    std::function<void(const Mail&)> composeMail;
    // Saves the picture into the user's photo library (on the desktop: the pictures folder).
    std::function<void(const std::filesystem::path&)> saveToPhotos;
    std::function<bool(const std::string& service)> canShowShareSheet;
    struct Sheet {
        std::string service, message;
        std::filesystem::path picture;
        std::vector<std::string> links;
    };
    // Shows the sheet; `done` gets the sheet's action ("sent", "cancelled", ...).
    std::function<void(const Sheet&, std::function<void(const std::string& action)> done)> showShareSheet;
};

struct MessagingSceneServices {
    UiContext ui;
    Defaults& defaults;  // the board's zoom writes its scroll targets
    HelperMethods& helpers;
    AlertView& alertView;
    MoreButtonBar& moreButtonBar;
    TextDocumentDisplayModalView& textDocument;
    platform::ActivityIndicator& activityIndicator;
    platform::Analytics& analytics;
    const platform::Files& files;
    platform::Renderer* renderer = nullptr;
    std::string platformName;
    std::function<bool()> internetIsAvailable;
    MessagingShareTargets share;
};

// The saved picture of the board in the user's pictures folder: $XDG_PICTURES_DIR, else
// the PICTURES entry of ~/.config/user-dirs.dirs, else ~/Pictures. A name that is taken
// gets a number; none when the folder cannot be made or the copy fails.
std::optional<std::filesystem::path> saveIntoPicturesFolder(const std::filesystem::path& picture);

class MessagingScene final : public platform::Scene {
public:
    static constexpr const char* sceneName = "messagingScene";
    static constexpr const char* returnSceneName = "mainMenuScene";
    static constexpr platform::Millis boardCrossFadeTime{600};
    static constexpr platform::Millis pickUpLockTime{500};
    static constexpr platform::Millis replacementSettleTime{200};
    static constexpr platform::Millis puffTime{300};
    static constexpr int firstBoardSize = 15;
    // The toolbar's buttons by index.
    enum ToolbarButton { helpButton = 1, clearButton, nextSetButton, nextColorButton, shareButton };

    explicit MessagingScene(MessagingSceneServices services);
    ~MessagingScene() override;

    void create(const platform::SceneEvent& event) override;
    void show(platform::ScenePhase phase, const platform::SceneParams& params) override;
    void hide(platform::ScenePhase phase) override;
    void destroy() override;

    // ---- State
    [[nodiscard]] PlayingBoardView* board() const { return board_.get(); }
    [[nodiscard]] const MatchState& matchState() const { return *match_; }
    [[nodiscard]] int currentSetIndex() const { return setIndex_; }
    [[nodiscard]] int currentColorIndex() const { return colorIndex_; }
    [[nodiscard]] const std::string& currentColor() const { return messaging::colorForIndex(colorIndex_); }
    [[nodiscard]] bool panelIsUp() const;
    [[nodiscard]] bool isDragging() const { return dragging_; }
    // The tile waiting in a slot of the current set (strip or panel); none while it is away.
    [[nodiscard]] std::shared_ptr<LetterTile> waitingTile(int slot, bool onPanel) const;
    // Every tile made, on a slot, on the board or on its way.
    [[nodiscard]] std::size_t tileCount() const { return tiles_.size(); }
    [[nodiscard]] std::shared_ptr<LetterTile> tileWithKey(int key) const;

    // ---- Actions (the buttons call these)
    void toolbarButtonWasPressed(int index);
    void moreBarItemPressed(const std::string& name);
    void toggleQwertyPanel();
    void nextTileSet();
    void nextColor();
    void exitAction();
    void share();

    // ---- Display objects
    [[nodiscard]] Toolbar* toolbar() const { return toolbar_.get(); }
    [[nodiscard]] NavigationBar* navigationBar() const { return navBar_.get(); }
    [[nodiscard]] CustomButton* fullBoardButton() const { return fullBoardButton_.get(); }
    [[nodiscard]] CustomButton* restoreBoardButton() const { return restoreButton_.get(); }
    [[nodiscard]] CustomButton* moreButton() const { return moreButton_.get(); }
    [[nodiscard]] CustomButton* keyboardButton() const { return keyboardButton_.get(); }
    [[nodiscard]] platform::ScrollView* strip() const { return strip_.get(); }
    [[nodiscard]] platform::GroupObject* panel() const { return panel_.get(); }
    [[nodiscard]] platform::GroupObject* dragLayer() const { return dragLayer_.get(); }
    [[nodiscard]] AnimatedSprite* puff() const { return puff_.get(); }
    [[nodiscard]] SharePopup& sharePopup() { return sharePopup_; }
    // The panel's up and down centres.
    [[nodiscard]] double panelUpY() const;
    [[nodiscard]] double panelDownY() const;

private:
    // One slot's tiles of one set: what waits there, by place.
    struct Rack {
        std::vector<std::shared_ptr<platform::DisplayObject>> slots;  // slot images, 1 to 26 at [0..25]
        std::shared_ptr<platform::GroupObject> tiles;                 // the tiles' layer
        bool onPanel = false;
    };

    // MessagingScene.cpp
    void buildNavigationBar();
    void buildBoardButtons();
    void buildBoard();
    void clearBoard();
    void chooseBoardSize(int size);
    void shareTargetChosen(int index, const std::vector<std::string>& services);
    void leave();
    [[nodiscard]] double contentWidth() const;
    [[nodiscard]] double contentHeight() const;
    void after(platform::Millis delay, std::function<void()> fn);

    // MessagingSceneRack.cpp
    void buildStrip();
    void buildPanel();
    std::shared_ptr<LetterTile> newLetterTileWithIndexFromLetterSetWithIndexForRack(int slot, int setIndex,
                                                                                    Rack& rack, bool onPanel);
    void applySetVisibility();
    [[nodiscard]] double panelFactor() const;
    [[nodiscard]] Rack& rackFor(bool onPanel) { return onPanel ? panelRack_ : stripRack_; }
    [[nodiscard]] platform::Point slotCentreOnScreen(const LetterTile& tile) const;
    [[nodiscard]] double rackScale(bool onPanel) const;
    void replaceTileInSlot(const LetterTile& taken);
    void landInSlot(const std::shared_ptr<LetterTile>& tile);

    // MessagingSceneDragging.cpp
    bool tileTouched(const std::shared_ptr<LetterTile>& tile, const platform::TouchEvent& event);
    void pickUpFromBoard(const std::shared_ptr<LetterTile>& tile, const platform::TouchEvent& event);
    void pickUpFromSlot(const std::shared_ptr<LetterTile>& tile, const platform::TouchEvent& event);
    void dropTile(const std::shared_ptr<LetterTile>& tile);
    void returnOrRemove(const std::shared_ptr<LetterTile>& tile, platform::Millis time);
    void removeTile(const std::shared_ptr<LetterTile>& tile);
    [[nodiscard]] double rackLine() const;
    [[nodiscard]] double underFingerScale() const;
    [[nodiscard]] bool tileIsWaiting(const LetterTile& tile) const;
    // Moves a tile into the flight layer where it stands on screen.
    void liftIntoFlightLayer(const std::shared_ptr<LetterTile>& tile);
    // Ends a drag under way: its tile goes home (or puffs) unless the screen is going away.
    void cancelDrag(bool animate = true);

    MessagingSceneServices s_;
    SharePopup sharePopup_;
    std::vector<MessagingTileSet> sets_;
    std::shared_ptr<MatchState> match_;
    int setIndex_ = 1, colorIndex_ = 1;
    messaging::TileKeyCounter keys_;

    std::unique_ptr<PlayingBoardView> board_, fadingBoard_;
    std::shared_ptr<platform::RectObject> background_;
    std::shared_ptr<NavigationBar> navBar_;
    std::shared_ptr<Toolbar> toolbar_;
    std::shared_ptr<CustomButton> fullBoardButton_, restoreButton_, moreButton_, keyboardButton_;
    std::shared_ptr<platform::RectObject> stripBar_;
    std::shared_ptr<platform::ScrollView> strip_;
    std::shared_ptr<platform::GroupObject> panel_, panelContent_;
    std::shared_ptr<platform::RectObject> panelBar_;
    Rack stripRack_, panelRack_;
    std::shared_ptr<AnimatedSprite> puff_;
    std::shared_ptr<platform::GroupObject> dragLayer_;
    // Tiles flying home or vanishing, in content coordinates above the screen.
    std::shared_ptr<platform::GroupObject> flightLayer_;

    // Where a tile belongs: its set and its rack.
    struct TileHome {
        int set = 1;
        bool onPanel = false;
    };
    // Every tile made, by key, with its home; the waiting ones per set by key.
    std::map<int, TileHome> homes_;
    std::map<int, std::shared_ptr<LetterTile>> tiles_;
    std::map<int, std::map<int, std::shared_ptr<LetterTile>>> waiting_;  // set index → key → tile

    // The drag.
    std::shared_ptr<LetterTile> dragged_;   // the tile in the drag layer
    std::shared_ptr<LetterTile> touched_;   // the tile the touch began on
    platform::TouchId touchId_ = 0;
    platform::Point touchStart_;
    bool dragging_ = false;
    bool pickUpLocked_ = false;
    platform::TimerId pickUpTimer_ = 0;
};

}  // namespace wd
