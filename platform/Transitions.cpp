#include "platform/Transitions.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform {
namespace {

struct Property {
    std::optional<double> TransitionParams::*param;
    double (DisplayObject::*get)() const;
    void (DisplayObject::*set)(double);
    bool unit;
};

const Property properties[] = {
    {&TransitionParams::x, &DisplayObject::x, &DisplayObject::setX, false},
    {&TransitionParams::y, &DisplayObject::y, &DisplayObject::setY, false},
    {&TransitionParams::xScale, &DisplayObject::xScale, &DisplayObject::setXScale, false},
    {&TransitionParams::yScale, &DisplayObject::yScale, &DisplayObject::setYScale, false},
    {&TransitionParams::rotation, &DisplayObject::rotation, &DisplayObject::setRotation, false},
    {&TransitionParams::alpha, &DisplayObject::alpha, &DisplayObject::setAlpha, true},
    {&TransitionParams::maskX, &DisplayObject::maskX, &DisplayObject::setMaskX, false},
    {&TransitionParams::maskY, &DisplayObject::maskY, &DisplayObject::setMaskY, false},
};

}  // namespace

TransitionService::TransitionService(const Clock& clock) : clock_(clock) {}

TransitionId TransitionService::to(std::shared_ptr<DisplayObject> object,
                                   TransitionParams params, Scope* scope) {
    return add(std::move(object), std::move(params), false, scope);
}

TransitionId TransitionService::from(std::shared_ptr<DisplayObject> object,
                                     TransitionParams params, Scope* scope) {
    return add(std::move(object), std::move(params), true, scope);
}

TransitionId TransitionService::add(std::shared_ptr<DisplayObject> object,
                                    TransitionParams params, bool reverse, Scope* scope) {
    const TransitionId id = nextId_++;
    if (!object) return id;
    params.time = std::max(params.time, Millis{0});
    params.delay = std::max(params.delay, Millis{0});
    const Millis startsAt = clock_.now() + params.delay;
    running_.emplace(
        id, Running{object, object.get(), startsAt, std::move(params), reverse, false, {}});
    if (scope) {
        scope->add([alive = std::weak_ptr<bool>(alive_), this, id] {
            if (alive.lock()) cancel(id);
        }, [alive = std::weak_ptr<bool>(alive_), this, id] { return !alive.lock() || !isRunning(id); });
    }
    return id;
}

void TransitionService::cancel(TransitionId id) { running_.erase(id); }

void TransitionService::cancelAll(const DisplayObject& object) {
    std::erase_if(running_, [&](const auto& entry) { return entry.second.key == &object; });
}

void TransitionService::update() {
    const Millis now = clock_.now();
    const TransitionId newest = nextId_ - 1;
    // Callbacks may add or cancel transitions, so look each one up afresh.
    for (auto it = running_.begin(); it != running_.end() && it->first <= newest;) {
        const TransitionId id = it->first;
        const Step result = step(it->second, now);
        if (result == Step::running) {
            ++it;
            continue;
        }
        auto onComplete = std::move(it->second.params.onComplete);
        running_.erase(it);
        if (result == Step::completed && onComplete) onComplete();
        it = running_.upper_bound(id);
    }
}

TransitionService::Step TransitionService::step(Running& r, Millis now) {
    auto object = r.object.lock();
    if (!object || object->isRemoved()) return Step::dropped;
    if (now < r.startsAt) return Step::running;
    if (!r.started) begin(r, *object);
    const Millis elapsed = now - r.startsAt;
    if (elapsed >= r.params.time) {
        apply(r, *object, 1.0);
        return Step::completed;
    }
    const double t =
        static_cast<double>(elapsed.count()) / static_cast<double>(r.params.time.count());
    apply(r, *object, ease(r.params.easing, t));
    return Step::running;
}

void TransitionService::begin(Running& r, DisplayObject& object) {
    r.started = true;
    for (const auto& p : properties) {
        const auto& target = r.params.*p.param;
        if (!target) continue;
        const double current = (object.*p.get)();
        if (r.reverse)
            r.tracks.push_back({p.set, *target, current, p.unit});
        else
            r.tracks.push_back({p.set, current, *target, p.unit});
    }
}

void TransitionService::apply(const Running& r, DisplayObject& object, double progress) {
    for (const auto& t : r.tracks) {
        double v = std::lerp(t.start, t.end, progress);
        if (t.unit) v = std::clamp(v, 0.0, 1.0);
        (object.*t.set)(v);
    }
}

}  // namespace platform
