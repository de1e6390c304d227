// The options screen as a player meets it from the main menu: which rows show for whom, the
// rows that open documents, the statistics card, the feedback mail and the links, and the
// check boxes that write a preference.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "screens/OptionsScene.h"
#include "screens/TextDocumentDisplayScene.h"
#include "support/SideScreens.h"
#include "ui/CheckBoxSwitch.h"
#include "ui/NavigationBar.h"

using wd::OptionsScene;

namespace {

// The preferences alternate between on and off, so a check box that ignored the record would show
// up as wrong. Without an email both address fields stay unset, which removes the emails row.
wd::UserRecord playerRecord(bool withEmail) {
    wd::UserRecord u;
    u.objectId = "u1";
    u.username = "alice";
    if (withEmail) u.email = u.repeatEmail = "alice@example.com";
    u.password = "secret1";
    u.wantsChatMessages = true;
    u.wantsRandomOpponents = false;
    u.wantsHomeMessage = true;
    u.wantsEmails = false;
    return u;
}

// Each test sets the user record and link settings first and then calls open(), as the rows depend
// on them. The helpers ask for the screen anew every time, so they also work after a visit to
// another scene.
struct Options : ::testing::Test {
    wdtest::SideScreens s;

    // Null whenever the options screen does not exist or the scene under that name has another
    // type.
    OptionsScene* screen() { return dynamic_cast<OptionsScene*>(s.app->sceneManager().scene(OptionsScene::sceneName)); }
    void open() {
        s.openFromMenu("options");
        ASSERT_EQ(s.current(), OptionsScene::sceneName);
    }
    std::vector<std::string> ids() {
        std::vector<std::string> out;
        for (const auto& c : screen()->cells()) out.push_back(c.id);
        return out;
    }
    // The category titles in table order.
    std::vector<std::string> categories() {
        // Titles are rows of the table themselves and not among cells(), so they are gathered from
        // the row parameters.
        std::vector<std::string> out;
        auto* table = screen()->tableView();
        for (int r = 0; r < table->getNumRows(); ++r) {
            // The pointer form of any_cast gives null for another type instead of throwing, so
            // rows with other parameters are skipped, as are rows without a title.
            const auto* p = std::any_cast<OptionsScene::RowParams>(table->rowParams(r));
            if (p && p->categoryTitle) out.push_back(*p->categoryTitle);
        }
        return out;
    }
    // Brings the row into view and taps it.
    void tapRow(const std::string& id) {
        auto* table = screen()->tableView();
        // An unknown id gives a negative row, which the next check catches before the table is
        // asked to scroll there.
        const int row = screen()->rowOf(id);
        ASSERT_GE(row, 0) << id;
        // Scrolling in 0 ms avoids an animation, and the short wait lets the table update, so the
        // row's bounds are where the tap will land.
        table->scrollToIndex(row, platform::Millis{0});
        s.wait(100);
        s.tap(table->getRowAtIndex(row), platform::Millis{200});
        s.wait(100);
    }
};

TEST_F(Options, LoggedOutShowsSoundsInformationFeedbackAndLinksButNoAccount) {
    open();
    // The comparison covers order as well as presence. The chat, random opponent, home message and
    // statistics rows are missing because nobody is logged in.
    EXPECT_EQ(ids(), (std::vector<std::string>{"optionPlaySounds", "optionRules", "optionFAQ", "optionCredits",
                                               "optionTerms", "optionPrivacy", "optionSendFeedback",
                                               "optionWriteReview", "optionVisitWendrakeWebsite",
                                               "optionVisitWendrakeFacebookWebsite",
                                               "optionVisitWendrakeTwitterWebsite", "optionVisitWendrakeYouTube"}));
    EXPECT_EQ(categories(), (std::vector<std::string>{s.localize("categoryGameOptions"),
                                                      s.localize("categoryInformation"),
                                                      s.localize("categoryFeedback"), s.localize("categoryLinks")}));
    // The last row is the spacer.
    auto* table = screen()->tableView();
    // The last row is exactly as tall as the top margin: with a margin of 40 and a scroll height
    // of 1000 its top is at 960. The tolerance absorbs floating-point rounding.
    EXPECT_NEAR(table->rowTop(table->getNumRows() - 1) + s.app->defaults().optionsTableViewTopMargin,
                table->scrollHeight(), 1e-6);
    s.shoot("options-logged-out");
}

TEST_F(Options, LoggedInWithoutEmailHasOnlyTheStatsInTheAccountCategory) {
    s.app->user().loggedInUser = playerRecord(false);
    open();
    const auto all = ids();
    // The comparison stops after five ids, where the account and game rows end; the logged-out
    // test covers the rows that follow.
    EXPECT_EQ(std::vector<std::string>(all.begin(), all.begin() + 5),
              (std::vector<std::string>{"optionPushChatMessages", "optionAllowRandom", "optionPlaySounds",
                                        "optionWantsHomeMessage", "optionMyStats"}));
    s.shoot("options-logged-in");
    // The check boxes read the record.
    ASSERT_NE(screen()->checkBox("optionPushChatMessages"), nullptr);
    // The record has chat on and random opponents off, so both states of a box are seen.
    EXPECT_TRUE(screen()->checkBox("optionPushChatMessages")->isOn());
    EXPECT_FALSE(screen()->checkBox("optionAllowRandom")->isOn());
}

TEST_F(Options, AnEmailAddsTheEmailsPreferenceAndTheLinkSettingsAddTheirRows) {
    s.app->user().loggedInUser = playerRecord(true);
    s.app->appState().kickstarterShowLink = true;
    s.app->appState().kickstarterURL = "https://example.com/back-us";
    open();
    const auto all = ids();
    // Index 4 held the statistics row without an email; the new row takes that place and pushes
    // the statistics to 5.
    EXPECT_EQ(all[4], "optionWantsEmails");
    EXPECT_EQ(all[5], "optionMyStats");
    // The extra link is appended behind the fixed ones, so it must be the last id.
    EXPECT_EQ(all.back(), "optionVisitTheWendrakeKickstarterWebsite");
}

TEST_F(Options, TheRulesRowOpensTheRulesWithTheVideoButtonAndBackComesHere) {
    open();
    tapRow("optionRules");
    // A second is enough for the scene change to end, after which current() names the document
    // screen.
    s.wait(1000);
    ASSERT_EQ(s.current(), wd::TextDocumentDisplayScene::sceneName);
    auto* doc = dynamic_cast<wd::TextDocumentDisplayScene*>(s.app->sceneManager().scene(s.current()));
    ASSERT_NE(doc, nullptr);
    EXPECT_NE(doc->navigationBar()->rightButton(), nullptr);
    EXPECT_EQ(doc->alignment(), "left");
    EXPECT_GT(doc->paragraphs().size(), 3u);
    s.shoot("text-document-rules");
    // The left button is Back; the document screen returns to the scene that opened it.
    s.tap(doc->navigationBar()->leftButton());
    s.wait(1000);
    EXPECT_EQ(s.current(), OptionsScene::sceneName);
}

// Uses the same document screen as the rules, so alignment and video button have to follow the
// document and not the scene.
TEST_F(Options, TheCreditsAreCentredAndHaveNoVideoButton) {
    open();
    tapRow("optionCredits");
    s.wait(1000);
    auto* doc = dynamic_cast<wd::TextDocumentDisplayScene*>(s.app->sceneManager().scene(s.current()));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->alignment(), "center");
    EXPECT_EQ(doc->navigationBar()->rightButton(), nullptr);
}

TEST_F(Options, ASwipeAcrossARowOrAPressThatScrollsRunsNoAction) {
    open();
    auto* table = screen()->tableView();
    const int row = screen()->rowOf("optionRules");
    // The bounds are taken without scrolling first, so this row must be in view when the screen
    // opens.
    const auto b = table->getRowAtIndex(row)->contentBounds();
    const double y = (b.yMin + b.yMax) / 2;
    // Across.
    s.app->stage().touch(platform::TouchPhase::Began, 600, y);
    s.wait(20);
    // The finger moves 150 sideways at the same height, so it is still level with the row at
    // release; just the movement sets this apart from a tap.
    s.app->stage().touch(platform::TouchPhase::Moved, 450, y);
    s.wait(20);
    s.app->stage().touch(platform::TouchPhase::Ended, 450, y);
    // The full second gives a wrongly started scene change time to show itself.
    s.wait(1000);
    EXPECT_EQ(s.current(), OptionsScene::sceneName);
    // Press, then a drag that scrolls the table (the press is cancelled).
    s.app->stage().touch(platform::TouchPhase::Began, 400, y);
    // Holding for 300 ms lets the row register the press before the drag begins, so the drag has a
    // press to cancel.
    s.wait(300);
    s.app->stage().touch(platform::TouchPhase::Moved, 400, y - 80);
    s.wait(20);
    s.app->stage().touch(platform::TouchPhase::Ended, 400, y - 80);
    s.wait(1000);
    EXPECT_EQ(s.current(), OptionsScene::sceneName);
}

TEST_F(Options, TheFeedbackRowWritesAMimeMessageToTheOutboxAndSaysWhere) {
    open();
    tapRow("optionSendFeedback");
    s.wait(400);
    const auto outbox = s.app->outboxDirectory();
    std::vector<std::filesystem::path> mails;
    for (const auto& e : std::filesystem::directory_iterator(outbox)) mails.push_back(e.path());
    // One tap must leave one mail, and the test directory has none before it.
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0].extension(), ".eml");
    std::ifstream in(mails[0]);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("To: " + s.app->defaults().feedbackEmailAddress + "\r\n"), std::string::npos);
    // No line end is searched for here, so the subject may go on after the localized text.
    EXPECT_NE(text.str().find("Subject: " + s.localize("emailFeedbackSubject")), std::string::npos);
    // The alert has to contain the full path, as that is how the player finds the file.
    EXPECT_NE(s.alertMessage().find(mails[0].string()), std::string::npos);
}

TEST_F(Options, ALinkRowOpensItsLinkAndADesktopWithoutBrowserSaysSo) {
    open();
    tapRow("optionVisitWendrakeWebsite");
    // A cast to a reference throws if the application uses another kind of opener. The reference
    // reaches the live object, so the change to `available` below affects the next tap.
    auto& links = dynamic_cast<platform::RecordingLinkOpener&>(s.app->linkOpener());
    ASSERT_EQ(links.opened, std::vector<std::string>{s.app->defaults().linkWeb});
    EXPECT_EQ(s.alertMessage(), "");
    links.available = false;
    tapRow("optionVisitWendrakeYouTube");
    s.wait(400);
    // With no browser the alert carries the address, so the player can still copy it down.
    EXPECT_NE(s.alertMessage().find(s.app->defaults().linkYouTube), std::string::npos);
    // On the desktop the review row has no store to open.
    s.closeAlert();
    // Cleared after the earlier links, so that an empty list proves the review row opened nothing.
    links.opened.clear();
    tapRow("optionWriteReview");
    EXPECT_TRUE(links.opened.empty());
}

// The request stays unanswered until answer() is called, which lets the test look at the box and
// the record both before and after the server's reply.
TEST_F(Options, APreferenceBoxSendsOneFieldAndARefusedWriteTurnsItBack) {
    s.app->user().loggedInUser = playerRecord(false);
    s.app->parse().setSessionToken("r:session");
    open();
    auto* box = screen()->checkBox("optionPushChatMessages");
    ASSERT_NE(box, nullptr);
    s.tap(box);
    // The box turns at once, before any reply has come.
    EXPECT_FALSE(box->isOn());
    const auto* put = s.lastRequest("PUT", "/users/u1");
    ASSERT_NE(put, nullptr);
    // Parsed and compared as JSON, so spacing does not matter, but an additional field would fail
    // the test.
    EXPECT_EQ(nlohmann::json::parse(put->request.body), (nlohmann::json{{"wantsChatMessages", false}}));
    EXPECT_EQ(s.app->user().loggedInUser.wantsChatMessages, false);
    // The error status has to undo both changes made in advance: the box and the user record go
    // back to on.
    ASSERT_TRUE(s.answer("PUT", "/users/u1", 500, R"({"code":1,"error":"down"})"));
    s.wait(400);
    EXPECT_TRUE(box->isOn());
    EXPECT_EQ(s.app->user().loggedInUser.wantsChatMessages, true);
    EXPECT_EQ(s.alertMessage(), s.localize("preferenceNotSaved"));
    // A write that lands keeps the new state.
    s.closeAlert();
    // This preference starts as off, so the tap turns it on and the 200 reply leaves it that way.
    s.tap(screen()->checkBox("optionAllowRandom"));
    ASSERT_TRUE(s.answer("PUT", "/users/u1", 200, R"({"updatedAt":"2026-12-27T17:00:00.000Z"})"));
    EXPECT_TRUE(screen()->checkBox("optionAllowRandom")->isOn());
    EXPECT_EQ(s.app->user().loggedInUser.wantsRandomOpponents, true);
}

// A plain test without the fixture, because the first application must be destroyed before a
// second one starts on a copy of its documents.
TEST(OptionsSounds, TurningSoundsOffSilencesThemAndSurvivesARestart) {
    const auto root = wdtest::freshDirectory("sounds");
    {
        wdtest::SideScreens s;
        ASSERT_TRUE(s.app->appState().playSounds);
        s.openFromMenu("options");
        auto* screen = dynamic_cast<OptionsScene*>(s.app->sceneManager().scene(OptionsScene::sceneName));
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(screen->checkBox("optionPlaySounds")->isOn());
        s.tap(screen->checkBox("optionPlaySounds"));
        EXPECT_FALSE(s.app->appState().playSounds);
        // The stored form is the text "false", which is what the second run has to read back.
        EXPECT_EQ(s.app->databaseManager().userDefaultsValueForKey("sounds"), "false");
        // Copy the store into the next run's documents.
        std::filesystem::create_directories(root / "next");
        // Copied inside the block, while the first application still exists and its documents
        // directory is sure to be there.
        std::filesystem::copy(s.app->files().documentsDirectory(), root / "next",
                              std::filesystem::copy_options::recursive);
    }
    // The qualifier matters: plain `Options` would name the test fixture above.
    wd::Options o;
    o.profile = "test";
    o.documentsDir = root / "next";
    // Chained assignment turns on all three, so the second run needs no real clock, secret store
    // or sound device.
    o.manualClock = o.memorySecrets = o.silentAudio = true;
    o.settings = {{"locale", "en_GB"}, {"pushDir", ""}};
    std::string error;
    auto again = wd::Application::create(o, &error, {std::make_unique<wdtest::OfflineTransport>(),
                                                    std::make_unique<wdtest::OfflineConnectivity>()});
    ASSERT_TRUE(again) << error;
    EXPECT_FALSE(again->appState().playSounds);
    // The application goes first, so nothing still has its files open when the directory is
    // removed.
    again.reset();
    std::filesystem::remove_all(root);
}

}  // namespace
