#pragma once
// A view of width × height onto a larger content group that the finger drags: an elastic
// pull past the edges that springs back on release, momentum, animated scrolling, locking,
// and the hand-over of a running touch from a child (takeFocus).
//
// The content position is where the content's top left corner stands in the view: (0, 0)
// at the top left, negative once scrolled right or down, positive while pulled past the
// top or left edge. Objects inserted into the view go into its content group, in content
// coordinates (0, 0 being the content's top left corner). The view itself is anchored like
// other objects: x and y place its anchor point (default its centre).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/Easing.h"
#include "platform/Timers.h"

namespace platform {

class Stage;
class ScrollView;

// What scroll views and table views need from the engine.
struct ScrollServices {
    Stage& stage;          // touch focus
    TimerService& timers;  // frame steps of scrolling, row press delays
    const Clock& clock;    // finger speed and animation progress
};

// A touch on the view (phase set), or the content coming to rest on an edge (limitReached).
struct ScrollEvent {
    std::optional<TouchPhase> phase;
    double x = 0, y = 0, xStart = 0, yStart = 0;
    TouchId id = 0;
    bool limitReached = false;
    // With limitReached: how the content moved onto the edge: "down" onto the top edge,
    // "up" onto the bottom edge, "right" onto the left edge, "left" onto the right edge.
    std::string direction;
    ScrollView* target = nullptr;
};
using ScrollListener = std::function<void(const ScrollEvent&)>;

struct ScrollViewOptions {
    double width = 0, height = 0;
    double scrollWidth = 0, scrollHeight = 0;  // the content's size; 0: the view's
    bool horizontalScrollDisabled = false;
    bool verticalScrollDisabled = false;
    bool hideBackground = false;  // still takes touches
    Color backgroundColor{1, 1, 1, 1};
    bool hideScrollBar = false;
    bool isLocked = false;
    bool momentum = true;  // a flick keeps the content moving after release
    ScrollListener listener;
};

// A scroll to a content position; an axis left empty keeps its position. The target is
// kept within the content's range.
struct ScrollToOptions {
    std::optional<double> x, y;
    Millis time{400};
    std::function<void()> onComplete;
};

class ScrollView : public GroupObject {
public:
    ScrollView(ScrollServices services, ScrollViewOptions options);
    ~ScrollView() override;
    [[nodiscard]] static std::shared_ptr<ScrollView> create(ScrollServices services, ScrollViewOptions options,
                                                            GroupObject* parent = nullptr);

    // The view's size (the content keeps its position when it changes).
    [[nodiscard]] double width() const override { return width_; }
    [[nodiscard]] double height() const override { return height_; }
    void setSize(double w, double h);
    void setWidth(double w) { setSize(w, height_); }
    void setHeight(double h) { setSize(width_, h); }
    [[nodiscard]] std::optional<Bounds> localBounds() const override { return Bounds{0, 0, width_, height_}; }
    [[nodiscard]] Affine localTransform() const override;

    // The content group; objects inserted into the view go there.
    [[nodiscard]] GroupObject& content() const { return *content_; }
    bool insert(std::shared_ptr<DisplayObject> child) override;
    bool insert(int index, std::shared_ptr<DisplayObject> child) override;

    [[nodiscard]] double scrollWidth() const { return scrollWidth_; }
    [[nodiscard]] double scrollHeight() const { return scrollHeight_; }
    void setScrollWidth(double w) { setScrollSize(w, scrollHeight_); }
    void setScrollHeight(double h) { setScrollSize(scrollWidth_, h); }
    // The content keeps its position, even when that lies outside the new range.
    void setScrollSize(double w, double h);

    [[nodiscard]] Point getContentPosition() const { return {content_->x(), content_->y()}; }
    // Time 0 moves at once (and calls onComplete before returning). A scroll that a touch or
    // another scroll interrupts stops where it is and still calls its onComplete.
    void scrollToPosition(ScrollToOptions options);

    // A locked view follows no finger and stops momentum and spring-back; scrolls asked for
    // by code still run, and the listener still sees every touch.
    [[nodiscard]] bool isLocked() const { return locked_; }
    void setIsLocked(bool locked);

    // Called for every touch phase on the view and for limit events. (Touch listeners added
    // with addTouchListener run before the view's own handling and can take touches from it.)
    void setListener(ScrollListener listener) { listener_ = std::move(listener); }

    // A child that began handling touch `event` hands the rest of it to the view, which
    // scrolls from the finger's present point on; the listener sees it begin there.
    void takeFocus(const TouchEvent& event);

    // Following a finger, or moving by momentum, spring-back or a scroll asked for by code.
    [[nodiscard]] bool isMoving() const;
    [[nodiscard]] bool isDragging() const { return following_; }

    void setBackgroundColor(Color c);
    void setIsBackgroundHidden(bool hidden);
    void setIsScrollBarHidden(bool hidden);

    // How far the content follows the finger past an edge, per unit of finger movement.
    static constexpr double kElasticity = 0.5;
    static constexpr Millis kSpringBackTime{300};
    static constexpr Millis kDefaultScrollTime{400};

protected:
    struct Range {
        double xMin, xMax, yMin, yMax;
    };
    [[nodiscard]] Range range() const;
    [[nodiscard]] Point clamped(Point p) const;
    [[nodiscard]] const ScrollServices& services() const { return services_; }
    // The touch the view is handling, if any.
    [[nodiscard]] std::optional<TouchId> activeTouch() const { return touchId_; }

    // Hooks for views built on this one (the table view's rows).
    virtual void contentMoved() {}
    // Whether a finger that the view is not yet following should now be followed; the
    // content then catches up with it. The plain view follows from the start of the touch.
    virtual bool startsFollowing(const TouchEvent&) { return true; }
    virtual void touchBegan(const TouchEvent&) {}
    virtual void touchMoved(const TouchEvent&) {}
    virtual void followingStarted() {}
    virtual void touchEnded(const TouchEvent&) {}

    // Moves the content at once, then contentMoved().
    void moveContentTo(Point p);
    // Ends momentum, spring-back or an animated scroll where it stands; an animated scroll's
    // onComplete runs.
    void stopMotion();
    // Springs the content back into range if it is outside it (limit events at the end).
    void settle();

private:
    struct Sample {
        Millis at;
        Point position;
    };
    struct Motion {
        enum class Kind { None, Momentum, Animate } kind = Kind::None;
        Point from, to;
        Millis start{0}, duration{0};
        Easing easing = Easing::outQuad;
        bool fromCode = false;  // a scrollToPosition, not momentum or spring-back
        Point velocity;         // content units per ms
        Millis lastStep{0};
        std::vector<std::string> limitsAtEnd;  // limit events when an animation ends
        std::function<void()> onComplete;
    };

    bool onTouch(const TouchEvent& e);
    void handleBegan(const TouchEvent& e);
    void handleMoved(const TouchEvent& e);
    void handleEnded(const TouchEvent& e);
    void startFollowing();
    void follow(const TouchEvent& e);
    void release();
    void notify(const TouchEvent& e, TouchPhase phase);
    void notifyLimit(const std::string& direction);
    void startAnimation(Point to, Millis time, Easing easing, std::function<void()> onComplete,
                        std::vector<std::string> limitsAtEnd);
    void ensureTicking();
    void tick();
    void stepMomentum(Millis now);
    void stepAnimation(Millis now);
    void layoutFrame();
    void layoutScrollBar();
    [[nodiscard]] double elastic(double raw, double lo, double hi) const;
    [[nodiscard]] double unelastic(double pos, double lo, double hi) const;

    ScrollServices services_;
    double width_, height_;
    double scrollWidth_, scrollHeight_;
    bool horizontalDisabled_, verticalDisabled_;
    bool backgroundHidden_, scrollBarHidden_;
    bool locked_;
    bool momentumEnabled_;
    ScrollListener listener_;

    std::shared_ptr<RectObject> background_;
    std::shared_ptr<ContainerObject> clip_;
    std::shared_ptr<GroupObject> content_;
    std::shared_ptr<RectObject> scrollBar_;

    std::optional<TouchId> touchId_;
    bool following_ = false;
    Point touchOrigin_;  // where following starts from: the touch's start, hand-over, or last stop
    Point lastFinger_;
    Point fingerOrigin_, rawOrigin_;
    std::vector<Sample> samples_;
    Motion motion_;
    TimerId ticker_ = 0;
};

}  // namespace platform
