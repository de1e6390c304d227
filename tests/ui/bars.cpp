// The navigation bar, the five toolbars and the pop-over bar, driven by touches on the
// stage with a manual clock.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/UiHarness.h"
#include "ui/CustomButton.h"
#include "ui/MoreButtonBar.h"
#include "ui/NavigationBar.h"
#include "ui/Toolbar.h"

namespace wd {
namespace {

using platform::Millis;
using wdtest::UiHarness;

// ---- Navigation bar

TEST(NavigationBar, ButtonsExistOnlyWhenTheirImageIsGiven) {
    UiHarness h;
    // The callback argument is empty here, yet the left button still appears: the image path alone
    // decides whether a button is made.
    auto onlyLeft = NavigationBar::create(h.ui, "", {}, h.defaults.backButtonImagePath);
    EXPECT_NE(onlyLeft->leftButton(), nullptr);
    EXPECT_EQ(onlyLeft->rightButton(), nullptr);
    EXPECT_EQ(onlyLeft->title(), nullptr);  // an empty title shows nothing

    auto both = NavigationBar::create(h.ui, "Matches", {}, h.defaults.backButtonImagePath, {},
                                      h.defaults.keyboardButtonImagePath);
    // ASSERT stops the test on a null title, since the lines below dereference it.
    ASSERT_NE(both->title(), nullptr);
    EXPECT_EQ(both->title()->text(), "Matches");
    EXPECT_DOUBLE_EQ(both->title()->fontSize(), 50);
    EXPECT_EQ(both->title()->font(), h.defaults.fonts.navigationBarTitleFont);
    EXPECT_EQ(both->title()->color(), h.colors.controlColor);

    // An empty path counts as no image, so it gives the same null button as leaving the argument
    // out.
    auto none = NavigationBar::create(h.ui, "Only", {}, "");
    EXPECT_EQ(none->leftButton(), nullptr);
}

TEST(NavigationBar, LayoutFollowsTheBarHeightAndTheStatusBar) {
    struct Case {
        const char* model;
        double adjustment;
    };
    // The adjustment is extra bar height on top of a seventh of the width: 800 / 7 = 114.29, so
    // Desktop expects 166.29 and iPad 114.29.
    for (const Case c : {Case{"Desktop", 52}, Case{"iPad", 0}}) {
        UiHarness h(800, 1200, c.model);
        auto bar = NavigationBar::create(h.ui, "Title", {}, h.defaults.backButtonImagePath, {},
                                         h.defaults.doneButtonImagePath);
        // The bar must have its place before the button centres are read below, because those are
        // expected in stage coordinates: x = 50 on the stage is -350 from a bar centred at 400.
        bar->setPosition(400, h.defaults.navBarHeight / 2);
        h.stage.insert(bar);
        SCOPED_TRACE(c.model);
        EXPECT_DOUBLE_EQ(bar->background()->width(), 800);
        EXPECT_DOUBLE_EQ(bar->background()->height(), 800.0 / 7 + c.adjustment);
        EXPECT_TRUE(bar->background()->fill().isGradient());
        EXPECT_EQ(bar->background()->fill().top(), h.colors.toolBarTopGradientColor);
        EXPECT_EQ(bar->background()->fill().bottom(), h.colors.toolBarBottomGradientColor);
        // Half of the extra height goes to the title's offset, 26 on Desktop and 0 on iPad,
        // measured from the bar's own centre. The buttons move down by the same amount, which the
        // check of left.y confirms on the stage.
        EXPECT_DOUBLE_EQ(bar->title()->y(), c.adjustment / 2);
        const auto left = UiHarness::centreOf(*bar->leftButton());
        const auto right = UiHarness::centreOf(*bar->rightButton());
        EXPECT_NEAR(left.x, 50, 1e-9);
        EXPECT_NEAR(right.x, 750, 1e-9);
        EXPECT_NEAR(left.y, h.defaults.navBarHeight / 2 + c.adjustment / 2, 1e-9);
        EXPECT_DOUBLE_EQ(bar->leftButton()->width(), 80);
        EXPECT_EQ(*bar->rightButton()->fillColor(), h.colors.controlColor);
    }
}

TEST(NavigationBar, ReleasesCallTheirCallbackOnceWithTheButtonsName) {
    UiHarness h;
    std::vector<std::string> calls;
    // One recorder serves both sides, so the names in the list show which button called and in
    // which order.
    auto record = [&](const platform::ButtonEvent& e) { calls.push_back(CustomButton::from(e)->name()); };
    auto bar = NavigationBar::create(h.ui, "T", record, h.defaults.backButtonImagePath, record,
                                     h.defaults.doneButtonImagePath);
    bar->setPosition(400, h.defaults.navBarHeight / 2);
    h.stage.insert(bar);
    h.tapOn(*bar->leftButton(), Millis{10});
    h.tapOn(*bar->leftButton(), Millis{10});  // a double tap
    // Time passes before the list is compared, so a call that the second tap merely delayed would
    // be recorded and fail the test.
    h.wait(Millis{400});
    h.tapOn(*bar->rightButton());
    EXPECT_EQ(calls, (std::vector<std::string>{"leftButton", "rightButton"}));
}

// The two waits bracket the end of the fade: at 150 ms the button must still show, and at 150 +
// 160 = 310 ms its alpha must be exactly 0. Showing it again gets the same 310 ms.
TEST(NavigationBar, RightButtonHidesAndShowsOverTheStandardTime) {
    UiHarness h;
    auto bar = NavigationBar::create(h.ui, "T", {}, h.defaults.backButtonImagePath, {},
                                     h.defaults.keyboardButtonImagePath);
    bar->hideRightBarButton();
    h.wait(Millis{150});
    EXPECT_GT(bar->rightButton()->alpha(), 0);
    h.wait(Millis{160});
    EXPECT_DOUBLE_EQ(bar->rightButton()->alpha(), 0);
    bar->showRightBarButton();
    h.wait(Millis{310});
    EXPECT_DOUBLE_EQ(bar->rightButton()->alpha(), 1);
    auto leftOnly = NavigationBar::create(h.ui, "T", {}, h.defaults.backButtonImagePath);
    // There is no assertion here: the call passes if it copes with a null rightButton().
    leftOnly->hideRightBarButton();  // nothing to hide
}

// ---- Toolbar

TEST(Toolbar, EachTypeHasItsButtonsInOrder) {
    UiHarness h;
    const Defaults& d = h.defaults;
    struct Case {
        ToolbarType type;
        std::vector<std::string> images;
    };
    // A path's place in its list is the button's index less one, so reordering a toolbar means
    // reordering its list here. The palette path is written out with its en_GB suffix instead of
    // being read from Defaults.
    const Case cases[] = {
        {ToolbarType::gameToolbar,
         {d.shuffleButtonImagePath, d.recallButtonImagePath, d.swapButtonImagePath, d.passButtonImagePath,
          d.playButtonImagePath, d.nextGameButtonImagePath}},
        {ToolbarType::accountToolbar, {d.createButtonImagePath, d.updateButtonImagePath, d.deleteButtonImagePath}},
        {ToolbarType::newGameToolbar,
         {d.resetButtonImagePath, d.helpButtonImagePath, d.buttonInviteImagePath, d.playButtonImagePath}},
        {ToolbarType::messagingToolbar,
         {d.helpButtonImagePath, d.deleteButtonImagePath, d.buttonRackImagePath,
          "Assets/Buttons/buttonPalette_en_GB.png", d.buttonShareImagePath}},
    };
    for (const auto& c : cases) {
        auto bar = Toolbar::initToolbarWithTypeAndCallbackMethod(h.ui, c.type, {});
        // buttons() can be unset, as it is for the options toolbar, so it is tested before its
        // size is read.
        ASSERT_TRUE(bar->buttons());
        ASSERT_EQ(bar->buttons()->size(), c.images.size());
        // Button indexes start at 1 and the image list at 0: button(6) of the game toolbar is
        // compared with images[5], the next-game image.
        for (std::size_t i = 1; i <= c.images.size(); ++i) {
            CustomButton* b = bar->button(static_cast<int>(i));
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->index(), static_cast<int>(i));
            EXPECT_EQ(b->defaultImage()->path(), c.images[i - 1]);
            EXPECT_EQ(*b->fillColor(), h.colors.controlColor);
        }
    }
}

TEST(Toolbar, RowIsCentredOneSixthOfTheWidthApartBelowTheBarsCentre) {
    struct Case {
        ToolbarType type;
        std::vector<double> xs;  // in the bar, 800 wide: a sixth is 133.33
    };
    // With n buttons in the row, the one at place i from 0 lies at (i - (n - 1) / 2) * s. Three
    // buttons give -133.33, 0 and 133.33; four have none in the middle and give -200, -66.67,
    // 66.67 and 200. The game toolbar lists five places because its sixth button shares the
    // third's.
    const double s = 800.0 / 6;
    const Case cases[] = {
        {ToolbarType::gameToolbar, {-2 * s, -s, 0, s, 2 * s}},
        {ToolbarType::accountToolbar, {-s, 0, s}},
        {ToolbarType::newGameToolbar, {-1.5 * s, -0.5 * s, 0.5 * s, 1.5 * s}},
        {ToolbarType::messagingToolbar, {-2 * s, -s, 0, s, 2 * s}},
    };
    for (const auto& c : cases) {
        UiHarness h;
        auto bar = Toolbar::initToolbarWithTypeAndCallbackMethod(h.ui, c.type, {});
        EXPECT_DOUBLE_EQ(bar->x(), 400);
        // That is 1142.86, and with a height of 114.29 the background's lower edge falls exactly
        // on the stage's bottom at 1200.
        EXPECT_DOUBLE_EQ(bar->y(), 1200 - 800.0 / 14);  // half a rack tile above the bottom
        EXPECT_DOUBLE_EQ(bar->background()->height(), 800.0 / 7);
        EXPECT_DOUBLE_EQ(bar->background()->strokeWidth(), 1);
        EXPECT_EQ(bar->background()->strokeColor(), h.colors.toolBarColor);
        // The loop runs over the expected places, not over the bar's buttons, so the game
        // toolbar's sixth button, which is 120 wide and not 85, is left to the next test.
        for (std::size_t i = 0; i < c.xs.size(); ++i) {
            CustomButton* b = bar->button(static_cast<int>(i + 1));
            EXPECT_NEAR(b->x(), c.xs[i], 1e-9);
            EXPECT_DOUBLE_EQ(b->y(), 5);
            EXPECT_DOUBLE_EQ(b->width(), 85);
            EXPECT_DOUBLE_EQ(b->height(), 85);
        }
    }
}

TEST(Toolbar, GameToolbarHasAHiddenNextGameButtonOnTheThird) {
    UiHarness h;
    auto bar = Toolbar::initToolbarWithTypeAndCallbackMethod(h.ui, ToolbarType::gameToolbar, {});
    CustomButton* next = bar->button(6);
    ASSERT_NE(next, nullptr);
    EXPECT_DOUBLE_EQ(next->alpha(), 0);
    EXPECT_DOUBLE_EQ(next->width(), 120);
    EXPECT_DOUBLE_EQ(next->height(), 85);
    // The two buttons share one place, so a screen that shows the sixth has to hide the third.
    EXPECT_DOUBLE_EQ(next->x(), bar->button(3)->x());
    EXPECT_DOUBLE_EQ(next->y(), bar->button(3)->y());
}

TEST(Toolbar, OptionsToolbarHasOnlyTheVersionLabel) {
    UiHarness h;
    auto bar = Toolbar::initToolbarWithTypeAndCallbackMethod(h.ui, ToolbarType::optionsToolbar, {});
    // A toolbar without buttons has no list at all, not an empty one, and asking it for a button
    // gives null.
    EXPECT_FALSE(bar->buttons());
    EXPECT_EQ(bar->button(1), nullptr);
    ASSERT_NE(bar->versionLabel(), nullptr);
    EXPECT_EQ(bar->versionLabel()->text(), "Version 1.0.5");
    EXPECT_DOUBLE_EQ(bar->versionLabel()->fontSize(), 30);
    EXPECT_EQ(bar->versionLabel()->font(), h.defaults.fonts.titles);
    EXPECT_DOUBLE_EQ(bar->versionLabel()->x(), 0);
}

TEST(Toolbar, TypeNames) {
    EXPECT_EQ(toolbarTypeFromName("gameToolbar"), ToolbarType::gameToolbar);
    EXPECT_EQ(toolbarTypeFromName("newGameToolbar"), ToolbarType::newGameToolbar);
    EXPECT_EQ(toolbarTypeFromName("optionsToolbar"), ToolbarType::optionsToolbar);
    // The lookup is case sensitive, and a name it does not know gives an empty result instead of a
    // default type.
    EXPECT_FALSE(toolbarTypeFromName("gametoolbar"));
}

TEST(Toolbar, EachButtonActsOncePerReleaseAndReportsItsIndex) {
    UiHarness h;
    std::vector<int> pressed;
    auto bar = Toolbar::initToolbarWithTypeAndCallbackMethod(
        h.ui, ToolbarType::gameToolbar,
        [&](const platform::ButtonEvent& e) { pressed.push_back(CustomButton::from(e)->index()); });
    h.stage.insert(bar);
    h.tapOn(*bar->button(5), Millis{10});
    h.wait(Millis{60});
    h.tapOn(*bar->button(5), Millis{10});  // the second release of a double tap is lost
    h.tapOn(*bar->button(1), Millis{10});  // another button has a guard of its own
    // This outlasts button 5's guard, so its next tap counts again.
    h.wait(Millis{400});
    h.tapOn(*bar->button(5));
    h.tapOn(*bar->button(3));  // under it the invisible sixth button takes nothing
    // Five taps leave four entries: 5 is recorded, its quick repeat is dropped, then 1, 5 and 3
    // follow.
    EXPECT_EQ(pressed, (std::vector<int>{5, 1, 5, 3}));

    // The sixth and third buttons swap visibility, and the wait lets both fades finish. The last
    // entry before the tap is 3, so a 6 at the end shows that the sixth button now takes touches
    // in that place.
    bar->button(6)->showWithFade(false);
    bar->button(3)->hideWithFade(false);
    h.wait(Millis{400});
    h.tapOn(*bar->button(6));
    EXPECT_EQ(pressed.back(), 6);
}

// ---- Pop-over bar

struct MoreBarScene {
    // The harness is declared before the module because the module is built from h.ui; members are
    // also destroyed in reverse, so the harness outlives it.
    UiHarness h;
    MoreButtonBar module{h.ui};
    std::shared_ptr<CustomButton> moreButton;
    std::shared_ptr<CustomButton> elsewhere;  // another control beneath the bar's catcher
    std::vector<std::string> pressed;
    int elsewhereReleases = 0;

    MoreBarScene() {
        // Centred at y = 100 and 70 high, this button has its bottom edge at 135, which the layout
        // test uses to place the pointer.
        moreButton = CustomButton::initButtonWithOptions(h.ui, {}, {}, h.defaults.moreButtonImagePath,
                                                         {.x = 650.0, .y = 100.0, .width = 70.0, .height = 70.0});
        h.stage.insert(moreButton);
        // The callback holds the scene's address, so a scene must stay where it was built and not
        // be copied or moved.
        elsewhere = CustomButton::initButtonWithOptions(h.ui, {}, [this](const platform::ButtonEvent&) {
            ++elsewhereReleases;
        }, h.defaults.playButtonImagePath, {.x = 200.0, .y = 900.0});
        h.stage.insert(elsewhere);
    }
    std::vector<MoreButtonItem> items(int n) const {
        const Defaults& d = h.defaults;
        std::vector<MoreButtonItem> all = {{d.refreshButtonImagePath, "refresh"}, {d.chatButtonImagePath, "chat"},
                                           {d.statsButtonImagePath, "stats"},     {d.rulesButtonImagePath, "rules"},
                                           {d.resignButtonImagePath, "resign"},   {d.debugButtonImagePath, "debug"}};
        // Keeps the first n entries, so n must lie between 0 and 6: a larger one would append
        // default entries, and a negative one would turn into a huge size.
        all.resize(static_cast<std::size_t>(n));
        return all;
    }
    std::shared_ptr<MoreButtonBarView> open(int n = 6) {
        return module.showWithButtonPressCallbackFromItemWithButtonArray(
            [this](const platform::ButtonEvent& e) {
                pressed.push_back(CustomButton::from(e)->name());
                // The bar closes after a press because this callback asks it to. The name is
                // recorded first, and the null test covers a press that arrives when the module
                // has no current bar.
                if (auto bar = module.currentButtonBar()) bar->dismissBar();
            },
            *moreButton, items(n));
    }
};

TEST(MoreButtonBar, LaysTheEntriesOutFromRightToLeftUnderTheItem) {
    MoreBarScene s;
    auto bar = s.open(6);
    EXPECT_EQ(s.module.currentButtonBar(), bar);
    // The clock moves only when a test advances it, so the opening fade has not begun to show,
    // while the layout can already be measured.
    EXPECT_DOUBLE_EQ(bar->alpha(), 0);
    ASSERT_EQ(bar->buttons().size(), 6u);
    EXPECT_EQ(bar->buttons()[0]->name(), "refresh");
    for (std::size_t i = 1; i < 6; ++i) {
        const auto a = UiHarness::centreOf(*bar->buttons()[i - 1]), b = UiHarness::centreOf(*bar->buttons()[i]);
        EXPECT_NEAR(a.x - b.x, 85 + 20, 1e-6);  // 20 x sm between them
        EXPECT_NEAR(a.y, b.y, 1e-9);
    }
    // The box ends 50 from the right edge with 20 around the row; the first entry at its right end.
    const auto box = bar->box()->contentBounds();
    EXPECT_NEAR(box.xMax, 750, 1e-6);
    EXPECT_NEAR(UiHarness::centreOf(*bar->buttons()[0]).x, 750 - 20 - 42.5, 1e-6);
    // That is 510 + 100 + 40 = 650, so the box runs from 100 to 750. The sixth entry's centre is
    // 687.5 - 5 * 105 = 162.5, which leaves the same margin of 20 at the left end.
    EXPECT_NEAR(box.width(), 6 * 85 + 5 * 20 + 40, 1e-6);
    EXPECT_NEAR(box.height(), 85 + 40, 1e-6);
    EXPECT_EQ(bar->box()->fill().color(), s.h.colors.toolBarColor);
    EXPECT_EQ(bar->box()->strokeColor(), s.h.colors.controlColor);
    // The pointer's tip is the bar's top, 10 above the more button's bottom edge, at its x.
    const auto pointer = bar->pointer()->contentBounds();
    EXPECT_NEAR((pointer.xMin + pointer.xMax) / 2, 650, 1e-6);
    // The pointer reaches half a stroke width past the box's upper edge, so the two shapes join
    // without a gap.
    EXPECT_NEAR(pointer.yMax, box.yMin + s.h.defaults.alertStrokeWidth / 2, 1e-6);
    // 35 * sqrt(2) / 2 = 24.75 is half the diagonal of a square with side 35. The tip is due at
    // 125, so bar->y() has to be 149.75 less half the stroke width.
    EXPECT_NEAR(bar->y() + s.h.defaults.alertStrokeWidth / 2 - 35 * std::sqrt(2.0) / 2, 100 + 35 - 10, 1e-6);
    // It lies in front of everything.
    EXPECT_EQ(s.h.stage.indexOf(bar.get()), s.h.stage.numChildren() - 1);
}

TEST(MoreButtonBar, FirstOpeningTimeTouchesElsewhereDoNotCloseIt) {
    MoreBarScene s;
    auto bar = s.open();
    s.h.wait(Millis{100});
    s.h.tapOn(*s.elsewhere, Millis{10});
    EXPECT_EQ(s.elsewhereReleases, 1);
    // The catcher does not exist until the opening has ended, which is why this early touch
    // reached the other control and left the bar open.
    EXPECT_EQ(bar->touchCatcher(), nullptr);
    EXPECT_FALSE(bar->isDismissing());
    s.h.wait(Millis{250});
    EXPECT_DOUBLE_EQ(bar->alpha(), 1);
    EXPECT_TRUE(bar->isOpen());
    ASSERT_NE(bar->touchCatcher(), nullptr);
    // The catcher sits directly beneath the bar, so the bar's own entries get a touch first and
    // the catcher covers everything further back.
    EXPECT_EQ(s.h.stage.indexOf(bar->touchCatcher()) + 1, s.h.stage.indexOf(bar.get()));
    EXPECT_DOUBLE_EQ(bar->touchCatcher()->alpha(), 0.01);
}

TEST(MoreButtonBar, ATouchElsewhereAfterTheOpeningClosesItAndReachesTheControlBeneath) {
    MoreBarScene s;
    auto bar = s.open();
    s.h.wait(Millis{350});
    s.h.wait(Millis{400});  // the control's own guard has nothing to do with the bar
    s.h.tapOn(*s.elsewhere, Millis{10});
    // The catcher starts the dismissal without consuming the touch, so a single tap both closes
    // the bar and works the control under it.
    EXPECT_EQ(s.elsewhereReleases, 1);
    EXPECT_TRUE(bar->isDismissing());
    s.h.wait(Millis{350});
    EXPECT_TRUE(bar->isRemoved());
    EXPECT_EQ(s.module.currentButtonBar(), nullptr);
    // The catcher is a sibling of the bar on the stage, not its child, so removing the bar does
    // not remove it as well; a leftover is looked for by name.
    for (const auto& child : s.h.stage.children()) EXPECT_NE(child->name(), "MoreButtonBarTouchCatcher");
    EXPECT_TRUE(s.pressed.empty());
}

TEST(MoreButtonBar, AButtonActsOnceAndTheCallbackClosesTheBar) {
    MoreBarScene s;
    auto bar = s.open();
    s.h.wait(Millis{350});
    // The callback records "stats" and starts the dismissal during this first release, so the
    // second tap meets a bar that is already closing.
    s.h.tapOn(*bar->buttons()[2], Millis{10});
    s.h.tapOn(*bar->buttons()[2], Millis{10});  // the bar is fading: the guard and the dismissal hold
    EXPECT_EQ(s.pressed, (std::vector<std::string>{"stats"}));
    EXPECT_TRUE(bar->dismissBar());  // calls while it fades change nothing
    s.h.wait(Millis{350});
    EXPECT_TRUE(bar->isRemoved());
    EXPECT_EQ(s.module.currentButtonBar(), nullptr);
    EXPECT_EQ(s.elsewhereReleases, 0);
}

TEST(MoreButtonBar, TouchesOnTheBoxAreTakenByTheBar) {
    MoreBarScene s;
    auto bar = s.open(2);
    s.h.wait(Millis{350});
    const auto box = bar->box()->contentBounds();
    // Two entries make a box 2 * 85 + 20 + 40 = 230 wide, and the point lies 8 inside its lower
    // left corner, within the margin of 20. Were the touch to fall through to the catcher, the bar
    // would start to close.
    s.h.tap(box.xMin + 8, box.yMax - 8);  // inside the margin, beside the buttons
    EXPECT_FALSE(bar->isDismissing());
    EXPECT_TRUE(s.pressed.empty());
}

TEST(MoreButtonBar, ABarRemovedBySomeoneElseLeavesNothingBehind) {
    MoreBarScene s;
    auto bar = s.open();
    s.h.wait(Millis{350});
    // This bypasses dismissBar() and its fade. No time passes before the checks, so the module has
    // to forget the bar and drop the catcher at once.
    bar->removeSelf();  // its screen went away
    EXPECT_EQ(s.module.currentButtonBar(), nullptr);
    s.h.tapOn(*s.elsewhere, Millis{10});
    EXPECT_EQ(s.elsewhereReleases, 1);
    for (const auto& child : s.h.stage.children()) EXPECT_NE(child->name(), "MoreButtonBarTouchCatcher");
}

TEST(MoreButtonBar, QueuedCallbacksDoNotReachAModuleThatHasGone) {
    UiHarness h;
    // A plain rectangle serves as the item: the bar needs something to point at, not a
    // CustomButton.
    auto item = h.display.newRect(&h.stage, 600, 100, 70, 70);
    // Declared outside the block so that the view outlives the module that opened it.
    std::shared_ptr<MoreButtonBarView> bar;
    {
        MoreButtonBar module(h.ui);
        bar = module.showWithButtonPressCallbackFromItemWithButtonArray({}, *item, {{"Assets/Buttons/chatButton.png", "chat"}});
        // At 100 ms the opening is still running, so its end is still queued when the module is
        // destroyed at the closing brace.
        h.wait(Millis{100});
    }
    h.wait(Millis{400});  // the opening's end finds no module
    EXPECT_EQ(bar->touchCatcher(), nullptr);
    // The view can still fade out and remove itself without its module.
    bar->dismissBar();
    h.wait(Millis{400});
    EXPECT_TRUE(bar->isRemoved());
}

}  // namespace
}  // namespace wd
