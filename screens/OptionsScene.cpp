/*
 * Builds the options table, draws its rows on request and turns touches on them into shading and
 * actions. create takes the cells once from the user record and the stored sound setting, and
 * fillTable then inserts rows that carry an index into that list. The same index selects the drawn
 * shapes, so drawn_ has to be sized to match cells_ before a row can be rendered. renderRow fills
 * the drawn entry, paintCell recolours it and touchRow decides when runAction is called. destroy
 * drops the drawn entries and the table but leaves the cell list in place.
 */
#include "screens/OptionsScene.h"

#include "core/AppState.h"
#include "core/Colors.h"
#include "core/DatabaseManager.h"
#include "core/Defaults.h"
#include "core/HelperMethods.h"
#include "core/LocalizedStrings.h"
#include "match/User.h"
#include "platform/Stage.h"
#include "ui/AlertViewPlayerStats.h"
#include "ui/CheckBoxSwitch.h"
#include "ui/ListRows.h"
#include "ui/NavigationBar.h"
#include "ui/Toolbar.h"
#include "ui/UiContext.h"

namespace wd {
namespace {

constexpr platform::Color clear{0, 0, 0, 0};
constexpr double squaredEndWidth = 20;

}  // namespace

// The card is built from s_.ui because the parameter has already been moved from. This relies on
// s_ being declared before statsCard_ in the class, since members are initialised in declaration
// order.
OptionsScene::OptionsScene(Services services)
    : s_(std::move(services)), statsCard_(std::make_unique<AlertViewPlayerStats>(s_.ui)) {}

// Defined here, where AlertViewPlayerStats is a complete type; the header only forward-declares
// it, and unique_ptr needs the full type to delete the card.
OptionsScene::~OptionsScene() = default;

void OptionsScene::create(const platform::SceneEvent&) {
    const UIServices& ui = s_.ui.ui;
    const Defaults& d = ui.defaults;
    const double width = ui.stage.width(), height = ui.stage.height();

    bar_ = NavigationBar::create(ui, s_.ui.strings.localize("Options"),
                                 [this](const platform::ButtonEvent&) { backAction(); }, d.backButtonImagePath);
    toolbar_ = Toolbar::initToolbarWithTypeAndCallbackMethod(ui, ToolbarType::optionsToolbar, {});

    platform::TableViewOptions o;
    o.width = width;
    // The table takes the height left between the navigation bar and a strip one rack tile high at
    // the bottom. With a stage of 1000, a bar of 100 and a tile of 90, it is 810 high.
    o.height = height - d.navBarHeight - d.rackTileWidthAndHeight;
    o.hideBackground = true;
    o.hideScrollBar = true;
    o.onRowRender = [this](const platform::RowRenderEvent& e) { renderRow(e); };
    o.onRowTouch = [this](const platform::RowTouchEvent& e) { touchRow(e); };
    table_ = platform::TableView::create({ui.stage, ui.timers, s_.ui.clock}, o);
    table_->setName("optionsTable");
    table_->setAnchor(0, 0);
    table_->setPosition(0, d.navBarHeight);
    // The table goes in first so that the toolbar and the navigation bar lie over rows scrolled to
    // its edges.
    view()->insert(table_);
    view()->insert(toolbar_);
    view()->insert(bar_);
    bar_->setPosition(width / 2, d.navBarHeight / 2);

    const auto sounds = s_.database.userDefaultsValueForKey(userDefaultKeys::sounds);
    // A missing sounds value counts as off, because only the stored text "true" turns the flag on.
    cells_ = optionCellsFor({s_.user.loggedInUser, sounds && *sounds == "true", s_.ui.appState, d, s_.ui.strings});
    // Must come before fillTable: renderRow checks the index against cells_ alone and then uses it
    // on drawn_.
    drawn_.assign(cells_.size(), {});
    fillTable();
    table_->scrollToY(0, platform::Millis{0});
}

// Groups the cells by comparing their localised category text with each title, in the fixed order
// of the keys. Cells of categories A, B, A under titles A, B give the rows: title A, cell 0, cell
// 2, title B, cell 1. A cell whose category equals none of the titles gets no row, and the titles
// must differ from one another or a cell would be inserted twice.
void OptionsScene::fillTable() {
    const Defaults& d = s_.ui.ui.defaults;
    const Colors& colors = s_.ui.ui.colors;
    static const char* const categories[] = {"categoryGameOptions", "categoryAccount", "categoryInformation",
                                             "categoryFeedback", "categoryLinks"};
    for (const char* key : categories) {
        const std::string& title = s_.ui.strings.localize(key);
        bool first = true;
        for (std::size_t i = 0; i < cells_.size(); ++i) {
            if (cells_[i].category != title) continue;
            if (first) {
                // The title row waits for the first matching cell, so a category without cells
                // leaves no heading behind.
                table_->insertRow({.rowHeight = categoryRowHeight,
                                   .isCategory = true,
                                   .rowColor = platform::RowColor{colors.appBackgroundColor, colors.appBackgroundColor},
                                   .params = RowParams{title, std::nullopt}});
                first = false;
            }
            table_->insertRow({.rowHeight = d.optionsTableViewCellHeight,
                               .rowColor = platform::RowColor{clear, clear},
                               .params = RowParams{std::nullopt, i}});
        }
    }
    // The closing spacer has empty params, so renderRow and touchRow both stop before looking up a
    // cell.
    table_->insertRow(
        {.rowHeight = d.optionsTableViewTopMargin, .rowColor = platform::RowColor{clear, clear}, .params = RowParams{}});
}

void OptionsScene::renderRow(const platform::RowRenderEvent& e) {
    const UIServices& ui = s_.ui.ui;
    const Defaults& d = ui.defaults;
    const Colors& colors = ui.colors;
    const auto* params = contentRowParams<RowParams>(ui, e, d.optionsCategoryTitleFontSize, d.optionsTableViewLeftMargin);
    if (!params) return;
    // Title and spacer rows carry no cell index and end here.
    if (!params->cell || *params->cell >= cells_.size()) return;
    const std::size_t index = *params->cell;
    const OptionCellInfo& cell = cells_[index];
    DrawnCell& drawn = drawn_[index];
    e.row.setName(cell.id);

    // The background starts at the left margin and runs to the row's right edge. For a row 1000
    // wide with a margin of 40, it is 960 wide and centred at 520, while the squared end covers
    // 980 to 1000.
    const double left = d.optionsTableViewLeftMargin;
    const double top = d.optionsTableViewTopMargin;
    const double bgWidth = e.width - left;
    const double bgHeight = e.height - top - d.optionsTableViewBottomMargin;
    // The squared right end behind the rounded background.
    drawn.squaredEnd = ui.display.newRect(&e.row, e.width - squaredEndWidth / 2, top + bgHeight / 2, squaredEndWidth,
                                          bgHeight);
    drawn.background = ui.display.newRoundedRect(&e.row, left + bgWidth / 2, top + bgHeight / 2, bgWidth, bgHeight,
                                                 d.optionsTableViewCellBackgroundCornerRadii);
    drawn.background->setName("cellBackground");
    // Both shapes must already be stored in drawn_, since paintCell finds them there.
    paintCell(index, false);

    double accessoryWidth = 0;
    if (cell.accessoryType == checkbox) {
        const std::string id = cell.id;
        drawn.checkBox = CheckBoxSwitch::newWithOnPressCallback(
            ui, [this, id](CheckBoxSwitch& box) { checkBoxPressed(id, box); });
        drawn.checkBox->setName(id);
        drawn.checkBox->setState(cell.currentValue.value_or(false));
        accessoryWidth = CheckBoxSwitch::size;
        drawn.checkBox->setPosition(e.width - d.optionsTableViewRightMargin - accessoryWidth / 2, top + bgHeight / 2);
        e.row.insert(drawn.checkBox);
    } else {
        auto arrow = ui.display.newImageRect(&e.row, d.cellAccessoryArrowImagePath, accessoryArrowSize,
                                             accessoryArrowSize);
        arrow->setName("accessoryArrow");
        HelperMethods::setFillColorForObjectWithColor(arrow.get(), colors.controlColor);
        accessoryWidth = accessoryArrowSize;
        // With a row 1000 wide the arrow is centred at 950 and spans 910 to 990, leaving 10 free
        // at the edge.
        arrow->setPosition(e.width - 10 - accessoryArrowSize / 2, top + bgHeight / 2);
    }

    platform::TextOptions o;
    o.parent = &e.row;
    o.text = cell.title;
    o.font = d.fonts.titles;
    o.fontSize = d.optionsTableViewCellFontSize;
    o.align = platform::TextAlign::Left;
    // Keeps the title clear of the accessory. With a background of 960, an arrow of 80 and margins
    // of 40, the text gets 800; it starts at 65 and so ends by 865, before the arrow at 910.
    o.width = bgWidth - accessoryWidth - d.optionsTableViewLeftMargin - d.optionsTableViewRightMargin;
    auto title = ui.display.newText(o);
    title->setName("cellTitle");
    title->setFillColor(colors.controlColor);
    title->setAnchor(0, 0.5);
    title->setPosition(left + d.optionsTableViewLeftMargin - 15, top + bgHeight / 2);
}

// Colours the background and its squared end alike so they read as one shape. A row not rendered
// yet has null shapes, which are skipped; the index must be within drawn_.
void OptionsScene::paintCell(std::size_t cell, bool pressed) {
    const Colors& colors = s_.ui.ui.colors;
    const Color& c = pressed ? colors.toolBarShadeLighterColor : colors.toolBarColor;
    if (auto& b = drawn_[cell].background) b->setFillColor(c);
    if (auto& b = drawn_[cell].squaredEnd) b->setFillColor(c);
}

void OptionsScene::touchRow(const platform::RowTouchEvent& e) {
    // The phase is recorded before the early returns, so a touch on a title or check box row also
    // replaces the previous one. Press then Release runs the action; Press, SwipeLeft, Release
    // does not.
    const auto previous = previousPhase_;
    previousPhase_ = e.phase;
    const auto* params = e.params ? std::any_cast<RowParams>(e.params) : nullptr;
    if (!params || !params->cell || *params->cell >= cells_.size()) return;
    const std::size_t index = *params->cell;
    // Check box rows get no shading or action here, because the box has its own press callback.
    if (cells_[index].accessoryType != disclosure) return;
    switch (e.phase) {
        case platform::RowPhase::Press: paintCell(index, true); break;
        case platform::RowPhase::SwipeLeft:
        case platform::RowPhase::SwipeRight:
        case platform::RowPhase::Cancelled: paintCell(index, false); break;
        case platform::RowPhase::Release:
            // The shading is removed before the action runs, since the action may leave this
            // screen.
            paintCell(index, false);
            if (previous == platform::RowPhase::Press) runAction(cells_[index]);
            break;
        case platform::RowPhase::Tap:
            paintCell(index, false);
            runAction(cells_[index]);
            break;
    }
}

void OptionsScene::show(platform::ScenePhase phase, const platform::SceneParams&) {
    // The handler captures this scene, so it is installed once the scene is fully shown and
    // cleared as soon as hiding begins.
    if (phase == platform::ScenePhase::Did)
        s_.ui.appState.methodToExecuteOnAndroidHardwareBackButtonPress = [this] { backAction(); };
}

void OptionsScene::hide(platform::ScenePhase phase) {
    if (phase == platform::ScenePhase::Will) s_.ui.appState.methodToExecuteOnAndroidHardwareBackButtonPress = nullptr;
}

void OptionsScene::destroy() {
    // The objects are taken off the display before the pointers are released; null ones are
    // skipped, so this also works when create has not run.
    for (auto* o : {static_cast<platform::DisplayObject*>(bar_.get()), static_cast<platform::DisplayObject*>(toolbar_.get()),
                    static_cast<platform::DisplayObject*>(table_.get())})
        if (o) o->removeSelf();
    bar_.reset();
    toolbar_.reset();
    table_.reset();
    drawn_.clear();
}

void OptionsScene::backAction() {
    s_.helperMethods.popToScene({.sceneName = "mainMenuScene", .effect = "slideRight", .sceneToRemove = sceneName});
}

CheckBoxSwitch* OptionsScene::checkBox(const std::string& id) const {
    // Bounded by both lists because destroy empties drawn_ but not cells_. The returned pointer is
    // owned by the drawn entry and must not be kept beyond it.
    for (std::size_t i = 0; i < cells_.size() && i < drawn_.size(); ++i)
        if (cells_[i].id == id) return drawn_[i].checkBox.get();
    return nullptr;
}

// Row and cell indexes differ because title rows are counted too: with one title above it, cell 0
// is in row 1. Rows without a cell index are passed over.
int OptionsScene::rowOf(const std::string& id) const {
    if (!table_) return -1;
    for (int r = 0; r < table_->getNumRows(); ++r) {
        const auto* p = table_->rowParams(r);
        const auto* params = p ? std::any_cast<RowParams>(p) : nullptr;
        if (params && params->cell && cells_[*params->cell].id == id) return r;
    }
    return -1;
}

}  // namespace wd
