#pragma once
// The base of every display object: transform, alpha, visibility, anchors and
// the touch and tap listeners. Drawing lives in the renderer; an object only
// says what it is (kind()) and marks itself dirty when it changes.
//
// Position follows the engine the game was written for: x and y place the
// object's anchor point (anchorX/anchorY, 0..1, default 0.5 = centre) in its
// parent's coordinates; a group's x and y place its origin. Local coordinates
// of an object have their origin at that point: a 100 × 50 rectangle with the
// default anchors spans -50..50 × -25..25 locally.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class GroupObject;
class DisplayObject;
class LayerCache;

struct Point {
    double x = 0, y = 0;
};

// Axis-aligned bounds in content coordinates.
struct Bounds {
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    [[nodiscard]] double width() const { return xMax - xMin; }
    [[nodiscard]] double height() const { return yMax - yMin; }
    [[nodiscard]] bool contains(Point p) const {
        return p.x >= xMin && p.x <= xMax && p.y >= yMin && p.y <= yMax;
    }
};

// A 2D affine transform: content = (a·x + c·y + tx, b·x + d·y + ty).
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    [[nodiscard]] Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    [[nodiscard]] Affine operator*(const Affine& r) const;  // this ∘ r: r applies first
    [[nodiscard]] std::optional<Affine> inverse() const;
    [[nodiscard]] Bounds applyToBounds(const Bounds& local) const;
    [[nodiscard]] bool sameLinearPart(const Affine& o, double eps = 1e-9) const;
};

// A colour with components 0..1.
struct Color {
    double r = 0, g = 0, b = 0, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
};

// A fill: nothing, one colour, or a two-stop vertical gradient from top to bottom.
class Paint {
public:
    Paint() = default;  // no fill
    Paint(Color c) : kind_(Kind::Solid), top_(c), bottom_(c) {}  // NOLINT: implicit on purpose
    static Paint none() { return {}; }
    static Paint verticalGradient(Color top, Color bottom) {
        Paint p(top);
        p.kind_ = Kind::Gradient;
        p.bottom_ = bottom;
        return p;
    }
    [[nodiscard]] bool isNone() const { return kind_ == Kind::None; }
    [[nodiscard]] bool isGradient() const { return kind_ == Kind::Gradient; }
    [[nodiscard]] Color color() const { return top_; }  // the solid colour, or the gradient's top
    [[nodiscard]] Color top() const { return top_; }
    [[nodiscard]] Color bottom() const { return bottom_; }
    friend bool operator==(const Paint&, const Paint&) = default;

private:
    enum class Kind { None, Solid, Gradient };
    Kind kind_ = Kind::None;
    Color top_{}, bottom_{};
};

enum class Kind { Group, Container, Stage, Rect, RoundedRect, Circle, Line, Image, Text, Sprite };
[[nodiscard]] const char* kindName(Kind k);

using TouchId = int;
inline constexpr TouchId kAllTouches = -1;  // a focus for every touch

enum class TouchPhase { Began, Moved, Ended, Cancelled };
[[nodiscard]] const char* touchPhaseName(TouchPhase p);

// What a touch listener gets; x, y and the start point are in content coordinates.
struct TouchEvent {
    TouchPhase phase = TouchPhase::Began;
    double x = 0, y = 0;
    double xStart = 0, yStart = 0;
    DisplayObject* target = nullptr;  // the object whose listener is called
    TouchId id = 0;
};

// A short touch that hardly moved; numTaps is 2 for the second of a quick pair.
struct TapEvent {
    int numTaps = 1;
    double x = 0, y = 0;
    DisplayObject* target = nullptr;
};

using TouchListener = std::function<bool(const TouchEvent&)>;  // true: handled
using TapListener = std::function<bool(const TapEvent&)>;
using ListenerId = std::uint64_t;

// A bitmap mask: the image's luminance is the visibility (white shows, black and
// everything outside the image hide). Its centre sits at the object's local
// origin moved by maskX/maskY; its size is its pixel size in content units
// unless given.
struct Mask {
    std::string path;                      // as given (resource-relative or absolute)
    std::optional<double> width, height;   // content size, else the image's pixel size
};

class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
public:
    virtual ~DisplayObject();
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;

    [[nodiscard]] virtual Kind kind() const = 0;

    // The properties that transitions animate.
    [[nodiscard]] double x() const { return x_; }
    [[nodiscard]] double y() const { return y_; }
    [[nodiscard]] double xScale() const { return xScale_; }
    [[nodiscard]] double yScale() const { return yScale_; }
    [[nodiscard]] double rotation() const { return rotation_; }  // degrees, clockwise
    [[nodiscard]] double alpha() const { return alpha_; }
    [[nodiscard]] double maskX() const { return maskX_; }
    [[nodiscard]] double maskY() const { return maskY_; }
    void setX(double v);
    void setY(double v);
    void setXScale(double v);
    void setYScale(double v);
    void setRotation(double v);
    void setAlpha(double v);  // clamped to 0..1
    void setMaskX(double v);
    void setMaskY(double v);

    void setPosition(double x, double y);
    void setScale(double s) { setScale(s, s); }
    void setScale(double xs, double ys);
    void translate(double dx, double dy) { setPosition(x_ + dx, y_ + dy); }

    [[nodiscard]] bool isVisible() const { return visible_; }
    void setIsVisible(bool v);
    // Invisible objects take touches when this is true (as in the engine the game came from).
    [[nodiscard]] bool isHitTestable() const { return hitTestable_; }
    void setIsHitTestable(bool v) { hitTestable_ = v; }

    [[nodiscard]] double anchorX() const { return anchorX_; }
    [[nodiscard]] double anchorY() const { return anchorY_; }
    void setAnchorX(double v);
    void setAnchorY(double v);
    void setAnchor(double ax, double ay);

    // A label for the tree dump and for finding objects in tests.
    [[nodiscard]] const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }

    [[nodiscard]] GroupObject* parent() const { return parent_; }
    // Moves the object to the top (or bottom) of its parent's drawing order.
    void toFront();
    void toBack();

    // Width and height of the object itself, before its scale (0 for groups).
    [[nodiscard]] virtual double width() const { return 0; }
    [[nodiscard]] virtual double height() const { return 0; }

    // The object's own area in local coordinates; none for an empty group.
    [[nodiscard]] virtual std::optional<Bounds> localBounds() const;
    // Bounds in content coordinates through every ancestor's transform.
    [[nodiscard]] Bounds contentBounds() const;

    // The transform from local coordinates to the parent's and to the content area.
    [[nodiscard]] virtual Affine localTransform() const;
    [[nodiscard]] Affine contentTransform() const;
    [[nodiscard]] Point localToContent(double lx, double ly) const;
    [[nodiscard]] Point contentToLocal(double cx, double cy) const;

    // Whether a point in local coordinates lies on this object's own area (groups: never).
    [[nodiscard]] virtual bool hitsLocal(Point local) const;

    // Touch and tap listeners, called newest first until one returns true.
    ListenerId addTouchListener(TouchListener fn);
    ListenerId addTapListener(TapListener fn);
    void removeTouchListener(ListenerId id);
    void removeTapListener(ListenerId id);
    [[nodiscard]] bool hasTouchListeners() const { return !touchListeners_.empty(); }
    [[nodiscard]] bool hasTapListeners() const { return !tapListeners_.empty(); }
    bool dispatchTouch(TouchEvent e);  // true when a listener handled it
    bool dispatchTap(TapEvent e);

    // A bitmap mask (see Mask); an empty path removes it.
    void setMask(const std::string& path);
    void setMask(Mask m);
    [[nodiscard]] const std::optional<Mask>& mask() const { return mask_; }

    // True once removeSelf() ran (or an ancestor was removed): transitions and
    // timers that hold this object end without touching it.
    [[nodiscard]] bool isRemoved() const;
    void removeSelf();

    // Renderer's private state kept with the object (cached layers, text surfaces).
    [[nodiscard]] LayerCache* layerCache() const { return cache_.get(); }
    void setLayerCache(std::unique_ptr<LayerCache> c);

    // Bumped whenever anything this object draws changes (children, properties);
    // the renderer compares it with what it drew last.
    [[nodiscard]] std::uint64_t version() const { return version_; }

protected:
    DisplayObject() = default;
    // Records a change of this object: its version and every ancestor's move on.
    virtual void markDirty();
    // Marks this object and its subtree removed, and drops their listeners.
    virtual void markRemoved();

    double x_ = 0, y_ = 0, xScale_ = 1, yScale_ = 1, rotation_ = 0, alpha_ = 1;
    double maskX_ = 0, maskY_ = 0;
    double anchorX_ = 0.5, anchorY_ = 0.5;
    bool visible_ = true;
    bool hitTestable_ = false;
    bool removed_ = false;
    GroupObject* parent_ = nullptr;
    std::string name_;
    std::optional<Mask> mask_;
    std::uint64_t version_ = 1;
    friend class GroupObject;

private:
    template <class L>
    struct Entry {
        ListenerId id;
        L fn;
    };
    std::vector<Entry<TouchListener>> touchListeners_;
    std::vector<Entry<TapListener>> tapListeners_;
    ListenerId nextListener_ = 1;
    std::unique_ptr<LayerCache> cache_;
};

// Opaque per-object state that the renderer keeps (defined in Renderer.cpp).
class LayerCache {
public:
    virtual ~LayerCache() = default;
};

}  // namespace platform
