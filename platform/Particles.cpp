/*
 * Animates short-lived images given off by named emitters. Types are stored by name and attached
 * to emitters through shared pointers, so both must exist before they are joined. Starting an
 * emitter sets its clock and makes sure that one timer, shared by all emitters, is running. Each
 * step first ages and moves the live particles and then adds the new ones that are due, so a new
 * particle first moves one step later. The timer is cancelled once no emitter runs or holds
 * particles.
 */
#include "platform/Particles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

namespace {

constexpr double kGravity = 500;  // content units per second² at weight 1
constexpr double kNoLimit = 1e6;

double radians(double degrees) { return degrees * std::numbers::pi / 180; }

}  // namespace

// A missing key and a value of another kind both give the fallback: a flag stored under a number's
// key is not converted.
double ParticleType::number(const std::string& key, double fallback) const {
    const auto it = properties.find(key);
    if (it == properties.end()) return fallback;
    if (const auto* d = std::get_if<double>(&it->second)) return *d;
    return fallback;
}

bool ParticleType::flag(const std::string& key, bool fallback) const {
    const auto it = properties.find(key);
    if (it == properties.end()) return fallback;
    if (const auto* b = std::get_if<bool>(&it->second)) return *b;
    return fallback;
}

// A stored colour with fewer than three components gives the fallback, so callers that pass a
// fallback of three can index 0 to 2 unchecked.
std::vector<double> ParticleType::color(const std::string& key, std::vector<double> fallback) const {
    const auto it = properties.find(key);
    if (it == properties.end()) return fallback;
    if (const auto* c = std::get_if<std::vector<double>>(&it->second); c && c->size() >= 3) return *c;
    return fallback;
}

ParticleEmitter::ParticleEmitter(std::string name, double x, double y, double rotation, bool showEmitter, bool loop)
    : name_(std::move(name)), x_(x), y_(y), rotation_(rotation), showEmitter_(showEmitter), loop_(loop) {
    group_->setName(name_);
}

ParticleSystem::ParticleSystem(Display& display, TimerService& timers, const Clock& clock, Random& random,
                               double viewWidth, double viewHeight)
    : display_(display), timers_(timers), clock_(clock), random_(random), viewWidth_(viewWidth),
      viewHeight_(viewHeight) {}

// The flag is cleared as well as the timer cancelled, so a callback that still gets called finds
// it false or gone and does not touch the destroyed system.
ParticleSystem::~ParticleSystem() {
    *alive_ = false;
    if (ticker_) timers_.cancel(ticker_);
}

void ParticleSystem::createParticleType(const std::string& name, std::vector<std::string> images,
                                        ParticleProperties properties) {
    auto type = std::make_shared<ParticleType>();
    type->name = name;
    type->images = std::move(images);
    type->properties = std::move(properties);
    types_[name] = std::move(type);
}

ParticleEmitter& ParticleSystem::createEmitter(const std::string& name, double x, double y, double rotation,
                                               bool showEmitter, bool loop) {
    auto& slot = emitters_[name];
    if (!slot) {
        slot = std::make_unique<ParticleEmitter>(name, x, y, rotation, showEmitter, loop);
        allEmitters_[name] = true;
    }
    return *slot;
}

bool ParticleSystem::attachParticleType(const std::string& emitterName, const std::string& typeName, double rate,
                                        Millis duration, Millis delay) {
    ParticleEmitter* e = emitter(emitterName);
    const auto t = types_.find(typeName);
    if (!e || t == types_.end()) return false;
    e->attached_.push_back({t->second, std::max(0.0, rate), duration, delay});
    return true;
}

ParticleEmitter* ParticleSystem::emitter(const std::string& name) {
    const auto it = emitters_.find(name);
    return it == emitters_.end() ? nullptr : it->second.get();
}

std::shared_ptr<GroupObject> ParticleSystem::emitterDisplayObject(const std::string& name) {
    ParticleEmitter* e = emitter(name);
    if (!e) return nullptr;
    if (e->group_->isRemoved()) {
        // Its last holder was removed: a fresh group, keeping the scale, without the old particles.
        auto fresh = std::make_shared<GroupObject>();
        fresh->setName(e->name_);
        fresh->setScale(e->group_->xScale(), e->group_->yScale());
        e->group_ = std::move(fresh);
        e->particles_.clear();
    }
    return e->group_;
}

void ParticleSystem::setEmitterScale(const std::string& name, double scale) {
    if (ParticleEmitter* e = emitter(name)) e->group_->setScale(scale);
}

void ParticleSystem::startEmitter(const std::string& name) {
    ParticleEmitter* e = emitter(name);
    if (!e) return;
    e->running_ = true;
    e->emitted_ = 0;
    // lastStep_ is set too, so the first step counts emission from the start and not from an older
    // step.
    e->startedAt_ = e->lastStep_ = clock_.now();
    for (auto& a : e->attached_) a.owed = 0;
    ensureTicking();
}

void ParticleSystem::stopEmitter(const std::string& name) {
    if (ParticleEmitter* e = emitter(name)) e->running_ = false;
}

void ParticleSystem::ensureTicking() {
    if (ticker_ && timers_.isActive(ticker_)) return;
    ticker_ = timers_.performWithDelay(
        stepInterval,
        [this, alive = std::weak_ptr<bool>(alive_)] {
            if (auto a = alive.lock(); a && *a) update();
        },
        0);
}

void ParticleSystem::update() {
    const Millis now = clock_.now();
    bool busy = false;
    for (auto& [name, e] : emitters_) {
        step(*e, now);
        // Judged after the step, so an emitter that has just stopped keeps the timer going until
        // its last particle is gone.
        busy = busy || e->running_ || !e->particles_.empty();
    }
    if (!busy && ticker_) {
        timers_.cancel(ticker_);
        ticker_ = 0;
    }
}

void ParticleSystem::step(ParticleEmitter& e, Millis now) {
    if (e.group_->isRemoved()) {
        e.running_ = false;
        e.particles_.clear();
        return;
    }
    const Millis from = e.lastStep_;
    const double dt = std::max(0.0, static_cast<double>((now - from).count()) / 1000);
    e.lastStep_ = now;

    // Move the particles alive, dropping those whose life or alpha ran out.
    const Affine toContent = e.group_->contentTransform();
    for (auto it = e.particles_.begin(); it != e.particles_.end();) {
        auto& p = *it;
        const ParticleType& t = *p.type;
        const double age = static_cast<double>((now - p.born).count());
        bool dead = age >= t.number("lifeTime", 1000);
        if (!dead) {
            const double speed = std::hypot(p.vx, p.vy);
            if (speed > 0) {
                // The speed changes along the current direction by 60 times velocityChange a
                // second and stops at 0 rather than reversing: speed 100, velocityChange -1 and dt
                // 0.5 give 70, so both components are scaled by 0.7.
                const double changed = std::max(0.0, speed + t.number("velocityChange") * 60 * dt);
                p.vx *= changed / speed;
                p.vy *= changed / speed;
            }
            p.vy += t.number("weight") * kGravity * dt;
            p.image->translate(p.vx * dt, p.vy * dt);
            if (t.flag("autoOrientation")) {
                // Measured clockwise from up: vx 10, vy 0 gives 90. A particle at rest has no
                // direction and keeps its last rotation.
                if (p.vx != 0 || p.vy != 0) p.image->setRotation(std::atan2(p.vx, -p.vy) * 180 / std::numbers::pi);
            } else {
                p.image->setRotation(p.image->rotation() + p.rotationSpeed * dt);
            }
            if (!p.fadedIn) {
                p.alpha += t.number("fadeInSpeed") * dt;
                if (p.alpha >= 1 || t.number("fadeInSpeed") <= 0) p.fadedIn = true;
            }
            // fadeOutSpeed is added, so fading takes a negative value: -2 brings alpha from 1 to 0
            // in half a second. With no fadeOutDelay it applies from birth.
            if (age >= t.number("fadeOutDelay")) p.alpha += t.number("fadeOutSpeed") * dt;
            p.alpha = std::clamp(p.alpha, 0.0, 1.0);
            p.image->setAlpha(p.alpha);
            p.scale += t.number("scaleInSpeed") * dt;
            p.scale = std::min(p.scale, t.number("scaleMax", kNoLimit));
            if (t.properties.count("scaleOutSpeed") && age >= t.number("scaleOutDelay"))
                p.scale = std::max(0.0, p.scale + t.number("scaleOutSpeed") * dt);
            p.image->setScale(p.scale);
            const auto change = t.color("colorChange", {0, 0, 0});
            for (int c = 0; c < 3; ++c) p.color[c] = std::clamp(p.color[c] + change[c] * dt, 0.0, 1.0);
            p.image->setFillColor(p.color[0], p.color[1], p.color[2]);
            // Alpha 0 counts as the end only once the fade-in is over, so a particle that starts
            // invisible is not dropped while it is still fading in.
            dead = (p.fadedIn && p.alpha <= 0 && age >= t.number("fadeOutDelay")) || p.scale <= 0;
            if (!dead && t.flag("killOutsideScreen")) {
                // The image's position is in the group's coordinates, so it is taken to content
                // coordinates before being compared with the view. Only its x, y count, not its
                // edges.
                const Point c = toContent.apply({p.image->x(), p.image->y()});
                dead = c.x < 0 || c.y < 0 || c.x > viewWidth_ || c.y > viewHeight_;
            }
        }
        if (dead) {
            p.image->removeSelf();
            it = e.particles_.erase(it);
        } else {
            ++it;
        }
    }

    if (!e.running_) return;
    for (auto& a : e.attached_) {
        // The part of this step that lies inside the type's emission period.
        const Millis begin = e.startedAt_ + a.delay;
        const Millis end = e.loop_ ? Millis::max() : begin + a.duration;
        // With a delay of 100 ms, a duration of 500 and a step from 90 to 123 after the start, lo
        // falls at 100 and hi at 123: 23 ms at 100 a second adds 2.3, so two particles are given
        // off and 0.3 is carried over.
        const Millis lo = std::max(from, begin), hi = std::min(now, end);
        if (hi <= lo) continue;
        a.owed += a.rate * static_cast<double>((hi - lo).count()) / 1000;
        while (a.owed >= 1 - 1e-9) {  // sums of step shares fall a hair short
            a.owed -= 1;
            emit(e, a, now);
        }
    }
    // Checked after the emission above, so that the last share of the period is still given off.
    // With nothing attached, last stays 0 and the emitter stops at its first step.
    if (!e.loop_) {
        Millis last{0};
        for (const auto& a : e.attached_) last = std::max(last, a.delay + a.duration);
        if (now >= e.startedAt_ + last) e.running_ = false;
    }
}

// The random values come from the shared generator in a fixed order, so moving or adding a draw
// changes what a given seed produces.
void ParticleSystem::emit(ParticleEmitter& e, const ParticleEmitter::Attached& a, Millis now) {
    const ParticleType& t = *a.type;
    auto spread = [this](double variation) { return (random_.uniform() * 2 - 1) * variation; };
    const std::string& file =
        t.images.empty() ? std::string() : t.images[static_cast<std::size_t>(random_.uniformInt(0, static_cast<int>(t.images.size()) - 1))];
    const double w = t.number("imageWidth", 64), h = t.number("imageHeight", 64);
    auto image = display_.newImageRect(e.group_.get(), file, w, h);
    // yReference moves the anchor up from the middle: 16 on a height of 64 gives 0.5 - 0.25 =
    // 0.25.
    if (t.properties.count("yReference")) image->setAnchorY(std::clamp(0.5 - t.number("yReference") / h, 0.0, 1.0));

    double px = e.x_, py = e.y_;
    if (t.number("emissionShape") != 0) {
        const double angle = random_.uniform() * 2 * std::numbers::pi;
        // The square root spreads particles evenly over the disc's area: a draw of 0.25 gives half
        // the radius, which encloses a quarter of the area. Without it they would crowd the
        // centre.
        const double r = t.number("emissionRadius") * std::sqrt(random_.uniform());
        px += r * std::cos(angle);
        py += r * std::sin(angle);
    }
    image->setPosition(px, py);
    const double base = t.flag("useEmitterRotation", true) ? e.rotation_ : 0;
    // directionVariation is the full width of the cone, so 40 means up to 20 either way;
    // velocityVariation below is applied whole on each side.
    const double direction = radians(base + spread(t.number("directionVariation") / 2));
    const double speed = std::max(0.0, t.number("velocityStart") + spread(t.number("velocityVariation")));
    ParticleEmitter::Particle p;
    p.image = image;
    p.type = a.type;
    p.born = now;
    p.vx = std::sin(direction) * speed;
    p.vy = -std::cos(direction) * speed;
    p.rotationSpeed = t.number("rotationChange");
    double rotation = spread(t.number("rotationVariation") / 2);
    if (t.flag("faceEmitter")) rotation = direction * 180 / std::numbers::pi;
    image->setRotation(rotation);
    p.alpha = std::clamp(t.number("alphaStart", 1) - random_.uniform() * t.number("alphaVariation"), 0.0, 1.0);
    p.fadedIn = t.number("fadeInSpeed") <= 0;
    p.scale = std::max(0.0, t.number("scaleStart", 1) + random_.uniform() * t.number("scaleVariation"));
    p.color = t.color("colorStart", {1, 1, 1});
    image->setAlpha(p.alpha);
    image->setScale(p.scale);
    image->setFillColor(p.color[0], p.color[1], p.color[2]);
    e.particles_.push_back(std::move(p));
    ++e.emitted_;
}

}  // namespace platform
