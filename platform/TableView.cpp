/*
 * Keeps rows stacked without gaps in content coordinates and draws them lazily on top of the
 * scroll view. Adding or deleting rows, like any movement of the content, leads to
 * renderVisibleRows(), which draws rows in view that have no group yet. A touch on a row is
 * tracked in rowTouch_ from touchBegan() on and becomes a press, tap, release or swipe, or is
 * given up to scrolling. The spent flag stops further row phases, and the track refers to its row
 * weakly, so rows may be deleted at any time during a touch.
 */
#include "platform/TableView.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

const RowColor kPlainRow{};
const RowColor kCategoryRow{{0.88, 0.88, 0.9, 1}, {0.88, 0.88, 0.9, 1}};

// The scroll width equals the view's width and horizontal scrolling is off, so the content has
// only vertical travel.
ScrollViewOptions scrollOptions(const TableViewOptions& o) {
    ScrollViewOptions s;
    s.width = o.width;
    s.height = o.height;
    s.scrollWidth = o.width;
    s.horizontalScrollDisabled = true;
    s.hideBackground = o.hideBackground;
    s.backgroundColor = o.backgroundColor;
    s.hideScrollBar = o.hideScrollBar;
    s.isLocked = o.isLocked;
    s.momentum = o.momentum;
    s.listener = o.listener;
    return s;
}

}  // namespace

const char* rowPhaseName(RowPhase p) {
    switch (p) {
        case RowPhase::Press: return "press";
        case RowPhase::Release: return "release";
        case RowPhase::Tap: return "tap";
        case RowPhase::SwipeLeft: return "swipeLeft";
        case RowPhase::SwipeRight: return "swipeRight";
        case RowPhase::Cancelled: return "cancelled";
    }
    return "?";
}

TableView::TableView(ScrollServices services, TableViewOptions options)
    : ScrollView(services, scrollOptions(options)),
      onRowRender_(std::move(options.onRowRender)),
      onRowTouch_(std::move(options.onRowTouch)),
      pressDelay_(options.pressDelay) {
    setName("tableView");
    updateScrollSize();
}

TableView::~TableView() {
    if (rowTouch_ && rowTouch_->pressTimer) services().timers.cancel(rowTouch_->pressTimer);
}

std::shared_ptr<TableView> TableView::create(ScrollServices services, TableViewOptions options,
                                             GroupObject* parent) {
    auto view = std::make_shared<TableView>(services, std::move(options));
    if (parent) parent->insert(view);
    return view;
}

// ---- Rows

int TableView::insertRow(RowOptions o) {
    auto row = std::make_shared<Row>();
    // Each top is the sum of the heights before it: heights 40, 60 and 40 give tops 0, 40 and 100
    // and a total of 140. The binary searches below rely on this order, and a negative height,
    // which would break it, becomes 0.
    row->top = totalHeight_;
    row->height = std::max(0.0, o.rowHeight);
    row->isCategory = o.isCategory;
    row->color = o.rowColor.value_or(o.isCategory ? kCategoryRow : kPlainRow);
    row->params = std::move(o.params);
    rows_.push_back(row);
    totalHeight_ += row->height;
    const int index = getNumRows() - 1;
    updateScrollSize();
    renderVisibleRows();
    return index;
}

bool TableView::deleteRow(int index) {
    if (index < 0 || index >= getNumRows()) return false;
    // This pointer keeps the row alive after the erase, as its group and height are still needed.
    const auto row = rows_[static_cast<std::size_t>(index)];
    rows_.erase(rows_.begin() + index);
    if (row->group) row->group->removeSelf();
    // Later rows close the gap: deleting the 60 high row from heights 40, 60 and 40 moves the last
    // top from 100 to 40.
    for (std::size_t i = static_cast<std::size_t>(index); i < rows_.size(); ++i) {
        rows_[i]->top -= row->height;
        if (rows_[i]->group) rows_[i]->group->setY(rows_[i]->top);
    }
    totalHeight_ -= row->height;
    updateScrollSize();
    // Rows that moved up may now be in view for the first time.
    renderVisibleRows();
    return true;
}

void TableView::deleteAllRows() {
    // A press in progress ends here without a Cancelled event to the listener.
    endRowTouch();
    auto rows = std::move(rows_);
    rows_.clear();
    for (auto& row : rows)
        if (row->group) row->group->removeSelf();
    totalHeight_ = 0;
    updateScrollSize();
}

void TableView::updateScrollSize() {
    setScrollSize(width(), totalHeight_);
    // Rows taken away: the content comes back into range, unless a finger or a motion has it.
    if (!activeTouch() && !isMoving()) {
        const Point pos = getContentPosition(), in = clamped(pos);
        if (in.x != pos.x || in.y != pos.y) moveContentTo(in);
    }
}

GroupObject* TableView::getRowAtIndex(int index) const {
    if (index < 0 || index >= getNumRows()) return nullptr;
    return rows_[static_cast<std::size_t>(index)]->group.get();
}

const std::any* TableView::rowParams(int index) const {
    if (index < 0 || index >= getNumRows()) return nullptr;
    return &rows_[static_cast<std::size_t>(index)]->params;
}

double TableView::rowTop(int index) const {
    if (index < 0 || index >= getNumRows()) return 0;
    return rows_[static_cast<std::size_t>(index)]->top;
}

int TableView::rowIndexAt(double x, double y) const {
    const Point inView = contentToLocal(x, y);
    if (inView.x < 0 || inView.x > width() || inView.y < 0 || inView.y > height()) return -1;
    // The content position goes negative as the table scrolls down: at -120, a point 30 below the
    // view's top lies at 150 in the content.
    const double ly = inView.y - getContentPosition().y;
    // Finds the first row whose bottom lies below the point. Bottom edges are exclusive, so with
    // two 40 high rows a point at exactly 40 belongs to row 1.
    auto it = std::partition_point(rows_.begin(), rows_.end(),
                                   [ly](const std::shared_ptr<Row>& r) { return r->top + r->height <= ly; });
    // Content pulled down past its start leaves a space above row 0, where ly is negative.
    if (it == rows_.end() || (*it)->top > ly) return -1;
    return static_cast<int>(it - rows_.begin());
}

int TableView::indexOf(const Row* row) const {
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].get() == row) return static_cast<int>(i);
    return -1;
}

void TableView::contentMoved() { renderVisibleRows(); }

void TableView::renderVisibleRows() {
    if (rendering_) return;  // a row renderer that changes the rows: the loop below picks it up
    rendering_ = true;
    // Draws one row per pass and then searches afresh, because the renderer may invalidate both
    // index and position. At position -100 in a view 200 high, the range is 100 to 300, which for
    // 40 high rows means rows 2 to 7. The loop ends when a pass finds no undrawn row there.
    for (bool again = true; again;) {
        again = false;
        const double top = -getContentPosition().y, bottom = top + height();
        auto it = std::partition_point(rows_.begin(), rows_.end(),
                                       [top](const std::shared_ptr<Row>& r) { return r->top + r->height <= top; });
        for (auto i = static_cast<std::size_t>(it - rows_.begin()); i < rows_.size() && rows_[i]->top < bottom; ++i) {
            if (rows_[i]->group) continue;
            const auto row = rows_[i];
            render(*row, static_cast<int>(i));
            again = true;  // the renderer may have changed the rows or the position
            break;
        }
    }
    rendering_ = false;
}

void TableView::render(Row& row, int index) {
    // The group is set before the renderer runs, so getRowAtIndex() already works inside it and
    // later passes skip this row.
    row.group = std::make_shared<GroupObject>();
    row.group->setName("row");
    row.group->setPosition(0, row.top);
    row.background = std::make_shared<RectObject>(width(), row.height);
    row.background->setName("rowBackground");
    row.background->setAnchor(0, 0);
    row.group->insert(row.background);
    paint(row, false);
    content().insert(row.group);
    if (!onRowRender_) return;
    // The copy keeps the running function alive if it calls setOnRowRender().
    auto renderer = onRowRender_;
    renderer(RowRenderEvent{*row.group, index, width(), row.height, row.params, row.isCategory, *this});
}

void TableView::paint(Row& row, bool over) {
    if (!row.background) return;
    const Color c = over ? row.color.overColor : row.color.defaultColor;
    row.background->setFillColor(c);
    // A fully transparent colour hides the rectangle instead of filling it.
    row.background->setIsVisible(c.a > 0);
}

// ---- Scrolling

void TableView::scrollToY(double y, Millis time, std::function<void()> onComplete) {
    scrollToPosition({std::nullopt, y, time, std::move(onComplete)});
}

void TableView::scrollToIndex(int index, Millis time, std::function<void()> onComplete) {
    if (index < 0 || index >= getNumRows()) return;
    // A row with its top at 120 meets the view's top at content position -120.
    scrollToY(-rows_[static_cast<std::size_t>(index)]->top, time, std::move(onComplete));
}

// ---- Row touches

bool TableView::rowTouchLive() const { return rowTouch_ && !rowTouch_->spent; }

// Drops the tracked touch quietly: the timer stops and the row returns to its resting colour, but
// no phase is sent.
void TableView::endRowTouch() {
    if (!rowTouch_) return;
    if (rowTouch_->pressTimer) services().timers.cancel(rowTouch_->pressTimer);
    if (rowTouch_->pressed && !rowTouch_->spent)
        if (auto row = rowTouch_->row.lock()) paint(*row, false);
    rowTouch_.reset();
}

void TableView::touchBegan(const TouchEvent& e) {
    // One touch is tracked at a time, so a second finger replaces the first.
    endRowTouch();
    rowTouch_ = RowTouch{};
    rowTouch_->id = e.id;
    rowTouch_->xStart = e.x;
    rowTouch_->yStart = e.y;
    const int index = rowIndexAt(e.x, e.y);
    if (index < 0) {
        rowTouch_->spent = true;  // below the last row: the touch only scrolls
        return;
    }
    rowTouch_->row = rows_[static_cast<std::size_t>(index)];
    // Without a delay the row is pressed at once, and lifting the finger then gives Release, never
    // Tap.
    if (pressDelay_ <= Millis{0}) {
        press();
        return;
    }
    // The timer holds the table weakly and checks the touch id, so a late call can't press a row
    // for another touch or reach a destroyed table.
    rowTouch_->pressTimer = services().timers.performWithDelay(
        pressDelay_, [weak = weak_from_this(), id = e.id] {
            auto self = weak.lock();
            if (!self || self->isRemoved()) return;
            auto* table = static_cast<TableView*>(self.get());
            if (table->rowTouchLive() && table->rowTouch_->id == id) {
                table->rowTouch_->pressTimer = 0;
                table->press();
            }
        });
}

void TableView::press() {
    auto row = rowTouch_->row.lock();
    if (!row) return;
    // Set before the listener runs, since the listener may delete rows and thereby end this touch.
    rowTouch_->pressed = true;
    paint(*row, true);
    dispatch(RowPhase::Press, row);
}

void TableView::touchMoved(const TouchEvent& e) {
    if (!rowTouchLive() || rowTouch_->id != e.id) return;
    const double dx = e.x - rowTouch_->xStart, dy = e.y - rowTouch_->yStart;
    // A swipe must go more than 40 across and further across than down: dx -50 with dy 20 is
    // SwipeLeft, while dx 50 with dy 60 is none. No press is needed first.
    if (std::abs(dx) <= kSwipeDistance || std::abs(dx) <= std::abs(dy)) return;
    rowTouch_->spent = rowTouch_->swiped = true;
    if (rowTouch_->pressTimer) services().timers.cancel(rowTouch_->pressTimer);
    rowTouch_->pressTimer = 0;
    auto row = rowTouch_->row.lock();
    if (!row) return;
    paint(*row, false);
    dispatch(dx < 0 ? RowPhase::SwipeLeft : RowPhase::SwipeRight, row);
}

bool TableView::startsFollowing(const TouchEvent& e) {
    if (!rowTouch_ || rowTouch_->id != e.id) return false;
    // A swiped touch may not scroll any more, but one spent by starting off the rows still may.
    if (rowTouch_->swiped) return false;
    const double dx = e.x - rowTouch_->xStart, dy = e.y - rowTouch_->yStart;
    // Equal distances favour scrolling: 12 down and 12 across starts it, as does 12 down and 5
    // across.
    return std::abs(dy) > kScrollThreshold && std::abs(dy) >= std::abs(dx);
}

void TableView::followingStarted() {
    if (!rowTouchLive()) return;
    rowTouch_->spent = true;
    if (rowTouch_->pressTimer) services().timers.cancel(rowTouch_->pressTimer);
    rowTouch_->pressTimer = 0;
    // Before the press the listener has heard nothing of this touch, so there is nothing to
    // cancel.
    if (!rowTouch_->pressed) return;
    if (auto row = rowTouch_->row.lock()) {
        paint(*row, false);
        dispatch(RowPhase::Cancelled, row);
    }
}

void TableView::touchEnded(const TouchEvent& e) {
    if (!rowTouch_ || rowTouch_->id != e.id) return;
    // The track is copied and cleared first, so a listener that changes the table finds no touch
    // in progress.
    auto touch = *rowTouch_;
    rowTouch_.reset();
    if (touch.pressTimer) services().timers.cancel(touch.pressTimer);
    if (touch.spent) return;
    auto row = touch.row.lock();
    if (!row) return;
    if (touch.pressed) paint(*row, false);
    if (e.phase == TouchPhase::Cancelled) {
        if (touch.pressed) dispatch(RowPhase::Cancelled, row);
        return;
    }
    dispatch(touch.pressed ? RowPhase::Release : RowPhase::Tap, row);
}

void TableView::dispatch(RowPhase phase, const std::shared_ptr<Row>& row) {
    // The index is looked up at each event because rows may have shifted since the touch began; a
    // deleted row gives -1 and its event is dropped.
    const int index = indexOf(row.get());
    if (index < 0 || !onRowTouch_) return;
    auto listener = onRowTouch_;  // it may replace itself or delete rows
    listener(RowTouchEvent{phase, row->group.get(), index, &row->params, row->isCategory, this});
}

}  // namespace platform
