/*
 * Turns touch points and keys into calls on the listeners of the display tree. touch() keeps one
 * record per running touch id, offers the event to a focused object or else to the objects from
 * hitList(), and on an end drops the record and the focus before maybeTap() decides whether a tap
 * follows. Moves and ends count only after a begin with the same id. Keys take a separate path,
 * through the text key handler and then the listeners.
 */
#include "platform/Stage.h"

#include <algorithm>
#include <cmath>

#include "platform/DisplayConfig.h"

namespace platform {

Stage::Stage(double contentWidth, double contentHeight, const Clock& clock)
    : width_(contentWidth), height_(contentHeight), clock_(clock) {}

Stage::Stage(const DisplayConfig& config, const Clock& clock)
    : Stage(config.contentWidth, config.contentHeight, clock) {}

void Stage::setContentSize(double w, double h) {
    if (w == width_ && h == height_) return;
    width_ = w;
    height_ = h;
    contentChanged();
}

void Stage::setBackgroundColor(Color c) {
    if (c == background_) return;
    background_ = c;
    contentChanged();
}

void Stage::setLetterboxColor(Color c) {
    if (c == letterbox_) return;
    letterbox_ = c;
    contentChanged();
}

// Walks the tree depth first, carrying the transform down so that the point can be tested in each
// object's own space. A group is appended after its children, which keeps out in top-most first
// order.
void Stage::collectHits(const std::shared_ptr<DisplayObject>& o, const Affine& parent, Point p,
                        std::vector<std::shared_ptr<DisplayObject>>& out, bool& hit) const {
    if (o->isRemoved()) return;
    if ((!o->isVisible() || o->alpha() <= 0) && !o->isHitTestable()) return;
    const Affine t = parent * o->localTransform();
    // A transform without an inverse, such as a scale of 0, flattens the object and all its
    // children, so the whole branch is skipped.
    const auto inv = t.inverse();
    if (!inv) return;
    const Point local = inv->apply(p);
    if (auto* g = dynamic_cast<GroupObject*>(o.get())) {
        if (g->clipsOut(local)) return;
        bool childHit = false;
        const auto children = g->children();  // listeners may change the list later
        for (auto it = children.rbegin(); it != children.rend(); ++it) collectHits(*it, t, p, out, childHit);
        // A group counts only through its children: an empty one is never hit, whatever its size.
        if (childHit) {
            out.push_back(o);
            hit = true;
        }
        return;
    }
    if (o->hitsLocal(local)) {
        out.push_back(o);
        hit = true;
    }
}

std::vector<std::shared_ptr<DisplayObject>> Stage::hitList(double x, double y) const {
    std::vector<std::shared_ptr<DisplayObject>> out;
    bool hit = false;
    const auto children = this->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) collectHits(*it, Affine{}, {x, y}, out, hit);
    return out;
}

std::shared_ptr<DisplayObject> Stage::focusFor(TouchId id) {
    // The touch's own focus wins; a dead or removed one is erased and the focus for all touches is
    // tried next.
    for (TouchId key : {id, kAllTouches}) {
        auto it = focus_.find(key);
        if (it == focus_.end()) continue;
        auto obj = it->second.lock();
        if (obj && !obj->isRemoved()) return obj;
        focus_.erase(it);  // a removed focus object releases its focus
    }
    return nullptr;
}

void Stage::setFocus(DisplayObject* obj, TouchId id) {
    if (!obj) {
        // Releasing all touches also drops the focus set for single ids.
        if (id == kAllTouches) focus_.clear();
        else focus_.erase(id);
        return;
    }
    // The weak pointer lets a focused object be destroyed without releasing its focus first.
    focus_[id] = obj->weak_from_this();
}

DisplayObject* Stage::focus(TouchId id) const {
    auto it = focus_.find(id);
    if (it == focus_.end()) return nullptr;
    auto obj = it->second.lock();
    return obj && !obj->isRemoved() ? obj.get() : nullptr;
}

bool Stage::touch(TouchPhase phase, double x, double y, TouchId id) {
    if (phase == TouchPhase::Began) {
        running_[id] = Running{x, y, clock_.now()};
    } else if (!running_.contains(id)) {
        return false;  // moves and ends of a touch that never began (or was cancelled)
    }
    Running& r = running_[id];
    r.x = x;
    r.y = y;
    // The flag stays set: with a maxMove of 20, a finger that strays 25 units and comes back is
    // still no tap.
    if (std::hypot(x - r.xStart, y - r.yStart) > tapRules_.maxMove) r.movedTooFar = true;

    TouchEvent e{phase, x, y, r.xStart, r.yStart, nullptr, id};
    bool handled = false;
    // A focused object takes the event alone; if it returns false, nothing beneath is tried.
    if (auto f = focusFor(id)) {
        handled = f->dispatchTouch(e);
    } else {
        for (const auto& o : hitList(x, y)) {
            // A listener called earlier in this loop may have removed objects that are still in
            // the list.
            if (o->isRemoved() || !o->hasTouchListeners()) continue;
            if (o->dispatchTouch(e)) {
                handled = true;
                break;
            }
        }
    }

    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
        const Running done = running_[id];
        running_.erase(id);
        focus_.erase(id);
        // The focus for all touches lasts until the last finger is up.
        if (focus_.contains(kAllTouches) && running_.empty()) focus_.erase(kAllTouches);
        // A tap is tried whether or not a listener handled the touch itself.
        if (phase == TouchPhase::Ended) maybeTap(done, x, y);
    }
    return handled;
}

void Stage::maybeTap(const Running& r, double x, double y) {
    const Millis now = clock_.now();
    if (r.movedTooFar || now - r.began > tapRules_.maxDuration) {
        lastTap_.reset();
        return;
    }
    int count = 1;
    // Time and distance are measured from the previous tap, not the first: by the default rules,
    // taps at 0, 300 and 600 ms on one spot count 1, 2 and 3.
    if (lastTap_ && now - lastTap_->at <= tapRules_.doubleTapInterval &&
        std::hypot(x - lastTap_->x, y - lastTap_->y) <= tapRules_.doubleTapDistance)
        count = lastTap_->count + 1;
    lastTap_ = LastTap{x, y, now, count};
    const TapEvent e{count, x, y, nullptr};
    for (const auto& o : hitList(x, y)) {
        if (o->isRemoved() || !o->hasTapListeners()) continue;
        if (o->dispatchTap(e)) break;
    }
}

void Stage::cancelAllTouches() {
    // touch() erases from running_, so the loop needs its own copy.
    std::vector<std::pair<TouchId, Running>> running(running_.begin(), running_.end());
    for (const auto& [id, r] : running) touch(TouchPhase::Cancelled, r.x, r.y, id);
}

ListenerId Stage::addKeyListener(KeyListener fn) {
    const ListenerId id = nextKey_++;
    keyListeners_.emplace_back(id, std::move(fn));
    return id;
}

void Stage::removeKeyListener(ListenerId id) {
    std::erase_if(keyListeners_, [id](const auto& e) { return e.first == id; });
}

bool Stage::key(const KeyEvent& e) {
    if (textKey_ && textKey_(e)) return true;
    // Listeners may add or remove listeners while the copy is walked; one removed during the walk
    // can still get this key.
    const auto copy = keyListeners_;
    for (auto it = copy.rbegin(); it != copy.rend(); ++it)
        if (it->second && it->second(e)) return true;
    return false;
}

bool Stage::textInput(const TextInputEvent& e) { return textInput_ ? textInput_(e) : false; }

}  // namespace platform
