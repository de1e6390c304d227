// The opponent finder's rows: section titles and user rows (username, backer badge,
// statistics button, the delete button of a recently played row) and their touches.
#include "core/Colors.h"
#include "core/Defaults.h"
#include "core/HelperMethods.h"
#include "core/LocalizedStrings.h"
#include "match/User.h"
#include "platform/Stage.h"
#include "ui/AddPlayerModalView.h"
#include "ui/AlertViewPlayerStats.h"
#include "ui/CustomButton.h"
#include "ui/ListRows.h"

namespace wd {

namespace {
// Indexed by the numeric value of Section, so the order must match the enumerators: searchResults
// is 0, recentlyPlayed 1, randomPlayers 2. A new section needs an entry here and a place in the
// loop of reloadTableView.
constexpr const char* sectionKeys[] = {"searchResults", "recentlyPlayed", "randomPlayers"};
}  // namespace

// Rebuilds the table from the three lists. A user row stores its section and an index into that
// section's list, so after a list changes the old rows name the wrong users until this runs. With
// no search results, two recent opponents and one random player, row 0 is a title, rows 1 and 2
// are users, row 3 is a title and row 4 a user.
void AddPlayerModalView::reloadTableView() {
    if (!table_) return;
    // The entries are keyed by the raw pointers of row groups, so they go before the rows do; a
    // kept entry could otherwise match a new group at a reused address.
    drawn_.clear();
    table_->deleteAllRows();
    const Defaults& d = s_.ui.ui.defaults;
    const Colors& colors = s_.ui.ui.colors;
    const platform::Color clear{0, 0, 0, 0};
    for (const Section section : {Section::searchResults, Section::recentlyPlayed, Section::randomPlayers}) {
        const auto& users = list(section);
        // An empty section gets no title either.
        if (users.empty()) continue;
        table_->insertRow({.rowHeight = categoryRowHeight,
                           .isCategory = true,
                           .rowColor = platform::RowColor{colors.appBackgroundColor, colors.appBackgroundColor},
                           .params = RowParams{text(sectionKeys[static_cast<int>(section)]), section, 0, false}});
        for (std::size_t i = 0; i < users.size(); ++i)
            table_->insertRow({.rowHeight = d.addPlayerModalTableViewCellHeight,
                               .rowColor = platform::RowColor{clear, clear},
                               .params = RowParams{std::nullopt, section, i, section == Section::recentlyPlayed}});
    }
}

const AddPlayerModalView::RowParams* AddPlayerModalView::paramsOf(int row) const {
    const auto* p = table_ ? table_->rowParams(row) : nullptr;
    // The pointer form of any_cast gives null instead of throwing when the stored type differs.
    return p ? std::any_cast<RowParams>(p) : nullptr;
}

// Finds the drawn parts by the group now at this index, which stays right when rows shift. The
// result points into drawn_, so it is invalid once renderRow adds an entry or reloadTableView
// clears the vector.
const AddPlayerModalView::DrawnRow* AddPlayerModalView::drawnOf(int row) const {
    const auto* group = table_ ? table_->getRowAtIndex(row) : nullptr;
    for (const auto& [g, drawn] : drawn_)
        if (g == group && group) return &drawn;
    return nullptr;
}

platform::DisplayObject* AddPlayerModalView::statsButton(int row) const {
    const auto* d = drawnOf(row);
    return d ? d->statsButton.get() : nullptr;
}
platform::GroupObject* AddPlayerModalView::deleteButton(int row) const {
    const auto* d = drawnOf(row);
    return d ? d->deleteButton.group.get() : nullptr;
}
platform::DisplayObject* AddPlayerModalView::backerBadge(int row) const {
    const auto* d = drawnOf(row);
    return d ? d->badge.get() : nullptr;
}

// The comparison is exact, case included, and the first match wins: a user listed both as a search
// result and as a recent opponent gives the search result's row. A user without a username never
// matches.
int AddPlayerModalView::rowOf(const std::string& username) const {
    if (!table_) return -1;
    for (int r = 0; r < table_->getNumRows(); ++r) {
        const auto* p = paramsOf(r);
        if (!p || p->categoryTitle) continue;
        const auto& users = this->users(p->section);
        if (p->userIndex < users.size() && users[p->userIndex].username == username) return r;
    }
    return -1;
}

void AddPlayerModalView::renderRow(const platform::RowRenderEvent& e) {
    const UIServices& ui = s_.ui.ui;
    const Defaults& d = ui.defaults;
    const Colors& colors = ui.colors;
    const auto* params =
        contentRowParams<RowParams>(ui, e, d.addPlayerModalCategoryTitleFontSize, d.addPlayerModalTableViewLeftMargin);
    if (!params) return;
    const auto& users = list(params->section);
    // Guards against a row whose index has outlived a shrunken list.
    if (params->userIndex >= users.size()) return;
    // A copy, since the statistics button's callback keeps the user by value and must not depend
    // on the list staying unchanged.
    const UserRecord user = users[params->userIndex];
    // The reference taken from the new last entry stays valid only while nothing else is appended
    // to drawn_ in this method.
    drawn_.emplace_back(&e.row, DrawnRow{});
    DrawnRow& drawn = drawn_.back().second;
    const double left = d.addPlayerModalTableViewLeftMargin;
    const double bgWidth = e.width - left;
    const double bgHeight = e.height - d.addPlayerModalTableViewTopMargin - d.addPlayerModalTableViewBottomMargin;
    drawn.background = drawRowBackground(ui, e.row, left, e.width, e.height, bgHeight,
                                         d.addPlayerModalTableViewCellBackgroundCornerRadii);

    // The statistics button, centred 30 in from the background's right end.
    const double statsX = left + bgWidth - 30 - statsButtonSize / 2;
    auto stats = CustomButton::initButtonWithOptions(
        ui, {}, opening_.guard([this, user](const platform::ButtonEvent&) { openStatsCard(user); }),
        d.statsButtonImagePath, {.width = statsButtonSize, .height = statsButtonSize});
    stats->setName("statsButton");
    stats->setColor(colors.controlColor);
    stats->setPosition(statsX, e.height / 2);
    e.row.insert(stats);
    drawn.statsButton = stats;
    if (user.isKickstarter.value_or(false)) {
        drawn.badge = ui.display.newImageRect(&e.row, d.backerBadgeImagePath, statsButtonSize, statsButtonSize);
        drawn.badge->setName("backerBadge");
        HelperMethods::setFillColorForObjectWithColor(drawn.badge.get(), colors.controlColor);
        // Leaves a gap of 10 between the two squares. With a left margin of 20 and a row width of
        // 640, the button is centred at 567.5 and the badge at 472.5, so the badge ends at 515 and
        // the button begins at 525.
        drawn.badge->setPosition(statsX - statsButtonSize - 10, e.height / 2);
    }
    platform::TextOptions o;
    o.parent = &e.row;
    o.font = d.fonts.titles;
    o.align = platform::TextAlign::Left;
    o.text = user.username.value_or("");
    o.fontSize = d.addPlayerModalCellFontSize;
    o.width = bgWidth - 60 - statsButtonSize - 30;
    auto name = ui.display.newText(o);
    name->setName("username");
    name->setFillColor(colors.controlColor);
    // Anchored at the middle of its left edge, so the x below is where the name starts: one margin
    // inside the background, which itself starts one margin in.
    name->setAnchor(0, 0.5);
    name->setPosition(2 * left, e.height / 2);

    // The delete button waits beyond the right edge; it finds its row when touched, since
    // rows move up when one above them goes.
    drawn.deleteButton = drawRowDeleteButton(ui, e.row, text("DELETE"), e.width, d.addPlayerModalTableViewTopMargin,
                                             bgHeight);
    platform::GroupObject* group = &e.row;
    // The group pointer serves as a key to compare with and is not dereferenced here.
    drawn.deleteButton.group->addTouchListener([this, group](const platform::TouchEvent& te) {
        for (int r = 0; table_ && r < table_->getNumRows(); ++r) {
            if (table_->getRowAtIndex(r) != group) continue;
            const auto* drawnRow = drawnOf(r);
            if (drawnRow && drawnRow->deleteButton.touched(s_.ui.ui, te)) deleteRecentlyPlayed(r);
            // The search must stop here: a deletion rebuilds the table and clears drawn_, so
            // drawnRow no longer points to anything.
            break;
        }
        return true;
    });
}

void AddPlayerModalView::paintRow(int row, bool pressed) {
    if (const auto* drawn = drawnOf(row)) drawn->background.paint(s_.ui.ui, pressed);
}

void AddPlayerModalView::touchRow(const platform::RowTouchEvent& e) {
    const platform::RowPhase previous = lastPhase_;
    // Recorded before the early return, so phases on title rows and during the closing count as
    // the previous phase too.
    lastPhase_ = e.phase;
    const auto* params = e.params ? std::any_cast<RowParams>(e.params) : nullptr;
    if (!params || params->categoryTitle || closing_) return;
    const auto* drawn = drawnOf(e.index);
    const bool deleteShown = drawn && drawn->deleteButton.shown;
    switch (e.phase) {
        case platform::RowPhase::Press: paintRow(e.index, true); break;
        case platform::RowPhase::SwipeLeft:
            paintRow(e.index, false);
            if (params->allowDelete) slideDeleteButton(e.index, true);
            break;
        case platform::RowPhase::SwipeRight:
            paintRow(e.index, false);
            if (params->allowDelete) slideDeleteButton(e.index, false);
            break;
        case platform::RowPhase::Cancelled: paintRow(e.index, false); break;
        case platform::RowPhase::Release:
        case platform::RowPhase::Tap: {
            // A Release chooses the user only straight after a Press: Press, SwipeLeft, Release
            // chooses nobody, while Press, Release does. A Tap is ignored while the row's delete
            // button is shown.
            if (e.phase == platform::RowPhase::Release ? previous != platform::RowPhase::Press : deleteShown) break;
            if (statsShowing_) break;
            paintRow(e.index, true);
            const auto& users = list(params->section);
            if (params->userIndex >= users.size()) break;
            // The user, seat and callback are copied before hide(), so the call below does not
            // depend on what closing leaves in the members or lists. The callback runs last, when
            // the closing has already begun.
            const UserRecord user = users[params->userIndex];
            const int seat = seat_;
            Selected selected = selected_;
            hide();
            if (selected) selected(seat, user);
            break;
        }
    }
}

// Does nothing for a row not drawn yet or a button already where it is wanted, so repeated swipes
// start no second animation.
void AddPlayerModalView::slideDeleteButton(int row, bool in) {
    auto* drawn = const_cast<DrawnRow*>(drawnOf(row));
    if (!drawn || drawn->deleteButton.shown == in) return;
    const UIServices& ui = s_.ui.ui;
    // The badge fades out as the delete button comes in and returns when it leaves.
    if (drawn->badge)
        ui.transitions.to(drawn->badge, {.time = ui.defaults.standardAnimationTime, .alpha = in ? 0.0 : 1.0},
                          &opening_);
    drawn->deleteButton.slide(ui, table_->width(), in, &opening_);
}

// The row's user leaves the recently played list, on screen and in the user's record.
void AddPlayerModalView::deleteRecentlyPlayed(int row) {
    const auto* params = paramsOf(row);
    if (!params || params->section != Section::recentlyPlayed || params->userIndex >= recentlyPlayed_.size()) return;
    // Copied first, because the erase below destroys the record it comes from.
    const std::optional<std::string> id = recentlyPlayed_[params->userIndex].objectId;
    recentlyPlayed_.erase(recentlyPlayed_.begin() + static_cast<std::ptrdiff_t>(params->userIndex));
    // A user without an id leaves just the list on screen; the stored record stays as it is.
    // Otherwise every equal id is removed, duplicates included.
    if (id) {
        auto& ids = s_.user.loggedInUser.recentlyPlayed;
        if (ids) std::erase(*ids, *id);
        s_.user.updateRecentlyPlayed();
    }
    // The rows are drawn again from the lists, so each row keeps naming its own user.
    const double y = table_->getContentPosition().y;
    // Replaces the rows and their parameters, so params must not be used after this call. The
    // scroll position was read beforehand and is put back without animation.
    reloadTableView();
    table_->scrollToY(y, platform::Millis{0});
}

void AddPlayerModalView::openStatsCard(const UserRecord& user) {
    if (closing_) return;
    // While this is set, touchRow chooses nobody; the callback handed to the card clears it.
    statsShowing_ = true;
    s_.statsCard.newViewForUser(user, opening_.guard([this](const platform::ButtonEvent&) { statsShowing_ = false; }));
}

}  // namespace wd
