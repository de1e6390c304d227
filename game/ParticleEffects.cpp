/*
 * Turns named particle effects into display groups that can be started and, for flames and sparks,
 * stopped. A module registers its particle types in its constructor; its create method then makes
 * the emitter for a name if there is none yet, attaches those types and wraps the emitter's
 * display object in a new group. The groups steer the emitter by name through the particle system,
 * so groups with the same name act on one emitter. Scale is chosen at each start, not kept in the
 * group.
 */
#include "game/ParticleEffects.h"

#include <vector>

namespace wd {

namespace {

using platform::Millis;
using platform::ParticleProperties;
using Rgb = std::vector<double>;

const std::string kFolder = "Assets/Particles/";

// Takes the properties by value, so the two entries are added to a private copy. They replace an
// image size already in the list.
ParticleProperties sized(ParticleProperties p, double width, double height) {
    p["imageWidth"] = width;
    p["imageHeight"] = height;
    return p;
}

// The emitter of that name once, with its types attached; then its display object in a new group.
template <class Effect, class Make>
std::shared_ptr<Effect> effectFor(platform::ParticleSystem& particles, const std::string& emitterName, Make make,
                                  std::shared_ptr<Effect> group) {
    // The types are attached only when the emitter is first made, so asking for the same name
    // again does not attach them twice. The new group is given the existing emitter's display
    // object.
    if (!particles.allEmitters().count(emitterName)) make();
    // Without a display object the group is returned empty, not null, so callers still get an
    // effect they can insert.
    if (auto object = particles.emitterDisplayObject(emitterName)) group->insert(object);
    return group;
}

}  // namespace

// The effect keeps a reference to the particle system but none to the module that made it. The
// system must outlive the effect; the module need not.
ParticleEffect::ParticleEffect(platform::ParticleSystem& particles, std::string emitterName)
    : particles_(particles), emitterName_(std::move(emitterName)) {
    // Reads the member because the parameter has already been moved from.
    setName(emitterName_);
}

void ParticleEffect::startAt(double scale) {
    DisplayObject::toFront();
    // Set before the start so that emission begins at the new scale, not at the one left by an
    // earlier start or by another group of the same name.
    particles_.setEmitterScale(emitterName_, scale);
    particles_.startEmitter(emitterName_);
}

void ParticleEffect::stopEmitter() { particles_.stopEmitter(emitterName_); }

// The random source is held by reference as well and must live as long as the effect.
ExplosionEffect::ExplosionEffect(platform::ParticleSystem& particles, platform::Random& random, std::string emitterName)
    : ParticleEffect(particles, std::move(emitterName)), random_(random) {}

// Drawn anew for each explosion, so repeated ones differ in size: a fraction of 0.5 gives a scale
// of 0.75.
void ExplosionEffect::performExplosion() { startAt(0.5 + random_.uniform() * 0.5); }

void FlameEffect::ignite() { startAt(0.3); }
void FlameEffect::extinguish() { stopEmitter(); }

void SparksEffect::ignite() {
    startAt(0.3);
    // The flag records the calls made on this object. A second group with the same name shares the
    // emitter but has its own flag.
    ignited_ = true;
}

void SparksEffect::extinguish() {
    stopEmitter();
    ignited_ = false;
}

SplatEffect::SplatEffect(platform::ParticleSystem& particles, platform::Random& random, std::string emitterName)
    : ParticleEffect(particles, std::move(emitterName)), random_(random) {}

// The range is a little narrower than for explosions: a fraction of 0.5 gives a scale of 0.7.
void SplatEffect::performSplat() { startAt(0.5 + random_.uniform() * 0.4); }

// ---- Explosion

Explosion::Explosion(platform::ParticleSystem& particles, platform::Random& random)
    : particles_(particles), random_(random) {
    // Types are registered under plain names that the create method repeats when it attaches them,
    // so a renamed type must be changed in both places. The colour change takes most from blue and
    // least from red, which moves the fireball towards red as it ages.
    particles_.createParticleType(
        "FireballSlow", {kFolder + "fireball_medium.png"},
        sized({{"directionVariation", 360.0}, {"velocityStart", 250.0}, {"velocityVariation", 25.0},
               {"velocityChange", -4.0}, {"rotationVariation", 360.0}, {"rotationChange", 20.0},
               {"useEmitterRotation", false}, {"alphaStart", 0.0}, {"alphaVariation", 0.25}, {"fadeInSpeed", 2.0},
               {"fadeOutSpeed", -0.75}, {"fadeOutDelay", 500.0}, {"scaleStart", 0.1}, {"scaleVariation", 0.2},
               {"scaleInSpeed", 1.5}, {"emissionShape", 2.0}, {"emissionRadius", 10.0}, {"killOutsideScreen", false},
               {"blendMode", std::string("add")}, {"lifeTime", 3000.0}, {"colorChange", Rgb{-0.09, -0.19, -0.29}}},
              128, 128));
    // Starts slower than FireballSlow, at 75 against 250, and its rotation change has the opposite
    // sign, so the two layers do not turn together. It also has the shorter life, 2000 against
    // 3000.
    particles_.createParticleType(
        "FireballBright", {kFolder + "fireball_bright.png"},
        sized({{"directionVariation", 360.0}, {"velocityStart", 75.0}, {"velocityVariation", 15.0},
               {"velocityChange", -2.0}, {"rotationVariation", 360.0}, {"rotationChange", -20.0},
               {"useEmitterRotation", false}, {"alphaStart", 1.0}, {"alphaVariation", 0.25}, {"fadeInSpeed", 2.0},
               {"fadeOutSpeed", -3.0}, {"fadeOutDelay", 200.0}, {"scaleStart", 0.1}, {"scaleVariation", 0.2},
               {"scaleInSpeed", 3.0}, {"scaleOutSpeed", -0.01}, {"scaleOutDelay", 500.0}, {"emissionShape", 2.0},
               {"emissionRadius", 30.0}, {"killOutsideScreen", false}, {"blendMode", std::string("add")},
               {"lifeTime", 2000.0}, {"colorChange", Rgb{-0.09, -0.19, -0.29}}},
              128, 128));
    // Uses alpha blending, which lets smoke cover what is behind it; the additive blending of the
    // fireballs can only brighten. Its life of 4000 is longer than that of either fireball, so
    // smoke can remain after they are gone.
    particles_.createParticleType(
        "ExplosionSmoke", {kFolder + "smoke1_light_dark.png"},
        sized({{"directionVariation", 360.0}, {"velocityVariation", 50.0}, {"rotationVariation", 360.0},
               {"rotationChange", 0.0}, {"useEmitterRotation", false}, {"alphaStart", 0.0}, {"fadeInSpeed", 1.25},
               {"fadeOutSpeed", -0.5}, {"fadeOutDelay", 400.0}, {"scaleStart", 0.5}, {"scaleVariation", 0.5},
               {"scaleInSpeed", 1.5}, {"emissionShape", 2.0}, {"emissionRadius", 30.0}, {"killOutsideScreen", false},
               {"lifeTime", 4000.0}, {"blendMode", std::string("alpha")}},
              128, 128));
    particles_.createParticleType(
        "ExplosionSparks", {kFolder + "sparks1.png"},
        sized({{"directionVariation", 360.0}, {"velocityStart", 250.0}, {"velocityVariation", 100.0},
               {"velocityChange", -1.0}, {"rotationVariation", 360.0}, {"autoOrientation", true},
               {"useEmitterRotation", false}, {"alphaStart", 0.5}, {"alphaVariation", 0.5}, {"fadeInSpeed", 0.0},
               {"fadeOutSpeed", -1.0}, {"fadeOutDelay", 0.0}, {"scaleStart", 0.15}, {"scaleVariation", 0.5},
               {"scaleInSpeed", 0.75}, {"killOutsideScreen", false}, {"emissionShape", 2.0},
               {"emissionRadius", 30.0}, {"blendMode", std::string("screen")}, {"lifeTime", 2000.0},
               {"colorStart", Rgb{1, 0.39, 0}}},
              128, 128));
}

std::shared_ptr<ExplosionEffect> Explosion::createWithNameWidthAndHeight(const std::string& name, double, double) {
    // The prefix keeps the modules' emitters apart within one particle system: the name "a" gives
    // "explosion_a" here and "flame_a" in Flame.
    const std::string emitter = prefix + name;
    // The lambda captures by reference, which holds because effectFor calls it before returning or
    // not at all. The effect group is built in either case.
    return effectFor(
        particles_, emitter,
        [&] {
            // The emitter has to exist before types can be attached to it by name.
            particles_.createEmitter(emitter, 10, 10, 0, false, false);
            particles_.attachParticleType(emitter, "ExplosionSmoke", 10, Millis{500}, Millis{250});
            particles_.attachParticleType(emitter, "FireballSlow", 30, Millis{400}, Millis{0});
            particles_.attachParticleType(emitter, "FireballBright", 30, Millis{400}, Millis{0});
        },
        std::make_shared<ExplosionEffect>(particles_, random_, emitter));
}

// ---- Flame

Flame::Flame(platform::ParticleSystem& particles) : particles_(particles) {
    // Lists three images for the one type, and they share the 64 by 128 size. As with the
    // fireballs, the colour change takes most from blue, so flames redden with age.
    particles_.createParticleType(
        "Flame", {kFolder + "flame11.png", kFolder + "flame9.png", kFolder + "flame10.png"},
        sized({{"velocityStart", 300.0}, {"alphaStart", 0.0}, {"fadeInSpeed", 2.5}, {"fadeOutSpeed", -3.0},
               {"fadeOutDelay", 250.0}, {"scaleStart", 0.2}, {"scaleVariation", 0.3}, {"scaleInSpeed", 1.5},
               {"weight", 0.0}, {"emissionShape", 0.0}, {"emissionRadius", 140.0}, {"killOutsideScreen", true},
               {"lifeTime", 6000.0}, {"blendMode", std::string("add")}, {"colorChange", Rgb{-0.19, -0.39, -0.49}},
               {"yReference", -64.0}},
              64, 128));
    // Type names carry no module prefix, so they must differ between modules that share a particle
    // system. Hence this one is Smoke and the explosion's is ExplosionSmoke.
    particles_.createParticleType(
        "Smoke", {kFolder + "smoke5.png"},
        sized({{"velocityStart", 250.0}, {"alphaStart", 0.0}, {"fadeInSpeed", 0.3}, {"fadeOutSpeed", -1.0},
               {"fadeOutDelay", 800.0}, {"scaleStart", 0.1}, {"scaleVariation", 0.5}, {"scaleInSpeed", 1.5},
               {"rotationVariation", 360.0}, {"rotationChange", 15.0}, {"weight", 0.0}, {"emissionShape", 0.0},
               {"emissionRadius", 140.0}, {"killOutsideScreen", false}, {"lifeTime", 4000.0},
               {"blendMode", std::string("screen")}},
              128, 128));
}

std::shared_ptr<FlameEffect> Flame::createWithNameWidthAndHeight(const std::string& name, double, double) {
    const std::string emitter = prefix + name;
    return effectFor(
        particles_, emitter,
        [&] {
            particles_.createEmitter(emitter, 10, 10, 0, false, true);
            // The times are 9999 ms here, against 400 or 500 in Explosion. A flame has extinguish
            // to end it, while an explosion effect offers no stop of its own.
            particles_.attachParticleType(emitter, "Flame", 6, Millis{9999}, Millis{0});
            particles_.attachParticleType(emitter, "Smoke", 5, Millis{9999}, Millis{0});
        },
        std::make_shared<FlameEffect>(particles_, emitter));
}

// ---- Sparks

Sparks::Sparks(platform::ParticleSystem& particles) : particles_(particles) {
    // Narrow 8 by 32 images with autoOrientation on. The life of 500 is the shortest of the types
    // registered here, and the weight of 1.2 is far above the 0 to 0.01 given to flames, smoke and
    // splats.
    particles_.createParticleType(
        "SparkParticles", {kFolder + "spark.png"},
        sized({{"scaleOutDelay", 1.0}, {"scaleOutSpeed", -4.0}, {"velocityStart", 400.0}, {"autoOrientation", true},
               {"killOutsideScreen", true}, {"lifeTime", 500.0}, {"emissionShape", 2.0}, {"emissionRadius", 1.0},
               {"useEmitterRotation", false}, {"directionVariation", 270.0}, {"alphaStart", 1.0},
               {"fadeOutSpeed", -2.0}, {"fadeOutDelay", 1.0}, {"weight", 1.2}, {"blendMode", std::string("add")},
               {"colorStart", Rgb{1, 0.78, 0.19}}},
              8, 32));
}

std::shared_ptr<SparksEffect> Sparks::createWithNameWidthAndHeight(const std::string& name, double, double) {
    const std::string emitter = prefix + name;
    return effectFor(
        particles_, emitter,
        [&] {
            particles_.createEmitter(emitter, 0, 0, 0, false, true);
            particles_.attachParticleType(emitter, "SparkParticles", 30, Millis{99999}, Millis{0});
        },
        std::make_shared<SparksEffect>(particles_, emitter));
}

// ---- Splat

Splat::Splat(platform::ParticleSystem& particles, platform::Random& random) : particles_(particles), random_(random) {
    // With a fade-in speed of 0, the starting alpha of 0.85 is what a splat first shows. It starts
    // at scale 0.1 and grows at speed 15, so scaleMax is what limits its size.
    particles_.createParticleType(
        "BigSplat", {kFolder + "splat_cake.png"},
        sized({{"velocityStart", -10.0}, {"alphaStart", 0.85}, {"fadeInSpeed", 0.0}, {"fadeOutSpeed", -0.35},
               {"fadeOutDelay", 300.0}, {"scaleStart", 0.1}, {"scaleVariation", 0.0}, {"scaleInSpeed", 15.0},
               {"scaleMax", 2.5}, {"rotationVariation", 360.0}, {"weight", 0.001}, {"emissionShape", 0.0},
               {"emissionRadius", 140.0}, {"killOutsideScreen", false}, {"lifeTime", 3000.0},
               {"blendMode", std::string("alpha")}},
              128, 128));
    // Capped at scale 1.5, below the 2.5 of BigSplat, and spread by its own emission radius of 50
    // so that the small marks lie around the big one.
    particles_.createParticleType(
        "SmallSplats", {kFolder + "splat_white.png"},
        sized({{"velocityStart", -10.0}, {"velocityChange", -7.0}, {"alphaStart", 0.85}, {"fadeInSpeed", 0.0},
               {"fadeOutSpeed", -0.3}, {"fadeOutDelay", 300.0}, {"scaleStart", 0.1}, {"scaleVariation", 2.0},
               {"scaleInSpeed", 15.0}, {"scaleMax", 1.5}, {"faceEmitter", true}, {"weight", 0.01},
               {"emissionShape", 2.0}, {"emissionRadius", 50.0}, {"killOutsideScreen", false},
               {"lifeTime", 3000.0}, {"rotationVariation", 360.0}, {"directionVariation", 1.0},
               {"blendMode", std::string("alpha")}},
              128, 128));
}

std::shared_ptr<SplatEffect> Splat::createWithNameWidthAndHeight(const std::string& name, double, double) {
    const std::string emitter = prefix + name;
    return effectFor(
        particles_, emitter,
        [&] {
            particles_.createEmitter(emitter, 10, 10, 0, false, false);
            // Holds only until the first performSplat, which sets a scale from 0.5 up to 0.9
            // before it starts the emitter.
            particles_.setEmitterScale(emitter, 0.65);
            particles_.attachParticleType(emitter, "BigSplat", 20, Millis{100}, Millis{0});
            particles_.attachParticleType(emitter, "SmallSplats", 20, Millis{100}, Millis{0});
        },
        std::make_shared<SplatEffect>(particles_, random_, emitter));
}

}  // namespace wd
