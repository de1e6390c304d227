// The check box: two image buttons, toggled on the press with the callback after the
// change, setState without the callback; driven by touches on the stage.
#include <gtest/gtest.h>

#include <cairo.h>

#include <optional>
#include <vector>

#include "core/Colors.h"
#include "core/Defaults.h"
#include "support/ControlsFixture.h"
#include "ui/CheckBoxSwitch.h"

namespace wd {
namespace {

using platform::TouchPhase;
using wdtest::ControlsFixture;

struct CheckBoxScene : ControlsFixture {
    std::shared_ptr<CheckBoxSwitch> box;
    std::vector<bool> calls;  // isOn as each callback saw it

    CheckBoxScene() {
        box = CheckBoxSwitch::newWithOnPressCallback(ui, [this](CheckBoxSwitch& b) {
            EXPECT_EQ(&b, box.get());
            calls.push_back(b.isOn());
        });
        box->setPosition(400, 600);
        stage().insert(box);
    }
};

TEST(CheckBoxSwitch, StartsOffWithTwoTintedImageButtonsOneOverTheOther) {
    CheckBoxScene s;
    EXPECT_FALSE(s.box->isOn());
    const auto& d = s.app->defaults();
    ASSERT_NE(s.box->onSwitch().defaultImage(), nullptr);
    EXPECT_EQ(s.box->onSwitch().defaultImage()->path(), d.checkBoxOnImagePath);
    EXPECT_EQ(s.box->offSwitch().defaultImage()->path(), d.checkBoxOffImagePath);
    for (auto* sw : {&s.box->onSwitch(), &s.box->offSwitch()}) {
        EXPECT_DOUBLE_EQ(sw->width(), 64);
        EXPECT_DOUBLE_EQ(sw->height(), 64);
        EXPECT_DOUBLE_EQ(sw->x(), 0);
        EXPECT_DOUBLE_EQ(sw->y(), 0);
        EXPECT_EQ(sw->tint(), s.app->colors().controlColor);
    }
    EXPECT_DOUBLE_EQ(s.box->onSwitch().alpha(), 0);
    EXPECT_DOUBLE_EQ(s.box->offSwitch().alpha(), 1);
}

TEST(CheckBoxSwitch, APressTogglesItAndThenCallsBackEachTime) {
    CheckBoxScene s;
    EXPECT_TRUE(s.touch(TouchPhase::Began, 400, 600));
    // On the press already, not on the release.
    ASSERT_EQ(s.calls, std::vector<bool>{true});
    EXPECT_DOUBLE_EQ(s.box->onSwitch().alpha(), 1);
    EXPECT_DOUBLE_EQ(s.box->offSwitch().alpha(), 0);
    s.touch(TouchPhase::Ended, 400, 600);
    EXPECT_EQ(s.calls.size(), 1U);

    s.wait(100);
    s.touch(TouchPhase::Began, 410, 590);
    s.touch(TouchPhase::Ended, 410, 590);
    EXPECT_EQ(s.calls, (std::vector<bool>{true, false}));
    EXPECT_FALSE(s.box->isOn());
    EXPECT_DOUBLE_EQ(s.box->onSwitch().alpha(), 0);
    EXPECT_EQ(s.touchesBeneath, 0);  // the visible button took every touch

    s.touch(TouchPhase::Began, 400, 700);  // off the box
    s.touch(TouchPhase::Ended, 400, 700);
    EXPECT_EQ(s.calls.size(), 2U);
    EXPECT_EQ(s.touchesBeneath, 2);
}

TEST(CheckBoxSwitch, SetStateChangesTheLookWithoutTheCallback) {
    CheckBoxScene s;
    const std::optional<bool> states[] = {true, std::nullopt, true, false, std::nullopt};
    const bool after[] = {true, true, true, false, false};
    for (std::size_t i = 0; i < std::size(states); ++i) {
        s.box->setState(states[i]);
        EXPECT_EQ(s.box->isOn(), after[i]) << i;
        EXPECT_DOUBLE_EQ(s.box->onSwitch().alpha(), after[i] ? 1 : 0) << i;
        EXPECT_DOUBLE_EQ(s.box->offSwitch().alpha(), after[i] ? 0 : 1) << i;
    }
    EXPECT_TRUE(s.calls.empty());

    s.box->setState(true);
    s.touch(TouchPhase::Began, 400, 600);  // the on image takes the touch now
    s.touch(TouchPhase::Ended, 400, 600);
    EXPECT_EQ(s.calls, std::vector<bool>{false});
}

TEST(CheckBoxSwitch, TheCallbackMayRemoveTheCheckBox) {
    ControlsFixture f;
    std::shared_ptr<CheckBoxSwitch> box;
    int calls = 0;
    box = CheckBoxSwitch::newWithOnPressCallback(f.ui, [&](CheckBoxSwitch& b) {
        ++calls;
        EXPECT_TRUE(b.isOn());
        b.removeSelf();
        box.reset();
    });
    box->setPosition(400, 600);
    f.stage().insert(box);
    f.touch(TouchPhase::Began, 400, 600);
    f.touch(TouchPhase::Ended, 400, 600);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(box, nullptr);
}

// An options-style row of check boxes, on and off, to look at; the on image shows its
// check mark cut out of a filled box, the off one an empty outline.
TEST(CheckBoxSwitchPicture, OnAndOff) {
    ControlsFixture f;
    std::vector<std::shared_ptr<CheckBoxSwitch>> boxes;
    for (int i = 0; i < 4; ++i) {
        auto box = CheckBoxSwitch::newWithOnPressCallback(f.ui, {});
        box->setPosition(250 + 100 * i, 600);
        box->setState(i % 2 == 0);
        f.stage().insert(box);
        boxes.push_back(box);
    }
    f.touch(TouchPhase::Began, 550, 600);  // the last one, off, pressed on
    f.touch(TouchPhase::Ended, 550, 600);
    EXPECT_TRUE(boxes[3]->isOn());
    const auto file = f.shoot("check_box_switch");

    cairo_surface_t* png = cairo_image_surface_create_from_png(file.c_str());
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    const double scale = cairo_image_surface_get_width(png) / f.stage().width();
    cairo_surface_flush(png);
    auto isWhite = [&](double x, double y) {
        const auto* data = cairo_image_surface_get_data(png);
        const int stride = cairo_image_surface_get_stride(png);
        const auto p = *reinterpret_cast<const std::uint32_t*>(data + static_cast<int>(y * scale) * stride +
                                                                static_cast<int>(x * scale) * 4);
        return (p >> 16 & 0xFF) > 230 && (p >> 8 & 0xFF) > 230 && (p & 0xFF) > 230;
    };
    // On: the filled box near its corner; off: the ground shows there inside the outline.
    EXPECT_TRUE(isWhite(250 - 10, 600 - 10));
    EXPECT_FALSE(isWhite(350 - 10, 600 - 10));
    EXPECT_TRUE(isWhite(550 - 10, 600 - 10));
    cairo_surface_destroy(png);
}

}  // namespace
}  // namespace wd
