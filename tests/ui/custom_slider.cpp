// The segment slider: geometry, setValue and its "ended" report, dragging with "moved"
// reports, snapping on release, the selected-label mask, enabling and fades; driven by
// touches on the stage with a manual clock.
#include <gtest/gtest.h>

#include <cairo.h>

#include <optional>
#include <string>
#include <vector>

#include "support/ControlsFixture.h"
#include "ui/CustomSlider.h"

namespace wd {
namespace {

using platform::TouchPhase;
using wdtest::ControlsFixture;

// Drives the segment slider by touches and waits, and records each report it sends. A drag reports
// "moved" at once, while setValue and a snap after release report "ended" only when the thumb's
// motion is over, so tests must let time pass before they look. Values run from 0 to 1 along the
// whole bar, but the thumb's centre stops half its own width, plus a stop, short of each end.
// Position is the number of the chosen segment, counted from 1. The last test draws rows of
// sliders to a picture and reads a pixel back.
constexpr double kBarWidth = 720;   // the bar's entry in the image size table
constexpr double kCentreX = 400, kCentreY = 600;
const std::string kBar = "Assets/Sliders/sliderBackground.png";
// 64 wide: a thumb narrow enough to reach every segment centre and boundary.
const std::string kNarrowThumb = "Assets/Buttons/checkBoxOn.png";

// A snapshot taken while the listener runs. It has to be, because the slider's previous position
// moves on to the new choice once the report is done.
struct Report {
    std::string phase;
    double value;
    std::optional<int> position;
    int previousPosition;
};

struct SliderScene : ControlsFixture {
    std::shared_ptr<CustomSlider> slider;
    std::vector<Report> reports;

    explicit SliderScene(const std::string& thumb = kNarrowThumb) {
        // The slider is placed and put on the stage before the listener is added, so the reports
        // hold only what a test causes.
        slider = CustomSlider::initWithSliderBarAndThumbImagePaths(ui, kBar, thumb);
        slider->setPosition(kCentreX, kCentreY);
        stage().insert(slider);
        slider->events().addEventListener(CustomSlider::sliderDidSlide, [this](const platform::Event& e) {
            EXPECT_EQ(*e.get<CustomSlider*>("target"), slider.get());
            reports.push_back({*e.get<std::string>("phase"), *e.get<double>("value"), slider->position(),
                               slider->previousPosition()});
        });
    }
    // The content x at which the thumb's centre stands for a value of the 0..1 range.
    static double xFor(double value) { return kCentreX - kBarWidth / 2 + value * kBarWidth; }
    // The thumb's x counts from the middle of the slider, so the slider's own place is added. With
    // xFor, value 0 is at x 40, 0.5 at 400 and 1 at 760.
    [[nodiscard]] double thumbX() const { return kCentreX + slider->thumbImage().x(); }
    // Grabs the thumb at its centre, moves it to the value's place in steps and lets go.
    void dragTo(double value, int steps = 3) {
        touch(TouchPhase::Began, thumbX(), kCentreY);
        // Read once before the moves. Inside the loop thumbX() would give the place already
        // reached, and the steps would no longer be even.
        const double from = thumbX();
        for (int i = 1; i <= steps; ++i) {
            wait(33);
            touch(TouchPhase::Moved, from + (xFor(value) - from) * i / steps, kCentreY);
        }
        touch(TouchPhase::Ended, xFor(value), kCentreY);
    }
    void settle() {
        // Even a setValue without a glide reports in the next frame. This waits for that report
        // and then drops it, so a test starts with an empty list.
        wait(34);
        reports.clear();
    }
};

TEST(CustomSlider, BuildsFromTwoImagesSizedByTheTableWithItsDefaults) {
    SliderScene s("Assets/Sliders/sliderThumb3.png");
    EXPECT_DOUBLE_EQ(s.slider->sliderBar().width(), 720);
    EXPECT_DOUBLE_EQ(s.slider->sliderBar().height(), 80);
    EXPECT_DOUBLE_EQ(s.slider->thumbImage().width(), 222);
    EXPECT_DOUBLE_EQ(s.slider->sliderBar().x(), 0);  // the bar centred in the group
    EXPECT_DOUBLE_EQ(s.slider->thumbImage().x(), 0);  // the thumb on the bar's centre
    // The name is kept without its extension, so that related files can be derived from it, as the
    // picture test does for the mask.
    EXPECT_EQ(s.slider->thumbImageName(), "Assets/Sliders/sliderThumb3");
    EXPECT_DOUBLE_EQ(s.slider->minValue, 0);
    EXPECT_DOUBLE_EQ(s.slider->maxValue, 1);
    EXPECT_EQ(s.slider->barSegments, 0);
    EXPECT_TRUE(s.slider->snapToMinAndMax);
    EXPECT_FALSE(s.slider->snapToSegmentsCenters);
    EXPECT_TRUE(s.slider->touchEnabled());
    // Value and position are empty until something sets them, while the previous position starts
    // at 1. A listener that compares the two must allow for an empty position.
    EXPECT_FALSE(s.slider->value().has_value());
    EXPECT_FALSE(s.slider->position().has_value());
    EXPECT_EQ(s.slider->previousPosition(), 1);

    EXPECT_EQ(CustomSlider::initWithSliderBarAndThumbImagePaths(s.ui, "", kNarrowThumb), nullptr);
    EXPECT_EQ(CustomSlider::initWithSliderBarAndThumbImagePaths(s.ui, kBar, ""), nullptr);
}

TEST(CustomSlider, ReleasesSnapToTheNearestCandidateAndReportTheSegment) {
    struct Case {
        const char* name;
        std::string thumb;
        int segments;
        bool ends, centres;
        double stops, releasedAt, snapsTo;
        int position;
    };
    // Candidates are the segment centres (for 3 segments 1/6, 1/2 and 5/6), or the boundaries,
    // with 0 and 1 if the ends are on. Ties go to the higher one: 0.375 lies between 0.25 and 0.5
    // and takes 0.5. A boundary belongs to the segment on its left, so 0.25 of 4 segments is
    // position 1.
    const Case cases[] = {
        // The new-match screen's shape: the real thumb and stops of 9 just reach the centres.
        {"3 on centres, 0.30", "Assets/Sliders/sliderThumb3.png", 3, false, true, 9, 0.30, 1.0 / 6, 1},
        {"3 on centres, 0.40", "Assets/Sliders/sliderThumb3.png", 3, false, true, 9, 0.40, 0.5, 2},
        {"2 on centres, tie at 0.5", "Assets/Sliders/sliderThumb2.png", 2, false, true, 9, 0.5, 0.75, 2},
        {"4 on boundaries with ends, 0.9", kNarrowThumb, 4, true, false, 0, 0.9, 1.0, 4},
        {"4 on boundaries with ends, 0.1", kNarrowThumb, 4, true, false, 0, 0.1, 0.0, 1},
        {"4 on boundaries, 0.3", kNarrowThumb, 4, true, false, 0, 0.3, 0.25, 1},
        {"4 on boundaries, tie at 0.375", kNarrowThumb, 4, true, false, 0, 0.375, 0.5, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SliderScene s(c.thumb);
        s.slider->barSegments = c.segments;
        s.slider->snapToMinAndMax = c.ends;
        s.slider->snapToSegmentsCenters = c.centres;
        // Stops shorten the travel at both ends. The thumb for 3 is 222 wide, so with 9 its centre
        // can go to -360 + 111 + 9 = -240, exactly the centre of the first segment.
        s.slider->minStop = s.slider->maxStop = c.stops;
        s.slider->setValue(c.releasedAt, false);
        s.settle();
        ASSERT_NEAR(*s.slider->value(), c.releasedAt, 1e-9);  // the finger can put it there

        // Down and up at the same place, so what follows comes from the release alone and no
        // "moved" report gets in between.
        s.touch(TouchPhase::Began, s.thumbX(), kCentreY);
        s.touch(TouchPhase::Ended, s.thumbX(), kCentreY);
        EXPECT_TRUE(s.reports.empty());  // the glide takes 200 ms
        s.wait(100);
        EXPECT_TRUE(s.reports.empty());
        // 234 ms in all, a little over the 200 of the glide so that the frame that ends it is
        // included.
        s.wait(134);
        ASSERT_EQ(s.reports.size(), 1U);
        EXPECT_EQ(s.reports[0].phase, "ended");
        // A target beyond the travel leaves the thumb at the travel's end.
        const double expected = s.slider->valueAtThumbX(
            std::clamp(-kBarWidth / 2 + c.snapsTo * kBarWidth, s.slider->travelMin(), s.slider->travelMax()));
        // For the case released at 0.9 the target is 1, at x 360, but the narrow thumb stops at
        // 360 - 32 = 328. The value reported is 688 / 720, about 0.956.
        EXPECT_NEAR(s.reports[0].value, expected, 1e-9);
        EXPECT_NEAR(*s.slider->value(), expected, 1e-9);
        EXPECT_EQ(s.slider->position(), c.position);
        // The target itself is not cut to the travel; that happens when the thumb is moved there.
        EXPECT_DOUBLE_EQ(s.slider->snapTarget(c.releasedAt), c.snapsTo);
    }
}

TEST(CustomSlider, DraggingReportsMovedValuesWithinTheTravelAndKeepsThePosition) {
    SliderScene s;
    s.slider->barSegments = 3;
    s.slider->snapToSegmentsCenters = true;
    s.slider->snapToMinAndMax = false;
    s.slider->setValue(0.5, false);
    s.settle();
    EXPECT_EQ(s.slider->position(), 2);

    s.touch(TouchPhase::Began, s.thumbX(), kCentreY);
    s.touch(TouchPhase::Moved, SliderScene::xFor(0.7), kCentreY);
    s.touch(TouchPhase::Moved, SliderScene::xFor(0.95), kCentreY);
    s.touch(TouchPhase::Moved, 2000, kCentreY);  // far past the right end
    ASSERT_EQ(s.reports.size(), 3U);
    for (const auto& r : s.reports) {
        EXPECT_EQ(r.phase, "moved");
        EXPECT_EQ(r.position, 2);  // dragging leaves the position alone
    }
    EXPECT_NEAR(s.reports[0].value, 0.7, 1e-9);
    EXPECT_NEAR(s.reports[1].value, 0.95, 1e-9);
    // 688 / 720, about 0.956: the value reported is the one the thumb can show, not the one under
    // the finger.
    const double end = (kBarWidth - 32) / kBarWidth;  // the bar's right end less half the thumb
    EXPECT_NEAR(s.reports[2].value, end, 1e-9);
    EXPECT_DOUBLE_EQ(s.slider->thumbImage().x(), s.slider->travelMax());

    // The finger is captured: the end of the touch off the thumb still snaps it.
    s.touch(TouchPhase::Ended, 2000, 0);
    s.wait(234);
    ASSERT_EQ(s.reports.size(), 4U);
    EXPECT_EQ(s.reports[3].phase, "ended");
    // From 0.956 the nearest centre is 5/6, at x 240, well inside the travel.
    EXPECT_NEAR(s.reports[3].value, 5.0 / 6, 1e-9);
    EXPECT_EQ(s.reports[3].position, 3);
    EXPECT_EQ(s.reports[3].previousPosition, 2);  // during the report: the choice before
    // Moves on only after the listeners have run, so during a report a listener can compare old
    // and new choice, and afterwards the two are equal.
    EXPECT_EQ(s.slider->previousPosition(), 3);
    EXPECT_EQ(s.touchesBeneath, 0);  // the slider consumed every phase
}

TEST(CustomSlider, TheFingerKeepsTheOffsetAtWhichItGrabbedTheThumb) {
    SliderScene s;
    s.slider->setValue(0.5, false);
    s.settle();
    s.touch(TouchPhase::Began, s.thumbX() + 20, kCentreY);  // right of the thumb's centre
    // The finger moves on by 72, a tenth of the bar, so the value goes from 0.5 to 0.6. If the
    // thumb jumped to the finger, it would end at 92 instead of 72.
    s.touch(TouchPhase::Moved, s.thumbX() + 20 + 72, kCentreY);
    EXPECT_NEAR(s.slider->thumbImage().x(), 72, 1e-9);
    EXPECT_NEAR(*s.slider->value(), 0.6, 1e-9);
    s.touch(TouchPhase::Ended, s.thumbX() + 20, kCentreY);
}

TEST(CustomSlider, WithoutSegmentsAReleaseNeitherSnapsNorReports) {
    SliderScene s;
    s.slider->setValue(0.5, false);
    s.settle();
    s.dragTo(0.62);
    // Longer than a glide would take, so a snap or a late "ended" would be seen. Snapping to the
    // ends is on by default and still does nothing without segments.
    s.wait(400);
    // Without this the loop below would pass on an empty list.
    ASSERT_FALSE(s.reports.empty());
    for (const auto& r : s.reports) EXPECT_EQ(r.phase, "moved");
    EXPECT_NEAR(*s.slider->value(), 0.62, 1e-9);
    EXPECT_EQ(s.slider->position(), 0);  // from the earlier setValue: no segments
}

TEST(CustomSlider, SetValueClampsToTheRangeAndTheTravelAndReportsAfterItsMotion) {
    SliderScene s("Assets/Sliders/sliderThumb4.png");
    s.slider->maxStop = 9;
    s.slider->barSegments = 4;
    // Two limits apply one after the other: 2 is cut to the maximum of 1, then the thumb to its
    // travel, 360 - 81 - 9 = 270. The value is read back from there as 630 / 720 = 0.875.
    s.slider->setValue(2, false);
    EXPECT_TRUE(s.reports.empty());  // a motion of 0 ms still ends in the next frame
    s.wait(34);
    ASSERT_EQ(s.reports.size(), 1U);
    EXPECT_EQ(s.reports[0].phase, "ended");
    EXPECT_DOUBLE_EQ(s.slider->thumbImage().x(), kBarWidth / 2 - 81 - 9);
    const double atEnd = (kBarWidth - 81 - 9) / kBarWidth;
    EXPECT_NEAR(s.reports[0].value, atEnd, 1e-9);
    EXPECT_LT(s.reports[0].value, 1);
    EXPECT_EQ(s.slider->position(), 4);
    EXPECT_EQ(s.reports[0].previousPosition, 1);

    // Only the stop on the right was set, so the left end is at -360 + 81 = -279 with no 9 added.
    s.slider->setValue(-3, false);
    s.wait(34);
    EXPECT_DOUBLE_EQ(s.slider->thumbImage().x(), -kBarWidth / 2 + 81);
}

TEST(CustomSlider, SetValueWithThePositionUnchangedStillReportsEnded) {
    SliderScene s;
    s.slider->barSegments = 4;
    s.slider->snapToSegmentsCenters = true;
    s.slider->setValue(0.875, false);
    s.settle();
    // 0.875 and 0.9 both lie in the fourth segment. The report comes anyway, so a listener that
    // acts on a change of choice has to compare the positions itself.
    s.slider->setValue(0.9, true);
    s.wait(100);
    EXPECT_TRUE(s.reports.empty());
    EXPECT_GT(s.slider->thumbImage().x(), SliderScene::xFor(0.875) - kCentreX);  // under way
    s.wait(134);
    ASSERT_EQ(s.reports.size(), 1U);
    EXPECT_EQ(s.reports[0].phase, "ended");
    EXPECT_EQ(s.reports[0].position, 4);
    EXPECT_EQ(s.reports[0].previousPosition, 4);  // a listener sees no change of choice
}

TEST(CustomSlider, ANewerSetValueReplacesAGlideStillUnderWay) {
    SliderScene s;
    s.slider->setValue(0.1, false);
    s.settle();
    s.slider->setValue(0.9, true);
    s.wait(100);
    s.slider->setValue(0.3, true);
    s.wait(400);
    // The glide that was replaced never reports. Code that waits for "ended" after each setValue
    // gets one report for the two calls.
    ASSERT_EQ(s.reports.size(), 1U);
    EXPECT_NEAR(s.reports[0].value, 0.3, 1e-9);
}

TEST(CustomSlider, TheSelectedLabelMaskFollowsTheThumb) {
    SliderScene s;
    auto labels = s.app->display().newGroup(s.slider.get());
    labels->setMask(platform::Mask{"Assets/Sliders/sliderThumb4Mask.png", 64.0, 64.0});
    s.slider->selectedLabelGroup = labels;
    const double sliderWidth = kBarWidth;
    // The mask's x is the thumb's x plus half the bar, half the mask and 3. At value 0.25 the
    // thumb is at -180, which gives -180 + 360 + 32 + 3 = 215.
    auto maskFor = [&](double thumbX) { return thumbX + sliderWidth / 2 + 64.0 / 2 + 3; };

    s.slider->setValue(0.25, true);
    s.wait(100);
    EXPECT_GT(labels->maskX(), 0);  // moving with the thumb
    s.wait(134);
    EXPECT_NEAR(labels->maskX(), maskFor(-kBarWidth / 4), 1e-9);

    s.touch(TouchPhase::Began, s.thumbX(), kCentreY);
    s.touch(TouchPhase::Moved, SliderScene::xFor(0.6), kCentreY);
    // A drag sets the mask together with the thumb, without a glide: 72 + 360 + 32 + 3 = 467.
    EXPECT_NEAR(labels->maskX(), maskFor(SliderScene::xFor(0.6) - kCentreX), 1e-9);  // at once
    s.touch(TouchPhase::Ended, SliderScene::xFor(0.6), kCentreY);

    // A label group without a mask is left alone.
    auto plain = s.app->display().newGroup(s.slider.get());
    s.slider->selectedLabelGroup = plain;
    s.slider->setValue(1, true);
    s.wait(234);
    EXPECT_DOUBLE_EQ(plain->maskX(), 0);
}

TEST(CustomSlider, ADisabledSliderLetsTouchesThroughAndFades) {
    SliderScene s;
    s.slider->barSegments = 2;
    s.slider->setValue(0.5, false);
    s.settle();
    // Unlike the disabled button, a disabled slider does not hold on to its touches, so whatever
    // lies beneath it gets them.
    s.slider->enabled(false);
    EXPECT_FALSE(s.slider->touchEnabled());
    s.wait(100);
    EXPECT_GT(s.slider->alpha(), 0.3);
    s.wait(134);
    EXPECT_DOUBLE_EQ(s.slider->alpha(), 0.3);

    // Taken after the fade and before the drag, to show that a drag on a disabled slider moves
    // nothing.
    const double before = s.slider->thumbImage().x();
    s.dragTo(0.8);
    s.wait(300);
    EXPECT_DOUBLE_EQ(s.slider->thumbImage().x(), before);
    EXPECT_TRUE(s.reports.empty());
    EXPECT_EQ(s.touchesBeneath, 5);  // began, three moves, ended
    EXPECT_DOUBLE_EQ(*s.slider->value(), 0.5);  // the value stays

    s.slider->enabled(true);
    s.wait(234);
    EXPECT_DOUBLE_EQ(s.slider->alpha(), 1);
    s.dragTo(0.8);
    s.wait(234);
    EXPECT_EQ(s.reports.back().phase, "ended");
    // With 2 segments and the default ends the candidates are 0, 0.5 and 1. A release at 0.8 goes
    // to 1, which is in the second segment.
    EXPECT_EQ(s.slider->position(), 2);
}

TEST(CustomSlider, ShowAndHideWithFade) {
    SliderScene s;
    // Without a fade the alpha is set at once, with no frame in between.
    s.slider->hideWithFade(false);
    EXPECT_DOUBLE_EQ(s.slider->alpha(), 0);
    s.slider->showWithFade(true);
    s.wait(150);
    EXPECT_GT(s.slider->alpha(), 0);
    EXPECT_LT(s.slider->alpha(), 1);
    s.wait(200);
    EXPECT_DOUBLE_EQ(s.slider->alpha(), 1);
    s.slider->hideWithFade(true);
    s.wait(334);
    EXPECT_DOUBLE_EQ(s.slider->alpha(), 0);
}

TEST(CustomSlider, AListenerMayRemoveTheSliderWhileItReports) {
    SliderScene s;
    s.slider->barSegments = 2;
    // The scene's own listener reads s.slider too and was added first, so it has to be done with
    // it before this one clears the pointer.
    s.slider->events().addEventListener(CustomSlider::sliderDidSlide, [&](const platform::Event&) {
        s.slider->removeSelf();
        s.slider.reset();
    });
    s.touch(TouchPhase::Began, kCentreX, kCentreY);
    // The move raises the report, and the slider is taken away in the middle of its own touch
    // handling. It must not rely on the stage or the test to keep it alive.
    s.touch(TouchPhase::Moved, kCentreX + 30, kCentreY);
    EXPECT_EQ(s.slider, nullptr);
    // The rest of the touch arrives after its target has gone, and the wait lets any leftover
    // timer fire. Neither may reach the old slider.
    s.touch(TouchPhase::Ended, kCentreX + 30, kCentreY);
    s.wait(300);
}

// Three choice rows in the new-match style (labels twice, the copy on the thumb masked),
// to look at: the picture stays in the shot folder.
TEST(CustomSliderPicture, ChoiceRowsWithTheirThumbs) {
    ControlsFixture f;
    const auto& colors = f.app->colors();
    const std::vector<std::vector<std::string>> rows = {
        {"2", "3", "4"}, {"PASS & PLAY", "ONLINE"}, {"1", "3", "5", "infinite"}};
    const std::vector<double> starts = {0, 0.744, 0.866};
    std::vector<std::shared_ptr<CustomSlider>> sliders;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const int n = static_cast<int>(rows[r].size());
        // The thumb image goes with the number of choices: three of them use sliderThumb3.png,
        // since a thumb must fit its segment.
        const std::string thumb = "Assets/Sliders/sliderThumb" + std::to_string(n) + ".png";
        auto slider = CustomSlider::initWithSliderBarAndThumbImagePaths(f.ui, kBar, thumb);
        slider->minStop = slider->maxStop = 9;
        slider->barSegments = n;
        slider->snapToMinAndMax = false;
        slider->snapToSegmentsCenters = true;
        slider->sliderBar().setFillColor(colors.controlColor);
        slider->thumbImage().setFillColor(colors.controlColor);
        slider->setPosition(400, 250 + 220 * static_cast<double>(r));
        f.stage().insert(slider);
        const double tw = slider->thumbImage().width(), th = slider->thumbImage().height();
        // The masked copy sits so that the mask's x formula puts the mask on the thumb.
        const double shift = kBarWidth / 2 + tw / 2 + CustomSlider::maskOffset;
        auto plain = f.app->display().newGroup(slider.get());
        auto selected = f.app->display().newGroup(slider.get());
        // Undoes the shift that the labels of this group get below, so both copies of a label fall
        // on the same spot. The mask lies in the group's coordinates, at thumb x plus shift, and
        // moving the group back puts it right on the thumb.
        selected->setX(-shift);
        for (int i = 0; i < n; ++i) {
            // The middle of segment i. For three choices that is -240, 0 and 240.
            const double x = -kBarWidth / 2 + (i + 0.5) * kBarWidth / n;
            for (auto* group : {plain.get(), selected.get()}) {
                platform::TextOptions o;
                o.parent = group;
                o.text = rows[r][static_cast<std::size_t>(i)];
                o.x = group == selected.get() ? x + shift : x;
                o.font = f.app->defaults().fonts.titles;
                o.fontSize = 45;
                auto label = f.app->display().newText(o);
                // The copy in the background colour shows only where the mask lets it through, so
                // the text on the thumb changes colour as the thumb passes.
                label->setFillColor(group == plain.get() ? colors.controlColor : colors.appBackgroundColor);
            }
        }
        // The name has no extension, so this gives, for example, sliderThumb3Mask.png. The mask
        // takes the thumb's size, which the shift above relies on.
        selected->setMask(platform::Mask{slider->thumbImageName() + "Mask.png", tw, th});
        slider->selectedLabelGroup = selected;
        // Comes after the label group and its mask are in place, so that this first motion also
        // carries the mask to the thumb.
        slider->setValue(starts[r], false);
        sliders.push_back(slider);
    }
    f.wait(34);
    EXPECT_EQ(sliders[0]->position(), 1);
    EXPECT_EQ(sliders[1]->position(), 2);
    EXPECT_EQ(sliders[2]->position(), 4);
    // The player-count thumb, dragged to the middle choice.
    f.touch(TouchPhase::Began, 400 - 240, 250);
    f.touch(TouchPhase::Moved, 400 - 100, 250);
    // The thumb is let go at -100, a value of 260 / 720 or about 0.36. That is nearer to 0.5 than
    // to 1/6, so it snaps to the middle choice.
    f.touch(TouchPhase::Ended, 400 - 100, 250);
    f.wait(234);
    EXPECT_EQ(sliders[0]->position(), 2);
    const auto file = f.shoot("custom_slider_rows");
    EXPECT_TRUE(std::filesystem::exists(file));

    // The thumb of the player count is drawn where it stands: white at its centre.
    cairo_surface_t* png = cairo_image_surface_create_from_png(file.c_str());
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    // Pixels of the picture per content unit; pixel() uses it to turn stage coordinates into
    // places in the file.
    const double scale = cairo_image_surface_get_width(png) / f.stage().width();
    auto pixel = [&](double x, double y) {
        // Cairo asks for a flush before the pixel memory is read directly.
        cairo_surface_flush(png);
        const auto* data = cairo_image_surface_get_data(png);
        const int stride = cairo_image_surface_get_stride(png);
        // The stride is the length of a row in bytes and can be more than width times 4. Each
        // pixel is a 32-bit word with red in bits 16 to 23 and blue in the lowest eight.
        return *reinterpret_cast<const std::uint32_t*>(data + static_cast<int>(y * scale) * stride +
                                                       static_cast<int>(x * scale) * 4);
    };
    // 80 to the right of the centre and 20 below it: still on the thumb, which reaches 111 to each
    // side, but clear of the digit drawn in the middle.
    const auto onThumb = pixel(400 + sliders[0]->thumbImage().x() + 80, 250 + 20);
    // The shift binds tighter than the &, so this picks out red, and the next line blue.
    EXPECT_GT(onThumb >> 16 & 0xFF, 200U);
    EXPECT_GT(onThumb & 0xFF, 200U);
    // Ends the life of the pixel memory too, so the pixel has to be read before this.
    cairo_surface_destroy(png);
}

}  // namespace
}  // namespace wd
