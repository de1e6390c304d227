// Sprites from a sheet: the puff sheet's data, frames stepping on the manual clock, the end
// event once per run, hiding at the end and showing again, looping, removal, and drawing.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <tuple>
#include <vector>

#include "game/AnimatedSprite.h"
#include "game/SpriteSheetData.h"
#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/DisplayConfig.h"
#include "platform/Renderer.h"
#include "platform/Sprite.h"
#include "platform/Stage.h"
#include "platform/Timers.h"

namespace wd {
namespace {

using platform::Millis;

// Checks sprite-sheet data and the sprites that play it, from looking a sheet up by name to the
// pixels drawn. A scene holds a manual clock, the timers that read it, a stage, a display and a
// renderer, so no real time passes: frames advance as step moves the clock and fires the timers. A
// test builds a sprite, starts it, steps the clock and then reads its frame, alpha and playing
// state. The drawing test must also render before it reads pixels, because pixelAt sees only the
// last frame rendered. Resources come from WD_RESOURCE_DIR if it is set and not empty, otherwise
// from the source tree.
std::filesystem::path resourceDir() {
    if (const char* dir = std::getenv("WD_RESOURCE_DIR"); dir && *dir) return dir;
    return std::filesystem::path(WD_SOURCE_DIR) / "resources";
}

// Shots go to WD_UI_SHOTS if it is set and not empty, otherwise to a folder under the test temp
// directory. An existing folder is no error for create_directories, so this can be called again
// for each shot.
std::filesystem::path shotDir() {
    const char* dir = std::getenv("WD_UI_SHOTS");
    std::filesystem::path folder =
        dir && *dir ? std::filesystem::path(dir) : std::filesystem::path(::testing::TempDir()) / "wd-ui-shots";
    std::filesystem::create_directories(folder);
    return folder;
}

// The order of the members matters, because they are built in the order they are declared: timers
// needs clock, stage needs config and clock, and renderer needs stage and config. They are
// destroyed in reverse, so nothing outlives what it refers to.
struct SpriteScene {
    platform::ManualClock clock;
    platform::TimerService timers{clock};
    platform::DisplayConfig config;
    platform::Stage stage;
    platform::Display display;
    platform::Renderer renderer;

    // The pixel size decides config.scale, and the display is given that scale; the drawing test
    // passes other sizes to cover the plain, doubled and halved sheets.
    explicit SpriteScene(int pixelWidth = 800, int pixelHeight = 1200)
        : config(platform::DisplayConfig::forPixelSize(pixelWidth, pixelHeight)),
          stage(config, clock),
          display(config.scale, resourceDir(), resourceDir() / "fonts.conf"),
          renderer(stage, config, resourceDir()) {
        // On opaque black, brightness alone tells the white smoke from empty ground.
        stage.setBackgroundColor({0, 0, 0, 1});
    }

    // The sprite is not put on the stage; a test that draws it inserts it itself. The null check
    // is an EXPECT because gtest's ASSERT macros cannot be used in a function that returns a
    // value, so after a failure the null still reaches the caller.
    std::shared_ptr<AnimatedSprite> puff(Millis time = Millis{300}, bool loop = false) {
        auto s = AnimatedSprite::initNewSpriteWithSpriteSheetNameAnimationTimeAndLoopBoolean(display, timers, clock,
                                                                                            "puffAnimation", time, loop);
        EXPECT_NE(s, nullptr);
        return s;
    }

    // Moves the clock one millisecond at a time, firing the timers after each step.
    void step(Millis by) {
        // Advancing by the whole amount at once would put the clock past a timer's due time before
        // its callback ran. The end event test reads the clock inside the callback and needs the
        // exact millisecond.
        for (Millis i{0}; i < by; ++i) {
            clock.advance(Millis{1});
            timers.update();
        }
    }
};

// The pixel at a device point of the last frame, un-premultiplied, as 0xAARRGGBB.
std::uint32_t pixelAt(cairo_surface_t* s, int x, int y) {
    // Cairo may hold drawing back, so the surface must be flushed before its memory is read
    // directly.
    cairo_surface_flush(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    // The stride is the length of a row in bytes and can be more than width times 4, so rows are
    // found by stride and columns by 4 bytes a pixel. The point must lie inside the surface.
    return *reinterpret_cast<const std::uint32_t*>(data + y * cairo_image_surface_get_stride(s) + x * 4);
}

// The mean of the three colour channels, 0 to 255, with alpha ignored: 0xFF969696 gives 150. The
// cast covers the whole sum, so the division is between ints and rounds down.
int brightness(std::uint32_t p) { return static_cast<int>((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) / 3; }

TEST(SpriteSheetData, PuffSheetHasElevenNamedFramesStartingAndEndingOnTheSameEmptySpot) {
    const auto data = SpriteSheetData::load("Assets.SpriteSheets.puffAnimation");
    ASSERT_TRUE(data);
    const auto& sheet = data->getSheet();
    EXPECT_EQ(sheet.sheetContentWidth, 256);
    EXPECT_EQ(sheet.sheetContentHeight, 232);
    ASSERT_EQ(sheet.frames.size(), 11u);
    ASSERT_EQ(data->frameIndex().size(), 11u);
    // Frame numbers count from 1 but the frames vector counts from 0, so number 11 is frames[10].
    EXPECT_EQ(data->getFrameIndex("puffAnimation0001"), 1);
    EXPECT_EQ(data->getFrameIndex("puffAnimation0011"), 11);
    EXPECT_FALSE(data->getFrameIndex("puffAnimation0012"));
    // Names must match in full; a number without its zero padding is not found.
    EXPECT_FALSE(data->getFrameIndex("puffAnimation1"));
    for (const auto& f : sheet.frames) {
        EXPECT_EQ(f.sourceWidth, 92);
        EXPECT_EQ(f.sourceHeight, 92);
        // Two fits are checked: the frame's rectangle inside the sheet, and the same trimmed
        // rectangle, placed at sourceX and sourceY, inside the full 92 × 92 frame.
        EXPECT_LE(f.x + f.width, sheet.sheetContentWidth);
        EXPECT_LE(f.y + f.height, sheet.sheetContentHeight);
        EXPECT_LE(f.sourceX + f.width, f.sourceWidth);
        EXPECT_LE(f.sourceY + f.height, f.sourceHeight);
    }
    const auto& first = sheet.frames.front();
    const auto& last = sheet.frames.back();
    EXPECT_EQ(first.x, 70);
    EXPECT_EQ(first.y, 172);
    EXPECT_EQ(first.width, 2);
    EXPECT_EQ(first.height, 2);
    EXPECT_EQ(last.x, first.x);
    EXPECT_EQ(last.y, first.y);
    EXPECT_EQ(last.width, first.width);
    // Frames 2 to 10 shrink.
    for (std::size_t i = 2; i < 10; ++i) EXPECT_LE(sheet.frames[i].width, sheet.frames[i - 1].width) << i;
    // Index 9 is frame 10, the last one before the closing 2 × 2 spot.
    EXPECT_EQ(sheet.frames[9].x, 188);
    EXPECT_EQ(sheet.frames[9].sourceY, 22);
}

TEST(SpriteSheetData, DoubledAndHalvedVariantsAndUnknownNames) {
    const auto plain = SpriteSheetData::load("Assets.SpriteSheets.puffAnimation");
    const auto big = SpriteSheetData::load("Assets.SpriteSheets.puffAnimation@2x");
    const auto low = SpriteSheetData::load("Assets.SpriteSheets.puffAnimation@low");
    ASSERT_TRUE(plain && big && low);
    EXPECT_EQ(big->getSheet().sheetContentWidth, 512);
    EXPECT_EQ(big->getSheet().sheetContentHeight, 464);
    EXPECT_EQ(low->getSheet().sheetContentWidth, 128);
    EXPECT_EQ(low->getSheet().sheetContentHeight, 116);
    // Positions and source sizes scale with the sheet: frame 1 at 70, 172 has x 140 in the doubled
    // sheet and y 86 in the halved one, and the 92 source width becomes 184 and 46.
    for (std::size_t i = 0; i < 11; ++i) {
        const auto& p = plain->getSheet().frames[i];
        EXPECT_EQ(big->getSheet().frames[i].x, p.x * 2);
        EXPECT_EQ(big->getSheet().frames[i].sourceWidth, 184);
        EXPECT_EQ(low->getSheet().frames[i].y, p.y / 2);
        EXPECT_EQ(low->getSheet().frames[i].sourceWidth, 46);
    }
    // The frame names carry no variant suffix, so the same lookup works on each variant.
    EXPECT_EQ(big->getFrameIndex("puffAnimation0005"), 5);
    // A name needs the full prefix, a known sheet and a known suffix. Anything else gives an empty
    // result, not an exception.
    for (const char* name : {"puffAnimation", "Assets.SpriteSheets.", "Assets.SpriteSheets.smoke",
                             "Assets.SpriteSheets.puffAnimation@3x", "../puffAnimation"})
        EXPECT_FALSE(SpriteSheetData::load(name)) << name;
    SpriteScene s;
    // The factory takes the short sheet name, without the prefix that load needs, and reports an
    // unknown one as null.
    EXPECT_EQ(AnimatedSprite::initNewSpriteWithSpriteSheetNameAnimationTimeAndLoopBoolean(s.display, s.timers, s.clock,
                                                                                        "noSuchSheet", Millis{300}, false),
              nullptr);
}

TEST(AnimatedSprite, StartsVisibleOnItsFirstFrameWithTheWholeSheetAsOneSequence) {
    SpriteScene s;
    auto puff = s.puff();
    EXPECT_EQ(puff->alpha(), 1);
    EXPECT_TRUE(puff->isVisible());
    EXPECT_FALSE(puff->isPlaying());
    EXPECT_EQ(puff->sequence().name, "animation");
    EXPECT_EQ(puff->sequence().start, 1);
    EXPECT_EQ(puff->sequence().count, 11);
    EXPECT_EQ(puff->sequence().time, Millis{300});
    EXPECT_EQ(puff->frame(), 1);
    // The sprite's size is that of the untrimmed frame, although the rectangle of frame 1 is only
    // 2 × 2. This keeps the size steady while the trimmed rectangles change.
    EXPECT_EQ(puff->width(), 92);
    EXPECT_EQ(puff->height(), 92);
    EXPECT_FALSE(puff->file().empty());
    s.step(Millis{500});
    EXPECT_EQ(puff->frame(), 1);  // nothing plays before playAnimation
}

TEST(AnimatedSprite, ShowsAllElevenFramesInThreeHundredMillisecondsThenHides) {
    SpriteScene s;
    auto puff = s.puff();
    s.stage.insert(puff);
    puff->playAnimation();
    // Seeded with the frame shown at time 0, so eleven frames give eleven entries from only ten
    // changes.
    std::vector<std::pair<int, long long>> changes{{puff->frame(), 0}};  // frame and when it showed
    for (int t = 1; t <= 400; ++t) {
        s.step(Millis{1});
        if (puff->frame() != changes.back().first) changes.emplace_back(puff->frame(), t);
        // Only the time before the end is checked here, as the sprite hides at 300 ms exactly.
        if (t < 300) {
            EXPECT_EQ(puff->alpha(), 1) << t;
        }
    }
    ASSERT_EQ(changes.size(), 11u);
    for (int k = 0; k < 11; ++k) {
        EXPECT_EQ(changes[static_cast<std::size_t>(k)].first, k + 1);
        // Adding 10 before dividing by 11 rounds up, since a frame shows on the first whole
        // millisecond at or after its due time. Frame 2 is due at 27.3 and shows at 28; frame 11
        // is due at 272.7 and shows at 273.
        EXPECT_EQ(changes[static_cast<std::size_t>(k)].second, (k * 300 + 10) / 11) << "frame " << k + 1;
    }
    EXPECT_EQ(puff->alpha(), 0);
    EXPECT_FALSE(puff->isPlaying());
    EXPECT_EQ(puff->frame(), 11);
    EXPECT_EQ(puff->sheet().frames[0].width, 2);   // starts on nothing
    EXPECT_EQ(puff->currentFrame()->width, 2);     // and ends on nothing
    // A finished run must leave no timer pending.
    EXPECT_FALSE(s.timers.nextDue());
}

TEST(AnimatedSprite, OnceOnlySpriteShowsAgainOnTheNextPlay) {
    SpriteScene s;
    auto puff = s.puff();
    puff->playAnimation();
    s.step(Millis{300});
    EXPECT_EQ(puff->alpha(), 0);
    puff->playAnimation();
    EXPECT_EQ(puff->alpha(), 1);
    EXPECT_EQ(puff->frame(), 1);
    EXPECT_TRUE(puff->isPlaying());
    s.step(Millis{150});
    // A frame lasts 300 / 11, about 27.3 ms, so 150 ms is five whole frames and part of the sixth.
    EXPECT_EQ(puff->frame(), 6);
    // Playing again while it runs restarts it from the start.
    puff->playAnimation();
    EXPECT_EQ(puff->frame(), 1);
    // 299 ms is more than the 150 ms left of the earlier run, so still being visible here proves
    // that the restart gave a full new run.
    s.step(Millis{299});
    EXPECT_EQ(puff->alpha(), 1);
    s.step(Millis{1});
    EXPECT_EQ(puff->alpha(), 0);
}

TEST(AnimatedSprite, LoopingSpriteRepeatsAndNeverHides) {
    SpriteScene s;
    auto puff = s.puff(Millis{300}, true);
    puff->playAnimation();
    // The end of a run is already the start of the next one: at 300 ms a looping sprite shows
    // frame 1, where a single run would have hidden.
    s.step(Millis{300});
    EXPECT_EQ(puff->frame(), 1);
    s.step(Millis{28});
    EXPECT_EQ(puff->frame(), 2);
    s.step(Millis{3000});
    EXPECT_TRUE(puff->isPlaying());
    EXPECT_EQ(puff->alpha(), 1);
    EXPECT_EQ(puff->frame(), 2);  // 3328 ms = 11 runs and 28 ms
}

TEST(SpriteObject, EndEventFiresOncePerRunAndCountsLoops) {
    SpriteScene s;
    const auto data = SpriteSheetData::load("Assets.SpriteSheets.puffAnimation");
    ASSERT_TRUE(data);
    struct Case {
        int loopCount;
        Millis time;
        Millis endsAt;
    };
    // Three loops of 110 ms must end once, at 330 ms. In the 5 ms case frames last less than a
    // millisecond, so several pass in one step and the end must still come on time and only once.
    for (const Case c : {Case{1, Millis{300}, Millis{300}}, Case{3, Millis{110}, Millis{330}},
                         Case{1, Millis{5}, Millis{5}}}) {
        platform::SpriteSequence seq{"run", 1, 11, c.time, c.loopCount};
        auto sprite = platform::newSprite(s.display, &s.stage, "Assets/SpriteSheets/puffAnimation.png",
                                          data->sharedSheet(), seq, s.timers, s.clock);
        std::vector<Millis> ends;
        sprite->setEndListener([&](platform::SpriteObject& o) {
            EXPECT_EQ(&o, sprite.get());
            ends.push_back(s.clock.now());
        });
        // The clock runs on from case to case, so ends are measured from this start.
        const Millis start = s.clock.now();
        sprite->play();
        // Stops 1 ms short of the end to catch an early event; the further second would reveal a
        // late or repeated one.
        s.step(c.endsAt - Millis{1});
        EXPECT_TRUE(ends.empty()) << c.loopCount;
        s.step(Millis{1000});
        ASSERT_EQ(ends.size(), 1u) << c.loopCount;
        EXPECT_EQ(ends[0] - start, c.endsAt);
        EXPECT_EQ(sprite->frame(), 11);
        // The stage is shared by the cases, so each sprite is taken off before the next is made.
        sprite->removeSelf();
    }
}

TEST(SpriteObject, PauseHoldsTheFrameAndPlayResumesFromIt) {
    SpriteScene s;
    auto puff = s.puff(Millis{1100});  // 100 ms a frame
    puff->play();
    s.step(Millis{250});
    EXPECT_EQ(puff->frame(), 3);
    puff->pause();
    s.step(Millis{1000});
    EXPECT_EQ(puff->frame(), 3);
    // Unlike playAnimation, play goes on from the paused frame, and that frame gets its full time
    // again. The 50 ms already spent in frame 3 are not counted, so frames 3 to 11 take 900 ms
    // from here: 100, then 799, then 1.
    puff->play();
    s.step(Millis{100});
    EXPECT_EQ(puff->frame(), 4);
    s.step(Millis{799});
    EXPECT_EQ(puff->alpha(), 1);
    s.step(Millis{1});
    EXPECT_EQ(puff->alpha(), 0);
}

TEST(SpriteObject, RemovedOrDroppedSpriteStopsWithoutCallbacks) {
    SpriteScene s;
    const auto data = SpriteSheetData::load("Assets.SpriteSheets.puffAnimation");
    ASSERT_TRUE(data);
    platform::SpriteSequence seq{"run", 1, 11, Millis{300}, 1};
    // Shared by both blocks. Each sprite is stopped 100 ms into a 300 ms run, so neither listener
    // may ever raise it.
    int ends = 0;
    {
        auto group = std::make_shared<platform::GroupObject>();
        s.stage.insert(group);
        auto sprite = platform::newSprite(s.display, group.get(), "Assets/SpriteSheets/puffAnimation.png",
                                          data->sharedSheet(), seq, s.timers, s.clock);
        sprite->setEndListener([&](platform::SpriteObject&) { ++ends; });
        sprite->play();
        s.step(Millis{100});
        const int frame = sprite->frame();
        group->removeSelf();  // an ancestor goes
        EXPECT_TRUE(sprite->isRemoved());
        EXPECT_FALSE(sprite->isPlaying());
        s.step(Millis{1000});
        EXPECT_EQ(sprite->frame(), frame);
        sprite->play();  // a removed sprite does not start again
        s.step(Millis{1000});
        EXPECT_EQ(sprite->frame(), frame);
        EXPECT_FALSE(s.timers.nextDue());
    }
    {
        // Built directly and never put on the stage, so this pointer is the one the test drops to
        // destroy the sprite in mid-run.
        auto sprite = std::make_shared<platform::SpriteObject>(data->sharedSheet(), std::filesystem::path{}, seq,
                                                               s.timers, s.clock);
        sprite->setEndListener([&](platform::SpriteObject&) { ++ends; });
        sprite->play();
        s.step(Millis{100});
        sprite.reset();  // its pending timer finds nothing
        s.step(Millis{1000});
    }
    EXPECT_EQ(ends, 0);
}

// Draws the puff at each frame (white smoke on black) and writes a strip of shots.
TEST(AnimatedSprite, DrawsTheFrameShownFromTheSheetImage) {
    for (const auto& [pw, ph, tag] : {std::tuple{800, 1200, "plain"}, std::tuple{1600, 2400, "2x"},
                                      std::tuple{320, 480, "low"}}) {
        SpriteScene s(pw, ph);
        auto puff = s.puff(Millis{1100});
        ASSERT_FALSE(puff->file().empty());
        puff->setPosition(200, 300);
        puff->setScale(2);
        s.stage.insert(puff);
        const double k = s.config.scale;
        // Turns content coordinates into device pixels by scaling and adding the stage's offset,
        // so the same points serve all three sizes.
        auto at = [&](double cx, double cy) {
            return pixelAt(s.renderer.surface(), static_cast<int>(s.config.offsetX + cx * k),
                           static_cast<int>(s.config.offsetY + cy * k));
        };
        s.renderer.render();
        EXPECT_LT(brightness(at(200, 300)), 10) << tag << ": the first frame is empty";
        puff->play();
        s.step(Millis{100});
        ASSERT_EQ(puff->frame(), 2);
        s.renderer.render();
        EXPECT_GT(brightness(at(200, 300)), 150) << tag;
        // At scale 2 the full frame reaches 92 units from its middle, so a point 90 away is still
        // inside the frame but outside its trimmed picture.
        EXPECT_LT(brightness(at(200 - 90, 300 - 90)), 10) << tag << ": outside the trimmed rectangle";
        EXPECT_TRUE(s.renderer.writeStagePng(shotDir() / (std::string("puff_") + tag + "_frame2.png")));
        // This makes 800 ms at 100 ms a frame, the start of frame 9.
        s.step(Millis{700});
        ASSERT_EQ(puff->frame(), 9);
        s.renderer.render();
        // Frame 9 sits 16, 20 into its frame, 62 × 56: its middle is 47, 48 of 92 × 92.
        EXPECT_GT(brightness(at(200 + (47 - 46) * 2, 300 + (48 - 46) * 2)), 60) << tag;
        // This point is 26, 26 within the frame, inside the rectangle of frame 9, so the darkness
        // comes from the picture's own clear pixels and not from trimming.
        EXPECT_LT(brightness(at(200 - 40, 300 - 40)), 10) << tag;
        EXPECT_TRUE(s.renderer.writeStagePng(shotDir() / (std::string("puff_") + tag + "_frame9.png")));
        // Completes the 1100 ms run, so the render below shows that a hidden sprite draws nothing.
        s.step(Millis{300});
        EXPECT_EQ(puff->alpha(), 0);
        s.renderer.render();
        EXPECT_LT(brightness(at(200, 300)), 10) << tag;
    }
}

}  // namespace
}  // namespace wd
