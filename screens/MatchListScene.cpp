/*
 * Builds the match list screen and keeps its table in step with the match manager's list. Creation
 * lays out the views and subscribes to the manager; showing the screen asks for a fetch, and the
 * update event leads to a rebuild that discards the rows and inserts them anew by section. Scroll
 * events drive the pull to refresh through armed_ and rememberedY_, and the latter also gives the
 * rebuild its position to return to. The map drawn_ is keyed by match id and has to be emptied
 * together with the rows it describes. After destroy the table pointer is null, which makes a late
 * rebuild return at once.
 */
#include "screens/MatchListScene.h"

#include <algorithm>

#include "core/AppState.h"
#include "core/Colors.h"
#include "core/Defaults.h"
#include "core/HelperMethods.h"
#include "core/LocalizedStrings.h"
#include "match/GameManager.h"
#include "match/LoginManager.h"
#include "match/User.h"
#include "platform/Stage.h"
#include "ui/ActivitySpinner.h"
#include "ui/AlertView.h"
#include "ui/NavigationBar.h"
#include "ui/UiContext.h"

namespace wd {

namespace {
// Pull to refresh: the arrow follows the list down to this pull, then stays and turns.
constexpr double arrowFollowsUntil = 97.5;
// Half of pullArrowSize, 85 / 2; the two have to change together.
constexpr double arrowHalf = 42.5;
// Equals arrowFollowsUntil - arrowHalf, 97.5 - 42.5, so the arrow does not jump at the moment it
// stops following the list.
constexpr double arrowRestBelowBar = 55;
// At this pull followPull has just turned the arrow by the full 180 degrees: with a bar height n
// the angle is (n + 57.5 - 97.5) * 180 / (n - 40). Changing one of these numbers alone would make
// the arrow signal the wrong moment to let go.
constexpr double armingPullBeyondBar = 57.5;
}  // namespace

MatchListScene::MatchListScene(Services services) : s_(services) {}

MatchListScene::~MatchListScene() = default;

// Empty unless the user record counts as logged in, so a name left in a logged-out record does not
// reach the sorting or the challenge check.
std::optional<std::string> MatchListScene::loggedInUsername() const {
    const UserRecord& u = s_.user.loggedInUser;
    return u.isLoggedIn() ? u.username : std::nullopt;
}

std::string MatchListScene::text(std::string_view key) const { return s_.ui.strings.localize(key); }

void MatchListScene::create(const platform::SceneEvent&) {
    const UIServices& ui = s_.ui.ui;
    const Defaults& d = ui.defaults;
    const double width = ui.stage.width(), height = ui.stage.height();
    // Localized once and then read by each rebuild, so this has to come before the first one.
    for (const MatchListSection section : matchListSections) titles_[section] = text(matchListSectionTitleKey(section));

    // The arrow sits under the bar, its bottom on the bar's bottom edge.
    arrow_ = ui.display.newImageRect(view(), d.matchListPullToRefreshArrowImagePath, pullArrowSize, pullArrowSize);
    arrow_->setName("pullToRefreshArrow");
    HelperMethods::setFillColorForObjectWithColor(arrow_.get(), ui.colors.controlColor);
    arrow_->setPosition(width / 2, d.navBarHeight - arrowHalf);

    platform::TableViewOptions o;
    o.width = width;
    // The table begins at the bar's bottom edge, so the bar's height is taken off to end it at the
    // bottom of the stage.
    o.height = height - d.navBarHeight;
    o.hideBackground = true;
    o.hideScrollBar = true;
    o.listener = [this](const platform::ScrollEvent& e) { tableEvent(e); };
    o.onRowRender = [this](const platform::RowRenderEvent& e) { renderRow(e); };
    o.onRowTouch = [this](const platform::RowTouchEvent& e) { touchRow(e); };
    table_ = platform::TableView::create({ui.stage, ui.timers, s_.ui.clock}, o);
    table_->setName("matchListTable");
    table_->setAnchor(0, 0);
    table_->setPosition(0, d.navBarHeight);
    view()->insert(table_);

    bar_ = NavigationBar::create(ui, text("Matches"), [this](const platform::ButtonEvent&) { backAction(); },
                                 d.backButtonImagePath);
    bar_->setName("matchListNavigationBar");
    bar_->setPosition(width / 2, d.navBarHeight / 2);
    view()->insert(bar_);

    spinner_ = ActivitySpinner::create(ui);
    spinner_->setName("matchListSpinner");
    // Half the frame size turns the centre into a top edge, which lies 5 below the bar.
    spinner_->setPosition(width / 2, d.navBarHeight + 5 + ActivitySpinner::frameSize / 2);
    view()->insert(spinner_);

    listListener_ = addEventListener(GameManager::matchListsWereUpdated, [this](const platform::Event&) { rebuild(); });
    s_.gameManager.matchWasDeletedWithObjectIdFromRowIndex = scope().guard(
        [this](const std::string& objectId, int rowIndex) { matchWasDeleted(objectId, rowIndex); });
    // Matches already held are listed at once. An empty list is left alone here, because rebuild
    // would answer it with the empty-list alert before show has asked for a fetch.
    if (!s_.gameManager.listOfMatches.empty()) rebuild();
}

void MatchListScene::show(platform::ScenePhase phase, const platform::SceneParams&) {
    if (phase == platform::ScenePhase::Will) {
        emptyAlertPermitted_ = true;
        return;
    }
    // The spinner is for a first load with nothing to look at; with rows present the fetch runs
    // without it.
    if (s_.gameManager.listOfMatches.empty()) spinner_->show();
    s_.gameManager.fetchAllMatchesWithProgressHUD(false);
    s_.ui.appState.methodToExecuteOnAndroidHardwareBackButtonPress = scope().guard([this] { backAction(); });
}

// Forbidding the alert as soon as the screen starts to leave keeps a late list update from raising
// it over the next screen. The back button hook is cleared at the same time, and show sets it
// again.
void MatchListScene::hide(platform::ScenePhase phase) {
    if (phase != platform::ScenePhase::Will) return;
    emptyAlertPermitted_ = false;
    s_.ui.appState.methodToExecuteOnAndroidHardwareBackButtonPress = nullptr;
}

void MatchListScene::destroy() {
    // The manager raises matchListsWereUpdated instead of calling a hook that has gone.
    s_.gameManager.matchWasDeletedWithObjectIdFromRowIndex = nullptr;
    if (spinner_) spinner_->stop();
    drawn_.clear();
    table_.reset();
    bar_.reset();
    arrow_.reset();
    spinner_.reset();
}

// Shared by the bar's back button and the hardware back button, so both leave the screen the same
// way.
void MatchListScene::backAction() {
    s_.helperMethods.popToScene({.sceneName = "mainMenuScene", .effect = "slideRight"});
}

// ---- Rebuild

void MatchListScene::rebuild() {
    // An update can arrive when there is no table, as after destroy.
    if (!table_) return;
    table_->scrollToY(rememberedY_, platform::Millis{0});
    // The entries refer to objects inside the rows about to be deleted; renderRow fills the map
    // again as the new rows are drawn.
    drawn_.clear();
    table_->deleteAllRows();
    const auto& matches = s_.gameManager.listOfMatches;
    if (matches.empty()) {
        showEmptyListAlert();
    } else {
        const Defaults& d = s_.ui.ui.defaults;
        const Colors& colors = s_.ui.ui.colors;
        const platform::Color clear{0, 0, 0, 0};
        for (const MatchListGroup& group : sortMatchesIntoSections(matches, loggedInUsername())) {
            // The title in the params marks the row as a heading: rowOf and touchRow pass over
            // rows that have one.
            table_->insertRow({.rowHeight = categoryRowHeight,
                               .isCategory = true,
                               .rowColor = platform::RowColor{colors.appBackgroundColor, colors.appBackgroundColor},
                               .params = RowParams{titles_[group.section], {}, false}});
            for (const std::string& id : group.objectIds)
                table_->insertRow({.rowHeight = d.matchListTableViewCellHeight,
                                   .rowColor = platform::RowColor{clear, clear},
                                   .params = RowParams{std::nullopt, id, matchListSectionAllowsDelete(group.section)}});
        }
    }
    // The content position is 0 at the top, positive while pulled down and negative further down
    // the list. A negative position is set again now that there are rows to scroll through;
    // otherwise the list stays at the top.
    if (rememberedY_ < 0) table_->scrollToY(rememberedY_, platform::Millis{0});
    putArrowBack();
    s_.gameManager.updateIconBadge();
}

// Stays silent while another alert is up or the screen is leaving. The answer's callback captures
// references to app-wide objects instead of the scene, so it does not depend on the scene still
// being there.
void MatchListScene::showEmptyListAlert() {
    if (s_.alertView.currentAlertView() || !emptyAlertPermitted_) return;
    const bool loggedIn = loggedInUsername().has_value();
    HelperMethods& helpers = s_.helperMethods;
    LoginManager& login = s_.loginManager;
    platform::TimerService& timers = s_.ui.ui.timers;
    const platform::Millis delay = s_.ui.ui.defaults.alertViewAnimationTime;
    s_.alertView.show(text("noMatchesToListTitle"), text("noMatchesToListMessage"),
                      text(loggedIn ? "NEW MATCH" : "LOGIN"), text("OK"),
                      [loggedIn, &helpers, &login, &timers, delay](const platform::ButtonEvent&) {
                          if (loggedIn)
                              helpers.pushToScene({.sceneName = newMatchSceneName, .effect = "slideLeft"});
                          else
                              timers.performWithDelay(delay, [&login] { login.displayLoginDialog(); });
                      });
}

// Indexes count the section titles too: with one section on top, its title is row 0 and its first
// match row 1. The result holds until the next insertion or deletion, so look it up right before
// use.
int MatchListScene::rowOf(const std::string& objectId) const {
    if (!table_) return -1;
    for (int r = 0; r < table_->getNumRows(); ++r) {
        const auto* p = table_->rowParams(r);
        const auto* params = p ? std::any_cast<RowParams>(p) : nullptr;
        if (params && !params->categoryTitle && params->objectId == objectId) return r;
    }
    return -1;
}

platform::GroupObject* MatchListScene::deleteButton(const std::string& objectId) const {
    const auto it = drawn_.find(objectId);
    return it == drawn_.end() ? nullptr : it->second.deleteButton.group.get();
}

// A match the user left is gone from the manager's list. The row is found by its match id:
// the index the manager was given may belong to rows since rebuilt.
void MatchListScene::matchWasDeleted(const std::string& objectId, int) {
    if (!table_) return;
    if (const int row = rowOf(objectId); row >= 0) {
        // The row goes at once, while its section title stays until the rebuild, even if this was
        // the section's last match.
        table_->deleteRow(row);
        drawn_.erase(objectId);
    }
    platform::EventBus& bus = s_.ui.events;
    // Raising the event, instead of calling rebuild directly, also reaches other listeners of the
    // list. It is sent even when no row was found.
    performWithDelay(rebuildAfterDelete,
                     [&bus] { bus.dispatchEvent(platform::Event(GameManager::matchListsWereUpdated)); });
}

// ---- Pull to refresh

void MatchListScene::tableEvent(const platform::ScrollEvent& e) {
    const double n = s_.ui.ui.defaults.navBarHeight;
    const double p = table_->getContentPosition().y;
    if (e.limitReached) {
        // A refresh takes two steps: letting go far enough down sets armed_, and the list reaching
        // its limit on the way back starts the fetch. Clearing the flag first gives one fetch for
        // one pull.
        if (e.direction == "down" && armed_) {
            armed_ = false;
            transitionTo(arrow_, {.time = s_.ui.ui.defaults.standardAnimationTime, .alpha = 0});
            spinner_->show();
            // The end of the touch stored the pulled-down position here; without the reset the
            // next rebuild would scroll back to it.
            rememberedY_ = 0;
            GameManager& manager = s_.gameManager;
            performWithDelay(refreshDelay, [&manager] { manager.fetchAllMatchesWithProgressHUD(false); });
        }
        return;
    }
    if (!e.phase) return;
    switch (*e.phase) {
        case platform::TouchPhase::Moved:
            // Movement without a finger dragging the list leaves the arrow where it is.
            if (table_->isDragging()) followPull(p);
            break;
        case platform::TouchPhase::Ended:
        case platform::TouchPhase::Cancelled:
            // With a bar height of 100 the pull has to exceed 157.5. An armed arrow is left in
            // place, to be faded out when the list is back at its limit.
            if (p > n + armingPullBeyondBar)
                armed_ = true;
            else
                putArrowBack();
            rememberedY_ = p;
            break;
        default: break;
    }
}

void MatchListScene::followPull(double p) {
    const double n = s_.ui.ui.defaults.navBarHeight;
    if (p <= arrowFollowsUntil) {
        // Negative positions, with the list scrolled down, count as 0 and keep the arrow at its
        // place in the bar. With a bar height of 100, a pull of 50 puts its centre at 107.5.
        arrow_->setY(n - arrowHalf + std::max(0.0, p));
        arrow_->setRotation(0);
        return;
    }
    arrow_->setY(n + arrowRestBelowBar);
    // With a bar height of 100, a pull of 127.5 gives 30 * 180 / 60 = 90 degrees. The bar must be
    // higher than 40 for the divisor to stay positive.
    arrow_->setRotation(std::min(180.0, (p - arrowFollowsUntil) * 180 / (n - 40)));
}

void MatchListScene::putArrowBack() {
    if (!arrow_) return;
    const double n = s_.ui.ui.defaults.navBarHeight;
    // The completion callback holds its own pointer, so the arrow outlives a destroy during the
    // transition. Alpha returns at the end of the move, which keeps an arrow faded by a refresh
    // invisible on its way back.
    auto arrow = arrow_;
    transitionTo(arrow_, {.time = s_.ui.ui.defaults.standardAnimationTime,
                          .y = n / 2,
                          .rotation = 0,
                          .onComplete = [arrow] { arrow->setAlpha(1); }});
    // Since rebuild ends with this method, a finished refresh also takes the spinner away here.
    if (spinner_ && spinner_->isRunning()) spinner_->hide();
}

}  // namespace wd
