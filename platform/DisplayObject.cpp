/*
 * Keeps the state that display objects share and turns it into transforms, bounds, change counters
 * and listener calls. A setter that alters something drawn ends in markDirty, which raises
 * counters from the object up to its root, so a renderer can find changes by comparing numbers.
 * Positions travel the same parent chain: each localTransform is combined with those of the
 * ancestors to reach content coordinates, and the inverse leads back. Removal detaches the object
 * from its parent first and then drops its listeners and cached layer.
 */
#include "platform/DisplayObject.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/Display.h"

namespace platform {

Affine Affine::operator*(const Affine& r) const {
    return {a * r.a + c * r.b,       b * r.a + d * r.b,       a * r.c + c * r.d,
            b * r.c + d * r.d,       a * r.tx + c * r.ty + tx, b * r.tx + d * r.ty + ty};
}

// Gives nothing when the determinant is practically zero, as with an object scaled to 0 on one
// axis, because the division below would blow up. Callers have to handle the empty result.
std::optional<Affine> Affine::inverse() const {
    const double det = a * d - b * c;
    if (std::abs(det) < 1e-12) return std::nullopt;
    const double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return Affine{ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

// All four corners are needed because a rotation can make any of them the extreme one. A box of
// -50..50 × -25..25 turned by 90 degrees becomes -25..25 × -50..50.
Bounds Affine::applyToBounds(const Bounds& l) const {
    const Point corners[] = {apply({l.xMin, l.yMin}), apply({l.xMax, l.yMin}), apply({l.xMin, l.yMax}),
                             apply({l.xMax, l.yMax})};
    Bounds out{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (const auto& p : corners) {
        out.xMin = std::min(out.xMin, p.x);
        out.yMin = std::min(out.yMin, p.y);
        out.xMax = std::max(out.xMax, p.x);
        out.yMax = std::max(out.yMax, p.y);
    }
    return out;
}

// Ignores tx and ty, so two transforms that differ only by a move count as the same.
bool Affine::sameLinearPart(const Affine& o, double eps) const {
    return std::abs(a - o.a) < eps && std::abs(b - o.b) < eps && std::abs(c - o.c) < eps &&
           std::abs(d - o.d) < eps;
}

const char* kindName(Kind k) {
    switch (k) {
        case Kind::Group: return "group";
        case Kind::Container: return "container";
        case Kind::Stage: return "stage";
        case Kind::Rect: return "rect";
        case Kind::RoundedRect: return "roundedRect";
        case Kind::Circle: return "circle";
        case Kind::Line: return "line";
        case Kind::Image: return "image";
        case Kind::Text: return "text";
        case Kind::Sprite: return "sprite";
    }
    return "?";
}

const char* touchPhaseName(TouchPhase p) {
    switch (p) {
        case TouchPhase::Began: return "began";
        case TouchPhase::Moved: return "moved";
        case TouchPhase::Ended: return "ended";
        case TouchPhase::Cancelled: return "cancelled";
    }
    return "?";
}

DisplayObject::~DisplayObject() = default;

void DisplayObject::markDirty() {
    ++version_;
    // Ancestors' counters are raised directly, without calling their markDirty. The object's own
    // contentVersion_ stays as it is when it is a group, since only its transform or properties
    // changed, not what it contains.
    for (GroupObject* g = parent_; g; g = g->parent_) {
        ++g->version_;
        ++g->contentVersion_;
    }
}

namespace {
// Stores v; true when it changed.
bool assign(double& field, double v) {
    if (field == v) return false;
    field = v;
    return true;
}
}  // namespace

void DisplayObject::setX(double v) { if (assign(x_, v)) markDirty(); }
void DisplayObject::setY(double v) { if (assign(y_, v)) markDirty(); }
void DisplayObject::setXScale(double v) { if (assign(xScale_, v)) markDirty(); }
void DisplayObject::setYScale(double v) { if (assign(yScale_, v)) markDirty(); }
void DisplayObject::setRotation(double v) { if (assign(rotation_, v)) markDirty(); }
void DisplayObject::setMaskX(double v) { if (assign(maskX_, v)) markDirty(); }
void DisplayObject::setMaskY(double v) { if (assign(maskY_, v)) markDirty(); }

void DisplayObject::setAlpha(double v) {
    // NaN becomes 0 because clamp would let it through, and as NaN never equals itself, the check
    // below would then report a change on every call.
    v = std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0);
    if (alpha_ == v) return;
    alpha_ = v;
    markDirty();
}

// Sets both coordinates under one markDirty, so a move raises the versions once rather than twice.
void DisplayObject::setPosition(double x, double y) {
    if (x_ == x && y_ == y) return;
    x_ = x;
    y_ = y;
    markDirty();
}

void DisplayObject::setScale(double xs, double ys) {
    if (xScale_ == xs && yScale_ == ys) return;
    xScale_ = xs;
    yScale_ = ys;
    markDirty();
}

void DisplayObject::setIsVisible(bool v) {
    if (visible_ == v) return;
    visible_ = v;
    markDirty();
}

void DisplayObject::setAnchorX(double v) { setAnchor(v, anchorY_); }
void DisplayObject::setAnchorY(double v) { setAnchor(anchorX_, v); }
void DisplayObject::setAnchor(double ax, double ay) {
    if (anchorX_ == ax && anchorY_ == ay) return;
    anchorX_ = ax;
    anchorY_ = ay;
    markDirty();
}

void DisplayObject::toFront() {
    if (parent_) parent_->toFront(this);
}

void DisplayObject::toBack() {
    if (parent_) parent_->toBack(this);
}

std::optional<Bounds> DisplayObject::localBounds() const {
    const double w = width(), h = height();
    // With a width of 100 and anchorX 0.25 the object spans -25..75, which leaves local 0 exactly
    // on the anchor.
    return Bounds{-anchorX_ * w, -anchorY_ * h, (1 - anchorX_) * w, (1 - anchorY_) * h};
}

Bounds DisplayObject::contentBounds() const {
    const Affine t = contentTransform();
    if (auto lb = localBounds()) return t.applyToBounds(*lb);
    // Without an area, as for an empty group, the result is a box of zero size at the object's
    // origin.
    const Point o = t.apply({0, 0});
    return {o.x, o.y, o.x, o.y};
}

Affine DisplayObject::localTransform() const {
    const double rad = rotation_ * std::numbers::pi / 180.0;
    const double cs = std::cos(rad), sn = std::sin(rad);
    // Translate · Rotate · Scale; y grows downwards, so a positive angle turns clockwise on screen.
    return {cs * xScale_, sn * xScale_, -sn * yScale_, cs * yScale_, x_, y_};
}

Affine DisplayObject::contentTransform() const {
    Affine t = localTransform();
    // Each parent is multiplied on the left because its transform applies after the child's. A
    // child at x = 10 in a group at x = 100 with scale 2 lands at 2 · 10 + 100 = 120.
    for (const GroupObject* g = parent_; g; g = g->parent()) t = g->localTransform() * t;
    return t;
}

Point DisplayObject::localToContent(double lx, double ly) const { return contentTransform().apply({lx, ly}); }

Point DisplayObject::contentToLocal(double cx, double cy) const {
    if (auto inv = contentTransform().inverse()) return inv->apply({cx, cy});
    // Reached when an ancestor or the object itself is scaled to 0; the local origin stands in for
    // a point that cannot be worked out.
    return {0, 0};
}

bool DisplayObject::hitsLocal(Point p) const {
    auto b = localBounds();
    return b && b->contains(p);
}

ListenerId DisplayObject::addTouchListener(TouchListener fn) {
    // Touch and tap listeners draw from one counter, so an id is unique within the object, and
    // passing it to the other kind's remove function does nothing.
    const ListenerId id = nextListener_++;
    touchListeners_.push_back({id, std::move(fn)});
    return id;
}

ListenerId DisplayObject::addTapListener(TapListener fn) {
    const ListenerId id = nextListener_++;
    tapListeners_.push_back({id, std::move(fn)});
    return id;
}

void DisplayObject::removeTouchListener(ListenerId id) {
    std::erase_if(touchListeners_, [id](const auto& e) { return e.id == id; });
}

void DisplayObject::removeTapListener(ListenerId id) {
    std::erase_if(tapListeners_, [id](const auto& e) { return e.id == id; });
}

namespace {
// Calls listeners newest first on a copy, so listeners may add or remove listeners.
template <class Entries, class Event>
bool callListeners(const Entries& entries, const Event& e) {
    // A listener removed during the loop is still called, since the copy keeps it; one added
    // during the loop waits for the next event.
    auto copy = entries;
    for (auto it = copy.rbegin(); it != copy.rend(); ++it)
        if (it->fn && it->fn(e)) return true;
    return false;
}
}  // namespace

bool DisplayObject::dispatchTouch(TouchEvent e) {
    // The event was passed by value, so setting the target leaves the caller's event unchanged.
    e.target = this;
    return callListeners(touchListeners_, e);
}

bool DisplayObject::dispatchTap(TapEvent e) {
    e.target = this;
    return callListeners(tapListeners_, e);
}

void DisplayObject::setMask(const std::string& path) {
    if (path.empty()) {
        if (!mask_) return;
        mask_.reset();
        markDirty();
        return;
    }
    setMask(Mask{path, std::nullopt, std::nullopt});
}

void DisplayObject::setMask(Mask m) {
    if (m.path.empty()) {
        // This cannot loop, as the string overload comes back here only with a path that is not
        // empty.
        setMask(std::string{});
        return;
    }
    // Masks are not compared, so setting the same one again still counts as a change.
    mask_ = std::move(m);
    markDirty();
}

bool DisplayObject::isRemoved() const { return removed_; }

void DisplayObject::removeSelf() {
    if (removed_) return;
    auto keep = weak_from_this().lock();  // the parent may hold the last reference
    if (parent_) parent_->detach(this);
    // Runs after the detach, which is why the reference above must last until here: otherwise the
    // object could already be destroyed.
    markRemoved();
}

void DisplayObject::markRemoved() {
    removed_ = true;
    touchListeners_.clear();
    tapListeners_.clear();
    cache_.reset();
}

void DisplayObject::setLayerCache(std::unique_ptr<LayerCache> c) { cache_ = std::move(c); }

}  // namespace platform
