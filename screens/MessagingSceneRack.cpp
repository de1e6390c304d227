// The endless rack: the strip of 26 slots in its sideways scroll view, the keyboard panel
// that springs up over it, the tiles of all nine sets made up front, and the set and
// colour changes, which only show, hide or recolour tiles.
#include <cmath>

#include "core/Defaults.h"
#include "platform/Easing.h"
#include "platform/Stage.h"
#include "screens/MessagingScene.h"

namespace wd {

namespace {
// Slightly above the middle, so a tile sits a little low in its slot: at a height of 100 it
// reaches 49 up and 51 down from its position.
constexpr double kTileAnchorY = 0.49;
constexpr double kKeyboardButtonSize = 80;
constexpr double kReplacementGrowth = 0.2;
}  // namespace

// Tiles of both racks are made at the strip's size, and this ratio shrinks or enlarges them for
// the panel: 60 against 80 gives 0.75. A strip size of zero gives 1 instead of a division by zero.
double MessagingScene::panelFactor() const {
    const Defaults& d = s_.defaults;
    return d.rackTileWidthAndHeight > 0 ? d.qwertyRackTileWidthAndHeight / d.rackTileWidthAndHeight : 1;
}

double MessagingScene::rackScale(bool onPanel) const {
    return s_.defaults.letterTileScaleOnRack * (onPanel ? panelFactor() : 1);
}

void MessagingScene::buildStrip() {
    const Defaults& d = s_.defaults;
    const UIServices& ui = s_.ui.ui;
    const double r = d.rackTileWidthAndHeight;
    // The strip's centre; its top edge, at the navigation bar's height plus the board view's, is
    // the line rackLine() returns while the panel is down.
    const double y = d.scrollViewHeight + d.navBarHeight + r / 2;
    stripBar_ = ui.display.newRect(view(), contentWidth() / 2, y, contentWidth(), r);
    stripBar_->setName("messagingStripBar");
    stripBar_->setFillColor(ui.colors.toolBarColor);
    platform::ScrollViewOptions o;
    o.width = contentWidth();
    o.height = r;
    // Slots are centred at r, 2r and so on to 26r, so the last one ends at 26.5r. One extra width
    // leaves half a slot free at either end.
    o.scrollWidth = (messaging::slotCount + 1) * r;
    o.scrollHeight = r;
    o.verticalScrollDisabled = true;
    o.hideBackground = true;
    o.hideScrollBar = true;
    strip_ = platform::ScrollView::create({ui.stage, ui.timers, s_.ui.clock}, o);
    strip_->setName("messagingStrip");
    strip_->setAnchor(0, 0);
    strip_->setPosition(0, y - r / 2);
    view()->insert(strip_);
    stripRack_.onPanel = false;
    for (int slot = 1; slot <= messaging::slotCount; ++slot) {
        auto image = ui.display.newImageRect(nullptr, d.rackTileImagePath, r, r);
        image->setName("stripSlot " + std::to_string(slot));
        image->setPosition(slot * r, r / 2);
        strip_->insert(image);
        stripRack_.slots.push_back(image);
    }
    // The layer comes after the slot images so that tiles are drawn over them, and both must exist
    // before the first tile is made, which reads its place from a slot image.
    stripRack_.tiles = ui.display.newGroup();
    stripRack_.tiles->setName("stripTiles");
    strip_->insert(stripRack_.tiles);
    for (int set = 1; set <= messaging::setCount; ++set)
        for (int slot = 1; slot <= messaging::slotCount; ++slot)
            newLetterTileWithIndexFromLetterSetWithIndexForRack(slot, set, stripRack_, false);
}

// Puts the panel's lower edge one strip tile above the bottom of the content: with a content
// height of 1000, tiles of 80 and a panel of 200 the centre is 820, and the panel spans 720 to
// 920.
double MessagingScene::panelUpY() const {
    const Defaults& d = s_.defaults;
    const double height = 3 * d.qwertyRackTileWidthAndHeight + d.qwertyRackBorder;
    return contentHeight() - d.rackTileWidthAndHeight - height / 2;
}

// Leaves the panel's upper third in view: with a content height of 1000 and a panel of 180 the
// centre is 1030 and the top edge 940, so 60 remain visible.
double MessagingScene::panelDownY() const {
    const Defaults& d = s_.defaults;
    const double height = 3 * d.qwertyRackTileWidthAndHeight + d.qwertyRackBorder;
    return contentHeight() + height / 2 - height / 3;
}

// Read off the panel's position, as no flag is kept. Rounding down forgives fractions above the
// target: for 820, a y of 820.9 is up, while 819.9 is not.
bool MessagingScene::panelIsUp() const {
    return panel_ && std::floor(panel_->y()) == std::floor(panelUpY());
}

void MessagingScene::buildPanel() {
    const Defaults& d = s_.defaults;
    const UIServices& ui = s_.ui.ui;
    const double q = d.qwertyRackTileWidthAndHeight;
    const double height = 3 * q + d.qwertyRackBorder;
    panel_ = ui.display.newGroup(view());
    panel_->setName("qwertyPanel");
    panel_->setPosition(contentWidth() / 2, panelDownY());
    panelBar_ = ui.display.newRect(panel_.get(), 0, 0, contentWidth(), height);
    panelBar_->setName("qwertyPanelBar");
    panelBar_->setFillColor(ui.colors.toolBarColor);
    // Touches between the panel's tiles end here instead of reaching what lies behind.
    panelBar_->addTouchListener([](const platform::TouchEvent&) { return true; });
    // Slot places run from q to 10q across and q to 3q down; the rows' centre is the panel's.
    panelContent_ = ui.display.newGroup(panel_.get());
    panelContent_->setName("qwertyPanelSlots");
    panelContent_->setPosition(-5.5 * q, -2 * q);
    panelRack_.onPanel = true;
    for (int slot = 1; slot <= messaging::slotCount; ++slot) {
        const auto place = messaging::panelSlotPlace(slot, q);
        auto image = ui.display.newImageRect(panelContent_.get(), d.rackTileImagePath, q, q);
        image->setName("panelSlot " + std::to_string(slot));
        image->setPosition(place.x, place.y);
        panelRack_.slots.push_back(image);
    }
    panelRack_.tiles = ui.display.newGroup(panelContent_.get());
    panelRack_.tiles->setName("panelTiles");
    CustomButtonOptions o;
    o.width = o.height = kKeyboardButtonSize;
    // In the bottom row, midway between the ninth and tenth columns.
    o.x = 9.5 * q;
    o.y = 3 * q;
    keyboardButton_ = CustomButton::initButtonWithOptions(
        ui, {}, [this](const platform::ButtonEvent&) { toggleQwertyPanel(); }, d.keyboardButtonImagePath, o);
    keyboardButton_->setName("keyboardButton");
    keyboardButton_->setColor(ui.colors.controlColor);
    panelContent_->insert(std::static_pointer_cast<platform::DisplayObject>(keyboardButton_->shared_from_this()));
    for (int set = 1; set <= messaging::setCount; ++set)
        for (int slot = 1; slot <= messaging::slotCount; ++slot)
            newLetterTileWithIndexFromLetterSetWithIndexForRack(slot, set, panelRack_, true);
}

// Makes one tile, registers it and puts it in its slot; used for the first filling and for each
// replacement. slot and setIndex count from 1, and the rack's slot images and tile layer must
// already be there.
std::shared_ptr<LetterTile> MessagingScene::newLetterTileWithIndexFromLetterSetWithIndexForRack(int slot, int setIndex,
                                                                                               Rack& rack,
                                                                                               bool onPanel) {
    const Defaults& d = s_.defaults;
    const UIServices& ui = s_.ui.ui;
    const MessagingTileSet& set = sets_[setIndex - 1];
    const std::string text = messaging::slotText(set, slot, onPanel);
    // The value follows from the board size at the time the tile is made.
    const int value = messaging::tileValue(text, match_->boardSize);
    std::vector<std::string> overlays = {d.tile3DEffectImagePath};
    if (const auto picture = messaging::slotPicture(set, slot)) overlays.push_back(*picture);
    auto tile = LetterTile::create(ui.display, ui.colors, LetterTileStyle::fromDefaults(d), currentColor(),
                                   d.rackTileWidthAndHeight, set.tileType, text, value, set.font, set.fontSize,
                                   overlays);
    const int key = keys_.next();
    LetterTileData& data = *tile->data();
    data.letter = text;
    data.value = value;
    data.playerColor = currentColor();
    data.letterTileKey = key;
    data.location = "rack";
    data.rackIndex = slot;
    // The image's place can serve as the tile's because the images and the tile layer share a
    // parent and the layer is not shifted. landInSlot and slotCentreOnScreen rely on these two
    // numbers later.
    const platform::DisplayObject& slotImage = *rack.slots[slot - 1];
    data.tileRackX = slotImage.x();
    data.tileRackY = slotImage.y();
    tile->setName("messagingTile " + std::to_string(key));
    tile->setAnchor(0.5, kTileAnchorY);
    tile->setPosition(*data.tileRackX, *data.tileRackY);
    tile->setScale(rackScale(onPanel));
    // The tile holds this listener, so a shared pointer in it would be a cycle and keep the tile
    // alive after removeTile.
    tile->addTouchListener([this, weak = std::weak_ptr<LetterTile>(tile)](const platform::TouchEvent& e) {
        const auto t = weak.lock();
        return t ? tileTouched(t, e) : false;
    });
    rack.tiles->insert(tile);
    // The first two entries last as long as the tile does, the one in waiting_ only while it is in
    // its slot or flying back there.
    tiles_[key] = tile;
    homes_[key] = {setIndex, onPanel};
    waiting_[setIndex][key] = tile;
    // Tiles of the other sets exist all along and are merely transparent, so changing the set
    // makes none.
    tile->setAlpha(setIndex == setIndex_ ? 1 : 0);
    return tile;
}

std::shared_ptr<LetterTile> MessagingScene::waitingTile(int slot, bool onPanel) const {
    const auto set = waiting_.find(setIndex_);
    if (set == waiting_.end()) return nullptr;
    for (const auto& [key, tile] : set->second)
        if (tile->data()->rackIndex == slot && homes_.at(key).onPanel == onPanel) return tile;
    return nullptr;
}

std::shared_ptr<LetterTile> MessagingScene::tileWithKey(int key) const {
    const auto it = tiles_.find(key);
    return it == tiles_.end() ? nullptr : it->second;
}

// Looks in the tile's own set rather than the current one, so the answer holds after a set change.
bool MessagingScene::tileIsWaiting(const LetterTile& tile) const {
    const int key = tile.data()->letterTileKey;
    const auto home = homes_.find(key);
    if (home == homes_.end()) return false;
    const auto set = waiting_.find(home->second.set);
    return set != waiting_.end() && set->second.contains(key);
}

// Touches waiting tiles only; those on the board or under the finger keep their look whichever set
// is shown.
void MessagingScene::applySetVisibility() {
    for (const auto& [set, tiles] : waiting_)
        for (const auto& [key, tile] : tiles) {
            // A pop-in left running would fade a tile of the old set back to full alpha. Since it
            // may be stopped halfway, the scale is put right as well.
            s_.ui.ui.transitions.cancelAll(*tile);
            tile->setAlpha(set == setIndex_ ? 1 : 0);
            tile->setScale(rackScale(homes_.at(key).onPanel));
        }
}

void MessagingScene::nextTileSet() {
    setIndex_ = messaging::nextSetIndex(setIndex_);
    applySetVisibility();
}

// Recolours the waiting tiles of all sets, so a later set change needs no recolouring. Tiles
// already on the board keep their colour, and replacements take currentColor() when they are made.
void MessagingScene::nextColor() {
    colorIndex_ = messaging::nextColorIndex(colorIndex_);
    for (const auto& [set, tiles] : waiting_)
        for (const auto& [key, tile] : tiles) tile->changeColorTo(currentColor());
    applySetVisibility();
}

void MessagingScene::toggleQwertyPanel() {
    if (!panel_) return;
    platform::TransitionParams t;
    t.time = s_.defaults.qwertyAnimationTime;
    // The direction depends on where the panel is now: a press while it is still on its way up
    // sends it up again.
    t.y = panelIsUp() ? panelDownY() : panelUpY();
    t.easing = platform::Easing::spring;
    s_.ui.ui.transitions.to(panel_, t, &scope());
}

platform::Point MessagingScene::slotCentreOnScreen(const LetterTile& tile) const {
    const LetterTileData& d = *tile.data();
    const auto home = homes_.find(d.letterTileKey);
    const bool onPanel = home != homes_.end() && home->second.onPanel;
    const Rack& rack = onPanel ? panelRack_ : stripRack_;
    // Going through the tile layer takes in the strip's scrolling and the panel's place: slot 5
    // with tiles of 80 lies at 400, and with the strip scrolled left by 120 it is found at 280.
    return rack.tiles->localToContent(d.tileRackX.value_or(0), d.tileRackY.value_or(0));
}

// A fresh tile for the slot a tile was taken from, of the same set and rack: it pops in.
void MessagingScene::replaceTileInSlot(const LetterTile& taken) {
    const LetterTileData& d = *taken.data();
    const auto home = homes_.find(d.letterTileKey);
    // Without a known home or slot number there is no slot to fill.
    if (home == homes_.end() || !d.rackIndex) return;
    const TileHome where = home->second;
    auto tile = newLetterTileWithIndexFromLetterSetWithIndexForRack(*d.rackIndex, where.set, rackFor(where.onPanel),
                                                                   where.onPanel);
    if (where.set != setIndex_) return;  // the set changed meanwhile: it waits hidden
    // The new tile comes fully visible at its final scale, so it is made transparent before the
    // fade begins.
    tile->setAlpha(0);
    platform::TransitionParams grow;
    grow.time = s_.defaults.tileSnapTime;
    grow.alpha = 1;
    // The growth is added, not multiplied, and starts from the strip's scale on both racks: with
    // 1.0 a tile swells to 1.2, then settles at 1.0 on the strip, or at 0.75 on a panel with that
    // factor.
    grow.xScale = grow.yScale = s_.defaults.letterTileScaleOnRack + kReplacementGrowth;
    platform::TransitionParams settle;
    settle.time = replacementSettleTime;
    settle.xScale = settle.yScale = rackScale(where.onPanel);
    s_.ui.ui.transitions.play(*tile, platform::Step::sequence({platform::Step::tween(tile, grow),
                                                               platform::Step::tween(tile, settle)}),
                              &scope());
}

}  // namespace wd
