#pragma once
// A small particle engine: particle types (images and a property table), emitters that give
// off particles of their attached types at a rate for a duration, each emitter with its own
// display group, and the registry of emitters by name. Steps on the timers while any runs.
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/Random.h"
#include "platform/Timers.h"

namespace platform {

// A property's value: a number, a flag, a text ("add", ...) or a colour (r, g, b, 0..1).
using ParticleValue = std::variant<double, bool, std::string, std::vector<double>>;
using ParticleProperties = std::map<std::string, ParticleValue>;

// Speeds are per second, delays and times in ms, angles in degrees (0 = up, clockwise).
// Properties this engine reads: directionVariation, velocityStart, velocityVariation, velocityChange,
// rotationVariation, rotationChange, useEmitterRotation, autoOrientation, faceEmitter, alphaStart,
// alphaVariation, fadeInSpeed, fadeOutSpeed, fadeOutDelay, scaleStart, scaleVariation, scaleInSpeed,
// scaleOutSpeed, scaleOutDelay, scaleMax, weight, emissionShape (0 point, else disc), emissionRadius,
// killOutsideScreen, lifeTime, colorStart, colorChange, imageWidth, imageHeight. blendMode is kept
// but every particle is drawn over what lies beneath.
struct ParticleType {
    std::string name;
    std::vector<std::string> images;  // resource paths; a particle takes one of them at random
    ParticleProperties properties;

    [[nodiscard]] double number(const std::string& key, double fallback = 0) const;
    [[nodiscard]] bool flag(const std::string& key, bool fallback = false) const;
    [[nodiscard]] std::vector<double> color(const std::string& key, std::vector<double> fallback) const;
};

class ParticleEmitter {
public:
    // `showEmitter` is kept for the caller (this engine draws no marker); `loop` repeats the
    // attached types' emission periods for as long as the emitter runs.
    ParticleEmitter(std::string name, double x, double y, double rotation, bool showEmitter, bool loop);
    ParticleEmitter(const ParticleEmitter&) = delete;
    ParticleEmitter& operator=(const ParticleEmitter&) = delete;

    [[nodiscard]] const std::string& name() const { return name_; }
    [[nodiscard]] bool loops() const { return loop_; }
    [[nodiscard]] bool showsEmitter() const { return showEmitter_; }
    [[nodiscard]] double rotation() const { return rotation_; }
    // The group the particles are drawn in; the emitter sits at x, y in it.
    [[nodiscard]] const std::shared_ptr<GroupObject>& displayObject() const { return group_; }
    [[nodiscard]] bool isRunning() const { return running_; }
    [[nodiscard]] int liveParticles() const { return static_cast<int>(particles_.size()); }
    [[nodiscard]] std::size_t attachedCount() const { return attached_.size(); }
    // Particles given off since the last start.
    [[nodiscard]] int emittedSinceStart() const { return emitted_; }

private:
    friend class ParticleSystem;
    struct Attached {
        std::shared_ptr<const ParticleType> type;
        double rate;  // particles per second
        Millis duration, delay;
        double owed = 0;  // fractional particles carried to the next step
    };
    struct Particle {
        std::shared_ptr<ImageObject> image;
        std::shared_ptr<const ParticleType> type;
        Millis born;
        double vx, vy, rotationSpeed;
        double alpha, scale;
        std::vector<double> color;
        bool fadedIn = false;
    };

    std::string name_;
    double x_, y_, rotation_;
    bool showEmitter_, loop_;
    std::shared_ptr<GroupObject> group_ = std::make_shared<GroupObject>();
    std::vector<Attached> attached_;
    std::vector<Particle> particles_;
    bool running_ = false;
    int emitted_ = 0;
    Millis startedAt_{0}, lastStep_{0};
};

class ParticleSystem {
public:
    // `viewWidth` × `viewHeight` is the content area, for particles killed outside it.
    ParticleSystem(Display& display, TimerService& timers, const Clock& clock, Random& random, double viewWidth,
                   double viewHeight);
    ~ParticleSystem();
    ParticleSystem(const ParticleSystem&) = delete;
    ParticleSystem& operator=(const ParticleSystem&) = delete;

    // A type of the same name replaces the earlier one for emitters attached from then on.
    void createParticleType(const std::string& name, std::vector<std::string> images, ParticleProperties properties);
    [[nodiscard]] bool hasParticleType(const std::string& name) const { return types_.count(name) != 0; }
    // An existing emitter of that name is returned unchanged.
    ParticleEmitter& createEmitter(const std::string& name, double x, double y, double rotation, bool showEmitter,
                                   bool loop);
    // False when the emitter or the type is unknown.
    bool attachParticleType(const std::string& emitter, const std::string& type, double rate, Millis duration,
                            Millis delay);
    [[nodiscard]] ParticleEmitter* emitter(const std::string& name);
    [[nodiscard]] std::shared_ptr<GroupObject> emitterDisplayObject(const std::string& name);
    void setEmitterScale(const std::string& name, double scale);
    void startEmitter(const std::string& name);
    // Stops giving off particles; those alive fly on until their life ends. One that does not
    // loop stops by itself when its last attached type's period ends.
    void stopEmitter(const std::string& name);
    // Emitter name → true for every emitter made.
    [[nodiscard]] const std::map<std::string, bool>& allEmitters() const { return allEmitters_; }
    // One step of every emitter (the timers call it every frame while one runs or has particles).
    void update();
    static constexpr Millis stepInterval{1000 / 30};

private:
    void step(ParticleEmitter& e, Millis now);
    void emit(ParticleEmitter& e, const ParticleEmitter::Attached& a, Millis now);
    void ensureTicking();

    Display& display_;
    TimerService& timers_;
    const Clock& clock_;
    Random& random_;
    double viewWidth_, viewHeight_;
    std::map<std::string, std::shared_ptr<const ParticleType>> types_;
    std::map<std::string, std::unique_ptr<ParticleEmitter>> emitters_;
    std::map<std::string, bool> allEmitters_;
    TimerId ticker_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace platform
