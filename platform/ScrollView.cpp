/*
 * Scrolls a group of content inside a clipped frame, by finger, by momentum or by code. Touches
 * enter through onTouch; once a drag is followed, each move places the content, stretching it past
 * the limits, and lifting the finger starts momentum or a spring back. Momentum and animations
 * share one motion record, so only one runs at a time, stepped by a repeating timer that stops
 * itself when nothing moves. A finished motion is cleared before its callbacks run, so these can
 * start a new one.
 */
#include "platform/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/Stage.h"

namespace platform {

namespace {

constexpr double kBarWidth = 6;
constexpr double kBarInset = 2;
constexpr double kBarMinLength = 24;
const Color kBarColor{0.5, 0.5, 0.5, 0.6};

// Finger speed is measured over this much of the latest movement.
constexpr Millis kVelocityWindow{100};
// Momentum: decay time constant, the speed a flick needs, the speed where it stops (units per ms).
constexpr double kMomentumTau = 325;
constexpr double kMinFlickSpeed = 0.2;
// Stopping here drops at most 0.02 * 325 = 6.5 units of travel per axis, so an unhindered flick of
// 1 unit per ms rolls about 319 units.
constexpr double kStopSpeed = 0.02;

bool same(Point a, Point b) { return a.x == b.x && a.y == b.y; }

}  // namespace

// A scroll size of 0 or less falls back to the frame's size, which leaves nothing to scroll on
// that axis. The fallback reads width_ and height_, so these must be declared before the scroll
// sizes.
ScrollView::ScrollView(ScrollServices services, ScrollViewOptions o)
    : services_(services),
      width_(std::max(0.0, o.width)),
      height_(std::max(0.0, o.height)),
      scrollWidth_(o.scrollWidth > 0 ? o.scrollWidth : width_),
      scrollHeight_(o.scrollHeight > 0 ? o.scrollHeight : height_),
      horizontalDisabled_(o.horizontalScrollDisabled),
      verticalDisabled_(o.verticalScrollDisabled),
      backgroundHidden_(o.hideBackground),
      scrollBarHidden_(o.hideScrollBar),
      locked_(o.isLocked),
      momentumEnabled_(o.momentum),
      listener_(std::move(o.listener)) {
    setName("scrollView");
    background_ = std::make_shared<RectObject>(width_, height_);
    background_->setName("scrollBackground");
    background_->setAnchor(0, 0);
    background_->setFillColor(o.backgroundColor);
    background_->setIsVisible(!backgroundHidden_);
    background_->setIsHitTestable(true);  // a hidden background still takes the view's touches
    // This must be the base class insert: ScrollView's own insert puts children into content_,
    // which does not exist yet.
    GroupObject::insert(0, background_);

    clip_ = std::make_shared<ContainerObject>(width_, height_);
    clip_->setName("scrollClip");
    clip_->setAnchor(0, 0);
    GroupObject::insert(1, clip_);
    content_ = std::make_shared<GroupObject>();
    content_->setName("scrollContent");
    clip_->insert(content_);
    scrollBar_ = std::make_shared<RectObject>(kBarWidth, kBarMinLength, kBarWidth / 2);
    scrollBar_->setName("scrollBar");
    scrollBar_->setAnchor(1, 0);
    scrollBar_->setFillColor(kBarColor);
    // The bar sits beside the content rather than in it, so it is clipped to the frame but does
    // not scroll away.
    clip_->insert(scrollBar_);
    layoutScrollBar();

    addTouchListener([this](const TouchEvent& e) { return onTouch(e); });
}

ScrollView::~ScrollView() {
    if (ticker_) services_.timers.cancel(ticker_);
}

std::shared_ptr<ScrollView> ScrollView::create(ScrollServices services, ScrollViewOptions options,
                                               GroupObject* parent) {
    // ensureTicking relies on weak_from_this, which is empty for a view not owned by a shared_ptr;
    // motions of such a view would never step.
    auto view = std::make_shared<ScrollView>(services, std::move(options));
    if (parent) parent->insert(view);
    return view;
}

Affine ScrollView::localTransform() const {
    // Moves the local origin to the frame's top left corner whatever the anchor: a 200 by 100 view
    // anchored at 0.5, 0.5 is shifted by -100, -50.
    return DisplayObject::localTransform() * Affine{1, 0, 0, 1, -anchorX_ * width_, -anchorY_ * height_};
}

void ScrollView::setSize(double w, double h) {
    w = std::max(0.0, w);
    h = std::max(0.0, h);
    if (w == width_ && h == height_) return;
    width_ = w;
    height_ = h;
    layoutFrame();
    markDirty();
    contentMoved();
}

void ScrollView::layoutFrame() {
    background_->setSize(width_, height_);
    clip_->setSize(width_, height_);
    layoutScrollBar();
}

void ScrollView::layoutScrollBar() {
    const bool shown = !scrollBarHidden_ && scrollHeight_ > height_ && height_ > 0;
    scrollBar_->setIsVisible(shown);
    if (!shown) return;
    // With height 400 and scroll height 1600 the bar is 400 * 400 / 1600 = 100 long; content at y
    // -600 gives 600 / 1200 = 0.5 and puts the bar at 0.5 * 300 = 150. The minimum length is
    // capped at height_ because std::clamp needs its bounds in order, and the test above keeps
    // both divisors above 0.
    const double length = std::clamp(height_ * height_ / scrollHeight_, std::min(kBarMinLength, height_), height_);
    const double fraction = std::clamp(-content_->y() / (scrollHeight_ - height_), 0.0, 1.0);
    scrollBar_->setHeight(length);
    scrollBar_->setPosition(width_ - kBarInset, fraction * (height_ - length));
}

bool ScrollView::insert(std::shared_ptr<DisplayObject> child) { return content_->insert(std::move(child)); }

bool ScrollView::insert(int index, std::shared_ptr<DisplayObject> child) {
    return content_->insert(index, std::move(child));
}

void ScrollView::setScrollSize(double w, double h) {
    w = std::max(0.0, w);
    h = std::max(0.0, h);
    if (w == scrollWidth_ && h == scrollHeight_) return;
    scrollWidth_ = w;
    scrollHeight_ = h;
    layoutScrollBar();
    contentMoved();
}

ScrollView::Range ScrollView::range() const {
    // Content positions run from negative to 0: a frame 300 wide over content 1000 wide allows x
    // from -700 to 0. Content smaller than the frame gets 0 to 0 and stays put.
    return {std::min(0.0, width_ - scrollWidth_), 0.0, std::min(0.0, height_ - scrollHeight_), 0.0};
}

Point ScrollView::clamped(Point p) const {
    const Range r = range();
    return {std::clamp(p.x, r.xMin, r.xMax), std::clamp(p.y, r.yMin, r.yMax)};
}

double ScrollView::elastic(double raw, double lo, double hi) const {
    // Past a limit, only the share kElasticity of the extra distance is applied.
    if (raw > hi) return hi + (raw - hi) * kElasticity;
    if (raw < lo) return lo + (raw - lo) * kElasticity;
    return raw;
}

double ScrollView::unelastic(double pos, double lo, double hi) const {
    // The inverse of elastic, turning a stretched position back into the raw one that produced it.
    if (pos > hi) return hi + (pos - hi) / kElasticity;
    if (pos < lo) return lo + (pos - lo) / kElasticity;
    return pos;
}

void ScrollView::moveContentTo(Point p) {
    content_->setPosition(p.x, p.y);
    layoutScrollBar();
    contentMoved();
}

// ---- Touches

bool ScrollView::onTouch(const TouchEvent& e) {
    switch (e.phase) {
        case TouchPhase::Began: handleBegan(e); break;
        case TouchPhase::Moved: handleMoved(e); break;
        case TouchPhase::Ended:
        case TouchPhase::Cancelled: handleEnded(e); break;
    }
    return true;
}

void ScrollView::handleBegan(const TouchEvent& e) {
    touchId_ = e.id;  // one finger at a time: a new touch replaces a running one
    touchOrigin_ = lastFinger_ = contentToLocal(e.x, e.y);
    following_ = false;
    samples_.clear();
    services_.stage.setFocus(this, e.id);
    // Touching moving content catches it. A scrollToPosition cut short this way still gets its
    // onComplete, as stopMotion calls it.
    if (!locked_) stopMotion();
    touchBegan(e);
    if (!locked_ && startsFollowing(e)) startFollowing();
    notify(e, TouchPhase::Began);
}

void ScrollView::handleMoved(const TouchEvent& e) {
    if (touchId_ != e.id) return;
    lastFinger_ = contentToLocal(e.x, e.y);
    touchMoved(e);
    if (!locked_ && !following_ && startsFollowing(e)) startFollowing();
    if (following_) follow(e);
    notify(e, TouchPhase::Moved);
}

void ScrollView::handleEnded(const TouchEvent& e) {
    if (touchId_ != e.id) return;
    if (following_ && e.phase == TouchPhase::Ended) follow(e);
    touchId_.reset();
    const bool wasFollowing = following_;
    following_ = false;
    if (!locked_) {
        // The touch may have stopped a spring back halfway without becoming a drag; settle starts
        // it again.
        if (!wasFollowing) settle();
        else release();
    }
    touchEnded(e);
    notify(e, e.phase);
}

void ScrollView::startFollowing() {
    stopMotion();
    following_ = true;
    fingerOrigin_ = touchOrigin_;  // the content catches up with a finger that moved before
    const Range r = range();
    const Point pos = getContentPosition();
    // follow applies elastic to raw positions, so the start is converted back first. Without this,
    // content caught while stretched would jump on the first move.
    rawOrigin_ = {unelastic(pos.x, r.xMin, r.xMax), unelastic(pos.y, r.yMin, r.yMax)};
    samples_ = {{services_.clock.now(), pos}};
    followingStarted();
}

void ScrollView::follow(const TouchEvent& e) {
    const Point finger = contentToLocal(e.x, e.y);
    const Range r = range();
    Point pos = getContentPosition();
    // The offset is taken from the start of the drag, not from the last move: a raw y of -100 and
    // a finger that went from 300 to 250 give -150. A disabled axis keeps its position.
    if (!horizontalDisabled_) pos.x = elastic(rawOrigin_.x + finger.x - fingerOrigin_.x, r.xMin, r.xMax);
    if (!verticalDisabled_) pos.y = elastic(rawOrigin_.y + finger.y - fingerOrigin_.y, r.yMin, r.yMax);
    moveContentTo(pos);
    const Millis now = services_.clock.now();
    samples_.push_back({now, pos});
    std::erase_if(samples_, [&](const Sample& s) { return s.at < now - kVelocityWindow; });
}

void ScrollView::release() {
    const Point pos = getContentPosition();
    if (!same(pos, clamped(pos)) || !momentumEnabled_) {
        settle();
        return;
    }
    const Millis now = services_.clock.now();
    // When the finger rests for over 100 ms before lifting, at most one sample is left and no
    // momentum starts. Otherwise, 60 units in 80 ms give 0.75 units per ms, enough for a flick.
    std::erase_if(samples_, [&](const Sample& s) { return s.at < now - kVelocityWindow; });
    if (samples_.size() < 2) return;
    const Sample& first = samples_.front();
    const Sample& last = samples_.back();
    const auto dt = static_cast<double>((last.at - first.at).count());
    if (dt <= 0) return;
    Point v{(last.position.x - first.position.x) / dt, (last.position.y - first.position.y) / dt};
    if (horizontalDisabled_) v.x = 0;
    if (verticalDisabled_) v.y = 0;
    if (std::hypot(v.x, v.y) < kMinFlickSpeed) return;
    motion_ = {};
    motion_.kind = Motion::Kind::Momentum;
    motion_.velocity = v;
    motion_.lastStep = now;
    ensureTicking();
}

void ScrollView::settle() {
    const Point pos = getContentPosition();
    const Point target = clamped(pos);
    if (same(pos, target)) return;
    // Collected now but reported only when the spring back ends. The names tell which way the
    // content was pulled: y above its upper limit is "down".
    std::vector<std::string> limits;
    if (pos.y > target.y) limits.emplace_back("down");
    if (pos.y < target.y) limits.emplace_back("up");
    if (pos.x > target.x) limits.emplace_back("right");
    if (pos.x < target.x) limits.emplace_back("left");
    stopMotion();
    startAnimation(target, kSpringBackTime, Easing::outQuad, {}, std::move(limits));
}

void ScrollView::takeFocus(const TouchEvent& event) {
    Stage& stage = services_.stage;
    // Frees a focus on all touches that the event's target still holds, then treats this event as
    // the start of a new touch, so the drag is measured from here and not from where the finger
    // came down.
    if (event.target && stage.focus(kAllTouches) == event.target) stage.setFocus(nullptr, kAllTouches);
    TouchEvent began = event;
    began.phase = TouchPhase::Began;
    began.target = this;
    handleBegan(began);
}

void ScrollView::notify(const TouchEvent& e, TouchPhase phase) {
    if (!listener_) return;
    ScrollEvent out;
    out.phase = phase;
    out.x = e.x;
    out.y = e.y;
    out.xStart = e.xStart;
    out.yStart = e.yStart;
    out.id = e.id;
    out.target = this;
    auto listener = listener_;  // it may replace itself
    listener(out);
}

void ScrollView::notifyLimit(const std::string& direction) {
    if (!listener_) return;
    ScrollEvent out;
    out.limitReached = true;
    out.direction = direction;
    out.target = this;
    auto listener = listener_;
    listener(out);
}

// ---- Motion

void ScrollView::scrollToPosition(ScrollToOptions o) {
    stopMotion();
    following_ = false;  // a finger still down picks the content up again when it moves
    touchOrigin_ = lastFinger_;
    const Point now = getContentPosition();
    const Point target = clamped({o.x.value_or(now.x), o.y.value_or(now.y)});
    if (o.time <= Millis{0}) {
        moveContentTo(target);
        if (o.onComplete) o.onComplete();
        return;
    }
    startAnimation(target, o.time, Easing::outQuad, std::move(o.onComplete), {});
    // Set after startAnimation, which resets the record. The flag lets this animation run on when
    // the view gets locked.
    motion_.fromCode = true;
}

void ScrollView::startAnimation(Point to, Millis time, Easing easing, std::function<void()> onComplete,
                                std::vector<std::string> limitsAtEnd) {
    // Overwrites a running motion without calling its onComplete, so settle and scrollToPosition
    // call stopMotion first.
    motion_ = {};
    motion_.kind = Motion::Kind::Animate;
    motion_.from = getContentPosition();
    motion_.to = to;
    motion_.start = services_.clock.now();
    motion_.duration = time;
    motion_.easing = easing;
    motion_.onComplete = std::move(onComplete);
    motion_.limitsAtEnd = std::move(limitsAtEnd);
    ensureTicking();
}

void ScrollView::stopMotion() {
    if (motion_.kind == Motion::Kind::None) return;
    // Taken out before the record is cleared and called last, so the callback can start a new
    // motion that is not wiped here.
    auto done = std::move(motion_.onComplete);
    motion_ = {};
    if (done) done();
}

void ScrollView::setIsLocked(bool locked) {
    locked_ = locked;
    touchOrigin_ = lastFinger_;  // a finger still down is followed from where it is when unlocked
    if (!locked) return;
    following_ = false;
    // Momentum and spring backs carry no onComplete, so dropping the record here skips no caller's
    // callback.
    if (motion_.kind != Motion::Kind::None && !motion_.fromCode) motion_ = {};
}

bool ScrollView::isMoving() const { return following_ || motion_.kind != Motion::Kind::None; }

void ScrollView::ensureTicking() {
    if (ticker_ && services_.timers.isActive(ticker_)) return;
    // A 0 ms repeating timer runs once per frame.
    ticker_ = services_.timers.performWithDelay(
        Millis{0},
        [weak = weak_from_this()] {
            if (auto self = weak.lock()) static_cast<ScrollView*>(self.get())->tick();
        },
        0);
}

void ScrollView::tick() {
    if (!isRemoved()) {
        const Millis now = services_.clock.now();
        if (motion_.kind == Motion::Kind::Momentum) stepMomentum(now);
        else if (motion_.kind == Motion::Kind::Animate) stepAnimation(now);
    }
    // Checked after the step because a callback inside it may have started a new motion, which
    // still needs the ticker.
    if ((isRemoved() || motion_.kind == Motion::Kind::None) && ticker_) {
        services_.timers.cancel(ticker_);
        ticker_ = 0;
    }
}

void ScrollView::stepMomentum(Millis now) {
    const auto dt = static_cast<double>((now - motion_.lastStep).count());
    if (dt <= 0) return;
    motion_.lastStep = now;
    const double decay = std::exp(-dt / kMomentumTau);
    const Range r = range();
    Point pos = getContentPosition();
    std::vector<std::string> limits;
    auto step = [&](double& p, double& v, double lo, double hi, const char* atLo, const char* atHi) {
        if (v == 0) return;
        // The exact integral of the decaying speed, so the path does not depend on the frame rate:
        // at 1 unit per ms, a step of 16 ms gives a decay of 0.952, a move of 15.6 units and a new
        // speed of 0.952.
        p += v * kMomentumTau * (1 - decay);
        v *= decay;
        if (p < lo) {
            p = lo;
            v = 0;
            limits.emplace_back(atLo);
        } else if (p > hi) {
            p = hi;
            v = 0;
            limits.emplace_back(atHi);
        }
        if (std::abs(v) < kStopSpeed) v = 0;
    };
    step(pos.x, motion_.velocity.x, r.xMin, r.xMax, "left", "right");
    step(pos.y, motion_.velocity.y, r.yMin, r.yMax, "up", "down");
    // Cleared before the move and the limit reports, so a motion started from one of those is not
    // wiped.
    if (motion_.velocity.x == 0 && motion_.velocity.y == 0) motion_ = {};
    moveContentTo(pos);
    for (const auto& d : limits) notifyLimit(d);
}

void ScrollView::stepAnimation(Millis now) {
    const double t = motion_.duration.count() > 0
                         ? static_cast<double>((now - motion_.start).count()) / motion_.duration.count()
                         : 1.0;
    const double k = ease(motion_.easing, std::clamp(t, 0.0, 1.0));
    const Point from = motion_.from, to = motion_.to;
    if (t < 1) {
        moveContentTo({from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k});
        return;
    }
    auto done = std::move(motion_.onComplete);
    auto limits = std::move(motion_.limitsAtEnd);
    motion_ = {};
    // Lands on the exact target rather than an eased value, then reports limits and completes
    // last, when the content is already in place.
    moveContentTo(to);
    for (const auto& d : limits) notifyLimit(d);
    if (done) done();
}

// ---- Looks

void ScrollView::setBackgroundColor(Color c) { background_->setFillColor(c); }

void ScrollView::setIsBackgroundHidden(bool hidden) {
    backgroundHidden_ = hidden;
    background_->setIsVisible(!hidden);
}

void ScrollView::setIsScrollBarHidden(bool hidden) {
    scrollBarHidden_ = hidden;
    layoutScrollBar();
}

}  // namespace platform
