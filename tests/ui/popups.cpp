// The three small popups under a scripted finger on the manual clock: the statistics card,
// the colour choice and the share targets — their layout, one act per popup, the dimmer,
// popups opened one after another, the back key, guarded callbacks, and their pictures.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/AppState.h"
#include "core/Defaults.h"
#include "match/UserRecord.h"
#include "platform/Scope.h"
#include "support/ModalHarness.h"
#include "ui/AlertViewPlayerStats.h"
#include "ui/ColorSelectionPopup.h"
#include "ui/CustomButton.h"
#include "ui/SharePopup.h"

using namespace std::string_literals;
using wdtest::findNamed;
using wdtest::ModalHarness;

namespace {

// Drives three popup classes by synthetic touches, with time moving only when a test asks for it.
// A test builds its own harness, opens a popup, and waits 300 ms for the opening to finish before
// it measures or taps. The parts are then looked up by name in the group that the popup call
// returned. After a tap or a dimmer touch the test waits again, since removal from the stage comes
// only at the end of the closing animation. Keeping the returned shared pointer lets a test ask a
// closed popup whether it was removed. No state passes from one test to the next.
constexpr int animation = 300;  // Defaults.alertViewAnimationTime

// The popups are built on the base class's ui, which exists by then because a base is constructed
// before the members. A new Popups therefore starts with no popup open, and the open counts in the
// tests can be exact.
struct Popups : ModalHarness {
    wd::AlertViewPlayerStats playerStats{ui};
    wd::ColorSelectionPopup colorSelection{ui};
    wd::SharePopup share{ui};

    // A corner of the stage, on the dimmer and outside every box.
    bool tapDimmer() { return tapAt(5, 5); }
};

// Gives null for a null group, for an unknown name and for a part of another type, so one null
// check covers all three. The pointer owns nothing; the caller must hold the group while using it.
template <class T = platform::DisplayObject>
T* part(const std::shared_ptr<platform::GroupObject>& group, const std::string& name) {
    return group ? dynamic_cast<T*>(findNamed(*group, name)) : nullptr;
}

std::string figure(const std::shared_ptr<platform::GroupObject>& card, const char* name) {
    auto t = part<platform::TextObject>(card, name);
    return t ? t->text() : "<none>";
}

// The order matters: the path at position 0 becomes "shareIcon1" and reports index 1, the next one
// 2, and so on.
const std::vector<std::string> sharePaths = {"Assets/Buttons/buttonEmail.png", "Assets/Buttons/buttonPhotos.png",
                                             "Assets/Buttons/buttonTwitter.png",
                                             "Assets/Buttons/buttonFacebook.png"};

}  // namespace

// ---- Player statistics card ------------------------------------------------------------

TEST(AlertViewPlayerStats, ShowsTheCountsAbsentOnesAsZeroAndLargeOnesAbbreviated) {
    struct Case {
        const char* name;
        wd::UserRecord user;
        std::vector<std::string> shown;  // wins, draws, losses, resigns, autoResigns
    };
    // The variants below are copies of this record, so each differs from it only in the counts
    // named there.
    wd::UserRecord full;
    full.username = "anna";
    full.wins = 12, full.draws = 3, full.losses = 7, full.resigns = 1, full.autoResigns = 2;
    wd::UserRecord noAutoResigns = full;
    // An absent count is not the same as a stored zero, yet the card must show "0" for both.
    noAutoResigns.autoResigns.reset();
    wd::UserRecord none;
    none.username = "bo";
    wd::UserRecord large = full;
    // The two values lie on either side of the limit: 123456 is 123.456 thousand and shows as
    // "123.5k", while 99999 is the largest figure still written out in full.
    large.wins = 123456, large.losses = 99999;
    const std::vector<Case> cases = {
        {"every count", full, {"12", "3", "7", "1", "2"}},
        {"no autoResigns", noAutoResigns, {"12", "3", "7", "1", "0"}},
        {"no counts at all", none, {"0", "0", "0", "0", "0"}},
        {"above 99999 abbreviated", large, {"123.5k", "3", "99999", "1", "2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh harness for each case, so that no card of an earlier case is still open.
        Popups h;
        // The texts are read with no wait, as they are in place as soon as the card is made; only
        // positions and sizes need the finished animation.
        auto card = h.playerStats.newViewForUser(c.user);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(figure(card, "wins"), c.shown[0]);
        EXPECT_EQ(figure(card, "draws"), c.shown[1]);
        EXPECT_EQ(figure(card, "losses"), c.shown[2]);
        EXPECT_EQ(figure(card, "resigns"), c.shown[3]);
        EXPECT_EQ(figure(card, "autoResigns"), c.shown[4]);
        EXPECT_EQ(figure(card, "username"), c.user.username.value_or(""));
        EXPECT_EQ(figure(card, "title"), h.localize("playerStats"));
    }
}

TEST(AlertViewPlayerStats, ALongFigureStaysInsideItsBox) {
    Popups h;
    wd::UserRecord user;
    user.username = "anna";
    // 1234567 is 1234.567 thousand: there is no step to millions, so the text grows to seven
    // characters and puts the box width to the test.
    user.wins = 1234567;  // "1234.6k"
    user.losses = 5;
    auto card = h.playerStats.newViewForUser(user);
    h.wait(animation);
    for (const char* name : {"wins", "losses"}) {
        // This local hides the function figure() within the loop; the check after the loop calls
        // the function again.
        auto figure = part<platform::TextObject>(card, name);
        auto box = part<platform::RectObject>(card, std::string(name) + "Box");
        ASSERT_TRUE(figure && box) << name;
        // Both bounds come from contentBounds, so they can be compared directly. The comparisons
        // are strict: a text that just touches the box edge fails.
        const auto f = figure->contentBounds(), b = box->contentBounds();
        EXPECT_GT(f.xMin, b.xMin) << name << " " << figure->text();
        EXPECT_LT(f.xMax, b.xMax) << name << " " << figure->text();
    }
    EXPECT_EQ(figure(card, "wins"), "1234.6k");
    // The scale is exactly 1 for "5", so fitting a long figure must not shrink the short ones
    // beside it.
    EXPECT_DOUBLE_EQ(part<platform::TextObject>(card, "losses")->xScale(), 1.0) << "a short figure keeps its size";
}

TEST(AlertViewPlayerStats, LayoutFollowsTheRowAndTheTexts) {
    Popups h;
    const wd::Defaults& d = h.app->defaults();
    // b is the border unit for margins and B the height of the OK button; the expected sizes below
    // are built from them, so they follow the defaults.
    const double b = d.alertBorderWidth, B = d.alertButtonHeight;
    wd::UserRecord user;
    user.username = "anna";
    auto card = h.playerStats.newViewForUser(user);
    h.wait(animation);
    auto box = part<platform::RectObject>(card, "box");
    auto title = part<platform::TextObject>(card, "title");
    auto name = part<platform::TextObject>(card, "username");
    auto row = part<platform::GroupObject>(card, "statsRow");
    ASSERT_TRUE(box && title && name && row);
    // Five icons of 92 with four gaps of 20 make a row 540 wide. Its height of 135 is an 85 icon,
    // a gap of 10 and a 40 figure box.
    const double rowWidth = 5 * 92 + 4 * 20, R = 85 + 10 + 40;
    EXPECT_DOUBLE_EQ(box->width(), rowWidth + 4 * b);
    // Text heights depend on the font, so they are measured and the expected box height is worked
    // out from them.
    const double T = title->height(), U = name->height();
    const double H = T + U + R + B + 2 * b;
    EXPECT_DOUBLE_EQ(box->height(), H);
    // Positions are centres relative to the middle of the card, so the top edge of the box is at
    // -H / 2 and the title starts one border below it.
    EXPECT_DOUBLE_EQ(title->y(), -H / 2 + T / 2 + b);
    // Half of each height and nothing more: the username sits directly under the title with no
    // gap.
    EXPECT_DOUBLE_EQ(name->y(), title->y() + T / 2 + U / 2);
    // The username ends U / 2 below its centre, so a full U leaves a gap of half a username height
    // before the row begins.
    EXPECT_DOUBLE_EQ(row->y(), name->y() + U + R / 2);
    // Icons 20 apart edge to edge; each figure box as wide as its icon, 10 below it.
    auto won = part<platform::ImageObject>(card, "winsIcon");
    auto drawn = part<platform::ImageObject>(card, "drawsIcon");
    auto wonBox = part<platform::RectObject>(card, "winsBox");
    ASSERT_TRUE(won && drawn && wonBox);
    EXPECT_DOUBLE_EQ(drawn->x() - won->x(), 92 + 20);
    // The first icon's centre is at -270 + 46 = -224 and the second, 112 further right, at -112.
    EXPECT_DOUBLE_EQ(won->x(), -rowWidth / 2 + 46);
    EXPECT_DOUBLE_EQ(wonBox->width(), 92);
    // Compares edges, not centres: 20 is half the figure box's height of 40, and 42.5 half the
    // icon's 85.
    EXPECT_DOUBLE_EQ((wonBox->y() - 20) - (won->y() + 42.5), 10);
    EXPECT_FALSE(won->file().empty()) << "the icon file exists";
    EXPECT_EQ(won->tint(), h.app->colors().controlColor);
    auto ok = part<platform::ImageButton>(card, "okButton");
    ASSERT_NE(ok, nullptr);
    // The button is centred on the bottom edge of the box, so its lower half hangs out below it.
    EXPECT_DOUBLE_EQ(ok->y(), H / 2);
    EXPECT_DOUBLE_EQ(ok->width(), box->width() - 2 * b);
}

TEST(AlertViewPlayerStats, OkCallsBackOnceWithTheReleaseAndThenCloses) {
    Popups h;
    int calls = 0;
    // Starts as Began so that finding Ended later proves the callback wrote it.
    platform::TouchPhase phase = platform::TouchPhase::Began;
    wd::UserRecord user;
    user.username = "anna";
    auto card = h.playerStats.newViewForUser(user, [&](const platform::ButtonEvent& e) {
        ++calls;
        phase = e.phase;
    });
    h.wait(animation);
    auto ok = part<platform::ImageButton>(card, "okButton");
    h.tap(ok);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(phase, platform::TouchPhase::Ended);
    // 100 of the 300 ms have passed, so the card is still on its way out when the second tap
    // comes.
    h.wait(100);
    h.tap(ok);  // during the closing: inert
    EXPECT_EQ(calls, 1);
    // Takes the time since the first tap to 400 ms, past the end of the closing.
    h.wait(animation);
    EXPECT_TRUE(card->isRemoved());
    EXPECT_EQ(h.playerStats.openCount(), 0u);
    EXPECT_EQ(calls, 1);
}

// The record is empty as well, without even a username, and the card must still open and close.
TEST(AlertViewPlayerStats, OkWithoutACallbackJustCloses) {
    Popups h;
    auto card = h.playerStats.newViewForUser(wd::UserRecord{});
    h.wait(animation);
    h.tap(part<platform::ImageButton>(card, "okButton"));
    h.wait(animation);
    EXPECT_TRUE(card->isRemoved());
}

TEST(AlertViewPlayerStats, TouchesOnTheDimmerDoNothing) {
    Popups h;
    int calls = 0;
    auto card = h.playerStats.newViewForUser(wd::UserRecord{}, [&](const platform::ButtonEvent&) { ++calls; });
    h.wait(animation);
    EXPECT_TRUE(h.tapDimmer());  // taken, so nothing beneath reacts
    // Twice the animation time, so that a closing wrongly begun by the touch would have finished
    // and would show below.
    h.wait(2 * animation);
    EXPECT_FALSE(card->isRemoved());
    EXPECT_EQ(calls, 0);
}

TEST(AlertViewPlayerStats, TwoCardsRequestedOneAfterTheOtherBothOpenTheSecondInFront) {
    Popups h;
    wd::UserRecord first, second;
    first.username = "first";
    second.username = "second";
    auto a = h.playerStats.newViewForUser(first);
    auto b = h.playerStats.newViewForUser(second);
    h.wait(animation);
    EXPECT_EQ(h.playerStats.openCount(), 2u);
    // The view requested last is the front one; the card opened first becomes the front view again
    // once this one closes.
    EXPECT_EQ(h.playerStats.frontView(), b);
    // The stage draws its children in order, so a higher index means further in front.
    const auto& children = h.stage().children();
    auto indexOf = [&](const std::shared_ptr<platform::GroupObject>& g) {
        for (std::size_t i = 0; i < children.size(); ++i)
            if (children[i] == g) return static_cast<int>(i);
        return -1;
    };
    EXPECT_GT(indexOf(b), indexOf(a));
    // The comparison above would also pass with the first card missing, since its index would be
    // -1; this check rules that out.
    EXPECT_GE(indexOf(a), 0);
    h.shoot("popups_player_stats_two");
    // The front card's OK closes only the front card.
    h.tap(part<platform::ImageButton>(b, "okButton"));
    h.wait(animation);
    EXPECT_TRUE(b->isRemoved());
    EXPECT_FALSE(a->isRemoved());
    EXPECT_EQ(h.playerStats.frontView(), a);
    h.tap(part<platform::ImageButton>(a, "okButton"));
    h.wait(animation);
    EXPECT_TRUE(a->isRemoved());
}

// ---- Colour choice ---------------------------------------------------------------------

TEST(ColorSelectionPopup, BoxIs635WideAndTheThirdButtonCallsBackRed) {
    Popups h;
    // The 635 below is an absolute width and holds only for an unscaled layout, so another scale
    // stops the test here.
    ASSERT_DOUBLE_EQ(h.app->defaults().scaleMultiplier, 1);
    std::vector<std::string> chosen;
    platform::ImageButton* target = nullptr;
    auto popup = h.colorSelection.show(h.localize("chooseColorTitle"), h.localize("chooseColorMessage"),
                                       [&](const platform::ButtonEvent& e, const std::string& color) {
                                           chosen.push_back(color);
                                           target = e.target;
                                       });
    h.wait(animation);
    auto box = part<platform::RectObject>(popup, "box");
    ASSERT_NE(box, nullptr);
    EXPECT_DOUBLE_EQ(box->width(), 635);
    EXPECT_DOUBLE_EQ(box->strokeWidth(), 3);
    h.shoot("popups_color_selection");
    auto red = part<platform::ImageButton>(popup, "Red");
    ASSERT_NE(red, nullptr);
    h.tap(red);
    EXPECT_EQ(chosen, (std::vector<std::string>{"Red"}));
    // The event names the button that was tapped, so a caller can get at the button as well as its
    // colour.
    EXPECT_EQ(target, red);
    // The list must still hold one entry afterwards: the first choice is final, even while the
    // other buttons can be seen.
    h.tap(part<platform::ImageButton>(popup, "Blue"));  // closing: inert
    h.wait(animation);
    EXPECT_EQ(chosen, (std::vector<std::string>{"Red"}));
    EXPECT_TRUE(popup->isRemoved());
}

TEST(ColorSelectionPopup, ButtonsLeftToRightBlueGreenRedYellowInTheirColours) {
    Popups h;
    const wd::Colors& colors = h.app->colors();
    const wd::Defaults& d = h.app->defaults();
    const double b = d.alertBorderWidth;
    auto popup = h.colorSelection.show("Title"s, std::nullopt);
    h.wait(animation);
    struct Expect {
        const char* name;
        platform::Color tint;
    };
    const std::vector<Expect> order = {
        {"Blue", colors.blueColor}, {"Green", colors.greenColor}, {"Red", colors.redColor}, {"Yellow", colors.yellowColor}};
    auto title = part<platform::TextObject>(popup, "title");
    auto box = part<platform::RectObject>(popup, "box");
    ASSERT_TRUE(title && box);
    const double T = title->height(), H = box->height();
    // The four borders are above the title, below it, below the absent message and below the
    // buttons. Leaving out the message removes its text height but not its gap.
    EXPECT_DOUBLE_EQ(H, T + 140 + 4 * b);
    // A value left of any real position: the first button passes the order check and skips the
    // spacing check, having no neighbour yet.
    double lastX = -1e9;
    for (const auto& e : order) {
        SCOPED_TRACE(e.name);
        auto button = dynamic_cast<wd::CustomButton*>(part<platform::DisplayObject>(popup, e.name));
        ASSERT_NE(button, nullptr);
        EXPECT_GT(button->x(), lastX);
        if (lastX > -1e9) {
            // Centres one button width plus b apart leave a gap of exactly b between the edges.
            EXPECT_DOUBLE_EQ(button->x() - lastX, 140 + b);
        }
        lastX = button->x();
        EXPECT_EQ(button->fillColor(), e.tint);
        EXPECT_DOUBLE_EQ(button->width(), 140);
        // The row's top edge b below the (absent) message, itself b below the title.
        EXPECT_DOUBLE_EQ(button->y() - 70, -H / 2 + b + T + b + b);
    }
}

TEST(ColorSelectionPopup, EachButtonCarriesItsColour) {
    for (const char* color : {"Blue", "Green", "Red", "Yellow"}) {
        SCOPED_TRACE(color);
        // A choice closes the popup, so each colour needs a popup of its own. It is shown with
        // neither title nor message, which must work too.
        Popups h;
        std::string chosen;
        auto popup = h.colorSelection.show(std::nullopt, std::nullopt,
                                           [&](const platform::ButtonEvent&, const std::string& c) { chosen = c; });
        h.wait(animation);
        h.tap(part<platform::ImageButton>(popup, color));
        EXPECT_EQ(chosen, color);
    }
}

TEST(ColorSelectionPopup, ATouchOnTheBoxDoesNothingATouchEndingOnTheDimmerClosesWithoutCallback) {
    Popups h;
    int calls = 0;
    auto popup = h.colorSelection.show("Title"s, "Message"s,
                                       [&](const platform::ButtonEvent&, const std::string&) { ++calls; });
    h.wait(animation);
    auto box = part<platform::RectObject>(popup, "box");
    ASSERT_NE(box, nullptr);
    // A copy of the values, used again for the second popup below: that one has the same texts, so
    // its box lies in the same place.
    const auto bounds = box->contentBounds();
    EXPECT_TRUE(h.tapAt((bounds.xMin + bounds.xMax) / 2, bounds.yMin + 5));  // on the box above the buttons
    h.wait(2 * animation);
    EXPECT_FALSE(popup->isRemoved());

    EXPECT_TRUE(h.tapDimmer());
    h.tapDimmer();  // a second touch during the closing changes nothing
    h.wait(animation);
    EXPECT_TRUE(popup->isRemoved());
    EXPECT_EQ(calls, 0);

    // What counts is where the touch ends: one that begins on the box and ends on the dimmer closes.
    popup = h.colorSelection.show("Title"s, "Message"s,
                                  [&](const platform::ButtonEvent&, const std::string&) { ++calls; });
    h.wait(animation);
    // The drag is sent phase by phase because a tap begins and ends at one point, which cannot
    // show which of the two decides.
    h.stage().touch(platform::TouchPhase::Began, (bounds.xMin + bounds.xMax) / 2, bounds.yMin + 5);
    h.stage().touch(platform::TouchPhase::Moved, 5, 5);
    h.stage().touch(platform::TouchPhase::Ended, 5, 5);
    h.wait(animation);
    EXPECT_TRUE(popup->isRemoved());
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(h.colorSelection.openCount(), 0u);
}

// ---- Share targets ---------------------------------------------------------------------

TEST(SharePopup, TwoPathsGiveABoxOf2bPlus226AndTheSecondIconCallsBack2) {
    Popups h;
    const double b = h.app->defaults().alertBorderWidth;
    std::vector<int> picked;
    auto popup = h.share.show(h.localize("sharePopupTitle"), std::nullopt,
                              {sharePaths[0], sharePaths[1]}, [&](int index) { picked.push_back(index); });
    h.wait(animation);
    auto box = part<platform::RectObject>(popup, "box");
    ASSERT_NE(box, nullptr);
    // 226 is two icons of 103 and one gap of 20; a border on each side adds the 2 * b.
    EXPECT_DOUBLE_EQ(box->width(), 2 * b + 226);
    auto second = part<platform::ImageButton>(popup, "shareIcon2");
    ASSERT_NE(second, nullptr);
    h.tap(second);
    h.tap(part<platform::ImageButton>(popup, "shareIcon1"));  // closing: inert
    h.wait(animation);
    // One list checks three things: the callback ran once, it was the first tap that counted, and
    // the indices start at 1.
    EXPECT_EQ(picked, (std::vector<int>{2}));
    EXPECT_TRUE(popup->isRemoved());
}

TEST(SharePopup, LayoutOfFourIconsAndTheirIndices) {
    Popups h;
    const double b = h.app->defaults().alertBorderWidth;
    auto popup = h.share.show("Share"s, "A message"s, sharePaths);
    h.wait(animation);
    auto box = part<platform::RectObject>(popup, "box");
    auto title = part<platform::TextObject>(popup, "title");
    auto message = part<platform::TextObject>(popup, "message");
    ASSERT_TRUE(box && title && message);
    // Four icons and three gaps make 412 + 60 = 472, plus the two borders.
    const double W = 2 * b + 103 * 4 + 20 * 3;
    EXPECT_DOUBLE_EQ(box->width(), W);
    // The icon row counts with 103 in the height, the same figure as an icon's width, and not with
    // the 85 used for its top edge below.
    const double T = title->height(), M = message->height(), H = T + M + 103 + 2 * b;
    EXPECT_DOUBLE_EQ(box->height(), H);
    EXPECT_DOUBLE_EQ(message->y(), title->y() + T / 2 + M / 2);
    for (int i = 1; i <= 4; ++i) {
        SCOPED_TRACE(i);
        auto icon = dynamic_cast<wd::CustomButton*>(part<platform::DisplayObject>(popup, "shareIcon" + std::to_string(i)));
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->index(), i);
        // The step of 123 is an icon and its gap. With W = 2 * b + 472 the borders cancel out and
        // the centres are -184.5, -61.5, 61.5 and 184.5, evenly about the middle.
        EXPECT_DOUBLE_EQ(icon->x(), -W / 2 + b + 103.0 / 2 + (i - 1) * 123);
        // The top edge of the icon, 85 / 2 above its centre, lies one border below the end of the
        // message.
        EXPECT_DOUBLE_EQ(icon->y() - 85.0 / 2, message->y() + M / 2 + b);
        EXPECT_EQ(icon->fillColor(), h.app->colors().controlColor);
    }
    h.shoot("popups_share_four");
}

TEST(SharePopup, ATouchEndingOnTheDimmerClosesWithoutCallback) {
    Popups h;
    int calls = 0;
    auto popup = h.share.show(std::nullopt, std::nullopt, {sharePaths[1]}, [&](int) { ++calls; });
    h.wait(animation);
    h.tapDimmer();
    h.wait(animation);
    EXPECT_TRUE(popup->isRemoved());
    EXPECT_EQ(calls, 0);
}

// With no icon to tap, the dimmer is the only way out, so it has to work here. The width rule of
// the tests above would give 2 * b - 20 for zero icons; this test asks only for a width above
// zero.
TEST(SharePopup, AnEmptyListStillOpensAndTheDimmerClosesIt) {
    Popups h;
    auto popup = h.share.show("Share"s, std::nullopt, {});
    h.wait(animation);
    auto box = part<platform::RectObject>(popup, "box");
    ASSERT_NE(box, nullptr);
    EXPECT_GT(box->width(), 0);
    h.tapDimmer();
    h.wait(animation);
    EXPECT_TRUE(popup->isRemoved());
}

// ---- Shared behaviour ------------------------------------------------------------------

TEST(Popups, TheBackKeyLeavesThePopupsAloneAndRunsTheScreensBackAction) {
    Popups h;
    int screenBack = 0;
    // Stands in for the action of the screen beneath, which the back key must still reach with
    // three popups open over it.
    h.app->appState().methodToExecuteOnAndroidHardwareBackButtonPress = [&] { ++screenBack; };
    // One counter serves all three popups, so zero at the end means that none of them called back.
    int calls = 0;
    auto card = h.playerStats.newViewForUser(wd::UserRecord{}, [&](const platform::ButtonEvent&) { ++calls; });
    auto colors = h.colorSelection.show("T"s, std::nullopt,
                                        [&](const platform::ButtonEvent&, const std::string&) { ++calls; });
    auto share = h.share.show("S"s, std::nullopt, sharePaths, [&](int) { ++calls; });
    h.wait(animation);
    h.press("back");
    h.wait(2 * animation);
    EXPECT_EQ(screenBack, 1);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(card->isRemoved());
    EXPECT_FALSE(colors->isRemoved());
    EXPECT_FALSE(share->isRemoved());
}

TEST(Popups, ACallbackGuardedByAScreenThatHasGoneDoesNotRunAndThePopupStillCloses) {
    Popups h;
    // Stands for a screen that owns a scope: callbacks wrapped by the scope's guard stop running
    // once the scope is destroyed with it.
    struct Screen {
        platform::Scope scope;
    };
    int calls = 0;
    auto screen = std::make_unique<Screen>();
    auto card = h.playerStats.newViewForUser(wd::UserRecord{},
                                             screen->scope.guard([&](const platform::ButtonEvent&) { ++calls; }));
    auto colors = h.colorSelection.show(
        std::nullopt, std::nullopt,
        screen->scope.guard([&](const platform::ButtonEvent&, const std::string&) { ++calls; }));
    auto share = h.share.show(std::nullopt, std::nullopt, sharePaths, screen->scope.guard([&](int) { ++calls; }));
    h.wait(animation);
    // The screen goes only after the popups have opened with its callbacks. These capture just the
    // counter, which outlives the screen, so a wrong call would be counted.
    screen.reset();
    // The popups are tapped in the reverse order of opening, since the one opened last lies on top
    // with its dimmer over the others; each must be gone before the next can be reached.
    h.tap(part<platform::ImageButton>(share, "shareIcon1"));
    h.wait(animation);
    h.tap(part<platform::ImageButton>(colors, "Green"));
    h.wait(animation);
    h.tap(part<platform::ImageButton>(card, "okButton"));
    h.wait(animation);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(card->isRemoved() && colors->isRemoved() && share->isRemoved());
}

TEST(Popups, OpenAndCloseWithTheModalPresentation) {
    Popups h;
    auto popup = h.colorSelection.show("T"s, std::nullopt);
    // The popup was added last, so its dimmer is the last child but one, directly behind it.
    auto dimmer = dynamic_cast<platform::RectObject*>(h.stage().children().at(h.stage().children().size() - 2).get());
    ASSERT_NE(dimmer, nullptr);
    EXPECT_EQ(dimmer->name(), "modalDimmer");
    // Read before the clock moves, as this is the starting scale of the opening animation.
    EXPECT_DOUBLE_EQ(popup->xScale(), 0.8);
    h.wait(animation);
    EXPECT_DOUBLE_EQ(popup->xScale(), 1);
    EXPECT_DOUBLE_EQ(dimmer->alpha(), 0.7);
    h.tapDimmer();
    // Stops at 299 ms with the popup still there; the single millisecond after it completes the
    // 300 and removes it.
    h.wait(animation - 1);
    EXPECT_FALSE(popup->isRemoved());
    h.wait(1);
    EXPECT_TRUE(popup->isRemoved());
}

TEST(Popups, Screenshots) {
    Popups h;
    wd::UserRecord user;
    user.username = "wordsmith";
    user.wins = 1234567, user.draws = 12, user.losses = 345, user.resigns = 2;
    // The returned group is not kept, so the checks below reach the card through frontView().
    h.playerStats.newViewForUser(user);
    h.wait(animation);
    // Also used for the two later harnesses, whose stages are set up in the same way.
    const double width = h.stage().width();
    const auto stats = h.shoot("popups_player_stats");
    // Every figure and label of the card is drawn where the tree puts it, the big numbers too.
    ASSERT_EQ(h.playerStats.openCount(), 1u);
    // At least one text for each of the five figures must be found in the picture.
    EXPECT_GE(wdtest::expectTextsDrawn(stats, *h.playerStats.frontView(), width), 5);
    h.app->stage().touch(platform::TouchPhase::Began, 0, 0);  // nothing: the card ignores the dimmer
    h.app->stage().touch(platform::TouchPhase::Ended, 0, 0);
    // A second harness has a stage of its own, so the card above cannot show up in this picture.
    Popups h2;
    h2.colorSelection.show(std::nullopt, h2.localize("chooseColorMessage"));
    h2.wait(animation);
    const auto colours = h2.shoot("popups_color_selection_message_only");
    // frontView() is dereferenced next, so the test stops here if nothing is open.
    ASSERT_EQ(h2.colorSelection.openCount(), 1u);
    EXPECT_GE(wdtest::expectTextsDrawn(colours, *h2.colorSelection.frontView(), width), 1);
    EXPECT_TRUE(wdtest::showsInk(colours, h2.colorSelection.frontView()->contentBounds(), width));
    Popups h3;
    h3.share.show(h3.localize("sharePopupInviteTitle"), std::nullopt, {sharePaths[0], sharePaths[1]});
    h3.wait(animation);
    const auto sharing = h3.shoot("popups_share_two");
    ASSERT_EQ(h3.share.openCount(), 1u);
    EXPECT_GE(wdtest::expectTextsDrawn(sharing, *h3.share.frontView(), width), 1);
    // Both share buttons are drawn.
    int buttons = 0;
    // The range goes past both ends on purpose: with two paths only 1 and 2 may exist, and a
    // button numbered 0, 3 or 4 would push the count above 2.
    for (int i = 0; i <= 4; ++i)
        if (auto* b = part(h3.share.frontView(), "shareIcon" + std::to_string(i))) {
            ++buttons;
            EXPECT_TRUE(wdtest::showsInk(sharing, b->contentBounds(), width)) << i;
        }
    EXPECT_EQ(buttons, 2);
}
