#pragma once
// Property animation of display objects on the engine's clock, stepped from update():
// single tweens, and composed steps (sequence, parallel, pause, call) that can run on an
// object's channel, where a new run replaces the one before.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/Clock.h"
#include "platform/DisplayObject.h"
#include "platform/Easing.h"
#include "platform/Scope.h"

namespace platform {

using TransitionId = std::uint64_t;

// The properties left empty are not animated.
struct TransitionParams {
    Millis time{500};
    Millis delay{0};
    Easing easing = Easing::linear;
    std::optional<double> x, y, xScale, yScale, rotation, alpha, maskX, maskY;
    std::function<void()> onComplete;
};

// One step of a composed animation. A tween's own onComplete runs when the tween ends,
// before the step that follows it.
class Step {
public:
    [[nodiscard]] static Step tween(std::shared_ptr<DisplayObject> object, TransitionParams params);
    [[nodiscard]] static Step pause(Millis time);
    [[nodiscard]] static Step call(std::function<void()> fn);
    // One after another; each starts when the one before has ended.
    [[nodiscard]] static Step sequence(std::vector<Step> steps);
    // All at once; ends when the last of them has ended.
    [[nodiscard]] static Step parallel(std::vector<Step> steps);

private:
    friend class TransitionService;
    enum class Kind { tween, pause, call, sequence, parallel };
    explicit Step(Kind kind) : kind_(kind) {}

    Kind kind_;
    std::shared_ptr<DisplayObject> object_;
    TransitionParams params_;
    std::function<void()> fn_;
    std::vector<Step> steps_;
};

class TransitionService {
public:
    explicit TransitionService(const Clock& clock);
    TransitionService(const TransitionService&) = delete;
    TransitionService& operator=(const TransitionService&) = delete;

    // Animates from the values the object has when the delay ends to the given ones.
    TransitionId to(std::shared_ptr<DisplayObject> object, TransitionParams params,
                    Scope* scope = nullptr);
    // Animates from the given values to the values the object has when the delay ends.
    TransitionId from(std::shared_ptr<DisplayObject> object, TransitionParams params,
                      Scope* scope = nullptr);
    // Stops a transition where it is, without onComplete; unknown ids are ignored.
    void cancel(TransitionId id);
    void cancelAll(const DisplayObject& object);

    // Runs a composed step. cancel() with the id stops all of it where it is; a tween whose
    // object is removed stops the whole run, and no later step runs.
    TransitionId run(Step step, Scope* scope = nullptr);
    // Runs a step on the object's channel: whatever ran there before is cancelled first, so
    // one channel never drives two changes at once.
    TransitionId play(const DisplayObject& channel, Step step, Scope* scope = nullptr);
    void stopChannel(const DisplayObject& channel);
    [[nodiscard]] bool channelIsBusy(const DisplayObject& channel) const;
    // Steps every running transition; one that ends sets its end values, then calls onComplete.
    // A removed or destroyed object's transitions end without touching it or calling onComplete.
    void update();
    [[nodiscard]] bool hasRunning() const { return !running_.empty(); }
    [[nodiscard]] bool isRunning(TransitionId id) const { return running_.count(id) != 0 || runs_.count(id) != 0; }

private:
    struct Track {
        void (DisplayObject::*set)(double);
        double start, end;
        bool unit;  // kept within 0..1 (alpha)
    };
    struct Running {
        std::weak_ptr<DisplayObject> object;
        const DisplayObject* key;  // none: a pause, which needs no object
        Millis startsAt;
        TransitionParams params;
        bool reverse;
        bool started = false;
        std::vector<Track> tracks;
        std::function<void()> onDropped;  // its object went: the run it belongs to ends
    };
    // What a composed run has started and not yet seen end.
    struct Run {
        std::vector<TransitionId> parts;
        bool over = false;
    };
    using Done = std::function<void()>;

    TransitionId add(std::shared_ptr<DisplayObject> object, TransitionParams params,
                     bool reverse, Scope* scope);
    static void begin(Running& r, DisplayObject& object);
    static void apply(const Running& r, DisplayObject& object, double progress);
    enum class Progress { running, completed, dropped };
    Progress step(Running& r, Millis now);
    void start(const platform::Step& step, const std::shared_ptr<Run>& run, Done done);
    void startFrom(const std::vector<platform::Step>& steps, std::size_t index, const std::shared_ptr<Run>& run,
                   Done done);
    void endRun(TransitionId id);

    const Clock& clock_;
    std::map<TransitionId, Running> running_;  // ordered by creation
    std::map<TransitionId, std::shared_ptr<Run>> runs_;
    std::map<const DisplayObject*, TransitionId> channels_;
    TransitionId nextId_ = 1;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace platform
