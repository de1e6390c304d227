// Groups, containers, shapes, images and texts (the factory is in Display.cpp).
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/Display.h"

#if defined(__SANITIZE_ADDRESS__)
// Fontconfig keeps (and LeakSanitizer reports) parts of its process-wide configuration until exit.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif

namespace platform {

namespace {
// Lets a union start empty: with no box so far the result is b itself, so the origin is not pulled
// in by a zero box.
std::optional<Bounds> unite(std::optional<Bounds> a, const Bounds& b) {
    if (!a) return b;
    return Bounds{std::min(a->xMin, b.xMin), std::min(a->yMin, b.yMin), std::max(a->xMax, b.xMax),
                  std::max(a->yMax, b.yMax)};
}
}  // namespace

// ---- GroupObject

GroupObject::~GroupObject() {
    // Children are shared and may outlive the group, so each loses its raw parent pointer before
    // it is marked removed; a child held elsewhere would otherwise point at a dead group.
    for (auto& c : children_) {
        c->parent_ = nullptr;
        c->markRemoved();
    }
}

// Appends. The count is taken before a child already in this group is detached, so it can be one
// too high; the indexed insert clamps it.
bool GroupObject::insert(std::shared_ptr<DisplayObject> child) {
    return GroupObject::insert(numChildren(), std::move(child));  // not a subclass's redirect
}

// Moves the child out of its old parent into this group. Returns false and changes nothing for a
// null or removed child, a removed group, or a child that would close a cycle.
bool GroupObject::insert(int index, std::shared_ptr<DisplayObject> child) {
    if (!child || child->isRemoved() || removed_) return false;
    // In a cycle childrenBounds() would recurse without end and the shared pointers would keep
    // each other alive.
    for (const DisplayObject* a = this; a; a = a->parent_)
        if (a == child.get()) return false;  // a group cannot hold itself or an ancestor
    // Detaching comes before the clamp because it can shorten this very list. With [A, B, C],
    // insert(3, A) first leaves [B, C], clamps 3 to 2 and ends as [B, C, A].
    if (child->parent_) child->parent_->detach(child.get());
    index = std::clamp(index, 0, numChildren());
    child->parent_ = this;
    children_.insert(children_.begin() + index, std::move(child));
    contentChanged();
    return true;
}

// Takes the child out without marking it removed, so it can be inserted elsewhere. A pointer that
// is not in the list is ignored.
void GroupObject::detach(DisplayObject* child) {
    const int i = indexOf(child);
    if (i < 0) return;
    // Holds a reference across the erase; if the list had the last one, the write to parent_ below
    // would hit a destroyed object.
    auto keep = children_[static_cast<std::size_t>(i)];
    children_.erase(children_.begin() + i);
    child->parent_ = nullptr;
    contentChanged();
}

// Acts on direct children only: null or a child of another group is ignored.
void GroupObject::remove(DisplayObject* child) {
    if (child && child->parent_ == this) child->removeSelf();
}

// An index outside the list is ignored here, while insert() clamps it.
void GroupObject::remove(int index) {
    if (index >= 0 && index < numChildren()) children_[static_cast<std::size_t>(index)]->removeSelf();
}

std::shared_ptr<DisplayObject> GroupObject::child(int i) const {
    if (i < 0 || i >= numChildren()) return nullptr;
    return children_[static_cast<std::size_t>(i)];
}

// Linear search by address. The -1 is what detach(), toFront() and toBack() test to leave foreign
// pointers alone.
int GroupObject::indexOf(const DisplayObject* child) const {
    for (std::size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == child) return static_cast<int>(i);
    return -1;
}

// Front is the end of the list. A child already there returns early, so contentVersion_ does not
// rise for nothing.
void GroupObject::toFront(DisplayObject* child) {
    const int i = indexOf(child);
    if (i < 0 || i == numChildren() - 1) return;
    auto c = children_[static_cast<std::size_t>(i)];
    children_.erase(children_.begin() + i);
    children_.push_back(std::move(c));
    contentChanged();
}

// Back is the start of the list: toBack(C) turns [A, B, C] into [C, A, B]. The test i <= 0 covers
// both a foreign pointer and a child that is already first.
void GroupObject::toBack(DisplayObject* child) {
    const int i = indexOf(child);
    if (i <= 0) return;
    auto c = children_[static_cast<std::size_t>(i)];
    children_.erase(children_.begin() + i);
    children_.insert(children_.begin(), std::move(c));
    contentChanged();
}

// The child list stays as it is, so this and the next two setters mark the group dirty without
// raising contentVersion_.
void GroupObject::setAnchorChildren(bool v) {
    if (anchorChildren_ == v) return;
    anchorChildren_ = v;
    markDirty();
}

void GroupObject::setCached(bool v) {
    if (cached_ == v) return;
    cached_ = v;
    markDirty();
}

void GroupObject::setTransformAnimating(bool v) {
    if (transformAnimating_ == v) return;
    transformAnimating_ = v;
    markDirty();
}

// To be called after a change to the child list, to its order or to a container's size; a bare
// markDirty() would leave contentVersion_ behind.
void GroupObject::contentChanged() {
    ++contentVersion_;
    markDirty();
}

// Removes the whole subtree: the children first, each passing it on to its own children, then this
// group.
void GroupObject::markRemoved() {
    // The list moves to a local first, so the loop does not depend on children_ and the children
    // stay alive until the function ends.
    auto children = std::move(children_);
    children_.clear();
    for (auto& c : children) {
        c->parent_ = nullptr;
        c->markRemoved();
    }
    DisplayObject::markRemoved();
}

// Maps each child's box through that child's transform into this group's coordinates and unites
// them; children without bounds are skipped, and none is returned if no box is left. Nothing is
// cached: a nested group with anchorChildren_ set is walked once for its bounds and again for its
// transform.
std::optional<Bounds> GroupObject::childrenBounds() const {
    std::optional<Bounds> out;
    for (const auto& c : children_)
        if (auto lb = c->localBounds()) out = unite(out, c->localTransform().applyToBounds(*lb));
    return out;
}

// The box is in the children's coordinates, before the anchor shift that localTransform() adds.
std::optional<Bounds> GroupObject::localBounds() const { return childrenBounds(); }

Affine GroupObject::localTransform() const {
    Affine t = DisplayObject::localTransform();
    if (!anchorChildren_) return t;
    const auto b = childrenBounds();
    if (!b) return t;
    // Brings the anchor point of the children's box to the origin. Children spanning x 10..110
    // with anchorX_ 0.5 give a shift of -(10 + 0.5 * 100) = -60, so they span -50..50.
    const Affine shift{1, 0, 0, 1, -(b->xMin + anchorX_ * b->width()), -(b->yMin + anchorY_ * b->height())};
    return t * shift;
}

// ---- ContainerObject

ContainerObject::ContainerObject(double width, double height) : width_(width), height_(height) {}

// Counts as a content change, not just a dirty mark, since clipRect() follows the size.
void ContainerObject::setSize(double w, double h) {
    if (w == width_ && h == height_) return;
    width_ = w;
    height_ = h;
    contentChanged();
}

Bounds ContainerObject::clipRect() const {
    return {-anchorX_ * width_, -anchorY_ * height_, (1 - anchorX_) * width_, (1 - anchorY_) * height_};
}

// Bypasses GroupObject's version, so anchorChildren_ does not shift a container; its anchor is
// already part of clipRect().
Affine ContainerObject::localTransform() const { return DisplayObject::localTransform(); }

bool ContainerObject::clipsOut(Point local) const { return !clipRect().contains(local); }

// ---- Shapes

void ShapeObject::setFillColor(const Paint& p) {
    // An equal value returns before markDirty(), so setting the same property again costs nothing.
    // The other setters keep to this too.
    if (fill_ == p) return;
    fill_ = p;
    markDirty();
}

void ShapeObject::setStrokeWidth(double w) {
    if (strokeWidth_ == w) return;
    strokeWidth_ = w;
    markDirty();
}

void ShapeObject::setStrokeColor(Color c) {
    if (strokeColor_ == c) return;
    strokeColor_ = c;
    markDirty();
}

RectObject::RectObject(double width, double height, double cornerRadius)
    : width_(width), height_(height), radius_(std::max(0.0, cornerRadius)) {}

void RectObject::setWidth(double w) { setSize(w, height_); }
void RectObject::setHeight(double h) { setSize(width_, h); }
void RectObject::setSize(double w, double h) {
    if (w == width_ && h == height_) return;
    width_ = w;
    height_ = h;
    markDirty();
}

void RectObject::setCornerRadius(double r) {
    // Clamped before the comparison, so -5 on a rectangle with radius 0 counts as no change.
    r = std::max(0.0, r);
    if (r == radius_) return;
    radius_ = r;
    markDirty();
}

CircleObject::CircleObject(double radius) : radius_(radius) {}

void CircleObject::setRadius(double r) {
    if (r == radius_) return;
    radius_ = r;
    markDirty();
}

bool CircleObject::hitsLocal(Point p) const {
    // Centre of the circle as seen from the anchor: with radius 10, anchorX_ 0.5 gives 0 and
    // anchorX_ 0 gives 10, a circle over x 0..20.
    const double cx = (0.5 - anchorX_) * 2 * radius_, cy = (0.5 - anchorY_) * 2 * radius_;
    const double dx = p.x - cx, dy = p.y - cy;
    // Comparing squares saves the root; a point exactly on the rim is a hit.
    return dx * dx + dy * dy <= radius_ * radius_;
}

LineObject::LineObject(std::vector<Point> points) : points_(std::move(points)) { strokeWidth_ = 1; }

void LineObject::append(Point p) {
    points_.push_back(p);
    markDirty();
}

// The points' box grown by half the stroke on each side, so a level line still has height: (0,0)
// to (100,0) with stroke 4 gives x -2..102, y -2..2.
std::optional<Bounds> LineObject::localBounds() const {
    if (points_.empty()) return std::nullopt;
    // Starts on the first point, not at zero, or the origin would always be inside the box.
    Bounds b{points_[0].x, points_[0].y, points_[0].x, points_[0].y};
    for (const auto& p : points_) b = *unite(b, {p.x, p.y, p.x, p.y});
    const double h = strokeWidth_ / 2;
    return Bounds{b.xMin - h, b.yMin - h, b.xMax + h, b.yMax + h};
}

Affine LineObject::localTransform() const { return DisplayObject::localTransform(); }

// ---- ImageObject

ImageObject::ImageObject(std::string path, std::filesystem::path file, double width, double height)
    : path_(std::move(path)), file_(std::move(file)), width_(width), height_(height) {}

void ImageObject::setWidth(double w) { setSize(w, height_); }
void ImageObject::setHeight(double h) { setSize(width_, h); }
void ImageObject::setSize(double w, double h) {
    if (w == width_ && h == height_) return;
    width_ = w;
    height_ = h;
    markDirty();
}

void ImageObject::setFillColor(Color c) {
    if (tint_ == c) return;
    tint_ = c;
    markDirty();
}

// ---- Fonts

Fonts::Fonts(const std::filesystem::path& fontconfigFile) {
    // The FreeType backend is asked for first because only a Fontconfig-based map can take the
    // configuration below; where cairo lacks it, the default map is used.
    map_ = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    if (!map_) map_ = pango_cairo_font_map_new();
    if (!fontconfigFile.empty() && PANGO_IS_FC_FONT_MAP(map_)) {
        // The system's configuration with the game's face aliases on top.
        FcConfig* cfg = FcInitLoadConfigAndFonts();
        // FcTrue makes a missing file an error instead of passing it over. The fonts are built
        // after parsing, so that the file's own settings take part.
        if (cfg && FcConfigParseAndLoad(cfg, reinterpret_cast<const FcChar8*>(fontconfigFile.c_str()), FcTrue) &&
            FcConfigBuildFonts(cfg)) {
            pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map_), cfg);
        } else {
            std::fprintf(stderr, "fonts: cannot load %s; using the system fonts\n", fontconfigFile.c_str());
        }
        // The font map holds its own reference by now, so this one is dropped on success and
        // failure alike.
        if (cfg) FcConfigDestroy(cfg);
    }
    context_ = pango_font_map_create_context(map_);
    // Layout independent of the drawing scale: no hinting of metrics or outlines.
    cairo_font_options_t* opts = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(opts, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(opts, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(opts, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context_, opts);
    cairo_font_options_destroy(opts);
    pango_cairo_context_set_resolution(context_, 72);
}

Fonts::~Fonts() {
    if (context_) g_object_unref(context_);
    if (map_) g_object_unref(map_);
}

// ---- TextObject

TextObject::TextObject(std::shared_ptr<const Fonts> fonts, std::string text, std::string font, double fontSize,
                       double width, double height, TextAlign align)
    : fonts_(std::move(fonts)),
      text_(std::move(text)),
      font_(std::move(font)),
      fontSize_(fontSize),
      boxW_(std::max(0.0, width)),
      boxH_(std::max(0.0, height)),
      align_(align) {
    // One layout serves the object for life. relayout() must run here, as width() and height() may
    // need the measured size straight away.
    layout_ = pango_layout_new(fonts_->context());
    relayout();
}

TextObject::~TextObject() {
    if (layout_) g_object_unref(layout_);
}

void TextObject::setText(std::string t) {
    if (t == text_) return;
    text_ = std::move(t);
    relayout();
}

void TextObject::setFont(std::string font) {
    if (font == font_) return;
    font_ = std::move(font);
    relayout();
}

void TextObject::setFontSize(double size) {
    if (size == fontSize_) return;
    fontSize_ = size;
    relayout();
}

void TextObject::setAlign(TextAlign a) {
    if (a == align_) return;
    align_ = a;
    relayout();
}

// Colour does not affect the measurements, so there is no relayout and layoutVersion_ stays.
void TextObject::setFillColor(Color c) {
    if (c == color_) return;
    color_ = c;
    markDirty();
}

// A box side of 0, which is also what a negative one becomes in the constructor, means that the
// measured size counts.
double TextObject::width() const { return boxW_ > 0 ? boxW_ : measuredW_; }
double TextObject::height() const { return boxH_ > 0 ? boxH_ : measuredH_; }

// Rebuilds font, width, alignment and text of the layout from the fields, then measures it.
// Setters of anything that affects the measurements must end here.
void TextObject::relayout() {
    PangoFontDescription* desc = pango_font_description_new();
    // "Family-Style" faces: the alias first, then the family with the style as a weight or slant.
    std::string families = font_.empty() ? std::string("Sans") : font_;
    // Splits at the last dash: "Foo-BoldItalic" gives the list "Foo-BoldItalic,Foo" with bold and
    // italic set. A dash in first place is not a split, as the family would be empty.
    if (const auto dash = font_.rfind('-'); dash != std::string::npos && dash > 0) {
        const std::string style = font_.substr(dash + 1);
        families.append(",").append(font_, 0, dash);
        if (style.find("Bold") != std::string::npos) pango_font_description_set_weight(desc, PANGO_WEIGHT_BOLD);
        if (style.find("Italic") != std::string::npos || style.find("Oblique") != std::string::npos)
            pango_font_description_set_style(desc, PANGO_STYLE_ITALIC);
    }
    pango_font_description_set_family(desc, families.c_str());
    // An absolute size is in device units, not points: 12 becomes 12 * 1024. The floor of 1 keeps
    // zero and negative sizes from Pango.
    pango_font_description_set_absolute_size(desc, std::max(1.0, fontSize_) * PANGO_SCALE);
    pango_layout_set_font_description(layout_, desc);
    pango_font_description_free(desc);

    if (boxW_ > 0) {
        pango_layout_set_width(layout_, static_cast<int>(boxW_ * PANGO_SCALE));
        // Breaks between words, and inside a word only when it does not fit on a line by itself.
        pango_layout_set_wrap(layout_, PANGO_WRAP_WORD_CHAR);
    } else {
        // -1 turns wrapping off, so only line breaks in the text start new lines.
        pango_layout_set_width(layout_, -1);
    }
    pango_layout_set_alignment(layout_, align_ == TextAlign::Left    ? PANGO_ALIGN_LEFT
                                        : align_ == TextAlign::Right ? PANGO_ALIGN_RIGHT
                                                                     : PANGO_ALIGN_CENTER);
    // Outside text may hold broken UTF-8; Pango needs it valid.
    gchar* valid = g_utf8_make_valid(text_.c_str(), static_cast<gssize>(text_.size()));
    pango_layout_set_text(layout_, valid, -1);
    g_free(valid);

    PangoRectangle logical;
    // The logical box, not the ink box, so spaces and the full line height count in the size.
    pango_layout_get_extents(layout_, nullptr, &logical);
    measuredW_ = static_cast<double>(logical.width) / PANGO_SCALE;
    measuredH_ = static_cast<double>(logical.height) / PANGO_SCALE;
    ++layoutVersion_;
    markDirty();
}

}  // namespace platform
