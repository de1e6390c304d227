// Dragging tiles with the finger: the refusals when a touch begins, the pick-up, the
// rearranging and edge scrolls while it moves, and the four cases of a drop. A drag under
// way always ends (released or cancelled) and gives back the scroll lock and the focus.
#include "core/Defaults.h"
#include "game/screen/GameScene.h"
#include "platform/Stage.h"

namespace wd {

namespace {

using platform::Step;
using platform::TouchPhase;
using platform::TransitionParams;

// Width, in content units, of the strip along the edges where a dragged committed tile scrolls the
// board. moveDrag adds one tile size to it at the top and two at the bottom, so tiles of 40 give
// strips of 10 at the sides, 50 at the top and 90 at the bottom.
constexpr double kEdgeReach = 10;

}  // namespace

// Turns the raw touch target into the shared pointer held in allLetterTiles. The key alone is not
// enough: the found entry must be the same object, so a LetterTile outside that map gives null
// even if its key matches. A null target gives null too.
std::shared_ptr<LetterTile> GameScene::tileFor(const platform::DisplayObject* object) const {
    const auto* tile = dynamic_cast<const LetterTile*>(object);
    if (tile == nullptr) return nullptr;
    const auto it = state_.allLetterTiles.find(tile->data()->letterTileKey);
    return it != state_.allLetterTiles.end() && it->second.get() == tile ? it->second : nullptr;
}

// The dragged tile sits at 0, 0 of the drag group, so the group's position is the tile's own,
// above the finger by tileOffsetAboveFingerWhenMoving. Drops are judged by this point, not by the
// finger.
platform::Point GameScene::dropPoint() const { return {dragGroup_->x(), dragGroup_->y()}; }

bool GameScene::insideBoardView(platform::Point p) const {
    const double top = s_.defaults.navBarHeight;
    return p.y > top && p.y < top + s_.defaults.scrollViewHeight && p.x > 0 && p.x < contentWidth();
}

// Slots count from 1. With tiles 40 wide, the point must be less than 20 from the centre on both
// axes, and the lowest matching slot wins. Occupied slots are returned as well; endDrag checks for
// that.
std::optional<int> GameScene::swapSlotUnder(platform::Point p) const {
    const double reach = s_.defaults.rackTileWidthAndHeight / 2;
    for (int i = 1; i <= static_cast<int>(swapSlots_.size()); ++i) {
        const platform::Point c = swapSlotCentre(i);
        if (std::abs(c.x - p.x) < reach && std::abs(c.y - p.y) < reach) return i;
    }
    return std::nullopt;
}

// True means the touch is used up here, even when it is refused; false lets it go on to whatever
// else listens.
bool GameScene::letterTileTouched(const platform::TouchEvent& event) {
    const auto tile = tileFor(event.target);
    if (!tile || !board_ || boardMissing_) return false;
    // The drag under way always goes on to its end, whatever changed meanwhile.
    if (dragged_ && dragged_ == tile && event.id == dragTouch_ && event.phase != TouchPhase::Began) {
        if (event.phase == TouchPhase::Moved) moveDrag(tile, event);
        else endDrag(tile);
        return true;
    }
    const LetterTileData& d = *tile->data();
    const MatchGame* game = currentGame();
    const auto viewer = viewerColor();
    TouchInputs in;
    in.began = event.phase == TouchPhase::Began;
    in.tileIsReturning = state_.tileIsReturningToRack;
    in.boardIsZooming = board_->boardIsZooming();
    in.pickUpIsBlocked = state_.tilePickUpIsBlocked;
    in.gameOrMatchOver = state_.matchState->matchOver || (game != nullptr && game->gameOver);
    in.viewerHasSeat = viewer.has_value();
    in.tileIsViewers = viewer && d.playerColor == *viewer;
    in.tileOnSquare = d.boardTile.has_value();
    in.boardInFullView = board_->isInFullView();
    // Only the lower edge is tested, so a finger on the navigation bar also counts as over the
    // board.
    in.fingerOverBoard = event.y < s_.defaults.navBarHeight + s_.defaults.scrollViewHeight;
    in.tileCommitted = d.alreadyPlayed;
    in.viewerHasScored = viewer && game != nullptr && game->scoreOf(*viewer) > 0;
    in.tileInScoringZone = d.inScoringZone;
    switch (touchAnswerFor(in)) {
        case TouchAnswer::ignore:
            return true;
        case TouchAnswer::passOn:
            return false;
        case TouchAnswer::take:
            break;
    }
    // A move or release without a drag of its own, or a second tile touched during a drag, is
    // swallowed without effect.
    if (event.phase == TouchPhase::Began && !dragged_) return beginDrag(tile, event);
    return true;
}

bool GameScene::beginDrag(const std::shared_ptr<LetterTile>& tile, const platform::TouchEvent& event) {
    const Defaults& d = s_.defaults;
    state_.tilePickUpIsBlocked = true;
    // A timer left from an earlier pick-up would lift the new block too soon: after pick-ups at 0
    // and 400 ms, the old one would fire at 500, only 100 ms into the second.
    s_.ui.timers.cancel(pickUpTimer_);
    pickUpTimer_ = s_.ui.timers.performWithDelay(
        pickUpBlockTime, scope().guard([this] { state_.tilePickUpIsBlocked = false; }), 1, &scope());
    click();
    // The lock and the focus are taken together, and endDrag and finishDragNow both give them
    // back; a path that skipped this would leave the board unable to scroll.
    board_->scrollView()->setIsLocked(true);
    s_.ui.stage.setFocus(tile.get(), event.id);
    // The pick-up takes over the tile from whatever moved it.
    s_.ui.transitions.stopChannel(*tile);
    s_.ui.transitions.cancelAll(*tile);
    dragGroup_->DisplayObject::toFront();
    dragGroup_->insert(tile);
    tile->setPosition(0, 0);
    tile->setAlpha(1);
    tile->setRotation(0);
    dragGroup_->setPosition(event.x, event.y - d.tileOffsetAboveFingerWhenMoving);
    board_->disconnectLetterTileFromBoard(tile);
    dragged_ = tile;
    dragTouch_ = event.id;

    const bool zoomed = board_->isZoomedIn();
    const double underFinger = zoomed ? board_->zoomedTileScale() : d.letterTileScaleUnderFinger;
    const bool overBoard = event.y < d.navBarHeight + d.scrollViewHeight;
    // Over a zoomed board the tile takes its scale at once; elsewhere it grows over tileSnapTime.
    // A tile lifted from below the board also leaves the viewer's rack map here, and
    // dropBackToRack enters it again.
    if (overBoard && zoomed) {
        tile->setScale(underFinger);
    } else {
        if (!overBoard) viewerRack().erase(tile->data()->letterTileKey);
        TransitionParams grow;
        grow.time = d.tileSnapTime;
        grow.xScale = grow.yScale = underFinger;
        s_.ui.transitions.play(*tile, Step::tween(tile, grow), &scope());
    }
    if (board_->isInFullView()) board_->restoreBoardFromFullView();
    return true;
}

// The first move lifts the pick-up block without waiting for the timer. An uncommitted tile
// rearranges the rack; a committed one can only scroll the board, one direction per event, with
// the sides tested before top and bottom.
void GameScene::moveDrag(const std::shared_ptr<LetterTile>& tile, const platform::TouchEvent& event) {
    const Defaults& d = s_.defaults;
    state_.tilePickUpIsBlocked = false;
    dragGroup_->setPosition(event.x, event.y - d.tileOffsetAboveFingerWhenMoving);
    const platform::Point drop = dropPoint();
    LetterTileData& data = *tile->data();
    const double r = d.rackTileWidthAndHeight;
    if (!data.alreadyPlayed) {
        if (std::abs(drop.y - rackRowY()) < r / 2) {
            for (int i = 1; i <= rackSlotCount; ++i) {
                const platform::Point c = rackSlotCentre(i);
                if (std::abs(c.x - drop.x) < r / 2 && std::abs(c.y - drop.y) < r / 2) {
                    // The tile adopts the slot it hovers over, so its home follows the finger:
                    // slot 3 with tiles of 40 gives tileRackX 120. Where no slot matches, the last
                    // one stays.
                    data.rackIndex = i;
                    data.tileRackX = i * r;
                    data.tileRackY = 0;
                    break;
                }
            }
            rearrangeRackAroundDraggedTile(tile, drop.x);
        }
        return;
    }
    // A committed tile near an edge scrolls the board.
    if (event.x < kEdgeReach) board_->scrollViewToLeft();
    else if (event.x > contentWidth() - kEdgeReach) board_->scrollViewToRight();
    else if (event.y < r + kEdgeReach) board_->scrollViewToTop();
    else if (event.y > contentHeight() - (2 * r + kEdgeReach)) board_->scrollViewToBottom();
}

// Serves releases and cancelled touches alike. The lock, focus and dragged_ are cleared before the
// drop is handled, while the drag group keeps its position, so dropPoint still holds for the drop
// methods.
void GameScene::endDrag(const std::shared_ptr<LetterTile>& tile) {
    board_->scrollView()->setIsLocked(false);
    s_.ui.stage.setFocus(nullptr, dragTouch_);
    dragged_.reset();
    tile->DisplayObject::toFront();
    const platform::Point drop = dropPoint();
    LetterTileData& d = *tile->data();
    const auto slot = swapSlotUnder(drop);
    const bool freeSlot = slot && !swapSlotIsOccupied(*slot);
    switch (dropCaseFor(state_.swapPopoverIsShown, freeSlot, insideBoardView(drop), d.alreadyPlayed)) {
        case DropCase::intoSwapSlot:
            dropIntoSwapSlot(tile, *slot);
            break;
        case DropCase::ontoBoard:
            // Both false and no answer count as not placed: the tile then goes back to its
            // previous square, or to the rack if it had none.
            if (board_->tileWasDroppedOnBoard(tile, drop) != std::optional<bool>(true)) {
                if (d.previousBoardTile) board_->placeTileOntoBoard(tile, drop, *d.previousBoardTile, PlacementStart::FromDrop);
                else returnTileToRack(tile);
            }
            break;
        case DropCase::backToRack:
            dropBackToRack(tile);
            break;
        case DropCase::backOnSquare:
            // With neither square known nothing is placed here, and the check after the switch
            // sends the tile to the rack.
            if (const auto square = d.boardTile ? d.boardTile : d.previousBoardTile)
                board_->placeTileOntoBoard(tile, drop, *square, PlacementStart::FromDrop);
            break;
    }
    // Whatever the case, the drag layer ends empty.
    if (tile->parent() == dragGroup_.get()) dropBackToRack(tile);
    updateToolbarButtons();
}

void GameScene::dropIntoSwapSlot(const std::shared_ptr<LetterTile>& tile, int slot) {
    const platform::Point drop = dropPoint();
    swapSlotsGroup_->insert(tile);
    // The new parent has its own coordinates; converting the drop point keeps the tile where it
    // was released, so the slide starts there without a jump.
    const platform::Point local = swapSlotsGroup_->contentToLocal(drop.x, drop.y);
    tile->setPosition(local.x, local.y);
    LetterTileData& d = *tile->data();
    state_.letterTilesToSwap[d.letterTileKey] = tile;
    viewerRack().erase(d.letterTileKey);
    // The old slot is given up before swapRackTile is overwritten with the new number, which is
    // the record of the slot the tile holds.
    freeSwapSlotOf(*tile);
    swapSlots_[slot - 1].tileIsOccupied = true;
    d.swapRackTile = slot;
    const double slotSize = s_.defaults.rackTileWidthAndHeight * s_.defaults.scaleMultiplier;
    TransitionParams t;
    t.time = s_.defaults.tileSnapTime;
    // Slot centres lie at multiples of the enlarged tile size: tiles of 40 with a multiplier of
    // 1.5 put slot 2 at 120.
    t.x = slot * slotSize;
    t.y = 0;
    t.xScale = t.yScale = s_.defaults.letterTileScaleOnRack * s_.defaults.scaleMultiplier;
    s_.ui.transitions.play(*tile, Step::tween(tile, t), &scope());
    click();
}

void GameScene::dropBackToRack(const std::shared_ptr<LetterTile>& tile) {
    // The slot is settled before the home position is computed below, so the tile slides to the
    // slot it will keep.
    giveFreeSlotIfHomeTaken(*tile);
    click();
    const platform::Point drop = dropPoint();
    rackGroup_->DisplayObject::toFront();
    rackGroup_->insert(tile);
    LetterTileData& d = *tile->data();
    // Erasing does nothing for a tile that was not up for a swap, so drops from the board and the
    // rack can share this path.
    state_.letterTilesToSwap.erase(d.letterTileKey);
    freeSwapSlotOf(*tile);
    d.location = "rack";
    viewerRack()[d.letterTileKey] = tile;
    board_->disconnectLetterTileFromBoard(tile);
    const platform::Point local = rackGroup_->contentToLocal(drop.x, drop.y);
    tile->setPosition(local.x, local.y);
    const platform::Point home = rackPositionForTile(*tile);
    TransitionParams t;
    t.time = s_.defaults.tileSnapTime;
    t.x = home.x;
    t.y = home.y;
    t.xScale = t.yScale = s_.defaults.letterTileScaleOnRack;
    s_.ui.transitions.play(*tile, Step::tween(tile, t), &scope());
}

// Does nothing without a drag. The scroll lock is released only if there is a board, while the
// focus and dragged_ are cleared either way.
void GameScene::finishDragNow() {
    if (!dragged_) return;
    if (board_) board_->scrollView()->setIsLocked(false);
    s_.ui.stage.setFocus(nullptr, dragTouch_);
    dragged_.reset();
}

}  // namespace wd
