// The drop-down banner on the manual clock: its timings and positions, the queue, the drop
// rules, bars that go away, cleanup, the sound, and the game screen's bar.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/AppState.h"
#include "core/Defaults.h"
#include "support/ModalHarness.h"
#include "ui/NavigationBar.h"

using namespace std::string_literals;
using wdtest::ModalHarness;

namespace {

// Milliseconds. One banner lives down + stays + up = 7000 ms, so the tests wait 6999 ms to find it
// still there and one more to find it gone.
constexpr int down = 2000, stays = 3000, up = 2000;  // the banner's motion and wait

// A screen's view with its content and navigation bar. The shared pointers keep these objects
// alive even after they leave the display, so a test that wants a bar truly destroyed has to reset
// them as well.
struct Screen {
    std::shared_ptr<platform::GroupObject> view;
    std::shared_ptr<wd::NavigationBar> bar;
    std::shared_ptr<platform::RectObject> content;

    // Without a barName the banner becomes a child of the bar; with playingBoardBarName it becomes
    // a sibling of the bar inside the view.
    Screen(ModalHarness& h, const std::string& barName = {}) {
        const wd::Defaults& d = h.app->defaults();
        view = h.app->display().newGroup(&h.stage());
        content = h.app->display().newRect(view.get(), h.stage().width() / 2, 600, h.stage().width(), 1000);
        content->setFillColor(platform::Color{0.2, 0.3, 0.5, 1});
        bar = wd::NavigationBar::create(h.ui.ui, "Game", {}, d.backButtonImagePath);
        bar->barName = barName;
        view->insert(bar);
        bar->setPosition(h.stage().width() / 2, d.navBarHeight / 2);
    }
};

// Both helpers dereference the current banner without a check, so call them only while one is up.
double bannerBottom(ModalHarness& h) { return h.dropDownAlert.currentAlertView()->contentBounds().yMax; }
double bannerTop(ModalHarness& h) { return h.dropDownAlert.currentAlertView()->contentBounds().yMin; }

}  // namespace

TEST(DropDownAlert, ComesDownOverTwoSecondsStaysThreeAndGoesBackUpOverTwo) {
    ModalHarness h;
    Screen s(h);
    // Measured on the background before the banner joins the bar, which gives one fixed line to
    // compare all later positions with.
    const double barBottom = s.bar->background()->contentBounds().yMax;
    h.dropDownAlert.showWithMessageFromDisplayGroup("Ann played CAT and scored 6"s, s.bar, false);
    // Holding the banner here lets the end of the test ask isRemoved() after the alert itself has
    // let go of it.
    auto banner = h.dropDownAlert.currentAlertView();
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->parent(), s.bar.get());
    EXPECT_EQ(s.bar->indexOf(banner.get()), 0);  // behind the bar's parts
    const double height = banner->contentBounds().height();
    EXPECT_NEAR(bannerBottom(h), barBottom, 1e-6);  // hidden behind the bar
    EXPECT_NEAR(banner->contentBounds().width(), h.stage().width(), 1e-6);

    h.wait(1000);
    // At 1000 of 2000 ms a linear motion would be exactly half a height down; being past that
    // shows the easing.
    EXPECT_GT(bannerBottom(h), barBottom + height / 2);  // the spring runs ahead
    h.wait(down - 1000);
    EXPECT_NEAR(bannerTop(h), barBottom, 1e-6);  // shown: its top on the bar's bottom
    h.shoot("drop_down_alert_shown");
    h.wait(stays);
    EXPECT_NEAR(bannerTop(h), barBottom, 1e-6);
    h.wait(up - 1);
    EXPECT_NE(h.dropDownAlert.currentAlertView(), nullptr);
    h.wait(1);
    EXPECT_EQ(h.dropDownAlert.currentAlertView(), nullptr);
    EXPECT_FALSE(h.dropDownAlert.currentAlertViewMessage().has_value());
    EXPECT_TRUE(banner->isRemoved());
}

// The second request waits its turn and is started by the end of the first, with no gap and no
// further call.
TEST(DropDownAlert, TheNextBannerStartsDownWhenTheFirstIsBackUp) {
    ModalHarness h;
    Screen s(h);
    h.dropDownAlert.showWithMessageFromDisplayGroup("first"s, s.bar, false);
    h.dropDownAlert.showWithMessageFromDisplayGroup("second"s, s.bar, false);
    EXPECT_EQ(h.dropDownAlert.queuedRequests(), 1u);
    h.wait(down + stays + up - 1);
    // At 6999 ms the first is still current. The next millisecond both removes it and starts the
    // second, which also leaves the queue.
    EXPECT_EQ(h.dropDownAlert.currentAlertViewMessage(), "first");
    h.wait(1);
    EXPECT_EQ(h.dropDownAlert.currentAlertViewMessage(), "second");
    EXPECT_EQ(h.dropDownAlert.queuedRequests(), 0u);
}

// A request equal to the banner on screen is dropped in each phase of its life, while a different
// text is queued. The waits of 100, 2100 and 5100 ms fall into coming down, staying and going up.
TEST(DropDownAlert, DropRules) {
    struct Case {
        const char* name;
        int waitBefore;  // after the first banner ("up") started
        std::string message;
        bool queued;
    };
    const std::vector<Case> cases = {
        {"the same message while coming down", 100, "up", false},
        {"the same message while shown", down + 100, "up", false},
        {"the same message while going up", down + stays + 100, "up", false},
        {"another message waits", down + 100, "other", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new harness for each case, so that no clock time, banner or queue carries over from
        // the one before.
        ModalHarness h;
        Screen s(h);
        h.dropDownAlert.showWithMessageFromDisplayGroup("up"s, s.bar, false);
        h.wait(c.waitBefore);
        h.dropDownAlert.showWithMessageFromDisplayGroup(c.message, s.bar, false);
        // The banner on screen isn't counted in the queue, so 0 means the second request was
        // dropped.
        EXPECT_EQ(h.dropDownAlert.queuedRequests(), c.queued ? 1u : 0u);
    }
    // After the banner has gone, the same message shows again.
    ModalHarness h;
    Screen s(h);
    h.dropDownAlert.showWithMessageFromDisplayGroup("up"s, s.bar, false);
    h.wait(down + stays + up);
    h.dropDownAlert.showWithMessageFromDisplayGroup("up"s, s.bar, false);
    EXPECT_EQ(h.dropDownAlert.currentAlertViewMessage(), "up");
}

TEST(DropDownAlert, ARequestForABarThatHasGoneIsDropped) {
    ModalHarness h;
    Screen s(h);
    // The test still holds the bar, so its pointer isn't null. The request has to be refused
    // because the bar was removed, a different case from the null bar further down.
    s.bar->removeSelf();
    h.dropDownAlert.showWithMessageFromDisplayGroup("late"s, s.bar, false);
    EXPECT_EQ(h.dropDownAlert.currentAlertView(), nullptr);
    h.dropDownAlert.showWithMessageFromDisplayGroup("none"s, nullptr, false);
    EXPECT_EQ(h.dropDownAlert.currentAlertView(), nullptr);
    EXPECT_EQ(h.dropDownAlert.queuedRequests(), 0u);
}

// The first banner is up and two requests wait. When the chat bar's turn comes its request is
// skipped, and the one behind it starts in the same step, at 7000 ms.
TEST(DropDownAlert, AQueuedBannerNeverReachesABarThatWentAndTheOneBehindItStillComes) {
    ModalHarness h;
    Screen game(h), chat(h);
    h.dropDownAlert.showWithMessageFromDisplayGroup("on the game bar"s, game.bar, false);
    h.dropDownAlert.showWithMessageFromDisplayGroup("for the chat"s, chat.bar, false);
    h.dropDownAlert.showWithMessageFromDisplayGroup("game again"s, game.bar, false);
    // The chat view closes: its bar goes, and so does the group it was in.
    chat.view->removeSelf();
    // Taken before the resets to watch the bar's lifetime. If the queued request owned the bar,
    // expired() would stay false once the test's own pointers are gone.
    std::weak_ptr<platform::GroupObject> chatBar = chat.bar;
    chat.bar.reset();
    chat.view.reset();
    chat.content.reset();
    EXPECT_TRUE(chatBar.expired());
    h.wait(down + stays + up);
    EXPECT_EQ(h.dropDownAlert.currentAlertViewMessage(), "game again");
    EXPECT_EQ(h.dropDownAlert.currentAlertView()->parent(), game.bar.get());
    EXPECT_EQ(h.dropDownAlert.queuedRequests(), 0u);
}

// The steps that end a banner must still lead to the next request when its bar is removed halfway.
// A "next" that started as early as 1000 ms would run until 8000 ms, so the check at 7000 ms
// accepts an early start too.
TEST(DropDownAlert, ABarRemovedWhileItsBannerIsDownDoesNotHoldUpTheQueue) {
    ModalHarness h;
    Screen game(h), other(h);
    h.dropDownAlert.showWithMessageFromDisplayGroup("on a bar that goes"s, game.bar, false);
    h.dropDownAlert.showWithMessageFromDisplayGroup("next"s, other.bar, false);
    h.wait(1000);
    game.view->removeSelf();  // the screen went without calling cleanup
    h.wait(down + stays + up - 1000);
    EXPECT_EQ(h.dropDownAlert.currentAlertViewMessage(), "next");
}

TEST(DropDownAlert, CleanupRemovesTheBannerAtOnceAndTheSameMessageMayFollow) {
    ModalHarness h;
    Screen s(h);
    h.dropDownAlert.showWithMessageFromDisplayGroup("Game is up to date"s, s.bar, false);
    h.dropDownAlert.showWithMessageFromDisplayGroup("waiting"s, s.bar, false);
    // 2500 ms in, the banner is in its stay and still has steps ahead that cleanup has to cancel.
    h.wait(down + 500);
    auto banner = h.dropDownAlert.currentAlertView();
    h.dropDownAlert.cleanup();
    EXPECT_TRUE(banner->isRemoved());
    EXPECT_EQ(h.dropDownAlert.currentAlertView(), nullptr);
    EXPECT_EQ(h.dropDownAlert.queuedRequests(), 1u);  // the queue stays
    h.dropDownAlert.cleanup();                           // nothing on screen: nothing happens
    // With nothing on screen this request starts at once, ahead of "waiting", which was queued
    // earlier.
    h.dropDownAlert.showWithMessageFromDisplayGroup("Game is up to date"s, s.bar, false);
    EXPECT_EQ(h.dropDownAlert.currentAlertViewMessage(), "Game is up to date");
    // The cancelled banner's steps never come back to end the new one early.
    h.wait(down + stays + up - 1);
    // The old banner would have ended 4500 ms after the cleanup. This check comes 6999 ms after
    // it, so a leftover step would already have taken the new banner away.
    EXPECT_EQ(h.dropDownAlert.currentAlertViewMessage(), "Game is up to date");
    h.wait(1);
    // A cleanup doesn't start the queue by itself; the waiting request comes when the next banner
    // ends.
    EXPECT_EQ(h.dropDownAlert.currentAlertViewMessage(), "waiting");
}

TEST(DropDownAlert, PlaysTheMagicSoundOnlyWhenAskedAndWhileSoundsAreOn) {
    struct Case {
        bool playSound, soundsOn;
        std::size_t played;
    };
    for (const Case& c : {Case{true, true, 1}, Case{true, false, 0}, Case{false, true, 0}}) {
        // The label is two digits, asked then sounds on: "10" is a sound asked for while sounds
        // are off.
        SCOPED_TRACE(std::to_string(c.playSound) + std::to_string(c.soundsOn));
        ModalHarness h;
        Screen s(h);
        h.app->appState().playSounds = c.soundsOn;
        h.dropDownAlert.showWithMessageFromDisplayGroup("Bob says: hi"s, s.bar, c.playSound);
        // The banner shows in all three cases; just the sound depends on the two flags. The clock
        // isn't moved before the sounds are read, so the sound belongs to the start of the banner.
        EXPECT_NE(h.dropDownAlert.currentAlertView(), nullptr);
        const auto played = h.soundsPlayed();
        EXPECT_EQ(played.size(), c.played);
        if (c.played) {
            EXPECT_EQ(played.front(), "magic");
        }
    }
}

TEST(DropDownAlert, OnTheGameScreensBarTheBannerSlidesOutBetweenTheBarAndTheBoard) {
    ModalHarness h;
    Screen s(h, wd::DropDownAlert::playingBoardBarName);
    // The board follows the bar in the view's order, so the order checked below exists only if
    // showing the banner rearranges the children.
    auto board = h.app->display().newRect(s.view.get(), 400, 500, 800, 600);  // made after the bar
    board->setFillColor(platform::Color{0.1, 0.1, 0.1, 1});
    const double barBottom = s.bar->background()->contentBounds().yMax;
    h.dropDownAlert.showWithMessageFromDisplayGroup("Ann played CAT and scored 6"s, s.bar, false);
    auto banner = h.dropDownAlert.currentAlertView();
    EXPECT_EQ(banner->parent(), s.view.get());
    EXPECT_EQ(s.view->indexOf(s.bar.get()), s.view->numChildren() - 1);  // the bar in front
    // From back to front the order is board, banner, bar: the banner covers the board but comes
    // out from behind the bar.
    EXPECT_GT(s.view->indexOf(banner.get()), s.view->indexOf(board.get()));
    EXPECT_NEAR(bannerBottom(h), barBottom, 1e-6);
    h.wait(down);
    EXPECT_NEAR(bannerTop(h), barBottom, 1e-6);
    h.shoot("drop_down_alert_playing_board");
}

TEST(DropDownAlert, TakesNoTouches) {
    ModalHarness h;
    Screen s(h);
    int onContent = 0;
    s.content->addTapListener([&](const platform::TapEvent&) {
        ++onContent;
        return true;
    });
    h.dropDownAlert.showWithMessageFromDisplayGroup("msg"s, s.bar, false);
    h.wait(down);
    const auto b = h.dropDownAlert.currentAlertView()->contentBounds();
    // The tap lands in the middle of the shown banner, with the content underneath. A count of 1
    // means it went through; a banner that took touches would leave it at 0.
    h.tapAt(400, (b.yMin + b.yMax) / 2);
    EXPECT_EQ(onContent, 1);
}
