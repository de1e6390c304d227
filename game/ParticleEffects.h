#pragma once
// The particle effects: each module registers its particle types when it is made and gives
// effect groups that hold one shared emitter per name (the module's prefix + the name).
#include <memory>
#include <string>

#include "platform/Display.h"
#include "platform/Particles.h"
#include "platform/Random.h"

namespace wd {

// The group an effect module returns; it holds the emitter's display object.
class ParticleEffect : public platform::GroupObject {
public:
    ParticleEffect(platform::ParticleSystem& particles, std::string emitterName);
    [[nodiscard]] const std::string& emitterName() const { return emitterName_; }
    // alpha 1 or 0.
    void setVisible(bool visible) { setAlpha(visible ? 1 : 0); }

protected:
    // Brings the group to the front, scales the emitter and starts it.
    void startAt(double scale);
    void stopEmitter();
    platform::ParticleSystem& particles_;

private:
    std::string emitterName_;
};

class ExplosionEffect : public ParticleEffect {
public:
    ExplosionEffect(platform::ParticleSystem& particles, platform::Random& random, std::string emitterName);
    void performExplosion();  // scale 0.5 + a random fraction × 0.5

private:
    platform::Random& random_;
};

class FlameEffect : public ParticleEffect {
public:
    using ParticleEffect::ParticleEffect;
    void ignite();  // scale 0.3
    void extinguish();
};

class SparksEffect : public ParticleEffect {
public:
    using ParticleEffect::ParticleEffect;
    void ignite();
    void extinguish();
    [[nodiscard]] bool ignited() const { return ignited_; }

private:
    bool ignited_ = false;
};

class SplatEffect : public ParticleEffect {
public:
    SplatEffect(platform::ParticleSystem& particles, platform::Random& random, std::string emitterName);
    void performSplat();  // scale 0.5 + a random fraction × 0.4

private:
    platform::Random& random_;
};

// Registers FireballSlow, FireballBright, ExplosionSmoke and ExplosionSparks.
class Explosion {
public:
    static constexpr const char* prefix = "explosion_";
    Explosion(platform::ParticleSystem& particles, platform::Random& random);
    // Width and height are not used. The caller inserts the group.
    [[nodiscard]] std::shared_ptr<ExplosionEffect> createWithNameWidthAndHeight(const std::string& name, double width,
                                                                              double height);

private:
    platform::ParticleSystem& particles_;
    platform::Random& random_;
};

// Registers Flame and Smoke.
class Flame {
public:
    static constexpr const char* prefix = "flame_";
    explicit Flame(platform::ParticleSystem& particles);
    [[nodiscard]] std::shared_ptr<FlameEffect> createWithNameWidthAndHeight(const std::string& name, double width,
                                                                          double height);

private:
    platform::ParticleSystem& particles_;
};

// Registers SparkParticles.
class Sparks {
public:
    static constexpr const char* prefix = "spark_";
    explicit Sparks(platform::ParticleSystem& particles);
    [[nodiscard]] std::shared_ptr<SparksEffect> createWithNameWidthAndHeight(const std::string& name, double width,
                                                                           double height);

private:
    platform::ParticleSystem& particles_;
};

// Registers BigSplat and SmallSplats.
class Splat {
public:
    static constexpr const char* prefix = "splat_";
    Splat(platform::ParticleSystem& particles, platform::Random& random);
    [[nodiscard]] std::shared_ptr<SplatEffect> createWithNameWidthAndHeight(const std::string& name, double width,
                                                                          double height);

private:
    platform::ParticleSystem& particles_;
    platform::Random& random_;
};

}  // namespace wd
