// The busy overlay and its spinner on the manual clock: one overlay at a time (also during
// its closing), the 30-second time-out with and without "Sending Move...", repeated hides,
// the advance flag, the box size, and the spinner's frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/AppState.h"
#include "core/Defaults.h"
#include "platform/EventBus.h"
#include "support/ModalHarness.h"

using namespace std::string_literals;
using wdtest::ModalHarness;

namespace {

// Milliseconds from a hide to the overlay's removal: a request 299 ms after the hide is still
// refused, and one at 300 ms succeeds. Some tests also wait this long after opening an overlay,
// before they measure it.
constexpr int closing = 300;
constexpr int timeOut = 30000;  // Defaults.progressHUDTimeOut

// Counts the updateServerFailed events on the app's bus. The listener captures this, so an
// instance must stay at its address while it is registered. Declare it after the harness, as the
// tests do, so that it is destroyed first.
struct ServerFailures {
    int count = 0;
    platform::Scope scope;
    explicit ServerFailures(ModalHarness& h) {
        h.app->eventBus().addEventListener(wd::ProgressHUD::updateServerFailed,
                                           [this](const platform::Event&) { ++count; }, &scope);
    }
};

}  // namespace

// Ninety wide letters can't fit the stage at full size. A scale below 1 together with a text
// height under two font sizes shows that the message was shrunk, not wrapped, and the bounds must
// nest: message inside box, box inside stage.
TEST(ProgressHUD, AMessageTooLongForTheScreenIsShrunkToFitOnOneLine) {
    ModalHarness h;
    const std::string longText(90, 'W');
    auto hud = h.progressHUD.newWithMessage(longText);
    ASSERT_NE(hud, nullptr);
    h.wait(closing);
    auto* message = dynamic_cast<platform::TextObject*>(wdtest::findNamed(*hud, "message"));
    ASSERT_NE(message, nullptr);
    const auto b = message->contentBounds();
    EXPECT_GT(b.xMin, 0);
    EXPECT_LT(b.xMax, h.stage().width());
    EXPECT_LT(message->xScale(), 1.0);
    auto* box = wdtest::findNamed(*hud, "box");
    ASSERT_NE(box, nullptr);
    EXPECT_GE(box->contentBounds().xMin, 0);
    EXPECT_LE(box->contentBounds().xMax, h.stage().width());
    EXPECT_GT(b.xMin, box->contentBounds().xMin);
    EXPECT_LT(b.xMax, box->contentBounds().xMax);
    EXPECT_LT(message->textHeight(), 2 * message->fontSize()) << "one line";
    h.shoot("progress_hud_too_long");
}

TEST(ProgressHUD, ASecondRequestKeepsTheFirstMessageAndOneHideClosesIt) {
    ModalHarness h;
    auto first = h.progressHUD.newWithMessage(h.localize("Updating..."));
    ASSERT_NE(first, nullptr);
    // A refused request returns null instead of the overlay already up, so a caller must check the
    // result before using it. The first message is left as it was.
    EXPECT_EQ(h.progressHUD.newWithMessage(h.localize("Deleting...")), nullptr);
    EXPECT_EQ(h.progressHUD.currentProgressHUD(), first);
    EXPECT_EQ(first->message(), h.localize("Updating..."));
    h.wait(1000);
    h.progressHUD.currentProgressHUD()->hide();
    EXPECT_EQ(h.progressHUD.currentProgressHUD(), first);  // still set while it closes
    h.wait(closing);
    EXPECT_EQ(h.progressHUD.currentProgressHUD(), nullptr);
    EXPECT_TRUE(first->isRemoved());
}

TEST(ProgressHUD, RequestsDuringTheClosingAreIgnoredAndAfterItANewOverlayComes) {
    ModalHarness h;
    auto first = h.progressHUD.newWithMessage("Resigning..."s);
    h.wait(500);
    first->hide();
    // Stops 1 ms short of the end of the closing, so the refusal below is tested at the last
    // possible moment. The wait of 1 ms after it completes the 300.
    h.wait(closing - 1);
    EXPECT_EQ(h.progressHUD.newWithMessage("Deleting..."s), nullptr);
    EXPECT_EQ(h.progressHUD.currentProgressHUD(), first);
    h.wait(1);
    auto second = h.progressHUD.newWithMessage("Deleting..."s);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->message(), "Deleting...");
}

TEST(ProgressHUD, TimeOut) {
    struct Case {
        const char* key;
        int serverFailures;
    };
    for (const Case& c : {Case{"Sending Move...", 1}, Case{"Updating...", 0}, Case{"Starting Next Game...", 0}}) {
        SCOPED_TRACE(c.key);
        ModalHarness h;
        ServerFailures failures(h);
        // Set beforehand so that the check at the end of the pass can show that a time-out clears
        // the flag too, not just a plain hide.
        h.app->appState().userIsCurrentlyMovingToNextGame = true;
        auto hud = h.progressHUD.newWithMessage(h.localize(c.key));
        // At 29999 ms nothing may have happened yet; the next millisecond must raise the alert,
        // start the closing and, for "Sending Move..." alone of these three messages, send the
        // failure event.
        h.wait(timeOut - 1);
        EXPECT_EQ(h.alertView.currentAlertView(), nullptr);
        EXPECT_FALSE(hud->isClosing());
        h.wait(1);
        EXPECT_EQ(failures.count, c.serverFailures);
        EXPECT_TRUE(hud->isClosing());
        EXPECT_EQ(h.alertView.currentAlertViewMessage(), h.localize("serverTimeOutMessage"));
        EXPECT_EQ(h.alertView.negativeButton(), nullptr);
        ASSERT_NE(h.alertView.positiveButton(), nullptr);
        EXPECT_EQ(h.alertView.positiveButton()->label(), h.localize("OK"));
        auto title = wdtest::findNamed(*h.alertView.currentAlertView(), "title");
        EXPECT_EQ(dynamic_cast<const platform::TextObject*>(title)->text(), h.localize("serverTimeOutTitle"));
        // The time-out only starts the closing. The overlay is gone, and the advance flag cleared,
        // 300 ms later.
        h.wait(closing);
        EXPECT_EQ(h.progressHUD.currentProgressHUD(), nullptr);
        EXPECT_FALSE(h.app->appState().userIsCurrentlyMovingToNextGame);
        if (c.serverFailures) h.shoot("progress_hud_time_out_alert");
    }
}

TEST(ProgressHUD, AnAnswerInTimeNeverRaisesTheTimeOut) {
    ModalHarness h;
    ServerFailures failures(h);
    auto hud = h.progressHUD.newWithMessage(h.localize("Sending Move..."));
    // Hides at 29900 ms, 100 ms before the limit. The hide must drop the timer at once (id 0), and
    // the long wait below runs well past the old deadline to show that nothing fires.
    h.wait(timeOut - 100);
    hud->hide();
    EXPECT_EQ(hud->timeOutTimer(), 0u);
    h.wait(timeOut);
    EXPECT_EQ(failures.count, 0);
    EXPECT_EQ(h.alertView.currentAlertView(), nullptr);
}

TEST(ProgressHUD, HidingTwiceIsHarmless) {
    // A time-out, then the late answer hides the overlay again; and two hides in a row.
    ModalHarness h;
    ServerFailures failures(h);
    auto hud = h.progressHUD.newWithMessage(h.localize("Sending Move..."));
    h.wait(timeOut);
    hud->hide();
    // Calls the time-out handler directly on an overlay that is already closing. It must neither
    // send a second failure event nor queue a second alert.
    hud->timeOutOccurred();
    h.wait(closing);
    hud->hide();
    EXPECT_EQ(failures.count, 1);
    EXPECT_EQ(h.alertView.queuedRequests(), 0u);  // one time-out alert, no second one

    auto next = h.progressHUD.newWithMessage("Updating..."s);
    ASSERT_NE(next, nullptr);
    next->hide();
    next->hide();
    hud->hide();  // the old overlay does not close the new one
    h.wait(closing);
    EXPECT_EQ(h.progressHUD.currentProgressHUD(), nullptr);
    // A new overlay can be opened, so the repeated hides have not left the single place occupied.
    EXPECT_NE(h.progressHUD.newWithMessage("Loading"s), nullptr);
}

TEST(ProgressHUD, EveryHideClearsTheAdvanceToTheNextGame) {
    ModalHarness h;
    h.app->appState().userIsCurrentlyMovingToNextGame = true;
    auto hud = h.progressHUD.newWithMessage(h.localize("Starting Next Game..."));
    hud->hide();
    EXPECT_TRUE(h.app->appState().userIsCurrentlyMovingToNextGame);  // cleared when the closing ends
    h.wait(closing);
    EXPECT_FALSE(h.app->appState().userIsCurrentlyMovingToNextGame);
}

TEST(ProgressHUD, TheBoxFitsSpinnerAndMessageOnOneLine) {
    ModalHarness h;
    const wd::Defaults& d = h.app->defaults();
    const double m = d.progressHUDMargin;
    for (const std::string& message : {"Deleting..."s, "A much longer message that would wrap in an alert box"s}) {
        SCOPED_TRACE(message);
        auto hud = h.progressHUD.newWithMessage(message);
        h.wait(closing);
        const auto* text = dynamic_cast<const platform::TextObject*>(wdtest::findNamed(*hud, "message"));
        const auto* box = dynamic_cast<const platform::RectObject*>(wdtest::findNamed(*hud, "box"));
        // The drawn width: a message too long for the screen is shrunk to fit it.
        const double drawn = text->width() * text->xScale();
        // From left to right: margin, 64 for the spinner, margin, text, margin. With a margin of
        // 20 and text drawn 200 wide, that is 64 + 200 + 60 = 324.
        EXPECT_NEAR(box->width(), 64 + drawn + 3 * m, 1e-6);
        EXPECT_LE(box->width(), h.stage().width());
        EXPECT_NEAR(box->height(), 64 + 2 * m, 1e-6);
        EXPECT_LT(text->height(), 64);  // one line
        // Positions are measured from the middle of the box. In the same example the left edge is
        // at -162, so the spinner's centre is at -162 + 20 + 32 = -110.
        EXPECT_NEAR(hud->spinner()->x(), -box->width() / 2 + m + 32, 1e-6);
        // Compares the text's left edge, as its x is its centre: -162 + 20 + 64 + 20 = -58 in the
        // example. The text then ends at 142, one margin before the right edge at 162.
        EXPECT_NEAR(text->x() - drawn / 2, -box->width() / 2 + m + 64 + m, 1e-6);
        EXPECT_TRUE(hud->spinner()->isRunning());
        if (message.size() > 20) {
            h.shoot("progress_hud_long");
        } else {
            h.shoot("progress_hud");
            h.shoot(*hud, "progress_hud_box_zoomed", 3);
        }
        // The overlay has to be closed completely before the next pass, or the next request would
        // return null and the pass would use it.
        hud->hide();
        h.wait(closing);
        EXPECT_FALSE(hud->spinner()->isRunning());
    }
}

TEST(ProgressHUD, BlocksEveryTouchWhileUp) {
    ModalHarness h;
    int beneath = 0;
    // Centred on the stage and as large as it, so a tap anywhere would be counted if the overlay
    // let it through.
    auto target = h.app->display().newRect(&h.stage(), 400, 600, 800, 1200);
    target->addTapListener([&](const platform::TapEvent&) {
        ++beneath;
        return true;
    });
    auto hud = h.progressHUD.newWithMessage("Updating..."s);
    h.tapAt(400, 600);
    h.tapAt(20, 20);
    EXPECT_EQ(beneath, 0);
    hud->hide();
    h.wait(closing);
    // Repeats the corner tap once the overlay is gone. It shows that the target does respond
    // there, so the zero above was the overlay's doing.
    h.tapAt(20, 20);
    EXPECT_EQ(beneath, 1);
}

TEST(ActivitySpinner, CyclesItsEightFramesEvery80msAndHideLeavesThemAllInvisible) {
    ModalHarness h;
    auto spinner = wd::ActivitySpinner::create(h.ui.ui);
    h.stage().insert(spinner);
    EXPECT_DOUBLE_EQ(spinner->alpha(), 0);
    EXPECT_FALSE(spinner->isRunning());
    spinner->show();
    // Collects the numbers of the frames with an alpha above 0, counting from 1. Returning a list
    // exposes two frames shown together as well as none.
    auto visibleFrames = [&] {
        std::vector<int> shown;
        for (int i = 1; i <= wd::ActivitySpinner::frameCount; ++i)
            if (spinner->frame(i)->alpha() > 0) shown.push_back(i);
        return shown;
    };
    EXPECT_EQ(visibleFrames(), std::vector<int>{1});
    for (int i = 1; i <= 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(spinner->frame(i)->tint(), h.app->colors().controlColor);
        EXPECT_EQ(spinner->frame(i)->width(), 64);
    }
    std::vector<int> sequence;
    for (int step = 0; step < 10; ++step) {
        h.wait(80);
        // at(0) throws on an empty list, so a step that shows no frame fails the test instead of
        // reading past the end.
        sequence.push_back(visibleFrames().at(0));
    }
    EXPECT_EQ(sequence, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 1, 2, 3}));
    EXPECT_DOUBLE_EQ(spinner->alpha(), 1);

    spinner->hide();
    // The fade-out takes 200 ms: the spinner still runs at 199 and has stopped at 200. The later
    // 400 ms, five steps' worth, would reveal a timer that kept showing frames.
    h.wait(199);
    EXPECT_TRUE(spinner->isRunning());
    h.wait(1);
    EXPECT_FALSE(spinner->isRunning());
    EXPECT_TRUE(visibleFrames().empty());
    h.wait(400);
    EXPECT_TRUE(visibleFrames().empty());
}

TEST(ActivitySpinner, ASecondShowRunsOneTimerNotTwo) {
    ModalHarness h;
    auto spinner = wd::ActivitySpinner::create(h.ui.ui);
    h.stage().insert(spinner);
    spinner->show();
    h.wait(100);
    spinner->show();  // restarts: still one step every 80 ms
    const int at = spinner->shownFrame();
    h.wait(800);
    // 800 ms is ten steps. From frame 1 that gives (1 - 1 + 10) % 8 + 1 = 3; two timers would make
    // twenty steps and end on frame 5.
    EXPECT_EQ(spinner->shownFrame(), (at - 1 + 10) % 8 + 1);
    // A show during the fade-out keeps it running.
    spinner->hide();
    h.wait(100);
    spinner->show();
    // Outlasts the 100 ms left of the fade-out, so an end of the fade that was not cancelled would
    // have stopped the spinner by now.
    h.wait(400);
    EXPECT_TRUE(spinner->isRunning());
    EXPECT_DOUBLE_EQ(spinner->alpha(), 1);
}

TEST(ActivitySpinner, ASpinnerMadeInvisibleStopsAtItsNextStep) {
    ModalHarness h;
    auto spinner = wd::ActivitySpinner::create(h.ui.ui);
    h.stage().insert(spinner);
    spinner->show();
    h.wait(300);
    spinner->setAlpha(0);
    const int at = spinner->shownFrame();
    // The steps came at 80, 160 and 240 ms, so the next is due at 320, 20 ms from here. This wait
    // ends at 380 and holds just that one step.
    h.wait(80);
    EXPECT_FALSE(spinner->isRunning());
    EXPECT_EQ(spinner->shownFrame(), at % 8 + 1);  // that step still showed its frame
}
