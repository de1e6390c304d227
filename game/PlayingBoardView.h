#pragma once
// The board on screen: the diamond drawn inside a scroll view, with the snap back to the
// centre on release, the double-tap zoom, the upright full-board view, the scrolls to a
// scoring zone and the square snapshot "WendrakeMessage.png". It owns the board model
// (PlayingBoard): it maps a finger's position onto the board for the model, and shows
// what the model answers (a click, the tile sliding onto its square).
//
// Structure: scrollView > boardDisplayGroup (origin at the board's centre) > a group
// turned 45° holding the cached layer of what never moves (the background square, the big
// logo, the clipped edge labels and the squares, turned back −45°) and above it
// boardTileDisplayGroup (turned back alike, in the squares' coordinates) with every laid
// tile.
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Colors.h"
#include "game/BoardTile.h"
#include "game/LetterTile.h"
#include "game/PlayingBoard.h"
#include "platform/Display.h"
#include "platform/Scope.h"
#include "platform/ScrollView.h"
#include "platform/Transitions.h"
#include "ui/CustomButton.h"

namespace platform {
class Files;
class Renderer;
}  // namespace platform

namespace wd {

class Defaults;

// What the board view needs from the application.
struct BoardViewServices {
    platform::Display& display;
    platform::Stage& stage;
    platform::TimerService& timers;
    platform::TransitionService& transitions;
    const platform::Clock& clock;
    Defaults& defaults;  // the zoom writes xValueToScrollTo and yValueToScrollTo
    const Colors& colors;
    const platform::Files& files;          // the snapshot goes into the documents directory
    platform::Renderer* renderer = nullptr;  // draws the snapshot; none: no picture is written
    std::string platformName;              // "Android" adds the Google Play badge to the snapshot
    std::function<void()> playClickSound;  // Sounds:play(Sounds.click)
    std::function<std::optional<std::string>()> loggedInUsername;
};

class PlayingBoardView {
public:
    // PlayingBoard:initBoardInstanceWithParameters: the model, then the view. The screen
    // inserts scrollView() into its own view.
    [[nodiscard]] static std::unique_ptr<PlayingBoardView> initBoardInstanceWithParameters(
        BoardViewServices services, BoardLayoutParameters parameters);
    PlayingBoardView(BoardViewServices services, BoardLayoutParameters parameters);
    ~PlayingBoardView();
    PlayingBoardView(const PlayingBoardView&) = delete;
    PlayingBoardView& operator=(const PlayingBoardView&) = delete;

    [[nodiscard]] PlayingBoard& model() { return board_; }
    [[nodiscard]] const PlayingBoard& model() const { return board_; }
    [[nodiscard]] const BoardLayoutParameters& parameters() const { return board_.parameters(); }

    // ---- Display structure
    [[nodiscard]] const std::shared_ptr<platform::ScrollView>& scrollView() const { return scrollView_; }
    [[nodiscard]] platform::GroupObject& boardDisplayGroup() const { return *boardDisplayGroup_; }
    [[nodiscard]] platform::GroupObject& boardTileDisplayGroup() const { return *boardTileDisplayGroup_; }
    [[nodiscard]] platform::GroupObject& wendrakeLogo() const { return *wendrakeLogo_; }
    [[nodiscard]] platform::RectObject& boardBackground() const { return *background_; }
    [[nodiscard]] platform::ContainerObject& edgeLabels() const { return *edgeLabels_; }
    // The cached layer of the board's unmoving parts, and the squares' group inside it.
    [[nodiscard]] platform::GroupObject& boardBase() const { return *boardBase_; }
    [[nodiscard]] platform::GroupObject& squaresLayer() const { return *squaresLayer_; }
    // The drawn square of a square of the model; none outside the diamond.
    [[nodiscard]] platform::GroupObject* boardTileView(int row, int col) const;
    // The snapshot extras (drawCornerLogo only); none otherwise.
    [[nodiscard]] platform::GroupObject* cornerLogo() const { return cornerLogo_.get(); }
    [[nodiscard]] platform::ImageObject* appStoreBadge() const { return appStoreBadge_.get(); }
    [[nodiscard]] platform::ImageObject* googlePlayBadge() const { return googlePlayBadge_.get(); }
    [[nodiscard]] platform::TextObject* infoTextLabel() const { return infoTextLabel_.get(); }

    // ---- View state
    // Set by a double tap or a snapshot until that change ends; the screens ignore tile
    // touches meanwhile.
    [[nodiscard]] bool boardIsZooming() const { return boardIsZooming_; }
    [[nodiscard]] bool autoScrollToScoringZoneIsTakingPlace() const { return autoScrollToScoringZoneIsTakingPlace_; }
    [[nodiscard]] bool boardWasZoomedWithFullBoardButton() const { return boardWasZoomedWithFullBoardButton_; }
    [[nodiscard]] const std::optional<platform::TapEvent>& lastDoubleTapEvent() const { return lastDoubleTap_; }
    [[nodiscard]] double boardScale() const;
    [[nodiscard]] double boardRotation() const;
    [[nodiscard]] bool isZoomedIn() const { return boardScale() > 1; }
    [[nodiscard]] bool isInFullView() const { return boardScale() < 1; }
    // The scale of a rack-sized tile that fills one square of the zoomed board on screen.
    [[nodiscard]] double zoomedTileScale() const;

    // The screen's two buttons (both call fullBoardButtonActivated), handed over after
    // construction; the board enables, disables and fades them.
    void setFullBoardButton(std::shared_ptr<CustomButton> button) { fullBoardButton_ = std::move(button); }
    void setRestoreBoardButton(std::shared_ptr<CustomButton> button) { restoreBoardButton_ = std::move(button); }
    [[nodiscard]] CustomButton* fullBoardButton() const { return fullBoardButton_.get(); }
    [[nodiscard]] CustomButton* restoreBoardButton() const { return restoreBoardButton_.get(); }

    // ---- Operations
    // At scale 1: scrolls to the board's centre; otherwise zooms out (from the full view
    // through a restore, so the board ends upright at scale 1).
    void scrollViewToCenter();
    // Scroll to a scoring zone; ignored while another zone scroll runs.
    void scrollViewToTop();
    void scrollViewToBottom();
    void scrollViewToLeft();
    void scrollViewToRight();
    // The action of both screen buttons: true, or none when it first zooms out (the full
    // view follows 100 ms after the zoom out).
    std::optional<bool> fullBoardButtonActivated();
    // Back from the full view to the normal one.
    void restoreBoardFromFullView();
    // Writes the square picture into the documents directory and calls onDone with true
    // once the board is back (false when the picture could not be written). Ignored while
    // a snapshot runs.
    void snapshotBoard(std::function<void(bool)> onDone = {});

    // ---- Drawn tiles: the model's operations on the tiles the screen made
    // Lets the view find a drawn tile from its game fields (the ones below register too).
    void registerLetterTile(const std::shared_ptr<LetterTile>& tile);
    // A drop at `dropPoint` (the drag group's position, content coordinates): true when
    // placed, false when a rack tile goes back to the rack, none when nothing moved.
    std::optional<bool> tileWasDroppedOnBoard(const std::shared_ptr<LetterTile>& tile, platform::Point dropPoint,
                                              bool ignoreSquareColor = false);
    void placeTileOntoBoard(const std::shared_ptr<LetterTile>& tile, platform::Point dropPoint, SquarePos square,
                            PlacementStart start);
    // Every tile moved this turn slides back to the square of its last commit.
    void returnWendrakedTilesToPreviousSquares();
    void connectLetterTileToBoard(const std::shared_ptr<LetterTile>& tile);
    void disconnectLetterTileFromBoard(const std::shared_ptr<LetterTile>& tile);

    // Where a square's centre lies in boardTileDisplayGroup.
    [[nodiscard]] platform::Point squarePosition(SquarePos square) const;
    // A point of the content area on the board, through the board's current scroll,
    // scale and rotation.
    [[nodiscard]] BoardDrop boardDropAt(platform::Point content) const;
    // The row and column under a point of the content area; none beyond the board's lines.
    [[nodiscard]] std::optional<SquarePos> squareAt(platform::Point content) const;

private:
    void buildView();
    void buildBackgroundAndLogo(platform::GroupObject& base);
    void buildEdgeLabels(platform::GroupObject& base);
    void buildSquares();
    void buildSnapshotExtras();

    void showPlacement(const TilePlacement& placement, platform::Point dropPoint);
    [[nodiscard]] std::shared_ptr<LetterTile> drawnTile(const LetterTileRef& data) const;

    void releaseSnap(const platform::ScrollEvent& event);
    bool doubleTap(const platform::TapEvent& event);
    void zoomIn();
    void zoomOut(bool fromFullView);
    [[nodiscard]] platform::Step zoomOutSteps(bool fromFullView);
    [[nodiscard]] platform::Step settleAfterZoom(double boardAt, platform::Point viewAt, std::function<void()> last);
    void enterFullView();
    [[nodiscard]] platform::Step restoreSteps();
    void zoneScroll(double x, double y);
    void takeSnapshotPicture();
    void setSnapshotExtrasAlpha(double alpha);

    // The board group's channel: a new change replaces the one running.
    void animateBoard(platform::Step change);
    // A standard-time tween of the board group.
    [[nodiscard]] platform::Step boardTween(platform::TransitionParams params) const;
    void animateLogoRotation(double rotation);
    void fadeButtons(double fullBoardAlpha, double restoreAlpha);
    void enableButtons(bool enabled);
    void jumpTo(double x, double y);
    void scrollTo(double x, double y, platform::Millis time, std::function<void()> then = {});
    // Ends a change: the flag and the lock go, unless a snapshot holds them.
    void endChange();

    [[nodiscard]] double W() const;  // the content width
    [[nodiscard]] double B() const { return parameters().boardDiagonalLength; }
    [[nodiscard]] double h() const;  // half the scroll view's height setting

    BoardViewServices s_;
    BoardTileStyle tileStyle_;
    PlayingBoard board_;

    std::shared_ptr<platform::ScrollView> scrollView_;
    std::shared_ptr<platform::GroupObject> boardDisplayGroup_, turnedGroup_, boardBase_, wendrakeLogo_;
    std::shared_ptr<platform::RectObject> background_;
    std::shared_ptr<platform::ContainerObject> edgeLabels_;
    std::shared_ptr<platform::GroupObject> boardTileDisplayGroup_, squaresLayer_;
    std::vector<std::shared_ptr<platform::GroupObject>> squareViews_;  // in the model's square order
    std::shared_ptr<platform::GroupObject> cornerLogo_;
    std::shared_ptr<platform::ImageObject> appStoreBadge_, googlePlayBadge_;
    std::shared_ptr<platform::TextObject> infoTextLabel_;

    std::shared_ptr<CustomButton> fullBoardButton_, restoreBoardButton_;
    std::map<const LetterTileData*, std::weak_ptr<LetterTile>> tiles_;

    bool boardIsZooming_ = false;
    bool autoScrollToScoringZoneIsTakingPlace_ = false;
    bool boardWasZoomedWithFullBoardButton_ = false;
    bool snapshotIsRunning_ = false;
    std::function<void(bool)> snapshotDone_;
    std::future<bool> snapshotWrite_;  // the picture being written
    std::optional<platform::TapEvent> lastDoubleTap_;
    platform::ListenerId tapListener_ = 0;
    platform::Scope scope_;  // declared last: cancels the timers and animations first
};

}  // namespace wd
