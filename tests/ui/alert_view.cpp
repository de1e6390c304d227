// The queued modal alert under a scripted finger on the manual clock: queue order, the drop
// rules, the layout and its height cap, one act per alert, the events, and touch capture.
#include <gtest/gtest.h>
#include <pango/pango.h>

#include <optional>
#include <string>
#include <vector>

#include "core/Defaults.h"
#include "platform/EventBus.h"
#include "platform/Scope.h"
#include "platform/TextField.h"
#include "support/ModalHarness.h"

using namespace std::string_literals;
using wdtest::findNamed;
using wdtest::ModalHarness;

namespace {

// In milliseconds. Opening takes as long as closing, so the tests wait this long after show() as
// well, to have the alert at full size before they touch or measure it.
constexpr int closing = 300;  // Defaults.alertViewAnimationTime

// Empty when there is no message to report, so comparing it with a text fails cleanly instead of
// reading a missing alert.
std::optional<std::string> shownMessage(ModalHarness& h) { return h.alertView.currentAlertViewMessage(); }

// Null when no alert is up, when the alert has no part of that name and when the part is not a
// text, so a test can check for absence with it. The pointer is not owning: fetch it again for
// each alert and drop it once that alert has closed.
const platform::TextObject* part(ModalHarness& h, const char* name) {
    auto group = h.alertView.currentAlertView();
    return group ? dynamic_cast<const platform::TextObject*>(findNamed(*group, name)) : nullptr;
}

// The frame that the layout tests measure against. Like part(), it gives null with no alert up and
// a pointer that is good only for the current alert.
const platform::RectObject* box(ModalHarness& h) {
    auto group = h.alertView.currentAlertView();
    return group ? dynamic_cast<const platform::RectObject*>(findNamed(*group, "box")) : nullptr;
}

}  // namespace

TEST(AlertView, ThreeAlertsComeUpOneAfterTheOtherEachAfterTheLastHasClosed) {
    ModalHarness h;
    // show() returns the alert's group only when the alert comes up at once. A request that has to
    // wait gets null, as the next two do.
    EXPECT_NE(h.alertView.show("A"s, "first"s, {}, "OK"s), nullptr);
    EXPECT_EQ(h.alertView.show("B"s, "second"s, {}, "OK"s), nullptr);
    EXPECT_EQ(h.alertView.show("C"s, "third"s, {}, "OK"s), nullptr);
    EXPECT_EQ(h.alertView.queuedRequests(), 2u);
    h.wait(2000);  // no time-out: the first stays until its button
    EXPECT_EQ(shownMessage(h), "first");

    h.tap(h.alertView.positiveButton());
    h.wait(closing - 1);  // the closing runs 300 ms from the release
    EXPECT_EQ(shownMessage(h), "first");
    h.wait(1);
    EXPECT_EQ(shownMessage(h), "second");
    // The count covers waiting requests only: the second alert left the queue the moment it came
    // up, which takes 2 down to 1.
    EXPECT_EQ(h.alertView.queuedRequests(), 1u);

    // This wait is the second alert's opening, and the one after the tap is its closing. The third
    // comes up at the end of that closing.
    h.wait(closing);
    h.tap(h.alertView.positiveButton());
    h.wait(closing);
    EXPECT_EQ(shownMessage(h), "third");
    h.wait(closing);
    h.tap(h.alertView.positiveButton());
    h.wait(closing);
    EXPECT_EQ(h.alertView.currentAlertView(), nullptr);
    EXPECT_EQ(h.alertView.queuedRequests(), 0u);
}

// Each row of the table gets a harness of its own, so no queue or open alert carries over. The
// text compared is the message, since all requests here share the title "T".
TEST(AlertView, DropRules) {
    struct Case {
        const char* name;
        std::optional<std::string> onScreen;  // the alert already up (none: idle)
        bool closeItFirst;                    // its button pressed, still in its 300 ms closing
        std::optional<std::string> requested;
        bool shown, queued;
    };
    const std::vector<Case> cases = {
        {"a message while idle shows", std::nullopt, false, "hello"s, true, false},
        {"an absent message shows title and buttons", std::nullopt, false, std::nullopt, true, false},
        {"an empty message is dropped", std::nullopt, false, ""s, false, false},
        {"the message on screen is dropped", "hello"s, false, "hello"s, false, false},
        {"the message on screen is dropped during its closing", "hello"s, true, "hello"s, false, false},
        {"another message waits", "hello"s, false, "other"s, false, true},
        {"another message waits during the closing", "hello"s, true, "other"s, false, true},
        {"an absent message never matches", std::nullopt, false, std::nullopt, false, true},
        {"an empty message is dropped also while one is up", "hello"s, false, ""s, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ModalHarness h;
        // An alert is put up first when the row names one, and also when the row expects the
        // request not to show. The row "an absent message never matches" needs the second part: it
        // has no onScreen text, yet an alert without a message must be up for the absent request
        // to be compared with.
        const bool busy = c.onScreen || !c.shown;
        if (busy) h.alertView.show("T"s, c.onScreen, {}, "OK"s);
        h.wait(closing);
        if (c.closeItFirst) {
            h.tap(h.alertView.positiveButton());
            // 100 ms into the 300 ms closing the old alert still counts as current, and this is
            // the state that the "during its closing" rows are about.
            h.wait(100);
            ASSERT_NE(h.alertView.currentAlertView(), nullptr);  // still closing
        }
        auto group = h.alertView.show("T"s, c.requested, {}, "OK"s);
        // A null result does not tell a dropped request from a waiting one, so the queue length is
        // checked along with it.
        EXPECT_EQ(group != nullptr, c.shown);
        EXPECT_EQ(h.alertView.queuedRequests(), c.queued ? 1u : 0u);
        if (c.shown) {
            // An absent message makes no message part at all, not an empty one.
            EXPECT_EQ(part(h, "message") != nullptr, c.requested.has_value());
            EXPECT_NE(part(h, "title"), nullptr);
        }
    }
}

// A request is compared with the message on screen only, not with those waiting: "again" differs
// from "up" both times, so both are queued. Nor is it compared a second time when its turn comes,
// or the last one would be lost.
TEST(AlertView, TheSameMessageQueuedTwiceBehindAnotherShowsTwice) {
    ModalHarness h;
    h.alertView.show("T"s, "up"s, {}, "OK"s);
    h.alertView.show("T"s, "again"s, {}, "OK"s);
    h.alertView.show("T"s, "again"s, {}, "OK"s);
    EXPECT_EQ(h.alertView.queuedRequests(), 2u);
    std::vector<std::string> seen;
    for (int i = 0; i < 3; ++i) {
        // On the first turn this is the opening of "up". On later turns it is the closing of the
        // alert just tapped, at whose end the next one comes up, so the button is then pressed
        // while that alert has only begun to open.
        h.wait(closing);
        seen.push_back(shownMessage(h).value_or("-"));
        h.tap(h.alertView.positiveButton());
    }
    h.wait(closing);
    EXPECT_EQ(seen, (std::vector<std::string>{"up", "again", "again"}));
    EXPECT_EQ(h.alertView.currentAlertView(), nullptr);
}

TEST(AlertView, ButtonsByTitlesGiven) {
    struct Case {
        std::optional<std::string> negative, positive;
        std::vector<std::string> buttons;  // names, left to right
    };
    const std::vector<Case> cases = {
        {std::nullopt, "OK"s, {"positiveButton"}},
        {"CANCEL"s, std::nullopt, {"negativeButton"}},
        {"NO"s, "YES"s, {"negativeButton", "positiveButton"}},
        {std::nullopt, std::nullopt, {}},
    };
    // Checks which buttons exist, then their order, size and place. Titles alone decide this: a
    // button without a title is not made, and with neither title the alert has none.
    for (const auto& c : cases) {
        ModalHarness h;
        const wd::Defaults& d = h.app->defaults();
        h.alertView.show("Title"s, "Message"s, c.negative, c.positive);
        h.wait(closing);
        const auto b = box(h)->contentBounds();
        const double boxWidth = d.alertViewWidth;
        ASSERT_NEAR(b.width(), boxWidth, 1e-6);
        std::vector<const platform::ImageButton*> made;
        // The negative button goes first because it stands on the left, matching the order of the
        // names in the table.
        if (auto n = h.alertView.negativeButton()) made.push_back(n);
        if (auto p = h.alertView.positiveButton()) made.push_back(p);
        ASSERT_EQ(made.size(), c.buttons.size());
        for (std::size_t i = 0; i < made.size(); ++i) {
            SCOPED_TRACE(c.buttons[i]);
            EXPECT_EQ(made[i]->name(), c.buttons[i]);
            // Two buttons share the width and each gives up two borders; a single one takes the
            // full width less two borders. With a box 600 wide and a border of 10, that would be
            // 280 each or 580 alone.
            const double expectedWidth = made.size() == 2 ? boxWidth / 2 - 2 * d.alertBorderWidth
                                                          : boxWidth - 2 * d.alertBorderWidth;
            EXPECT_NEAR(made[i]->width(), expectedWidth, 1e-6);
            EXPECT_NEAR(made[i]->height(), d.alertButtonHeight, 1e-6);
            // Places are measured from the middle of the box. Two buttons stand half a button and
            // half a gap to either side: at 280 wide with a gap of 20, their centres are at -150
            // and +150. A single button sits at 0.
            const double offset = made.size() == 2 ? (expectedWidth + d.alertViewSpacingButtonSpacing) / 2 : 0;
            EXPECT_NEAR(made[i]->x(), (i == 0 && made.size() == 2 ? -offset : offset), 1e-6);
            // Centred on the box's bottom edge.
            EXPECT_NEAR(made[i]->y(), box(h)->height() / 2, 1e-6);
        }
    }
}

TEST(AlertView, LayoutFollowsTitleMessageAndButtonHeights) {
    ModalHarness h;
    const wd::Defaults& d = h.app->defaults();
    const double b = d.alertBorderWidth, B = d.alertButtonHeight;

    h.alertView.show("A title"s, "A message of two\nlines"s, {}, "OK"s);
    h.wait(closing);
    const double T = part(h, "title")->height(), M = part(h, "message")->height();
    // Take T = 40, M = 60, B = 80 and b = 10. The box is 200 high and runs from -100 to 100. The
    // title's centre is at -100 + 20 + 10 = -70 and the message's at -10, so the message ends at
    // 20. The button is centred on the bottom edge and starts at 60, which leaves a gap of B / 2
    // above it.
    const double H = T + M + B + 2 * b;
    EXPECT_NEAR(box(h)->height(), H, 1e-6);
    EXPECT_NEAR(part(h, "title")->y(), -H / 2 + T / 2 + b, 1e-6);
    EXPECT_NEAR(part(h, "message")->y(), -H / 2 + T / 2 + b + T / 2 + M / 2 + b, 1e-6);
    h.tap(h.alertView.positiveButton());
    h.wait(closing);

    h.alertView.show(std::nullopt, "No title"s, {}, "OK"s);
    h.wait(closing);
    const double M2 = part(h, "message")->height();
    // Without a title its height drops out, but both borders stay above the message. With M2 = 60,
    // B = 80 and b = 10 the box is 160 high and the message's centre is at -80 + 20 + 30 = -30.
    EXPECT_NEAR(box(h)->height(), b + M2 + B + b, 1e-6);
    EXPECT_NEAR(part(h, "message")->y(), -box(h)->height() / 2 + b / 2 + b + b / 2 + M2 / 2, 1e-6);
}

TEST(AlertView, ALongMessageStopsTheBoxAtTheScreenLessTheMarginsAndIsCutToWhatIsLeft) {
    ModalHarness h;
    const wd::Defaults& d = h.app->defaults();
    std::string longText;
    // 120 copies make a text that is far taller than the stage, so the cap is certain to apply.
    for (int i = 0; i < 120; ++i) longText += "This line makes the message far too long for any screen. ";
    h.alertView.show("Terms"s, longText, "NO"s, "YES"s);
    h.wait(closing);
    const double cap = h.stage().height() - 2 * d.alertViewsMarginToScreenTop;
    EXPECT_NEAR(box(h)->height(), cap, 1e-6);
    // Pins the cap to a number as well: the two margins together take 190 off the stage height, 95
    // at either end.
    EXPECT_NEAR(box(h)->height(), h.stage().height() - 190, 1e-6);
    const double T = part(h, "title")->height();
    // What the capped box leaves for the message once the title, the button height and the two
    // borders are taken off.
    const double left = cap - (T + d.alertButtonHeight + 2 * d.alertBorderWidth);
    const platform::TextObject* message = part(h, "message");
    ASSERT_NE(message, nullptr);
    EXPECT_LE(message->height(), left);
    EXPECT_GT(message->textHeight(), message->height());  // cut, not squeezed
    // Cut after a whole line: the box ends where the same text's last shown line ends, and
    // one more line would not fit in what the cap leaves.
    PangoLayoutIter* it = pango_layout_get_iter(message->layout());
    std::vector<double> bottoms;
    // The iterator starts out on the first line, so that line is read before the first step. Pango
    // gives line ends in its own units, hence the division by PANGO_SCALE before they are compared
    // with stage heights.
    do {
        int top = 0, bottom = 0;
        pango_layout_iter_get_line_yrange(it, &top, &bottom);
        bottoms.push_back(static_cast<double>(bottom) / PANGO_SCALE);
    } while (pango_layout_iter_next_line(it));
    // The iterator belongs to the caller, while the layout it walks stays with the message.
    pango_layout_iter_free(it);
    const auto shown = std::find_if(bottoms.begin(), bottoms.end(),
                                    [&](double b) { return std::abs(b - message->height()) < 1e-6; });
    ASSERT_NE(shown, bottoms.end()) << "the message box ends on a line's bottom";
    // Another line must follow the last one shown, both to prove that something was cut and
    // because the next check reads it.
    ASSERT_NE(shown + 1, bottoms.end());
    EXPECT_GT(*(shown + 1), left) << "the next line would not have fitted";
    // The buttons still sit on the bottom edge, inside the screen.
    EXPECT_LT(h.alertView.positiveButton()->contentBounds().yMax, h.stage().height());
    h.shoot("alert_view_capped");
}

TEST(AlertView, AButtonActsOnceADoubleTapRunsItsCallbackOnce) {
    ModalHarness h;
    int yes = 0, no = 0;
    h.alertView.show("Resign?"s, "Really resign?"s, "NO"s, "YES"s, [&](const platform::ButtonEvent&) { ++no; },
                     [&](const platform::ButtonEvent&) { ++yes; });
    h.wait(closing);
    auto* positive = h.alertView.positiveButton();
    auto* negative = h.alertView.negativeButton();
    // Taken before the first tap, because the alert shrinks while it closes. The second tap then
    // lands where a player's finger would still be.
    const auto yesAt = positive->contentBounds();
    h.tap(positive, platform::Millis{30});
    h.wait(40);
    // The second tap of a double tap, on the closing alert, and then the other button.
    h.tapAt((yesAt.xMin + yesAt.xMax) / 2, (yesAt.yMin + yesAt.yMax) / 2, platform::Millis{30});
    h.tap(negative, platform::Millis{30});
    // By now the positive button has been tapped twice and the negative one once. Only the first
    // tap may count, so the other button's callback stays at 0 too.
    h.wait(closing);
    EXPECT_EQ(yes, 1);
    EXPECT_EQ(no, 0);
    EXPECT_EQ(h.alertView.currentAlertView(), nullptr);
}

TEST(AlertView, TheCallbackRunsWhileTheAlertIsCurrentSoWhatItAsksForComesAfter) {
    ModalHarness h;
    std::vector<std::string> log;
    // The callback runs on release, before the closing starts to free the screen. It may therefore
    // call show() itself: the request is handled like any other made while an alert is up.
    h.alertView.show("Q"s, "question"s, {}, "OK"s, {}, [&](const platform::ButtonEvent& e) {
        log.push_back("callback, current: " + h.alertView.currentAlertViewMessage().value_or("-"));
        EXPECT_EQ(e.phase, platform::TouchPhase::Ended);
        EXPECT_EQ(h.alertView.show("R"s, "question"s, {}, "OK"s), nullptr);  // this alert's message: dropped
        EXPECT_EQ(h.alertView.show("R"s, "answer"s, {}, "OK"s), nullptr);    // waits
    });
    h.wait(closing);
    h.tap(h.alertView.positiveButton());
    // Of the two requests made inside the callback only "answer" is left, as "question" was still
    // on screen at that moment.
    EXPECT_EQ(h.alertView.queuedRequests(), 1u);
    h.wait(closing);
    EXPECT_EQ(log, (std::vector<std::string>{"callback, current: question"}));
    EXPECT_EQ(shownMessage(h), "answer");
}

TEST(AlertView, RaisesWillShowForEveryAlertAndWillHideWhenOneStartsToClose) {
    ModalHarness h;
    std::vector<std::string> log;
    // Declared after the harness and the log, so it is destroyed before them; the listeners below
    // are tied to it and write to both.
    platform::Scope scope;
    for (const char* name : {wd::AlertView::alertViewWillShow, wd::AlertView::alertViewWillHide})
        h.app->eventBus().addEventListener(
            name,
            [&](const platform::Event& e) {
                // The message is read inside the listener, which shows that the alert is already
                // current when it is announced and still current when its hiding is.
                log.push_back(e.name + " " + h.alertView.currentAlertViewMessage().value_or("-"));
            },
            &scope);
    h.alertView.show("1"s, "one"s, {}, "OK"s);
    h.alertView.show("2"s, "two"s, {}, "OK"s);
    h.wait(closing);
    h.tap(h.alertView.positiveButton());
    // Marks the point where the tap has returned. The hide event stands before it in the log, so
    // it is raised at the release and not at the end of the closing.
    log.push_back("released");
    h.wait(closing);
    // The second alert is not announced when it is requested, only when it comes up after the
    // first has closed.
    EXPECT_EQ(log, (std::vector<std::string>{"alertViewWillShow one", "alertViewWillHide one", "released",
                                             "alertViewWillShow two"}));
}

TEST(AlertView, ShowingDropsTheKeyboardFocus) {
    ModalHarness h;
    platform::TextInputOptions o;
    o.width = 300;
    o.height = 50;
    auto field = platform::TextField::create(h.app->display(), h.app->keyboard(), o, &h.stage());
    h.app->keyboard().setKeyboardFocus(field.get());
    ASSERT_EQ(h.app->keyboard().keyboardFocus(), field.get());
    // The focus goes within show() itself: no time passes before the check.
    h.alertView.show("T"s, "M"s, {}, "OK"s);
    EXPECT_EQ(h.app->keyboard().keyboardFocus(), nullptr);
}

TEST(AlertView, NothingBeneathReactsWhileTheAlertIsUpFromItsFirstFrameToItsLast) {
    ModalHarness h;
    int beneath = 0;
    auto target = h.app->display().newRect(&h.stage(), 100, 100, 150, 150);
    // Counts touch phases and not taps, so one full tap that gets through adds 2: began and ended.
    target->addTouchListener([&](const platform::TouchEvent&) {
        ++beneath;
        return true;
    });
    h.alertView.show("T"s, "M"s, {}, "OK"s);
    h.tapAt(100, 100, platform::Millis{10});  // the dimmer is still transparent
    h.wait(closing);
    h.tapAt(100, 100);
    h.tap(h.alertView.positiveButton());
    h.wait(100);
    h.tapAt(100, 100);  // during the closing
    // Covers three taps: one at the start of the opening, one on the open alert and one during the
    // closing.
    EXPECT_EQ(beneath, 0);
    h.wait(closing);
    h.tapAt(100, 100);
    EXPECT_EQ(beneath, 2);  // began and ended once the alert has gone
}

TEST(AlertView, OpensWithTheSpringFromFourFifthsAndClosesToHalfSizeAndTransparent) {
    ModalHarness h;
    // The group is held here so that it can still be asked about its state after it has been taken
    // off the stage.
    auto group = h.alertView.show("T"s, "M"s, {}, "OK"s);
    ASSERT_NE(findNamed(h.stage(), "modalDimmer"), nullptr);
    auto dimmer = findNamed(h.stage(), "modalDimmer")->shared_from_this();  // kept: it is removed below
    EXPECT_DOUBLE_EQ(group->xScale(), 0.8);
    EXPECT_DOUBLE_EQ(dimmer->alpha(), 0);
    EXPECT_DOUBLE_EQ(group->x(), h.stage().width() / 2);
    EXPECT_DOUBLE_EQ(group->y(), h.stage().height() / 2);
    // Half of the 300 ms. A linear dimmer is then at half of 0.7, which is 0.35. A linear scale
    // would be at 0.8 + 0.2 / 2 = 0.9, so a value above 0.95 shows the spring at work.
    h.wait(150);
    EXPECT_NEAR(dimmer->alpha(), 0.35, 1e-6);  // linear
    EXPECT_GT(group->xScale(), 0.9 + 0.05);    // ahead of linear: the spring
    h.wait(150);
    EXPECT_DOUBLE_EQ(group->xScale(), 1);
    EXPECT_DOUBLE_EQ(dimmer->alpha(), 0.7);
    h.shoot("alert_view_two_buttons_open");
    h.tap(h.alertView.positiveButton());
    h.wait(150);
    // Closing runs from 1 to 0.5, so a linear scale would be at 0.75 halfway. Being below that,
    // the closing is ahead of linear as well.
    EXPECT_LT(group->xScale(), 0.75);
    h.wait(150);
    EXPECT_TRUE(group->isRemoved());
    EXPECT_TRUE(dimmer->isRemoved());
}

TEST(AlertView, ACallbackGuardedByItsScreenDoesNotRunOnceTheScreenHasGone) {
    ModalHarness h;
    struct Screen {
        platform::Scope scope;
        int answered = 0;
    };
    auto screen = std::make_unique<Screen>();
    // Points into the screen and dangles once the screen is reset. Only the guard keeps the
    // callback from writing through it, and the test itself must not read the count afterwards
    // either.
    int* answered = &screen->answered;
    h.alertView.show("T"s, "first"s, {}, "OK"s);
    h.alertView.show("T"s, "from the screen"s, {}, "YES"s, {},
                     screen->scope.guard([answered](const platform::ButtonEvent&) { ++*answered; }));
    screen.reset();  // the screen is destroyed while its question waits
    h.wait(closing);
    h.tap(h.alertView.positiveButton());
    h.wait(closing);
    // The screen's end does not withdraw its request. The question still comes up, and its button
    // still closes it, only without running the callback.
    ASSERT_EQ(shownMessage(h), "from the screen");
    h.tap(h.alertView.positiveButton());  // the guarded callback does not reach the dead screen
    h.wait(closing);
    EXPECT_EQ(h.alertView.currentAlertView(), nullptr);
}

// What the player sees: the title, the message and the button drawn where the tree puts
// them, and without a title only the message and the one button.
TEST(AlertView, Screenshots) {
    ModalHarness h;
    const double width = h.stage().width();
    // The alert alone on the stage: the screen beneath would show through the dimmer.
    h.app->sceneManager().layer().setIsVisible(false);
    h.alertView.show("INTERNET CONNECTION"s, "You need an internet connection to do that."s, {}, "OK"s);
    h.wait(closing);
    const auto withTitle = h.shoot("alert_view_ok");
    ASSERT_NE(part(h, "title"), nullptr);
    ASSERT_NE(part(h, "message"), nullptr);
    ASSERT_NE(h.alertView.positiveButton(), nullptr);
    EXPECT_TRUE(wdtest::showsInk(withTitle, part(h, "title")->contentBounds(), width));
    EXPECT_TRUE(wdtest::showsInk(withTitle, part(h, "message")->contentBounds(), width));
    EXPECT_TRUE(wdtest::showsInk(withTitle, h.alertView.positiveButton()->contentBounds(), width));
    EXPECT_GE(wdtest::expectTextsDrawn(withTitle, *h.alertView.currentAlertView(), width), 2);
    // Outside the box the dimmer is flat.
    const auto b = box(h)->contentBounds();
    // The strip from the top of the stage down to 2 above the box. The margin of 2 keeps the box's
    // own edge out of it.
    EXPECT_FALSE(wdtest::showsInk(withTitle, {0, 0, width, b.yMin - 2}, width));
    h.tap(h.alertView.positiveButton());
    h.wait(closing);

    // The empty last argument is an absent positive title, so CANCEL is the only button.
    h.alertView.show(std::nullopt, "A message without a title"s, "CANCEL"s, {});
    h.wait(closing);
    const auto untitled = h.shoot("alert_view_no_title_negative_only");
    const auto* title = part(h, "title");
    // Any of the three will do: no title part, an empty one or a hidden one. What matters is that
    // the player sees no title.
    EXPECT_TRUE(title == nullptr || title->text().empty() || !title->isVisible());
    ASSERT_NE(part(h, "message"), nullptr);
    EXPECT_TRUE(wdtest::showsInk(untitled, part(h, "message")->contentBounds(), width));
    ASSERT_NE(h.alertView.negativeButton(), nullptr);
    EXPECT_EQ(h.alertView.positiveButton(), nullptr);
    EXPECT_TRUE(wdtest::showsInk(untitled, h.alertView.negativeButton()->contentBounds(), width));
    EXPECT_GE(wdtest::expectTextsDrawn(untitled, *h.alertView.currentAlertView(), width), 1);
}
