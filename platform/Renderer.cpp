#include "platform/Renderer.h"

#include <cairo.h>
#include <pango/pangocairo.h>
#include <png.h>
// jpeglib wants FILE and size_t declared before it.
#include <cstdio>
#include <jpeglib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <system_error>
#include <string>
#include <utility>
#include <vector>

namespace platform {

namespace {

constexpr double kEps = 1e-6;

cairo_matrix_t toCairo(const Affine& t, double ox, double oy) {
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx - ox, t.ty - oy);
    return m;
}

bool intersects(const Bounds& a, const Bounds& b) {
    return a.xMin < b.xMax && b.xMin < a.xMax && a.yMin < b.yMax && b.yMin < a.yMax;
}

Bounds intersection(const Bounds& a, const Bounds& b) {
    return {std::max(a.xMin, b.xMin), std::max(a.yMin, b.yMin), std::min(a.xMax, b.xMax),
            std::min(a.yMax, b.yMax)};
}

bool contains(const Bounds& outer, const Bounds& inner) {
    return inner.xMin >= outer.xMin - kEps && inner.yMin >= outer.yMin - kEps && inner.xMax <= outer.xMax + kEps &&
           inner.yMax <= outer.yMax + kEps;
}

// The area an object paints in its local coordinates (strokes included).
std::optional<Bounds> paintBounds(const DisplayObject& o) {
    if (const auto* g = dynamic_cast<const GroupObject*>(&o)) {
        if (o.kind() == Kind::Container) return o.localBounds();
        std::optional<Bounds> out;
        for (const auto& c : g->children()) {
            if (!c->isVisible()) continue;
            auto pb = paintBounds(*c);
            if (!pb) continue;
            const Bounds b = c->localTransform().applyToBounds(*pb);
            out = out ? Bounds{std::min(out->xMin, b.xMin), std::min(out->yMin, b.yMin), std::max(out->xMax, b.xMax),
                               std::max(out->yMax, b.yMax)}
                      : b;
        }
        return out;
    }
    auto b = o.localBounds();
    if (!b) return b;
    double pad = 0;
    if (const auto* s = dynamic_cast<const ShapeObject*>(&o)) pad = s->strokeWidth() / 2;
    return Bounds{b->xMin - pad, b->yMin - pad, b->xMax + pad, b->yMax + pad};
}

// The device area an object paints under transform t: each shape through its own whole
// transform, so that turned groups inside turned groups do not swell the box.
std::optional<Bounds> deviceBounds(const DisplayObject& o, const Affine& t) {
    if (const auto* g = dynamic_cast<const GroupObject*>(&o); g && o.kind() != Kind::Container) {
        std::optional<Bounds> out;
        for (const auto& c : g->children()) {
            if (!c->isVisible()) continue;
            const auto b = deviceBounds(*c, t * c->localTransform());
            if (!b) continue;
            out = out ? Bounds{std::min(out->xMin, b->xMin), std::min(out->yMin, b->yMin), std::max(out->xMax, b->xMax),
                               std::max(out->yMax, b->yMax)}
                      : *b;
        }
        return out;
    }
    const auto pb = paintBounds(o);
    if (!pb) return pb;
    return t.applyToBounds(*pb);
}

// The quarter turns (1 to 3) of a transform that scales evenly and turns by a multiple of
// 90°; none for any other (or for no turn, which the upright path draws).
std::optional<int> quarterTurns(const Affine& t) {
    constexpr double e = 1e-9;
    if (std::abs(t.b) < e && std::abs(t.c) < e && t.a < 0 && t.d < 0) return 2;
    if (std::abs(t.a) < e && std::abs(t.d) < e) {
        if (t.b > 0 && t.c < 0) return 1;
        if (t.b < 0 && t.c > 0) return 3;
    }
    return std::nullopt;
}

void freeSurface(cairo_surface_t*& s) {
    if (s) cairo_surface_destroy(s);
    s = nullptr;
}


// A text rendered as an alpha mask for one linear transform.
class TextLayer final : public LayerCache {
public:
    ~TextLayer() override { freeSurface(surface); }
    cairo_surface_t* surface = nullptr;
    Affine linear;
    std::uint64_t layoutVersion = 0;
    int dx = 0, dy = 0;  // the surface's offset from the text's device origin
};

std::uint32_t tintKey(Color c) {
    auto q = [](double v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    return q(c.r) << 16 | q(c.g) << 8 | q(c.b);
}

}  // namespace

// A sharp layer being drawn a band of rows at a time, at the transform `t`.
struct LayerInPieces {
    cairo_surface_t* surface = nullptr;
    Bounds rect;
    Affine t;
    std::uint64_t content = 0;
    bool partial = false;
    Bounds paint;
    double doneTo = 0;  // device rows above this one are drawn
    int leaves = 0;
    Bounds visible;     // what showed of it on screen when it was begun
    bool inner = false; // a cached group's, drawn band by band with the layer around it
    double msPerBand = 0;  // how long a band took in the last frame that drew some
    bool skipped = false;  // the last frame drew none
    bool begunThisFrame = true;
};

// A group's layer and what the renderer remembers of the group between frames.
class GroupLayer final : public LayerCache {
public:
    explicit GroupLayer(std::shared_ptr<std::size_t> bytes) : bytes_(std::move(bytes)) {}
    ~GroupLayer() override {
        drop();
        dropPieces();
    }
    void startPieces(LayerInPieces p) {
        dropPieces();
        pieces = std::make_unique<LayerInPieces>(p);
        *bytes_ += static_cast<std::size_t>(p.rect.width() * p.rect.height() * 4);
    }
    void dropPieces() {
        if (!pieces) return;
        if (pieces->surface) {
            *bytes_ -= static_cast<std::size_t>(pieces->rect.width() * pieces->rect.height() * 4);
            freeSurface(pieces->surface);
        }
        pieces.reset();
    }
    // The pieces, whole now, become the layer.
    void adoptPieces() {
        LayerInPieces& p = *pieces;
        *bytes_ -= static_cast<std::size_t>(p.rect.width() * p.rect.height() * 4);
        adopt(std::exchange(p.surface, nullptr), p.rect);
        drawnT = p.t;
        drawnContent = p.content;
        partial = p.partial;
        paint = p.paint;
        leafCount = p.leaves;
        pieces.reset();
    }
    void drop() {
        if (surface) *bytes_ -= static_cast<std::size_t>(rect.width() * rect.height() * 4);
        freeSurface(surface);
    }
    void adopt(cairo_surface_t* s, Bounds r) {
        drop();
        surface = s;
        rect = r;
        *bytes_ += static_cast<std::size_t>(r.width() * r.height() * 4);
    }

    cairo_surface_t* surface = nullptr;
    Bounds rect;             // device pixels the surface covers when drawn at `drawnT`
    Affine drawnT;           // the group's device transform when the layer was drawn
    std::uint64_t drawnContent = 0;
    bool partial = false;    // the layer holds only the part of the group that was in view
    Bounds paint;            // the group's paint bounds (local) when the layer was drawn

    bool seen = false;       // the previous frame's state
    Affine lastT;
    std::uint64_t lastContent = 0;
    int stableFrames = 0;
    int leafCount = 0;
    bool animated = false;   // drawn inside its own transform animation last time
    std::unique_ptr<LayerInPieces> pieces;  // the sharp layer after the animation, not whole yet

private:
    std::shared_ptr<std::size_t> bytes_;
};

struct Renderer::Ctx {
    cairo_t* cr = nullptr;
    double ox = 0, oy = 0;  // device position of the surface's top left corner
    Bounds view;            // device area drawn into (the screen, or a layer being made)
    Bounds visible;         // device area that shows on screen, within the clips on the way
    bool caches = true;
    bool inLayer = false;   // drawing into a group's layer: no automatic layers inside it
    bool direct = false;    // drawing a piece of a sharp layer: groups inside drawn without layers
                            // but the cached ones, whose layers are drawn band by band with it
    Bounds screen;          // then: what shows on screen of the layer drawn in pieces
    bool stretch = false;   // inside an animating group: layers may be stretched
    bool settle = false;    // the animation around it has just ended: layers are drawn sharp now
    int leaves = 0;

    void setMatrix(const Affine& t) const {
        const cairo_matrix_t m = toCairo(t, ox, oy);
        cairo_set_matrix(cr, &m);
    }
};

// Keeps the flags of a subtree from leaking to its siblings.
struct Renderer::ScopedFlags {
    explicit ScopedFlags(Ctx& c) : ctx(c), stretch(c.stretch), settle(c.settle) {}
    ~ScopedFlags() {
        ctx.stretch = stretch;
        ctx.settle = settle;
    }
    ScopedFlags(const ScopedFlags&) = delete;
    ScopedFlags& operator=(const ScopedFlags&) = delete;
    Ctx& ctx;
    bool stretch, settle;
};

Renderer::Renderer(Stage& stage, const DisplayConfig& config, std::filesystem::path resourceDir)
    : stage_(stage), resourceDir_(std::move(resourceDir)), layerBytes_(std::make_shared<std::size_t>(0)) {
    setConfig(config);
}

Renderer::~Renderer() {
    freeSurface(surface_);
    for (auto* m : {&images_, &masks_})
        for (auto& [k, im] : *m) freeSurface(im.surface);
    for (auto& [k, im] : tinted_) freeSurface(im.surface);
    for (auto& [k, sc] : scaled_) freeSurface(sc.image.surface);
}

void Renderer::setConfig(const DisplayConfig& config) {
    config_ = config;
    freeSurface(surface_);
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(1, config.pixelWidth),
                                          std::max(1, config.pixelHeight));
    drawnVersion_ = 0;
}

void Renderer::report(const std::string& what) {
    if (reported_.insert(what).second) std::fprintf(stderr, "renderer: %s\n", what.c_str());
}

bool Renderer::renderIfDirty() {
    if (drawnVersion_ == stage_.version() && stats_.layersSharpening == 0) return false;
    render();
    return true;
}

void Renderer::render() {
    frameStart_ = std::chrono::steady_clock::now();
    stats_ = {};
    cairo_t* cr = cairo_create(surface_);
    const double s = config_.scale;
    // The content area on whole pixels, so that no pixel keeps a trace of the last frame.
    const Bounds content{std::round(config_.offsetX), std::round(config_.offsetY),
                         std::round(config_.offsetX + stage_.width() * s),
                         std::round(config_.offsetY + stage_.height() * s)};
    // The strips around the content area, then the content's background, each painted once.
    const Color lb = stage_.letterboxColor();
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_rectangle(cr, 0, 0, config_.pixelWidth, config_.pixelHeight);
    cairo_rectangle(cr, content.xMin, content.yMin, content.width(), content.height());
    cairo_set_source_rgba(cr, lb.r, lb.g, lb.b, lb.a);
    cairo_fill(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_rectangle(cr, content.xMin, content.yMin, content.width(), content.height());
    cairo_clip(cr);
    const Color bg = stage_.backgroundColor();
    cairo_set_source_rgba(cr, bg.r, bg.g, bg.b, bg.a);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);

    Ctx ctx;
    ctx.cr = cr;
    ctx.view = intersection(content, {0, 0, static_cast<double>(config_.pixelWidth),
                                      static_cast<double>(config_.pixelHeight)});
    ctx.visible = ctx.view;
    const Affine root{s, 0, 0, s, config_.offsetX, config_.offsetY};
    for (const auto& c : std::vector(stage_.children())) draw(ctx, *c, root, stage_.alpha());
    cairo_destroy(cr);
    cairo_surface_flush(surface_);
    stats_.leavesDrawn = ctx.leaves;
    drawnVersion_ = stage_.version();
    trimScaled();
    ++frames_;
}

void Renderer::draw(Ctx& ctx, const DisplayObject& o, const Affine& parent, double alpha, bool ignoreVisibility) {
    if (!ignoreVisibility && !o.isVisible()) return;
    const double a = alpha * o.alpha();
    if (a <= 0) return;
    const Affine t = parent * o.localTransform();
    if (!t.inverse()) return;  // scaled to nothing
    const auto& mask = o.mask();
    const Image* m = mask ? maskImage(mask->path) : nullptr;
    if (!m) {
        drawInner(ctx, o, t, a);
        return;
    }
    // Draw into a group limited to the object's area, then show it through the mask.
    auto pb = paintBounds(o);
    if (!pb) return;
    const Bounds area = intersection(t.applyToBounds(*pb), ctx.view);
    if (area.width() <= 0 || area.height() <= 0) return;
    cairo_t* cr = ctx.cr;
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_rectangle(cr, std::floor(area.xMin - ctx.ox), std::floor(area.yMin - ctx.oy),
                    std::ceil(area.width()) + 1, std::ceil(area.height()) + 1);
    cairo_clip(cr);
    cairo_push_group(cr);
    drawInner(ctx, o, t, a);
    cairo_pop_group_to_source(cr);
    ctx.setMatrix(t);
    const double mw = mask->width.value_or(m->width), mh = mask->height.value_or(m->height);
    cairo_translate(cr, o.maskX() - mw / 2, o.maskY() - mh / 2);
    cairo_scale(cr, mw / m->width, mh / m->height);
    cairo_mask_surface(cr, m->surface, 0, 0);
    cairo_restore(cr);
}

void Renderer::drawInner(Ctx& ctx, const DisplayObject& o, const Affine& t, double alpha) {
    if (const auto* g = dynamic_cast<const GroupObject*>(&o)) {
        drawGroup(ctx, *g, t, alpha);
        return;
    }
    if (auto pb = paintBounds(o); !pb || !intersects(t.applyToBounds(*pb), ctx.view)) {
        ++stats_.culled;
        return;
    }
    ++ctx.leaves;
    if (const auto* s = dynamic_cast<const ShapeObject*>(&o)) drawShape(ctx, *s, t, alpha);
    else if (const auto* im = dynamic_cast<const ImageObject*>(&o)) drawImage(ctx, *im, t, alpha);
    else if (const auto* tx = dynamic_cast<const TextObject*>(&o)) drawText(ctx, *tx, t, alpha);
    else if (const auto* sp = dynamic_cast<const SpriteObject*>(&o)) drawSprite(ctx, *sp, t, alpha);
}

void Renderer::drawChildren(Ctx& ctx, const GroupObject& g, const Affine& t, double alpha) {
    const Bounds savedView = ctx.view, savedVisible = ctx.visible;
    const bool clip = g.kind() == Kind::Container;
    const bool turned = clip && !(std::abs(t.b) < 1e-9 && std::abs(t.c) < 1e-9);
    const Bounds r = clip ? static_cast<const ContainerObject&>(g).clipRect() : Bounds{};
    if (clip) {
        const Bounds clipped = t.applyToBounds(r);
        ctx.view = intersection(ctx.view, clipped);
        ctx.visible = intersection(ctx.visible, clipped);
        if (ctx.view.width() <= 0 || ctx.view.height() <= 0) {
            ctx.view = savedView;
            ctx.visible = savedVisible;
            return;
        }
        cairo_save(ctx.cr);
        if (!turned) {
            ctx.setMatrix(t);
            cairo_rectangle(ctx.cr, r.xMin, r.yMin, r.width(), r.height());
            cairo_clip(ctx.cr);
        } else {
            // A turned clip would cost a mask for every child drawn: the children are drawn
            // into a group on whole pixels, which shows through the turned rectangle once.
            cairo_identity_matrix(ctx.cr);
            cairo_rectangle(ctx.cr, std::floor(ctx.view.xMin - ctx.ox), std::floor(ctx.view.yMin - ctx.oy),
                            std::ceil(ctx.view.width()) + 1, std::ceil(ctx.view.height()) + 1);
            cairo_clip(ctx.cr);
            cairo_push_group(ctx.cr);
        }
    }
    for (const auto& c : g.children()) draw(ctx, *c, t, alpha);
    if (clip && turned) {
        cairo_pop_group_to_source(ctx.cr);
        ctx.setMatrix(t);
        cairo_rectangle(ctx.cr, r.xMin, r.yMin, r.width(), r.height());
        cairo_identity_matrix(ctx.cr);
        cairo_fill(ctx.cr);
    }
    if (clip) cairo_restore(ctx.cr);
    ctx.view = savedView;
    ctx.visible = savedVisible;
}

namespace {
// Whether more than one child would be drawn: a group that only passes one child through
// gets no automatic layer of its own (the child gets one instead, so no two layers hold
// the same pixels).
bool drawsSeveralChildren(const GroupObject& g) {
    int drawn = 0;
    for (const auto& c : g.children())
        if (c->isVisible() && c->alpha() > 0 && ++drawn > 1) return true;
    return false;
}
}  // namespace

void Renderer::drawGroup(Ctx& ctx, const GroupObject& g, const Affine& t, double alpha) {
    if (!ctx.caches || (ctx.direct && !(g.isCached() && drawCachedInPieces(ctx, g, t, alpha)))) {
        drawDirect(ctx, g, t, alpha);
        return;
    }
    if (ctx.direct) return;
    auto* layer = dynamic_cast<GroupLayer*>(g.layerCache());
    if (!layer) {
        const_cast<GroupObject&>(g).setLayerCache(std::make_unique<GroupLayer>(layerBytes_));
        layer = static_cast<GroupLayer*>(g.layerCache());
    }
    // While the group's transform animates, what lies inside may be stretched from the
    // layers drawn before; the frame after it stops draws them sharp at once.
    const ScopedFlags flags(ctx);
    const bool animating = g.isTransformAnimating();
    if (animating) {
        // Marked even when every frame is drawn from a layer, so that the end draws it sharp.
        ctx.stretch = true;
        layer->animated = true;
        layer->dropPieces();
    } else if (layer->animated) {
        layer->animated = false;
        if (!startPieces(ctx, g, t, *layer)) {
            ctx.settle = true;
            if (!g.isCached()) layer->drop();
        }
    }
    const bool sameLinear = layer->seen && layer->lastT.sameLinearPart(t);
    layer->stableFrames = layer->seen && layer->lastContent == g.contentVersion() ? layer->stableFrames + 1 : 0;
    layer->seen = true;
    layer->lastT = t;
    layer->lastContent = g.contentVersion();
    if (layer->pieces && !layer->pieces->inner) {
        if (drawInPieces(ctx, g, t, alpha, *layer)) return;
        // Changed meanwhile: drawn sharp at once.
        layer->dropPieces();
        ctx.stretch = false;
        ctx.settle = true;
        if (!g.isCached()) layer->drop();
    }
    const bool settledTransform = ctx.settle || sameLinear;

    if (composite(ctx, g, *layer, t, alpha)) return;
    if (animating) {
        // The first frame of the animation: the layers inside are stretched when they hold
        // everything that shows; otherwise the whole group becomes one layer that the
        // following frames stretch.
        if (!drawnFromLayers(ctx, g, t) && buildLayer(ctx, g, t, false, true) && composite(ctx, g, *layer, t, alpha))
            return;
        drawDirect(ctx, g, t, alpha);
        return;
    }
    const bool automatic = !g.isCached() && !ctx.inLayer && layer->stableFrames >= 1 &&
                           layer->leafCount >= kAutoLayerMinLeaves && *layerBytes_ < kAutoLayerBudget &&
                           drawsSeveralChildren(g);
    if (((g.isCached() && !layer->surface) || ((g.isCached() || automatic) && settledTransform)) &&
        buildLayer(ctx, g, t, automatic, false) && composite(ctx, g, *layer, t, alpha))
        return;
    if (!g.isCached() && layer->surface) layer->drop();
    const int before = ctx.leaves;
    drawDirect(ctx, g, t, alpha);
    layer->leafCount = ctx.leaves - before;
}

namespace {
// The part of a layer that the group needs now: none when the layer does not hold it.
// `t` is the group's device transform now; the layer was drawn at layer.drawnT.
std::optional<Affine> layerPlacement(const GroupLayer& layer, const Affine& t, const Bounds& view, bool stretch) {
    if (layer.drawnT.sameLinearPart(t)) {
        // Moved only: on whole pixels.
        const Affine shift{1, 0, 0, 1, std::round(t.tx - layer.drawnT.tx), std::round(t.ty - layer.drawnT.ty)};
        if (layer.partial) {
            const Bounds shifted{layer.rect.xMin + shift.tx, layer.rect.yMin + shift.ty, layer.rect.xMax + shift.tx,
                                 layer.rect.yMax + shift.ty};
            if (!contains(shifted, intersection(t.applyToBounds(layer.paint), view))) return std::nullopt;
        }
        return shift;
    }
    if (!stretch) return std::nullopt;
    const auto back = layer.drawnT.inverse();
    if (!back) return std::nullopt;
    const Affine m = t * *back;  // from where the layer was drawn to where the group is now
    if (layer.partial) {
        const Bounds needed = intersection(t.applyToBounds(layer.paint), view);
        if (needed.width() > 0 && needed.height() > 0) {
            const auto mi = m.inverse();
            if (!mi || !contains(layer.rect, mi->applyToBounds(needed))) return std::nullopt;
        }
    }
    return m;
}

bool isTranslation(const Affine& m) { return m.a == 1 && m.b == 0 && m.c == 0 && m.d == 1; }

// Fills the path with the source, faded by alpha (the path is used up).
void fillWithAlpha(cairo_t* cr, double alpha) {
    if (alpha >= 1) {
        cairo_fill(cr);
    } else {
        cairo_clip(cr);
        cairo_paint_with_alpha(cr, alpha);
    }
}
}  // namespace

// Reuse: same content, and the part in view is inside the layer; moved (on whole pixels),
// or stretched while an animation runs.
bool Renderer::composite(Ctx& ctx, const GroupObject& g, const GroupLayer& layer, const Affine& t, double alpha) {
    if (!layer.surface || layer.drawnContent != g.contentVersion()) return false;
    const auto m = layerPlacement(layer, t, ctx.view, ctx.stretch);
    if (!m) return false;
    cairo_t* cr = ctx.cr;
    const Bounds& r = layer.rect;
    cairo_save(cr);
    if (isTranslation(*m)) {
        const Bounds shifted{r.xMin + m->tx, r.yMin + m->ty, r.xMax + m->tx, r.yMax + m->ty};
        if (!intersects(shifted, ctx.view)) {
            cairo_restore(cr);
            return true;
        }
        cairo_identity_matrix(cr);
        cairo_set_source_surface(cr, layer.surface, shifted.xMin - ctx.ox, shifted.yMin - ctx.oy);
        cairo_rectangle(cr, shifted.xMin - ctx.ox, shifted.yMin - ctx.oy, shifted.width(), shifted.height());
    } else {
        ctx.setMatrix(*m);
        cairo_set_source_surface(cr, layer.surface, r.xMin, r.yMin);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
        cairo_rectangle(cr, r.xMin, r.yMin, r.width(), r.height());
        ++stats_.layersStretched;
    }
    fillWithAlpha(cr, alpha);
    cairo_restore(cr);
    ++stats_.layersComposited;
    return true;
}

// Whether everything of the group that shows would come from layers (stretched as needed),
// with no more than a couple of loose shapes, images or texts drawn afresh.
bool Renderer::drawnFromLayers(const Ctx& ctx, const GroupObject& g, const Affine& t) const {
    int loose = 0;
    std::vector<std::pair<const GroupObject*, Affine>> todo{{&g, t}};
    while (!todo.empty()) {
        const auto [group, gt] = todo.back();
        todo.pop_back();
        for (const auto& c : group->children()) {
            if (!c->isVisible() || c->alpha() <= 0) continue;
            if (c->mask()) return false;
            const Affine ct = gt * c->localTransform();
            const auto* child = dynamic_cast<const GroupObject*>(c.get());
            if (!child) {
                if (++loose > 2) return false;
                continue;
            }
            const auto* cl = dynamic_cast<const GroupLayer*>(child->layerCache());
            if (cl && cl->surface && cl->drawnContent == child->contentVersion() &&
                layerPlacement(*cl, ct, ctx.view, true))
                continue;
            if (child->numChildren() == 0) continue;
            todo.emplace_back(child, ct);
        }
    }
    return true;
}

void Renderer::drawDirect(Ctx& ctx, const GroupObject& g, const Affine& t, double alpha) {
    if (alpha >= 1 || g.numChildren() < 2) {
        drawChildren(ctx, g, t, alpha);
        return;
    }
    // A translucent group fades as one picture, as its layer would, not child by child.
    const auto pb = paintBounds(g);
    if (!pb) return;
    const Bounds area = intersection(t.applyToBounds(*pb), ctx.view);
    if (area.width() <= 0 || area.height() <= 0) return;
    cairo_t* cr = ctx.cr;
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_rectangle(cr, std::floor(area.xMin - ctx.ox), std::floor(area.yMin - ctx.oy), std::ceil(area.width()) + 1,
                    std::ceil(area.height()) + 1);
    cairo_clip(cr);
    cairo_push_group(cr);
    drawChildren(ctx, g, t, 1.0);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

namespace {
// Where a layer of the group lies in device pixels and the transform it is drawn at.
struct LayerPlace {
    Bounds rect;
    Affine drawT;
    bool partial = false;
    Bounds paint;
};

// whole: all of the group, for an animation to stretch; else what shows (`visible`) and around it.
std::optional<LayerPlace> placeLayer(const GroupObject& g, const Affine& t, const Bounds& visible, bool whole) {
    auto pb = paintBounds(g);
    if (!pb) return std::nullopt;
    auto pixelBounds = [&](const Affine& at) {
        const Bounds b = deviceBounds(g, at).value_or(at.applyToBounds(*pb));
        return Bounds{std::floor(b.xMin) - 1, std::floor(b.yMin) - 1, std::ceil(b.xMax) + 1, std::ceil(b.yMax) + 1};
    };
    Affine drawT = t;
    Bounds full = pixelBounds(t);
    bool partial = false;
    Bounds r = full;
    if (whole) {
        // All of the group, for an animation to stretch: at a lower resolution when big.
        const double pixels = full.width() * full.height();
        if (pixels > Renderer::kAnimationLayerMaxPixels) {
            const double f = std::sqrt(Renderer::kAnimationLayerMaxPixels / pixels);
            drawT = Affine{f, 0, 0, f, 0, 0} * t;
            r = full = pixelBounds(drawT);
        }
    } else {
        // A group much bigger than the screen keeps the part around what shows only.
        const Bounds& v = visible;
        const double mx = v.width() / 2, my = v.height() / 2;
        const Bounds around{std::floor(v.xMin - mx), std::floor(v.yMin - my), std::ceil(v.xMax + mx),
                            std::ceil(v.yMax + my)};
        // Not much bigger than that: all of it, so that a scroll never has to draw it again.
        partial = !contains(around, full) && full.width() * full.height() > 1.5 * around.width() * around.height();
        if (partial) r = intersection(full, around);
    }
    if (r.width() <= 0 || r.height() <= 0) return std::nullopt;
    return LayerPlace{r, drawT, partial, *pb};
}
}  // namespace

bool Renderer::buildLayer(Ctx& ctx, const GroupObject& g, const Affine& t, bool automatic, bool whole) {
    auto* layer = static_cast<GroupLayer*>(g.layerCache());
    const auto place = placeLayer(g, t, ctx.visible, whole);
    if (!place) return false;
    const Bounds& r = place->rect;
    const Affine& drawT = place->drawT;
    const auto bytes = static_cast<std::size_t>(r.width() * r.height() * 4);
    if (automatic && *layerBytes_ + bytes > kAutoLayerBudget) return false;

    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(r.width()),
                                                    static_cast<int>(r.height()));
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return false;
    }
    Ctx sub;
    sub.cr = cairo_create(s);
    sub.ox = r.xMin;
    sub.oy = r.yMin;
    sub.view = r;
    sub.visible = whole ? r : intersection(ctx.visible, r);
    sub.inLayer = true;
    sub.stretch = ctx.stretch;
    sub.settle = ctx.settle;
    drawChildren(sub, g, drawT, 1.0);
    cairo_destroy(sub.cr);
    cairo_surface_flush(s);
    ctx.leaves += sub.leaves;
    layer->adopt(s, r);
    layer->drawnT = drawT;
    layer->drawnContent = g.contentVersion();
    layer->partial = place->partial;
    layer->paint = place->paint;
    layer->leafCount = sub.leaves;
    ++stats_.layersBuilt;
    return true;
}

bool Renderer::startPieces(const Ctx& ctx, const GroupObject& g, const Affine& t, GroupLayer& layer) {
    if (!sharpenInPieces_ || !ctx.caches || ctx.inLayer) return false;
    const auto place = placeLayer(g, t, ctx.visible, false);
    if (!place || place->rect.width() * place->rect.height() < kPiecesMinPixels) return false;
    // Meanwhile the group shows stretched from what was drawn before, which must be there.
    Ctx stretched = ctx;
    stretched.stretch = true;
    const bool ownLayer = layer.surface && layer.drawnContent == g.contentVersion() &&
                          layerPlacement(layer, t, ctx.view, true);
    if (!ownLayer && !drawnFromLayers(stretched, g, t)) return false;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(place->rect.width()),
                                                    static_cast<int>(place->rect.height()));
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return false;
    }
    layer.startPieces({s, place->rect, place->drawT, g.contentVersion(), place->partial, place->paint,
                       place->rect.yMin, 0, intersection(ctx.visible, place->rect)});
    return true;
}

bool Renderer::drawCachedInPieces(Ctx& ctx, const GroupObject& g, const Affine& t, double alpha) {
    auto* layer = dynamic_cast<GroupLayer*>(g.layerCache());
    if (!layer) {
        const_cast<GroupObject&>(g).setLayerCache(std::make_unique<GroupLayer>(layerBytes_));
        layer = static_cast<GroupLayer*>(g.layerCache());
    }
    if (layer->surface && layer->drawnContent == g.contentVersion() && layer->drawnT.sameLinearPart(t) &&
        composite(ctx, g, *layer, t, alpha))
        return true;
    const auto sameT = [&t](const Affine& o) {
        return o.sameLinearPart(t) && std::abs(o.tx - t.tx) < kEps && std::abs(o.ty - t.ty) < kEps;
    };
    LayerInPieces* p = layer->pieces.get();
    if (!p || p->content != g.contentVersion() || !sameT(p->t)) {
        const auto place = placeLayer(g, t, ctx.screen, false);
        if (!place) return false;
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(place->rect.width()),
                                                        static_cast<int>(place->rect.height()));
        if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(s);
            return false;
        }
        layer->startPieces({s, place->rect, place->drawT, g.contentVersion(), place->partial, place->paint,
                            place->rect.yMin, 0, intersection(ctx.screen, place->rect)});
        p = layer->pieces.get();
        p->inner = true;
    }
    // Its rows down to the end of the band drawn around it, then that band from it.
    const double to = std::min(p->rect.yMax, ctx.view.yMax);
    if (p->doneTo < to) {
        Ctx sub;
        sub.cr = cairo_create(p->surface);
        sub.ox = p->rect.xMin;
        sub.oy = p->rect.yMin;
        sub.inLayer = true;
        sub.direct = true;
        sub.settle = true;
        sub.screen = p->visible;
        sub.view = sub.visible = Bounds{p->rect.xMin, p->doneTo, p->rect.xMax, to};
        cairo_rectangle(sub.cr, 0, p->doneTo - sub.oy, p->rect.width(), to - p->doneTo);
        cairo_clip(sub.cr);
        drawChildren(sub, g, p->t, 1.0);
        cairo_destroy(sub.cr);
        p->doneTo = to;
        p->leaves += sub.leaves;
        ctx.leaves += sub.leaves;
    }
    cairo_t* cr = ctx.cr;
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, p->surface, p->rect.xMin - ctx.ox, p->rect.yMin - ctx.oy);
    cairo_rectangle(cr, p->rect.xMin - ctx.ox, p->rect.yMin - ctx.oy, p->rect.width(), p->rect.height());
    fillWithAlpha(cr, alpha);
    cairo_restore(cr);
    if (p->doneTo >= p->rect.yMax) {
        cairo_surface_flush(p->surface);
        layer->adoptPieces();
        ++stats_.layersBuilt;
    }
    return true;
}

namespace {
// Drops the layers inside a group drawn for the animation before the sharp one, keeping
// the cached ones drawn sharp with it.
void dropLayersInside(const GroupObject& g, const Affine& t) {
    for (const auto& c : g.children()) {
        const auto* child = dynamic_cast<const GroupObject*>(c.get());
        if (!child) continue;
        const Affine ct = t * c->localTransform();
        if (auto* l = dynamic_cast<GroupLayer*>(child->layerCache())) {
            l->dropPieces();
            if (!child->isCached() || l->drawnContent != child->contentVersion() || !l->drawnT.sameLinearPart(ct))
                l->drop();
        }
        dropLayersInside(*child, ct);
    }
}
}  // namespace

bool Renderer::drawInPieces(Ctx& ctx, const GroupObject& g, const Affine& t, double alpha, GroupLayer& layer) {
    LayerInPieces& p = *layer.pieces;
    if (p.content != g.contentVersion() || !p.t.sameLinearPart(t)) return false;
    // Bands of rows, drawn as the one-frame drawing would draw them, until the frame's share is
    // spent. The share counts from the start of the frame, so that a frame with more to do
    // (the one that ends the animation and begins the pieces) draws fewer bands.
    const auto start = std::chrono::steady_clock::now();
    const double before = std::chrono::duration<double, std::milli>(start - frameStart_).count();
    // Whether the next band ends within the share, going by the last ones. The band that ends
    // the layer also takes it up and drops the layers inside, about as long again: it is only
    // ever a frame's first band.
    const auto nextFits = [&p, before](double spent) {
        if (p.doneTo + kPiecesRows < p.rect.yMax) return before + spent + p.msPerBand <= kPiecesFrameBudgetMs;
        return spent == 0 && before + 2 * p.msPerBand <= kPiecesFrameBudgetMs;
    };
    if (!finishingPieces_ && (p.begunThisFrame || !nextFits(0)) && !p.skipped) {
        // Past its share already, or begun in this frame (which made the layer and ended the
        // animation): none this frame, and at least one in the next.
        p.begunThisFrame = false;
        p.skipped = true;
        drawWhileSharpening(ctx, g, t, alpha, layer);
        return true;
    }
    p.skipped = false;
    Ctx sub;
    sub.cr = cairo_create(p.surface);
    sub.ox = p.rect.xMin;
    sub.oy = p.rect.yMin;
    sub.inLayer = true;
    sub.direct = true;
    sub.settle = true;
    sub.screen = p.visible;
    int bands = 0;
    double spent = 0;
    do {
        const Bounds band{p.rect.xMin, p.doneTo, p.rect.xMax, std::min(p.rect.yMax, p.doneTo + kPiecesRows)};
        sub.view = band;
        sub.visible = band;
        cairo_save(sub.cr);
        cairo_rectangle(sub.cr, 0, band.yMin - sub.oy, band.width(), band.height());
        cairo_clip(sub.cr);
        drawChildren(sub, g, p.t, 1.0);
        cairo_restore(sub.cr);
        p.doneTo = band.yMax;
        ++bands;
        spent = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        p.msPerBand = spent / bands;
    } while (p.doneTo < p.rect.yMax && (finishingPieces_ || nextFits(spent)));
    cairo_destroy(sub.cr);
    ctx.leaves += sub.leaves;
    p.leaves += sub.leaves;
    if (p.doneTo >= p.rect.yMax) {
        cairo_surface_flush(p.surface);
        layer.adoptPieces();
        dropLayersInside(g, layer.drawnT);
        ++stats_.layersBuilt;
        return composite(ctx, g, layer, t, alpha);
    }
    drawWhileSharpening(ctx, g, t, alpha, layer);
    return true;
}

void Renderer::drawWhileSharpening(Ctx& ctx, const GroupObject& g, const Affine& t, double alpha, GroupLayer& layer) {
    ++stats_.layersSharpening;
    ctx.stretch = true;
    if (composite(ctx, g, layer, t, alpha)) return;
    if (!drawnFromLayers(ctx, g, t) && buildLayer(ctx, g, t, false, true) && composite(ctx, g, layer, t, alpha))
        return;
    drawDirect(ctx, g, t, alpha);
}

void Renderer::drawShape(Ctx& ctx, const ShapeObject& s, const Affine& t, double alpha) {
    cairo_t* cr = ctx.cr;
    ctx.setMatrix(t);
    const double w = s.width(), h = s.height();
    const double x0 = -s.anchorX() * w, y0 = -s.anchorY() * h;
    switch (s.kind()) {
        case Kind::Rect: cairo_rectangle(cr, x0, y0, w, h); break;
        case Kind::RoundedRect: {
            const double r = std::min({static_cast<const RectObject&>(s).cornerRadius(), w / 2, h / 2});
            cairo_new_sub_path(cr);
            cairo_arc(cr, x0 + w - r, y0 + r, r, -M_PI / 2, 0);
            cairo_arc(cr, x0 + w - r, y0 + h - r, r, 0, M_PI / 2);
            cairo_arc(cr, x0 + r, y0 + h - r, r, M_PI / 2, M_PI);
            cairo_arc(cr, x0 + r, y0 + r, r, M_PI, 3 * M_PI / 2);
            cairo_close_path(cr);
            break;
        }
        case Kind::Circle: cairo_arc(cr, x0 + w / 2, y0 + h / 2, w / 2, 0, 2 * M_PI); break;
        case Kind::Line: {
            const auto& pts = static_cast<const LineObject&>(s).points();
            if (pts.size() < 2) return;
            cairo_move_to(cr, pts[0].x, pts[0].y);
            for (std::size_t i = 1; i < pts.size(); ++i) cairo_line_to(cr, pts[i].x, pts[i].y);
            break;
        }
        default: return;
    }
    const Paint& fill = s.fill();
    if (!fill.isNone() && s.kind() != Kind::Line) {
        if (fill.isGradient()) {
            cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y0 + h);
            const Color a = fill.top(), b = fill.bottom();
            cairo_pattern_add_color_stop_rgba(p, 0, a.r, a.g, a.b, a.a * alpha);
            cairo_pattern_add_color_stop_rgba(p, 1, b.r, b.g, b.b, b.a * alpha);
            cairo_set_source(cr, p);
            cairo_pattern_destroy(p);
        } else {
            const Color c = fill.color();
            cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a * alpha);
        }
        cairo_fill_preserve(cr);
    }
    if (s.strokeWidth() > 0) {
        const Color c = s.strokeColor();
        cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a * alpha);
        cairo_set_line_width(cr, s.strokeWidth());
        cairo_stroke(cr);
    }
    cairo_new_path(cr);
}

void Renderer::drawImage(Ctx& ctx, const ImageObject& im, const Affine& t, double alpha) {
    if (im.file().empty()) return;
    const Color tint = im.tint();
    const Image* img = image(im.file(), tint);
    if (!img) return;
    cairo_t* cr = ctx.cr;
    const double w = im.width(), h = im.height();
    const double a = alpha * tint.a;
    // Resampled to the size it covers on the device, then drawn 1:1 (or only turned).
    const double sx = std::hypot(t.a, t.b), sy = std::hypot(t.c, t.d);
    const long iw = std::lround(w * sx), ih = std::lround(h * sy);
    if (ctx.caches && iw > 0 && ih > 0 && iw * ih <= (16L << 20)) {
        if (iw != img->width || ih != img->height)
            if (const Image* scaled = scaledImage(im.file(), tint, static_cast<int>(iw), static_cast<int>(ih)))
                img = scaled;
    }
    const bool axisAligned = std::abs(t.b) < 1e-9 && std::abs(t.c) < 1e-9 && t.a > 0 && t.d > 0;
    // Turned by a quarter, a half or three quarters (the board's edge labels): from a turned
    // copy, drawn 1:1 as well, since filtering through a turned matrix costs ten times as much.
    const Image* turned = nullptr;
    if (!axisAligned && ctx.caches && iw > 0 && ih > 0 && iw * ih <= (16L << 20))
        if (const auto q = quarterTurns(t)) turned = scaledImage(im.file(), tint, static_cast<int>(iw), static_cast<int>(ih), *q);
    if (turned) {
        const Bounds db = t.applyToBounds({-im.anchorX() * w, -im.anchorY() * h, (1 - im.anchorX()) * w,
                                           (1 - im.anchorY()) * h});
        const double x0 = std::round(db.xMin - ctx.ox), y0 = std::round(db.yMin - ctx.oy);
        cairo_identity_matrix(cr);
        cairo_set_source_surface(cr, turned->surface, x0, y0);
        cairo_rectangle(cr, x0, y0, static_cast<double>(turned->width), static_cast<double>(turned->height));
    } else if (axisAligned && img->width == iw && img->height == ih) {
        const double x0 = std::round(t.tx - t.a * im.anchorX() * w - ctx.ox);
        const double y0 = std::round(t.ty - t.d * im.anchorY() * h - ctx.oy);
        cairo_identity_matrix(cr);
        cairo_set_source_surface(cr, img->surface, x0, y0);
        cairo_rectangle(cr, x0, y0, static_cast<double>(iw), static_cast<double>(ih));
    } else {
        ctx.setMatrix(t);
        cairo_translate(cr, -im.anchorX() * w, -im.anchorY() * h);
        cairo_rectangle(cr, 0, 0, w, h);
        cairo_scale(cr, w / img->width, h / img->height);
        cairo_set_source_surface(cr, img->surface, 0, 0);
        const bool shrinking = img->width > iw * 1.5 || img->height > ih * 1.5;
        cairo_pattern_set_filter(cairo_get_source(cr), shrinking ? CAIRO_FILTER_GOOD : CAIRO_FILTER_BILINEAR);
    }
    if (a >= 1) {
        cairo_fill(cr);
    } else {
        cairo_save(cr);
        cairo_clip(cr);
        cairo_paint_with_alpha(cr, a);
        cairo_restore(cr);
        cairo_new_path(cr);
    }
}

void Renderer::drawSprite(Ctx& ctx, const SpriteObject& sp, const Affine& t, double alpha) {
    const SpriteFrame* f = sp.currentFrame();
    const SpriteSheet& sheet = sp.sheet();
    if (!f || sp.file().empty() || f->width <= 0 || f->height <= 0 || sheet.sheetContentWidth <= 0 ||
        sheet.sheetContentHeight <= 0)
        return;
    const Image* img = image(sp.file(), Color{1, 1, 1, 1});
    if (!img) return;
    // Sheet image pixels per content unit: the variant on disk may be any multiple of the plain sheet.
    const double fx = img->width / sheet.sheetContentWidth, fy = img->height / sheet.sheetContentHeight;
    cairo_t* cr = ctx.cr;
    ctx.setMatrix(t);
    cairo_translate(cr, -sp.anchorX() * sp.width() + f->sourceX, -sp.anchorY() * sp.height() + f->sourceY);
    cairo_rectangle(cr, 0, 0, f->width, f->height);
    cairo_scale(cr, 1 / fx, 1 / fy);
    cairo_set_source_surface(cr, img->surface, -f->x * fx, -f->y * fy);
    const double sx = std::hypot(t.a, t.b) / fx, sy = std::hypot(t.c, t.d) / fy;
    cairo_pattern_set_filter(cairo_get_source(cr), sx < 0.67 || sy < 0.67 ? CAIRO_FILTER_GOOD : CAIRO_FILTER_BILINEAR);
    if (alpha >= 1) {
        cairo_fill(cr);
    } else {
        cairo_save(cr);
        cairo_clip(cr);
        cairo_paint_with_alpha(cr, alpha);
        cairo_restore(cr);
        cairo_new_path(cr);
    }
}

const Renderer::Image* Renderer::scaledImage(const std::filesystem::path& file, Color tint, int w, int h,
                                             int quarterTurns) {
    const auto key = std::make_tuple(file.string(), tintKey(tint), w, h, quarterTurns);
    auto it = scaled_.find(key);
    if (it == scaled_.end()) {
        const Image* src = image(file, tint);
        if (!src) return nullptr;
        cairo_surface_t* s = nullptr;
        int sw = w, sh = h;
        if (quarterTurns == 0) {
            s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
            cairo_t* cr = cairo_create(s);
            cairo_scale(cr, static_cast<double>(w) / src->width, static_cast<double>(h) / src->height);
            cairo_set_source_surface(cr, src->surface, 0, 0);
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
            cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
            cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
            cairo_paint(cr);
            cairo_destroy(cr);
        } else {
            // The upright picture at its size, turned pixel for pixel.
            const Image* upright = (w == src->width && h == src->height) ? src : scaledImage(file, tint, w, h, 0);
            if (!upright) return nullptr;
            if (quarterTurns % 2 != 0) std::swap(sw, sh);
            s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, sw, sh);
            cairo_t* cr = cairo_create(s);
            static constexpr double cosines[] = {1, 0, -1, 0}, sines[] = {0, 1, 0, -1};
            const double c = cosines[quarterTurns], si = sines[quarterTurns];
            // x' = c x - s y + tx, y' = s x + c y + ty, with the turned picture inside 0..sw, 0..sh.
            const double tx = (c < 0 ? w : 0) + (si > 0 ? h : 0), ty = (si < 0 ? w : 0) + (c < 0 ? h : 0);
            cairo_matrix_t m;
            cairo_matrix_init(&m, c, si, -si, c, tx, ty);
            cairo_set_matrix(cr, &m);
            cairo_set_source_surface(cr, upright->surface, 0, 0);
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
            cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
            cairo_paint(cr);
            cairo_destroy(cr);
        }
        cairo_surface_flush(s);
        it = scaled_.emplace(key, Scaled{{s, sw, sh}, frames_}).first;
        scaledBytes_ += static_cast<std::size_t>(sw) * static_cast<std::size_t>(sh) * 4;
    }
    it->second.lastUsed = frames_;
    return &it->second.image;
}

void Renderer::trimScaled() {
    // Over budget: drop what the last frame did not use (sizes seen during a scale animation).
    if (scaledBytes_ <= kScaledBudget) return;
    for (auto it = scaled_.begin(); it != scaled_.end();) {
        if (it->second.lastUsed < frames_) {
            scaledBytes_ -= static_cast<std::size_t>(it->second.image.width) * it->second.image.height * 4;
            freeSurface(it->second.image.surface);
            it = scaled_.erase(it);
        } else {
            ++it;
        }
    }
}

void Renderer::drawText(Ctx& ctx, const TextObject& tx, const Affine& t, double alpha) {
    if (tx.text().empty()) return;
    cairo_t* cr = ctx.cr;
    const double left = -tx.anchorX() * tx.width(), top = -tx.anchorY() * tx.height();
    const Color c = tx.color();
    const bool clip = tx.boxHeight() > 0;
    // Draws the layout in local coordinates onto `target`, whose matrix is set.
    auto show = [&](cairo_t* target) {
        if (clip) {
            cairo_rectangle(target, left, top, tx.width(), tx.height());
            cairo_clip(target);
        }
        cairo_move_to(target, left, top);
        pango_cairo_show_layout(target, tx.layout());
    };
    if (!ctx.caches) {
        cairo_save(cr);
        ctx.setMatrix(t);
        cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a * alpha);
        show(cr);
        cairo_restore(cr);
        return;
    }
    const Affine linear{t.a, t.b, t.c, t.d, 0, 0};
    auto* layer = dynamic_cast<TextLayer*>(tx.layerCache());
    if (!layer || layer->layoutVersion != tx.layoutVersion() || !layer->linear.sameLinearPart(linear)) {
        PangoRectangle ink, logical;
        pango_layout_get_extents(tx.layout(), &ink, &logical);
        Bounds lb{left + std::min(ink.x, logical.x) / double(PANGO_SCALE),
                  top + std::min(ink.y, logical.y) / double(PANGO_SCALE),
                  left + std::max(ink.x + ink.width, logical.x + logical.width) / double(PANGO_SCALE),
                  top + std::max(ink.y + ink.height, logical.y + logical.height) / double(PANGO_SCALE)};
        if (clip) lb = intersection(lb, {left, top, left + tx.width(), top + tx.height()});
        if (lb.width() <= 0 || lb.height() <= 0) return;
        const Bounds db = linear.applyToBounds(lb);
        const int dx = static_cast<int>(std::floor(db.xMin)) - 1, dy = static_cast<int>(std::floor(db.yMin)) - 1;
        const int w = static_cast<int>(std::ceil(db.xMax)) + 1 - dx, h = static_cast<int>(std::ceil(db.yMax)) + 1 - dy;
        if (w <= 0 || h <= 0 || static_cast<double>(w) * h > 64e6) return;
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
        cairo_t* tcr = cairo_create(s);
        const cairo_matrix_t m = toCairo(linear, dx, dy);
        cairo_set_matrix(tcr, &m);
        show(tcr);
        cairo_destroy(tcr);
        cairo_surface_flush(s);
        auto fresh = std::make_unique<TextLayer>();
        fresh->surface = s;
        fresh->linear = linear;
        fresh->layoutVersion = tx.layoutVersion();
        fresh->dx = dx;
        fresh->dy = dy;
        layer = fresh.get();
        const_cast<TextObject&>(tx).setLayerCache(std::move(fresh));
    }
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a * alpha);
    cairo_mask_surface(cr, layer->surface, std::round(t.tx - ctx.ox) + layer->dx, std::round(t.ty - ctx.oy) + layer->dy);
    cairo_restore(cr);
}

const Renderer::Image* Renderer::image(const std::filesystem::path& file, Color tint) {
    const std::string key = file.string();
    auto it = images_.find(key);
    if (it == images_.end()) {
        Image im;
        cairo_surface_t* s = cairo_image_surface_create_from_png(key.c_str());
        if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
            im = {s, cairo_image_surface_get_width(s), cairo_image_surface_get_height(s)};
        } else {
            cairo_surface_destroy(s);
            report("cannot read image " + key);
        }
        it = images_.emplace(key, im).first;
    }
    if (!it->second.surface) return nullptr;
    const std::uint32_t k = tintKey(tint);
    if (k == 0xFFFFFF) return &it->second;
    auto [tit, inserted] = tinted_.try_emplace({key, k});
    if (inserted) {
        // Multiply every premultiplied channel by the tint; alpha stays.
        const Image& src = it->second;
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, src.width, src.height);
        cairo_surface_flush(src.surface);
        const int ss = cairo_image_surface_get_stride(src.surface), ds = cairo_image_surface_get_stride(s);
        const unsigned char* sp = cairo_image_surface_get_data(src.surface);
        unsigned char* dp = cairo_image_surface_get_data(s);
        const std::uint32_t tr = k >> 16 & 0xFF, tg = k >> 8 & 0xFF, tb = k & 0xFF;
        for (int y = 0; y < src.height; ++y) {
            const auto* in = reinterpret_cast<const std::uint32_t*>(sp + y * ss);
            auto* out = reinterpret_cast<std::uint32_t*>(dp + y * ds);
            for (int x = 0; x < src.width; ++x) {
                const std::uint32_t p = in[x];
                const std::uint32_t r = ((p >> 16 & 0xFF) * tr + 127) / 255, g = ((p >> 8 & 0xFF) * tg + 127) / 255,
                                    b = ((p & 0xFF) * tb + 127) / 255;
                out[x] = (p & 0xFF000000u) | r << 16 | g << 8 | b;
            }
        }
        cairo_surface_mark_dirty(s);
        tit->second = {s, src.width, src.height};
    }
    return &tit->second;
}

const Renderer::Image* Renderer::maskImage(const std::string& path) {
    auto it = masks_.find(path);
    if (it == masks_.end()) {
        Image im;
        const std::filesystem::path p(path);
        const std::string file = (p.is_absolute() ? p : resourceDir_ / p).string();
        cairo_surface_t* src = cairo_image_surface_create_from_png(file.c_str());
        if (cairo_surface_status(src) == CAIRO_STATUS_SUCCESS) {
            const int w = cairo_image_surface_get_width(src), h = cairo_image_surface_get_height(src);
            cairo_surface_t* a8 = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
            cairo_surface_flush(src);
            const int ss = cairo_image_surface_get_stride(src), ds = cairo_image_surface_get_stride(a8);
            const bool hasAlpha = cairo_image_surface_get_format(src) == CAIRO_FORMAT_ARGB32;
            const unsigned char* sp = cairo_image_surface_get_data(src);
            unsigned char* dp = cairo_image_surface_get_data(a8);
            for (int y = 0; y < h; ++y) {
                const auto* in = reinterpret_cast<const std::uint32_t*>(sp + y * ss);
                for (int x = 0; x < w; ++x) {
                    const std::uint32_t px = hasAlpha ? in[x] : (in[x] | 0xFF000000u);
                    // Luminance of the premultiplied colour: transparent counts as black.
                    const double lum =
                        0.299 * (px >> 16 & 0xFF) + 0.587 * (px >> 8 & 0xFF) + 0.114 * (px & 0xFF);
                    dp[y * ds + x] = static_cast<unsigned char>(std::clamp(std::lround(lum), 0L, 255L));
                }
            }
            cairo_surface_mark_dirty(a8);
            im = {a8, w, h};
        } else {
            report("cannot read mask " + file);
        }
        cairo_surface_destroy(src);
        it = masks_.emplace(path, im).first;
    }
    return it->second.surface ? &it->second : nullptr;
}

int Renderer::prepareImages(const DisplayObject& root, double extraScale, long maxPixels) {
    int prepared = 0;
    const Affine device{config_.scale, 0, 0, config_.scale, 0, 0};
    // A uniform scale anywhere above scales every image below alike.
    const Affine extra{extraScale, 0, 0, extraScale, 0, 0};
    std::vector<std::pair<const DisplayObject*, Affine>> todo{{&root, device * root.contentTransform() * extra}};
    while (!todo.empty()) {
        const auto [o, t] = todo.back();
        todo.pop_back();
        if (const auto* im = dynamic_cast<const ImageObject*>(o)) {
            if (im->file().empty()) continue;
            const long iw = std::lround(im->width() * std::hypot(t.a, t.b));
            const long ih = std::lround(im->height() * std::hypot(t.c, t.d));
            const Image* img = image(im->file(), im->tint());
            if (img && iw > 0 && ih > 0 && iw * ih <= std::min(maxPixels, 16L << 20)) {
                // What drawImage would make: the picture at its size on the device, and the
                // turned copy of it where the picture is turned by quarters.
                if (iw != img->width || ih != img->height)
                    scaledImage(im->file(), im->tint(), static_cast<int>(iw), static_cast<int>(ih));
                const bool axisAligned = std::abs(t.b) < 1e-9 && std::abs(t.c) < 1e-9 && t.a > 0 && t.d > 0;
                if (!axisAligned)
                    if (const auto q = quarterTurns(t))
                        scaledImage(im->file(), im->tint(), static_cast<int>(iw), static_cast<int>(ih), *q);
            }
            ++prepared;
        } else if (const auto* g = dynamic_cast<const GroupObject*>(o)) {
            for (const auto& c : g->children()) todo.emplace_back(c.get(), t * c->localTransform());
        }
    }
    return prepared;
}

namespace {

// Writes an ARGB32 surface (premultiplied) as an 8-bit RGBA PNG with libpng's fastest
// settings: level-1 compression, no row filters.
bool encodeFastPng(cairo_surface_t* surface, const std::filesystem::path& file) {
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    std::vector<png_byte> row(static_cast<std::size_t>(w) * 4);
    bool ok = png && info;
    if (ok && setjmp(png_jmpbuf(png)) != 0) ok = false;  // libpng reports its errors here
    else if (ok) {
        png_init_io(png, out);
        png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_compression_level(png, 1);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
        png_write_info(png, info);
        for (int y = 0; y < h; ++y) {
            const auto* in = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
            for (int x = 0; x < w; ++x) {
                const std::uint32_t p = in[x];
                const unsigned a = p >> 24;
                auto un = [a](unsigned c) { return a == 0 ? 0u : (c * 255 + a / 2) / a; };
                png_byte* o = &row[static_cast<std::size_t>(x) * 4];
                o[0] = static_cast<png_byte>(un(p >> 16 & 0xFF));
                o[1] = static_cast<png_byte>(un(p >> 8 & 0xFF));
                o[2] = static_cast<png_byte>(un(p & 0xFF));
                o[3] = static_cast<png_byte>(a);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
    }
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    return std::fclose(out) == 0 && ok;
}

}  // namespace

cairo_surface_t* Renderer::drawAlone(const DisplayObject& object, std::optional<PixelSize> size, bool useLayers) {
    // A picture shows the sharp board, not the stretched one of a board still drawn in pieces.
    finishPieces();
    // Content bounds with strokes included, so an outline is not cut at the edge.
    const auto pb = paintBounds(object);
    if (!pb) return nullptr;
    const Bounds b = object.contentTransform().applyToBounds(*pb);
    if (b.width() <= 0 || b.height() <= 0) return nullptr;
    const double sx = size ? size->width / b.width() : config_.scale;
    const double sy = size ? size->height / b.height() : config_.scale;
    const int w = size ? size->width : std::max(1, static_cast<int>(std::ceil(b.width() * sx - 1e-9)));
    const int h = size ? size->height : std::max(1, static_cast<int>(std::ceil(b.height() * sy - 1e-9)));
    if (w <= 0 || h <= 0) return nullptr;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    Ctx ctx;
    ctx.cr = cairo_create(s);
    ctx.caches = useLayers;
    ctx.inLayer = true;  // no automatic layers made for a picture
    ctx.view = {0, 0, static_cast<double>(w), static_cast<double>(h)};
    ctx.visible = ctx.view;
    Affine base{sx, 0, 0, sy, -b.xMin * sx, -b.yMin * sy};
    if (const GroupObject* p = object.parent()) base = base * p->contentTransform();
    draw(ctx, object, base, 1.0, true);
    cairo_destroy(ctx.cr);
    cairo_surface_flush(s);
    return s;
}

bool Renderer::writePng(const DisplayObject& object, const std::filesystem::path& file,
                        std::optional<PixelSize> size) {
    cairo_surface_t* s = drawAlone(object, size, false);
    if (!s) return false;
    const bool ok = cairo_surface_write_to_png(s, file.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    if (!ok) report("cannot write " + file.string());
    return ok;
}

std::future<bool> Renderer::writePngInBackground(const DisplayObject& object, const std::filesystem::path& file) {
    // From the layers drawn for the screen where they fit, so that this frame stays short.
    cairo_surface_t* s = drawAlone(object, std::nullopt, true);
    if (!s) {
        std::promise<bool> none;
        none.set_value(false);
        return none.get_future();
    }
    // The temporary file lies beside the picture, so the rename stays on one file system.
    std::filesystem::path partial = file;
    partial += ".part-" + std::to_string(::getpid());
    return std::async(std::launch::async, [s, file, partial] {
        bool ok = encodeFastPng(s, partial);
        cairo_surface_destroy(s);
        std::error_code ec;
        if (ok) std::filesystem::rename(partial, file, ec);
        if (!ok || ec) {
            std::filesystem::remove(partial, ec);
            return false;
        }
        return true;
    });
}

void Renderer::finishPieces() {
    // Every band left at once: the picture waits for them, not the next frame.
    finishingPieces_ = true;
    while (stats_.layersSharpening > 0) render();
    finishingPieces_ = false;
}

bool Renderer::writeStagePng(const std::filesystem::path& file) {
    renderIfDirty();
    finishPieces();
    const bool ok = cairo_surface_write_to_png(surface_, file.c_str()) == CAIRO_STATUS_SUCCESS;
    if (!ok) report("cannot write " + file.string());
    return ok;
}

namespace {

// libjpeg's own error handler ends the process; this one returns to the encoder's caller.
struct JpegErrors {
    jpeg_error_mgr mgr{};
    std::jmp_buf back{};
};

[[noreturn]] void jpegFailed(j_common_ptr jpeg) { std::longjmp(reinterpret_cast<JpegErrors*>(jpeg->err)->back, 1); }

// The surface's premultiplied pixels over white, as JPEG bytes; empty when it fails.
std::string encodeJpegOnWhite(cairo_surface_t* surface, int quality) {
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    if (!data || w <= 0 || h <= 0) return {};
    std::vector<JSAMPLE> row(static_cast<std::size_t>(w) * 3);
    jpeg_compress_struct jpeg{};
    JpegErrors errors;
    jpeg.err = jpeg_std_error(&errors.mgr);
    errors.mgr.error_exit = jpegFailed;
    // The encoder writes where the bytes are and how many while it runs; kept on the heap, so
    // that they are still known after a jump back from an error (a local changed between the
    // setjmp and the longjmp would not be).
    struct Output {
        unsigned char* bytes = nullptr;
        unsigned long size = 0;
    };
    const auto output = std::make_unique<Output>();
    if (setjmp(errors.back)) {
        jpeg_destroy_compress(&jpeg);
        std::free(output->bytes);
        return {};
    }
    jpeg_create_compress(&jpeg);
    jpeg_mem_dest(&jpeg, &output->bytes, &output->size);
    jpeg.image_width = static_cast<JDIMENSION>(w);
    jpeg.image_height = static_cast<JDIMENSION>(h);
    jpeg.input_components = 3;
    jpeg.in_color_space = JCS_RGB;
    jpeg_set_defaults(&jpeg);
    jpeg_set_quality(&jpeg, std::clamp(quality, 1, 100), TRUE);
    jpeg_start_compress(&jpeg, TRUE);
    while (jpeg.next_scanline < jpeg.image_height) {
        const auto* px = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(jpeg.next_scanline) * stride);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = px[x];
            const unsigned under = 255 - (p >> 24 & 0xFF);
            row[3 * x] = static_cast<JSAMPLE>((p >> 16 & 0xFF) + under);
            row[3 * x + 1] = static_cast<JSAMPLE>((p >> 8 & 0xFF) + under);
            row[3 * x + 2] = static_cast<JSAMPLE>((p & 0xFF) + under);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&jpeg, rows, 1);
    }
    jpeg_finish_compress(&jpeg);
    jpeg_destroy_compress(&jpeg);
    std::string out(reinterpret_cast<const char*>(output->bytes), output->size);
    std::free(output->bytes);
    return out;
}

}  // namespace

bool Renderer::writeStageJpeg(const std::filesystem::path& file, int quality) {
    renderIfDirty();
    finishPieces();
    const std::string jpeg = encodeJpegOnWhite(surface_, quality);
    // Written under a temporary name and renamed, so that nobody reads half a picture.
    std::filesystem::path partial = file;
    partial += ".part-" + std::to_string(::getpid());
    bool ok = !jpeg.empty();
    if (ok) {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        ok = static_cast<bool>(out.write(jpeg.data(), static_cast<std::streamsize>(jpeg.size())));
        out.close();
        ok = ok && !out.fail();
    }
    std::error_code ec;
    if (ok) std::filesystem::rename(partial, file, ec);
    if (!ok || ec) {
        std::filesystem::remove(partial, ec);
        report("cannot write " + file.string());
        return false;
    }
    return true;
}

}  // namespace platform
