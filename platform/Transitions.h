#pragma once
// Property animation of display objects on the engine's clock, stepped from update().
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
    // Steps every running transition; one that ends sets its end values, then calls onComplete.
    // A removed or destroyed object's transitions end without touching it or calling onComplete.
    void update();
    [[nodiscard]] bool hasRunning() const { return !running_.empty(); }
    [[nodiscard]] bool isRunning(TransitionId id) const { return running_.count(id) != 0; }

private:
    struct Track {
        void (DisplayObject::*set)(double);
        double start, end;
        bool unit;  // kept within 0..1 (alpha)
    };
    struct Running {
        std::weak_ptr<DisplayObject> object;
        const DisplayObject* key;
        Millis startsAt;
        TransitionParams params;
        bool reverse;
        bool started = false;
        std::vector<Track> tracks;
    };

    TransitionId add(std::shared_ptr<DisplayObject> object, TransitionParams params,
                     bool reverse, Scope* scope);
    static void begin(Running& r, DisplayObject& object);
    static void apply(const Running& r, DisplayObject& object, double progress);
    enum class Step { running, completed, dropped };
    Step step(Running& r, Millis now);

    const Clock& clock_;
    std::map<TransitionId, Running> running_;  // ordered by creation
    TransitionId nextId_ = 1;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace platform
