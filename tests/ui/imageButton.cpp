// The image button under a scripted finger on the headless renderer: the pressed look,
// press and release, a touch that leaves and ends outside, the enabled flag, tint, label
// buttons, and listeners of widgets built on the button.
#include <gtest/gtest.h>

#include <cairo.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/ImageButton.h"
#include "platform/Renderer.h"
#include "platform/Stage.h"

using namespace platform;
using Lines = std::vector<std::string>;

namespace {

struct Rgb {
    int r, g, b;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};
// The test framework prints values through this operator, so a failed colour check shows its three
// channels and not raw bytes.
std::ostream& operator<<(std::ostream& os, const Rgb& c) { return os << "(" << c.r << "," << c.g << "," << c.b << ")"; }

// The picture is half the button's size in each direction, but being one flat colour it gives the
// same centre pixel at any scale. The drawing context is released before the surface is written,
// and the surface goes last.
void writeSolidPng(const std::filesystem::path& file, double r, double g, double b) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 100, 50);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, r, g, b);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_write_to_png(s, file.c_str());
    cairo_surface_destroy(s);
}

const char* phaseName(TouchPhase p) { return touchPhaseName(p); }

// Puts a button on a real stage with a software renderer. Tests send touches to the stage, read
// the look back with at() and the callbacks with take(); the buttons' callbacks and the pads all
// append to the one log, so its order shows who was called first.
class ButtonTouches : public ::testing::Test {
protected:
    // The process id keeps test processes that run at the same time out of each other's directory,
    // which TearDown deletes whole.
    std::filesystem::path resources =
        std::filesystem::temp_directory_path() / ("wd_image_button_" + std::to_string(::getpid()));
    // The order of these members matters: the stage is built with the clock and the renderer with
    // the stage, and destruction runs the other way round.
    ManualClock clock;
    Stage stage{800, 1200, clock};
    std::unique_ptr<Display> display;
    std::unique_ptr<Renderer> renderer;
    Lines log;

    void SetUp() override {
        std::filesystem::create_directories(resources / "Assets");
        // The resting image is red and the pressed one green, so a single pixel tells which of the
        // two is shown.
        writeSolidPng(resources / "Assets/up.png", 1, 0, 0);
        writeSolidPng(resources / "Assets/down.png", 0, 1, 0);
        display = std::make_unique<Display>(1.0, resources);
        renderer = std::make_unique<Renderer>(stage, DisplayConfig{}, resources);
        // Blue is neither button colour, so a button that is not drawn at all cannot pass for a
        // resting or a pressed one.
        stage.setBackgroundColor(Color{0, 0, 1, 1});
    }
    void TearDown() override {
        // The renderer was given this directory, so it is released before the files are removed.
        renderer.reset();
        std::filesystem::remove_all(resources);
    }

    // A 200 × 100 image button centred at (400, 600) that logs its callbacks.
    std::shared_ptr<ImageButton> imageButton(GroupObject* parent = nullptr) {
        ImageButtonOptions o;
        o.id = "play";
        o.x = 400;
        o.y = 600;
        o.width = 200;
        o.height = 100;
        o.defaultFile = "Assets/up.png";
        o.overFile = "Assets/down.png";
        o.onPress = [this](const ButtonEvent& e) { log.push_back(std::string("press ") + e.target->id()); };
        o.onRelease = [this](const ButtonEvent& e) { log.push_back(std::string("release ") + e.target->id()); };
        o.onEvent = [this](const ButtonEvent& e) { log.push_back(std::string("event ") + phaseName(e.phase)); };
        return ImageButton::create(*display, stage, std::move(o), parent ? parent : &stage);
    }
    // A listener-carrying rectangle that logs the touches it gets.
    std::shared_ptr<RectObject> pad(const std::string& name, double x, double y, double w, double h) {
        auto r = display->newRect(&stage, x, y, w, h);
        r->setFillColor(Color{0, 0, 0, 1});
        // The name is captured by value because the listener outlives this call. Returning true
        // marks the touch as handled, so it goes no further down.
        r->addTouchListener([this, name](const TouchEvent& e) {
            log.push_back(name + " " + phaseName(e.phase));
            return true;
        });
        return r;
    }
    // Renders afresh on each call, so the pixel reflects the latest state. Rows are stepped by the
    // stride, not by width times four: with a stride of 3200, (400, 600) lies at byte 600 * 3200 +
    // 400 * 4 = 1921600. The 32-bit pixel holds red in bits 16 to 23, green in 8 to 15 and blue in
    // the lowest eight.
    Rgb at(double x, double y) {
        renderer->render();
        cairo_surface_t* s = renderer->surface();
        cairo_surface_flush(s);
        const unsigned char* data = cairo_image_surface_get_data(s);
        const auto p = *reinterpret_cast<const std::uint32_t*>(data + static_cast<int>(y) * cairo_image_surface_get_stride(s) +
                                                                static_cast<int>(x) * 4);
        return {static_cast<int>(p >> 16 & 0xFF), static_cast<int>(p >> 8 & 0xFF), static_cast<int>(p & 0xFF)};
    }
    // Hands over the lines and leaves the log empty, so a later check in the same test sees only
    // what came after this one.
    Lines take() { return std::exchange(log, {}); }
    static constexpr Rgb red{255, 0, 0}, green{0, 255, 0};
};

}  // namespace

TEST_F(ButtonTouches, ThePressedImageShowsWhileTheFingerIsOnTheButton) {
    auto button = imageButton();
    EXPECT_EQ(at(400, 600), red);
    EXPECT_TRUE(stage.touch(TouchPhase::Began, 420, 610));
    EXPECT_TRUE(button->isPressed());
    EXPECT_EQ(at(400, 600), green);
    // The focus goes to the button's last child and not to the button itself; code that compares
    // the focus with the button would find no match.
    EXPECT_EQ(stage.focus(0), button->child(button->numChildren() - 1).get());
    stage.touch(TouchPhase::Ended, 430, 620);
    EXPECT_FALSE(button->isPressed());
    EXPECT_EQ(at(400, 600), red);
    // onPress and onRelease each run before the onEvent call for the same phase.
    EXPECT_EQ(take(), (Lines{"press play", "event began", "release play", "event ended"}));
}

TEST_F(ButtonTouches, ATouchThatLeavesAndEndsOutsideIsNoRelease) {
    auto button = imageButton();
    pad("neighbour", 400, 900, 200, 100);
    stage.touch(TouchPhase::Began, 400, 600);
    stage.touch(TouchPhase::Moved, 400, 900);  // over the neighbour: the button keeps the touch
    EXPECT_FALSE(button->isPressed());
    EXPECT_EQ(at(400, 600), red);
    // The button spans y 550 to 650, so 620 is inside again. The pressed look returns, but the log
    // below holds no second press.
    stage.touch(TouchPhase::Moved, 400, 620);
    EXPECT_TRUE(button->isPressed());
    stage.touch(TouchPhase::Moved, 400, 905);
    stage.touch(TouchPhase::Ended, 400, 905);
    EXPECT_FALSE(button->isPressed());
    // A lift outside reaches onEvent as cancelled, not ended. The neighbour logs nothing although
    // the finger was over it twice.
    EXPECT_EQ(take(), (Lines{"press play", "event began", "event moved", "event moved", "event moved",
                             "event cancelled"}));
}

TEST_F(ButtonTouches, ComingBackOntoTheButtonAndLiftingThereIsARelease) {
    imageButton();
    stage.touch(TouchPhase::Began, 400, 600);
    stage.touch(TouchPhase::Moved, 700, 100);
    // (490, 640) is ten units inside the corner at (500, 650). Where the finger lifts decides
    // about the release, not the path it took.
    stage.touch(TouchPhase::Moved, 490, 640);
    stage.touch(TouchPhase::Ended, 490, 640);
    EXPECT_EQ(take(), (Lines{"press play", "event began", "event moved", "event moved", "release play",
                             "event ended"}));
}

TEST_F(ButtonTouches, ACancelledTouchIsNoRelease) {
    auto button = imageButton();
    stage.touch(TouchPhase::Began, 400, 600);
    stage.cancelAllTouches();
    EXPECT_FALSE(button->isPressed());
    EXPECT_EQ(take(), (Lines{"press play", "event began", "event cancelled"}));
}

TEST_F(ButtonTouches, ADisabledButtonCallsNothingButStillTakesTheTouch) {
    // The pad is made first and so lies under the button; a touch that fell through would leave a
    // line in the log.
    pad("beneath", 400, 600, 400, 300);
    auto button = imageButton();
    button->setEnabled(false);
    EXPECT_TRUE(stage.touch(TouchPhase::Began, 400, 600));
    EXPECT_EQ(at(400, 600), red);
    stage.touch(TouchPhase::Ended, 400, 600);
    EXPECT_TRUE(log.empty());

    button->setEnabled(true);
    stage.touch(TouchPhase::Began, 400, 600);
    stage.touch(TouchPhase::Ended, 400, 600);
    EXPECT_EQ(take(), (Lines{"press play", "event began", "release play", "event ended"}));
}

TEST_F(ButtonTouches, DisablingDuringAPressEndsItWithoutARelease) {
    auto button = imageButton();
    stage.touch(TouchPhase::Began, 400, 600);
    button->setEnabled(false);
    // The press ends inside setEnabled, before the finger lifts, and the later lift reaches
    // neither onRelease nor onEvent.
    EXPECT_FALSE(button->isPressed());
    EXPECT_EQ(at(400, 600), red);
    stage.touch(TouchPhase::Ended, 400, 600);
    EXPECT_EQ(take(), (Lines{"press play", "event began"}));
}

TEST_F(ButtonTouches, AnInvisibleOrTransparentButtonTakesNoTouch) {
    pad("beneath", 400, 600, 400, 300);
    auto button = imageButton();
    for (int i = 0; i < 2; ++i) {
        if (i == 0) button->setAlpha(0);
        else {
            // Alpha goes back to 1 first, so the second pass tests the visible flag alone.
            button->setAlpha(1);
            button->setIsVisible(false);
        }
        stage.touch(TouchPhase::Began, 400, 600);
        stage.touch(TouchPhase::Ended, 400, 600);
        EXPECT_EQ(take(), (Lines{"beneath began", "beneath ended"}));
    }
}

TEST_F(ButtonTouches, TintColoursBothImages) {
    auto button = imageButton();
    button->setFillColor(Color{0.5, 0.5, 0.5, 1});
    EXPECT_EQ(button->tint(), (Color{0.5, 0.5, 0.5, 1}));
    EXPECT_EQ(button->defaultImage()->tint(), (Color{0.5, 0.5, 0.5, 1}));
    EXPECT_EQ(button->overImage()->tint(), (Color{0.5, 0.5, 0.5, 1}));
    // The tint multiplies the image: red 255 * 0.5 is 127.5, hence 128 with a tolerance of 2, and
    // green stays 0.
    const Rgb dimmed = at(400, 600);
    EXPECT_NEAR(dimmed.r, 128, 2);
    EXPECT_EQ(dimmed.g, 0);
}

TEST_F(ButtonTouches, ListenersOnTheButtonSeeEveryPhaseAfterItsOwnHandling) {
    auto button = imageButton();
    // The listener is stored in the button, so it takes a plain pointer; a shared one would make
    // the button keep itself alive.
    button->addTouchListener([this, b = button.get()](const TouchEvent& e) {
        log.push_back(std::string("widget ") + phaseName(e.phase) + (b->isPressed() ? " pressed" : " at rest"));
        return true;
    });
    stage.touch(TouchPhase::Began, 400, 600);
    stage.touch(TouchPhase::Moved, 400, 1000);
    stage.touch(TouchPhase::Ended, 400, 1000);
    // The added listener gets the raw phase, so the lift outside is ended for it while onEvent
    // reports cancelled. The pressed state it reads is already the new one.
    EXPECT_EQ(take(), (Lines{"press play", "event began", "widget began pressed", "event moved", "widget moved at rest",
                             "event cancelled", "widget ended at rest"}));
    // Disabling silences the button's own callbacks only; listeners added to it still receive the
    // touch.
    button->setEnabled(false);
    stage.touch(TouchPhase::Began, 400, 600);
    EXPECT_EQ(take(), (Lines{"widget began at rest"}));
}

TEST_F(ButtonTouches, AReleaseThatRemovesTheButtonIsSafe) {
    auto button = imageButton();
    // The callback below is stored in the button, so it holds a weak pointer; a strong one would
    // keep the button alive and the expiry check would fail.
    std::weak_ptr<ImageButton> weak = button;
    button->setOnRelease([this, weak](const ButtonEvent&) {
        if (auto b = weak.lock()) b->removeSelf();
        log.push_back("removed");
    });
    button.reset();  // the stage holds the only reference
    stage.touch(TouchPhase::Began, 400, 600);
    stage.touch(TouchPhase::Ended, 400, 600);
    EXPECT_TRUE(weak.expired());
    // onEvent still runs after the callback has removed the button, so the button has to stay
    // alive until its own touch handling is over. The expiry above shows that it is freed after
    // that.
    EXPECT_EQ(take(), (Lines{"press play", "event began", "removed", "event ended"}));
}

TEST_F(ButtonTouches, ALabelButtonFitsItsLabelAndChangesColourWhilePressed) {
    ImageButtonOptions o;
    o.label = "PLAY NOW";
    o.fontSize = 40;
    // Each pair holds the resting colour first and the pressed colour second.
    o.fillColor = {{1, 0, 0, 1}, {0, 1, 0, 1}};
    o.labelColor = {{1, 1, 1, 1}, {0, 0, 0, 1}};
    o.x = 400;
    o.y = 300;
    o.onRelease = [this](const ButtonEvent&) { log.push_back("release"); };
    auto button = ImageButton::create(*display, stage, std::move(o), &stage);
    ASSERT_NE(button->labelText(), nullptr);
    ASSERT_NE(button->shape(), nullptr);
    EXPECT_EQ(button->label(), "PLAY NOW");
    EXPECT_GT(button->width(), button->labelText()->textWidth());
    EXPECT_GT(button->height(), button->labelText()->textHeight());
    // Sampling four units in from the left edge keeps glyph pixels out of the colour check: a
    // width of 240 gives 400 - 120 + 4 = 284.
    const double edgeX = 400 - button->width() / 2 + 4;  // inside the shape, left of the label
    EXPECT_EQ(at(edgeX, 300), red);
    stage.touch(TouchPhase::Began, 400, 300);
    EXPECT_EQ(at(edgeX, 300), green);
    EXPECT_EQ(button->labelText()->color(), (Color{0, 0, 0, 1}));
    stage.touch(TouchPhase::Ended, 400, 300);
    EXPECT_EQ(at(edgeX, 300), red);
    EXPECT_EQ(button->labelText()->color(), (Color{1, 1, 1, 1}));
    EXPECT_EQ(take(), (Lines{"release"}));
}

TEST_F(ButtonTouches, ALabelTooLongForAFixedWidthIsDrawnSmallerInsideTheButton) {
    ImageButtonOptions o;
    o.label = "NEW MATCH";
    o.fontSize = 40;
    o.width = 150;
    o.height = 60;
    o.x = 400;
    o.y = 300;
    auto button = ImageButton::create(*display, stage, std::move(o), &stage);
    const auto* label = button->labelText();
    ASSERT_NE(label, nullptr);
    // textWidth is the width before scaling, so the drawn width is that times xScale: 200 at a
    // scale of 0.7 would draw 140 wide.
    ASSERT_GT(label->textWidth(), 150) << "the title is wider than the button at its size";
    EXPECT_LT(label->textWidth() * label->xScale(), 150);
    EXPECT_DOUBLE_EQ(label->xScale(), label->yScale()) << "shrunk, not squeezed";
    const Bounds b = button->contentBounds();
    EXPECT_NEAR(b.xMax - b.xMin, 150, 1) << "nothing sticks out of the button";
    // The scale is worked out again for each new label and does not stay at the last shrink.
    button->setLabel("OK");
    EXPECT_DOUBLE_EQ(button->labelText()->xScale(), 1) << "a title that fits keeps its size";
}

TEST_F(ButtonTouches, AnchorsPlaceTheButtonLikeAnyObject) {
    auto button = imageButton();
    // With the anchor at the top left and the position at the origin, the button covers 0 to 200
    // by 0 to 100, and the touch at (10, 10) shows that hit testing follows the move.
    button->setAnchor(0, 0);
    button->setPosition(0, 0);
    const Bounds b = button->contentBounds();
    EXPECT_NEAR(b.xMin, 0, 1e-9);
    EXPECT_NEAR(b.yMin, 0, 1e-9);
    EXPECT_NEAR(b.width(), 200, 1e-9);
    stage.touch(TouchPhase::Began, 10, 10);
    EXPECT_TRUE(button->isPressed());
}
