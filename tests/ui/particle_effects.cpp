// The particle effects on the engine's own emitters: one emitter per prefixed name, the
// effect operations, emission and the end of the particles on the manual clock, and a picture.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "game/ParticleEffects.h"
#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/DisplayConfig.h"
#include "platform/Particles.h"
#include "platform/Random.h"
#include "platform/Renderer.h"
#include "platform/Stage.h"
#include "platform/Timers.h"

namespace wd {
namespace {

using platform::Millis;

// The environment variable wins when it is set and not empty; otherwise the resources come from
// the source tree. The null test must stand before the look at the first character.
std::filesystem::path resourceDir() {
    if (const char* dir = std::getenv("WD_RESOURCE_DIR"); dir && *dir) return dir;
    return std::filesystem::path(WD_SOURCE_DIR) / "resources";
}

// Builds the engine parts by hand, without an application. Members are initialised in the order of
// declaration and several take references to earlier ones, so the clock must stay first and the
// particle system last.
struct EffectScene {
    platform::ManualClock clock;
    platform::TimerService timers{clock};
    platform::DisplayConfig config = platform::DisplayConfig::forPixelSize(800, 1200);
    platform::Stage stage{config, clock};
    platform::Display display{config.scale, resourceDir(), resourceDir() / "fonts.conf"};
    platform::Renderer renderer{stage, config, resourceDir()};
    // The fixed seed makes the random scales and particles repeat from run to run.
    platform::Random random{7};
    platform::ParticleSystem particles{display, timers, clock, random, stage.width(), stage.height()};

    // An opaque black background means that brightness in the picture comes from what is drawn on
    // top.
    EffectScene() { stage.setBackgroundColor({0, 0, 0, 1}); }

    // Moves the clock in frames of at most 33 ms and runs the timers after each, so particles are
    // stepped as in a running game. 100 ms becomes 33, 33, 33 and 1, which ends exactly on the
    // requested time.
    void wait(Millis by) {
        while (by > Millis{0}) {
            const Millis step = std::min(Millis{33}, by);
            clock.advance(step);
            timers.update();
            by -= step;
        }
    }
};

TEST(ParticleEffects, EffectsOfOneNameShareOneEmitterAndPrefixesKeepModulesApart) {
    EffectScene s;
    Explosion explosion(s.particles, s.random);
    Flame flame(s.particles);
    auto a = explosion.createWithNameWidthAndHeight("boom", 100, 100);
    auto b = explosion.createWithNameWidthAndHeight("boom", 5, 5);
    auto c = flame.createWithNameWidthAndHeight("boom", 100, 100);
    EXPECT_EQ(a->emitterName(), "explosion_boom");
    EXPECT_EQ(b->emitterName(), "explosion_boom");
    EXPECT_EQ(c->emitterName(), "flame_boom");
    ASSERT_NE(s.particles.emitter("explosion_boom"), nullptr);
    // An explosion attaches three particle types. A second attachment for the same name would have
    // given 6.
    EXPECT_EQ(s.particles.emitter("explosion_boom")->attachedCount(), 3u);  // attached once only
    EXPECT_EQ(s.particles.emitter("flame_boom")->attachedCount(), 2u);
    EXPECT_EQ(s.particles.allEmitters().size(), 2u);
    EXPECT_TRUE(s.particles.allEmitters().at("explosion_boom"));
    // The shared display object sits in the newest effect group.
    const auto shared = s.particles.emitterDisplayObject("explosion_boom");
    // A display object has one parent at a time, so making `b` took the shared object away from
    // `a`.
    EXPECT_EQ(b->numChildren(), 1);
    EXPECT_EQ(b->child(0), shared);
    EXPECT_EQ(a->numChildren(), 0);
    EXPECT_NE(c->child(0), shared);
}

TEST(ParticleEffects, EveryModuleRegistersItsTypesWhenMade) {
    EffectScene s;
    Explosion explosion(s.particles, s.random);
    Flame flame(s.particles);
    Sparks sparks(s.particles);
    Splat splat(s.particles, s.random);
    for (const char* type : {"FireballSlow", "FireballBright", "ExplosionSmoke", "ExplosionSparks", "Flame", "Smoke",
                             "SparkParticles", "BigSplat", "SmallSplats"})
        EXPECT_TRUE(s.particles.hasParticleType(type)) << type;
    // Making a module registers particle types and nothing more; emitters come with the first
    // effect created.
    EXPECT_TRUE(s.particles.allEmitters().empty());
}

TEST(ParticleEffects, ExplosionBurstsOnceAndItsParticlesDieOut) {
    EffectScene s;
    Explosion explosion(s.particles, s.random);
    auto fx = explosion.createWithNameWidthAndHeight("a", 0, 0);
    fx->setPosition(400, 600);
    s.stage.insert(fx);
    // Inserted after the effect, so the effect is not in front until performExplosion() moves it
    // there.
    auto other = s.display.newRect(&s.stage, 0, 0, 10, 10);
    fx->performExplosion();
    EXPECT_EQ(s.stage.children().back(), fx);  // brought to the front
    const auto group = s.particles.emitterDisplayObject("explosion_a");
    // The scale is drawn at random from 0.5 up to but not including 1, hence a range in place of a
    // value.
    EXPECT_GE(group->xScale(), 0.5);
    EXPECT_LT(group->xScale(), 1.0);
    const auto* e = s.particles.emitter("explosion_a");
    EXPECT_TRUE(e->isRunning());
    s.wait(Millis{800});
    // 400 ms of 30 and 30 a second, and 500 ms of 10 a second after 250 ms: 12 + 12 + 5.
    EXPECT_EQ(e->emittedSinceStart(), 29);
    // The last emission ends at 250 + 500 = 750 ms, before the 800 waited, while particles already
    // born live on.
    EXPECT_FALSE(e->isRunning());
    EXPECT_GT(e->liveParticles(), 0);
    // Every live particle is one child of the group, so the child count can stand for the particle
    // count below.
    EXPECT_EQ(e->liveParticles(), group->numChildren());
    s.wait(Millis{6000});
    EXPECT_EQ(group->numChildren(), 0);
    // An idle system must leave no timer behind, or it would keep waking up with nothing to draw.
    EXPECT_FALSE(s.timers.nextDue());  // nothing left to step
    // A second burst starts again.
    fx->performExplosion();
    s.wait(Millis{100});
    EXPECT_GT(group->numChildren(), 0);
}

TEST(ParticleEffects, FlameAndSparksBurnUntilPutOut) {
    EffectScene s;
    Flame flame(s.particles);
    Sparks sparks(s.particles);
    auto f = flame.createWithNameWidthAndHeight("torch", 0, 0);
    auto k = sparks.createWithNameWidthAndHeight("torch", 0, 0);
    s.stage.insert(f);
    s.stage.insert(k);
    f->setPosition(200, 900);
    k->setPosition(600, 900);
    EXPECT_FALSE(k->ignited());
    f->ignite();
    k->ignite();
    EXPECT_TRUE(k->ignited());
    EXPECT_DOUBLE_EQ(s.particles.emitterDisplayObject("flame_torch")->xScale(), 0.3);
    EXPECT_DOUBLE_EQ(s.particles.emitterDisplayObject("spark_torch")->xScale(), 0.3);
    // 20000 ms is just over two rounds of 9999, so the flame has restarted more than once.
    s.wait(Millis{20000});  // past the flame's 9999 ms: it loops
    EXPECT_TRUE(s.particles.emitter("flame_torch")->isRunning());
    EXPECT_GT(s.particles.emitter("flame_torch")->liveParticles(), 0);
    EXPECT_GT(s.particles.emitter("spark_torch")->liveParticles(), 0);
    f->setVisible(false);
    // Visibility is carried by alpha, and hiding does not put the flame out.
    EXPECT_EQ(f->alpha(), 0);
    f->setVisible(true);
    EXPECT_EQ(f->alpha(), 1);
    f->extinguish();
    k->extinguish();
    EXPECT_FALSE(k->ignited());
    // Putting out stops the emission at once; the particles in the air need the following 7
    // seconds to fade.
    EXPECT_FALSE(s.particles.emitter("flame_torch")->isRunning());
    s.wait(Millis{7000});
    EXPECT_EQ(s.particles.emitter("flame_torch")->liveParticles(), 0);
    EXPECT_EQ(s.particles.emitter("spark_torch")->liveParticles(), 0);
}

TEST(ParticleEffects, SplatStartsAtItsOwnScaleAndRescalesOnEachSplat) {
    EffectScene s;
    Splat splat(s.particles, s.random);
    auto fx = splat.createWithNameWidthAndHeight("pie", 0, 0);
    s.stage.insert(fx);
    EXPECT_DOUBLE_EQ(s.particles.emitterDisplayObject("splat_pie")->xScale(), 0.65);
    for (int i = 0; i < 5; ++i) {
        fx->performSplat();
        const double scale = s.particles.emitterDisplayObject("splat_pie")->xScale();
        EXPECT_GE(scale, 0.5);
        EXPECT_LT(scale, 0.9);
        s.wait(Millis{200});
        // Each burst gives 0.1 * 20 = 2 particles of either type, 4 together. The count restarts
        // with every splat, so it is 4 in all five rounds and not 8 in the second.
        EXPECT_EQ(s.particles.emitter("splat_pie")->emittedSinceStart(), 4);  // 100 ms of 20 and 20 a second
        EXPECT_FALSE(s.particles.emitter("splat_pie")->isRunning());
        s.wait(Millis{4000});
    }
}

TEST(ParticleEffects, RemovedEffectStopsItsEmitterAndANewOneOfThatNameStillWorks) {
    EffectScene s;
    Flame flame(s.particles);
    auto f = flame.createWithNameWidthAndHeight("x", 0, 0);
    s.stage.insert(f);
    f->ignite();
    s.wait(Millis{1000});
    f->removeSelf();
    // Unlike extinguish(), removal leaves no particles to die out: 100 ms later none are alive and
    // no timer is due.
    s.wait(Millis{100});
    EXPECT_FALSE(s.particles.emitter("flame_x")->isRunning());
    EXPECT_EQ(s.particles.emitter("flame_x")->liveParticles(), 0);
    EXPECT_FALSE(s.timers.nextDue());
    auto again = flame.createWithNameWidthAndHeight("x", 0, 0);
    s.stage.insert(again);
    // The new effect must hold a usable display object even though the earlier one was removed
    // with its group.
    ASSERT_EQ(again->numChildren(), 1);
    again->ignite();
    s.wait(Millis{1000});
    EXPECT_GT(s.particles.emitter("flame_x")->liveParticles(), 0);
}

TEST(ParticleEffects, ExplosionDrawsGlowsAroundItsPlace) {
    EffectScene s;
    Explosion explosion(s.particles, s.random);
    auto fx = explosion.createWithNameWidthAndHeight("shot", 0, 0);
    // 390 + 10 and 590 + 10 put the emitter at 400, 600, the centre used for the distance check
    // below.
    fx->setPosition(390, 590);  // the emitter sits 10, 10 into its group
    s.stage.insert(fx);
    fx->performExplosion();
    s.wait(Millis{600});
    s.renderer.render();
    cairo_surface_t* surface = s.renderer.surface();
    // Cairo requires a flush before the pixels are read directly, so that pending drawing is in
    // memory.
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    // A row may be longer than width * 4 bytes, so rows are stepped by the stride.
    const int stride = cairo_image_surface_get_stride(surface);
    int lit = 0, litFar = 0;
    // Every fourth pixel in both directions is enough: 200 * 300 = 60000 samples.
    for (int y = 0; y < 1200; y += 4)
        for (int x = 0; x < 800; x += 4) {
            const auto p = *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
            // Adds the three colour channels, at most 765, and counts a pixel as lit above 120, so
            // faint edges of the glow are ignored.
            if (((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) > 120) {
                ++lit;
                // Far means outside 50 to 750 across or 250 to 950 down; light there would mean
                // the burst was drawn in the wrong place or far too large.
                if (std::abs(x - 400) > 350 || std::abs(y - 600) > 350) ++litFar;
            }
        }
    EXPECT_GT(lit, 100);
    EXPECT_EQ(litFar, 0);
    const char* dir = std::getenv("WD_UI_SHOTS");
    // The picture goes to the folder from the environment, or to the test library's temporary
    // directory if that is unset or empty.
    const auto folder = dir && *dir ? std::filesystem::path(dir) : std::filesystem::path(::testing::TempDir());
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(s.renderer.writeStagePng(folder / "explosion.png"));
}

}  // namespace
}  // namespace wd
