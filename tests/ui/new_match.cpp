// The new-match screen as a player meets it: opened from NEW on the main menu, its rows by
// login state, the seats through real hit testing, a slider dragged to another choice, the
// name entry, and Play opening the match in the game screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/screen/GameScene.h"
#include "screens/MainMenuScene.h"
#include "screens/NewMatchScene.h"
#include "support/ModalHarness.h"
#include "support/TestApplication.h"
#include "ui/CustomButton.h"
#include "ui/CustomSlider.h"
#include "ui/Toolbar.h"

using platform::Millis;
using wd::NewMatchScene;

namespace {

// Every test gets a fresh application at 800 by 1200, because the test library builds the fixture
// anew for each one. Input enters as touches on the stage and the clock moves through wait(), so a
// test that taps must also wait before it reads anything that fades, slides or changes scene. The
// login state, the stored hint flag and the fake finder have to be set up before openFromMenu(),
// as they shape the screen that it creates.
struct NewMatch : ::testing::Test {
    wdtest::TestApplication app{800, 1200};
    std::vector<int> finderSeats;
    // Filled by the fake finder with the callback of the latest request, so a test has to tap a
    // seat that opens the finder before it calls this.
    wd::NewMatchScene::OpponentPicked picked;

    void wait(Millis by) { app->advance(by); }
    // The midpoint of the bounds in content coordinates, the same ones touch() takes: bounds from
    // 100 to 300 give 200.
    static platform::Point centreOf(const platform::DisplayObject& o) {
        const auto b = o.contentBounds();
        return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
    }
    // The touch goes to the stage and not to an object, so whatever lies on top at that point
    // receives it. Nothing waits after the release; callers do that when the effect takes time.
    void tapAt(platform::Point p) {
        app->stage().touch(platform::TouchPhase::Began, p.x, p.y);
        wait(Millis{50});
        app->stage().touch(platform::TouchPhase::Ended, p.x, p.y);
    }
    void tap(const platform::DisplayObject& o) { tapAt(centreOf(o)); }
    // The screen with a fake finder that remembers the seat and the callback.
    void useFakeFinder() {
        // Replaces the factory under the screen's own name, so it must run before the screen is
        // opened. The services are fetched when the factory runs, and all but the finder stay the
        // application's own.
        app->sceneManager().registerScene(NewMatchScene::sceneName, [this] {
            auto services = app->newMatchServices();
            services.showOpponentFinder = [this](int seat, NewMatchScene::OpponentPicked cb) {
                // Seats are appended while the callback is overwritten, so a test can check the
                // whole order of requests but can answer just the last one.
                finderSeats.push_back(seat);
                picked = std::move(cb);
            };
            return std::make_unique<NewMatchScene>(services);
        });
    }
    // Sets the user record and the session token directly, without going through a login. Tests
    // call it before opening the screen, whose rows and first seat depend on it.
    void logIn() {
        app->user().loggedInUser.username = "ann";
        app->user().loggedInUser.objectId = "u-ann";
        app->parse().setSessionToken("r:ann");
    }
    // NEW on the main menu, as a player taps it.
    void openFromMenu() {
        // A failed ASSERT leaves this helper but not the test that called it, so later failures in
        // a test may stem from here.
        auto* menu = dynamic_cast<wd::MainMenuScene*>(app->sceneManager().scene(wd::MainMenuScene::sceneName));
        ASSERT_NE(menu, nullptr);
        for (const auto& t : menu->wordTiles())
            if (t->name() == "new") {
                // The loop ends right after the tap, so no further tile is visited once the menu
                // has reacted. If no tile has the name, nothing is tapped and the scene check at
                // the end fails.
                tap(*t);
                break;
            }
        // Gives the scene change time to finish before the current scene is read.
        wait(Millis{900});
        ASSERT_EQ(app->sceneManager().currentSceneName(), NewMatchScene::sceneName);
    }
    // Looked up on each call because leaving the screen destroys it; a reference kept across a
    // scene change would dangle.
    NewMatchScene& screen() {
        auto* s = dynamic_cast<NewMatchScene*>(app->sceneManager().scene(NewMatchScene::sceneName));
        EXPECT_NE(s, nullptr);
        return *s;
    }
    // Without a button to tap this just waits, so it may be called when no alert is up. The 600 ms
    // let the alert close before the next touch.
    void dismissAlert() {
        if (auto* ok = app->alertView().positiveButton()) tap(*ok);
        wait(Millis{600});
    }
    // Drags the slider's thumb to the middle of choice `choice` of `of`.
    void dragSlider(const std::string& name, int choice, int of) {
        // Choices count from 1, and `of` has to equal the slider's real number of choices or the
        // target falls in the wrong segment.
        auto* slider = screen().slider(name);
        ASSERT_NE(slider, nullptr) << name;
        const auto from = centreOf(slider->thumbImage());
        const auto bar = slider->sliderBar().contentBounds();
        // Subtracting a half aims at the middle of a segment. With a bar from 100 to 400, choice 2
        // of 3 gives 100 + 1.5 * 300 / 3 = 250.
        const double toX = bar.xMin + (choice - 0.5) * bar.width() / of;
        app->stage().touch(platform::TouchPhase::Began, from.x, from.y);
        // Six moves 16 ms apart imitate a finger instead of one jump. At i = 6 the fraction is 1,
        // so the last move already lies on the target where the touch ends.
        for (int i = 1; i <= 6; ++i) {
            wait(Millis{16});
            app->stage().touch(platform::TouchPhase::Moved, from.x + (toX - from.x) * i / 6, from.y);
        }
        app->stage().touch(platform::TouchPhase::Ended, toX, from.y);
        // Time for the thumb to settle and the choice to take effect before the caller reads the
        // setup.
        wait(Millis{500});
    }
    std::vector<std::string> rowNames() {
        std::vector<std::string> out;
        for (const auto& r : screen().rows()) out.push_back(r.sliderName);
        return out;
    }
    // Null until the game scene exists, and unlike screen() it records no failure, so callers
    // assert on it first.
    wd::GameScene* game() { return dynamic_cast<wd::GameScene*>(app->sceneManager().scene(wd::GameScene::sceneName)); }
};

// Board size and days have no row when logged out, so the 11 and 5 checked in the match come from
// the setup's defaults and not from a slider.
TEST_F(NewMatch, LoggedOutItOffersPlayersAndGuessesAndMakesAnElevenBoardPassAndPlayMatch) {
    openFromMenu();
    EXPECT_EQ(rowNames(), (std::vector<std::string>{"numberOfPlayers", "maxGuesses", "helperMessage"}));
    // The first visit without a session shows the hint once.
    ASSERT_TRUE(app->alertView().currentAlertView());
    EXPECT_EQ(app->alertView().currentAlertViewMessage(), app->localizedStrings().localize("newMatchHelperMessage"));
    // The flag is already stored while the alert is still open. The logged-in tests write this
    // same key beforehand to keep the hint away.
    EXPECT_EQ(app->databaseManager().userDefaultsValueForKey(NewMatchScene::viewedHelperKey), "true");
    dismissAlert();
    EXPECT_TRUE(app->renderer().writeStagePng(wdtest::ModalHarness::shotFolder() / "new-match-logged-out.png"));
    // Three players: the third seat shows; the fourth stays hidden.
    dragSlider("numberOfPlayers", 2, 3);
    // The seats fade in and out, hence the extra wait and the limits of 0.99 and 0.01 in place of
    // exact values.
    wait(Millis{400});
    EXPECT_EQ(screen().setup().numberOfPlayers, 3);
    EXPECT_GT(screen().seatButton(3)->alpha(), 0.99);
    EXPECT_LT(screen().seatButton(4)->alpha(), 0.01);
    // Toolbar button 4 is Play. With pass and play no opponent has to be chosen, so the game opens
    // straight away.
    tap(*screen().toolbar()->button(4));
    wait(Millis{900});
    ASSERT_EQ(app->sceneManager().currentSceneName(), wd::GameScene::sceneName);
    ASSERT_NE(game(), nullptr);
    const auto match = game()->state().matchState;
    ASSERT_TRUE(match);
    EXPECT_EQ(match->matchType, wd::passAndPlay);
    EXPECT_EQ(match->boardSize, 11);
    EXPECT_EQ(match->maxDays, 5);
    EXPECT_EQ(match->players.size(), 3u);
    EXPECT_TRUE(match->objectId && match->objectId->size() == 32);
    // The screen is gone after the change; the next entry starts afresh.
    wait(Millis{700});
    EXPECT_EQ(app->sceneManager().scene(NewMatchScene::sceneName), nullptr);
}

// Both visits run in one application, so the second screen is a new object that can know of the
// first visit just through the stored flag.
TEST_F(NewMatch, TheHintShowsOnlyOnTheFirstVisitAndBackReturnsToTheMenu) {
    openFromMenu();
    dismissAlert();
    screen().goBack();
    wait(Millis{900});
    EXPECT_EQ(app->sceneManager().currentSceneName(), wd::MainMenuScene::sceneName);
    openFromMenu();
    EXPECT_FALSE(app->alertView().currentAlertView());
}

// "Bartholomew the " takes 16 bytes, which leaves 4 for "Magn". The name is plain ASCII, so bytes
// and letters coincide in this case.
TEST_F(NewMatch, APassAndPlayNameIsEnteredOnTheLabelAndCutToTwentyBytes) {
    openFromMenu();
    dismissAlert();
    tap(*screen().seatLabel(2));
    wait(Millis{500});
    ASSERT_TRUE(app->alertViewLogin().currentAlertView());
    // The name entry reuses the login alert, with its password field taking the name.
    ASSERT_NE(app->alertViewLogin().passwordField(), nullptr);
    // The field is tapped first so that it has the focus when the text arrives.
    tap(*app->alertViewLogin().passwordField());
    app->textInput("Bartholomew the Magnificent");
    tap(*app->alertViewLogin().positiveButton());
    wait(Millis{500});
    // Labels and buttons number the seats from 1, while setup().seats is indexed from 0; seat 2 is
    // seats[1].
    EXPECT_EQ(screen().setup().seats[1].username, "Bartholomew the Magn");
    EXPECT_EQ(screen().seatLabel(2)->text(), "Bartholomew the Magn");
}

TEST_F(NewMatch, SeatOneTakesAColourFromThePopupAndTheOthersFollowTheTurnOrder) {
    openFromMenu();
    dismissAlert();
    tap(*screen().seatButton(1));
    wait(Millis{400});
    // Checked before frontView() is used, since the button lookup needs an open popup.
    ASSERT_EQ(screen().colorPopup().openCount(), 1u);
    // The popup's buttons are named by colour.
    auto* green = wdtest::findNamed(*screen().colorPopup().frontView(), "Green");
    ASSERT_NE(green, nullptr);
    tap(*green);
    wait(Millis{400});
    // One pick changes two seats: Green for seat 1 moves seat 2 to Yellow, the colour that follows
    // it.
    EXPECT_EQ(screen().setup().seats[0].color, "Green");
    EXPECT_EQ(screen().setup().seats[1].color, "Yellow");
}

TEST_F(NewMatch, LoggedInAnOnlineMatchNeedsAChosenOpponentAndRefusesDuplicates) {
    logIn();
    // With the hint marked as seen, an alert found later in this test must come from a refused
    // opponent.
    app->databaseManager().userDefaultsUpdateValueWithKey(std::string("true"), NewMatchScene::viewedHelperKey);
    useFakeFinder();
    openFromMenu();
    EXPECT_EQ(rowNames(), (std::vector<std::string>{"numberOfPlayers", "matchType", "boardSize", "maxGuesses",
                                                    "forfeitTurn"}));
    EXPECT_EQ(screen().setup().matchType, wd::turnBasedPlay);
    EXPECT_EQ(screen().setup().seats[0].username, "ann");
    EXPECT_TRUE(screen().slider("forfeitTurn")->touchEnabled());
    // Play without an opponent does nothing.
    tap(*screen().toolbar()->button(4));
    wait(Millis{600});
    EXPECT_EQ(app->sceneManager().currentSceneName(), NewMatchScene::sceneName);
    // The scene name alone could not tell a refusal from a match still being created; an idle
    // indicator shows that no such work began.
    EXPECT_FALSE(app->activityIndicator().isActive());
    // Seat 2 opens the finder; the pick takes the seat.
    dragSlider("numberOfPlayers", 2, 3);
    tap(*screen().seatButton(2));
    // No wait is needed, as the finder is asked for during the release of the touch.
    ASSERT_EQ(finderSeats, std::vector<int>{2});
    wd::UserRecord bob;
    bob.username = "bob";
    bob.objectId = "u-bob";
    // Plays the finder's part: the callback is given the seat and the chosen user, and the seat is
    // filled before the call returns.
    picked(2, bob);
    EXPECT_EQ(screen().seatLabel(2)->text(), "bob");
    EXPECT_EQ(screen().setup().seats[1].objectId, "u-bob");
    // The same user for seat 3, or the user themself, is refused with an alert.
    tap(*screen().seatButton(3));
    // The tap on seat 3 has replaced `picked`, so this answers the second request.
    picked(3, bob);
    wait(Millis{400});
    ASSERT_TRUE(app->alertView().currentAlertView());
    EXPECT_NE(app->alertView().currentAlertViewMessage()->find("bob"), std::string::npos);
    dismissAlert();
    wd::UserRecord me;
    me.username = "ann";
    me.objectId = "u-ann";
    // The callback is used again after a refusal; a refused pick leaves the seat open for another
    // one.
    picked(3, me);
    wait(Millis{400});
    ASSERT_TRUE(app->alertView().currentAlertView());
    EXPECT_EQ(app->alertView().currentAlertViewMessage(),
              app->localizedStrings().localize("cannotPlayYourselfMessage"));
    dismissAlert();
    // Seat 3 must still have no user after both refusals, so neither one wrote to the seat before
    // it was checked.
    EXPECT_FALSE(screen().setup().seats[2].objectId);
    EXPECT_TRUE(app->renderer().writeStagePng(wdtest::ModalHarness::shotFolder() / "new-match-logged-in.png"));
}

TEST_F(NewMatch, ATypeSwitchResetsTheSeatsKeepsTheChoicesAndDisablesTheDays) {
    logIn();
    app->databaseManager().userDefaultsUpdateValueWithKey(std::string("true"), NewMatchScene::viewedHelperKey);
    useFakeFinder();
    openFromMenu();
    // Choice 2 of 3 is the 13 board, which differs from the default 11; otherwise the later check
    // that it survives would prove nothing.
    dragSlider("boardSize", 2, 3);
    EXPECT_EQ(screen().setup().boardSize, 13);
    // Dragging without changing the choice changes nothing.
    dragSlider("boardSize", 2, 3);
    EXPECT_EQ(screen().setup().boardSize, 13);
    // Choice 2 of 4 stands for 3 days, again away from the default of 5.
    dragSlider("forfeitTurn", 2, 4);
    EXPECT_EQ(screen().setup().maxDays, 3);
    tap(*screen().seatButton(2));
    wd::UserRecord bob;
    bob.username = "bob";
    bob.objectId = "u-bob";
    picked(2, bob);
    // Choice 1 is pass and play and choice 2 is the online match. Bob sits in seat 2 at this
    // point, so the switch has something to clear.
    dragSlider("matchType", 1, 2);
    const auto& s = screen().setup();
    EXPECT_EQ(s.matchType, wd::passAndPlay);
    EXPECT_EQ(s.seats[0].username, app->localizedStrings().localize("player name") + " 1");
    EXPECT_FALSE(s.seats[1].objectId);
    EXPECT_EQ(s.boardSize, 13);
    // The value stays although its slider is now disabled, so a return to online play finds the
    // earlier choice.
    EXPECT_EQ(s.maxDays, 3);
    EXPECT_FALSE(screen().slider("forfeitTurn")->touchEnabled());
    // Back to online: seat 1 is the user again.
    dragSlider("matchType", 2, 2);
    EXPECT_EQ(screen().setup().seats[0].username, "ann");
    EXPECT_TRUE(screen().slider("forfeitTurn")->touchEnabled());
}

}  // namespace

namespace {

// The finder stays the application's own here, since no seat is tapped.
TEST_F(NewMatch, EveryChoiceFitsItsSegmentAndTheThumbAndReadsThroughTheThumbsMask) {
    logIn();
    app->databaseManager().userDefaultsUpdateValueWithKey(std::string("true"), NewMatchScene::viewedHelperKey);
    openFromMenu();
    for (const char* name : {"numberOfPlayers", "matchType", "boardSize", "maxGuesses", "forfeitTurn"}) {
        auto* slider = screen().slider(name);
        ASSERT_NE(slider, nullptr) << name;
        ASSERT_TRUE(slider->selectedLabelGroup && slider->nonSelectedLabelGroup) << name;
        ASSERT_TRUE(slider->selectedLabelGroup->mask()) << name;
        EXPECT_TRUE(slider->selectedLabelGroup->mask()->path.ends_with("Mask.png")) << name;
        const auto& choices = slider->nonSelectedLabelGroup->children();
        // Each choice gets an equal share of the bar: 600 wide with 4 choices leaves 150 for a
        // label.
        const double segment = slider->sliderBar().width() / static_cast<double>(choices.size());
        // Half the height is taken off for the rounded ends, so a thumb 200 wide and 60 high
        // leaves 170 for the text.
        const double thumb = slider->thumbImage().width() - slider->thumbImage().height() / 2;
        for (const auto& c : choices) {
            const double w = c->contentBounds().width();
            EXPECT_LT(w, segment) << name;
            EXPECT_LT(w, thumb) << name << ": a choice under the thumb stays inside its straight part";
        }
        // The mask's centre is the thumb's centre.
        const double maskCentre =
            slider->selectedLabelGroup->localToContent(slider->selectedLabelGroup->maskX(), 0).x;
        // maskX() is in the group's own coordinates and has to be converted to content coordinates
        // before it can be compared with the thumb. One unit of difference is allowed.
        EXPECT_NEAR(maskCentre, centreOf(slider->thumbImage()).x, 1.0) << name;
    }
    // The loop checked the sliders at rest; this repeats the mask check after a drag, when the
    // mask must have moved along with the thumb.
    dragSlider("maxGuesses", 3, 4);
    auto* slider = screen().slider("maxGuesses");
    EXPECT_NEAR(slider->selectedLabelGroup->localToContent(slider->selectedLabelGroup->maskX(), 0).x,
                centreOf(slider->thumbImage()).x, 1.0);
    EXPECT_TRUE(app->renderer().writeStagePng(wdtest::ModalHarness::shotFolder() / "new-match-sliders.png"));
}

}  // namespace

namespace {

// Runs the invite popup twice, once for each of its icons, and looks at what each left behind: a
// file in the outbox, then a login request and an alert.
TEST_F(NewMatch, InviteOffersMailWithTheChallengePictureAndTheSocialNetworkWhoseLoginFailsHere) {
    logIn();
    app->databaseManager().userDefaultsUpdateValueWithKey(std::string("true"), NewMatchScene::viewedHelperKey);
    openFromMenu();
    tap(*screen().toolbar()->button(3));
    wait(Millis{400});
    ASSERT_EQ(screen().sharePopup().openCount(), 1u);
    auto popup = screen().sharePopup().frontView();
    // Icons are numbered from 1 without gaps, so finding number 2 and missing number 3 means
    // exactly two are offered.
    EXPECT_NE(wdtest::findNamed(*popup, "shareIcon2"), nullptr) << "mail and the social network";
    EXPECT_EQ(wdtest::findNamed(*popup, "shareIcon3"), nullptr) << "no share sheet for the microblog here";
    tap(*wdtest::findNamed(*popup, "shareIcon1"));
    wait(Millis{500});
    std::vector<std::filesystem::path> mails;
    for (const auto& e : std::filesystem::directory_iterator(app->outboxDirectory())) mails.push_back(e.path());
    // The outbox must hold this one mail, which also makes mails[0] valid below.
    ASSERT_EQ(mails.size(), 1u);
    std::ifstream in(mails[0]);
    std::stringstream text;
    text << in.rdbuf();
    // The line end is part of the search, so the subject has to match in full and not just begin
    // this way.
    EXPECT_NE(text.str().find("Subject: " + app->defaults().emailSubjectInvite + "\r\n"), std::string::npos);
    EXPECT_NE(text.str().find("challengeMessage.png"), std::string::npos) << "the picture is attached";
    dismissAlert();  // where the mail was saved
    tap(*screen().toolbar()->button(3));
    wait(Millis{400});
    // The front view is fetched again after the second opening instead of reusing the one held
    // from the first.
    tap(*wdtest::findNamed(*screen().sharePopup().frontView(), "shareIcon2"));
    wait(Millis{500});
    EXPECT_EQ(app->alertView().currentAlertViewMessage(),
              app->localizedStrings().localize("facebookLoginErrorMessage"));
    // The alert alone could appear without any attempt; the count shows that one login was really
    // asked for.
    EXPECT_EQ(app->socialNetwork().loginsAsked().size(), 1u);
}

}  // namespace
