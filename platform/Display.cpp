/*
 * Creates display objects and finds the image files behind them. The factory methods build an
 * object, set its position where they take one, and pass it through adopt, which inserts it into
 * the parent if there is one. Images are chosen among size variants by scale_, and the text
 * objects are all given the same Fonts.
 */
#include "platform/Display.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "platform/DeviceInfo.h"
#include "platform/DisplayConfig.h"

namespace platform {

// Each suffix comes with the lowest scale at which it is preferred: 1.0 prefers the plain file,
// 1.5 prefers "@2x".
std::vector<ImageVariant> defaultImageVariants() { return {{"@low", 0.375}, {"", 0.5}, {"@2x", 1.3}}; }

namespace {
std::filesystem::path defaultFontconfig(const std::filesystem::path& resourceDir) {
    std::error_code ec;
    auto f = resourceDir / "fonts.conf";
    // Gives an empty path when fonts.conf is missing or cannot be examined.
    return std::filesystem::is_regular_file(f, ec) ? f : std::filesystem::path{};
}
}  // namespace

// resourceDir is copied and not moved: the same call also reads it for defaultFontconfig, and the
// order in which arguments are evaluated is unspecified.
Display::Display(const DisplayConfig& config, const DeviceInfo&, std::filesystem::path resourceDir)
    : Display(config.scale, resourceDir, defaultFontconfig(resourceDir)) {}

Display::Display(double scale, std::filesystem::path resourceDir, std::filesystem::path fontconfigFile)
    : scale_(scale),
      resourceDir_(std::move(resourceDir)),
      variants_(defaultImageVariants()),
      fonts_(std::make_shared<Fonts>(fontconfigFile)) {}

// Keeps the concrete type, so callers get back what they asked for. With a null parent the object
// is in no group and lives only as long as the returned pointer is held.
template <class T>
std::shared_ptr<T> Display::adopt(GroupObject* parent, std::shared_ptr<T> obj) {
    if (parent) parent->insert(obj);
    return obj;
}

std::shared_ptr<GroupObject> Display::newGroup(GroupObject* parent) {
    return adopt(parent, std::make_shared<GroupObject>());
}

std::shared_ptr<ContainerObject> Display::newContainer(GroupObject* parent, double w, double h) {
    return adopt(parent, std::make_shared<ContainerObject>(w, h));
}

std::shared_ptr<RectObject> Display::newRect(GroupObject* parent, double x, double y, double w, double h) {
    auto r = std::make_shared<RectObject>(w, h);
    r->setPosition(x, y);
    return adopt(parent, std::move(r));
}

std::shared_ptr<RectObject> Display::newRoundedRect(GroupObject* parent, double x, double y, double w, double h,
                                                    double radius) {
    auto r = std::make_shared<RectObject>(w, h, radius);
    r->setPosition(x, y);
    return adopt(parent, std::move(r));
}

std::shared_ptr<CircleObject> Display::newCircle(GroupObject* parent, double x, double y, double radius) {
    auto c = std::make_shared<CircleObject>(radius);
    c->setPosition(x, y);
    return adopt(parent, std::move(c));
}

std::shared_ptr<LineObject> Display::newLine(GroupObject* parent, double x1, double y1, double x2, double y2) {
    // Points are stored relative to the start, which becomes the position: a line from (10, 20) to
    // (40, 60) holds (0, 0) and (30, 40) and sits at (10, 20).
    auto l = std::make_shared<LineObject>(std::vector<Point>{{0, 0}, {x2 - x1, y2 - y1}});
    l->setPosition(x1, y1);
    return adopt(parent, std::move(l));
}

std::shared_ptr<ImageObject> Display::newImageRect(GroupObject* parent, const std::string& path, double w,
                                                   double h) {
    auto file = resolveImage(path);
    // insert reports true only for a new path, so a missing image is logged once per Display. The
    // object is created all the same, with an empty file.
    if (file.empty() && reportedMissing_.insert(path).second)
        std::fprintf(stderr, "display: image not found: %s\n", path.c_str());
    return adopt(parent, std::make_shared<ImageObject>(path, std::move(file), w, h));
}

std::shared_ptr<TextObject> Display::newText(const TextOptions& o) {
    auto t = std::make_shared<TextObject>(fonts_, o.text, o.font, o.fontSize, o.width, o.height, o.align);
    t->setPosition(o.x, o.y);
    return adopt(o.parent, std::move(t));
}

std::filesystem::path Display::resourcePath(const std::string& path) const {
    std::filesystem::path p(path);
    return p.is_absolute() ? p : resourceDir_ / p;
}

std::filesystem::path Display::resolveImage(const std::string& path) const {
    const std::filesystem::path full = resourcePath(path);
    const std::string ext = full.extension().string();
    const std::string stem = (full.parent_path() / full.stem()).string();
    // Candidates: reached thresholds from the highest down, then the unreached from the lowest up;
    // below every threshold the plain file comes first.
    std::vector<const ImageVariant*> reached, unreached;
    // With the default variants, "a.png" at scale 1.5 tries a@2x, a, a@low; at 1.0 it tries a,
    // a@low, a@2x; at 0.3, below every threshold, it tries a, a@low, a@2x.
    for (const auto& v : variants_) (scale_ >= v.minScale ? reached : unreached).push_back(&v);
    std::sort(reached.begin(), reached.end(), [](auto* a, auto* b) { return a->minScale > b->minScale; });
    std::sort(unreached.begin(), unreached.end(), [](auto* a, auto* b) { return a->minScale < b->minScale; });
    if (reached.empty())
        std::stable_partition(unreached.begin(), unreached.end(), [](auto* v) { return v->suffix.empty(); });
    reached.insert(reached.end(), unreached.begin(), unreached.end());
    std::error_code ec;
    for (const auto* v : reached) {
        std::filesystem::path candidate = stem + v->suffix + ext;
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    }
    if (std::filesystem::is_regular_file(full, ec)) return full;
    // The empty path is how newImageRect learns that nothing was found.
    return {};
}

}  // namespace platform
