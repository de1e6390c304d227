#pragma once
// Draws the stage into a Cairo image surface at the device's pixel size,
// letterboxed, and writes PNG files of the stage or of any single object.
//
// Caches: decoded (and tinted) images, masks, texts rendered once per scale,
// and groups as layers. A group marked cached, or one that is big enough and
// stayed unchanged for a frame, is drawn once into a layer and composited
// until something inside it changes; moving the group alone keeps its layer.
#include <cstddef>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>

#include "platform/DisplayConfig.h"
#include "platform/Sprite.h"
#include "platform/Stage.h"

typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo cairo_t;

namespace platform {

class GroupLayer;

struct PixelSize {
    int width = 0, height = 0;
};

// What the last frame did; tests and benchmarks read it.
struct FrameStats {
    int leavesDrawn = 0;      // shapes, images and texts drawn (not counting layer composites)
    int layersBuilt = 0;
    int layersComposited = 0;
    int layersStretched = 0;  // of those, drawn stretched to an animating transform
    int culled = 0;           // leaves skipped as outside the view
    int layersSharpening = 0; // sharp layers still drawn in pieces (the next frame goes on with them)
};

class Renderer {
public:
    Renderer(Stage& stage, const DisplayConfig& config, std::filesystem::path resourceDir);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // A new pixel size (window resize); the next renderIfDirty() draws.
    void setConfig(const DisplayConfig& config);
    [[nodiscard]] const DisplayConfig& config() const { return config_; }

    // Draws a frame when anything in the stage changed since the last one.
    bool renderIfDirty();
    void render();
    [[nodiscard]] cairo_surface_t* surface() const { return surface_; }
    [[nodiscard]] const FrameStats& lastFrame() const { return stats_; }
    [[nodiscard]] std::uint64_t framesDrawn() const { return frames_; }

    // Any object alone (its content bounds with strokes, transparent around it), even
    // a hidden one, at the device scale or stretched to the given pixel size.
    bool writePng(const DisplayObject& object, const std::filesystem::path& file,
                  std::optional<PixelSize> size = std::nullopt);

    // The same picture drawn now (from the layers already drawn for the screen where they
    // fit), then written on a worker thread with fast compression,
    // under a temporary name renamed into place once it is whole, so that nobody ever reads
    // half a picture. The write is finished when its future is ready: true once the file is
    // in place.
    [[nodiscard]] std::future<bool> writePngInBackground(const DisplayObject& object, const std::filesystem::path& file);
    bool writeStagePng(const std::filesystem::path& file);
    // The screen as a JPEG picture at its resolution, on white where nothing is drawn.
    bool writeStageJpeg(const std::filesystem::path& file, int quality = 90);

    // Decodes, tints and resamples now the images of a subtree just built, at the size they
    // will be drawn with its current transforms (the stage's scale included), so that its
    // first frame only draws; with extraScale, at the size they will have once the subtree
    // is scaled by it as well (a zoom to come). Images that would be bigger than maxPixels
    // are left to the frame that draws them. Returns how many images it looked at.
    int prepareImages(const DisplayObject& root, double extraScale = 1, long maxPixels = 16L << 20);
    // Bytes held by images resampled (or turned) to the sizes they are drawn at.
    [[nodiscard]] std::size_t scaledImageBytes() const { return scaledBytes_; }

    // Bytes held by group layers (all renderers' objects alike).
    [[nodiscard]] std::size_t layerBytes() const { return *layerBytes_; }

    // When an animated group's transform stops, its sharp layer is drawn a band of rows at a
    // time over the next frames (no band begun that would end after kPiecesFrameBudgetMs of
    // the frame; a frame already past that draws none, the next at least one) while the
    // layers drawn before are stretched in its place; off, the first frame after the
    // animation draws it at once.
    void setSharpenInPieces(bool on) { sharpenInPieces_ = on; }
    [[nodiscard]] bool isSharpening() const { return stats_.layersSharpening > 0; }

    // Group layers are made automatically for unchanged groups of at least this many drawn objects.
    static constexpr int kAutoLayerMinLeaves = 3;
    static constexpr std::size_t kAutoLayerBudget = 256u << 20;
    // The most pixels of the one layer an animating group is drawn from when its layers
    // inside cannot be stretched (drawn at a lower resolution beyond).
    static constexpr double kAnimationLayerMaxPixels = 2048.0 * 2048.0;
    // Sharp layers at least this big are drawn in pieces, bands of kPiecesRows device rows.
    static constexpr double kPiecesMinPixels = 1024.0 * 1024.0;
    static constexpr double kPiecesFrameBudgetMs = 4.0;
    static constexpr int kPiecesRows = 64;

private:
    struct Ctx;
    struct ScopedFlags;
    struct Image {
        cairo_surface_t* surface = nullptr;
        int width = 0, height = 0;
    };
    void draw(Ctx& ctx, const DisplayObject& o, const Affine& parent, double alpha, bool ignoreVisibility = false);
    void drawInner(Ctx& ctx, const DisplayObject& o, const Affine& t, double alpha);
    void drawGroup(Ctx& ctx, const GroupObject& g, const Affine& t, double alpha);
    void drawChildren(Ctx& ctx, const GroupObject& g, const Affine& t, double alpha);
    void drawDirect(Ctx& ctx, const GroupObject& g, const Affine& t, double alpha);
    void drawShape(Ctx& ctx, const ShapeObject& s, const Affine& t, double alpha);
    void drawImage(Ctx& ctx, const ImageObject& im, const Affine& t, double alpha);
    void drawText(Ctx& ctx, const TextObject& tx, const Affine& t, double alpha);
    void drawSprite(Ctx& ctx, const SpriteObject& sp, const Affine& t, double alpha);
    // whole: all of the group, for an animation to stretch; else what shows and around it.
    bool buildLayer(Ctx& ctx, const GroupObject& g, const Affine& t, bool automatic, bool whole);
    bool composite(Ctx& ctx, const GroupObject& g, const GroupLayer& layer, const Affine& t, double alpha);
    bool drawnFromLayers(const Ctx& ctx, const GroupObject& g, const Affine& t) const;
    bool startPieces(const Ctx& ctx, const GroupObject& g, const Affine& t, GroupLayer& layer);
    // The next bands of the sharp layer, then the group as it shows meanwhile (stretched)
    // or, once whole, from it; false when the pieces no longer fit the group.
    bool drawInPieces(Ctx& ctx, const GroupObject& g, const Affine& t, double alpha, GroupLayer& layer);
    // The group while its sharp layer is being drawn: stretched from the layers drawn before.
    void drawWhileSharpening(Ctx& ctx, const GroupObject& g, const Affine& t, double alpha, GroupLayer& layer);
    // Inside a piece: a cached group's own layer drawn down to the piece's last row, and the
    // piece composited from it.
    bool drawCachedInPieces(Ctx& ctx, const GroupObject& g, const Affine& t, double alpha);
    const Image* image(const std::filesystem::path& file, Color tint);
    const Image* maskImage(const std::string& path);
    // The image resampled once to a device size (w × h before it is turned), and turned by
    // quarterTurns × 90° when asked; drawn from there 1:1 without costly filtering.
    const Image* scaledImage(const std::filesystem::path& file, Color tint, int w, int h, int quarterTurns = 0);
    void trimScaled();
    void report(const std::string& what);
    // Draws frames until no sharp layer is left in pieces.
    void finishPieces();
    // The object alone, as writePng writes it (from the screen's layers where they fit, with
    // useLayers); none when it has nothing to draw.
    cairo_surface_t* drawAlone(const DisplayObject& object, std::optional<PixelSize> size, bool useLayers);

    Stage& stage_;
    DisplayConfig config_;
    std::filesystem::path resourceDir_;
    cairo_surface_t* surface_ = nullptr;
    std::uint64_t drawnVersion_ = 0;
    std::uint64_t frames_ = 0;
    std::chrono::steady_clock::time_point frameStart_{};  // when the frame being drawn began
    bool finishingPieces_ = false;  // a picture waits: the bands left are drawn without a share
    FrameStats stats_;
    std::map<std::string, Image> images_;                       // by file
    std::map<std::pair<std::string, std::uint32_t>, Image> tinted_;  // by file and tint
    std::map<std::string, Image> masks_;                        // luminance as alpha
    struct Scaled {
        Image image;
        std::uint64_t lastUsed = 0;
    };
    std::map<std::tuple<std::string, std::uint32_t, int, int, int>, Scaled> scaled_;  // file, tint, w, h, turns
    std::size_t scaledBytes_ = 0;
    static constexpr std::size_t kScaledBudget = 64u << 20;
    std::set<std::string> reported_;
    std::shared_ptr<std::size_t> layerBytes_;
    bool sharpenInPieces_ = true;
};

}  // namespace platform
