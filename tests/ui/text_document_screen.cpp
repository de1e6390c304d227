// The text-document screen as a player meets it from the options screen: its paragraphs, the
// alignment, the video button of the rules only, the fade-in and the way back.
#include <gtest/gtest.h>

#include "screens/OptionsScene.h"
#include "screens/TextDocumentDisplayScene.h"
#include "support/SideScreens.h"
#include "ui/CustomButton.h"
#include "ui/NavigationBar.h"

using wd::TextDocumentDisplayParams;
using wd::TextDocumentDisplayScene;

namespace {

// Each test gets its own application and reaches the text screen through the real options screen,
// so there is a screen behind it to go back to.
struct TextDocument : ::testing::Test {
    wdtest::SideScreens s;

    // Looks the scene up afresh on each call and gives null when it is not there. The pointer
    // should not be kept across a way back, since that removes the scene.
    TextDocumentDisplayScene* screen() {
        return dynamic_cast<TextDocumentDisplayScene*>(s.app->sceneManager().scene(TextDocumentDisplayScene::sceneName));
    }
    // Opens the screen straight from the options screen with these parameters.
    void open(const TextDocumentDisplayParams& params) {
        s.openFromMenu("options");
        ASSERT_EQ(s.current(), wd::OptionsScene::sceneName);
        s.app->helperMethods().pushToScene(
            {.sceneName = TextDocumentDisplayScene::sceneName, .effect = "slideLeft", .params = params.toSceneParams()});
        // Long enough for both the slide to the new screen and the fade-in of its text, so tests
        // start from a settled screen.
        s.wait(1000);
        ASSERT_EQ(s.current(), TextDocumentDisplayScene::sceneName);
    }
};

TEST_F(TextDocument, CutsTheTextIntoParagraphsKeepingEmptyLinesAndALastLineWithoutBreak) {
    // Three breaks, one of them "\r\n", make four paragraphs.
    open({.title = std::string("Notes"), .textToDisplay = std::string("one\r\ntwo\n\nthree")});
    const auto& paragraphs = screen()->paragraphs();
    ASSERT_EQ(paragraphs.size(), 4u);
    EXPECT_EQ(paragraphs[0]->text(), "one");
    EXPECT_EQ(paragraphs[1]->text(), "two");
    EXPECT_EQ(paragraphs[2]->text(), "");
    EXPECT_EQ(paragraphs[3]->text(), "three");
    // Stacked from the top without gaps.
    for (std::size_t i = 1; i < paragraphs.size(); ++i)
        EXPECT_NEAR(paragraphs[i]->y(), paragraphs[i - 1]->y() + paragraphs[i - 1]->height(), 1e-6);
    EXPECT_NEAR(screen()->scrollView()->scrollHeight(),
                paragraphs.back()->y() + paragraphs.back()->height(), 1e-6);
}

TEST_F(TextDocument, WithoutPreviousSceneOrAlignmentGoesBackToOptionsAndAlignsLeft) {
    // Both the previous scene and the alignment are left unset here, so the screen has to fall
    // back on its own defaults.
    open({.title = std::string("Notes"), .textToDisplay = std::string("a")});
    EXPECT_EQ(screen()->alignment(), "left");
    EXPECT_EQ(screen()->paragraphs()[0]->align(), platform::TextAlign::Left);
    EXPECT_EQ(screen()->navigationBar()->rightButton(), nullptr);
    // Fades in over the standard time once shown.
    EXPECT_NEAR(screen()->scrollView()->alpha(), 1, 1e-9);
    s.tap(screen()->navigationBar()->leftButton());
    s.wait(1000);
    EXPECT_EQ(s.current(), wd::OptionsScene::sceneName);
    // Going back also removes the scene, so the next visit builds it anew with its own parameters.
    EXPECT_EQ(s.app->sceneManager().scene(TextDocumentDisplayScene::sceneName), nullptr);
}

TEST_F(TextDocument, TheBackKeyReturnsToTheScreenThatOpenedIt) {
    // The options screen did the opening, yet the main menu is named as the previous scene: the
    // way back follows this parameter and not the order of visits.
    open({.previousSceneName = std::string("mainMenuScene"), .title = std::string("x"),
          .textToDisplay = std::string("a"), .alignment = std::string("center")});
    EXPECT_EQ(screen()->paragraphs()[0]->align(), platform::TextAlign::Center);
    s.press("back");
    s.wait(1000);
    EXPECT_EQ(s.current(), "mainMenuScene");
}

TEST_F(TextDocument, OnlyTheRulesTitleShowsTheVideoButtonWhichPlaysThePreviewVideo) {
    open({.title = s.localize("wendrakeRules"), .textToDisplay = std::string("rules")});
    auto* video = screen()->navigationBar()->rightButton();
    ASSERT_NE(video, nullptr);
    s.tap(video);
    // Casting to a reference throws if the application has another kind of player, where a pointer
    // would be null.
    auto& player = dynamic_cast<platform::RecordingVideoPlayer&>(s.app->videoPlayer());
    ASSERT_EQ(player.played.size(), 1u);
    // The screen hands over the full path under the resource directory, while the sheet's player
    // callback receives the relative one.
    EXPECT_EQ(player.played[0], s.app->files().resourceDirectory() / "Assets/Videos/appPreviewVideo.mp4");
    EXPECT_EQ(s.alertMessage(), "");
    // A desktop without a player says so, and the screen stays.
    s.closeAlert();
    // From here the player refuses, so the second tap must lead to an alert instead of a second
    // video.
    player.available = false;
    s.tap(video);
    s.wait(400);
    EXPECT_EQ(s.alertMessage(), s.localize("videoUnavailable"));
    EXPECT_EQ(s.current(), TextDocumentDisplayScene::sceneName);
}

// The video button appears only when the title equals the "wendrakeRules" text, while the title
// from the options row comes from "optionRules". If a translation changed just one of them, the
// button would vanish without any error.
TEST(TextDocumentTitles, TheRulesRowTitleIsTheTextTheVideoButtonNeedsInBothLocales) {
    for (const char* locale : {"en_GB", "en_US"}) {
        wdtest::TestApplication app(800, 1200, {}, {{"locale", locale}});
        EXPECT_EQ(app->localizedStrings().localize("optionRules"), app->localizedStrings().localize("wendrakeRules"))
            << locale;
    }
}

}  // namespace
