// The rack: its slots, drawing from a bag, showing and hiding a rack, rearranging around a
// dragged tile, shuffle, recall, the return of a refused tile, the position helpers, the
// arrival animation and the swap popover.
#include <iterator>

#include "core/Defaults.h"
#include "core/LocalizedStrings.h"
#include "core/Sounds.h"
#include "game/screen/GameScene.h"
#include "platform/Stage.h"

namespace wd {

namespace {

using platform::Step;
using platform::TransitionParams;

// Moves letter tiles between bag, rack, board and swap popover, and animates each move. A tile's
// rackIndex decides its place; the stored rack coordinates are derived from it and rewritten when
// the slot changes. Returning tiles enter the rack map at once, so their slot counts as held, then
// fly in a carrier group on the stage and join the rack group on landing. The swap popover works
// with the recall: opening it recalls placed tiles first, and cancelling waits for the swapped
// tiles to land. The transitions are tied to the scene's scope.
constexpr platform::Millis kRearrangeTime{200};
constexpr platform::Millis kShuffleTime{300};
constexpr platform::Millis kPopInStep{100};
constexpr platform::Millis kPopInShrinkTime{200};
constexpr platform::Millis kRackFadeTime{200};
// Multiplied by the slot number, so slot 1 starts to hide after 75 ms and slot 4 after 300 ms.
constexpr platform::Millis kHideStep{75};
// Added to the final scale, not multiplied: a tile meant to rest at 1.0 grows to 1.2 and then
// shrinks back.
constexpr double kPopInOvershoot = 0.2;
constexpr double kHiddenRackScale = 0.5;
constexpr double kPopoverHiddenBelow = 300;
constexpr double kPopoverCorner = 15;
constexpr double kSwapButtonCorner = 10;
constexpr double kDimmedAlpha = 0.5;
constexpr double kPressDarkening = 0.05;

TransitionParams scaleTo(double scale, platform::Millis time) {
    TransitionParams t;
    t.time = time;
    t.xScale = t.yScale = scale;
    return t;
}

}  // namespace

// ---- Slots --------------------------------------------------------------------------

void GameScene::buildRackSlots() {
    const double r = s_.defaults.rackTileWidthAndHeight;
    rackStrip_ = s_.ui.display.newRect(nullptr, contentWidth() / 2, rackRowY(), contentWidth(), r);
    rackStrip_->setName("rackStrip");
    rackStrip_->setFillColor(s_.ui.colors.toolBarColor);
    rackGroup_ = s_.ui.display.newGroup();
    rackGroup_->setName("rackGroup");
    // Slots sit at 1r, 2r and so on, with nothing at 0, so the origin lies half of (count + 1)
    // widths left of the centre. With 7 slots of 40 it is 160 to the left, and the slots run from
    // -120 to +120 around the centre.
    rackGroup_->setPosition(contentWidth() / 2 - (rackSlotCount + 1) * r / 2, rackRowY());
    for (int i = 1; i <= rackSlotCount; ++i) {
        auto slot = s_.ui.display.newImageRect(rackGroup_.get(), s_.defaults.rackTileImagePath, r, r);
        slot->setName("rackSlot " + std::to_string(i));
        slot->setPosition(i * r, 0);
        rackSlots_.push_back(slot);
    }
}

// Gives content coordinates, for carriers that fly on the stage. rackPositionForTile gives the
// same kind of place in the rack group's own coordinates; the two must not be mixed.
platform::Point GameScene::rackSlotCentre(int slot) const {
    return rackGroup_->localToContent(slot * s_.defaults.rackTileWidthAndHeight, 0);
}

// Tiles without a rackIndex hold no slot. The result is an ordered set, so callers that take its
// first element get the lowest free slot.
std::set<int> GameScene::freeRackSlotsForRack(const TileMap& rack) const {
    std::vector<int> held;
    for (const auto& [key, tile] : rack)
        if (tile->data()->rackIndex) held.push_back(*tile->data()->rackIndex);
    return freeRackSlots(held);
}

// The slot wins over the stored coordinates, which serve only a tile that has no slot.
platform::Point GameScene::rackPositionForTile(const LetterTile& tile) const {
    const LetterTileData& d = *tile.data();
    if (d.rackIndex) return {*d.rackIndex * s_.defaults.rackTileWidthAndHeight, 0};
    return {d.tileRackX.value_or(0), d.tileRackY.value_or(0)};
}

// Without a row and column that name a real square, the tile's present position is returned, so a
// caller moving it there leaves it in place.
platform::Point GameScene::boardPositionForTile(const LetterTile& tile) const {
    const LetterTileData& d = *tile.data();
    if (board_ && d.row && d.col && board_->model().boardTile(*d.row, *d.col))
        return board_->squarePosition({*d.row, *d.col});
    return {tile.x(), tile.y()};
}

void GameScene::giveFreeSlotIfHomeTaken(LetterTile& tile) {
    TileMap& rack = viewerRack();
    // Works on a copy without this tile, so that its own entry does not make its home look taken.
    TileMap others = rack;
    others.erase(tile.data()->letterTileKey);
    const auto home = tile.data()->rackIndex;
    // home is tested first because two empty optionals compare equal, which would make a tile
    // without a slot look like a clash.
    const bool taken = home && std::any_of(others.begin(), others.end(), [&](const auto& entry) {
                           return entry.second->data()->rackIndex == home;
                       });
    if (home && !taken) return;
    const auto free = freeRackSlotsForRack(others);
    if (free.empty()) return;  // never in play: at most seven tiles between rack, board and swap slots
    // If the home was 3 and others now hold 1 to 4, the tile gets 5. The coordinates below are
    // worked out after this change so that they match the new slot.
    tile.data()->rackIndex = *free.begin();
    const platform::Point p = rackPositionForTile(tile);
    tile.data()->tileRackX = p.x;
    tile.data()->tileRackY = p.y;
}

// ---- Drawing, showing and hiding ----------------------------------------------------

void GameScene::drawTilesFromBagToRack(TileMap& bag, TileMap& rack, bool animate) {
    // The drawn indices refer to the bag as it was at the start. Erasing from the bag inside the
    // loop would shift later positions, so the tiles are copied into a list first.
    std::vector<std::shared_ptr<LetterTile>> enumeration;
    for (const auto& [key, tile] : bag) enumeration.push_back(tile);
    const auto viewer = viewerColor();
    for (const std::size_t index : tilesToDraw(enumeration.size(), s_.random)) {
        const auto& tile = enumeration[index];
        tile->setScale(kHiddenRackScale);
        tile->setAlpha(0);
        // Worked out again for each tile, because the one drawn before it has just taken a slot.
        const auto free = freeRackSlotsForRack(rack);
        if (free.empty()) continue;  // it stays in the bag
        LetterTileData& d = *tile->data();
        d.location = "rack";
        d.rackIndex = *free.begin();
        tile->setRotation(0);
        const platform::Point p = rackPositionForTile(*tile);
        d.tileRackX = p.x;
        d.tileRackY = p.y;
        // Inserted before it is positioned, since the position is relative to the rack group.
        rackGroup_->insert(tile);
        tile->setPosition(p.x, p.y);
        rack[d.letterTileKey] = tile;
        bag.erase(d.letterTileKey);
        // A tile that is not animated here gets its final scale but keeps alpha 0; it becomes
        // visible when showRackTiles pops it in.
        if (viewer && d.playerColor == *viewer && animate) popInRackTile(tile);
        else tile->setScale(s_.defaults.letterTileScaleOnRack);
    }
    updateTilesLeftLabel();
}

// Tiles appear one after another by slot: slot 3 waits 300 ms, clicks, fades in while growing past
// its rack scale, and then settles. A tile without a slot starts at once.
void GameScene::popInRackTile(const std::shared_ptr<LetterTile>& tile) {
    const platform::Millis d = kPopInStep * tile->data()->rackIndex.value_or(0);
    const double rackScale = s_.defaults.letterTileScaleOnRack;
    TransitionParams grow = scaleTo(rackScale + kPopInOvershoot, s_.defaults.standardAnimationTime);
    grow.alpha = 1;
    s_.ui.transitions.play(*tile,
                           Step::sequence({Step::pause(d), Step::call([this] { click(); }), Step::tween(tile, grow),
                                           Step::tween(tile, scaleTo(rackScale, kPopInShrinkTime))}),
                           &scope());
}

void GameScene::showRackTiles(TileMap& rack) {
    for (const auto& [key, tile] : rack) popInRackTile(tile);
    TransitionParams fade;
    fade.time = kRackFadeTime;
    fade.alpha = 1;
    s_.ui.transitions.to(tilesLeftLabel_, fade, &scope());
}

// Changes only how the rack looks. The tiles keep their slots and stay in the map, so
// showRackTiles can bring them back.
void GameScene::hideRackTiles(TileMap& rack) {
    if (board_) board_->scrollViewToCenter();
    for (const auto& [key, tile] : rack) {
        TransitionParams shrink = scaleTo(kHiddenRackScale, kRackFadeTime);
        shrink.alpha = 0;
        s_.ui.transitions.play(
            *tile, Step::sequence({Step::pause(kHideStep * tile->data()->rackIndex.value_or(0)), Step::tween(tile, shrink)}),
            &scope());
    }
    TransitionParams fade;
    fade.time = kRackFadeTime;
    fade.alpha = 0;
    s_.ui.transitions.to(tilesLeftLabel_, fade, &scope());
}

// ---- Rearranging and shuffle --------------------------------------------------------

void GameScene::slideRackTilesHome(platform::Millis time) {
    for (const auto& [key, tile] : viewerRack()) {
        // The stored home is refreshed for tiles in flight too. Those are not slid, as their
        // coordinates belong to a carrier; landInRack later places them by rackIndex.
        const platform::Point home = rackPositionForTile(*tile);
        tile->data()->tileRackX = home.x;
        tile->data()->tileRackY = home.y;
        if (tile->parent() != rackGroup_.get()) continue;  // still flying back
        TransitionParams t;
        t.time = time;
        t.x = home.x;
        t.y = home.y;
        s_.ui.transitions.play(*tile, Step::tween(tile, t), &scope());
    }
}

void GameScene::rearrangeRackAroundDraggedTile(const std::shared_ptr<LetterTile>& tile, double x) {
    if (!tile->data()->rackIndex) return;
    std::vector<RackSpot> spots;
    // Each tile's x is converted to content coordinates, the same space as the dragged x, before
    // they are compared. Tiles without a slot take no part.
    for (const auto& [key, t] : viewerRack())
        if (t->data()->rackIndex) spots.push_back({key, *t->data()->rackIndex, t->parent() ? t->parent()->localToContent(t->x(), t->y()).x : 0});
    const Rearrangement r = wd::rearrangeRackAroundDraggedTile(std::move(spots), *tile->data()->rackIndex, x);
    // Without a change of slot the slides are not started again.
    if (!r.moved) return;
    for (const RackSpot& spot : r.rack) viewerRack()[spot.key]->data()->rackIndex = spot.slot;
    slideRackTilesHome(kRearrangeTime);
}

void GameScene::shuffleRack() {
    TileMap& rack = viewerRack();
    const auto order = shuffledSlots(static_cast<int>(rack.size()), s_.random);
    std::size_t k = 0;
    // Slots are dealt in the map's order: an order of 3, 1, 2 sends the first tile to slot 3, the
    // second to 1 and the third to 2. There must be one entry for each tile.
    for (const auto& [key, tile] : rack) tile->data()->rackIndex = order[k++];
    slideRackTilesHome(kShuffleTime);
}

// ---- Returns and recall -------------------------------------------------------------

std::shared_ptr<platform::GroupObject> GameScene::liftIntoCarrier(const std::shared_ptr<LetterTile>& tile) {
    // The place on screen is read before the tile changes parent. The carrier is put there and the
    // tile at its origin, so nothing jumps. Afterwards the carrier moves while the tile scales, as
    // two separate tweens.
    const platform::Point at = tile->parent() ? tile->parent()->localToContent(tile->x(), tile->y())
                                              : platform::Point{tile->x(), tile->y()};
    auto carrier = s_.ui.display.newGroup(&s_.ui.stage);
    carrier->setName("returningTile");
    carrier->setPosition(at.x, at.y);
    carrier->insert(tile);
    tile->setPosition(0, 0);
    // Carriers that were removed or emptied by a landing are dropped here, at the next lift, so
    // the list does not keep growing.
    std::erase_if(carriers_, [](const auto& c) { return c->isRemoved() || c->numChildren() == 0; });
    carriers_.push_back(carrier);
    return carrier;
}

void GameScene::landInRack(const std::shared_ptr<LetterTile>& tile) {
    // Taken before the insert, which changes the parent; afterwards the carrier could no longer be
    // found through the tile.
    auto carrier = tile->parent() != nullptr ? tile->parent() : nullptr;
    rackGroup_->insert(tile);
    const platform::Point home = rackPositionForTile(*tile);
    tile->setPosition(home.x, home.y);
    tile->setScale(s_.defaults.letterTileScaleOnRack);
    tile->setRotation(0);
    // The rack group is excluded so that a tile already there cannot cause its removal.
    if (carrier != nullptr && carrier != rackGroup_.get() && carrier->numChildren() == 0) carrier->removeSelf();
}

void GameScene::returnTileToRack(const std::shared_ptr<LetterTile>& tile) {
    // The slot has to be settled before the flight, because both the rack entry and the target
    // below depend on it.
    giveFreeSlotIfHomeTaken(*tile);
    auto carrier = liftIntoCarrier(tile);
    LetterTileData& d = *tile->data();
    if (board_) board_->disconnectLetterTileFromBoard(tile);
    d.location = "rack";
    tile->setRotation(0);
    viewerRack()[d.letterTileKey] = tile;
    const platform::Millis time = s_.defaults.tileReturnToRackTime;
    const platform::Point home = rackSlotCentre(d.rackIndex.value_or(1));
    TransitionParams fly;
    fly.time = time;
    fly.x = home.x;
    fly.y = home.y;
    // The scaling and the flight take the same time. Landing follows the flight in its own
    // sequence, so the tile joins the rack group only once the carrier has arrived.
    s_.ui.transitions.play(*tile,
                           Step::parallel({Step::tween(tile, scaleTo(s_.defaults.letterTileScaleOnRack, time)),
                                           Step::sequence({Step::tween(carrier, fly), Step::call([this, tile] {
                                                               landInRack(tile);
                                                               updateToolbarButtons();
                                                               state_.tileIsReturningToRack = false;
                                                               click();
                                                           })})}),
                           &scope());
}

// Slots are numbered from 1 and the vector from 0, so slot 2 clears entry 1. A number out of range
// frees nothing but is still removed from the tile, and a tile without a slot is left as it was.
void GameScene::freeSwapSlotOf(LetterTile& tile) {
    const auto slot = tile.data()->swapRackTile;
    if (slot && *slot >= 1 && *slot <= static_cast<int>(swapSlots_.size())) swapSlots_[*slot - 1].tileIsOccupied = false;
    tile.data()->swapRackTile.reset();
}

void GameScene::recallTileToSlot(const std::shared_ptr<LetterTile>& tile, int slot, platform::Millis delay) {
    LetterTileData& d = *tile->data();
    if (board_) board_->disconnectLetterTileFromBoard(tile);
    state_.tileIsReturningToRack = true;
    freeSwapSlotOf(*tile);
    // The caller's slot replaces the old home without a check, so it must be free; recallAllTiles
    // gets it from recallOrder.
    d.rackIndex = slot;
    d.location = "rack";
    const platform::Point home = rackPositionForTile(*tile);
    d.tileRackX = home.x;
    d.tileRackY = home.y;
    viewerRack()[d.letterTileKey] = tile;
    const bool fromBoard = tile->parent() == (board_ ? &board_->boardTileDisplayGroup() : nullptr);
    auto carrier = liftIntoCarrier(tile);
    // Outside the board's group the tile no longer shares the board's zoom, so it starts from the
    // zoomed scale and the tween brings it down to rack size.
    if (fromBoard && board_->isZoomedIn()) tile->setScale(board_->zoomedTileScale());
    const platform::Millis time = s_.defaults.tileReturnToRackTime;
    const platform::Point target = rackSlotCentre(slot);
    TransitionParams fly;
    fly.time = time;
    fly.x = target.x;
    fly.y = target.y;
    s_.ui.transitions.play(
        *tile,
        Step::sequence({Step::pause(delay),
                        Step::parallel({Step::tween(tile, scaleTo(s_.defaults.letterTileScaleOnRack, time)),
                                        Step::tween(carrier, fly)}),
                        Step::call([this, tile] {
                            landInRack(tile);
                            updateToolbarButtons();
                            state_.tileIsReturningToRack = false;
                            // A swapped tile leaves this map only on landing, so the last one to
                            // land finds it empty. For a tile from the board the key is absent and
                            // the erase does nothing.
                            state_.letterTilesToSwap.erase(tile->data()->letterTileKey);
                            // Only cancelSwap sets this flag here, so the recall made when the
                            // popover opens does not close it. It is cleared first so that a later
                            // landing does not hide the popover again.
                            if (state_.letterTilesToSwap.empty() && state_.hideSwapPopoverWhenEmptied) {
                                state_.hideSwapPopoverWhenEmptied = false;
                                hideSwapPopover();
                            }
                            click();
                        })}),
        &scope());
}

void GameScene::recallAllTiles() {
    if (!board_ || !viewerHasSeat()) return;
    // Placed tiles, swapped tiles and held slots are all gathered before the first move, because
    // recallTileToSlot changes the rack and the board while it runs.
    std::vector<RecallTile> placed;
    for (const auto& [key, data] : board_->model().playedLetterTiles) placed.push_back({key, data->rackIndex});
    std::vector<int> swapping;
    for (const auto& [key, tile] : state_.letterTilesToSwap) swapping.push_back(key);
    std::vector<int> held;
    for (const auto& [key, tile] : viewerRack())
        if (tile->data()->rackIndex) held.push_back(*tile->data()->rackIndex);
    const auto moves = recallOrder(placed, swapping, held);
    for (const RecallMove& m : moves) {
        const auto it = state_.allLetterTiles.find(m.key);
        if (it != state_.allLetterTiles.end()) recallTileToSlot(it->second, m.slot, m.delay);
    }
    // Read before the call below, which sends those tiles back and may change the list.
    const bool moved = !board_->model().wendrakedLetterTiles.empty();
    board_->returnWendrakedTilesToPreviousSquares();
    // Recalled tiles refresh the toolbar when they land. If none fly but board tiles moved back,
    // this timer does it instead.
    if (moves.empty() && moved) after(s_.defaults.standardAnimationTime, [this] { updateToolbarButtons(); });
}

// ---- Arrival animation --------------------------------------------------------------

void GameScene::animateTileIntoPlace(const std::shared_ptr<LetterTile>& tile, int index) {
    LetterTileData& d = *tile->data();
    // tempX and tempY are the target and also mark an arrival as due. They are reset at the end,
    // so a later call without new values does nothing.
    if (!d.tempX || !d.tempY) return;
    tile->DisplayObject::toFront();
    // Starts are staggered by index: index 0 moves at once and index 3 after 300 ms, each with its
    // click at the same moment.
    const platform::Millis step = kPopInStep * index;
    const double scale = layout_.letterTileScaleOnBoard;
    TransitionParams move = scaleTo(scale + kPopInOvershoot, s_.defaults.standardAnimationTime);
    move.x = *d.tempX;
    move.y = *d.tempY;
    move.alpha = 1;
    s_.ui.transitions.play(*tile,
                           Step::parallel({Step::sequence({Step::pause(step), Step::call([this] { click(); })}),
                                           Step::sequence({Step::pause(step), Step::tween(tile, move),
                                                           Step::call([this, tile] {
                                                               // The mark is cleared only after arrival, because it
                                                               // decides whether a second click is heard.
                                                               if (tile->data()->wendraked) click();
                                                               tile->data()->wendraked = false;
                                                               tile->data()->tempX.reset();
                                                               tile->data()->tempY.reset();
                                                           }),
                                                           Step::tween(tile, scaleTo(scale, kPopInShrinkTime))})}),
                           &scope());
}

// ---- Swap popover -------------------------------------------------------------------

void GameScene::buildSwapPopover() {
    const Defaults& d = s_.defaults;
    const double w = contentWidth();
    const double boardCentreY = d.navBarHeight + d.scrollViewHeight / 2;
    swapDimmer_ = s_.ui.display.newRect(nullptr, w / 2, boardCentreY, w, d.scrollViewHeight);
    swapDimmer_->setName("swapPopoverDimmer");
    swapDimmer_->setFillColor(Color{0, 0, 0, 1});
    swapDimmer_->setAlpha(0);
    swapDimmer_->addTouchListener([](const platform::TouchEvent&) { return true; });
    swapDimmer_->addTapListener([](const platform::TapEvent&) { return true; });

    const double slotSize = d.rackTileWidthAndHeight * d.scaleMultiplier;
    const double pw = slotSize * 2 + d.swapPopoverBorderWidth;
    const double ph = d.rackTileWidthAndHeight + d.swapPopoverBorderWidth - d.rackTileWidthAndHeight / 2;
    swapPopover_ = s_.ui.display.newGroup();
    swapPopover_->setName("swapPopover");
    // Starts below the bottom edge of the screen, at the same place hideSwapPopover returns it to.
    swapPopover_->setPosition(w / 2, contentHeight() + kPopoverHiddenBelow);
    auto box = s_.ui.display.newRoundedRect(swapPopover_.get(), 0, 0, pw, ph, kPopoverCorner);
    box->setFillColor(s_.ui.colors.toolBarColor);
    box->setStrokeColor(s_.ui.colors.controlColor);
    box->setStrokeWidth(d.alertStrokeWidth);
    box->addTouchListener([](const platform::TouchEvent&) { return true; });
    box->addTapListener([](const platform::TapEvent&) { return true; });

    swapSlotsGroup_ = s_.ui.display.newGroup(swapPopover_.get());
    swapSlotsGroup_->setName("swapSlots");
    // Slots sit at 1 and 2 slot sizes, so this offset puts their centres at -0.5 and +0.5 around
    // the middle. Both it and the box width are made for two slots; another number needs both
    // changed.
    swapSlotsGroup_->setPosition(-1.5 * slotSize, -ph / 2 + slotSize / 2 + d.alertStrokeWidth * 4);
    for (int i = 1; i <= d.numberOfTilesAllowedToSwap; ++i) {
        auto slot = s_.ui.display.newImageRect(swapSlotsGroup_.get(), d.rackTileImagePath, slotSize, slotSize);
        slot->setName("swapSlot " + std::to_string(i));
        slot->setPosition(i * slotSize, 0);
        swapSlots_.push_back({slot, false});
    }

    const double bw = pw / 2 - 2 * d.alertBorderWidth;
    const double by = ph / 2 - d.alertButtonHeight / 2 - d.alertBorderWidth / 2;
    auto makeButton = [&](const std::string& name, const std::string& key, double x, std::function<void()> action) {
        platform::ImageButtonOptions o;
        o.id = name;
        o.x = x;
        o.y = by;
        o.width = bw;
        o.height = d.alertButtonHeight;
        o.cornerRadius = kSwapButtonCorner;
        const Color fill = s_.ui.colors.toolBarColor;
        // Each channel is darkened by 0.05 and stops at 0, so a channel of 0.03 becomes 0 and not
        // negative.
        const Color pressed{std::max(0.0, fill.r - kPressDarkening), std::max(0.0, fill.g - kPressDarkening),
                            std::max(0.0, fill.b - kPressDarkening), fill.a};
        o.fillColor = {fill, pressed};
        o.strokeColor = {s_.ui.colors.controlColor, s_.ui.colors.controlColor};
        o.strokeWidth = d.alertStrokeWidth;
        o.label = s_.strings.localize(key);
        o.font = d.fonts.alertViewButtonTitles;
        o.fontSize = d.alertViewButtonFontSize * d.scaleMultiplier;
        o.labelColor = {s_.ui.colors.controlColor, s_.ui.colors.controlColor};
        o.onRelease = scope().guard([action = std::move(action)](const platform::ButtonEvent&) { action(); });
        auto button = platform::ImageButton::create(s_.ui.display, s_.ui.stage, std::move(o), swapPopover_.get());
        button->setName(name);
        return button;
    };
    // Places the buttons evenly about the middle: with a width of 100 and a spacing of 10 the
    // centres are -55 and +55.
    const double left = -(bw + d.alertViewSpacingButtonSpacing) / 2;
    cancelButton_ = makeButton("swapCancelButton", "CANCEL", left, [this] { cancelSwap(); });
    swapButton_ = makeButton("swapButton", "SWAP", left + bw + d.alertViewSpacingButtonSpacing, [this] {
        if (seams_.swapTilesInSwapRack) seams_.swapTilesInSwapRack(*this);
    });
}

// Uses the same slot size as buildSwapPopover; the two must change together. The result follows
// the popover's current position, so before it has slid in the point lies off screen.
platform::Point GameScene::swapSlotCentre(int slot) const {
    const double slotSize = s_.defaults.rackTileWidthAndHeight * s_.defaults.scaleMultiplier;
    return swapSlotsGroup_->localToContent(slot * slotSize, 0);
}

// Numbers below 1 or past the last slot count as not occupied, so callers need no range check.
bool GameScene::swapSlotIsOccupied(int slot) const {
    return slot >= 1 && slot <= static_cast<int>(swapSlots_.size()) && swapSlots_[slot - 1].tileIsOccupied;
}

void GameScene::showSwapPopover() {
    // Placed tiles go back to the rack first, so the swap starts with none of them left on the
    // board.
    recallAllTiles();
    const Defaults& d = s_.defaults;
    TransitionParams dim;
    dim.time = d.alertViewAnimationTime;
    dim.alpha = kDimmedAlpha;
    TransitionParams slide;
    slide.time = d.alertViewAnimationTime;
    slide.x = contentWidth() / 2;
    slide.y = d.navBarHeight + d.scrollViewHeight / 2;
    s_.ui.transitions.play(*swapPopover_,
                           Step::sequence({Step::parallel({Step::tween(swapDimmer_, dim), Step::tween(swapPopover_, slide)}),
                                           Step::call([this] {
                                               // Set only when the slide has finished; during the
                                               // animation the popover does not yet count as shown.
                                               state_.swapPopoverIsShown = true;
                                               updateToolbarButtons();
                                           })}),
                           &scope());
}

void GameScene::hideSwapPopover() {
    const Defaults& d = s_.defaults;
    TransitionParams dim;
    dim.time = d.alertViewAnimationTime;
    dim.alpha = 0;
    TransitionParams slide;
    slide.time = d.alertViewAnimationTime;
    slide.x = contentWidth() / 2;
    slide.y = contentHeight() + kPopoverHiddenBelow;
    s_.ui.transitions.play(*swapPopover_,
                           Step::sequence({Step::parallel({Step::tween(swapDimmer_, dim), Step::tween(swapPopover_, slide)}),
                                           Step::call([this] {
                                               // Stays true until the popover is fully away, and
                                               // the toolbar is refreshed after the change so that
                                               // it sees the new value.
                                               state_.swapPopoverIsShown = false;
                                               updateToolbarButtons();
                                           })}),
                           &scope());
}

void GameScene::cancelSwap() {
    // With tiles in the slots, the popover stays up until the last of them has landed and
    // recallTileToSlot closes it. With none, no landing would ever close it, so it is hidden
    // directly.
    if (!state_.letterTilesToSwap.empty()) {
        state_.hideSwapPopoverWhenEmptied = true;
        recallAllTiles();
        return;
    }
    hideSwapPopover();
}

}  // namespace wd
