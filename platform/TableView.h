#pragma once
// A vertical list of rows on a scroll view: rows of their own height and colours, category
// rows, parameters per row, rows drawn by the caller once each as they first come into view
// (and kept), row touches ("press", "release", "tap", "swipeLeft", "swipeRight",
// "cancelled") and the scroll view's events (touch phases, limitReached).
//
// Rows are numbered from 0. A row's group has its origin at the row's top left corner.
#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ScrollView.h"

namespace platform {

class TableView;

// A row's background at rest and while pressed.
struct RowColor {
    Color defaultColor{1, 1, 1, 1};
    Color overColor{0.82, 0.87, 0.95, 1};
};

struct RowOptions {
    double rowHeight = 40;
    bool isCategory = false;
    std::optional<RowColor> rowColor;  // none: white rows, light grey categories
    std::any params;
};

// Asks the caller to draw a row that has come into view for the first time.
struct RowRenderEvent {
    GroupObject& row;
    int index;
    double width, height;
    const std::any& params;
    bool isCategory;
    TableView& target;
};

enum class RowPhase { Press, Release, Tap, SwipeLeft, SwipeRight, Cancelled };
// "press", "release", "tap", "swipeLeft", "swipeRight", "cancelled".
[[nodiscard]] const char* rowPhaseName(RowPhase p);

// press: the finger has rested on the row for the press delay; release: it lifted after a
// press; tap: it lifted before the press delay; cancelled: a press turned into a scroll; a
// swipe spends the touch (nothing follows it).
struct RowTouchEvent {
    RowPhase phase;
    GroupObject* row;  // the row's group
    int index;
    const std::any* params;
    bool isCategory;
    TableView* target;
};

using RowRenderer = std::function<void(const RowRenderEvent&)>;
using RowTouchListener = std::function<void(const RowTouchEvent&)>;

struct TableViewOptions {
    double width = 0, height = 0;
    bool hideBackground = false;
    Color backgroundColor{1, 1, 1, 1};
    bool hideScrollBar = false;
    bool isLocked = false;
    bool momentum = true;
    ScrollListener listener;  // touch phases and limitReached
    RowRenderer onRowRender;
    RowTouchListener onRowTouch;
    Millis pressDelay{100};
};

class TableView : public ScrollView {
public:
    TableView(ScrollServices services, TableViewOptions options);
    ~TableView() override;
    [[nodiscard]] static std::shared_ptr<TableView> create(ScrollServices services, TableViewOptions options,
                                                           GroupObject* parent = nullptr);

    void setOnRowRender(RowRenderer fn) { onRowRender_ = std::move(fn); }
    void setOnRowTouch(RowTouchListener fn) { onRowTouch_ = std::move(fn); }

    // Appends a row (drawn at once when it is in view); returns its index.
    int insertRow(RowOptions options);
    // False for an index outside the rows; the rows below move up.
    bool deleteRow(int index);
    void deleteAllRows();
    [[nodiscard]] int getNumRows() const { return static_cast<int>(rows_.size()); }
    // The row's group once drawn; null before that or outside the rows.
    [[nodiscard]] GroupObject* getRowAtIndex(int index) const;
    [[nodiscard]] const std::any* rowParams(int index) const;
    [[nodiscard]] bool isRowRendered(int index) const { return getRowAtIndex(index) != nullptr; }
    // The row's top in content coordinates; 0 outside the rows.
    [[nodiscard]] double rowTop(int index) const;
    // The row under a point in stage content coordinates, or -1.
    [[nodiscard]] int rowIndexAt(double x, double y) const;

    // Scrolls to content position y (0 at the top, negative further down).
    void scrollToY(double y, Millis time = kDefaultScrollTime, std::function<void()> onComplete = {});
    // Scrolls until the row's top meets the view's top (as far as the rows go); ignored
    // outside the rows.
    void scrollToIndex(int index, Millis time = kDefaultScrollTime, std::function<void()> onComplete = {});

    // How far a finger moves before the table scrolls, or across before a row is swiped.
    static constexpr double kScrollThreshold = 10;
    static constexpr double kSwipeDistance = 40;

protected:
    void contentMoved() override;
    bool startsFollowing(const TouchEvent& e) override;
    void touchBegan(const TouchEvent& e) override;
    void touchMoved(const TouchEvent& e) override;
    void followingStarted() override;
    void touchEnded(const TouchEvent& e) override;

private:
    struct Row {
        double top = 0, height = 0;
        bool isCategory = false;
        RowColor color;
        std::any params;
        std::shared_ptr<GroupObject> group;
        std::shared_ptr<RectObject> background;
    };
    struct RowTouch {
        TouchId id = 0;
        std::weak_ptr<Row> row;
        double xStart = 0, yStart = 0;
        bool pressed = false;
        bool spent = false;  // swiped, cancelled or ended: no more row phases
        bool swiped = false;
        TimerId pressTimer = 0;
    };

    void renderVisibleRows();
    void render(Row& row, int index);
    void paint(Row& row, bool over);
    void press();
    void dispatch(RowPhase phase, const std::shared_ptr<Row>& row);
    void endRowTouch();
    void updateScrollSize();
    [[nodiscard]] int indexOf(const Row* row) const;
    [[nodiscard]] bool rowTouchLive() const;

    RowRenderer onRowRender_;
    RowTouchListener onRowTouch_;
    Millis pressDelay_;
    std::vector<std::shared_ptr<Row>> rows_;
    double totalHeight_ = 0;
    std::optional<RowTouch> rowTouch_;
    bool rendering_ = false;
};

}  // namespace platform
