/*
 * Moves object properties over time: each call to update() steps the entries of one id-ordered
 * map, which holds single tweens as well as the tweens and pauses of composed runs. A composed run
 * is driven by callbacks: start() walks the step tree, and every finished part calls a done
 * function that starts the next step or ends the run. Runs, their parts and single tweens draw ids
 * from one counter, so cancel() accepts either kind. A run's over flag, shared by its callbacks,
 * keeps late ones from going on after it ended.
 */
#include "platform/Transitions.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform {
namespace {

// One animatable property: where its target sits in the parameters, and how to read and write it
// on the object. A new property needs a row in the table below, or begin() won't see it; unit
// marks values that apply() clamps to 0..1.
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
    // A null object still uses up an id, but nothing is stored, so isRunning() is false and
    // onComplete is not called.
    if (!object) return id;
    params.time = std::max(params.time, Millis{0});
    params.delay = std::max(params.delay, Millis{0});
    const Millis startsAt = clock_.now() + params.delay;
    running_.emplace(
        id, Running{object, object.get(), startsAt, std::move(params), reverse, false, {}});
    if (scope) {
        // The scope may outlive this service, so both lambdas test the weak alive_ token before
        // they touch it.
        scope->add([alive = std::weak_ptr<bool>(alive_), this, id] {
            if (alive.lock()) cancel(id);
        }, [alive = std::weak_ptr<bool>(alive_), this, id] { return !alive.lock() || !isRunning(id); });
    }
    return id;
}

void TransitionService::cancel(TransitionId id) {
    running_.erase(id);
    const auto it = runs_.find(id);
    if (it == runs_.end()) return;
    // This copy keeps the Run alive while its parts and its map entry are erased. Parts that
    // already ended may still be listed; erasing their ids does nothing, as ids are not reused.
    const auto run = it->second;
    run->over = true;
    for (const TransitionId part : run->parts) running_.erase(part);
    endRun(id);
}

void TransitionService::endRun(TransitionId id) {
    runs_.erase(id);
    std::erase_if(channels_, [id](const auto& entry) { return entry.second == id; });
}

void TransitionService::cancelAll(const DisplayObject& object) {
    std::erase_if(running_, [&](const auto& entry) { return entry.second.key == &object; });
}

void TransitionService::update() {
    const Millis now = clock_.now();
    // Ids only grow, so this bound leaves transitions added by callbacks to the next update. With
    // 3 and 5 running, a 6 added by 3's callback waits.
    const TransitionId newest = nextId_ - 1;
    // Callbacks may add or cancel transitions, so look each one up afresh.
    for (auto it = running_.begin(); it != running_.end() && it->first <= newest;) {
        const TransitionId id = it->first;
        const Progress result = step(it->second, now);
        if (result == Progress::running) {
            ++it;
            continue;
        }
        // The callbacks are moved out and the entry erased before either is called, so a callback
        // sees this transition as ended and may change the map freely. The iterator is then found
        // again by id.
        auto onComplete = std::move(it->second.params.onComplete);
        auto onDropped = std::move(it->second.onDropped);
        running_.erase(it);
        if (result == Progress::completed && onComplete) onComplete();
        if (result == Progress::dropped && onDropped) onDropped();
        it = running_.upper_bound(id);
    }
}

TransitionService::Progress TransitionService::step(Running& r, Millis now) {
    if (r.key == nullptr) return now - r.startsAt >= r.params.time ? Progress::completed : Progress::running;
    auto object = r.object.lock();
    if (!object || object->isRemoved()) return Progress::dropped;
    if (now < r.startsAt) return Progress::running;
    if (!r.started) begin(r, *object);
    const Millis elapsed = now - r.startsAt;
    // This test also catches a zero time before the division below. For a start at 1000 and a time
    // of 500, a clock of 1125 gives t = 0.25, and from 1500 on the exact end values are set.
    if (elapsed >= r.params.time) {
        apply(r, *object, 1.0);
        return Progress::completed;
    }
    const double t =
        static_cast<double>(elapsed.count()) / static_cast<double>(r.params.time.count());
    apply(r, *object, ease(r.params.easing, t));
    return Progress::running;
}

// Runs once, at the first step after the delay, so the current values are read then. With x given
// as 100 and the object at 40, to() tracks 40 to 100 and from() tracks 100 to 40.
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

// ---- Composed steps ---------------------------------------------------------------------

Step Step::tween(std::shared_ptr<DisplayObject> object, TransitionParams params) {
    Step s(Kind::tween);
    s.object_ = std::move(object);
    s.params_ = std::move(params);
    return s;
}

Step Step::pause(Millis time) {
    Step s(Kind::pause);
    s.params_.time = std::max(time, Millis{0});
    return s;
}

Step Step::call(std::function<void()> fn) {
    Step s(Kind::call);
    s.fn_ = std::move(fn);
    return s;
}

Step Step::sequence(std::vector<Step> steps) {
    Step s(Kind::sequence);
    s.steps_ = std::move(steps);
    return s;
}

Step Step::parallel(std::vector<Step> steps) {
    Step s(Kind::parallel);
    s.steps_ = std::move(steps);
    return s;
}

TransitionId TransitionService::run(Step step, Scope* scope) {
    const TransitionId id = nextId_++;
    auto run = std::make_shared<Run>();
    // Registered before start(), because a run made only of calls or empty pauses ends inside it,
    // and endRun() must find the entry.
    runs_.emplace(id, run);
    if (scope) {
        scope->add([alive = std::weak_ptr<bool>(alive_), this, id] {
            if (alive.lock()) cancel(id);
        });
    }
    // The run keeps its own copy of the steps, since calls may start other runs meanwhile.
    auto steps = std::make_shared<std::vector<Step>>();
    steps->push_back(std::move(step));
    // The done function holds steps, which keeps the tree alive for the references that
    // startFrom() captures.
    start(steps->front(), run, [this, id, run, steps] {
        if (run->over) return;
        run->over = true;
        endRun(id);
    });
    return id;
}

TransitionId TransitionService::play(const DisplayObject& channel, Step step, Scope* scope) {
    stopChannel(channel);
    const TransitionId id = run(std::move(step), scope);
    // A run that ended inside run() gets no channel entry; nothing would later remove it, and the
    // channel would stay busy.
    if (runs_.count(id) != 0) channels_[&channel] = id;
    return id;
}

void TransitionService::stopChannel(const DisplayObject& channel) {
    const auto it = channels_.find(&channel);
    // cancel() takes the id by value, which matters here because endRun() erases this very channel
    // entry.
    if (it != channels_.end()) cancel(it->second);
}

bool TransitionService::channelIsBusy(const DisplayObject& channel) const { return channels_.count(&channel) != 0; }

void TransitionService::start(const Step& step, const std::shared_ptr<Run>& run, Done done) {
    if (run->over) return;
    switch (step.kind_) {
        case Step::Kind::tween:
        case Step::Kind::pause: {
            if (step.kind_ == Step::Kind::pause && step.params_.time <= Millis{0}) {
                done();
                return;
            }
            TransitionParams params = step.params_;
            // Wraps the step's own callback. That callback may cancel the run, yet done() can
            // follow unchecked, since the done functions test the over flag before they go on.
            params.onComplete = [run, own = std::move(params.onComplete), done = std::move(done)] {
                if (run->over) return;
                if (own) own();
                done();
            };
            const TransitionId id = nextId_++;
            params.time = std::max(params.time, Millis{0});
            params.delay = std::max(params.delay, Millis{0});
            // A following step counts from the clock at the update that ended the one before, so
            // overshoot adds up: with updates every 16 ms, a 100 ms pause ends at 112, and a
            // second one at 224.
            Running r{step.object_, step.object_.get(), clock_.now() + params.delay, std::move(params), false, false,
                      {}, {}};
            if (step.kind_ == Step::Kind::pause) r.key = nullptr;
            else if (!step.object_) {
                // A tween of nothing ends at once, as a call would.
                r.params.onComplete();
                return;
            }
            // The run is found by pointer because its id is not passed to start(). The return must
            // follow cancel() at once, since that erases the entry the loop stands on.
            r.onDropped = [this, run] {
                for (const auto& [runId, candidate] : runs_)
                    if (candidate == run) {
                        cancel(runId);
                        return;
                    }
            };
            running_.emplace(id, std::move(r));
            run->parts.push_back(id);
            return;
        }
        case Step::Kind::call:
            if (step.fn_) step.fn_();
            if (!run->over) done();
            return;
        case Step::Kind::sequence:
            startFrom(step.steps_, 0, run, std::move(done));
            return;
        case Step::Kind::parallel: {
            if (step.steps_.empty()) {
                done();
                return;
            }
            // Counts all parts before the first one starts, because a part can end inside start().
            // For a call beside a pause, 2 drops to 1 at once and to 0 when the pause ends.
            auto left = std::make_shared<std::size_t>(step.steps_.size());
            auto shared = std::make_shared<Done>(std::move(done));
            for (const Step& part : step.steps_) {
                start(part, run, [left, shared] {
                    if (--*left == 0) (*shared)();
                });
                if (run->over) return;
            }
            return;
        }
    }
}

void TransitionService::startFrom(const std::vector<Step>& steps, std::size_t index, const std::shared_ptr<Run>& run,
                                  Done done) {
    if (index >= steps.size()) {
        done();
        return;
    }
    // Each step's done function starts the next index, so two steps go 0, 1, 2, and index 2 calls
    // done. An empty sequence is done at once.
    start(steps[index], run, [this, &steps, index, run, done = std::move(done)] {
        if (!run->over) startFrom(steps, index + 1, run, done);
    });
}

}  // namespace platform
