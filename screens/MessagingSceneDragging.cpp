// The tiles' touches: a tile on the board is picked up as the touch begins, a tile in a
// slot once the finger moves far enough up or down (any move on the panel), a sideways
// move scrolls the strip instead. A drop on the board places the tile on the nearest free
// square and refills its slot; any other end sends a slot tile home and puffs a board tile
// away. A drag always ends with the board unlocked and the touch focus released.
#include "core/Defaults.h"
#include "core/Sounds.h"
#include "platform/Stage.h"
#include "screens/MessagingScene.h"

namespace wd {

namespace {
using platform::Step;
using platform::TouchPhase;
using platform::TransitionParams;
constexpr double kVanishScale = 0.1;
}  // namespace

// The content y that parts board from rack. panel_->y() is the panel's centre, so half its height
// is taken off to get its top edge; otherwise the strip's top edge counts, also while the panel is
// travelling between its two places.
double MessagingScene::rackLine() const {
    const Defaults& d = s_.defaults;
    if (panelIsUp()) return panel_->y() - (3 * d.qwertyRackTileWidthAndHeight + d.qwertyRackBorder) / 2;
    return d.navBarHeight + d.scrollViewHeight;
}

// For tiles out of a slot. With the board zoomed in they grow to the board scale times the zoom
// factor, the same product pickUpFromBoard sets on its own tiles.
double MessagingScene::underFingerScale() const {
    const Defaults& d = s_.defaults;
    if (board_ && board_->isZoomedIn()) return board_->parameters().letterTileScaleOnBoard * d.boardZoomedScaleFactor;
    return d.letterTileScaleUnderFinger;
}

// Drives one drag from Began to Ended or Cancelled. touched_ and touchId_ name the tile and finger
// in charge, dragged_ the tile being carried; touched_ without dragged_ is a slot tile whose move
// is still undecided. Touches of other fingers are answered with true and change nothing.
bool MessagingScene::tileTouched(const std::shared_ptr<LetterTile>& tile, const platform::TouchEvent& event) {
    if (!board_) return false;
    // The drag under way goes on to its end, whatever else changed.
    const bool ours = touched_ == tile && event.id == touchId_;
    // A zoom swallows new touches, but the finger in charge must get through: without its Ended
    // the focus, touched_ and the scroll lock would stay set.
    if (board_->boardIsZooming() && !ours) return true;
    // A grab here would fight the running sequence, whose last step puts the tile in its slot or
    // removes it.
    if (tile->parent() == flightLayer_.get()) return true;  // on its way home or vanishing
    const Defaults& d = s_.defaults;
    switch (event.phase) {
        case TouchPhase::Began: {
            if (pickUpLocked_ || touched_ || dragged_) return true;
            const bool onSquare = tile->data()->boardTile.has_value();
            // In full view a tile on a square cannot be lifted; a touch on a slot tile goes on and
            // brings the board back below.
            if (onSquare && board_->isInFullView()) return true;
            touched_ = tile;
            touchId_ = event.id;
            touchStart_ = {event.x, event.y};
            s_.ui.ui.stage.setFocus(tile.get(), event.id);
            // A tile without a square that is touched above the rack line is lifted at once too,
            // without waiting for a move.
            if (onSquare || event.y < rackLine()) pickUpFromBoard(tile, event);
            if (board_->isInFullView()) board_->restoreBoardFromFullView();
            return true;
        }
        case TouchPhase::Moved:
            if (!ours) return true;
            if (dragging_) {
                // The first move ends the lock early. It thus holds back the next pick-up only
                // after a tap without movement, until pickUpLockTime has passed.
                pickUpLocked_ = false;
                // Only the layer follows the finger; the tile stays at 0,0 inside it, so its scale
                // can animate undisturbed.
                dragLayer_->setPosition(event.x, event.y - d.tileOffsetAboveFingerWhenMoving);
                return true;
            }
            // The travel is measured from where the touch began, not from the last event, so a
            // slow move adds up. Until it is long enough the answer is nothing and the touch stays
            // open.
            switch (messaging::answerToMove(event.x - touchStart_.x, event.y - touchStart_.y, panelIsUp())) {
                case messaging::MoveAnswer::pickUp:
                    // A tile found waiting surely has an entry in homes_, which pickUpFromSlot
                    // reads with at().
                    if (tileIsWaiting(*tile)) pickUpFromSlot(tile, event);
                    break;
                case messaging::MoveAnswer::scrollStrip:
                    // The strip takes the rest of the touch and scrolls.
                    s_.ui.ui.stage.setFocus(nullptr, touchId_);
                    // From here on the touch is no longer ours, so its later events cannot lift
                    // this tile.
                    touched_.reset();
                    if (homes_.contains(tile->data()->letterTileKey) && !homes_.at(tile->data()->letterTileKey).onPanel)
                        strip_->takeFocus(event);
                    break;
                case messaging::MoveAnswer::nothing:
                    break;
            }
            return true;
        case TouchPhase::Ended:
        case TouchPhase::Cancelled: {
            if (!ours) return true;
            dragging_ = false;
            s_.ui.ui.stage.setFocus(nullptr, touchId_);
            // The drag's state is cleared before the drop is judged, so a new touch can begin
            // while this tile still flies; carried keeps the tile in hand for the calls below.
            touched_.reset();
            auto carried = std::move(dragged_);
            dragged_.reset();
            if (!carried) return true;  // a tap or a swipe
            board_->scrollView()->setIsLocked(false);
            // A cancelled touch never places the tile, even above a free square.
            if (event.phase == TouchPhase::Cancelled) returnOrRemove(carried, d.tileSnapTime);
            else dropTile(carried);
            return true;
        }
    }
    return true;
}

void MessagingScene::pickUpFromBoard(const std::shared_ptr<LetterTile>& tile, const platform::TouchEvent& event) {
    const Defaults& d = s_.defaults;
    pickUpLocked_ = true;
    // An earlier pick-up's timer would open the new lock too soon: set at 0 ms and left running,
    // it would fire at 500 ms and cut a lock taken at 300 ms down to 200 ms.
    s_.ui.ui.timers.cancel(pickUpTimer_);
    pickUpTimer_ = s_.ui.ui.timers.performWithDelay(pickUpLockTime, scope().guard([this] { pickUpLocked_ = false; }),
                                                    1, &scope());
    s_.ui.sounds.play(Sound::click);
    board_->scrollView()->setIsLocked(true);
    const bool zoomed = board_->isZoomedIn();
    board_->disconnectLetterTileFromBoard(tile);
    // Animations still running are stopped first, else they could overwrite the position and scale
    // set below.
    s_.ui.ui.transitions.cancelAll(*tile);
    s_.ui.ui.transitions.stopChannel(*tile);
    dragLayer_->DisplayObject::toFront();
    dragLayer_->insert(tile);
    tile->setPosition(0, 0);
    dragLayer_->setPosition(event.x, event.y - d.tileOffsetAboveFingerWhenMoving);
    if (zoomed) {
        tile->setScale(board_->parameters().letterTileScaleOnBoard * d.boardZoomedScaleFactor);
    } else {
        TransitionParams grow;
        grow.time = d.tileSnapTime;
        grow.xScale = grow.yScale = d.letterTileScaleUnderFinger;
        s_.ui.ui.transitions.play(*tile, Step::tween(tile, grow), &scope());
    }
    dragged_ = tile;
    dragging_ = true;
}

void MessagingScene::pickUpFromSlot(const std::shared_ptr<LetterTile>& tile, const platform::TouchEvent& event) {
    const Defaults& d = s_.defaults;
    const int key = tile->data()->letterTileKey;
    // Off the waiting list, the tile is passed over by set and colour changes while it is carried.
    // Its entry in homes_ stays, which is how it finds its way back.
    waiting_[homes_.at(key).set].erase(key);
    s_.ui.sounds.play(Sound::click);
    s_.ui.ui.transitions.cancelAll(*tile);
    s_.ui.ui.transitions.stopChannel(*tile);
    // A replacement may be grabbed while it is still fading in; stopping that fade at, say, 0.4
    // would leave it half transparent.
    tile->setAlpha(1);
    dragLayer_->DisplayObject::toFront();
    dragLayer_->insert(tile);
    tile->setPosition(0, 0);
    dragLayer_->setPosition(event.x, event.y - d.tileOffsetAboveFingerWhenMoving);
    TransitionParams grow;
    grow.time = d.tileSnapTime;
    grow.xScale = grow.yScale = underFingerScale();
    s_.ui.ui.transitions.play(*tile, Step::tween(tile, grow), &scope());
    dragged_ = tile;
    dragging_ = true;
}

void MessagingScene::dropTile(const std::shared_ptr<LetterTile>& tile) {
    const Defaults& d = s_.defaults;
    // The drop point is the carried tile's, which lies tileOffsetAboveFingerWhenMoving above the
    // finger.
    const platform::Point drop{dragLayer_->x(), dragLayer_->y()};
    const platform::ScrollView& area = *board_->scrollView();
    // When the view is exactly scrollViewHeight high, the two halves cancel and this is area.y();
    // a view 100 lower in height gives area.y() - 50.
    const double boardTop = area.y() + area.height() / 2 - d.scrollViewHeight / 2;
    if (!messaging::dropIsOverBoard(drop.x, drop.y, rackLine(), boardTop, contentWidth())) {
        returnOrRemove(tile, d.tileSnapTime);
        return;
    }
    // The board's answer has three values; an empty one counts like false, as not placed.
    if (board_->tileWasDroppedOnBoard(tile, drop, true) != std::optional<bool>(true)) {
        returnOrRemove(tile, d.tileReturnToRackTime);
        return;
    }
    LetterTileData& data = *tile->data();
    // placedOnBoard is still false only at a tile's first placing, so its slot is refilled once;
    // later moves from square to square make no new tile. Test before setting it.
    if (!data.placedOnBoard) replaceTileInSlot(*tile);
    data.placedOnBoard = true;
}

void MessagingScene::liftIntoFlightLayer(const std::shared_ptr<LetterTile>& tile) {
    // The place on screen must be read before the insert, which changes the parent that x and y
    // refer to.
    const platform::Point at = tile->parent() ? tile->parent()->localToContent(tile->x(), tile->y())
                                              : platform::Point{tile->x(), tile->y()};
    flightLayer_->DisplayObject::toFront();
    flightLayer_->insert(tile);
    tile->setPosition(at.x, at.y);
}

// Ends a drag that placed nothing. A tile that was never placed, is not waiting already and has a
// known home flies back; any other takes the puff and is deleted.
void MessagingScene::returnOrRemove(const std::shared_ptr<LetterTile>& tile, platform::Millis time) {
    LetterTileData& data = *tile->data();
    const int key = data.letterTileKey;
    s_.ui.ui.transitions.cancelAll(*tile);
    s_.ui.ui.transitions.stopChannel(*tile);
    liftIntoFlightLayer(tile);
    if (!data.placedOnBoard && !tileIsWaiting(*tile) && homes_.contains(key)) {
        // It counts as waiting from the start of the flight, so waitingTile finds it and a colour
        // change reaches it before it lands.
        waiting_[homes_.at(key).set][key] = tile;
        tile->setRotation(0);
        // The target is fixed here; if the strip scrolls during the flight, landInSlot still ends
        // in the right slot because it uses the layer's own coordinates.
        const platform::Point home = slotCentreOnScreen(*tile);
        TransitionParams fly;
        fly.time = time;
        fly.x = home.x;
        fly.y = home.y;
        fly.xScale = fly.yScale = s_.defaults.letterTileScaleOnRack;
        s_.ui.ui.transitions.play(*tile, Step::sequence({Step::tween(tile, fly), Step::call([this, tile] {
                                                             landInSlot(tile);
                                                             s_.ui.sounds.play(Sound::click);
                                                         })}),
                                  &scope());
        return;
    }
    // A tile that has been on the board vanishes in a puff where it was let go.
    if (puff_) {
        // After the lift the tile's x and y are content coordinates, while the puff is placed in
        // those of the scene's view.
        const platform::Point local = view()->contentToLocal(tile->x(), tile->y());
        puff_->setPosition(local.x, local.y);
        puff_->DisplayObject::toFront();
        puff_->playAnimation();
    }
    s_.ui.sounds.play(Sound::puff);
    if (board_) board_->disconnectLetterTileFromBoard(tile);
    TransitionParams shrink;
    shrink.time = s_.defaults.tileSnapTime;
    shrink.xScale = shrink.yScale = kVanishScale;
    // Until the shrinking is done the tile stays in tiles_ and is counted by tileCount().
    s_.ui.ui.transitions.play(*tile, Step::sequence({Step::tween(tile, shrink), Step::call([this, tile] {
                                                         removeTile(tile);
                                                     })}),
                              &scope());
}

void MessagingScene::landInSlot(const std::shared_ptr<LetterTile>& tile) {
    const LetterTileData& d = *tile->data();
    const auto home = homes_.find(d.letterTileKey);
    if (home == homes_.end()) return;
    rackFor(home->second.onPanel).tiles->insert(tile);
    tile->setPosition(d.tileRackX.value_or(0), d.tileRackY.value_or(0));
    tile->setScale(rackScale(home->second.onPanel));
    // The set may have changed during the flight; the tile then lands hidden.
    tile->setAlpha(home->second.set == setIndex_ ? 1 : 0);
}

// Takes the tile out of the board's model, the display and both maps. The callback's own pointer
// keeps it alive until this returns.
void MessagingScene::removeTile(const std::shared_ptr<LetterTile>& tile) {
    const int key = tile->data()->letterTileKey;
    if (board_) board_->model().playedLetterTiles.erase(key);
    tile->removeSelf();
    tiles_.erase(key);
    homes_.erase(key);
}

// Does the clean-up of Ended without a touch event, also for a finger that has not lifted anything
// yet. Without animate the tile is left in the drag layer and is not listed as waiting again.
void MessagingScene::cancelDrag(bool animate) {
    if (touched_) s_.ui.ui.stage.setFocus(nullptr, touchId_);
    touched_.reset();
    dragging_ = false;
    auto carried = std::move(dragged_);
    dragged_.reset();
    if (!carried) return;
    if (board_) board_->scrollView()->setIsLocked(false);
    if (animate) returnOrRemove(carried, s_.defaults.tileSnapTime);
}

}  // namespace wd
