#pragma once
// The display objects (groups, containers, shapes, images, texts) and the
// factory `Display` that makes them with the device's image variant and fonts.
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/DisplayObject.h"

typedef struct _PangoLayout PangoLayout;
typedef struct _PangoFontMap PangoFontMap;
typedef struct _PangoContext PangoContext;

namespace platform {

struct DisplayConfig;
struct DeviceInfo;

// A group draws its children in insertion order (last on top) and owns them.
class GroupObject : public DisplayObject {
public:
    GroupObject() = default;
    ~GroupObject() override;
    [[nodiscard]] Kind kind() const override { return Kind::Group; }

    // Inserts on top; a child of another group moves here. False for a removed child.
    virtual bool insert(std::shared_ptr<DisplayObject> child);
    // Inserts at a position, 0 being the bottom; clamped to 0..numChildren().
    virtual bool insert(int index, std::shared_ptr<DisplayObject> child);
    // Removes a child as its removeSelf() does.
    void remove(DisplayObject* child);
    void remove(int index);
    [[nodiscard]] int numChildren() const { return static_cast<int>(children_.size()); }
    [[nodiscard]] std::shared_ptr<DisplayObject> child(int i) const;
    [[nodiscard]] const std::vector<std::shared_ptr<DisplayObject>>& children() const { return children_; }
    [[nodiscard]] int indexOf(const DisplayObject* child) const;  // -1 when not a child
    void toFront(DisplayObject* child);
    void toBack(DisplayObject* child);

    // When true, the group's anchor applies to the bounds of its children, so
    // x and y place that point of them (a tile anchored at its centre).
    [[nodiscard]] bool anchorChildren() const { return anchorChildren_; }
    void setAnchorChildren(bool v);

    // A cached group is drawn once into a layer and composited until something
    // inside it changes. Big static groups get one automatically.
    [[nodiscard]] bool isCached() const { return cached_; }
    void setCached(bool v);

    // Set while an animation changes the group's scale or turn (a zoom): the renderer may
    // stretch the layers already drawn inside it to each new transform rather than draw
    // them afresh at every scale, and draws them sharp again once it is cleared.
    [[nodiscard]] bool isTransformAnimating() const { return transformAnimating_; }
    void setTransformAnimating(bool v);

    // Bumped when a child or anything inside one changes (not the group's own transform).
    [[nodiscard]] std::uint64_t contentVersion() const { return contentVersion_; }

    [[nodiscard]] std::optional<Bounds> localBounds() const override;
    [[nodiscard]] Affine localTransform() const override;
    [[nodiscard]] bool hitsLocal(Point) const override { return false; }
    // Whether a point in local coordinates may reach the children (containers clip).
    [[nodiscard]] virtual bool clipsOut(Point) const { return false; }
    // The union of the children's bounds in this group's local coordinates.
    [[nodiscard]] std::optional<Bounds> childrenBounds() const;

protected:
    void markRemoved() override;
    void contentChanged();  // children list or something inside changed

private:
    void detach(DisplayObject* child);
    std::vector<std::shared_ptr<DisplayObject>> children_;
    bool anchorChildren_ = false;
    bool cached_ = false;
    bool transformAnimating_ = false;
    std::uint64_t contentVersion_ = 1;
    friend class DisplayObject;
};

// A group clipped to width × height around its anchor point, which is also the
// children's origin (a child at 0, 0 sits on the anchor).
class ContainerObject : public GroupObject {
public:
    ContainerObject(double width, double height);
    [[nodiscard]] Kind kind() const override { return Kind::Container; }
    [[nodiscard]] double width() const override { return width_; }
    [[nodiscard]] double height() const override { return height_; }
    void setSize(double w, double h);
    [[nodiscard]] Bounds clipRect() const;  // in local coordinates
    [[nodiscard]] std::optional<Bounds> localBounds() const override { return clipRect(); }
    [[nodiscard]] Affine localTransform() const override;
    [[nodiscard]] bool clipsOut(Point local) const override;

private:
    double width_, height_;
};

// What rectangles, circles and lines share: a fill and a stroke.
class ShapeObject : public DisplayObject {
public:
    [[nodiscard]] const Paint& fill() const { return fill_; }
    void setFillColor(const Paint& p);
    void setFillColor(Color c) { setFillColor(Paint(c)); }
    void setFillColor(double r, double g, double b, double a = 1) { setFillColor(Color{r, g, b, a}); }
    [[nodiscard]] double strokeWidth() const { return strokeWidth_; }
    [[nodiscard]] Color strokeColor() const { return strokeColor_; }
    void setStrokeWidth(double w);
    void setStrokeColor(Color c);

protected:
    ShapeObject() = default;
    Paint fill_ = Color{1, 1, 1, 1};
    double strokeWidth_ = 0;
    Color strokeColor_{1, 1, 1, 1};
};

class RectObject : public ShapeObject {
public:
    RectObject(double width, double height, double cornerRadius = 0);
    [[nodiscard]] Kind kind() const override { return radius_ > 0 ? Kind::RoundedRect : Kind::Rect; }
    [[nodiscard]] double width() const override { return width_; }
    [[nodiscard]] double height() const override { return height_; }
    void setWidth(double w);
    void setHeight(double h);
    void setSize(double w, double h);
    [[nodiscard]] double cornerRadius() const { return radius_; }
    void setCornerRadius(double r);

private:
    double width_, height_, radius_;
};

class CircleObject : public ShapeObject {
public:
    explicit CircleObject(double radius);
    [[nodiscard]] Kind kind() const override { return Kind::Circle; }
    [[nodiscard]] double width() const override { return 2 * radius_; }
    [[nodiscard]] double height() const override { return 2 * radius_; }
    [[nodiscard]] double radius() const { return radius_; }
    void setRadius(double r);
    [[nodiscard]] bool hitsLocal(Point local) const override;

private:
    double radius_;
};

// A polyline in local coordinates, drawn with the stroke (1 wide by default); anchors do
// not apply: x and y place point 0, 0.
class LineObject : public ShapeObject {
public:
    explicit LineObject(std::vector<Point> points);
    [[nodiscard]] Kind kind() const override { return Kind::Line; }
    [[nodiscard]] const std::vector<Point>& points() const { return points_; }
    void append(Point p);
    [[nodiscard]] std::optional<Bounds> localBounds() const override;
    [[nodiscard]] Affine localTransform() const override;
    [[nodiscard]] bool hitsLocal(Point) const override { return false; }

private:
    std::vector<Point> points_;
};

// An image file drawn at a given size; the fill colour multiplies its pixels.
class ImageObject : public DisplayObject {
public:
    // `file` is the variant chosen on disk; empty when no variant exists (draws nothing).
    ImageObject(std::string path, std::filesystem::path file, double width, double height);
    [[nodiscard]] Kind kind() const override { return Kind::Image; }
    [[nodiscard]] const std::string& path() const { return path_; }
    [[nodiscard]] const std::filesystem::path& file() const { return file_; }
    [[nodiscard]] double width() const override { return width_; }
    [[nodiscard]] double height() const override { return height_; }
    void setWidth(double w);
    void setHeight(double h);
    void setSize(double w, double h);
    [[nodiscard]] Color tint() const { return tint_; }
    void setFillColor(Color c);
    void setFillColor(double r, double g, double b, double a = 1) { setFillColor(Color{r, g, b, a}); }

private:
    std::string path_;
    std::filesystem::path file_;
    double width_, height_;
    Color tint_{1, 1, 1, 1};
};

enum class TextAlign { Left, Center, Right };

// The faces that texts use: Pango on fontconfig, optionally with the game's own
// fontconfig file (face aliases such as "Dyno-Regular").
class Fonts {
public:
    explicit Fonts(const std::filesystem::path& fontconfigFile = {});
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;
    [[nodiscard]] PangoContext* context() const { return context_; }

private:
    PangoFontMap* map_ = nullptr;
    PangoContext* context_ = nullptr;
};

// Plain text (never markup) in one line, or wrapped to a width; measured by Pango.
class TextObject : public DisplayObject {
public:
    // width 0: one line as wide as the text; height 0: as high as the text, else cut to it.
    TextObject(std::shared_ptr<const Fonts> fonts, std::string text, std::string font, double fontSize,
               double width = 0, double height = 0, TextAlign align = TextAlign::Center);
    ~TextObject() override;
    [[nodiscard]] Kind kind() const override { return Kind::Text; }
    [[nodiscard]] const std::string& text() const { return text_; }
    void setText(std::string t);
    [[nodiscard]] const std::string& font() const { return font_; }
    [[nodiscard]] double fontSize() const { return fontSize_; }
    void setFont(std::string font);
    void setFontSize(double size);
    [[nodiscard]] TextAlign align() const { return align_; }
    void setAlign(TextAlign a);
    [[nodiscard]] Color color() const { return color_; }
    void setFillColor(Color c);
    void setFillColor(double r, double g, double b, double a = 1) { setFillColor(Color{r, g, b, a}); }
    // The box: the given width/height, else the measured text.
    [[nodiscard]] double width() const override;
    [[nodiscard]] double height() const override;
    // The size of the laid-out text itself.
    [[nodiscard]] double textWidth() const { return measuredW_; }
    [[nodiscard]] double textHeight() const { return measuredH_; }
    [[nodiscard]] double boxWidth() const { return boxW_; }
    [[nodiscard]] double boxHeight() const { return boxH_; }
    // The Pango layout in content units, origin at the box's top left.
    [[nodiscard]] PangoLayout* layout() const { return layout_; }
    [[nodiscard]] std::uint64_t layoutVersion() const { return layoutVersion_; }

private:
    void relayout();
    std::shared_ptr<const Fonts> fonts_;
    std::string text_, font_;
    double fontSize_, boxW_, boxH_;
    TextAlign align_;
    Color color_{1, 1, 1, 1};
    PangoLayout* layout_ = nullptr;
    double measuredW_ = 0, measuredH_ = 0;
    std::uint64_t layoutVersion_ = 0;
};

struct TextOptions {
    GroupObject* parent = nullptr;
    std::string text;
    double x = 0, y = 0;
    double width = 0, height = 0;
    std::string font;
    double fontSize = 24;
    TextAlign align = TextAlign::Center;
};

// Image-variant thresholds: a file with `suffix` applies from `minScale` device pixels per content unit.
struct ImageVariant {
    std::string suffix;
    double minScale;
};

// Makes display objects; the parent, when given, owns the new object.
class Display {
public:
    // Images by the configuration's scale; faces through resourceDir/fonts.conf when it exists.
    Display(const DisplayConfig& config, const DeviceInfo& device, std::filesystem::path resourceDir);
    // Without a configuration: scale 1 device pixel per content unit, default variants.
    Display(double scale, std::filesystem::path resourceDir, std::filesystem::path fontconfigFile = {});

    std::shared_ptr<GroupObject> newGroup(GroupObject* parent = nullptr);
    std::shared_ptr<ContainerObject> newContainer(GroupObject* parent, double w, double h);
    std::shared_ptr<RectObject> newRect(GroupObject* parent, double x, double y, double w, double h);
    std::shared_ptr<RectObject> newRoundedRect(GroupObject* parent, double x, double y, double w, double h,
                                               double radius);
    std::shared_ptr<CircleObject> newCircle(GroupObject* parent, double x, double y, double r);
    std::shared_ptr<LineObject> newLine(GroupObject* parent, double x1, double y1, double x2, double y2);
    std::shared_ptr<ImageObject> newImageRect(GroupObject* parent, const std::string& path, double w, double h);
    std::shared_ptr<TextObject> newText(const TextOptions& o);

    // The file on disk for an image path: the variant with the highest threshold that
    // the scale reaches, else any that exists; empty when none does.
    [[nodiscard]] std::filesystem::path resolveImage(const std::string& path) const;
    [[nodiscard]] std::filesystem::path resourcePath(const std::string& path) const;
    [[nodiscard]] double scale() const { return scale_; }
    [[nodiscard]] const std::vector<ImageVariant>& variants() const { return variants_; }
    [[nodiscard]] std::shared_ptr<const Fonts> fonts() const { return fonts_; }

private:
    template <class T>
    std::shared_ptr<T> adopt(GroupObject* parent, std::shared_ptr<T> obj);
    double scale_ = 1;
    std::filesystem::path resourceDir_;
    std::vector<ImageVariant> variants_;
    std::shared_ptr<Fonts> fonts_;
    mutable std::set<std::string> reportedMissing_;
};

// The default variants: "@low" from 0.375, plain from 0.5, "@2x" from 1.3.
[[nodiscard]] std::vector<ImageVariant> defaultImageVariants();

}  // namespace platform
