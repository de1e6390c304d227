// The text-document sheet and the table sheet on the manual clock: the paragraph split and
// stacking, the rules title's video button, the back key, sliding in and out, scrolling.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/AppState.h"
#include "core/Defaults.h"
#include "support/ModalHarness.h"
#include "ui/CustomButton.h"
#include "ui/NavigationBar.h"

using namespace std::string_literals;
using wdtest::ModalHarness;

namespace {

// Waiting exactly this long on the manual clock finishes a slide, while one millisecond less
// leaves it unfinished. The value has to stay equal to the sheets' own transition time, or the
// checks on where a slide ends no longer hold.
constexpr int slide = 800;  // Defaults.modalTransitionTime

// Copies the paragraph strings in order, so a whole split can be compared in one expectation,
// empty paragraphs included.
std::vector<std::string> texts(const wd::TextDocumentSheet& sheet) {
    std::vector<std::string> out;
    for (const auto& p : sheet.paragraphs()) out.push_back(p->text());
    return out;
}

}  // namespace

TEST(TextDocumentDisplayModalView, SplitsTheTextIntoParagraphsStackedWithoutGaps) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> paragraphs;
    };
    // A line break separates paragraphs rather than closing them, so n breaks give n + 1
    // paragraphs: "A\n\nB" has two breaks and gives "A", "" and "B". The carriage return of a
    // Windows break belongs to the break and must not stay at the end of "First.".
    const std::vector<Case> cases = {
        {"no line break: one paragraph", "All in one line.", {"All in one line."}},
        {"two paragraphs", "First.\nSecond.", {"First.", "Second."}},
        {"a closing line break: a last, empty paragraph", "First.\n", {"First.", ""}},
        {"Windows line breaks", "First.\r\nSecond.", {"First.", "Second."}},
        {"an empty line between", "A\n\nB", {"A", "", "B"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own harness, so no sheet from the case before is still on the stage.
        ModalHarness h;
        auto sheet = h.textDocument.presentWithTextAndTitle(c.text, "Help");
        EXPECT_EQ(texts(*sheet), c.paragraphs);
        // Running sum of the heights so far. With a vertical anchor of 0 a paragraph's y is its
        // top edge, so it must equal this sum, and the sum after the last paragraph must equal the
        // scroll height, with no padding added.
        double y = 0;
        for (const auto& p : sheet->paragraphs()) {
            EXPECT_DOUBLE_EQ(p->y(), y);
            EXPECT_DOUBLE_EQ(p->anchorY(), 0);
            EXPECT_EQ(p->align(), platform::TextAlign::Left);
            EXPECT_DOUBLE_EQ(p->fontSize(), 36);
            y += p->height();
        }
        EXPECT_DOUBLE_EQ(sheet->scrollView()->scrollHeight(), y);
    }
}

TEST(TextDocumentDisplayModalView, OnlyTheRulesTitleGetsThePlayVideoButton) {
    ModalHarness h;
    auto rules = h.textDocument.presentWithTextAndTitle("Rules", h.localize("wendrakeRules"));
    EXPECT_NE(rules->bar()->rightButton(), nullptr);
    EXPECT_NE(rules->bar()->leftButton(), nullptr);
    std::vector<std::string> played;
    // The player is set after the sheet was presented, so the button has to look it up when tapped
    // and not when it is built.
    h.textDocument.setVideoPlayer([&](const std::string& path) { played.push_back(path); });
    // Until the slide is over the bar is not at its resting place, so the tap waits for it.
    h.wait(slide);
    h.tap(rules->bar()->rightButton());
    EXPECT_EQ(played, std::vector<std::string>{"Assets/Videos/appPreviewVideo.mp4"});
    EXPECT_FALSE(rules->isHiding());  // the sheet stays open

    auto help = h.textDocument.presentWithTextAndTitle("Help", "New Match Help");
    EXPECT_EQ(help->bar()->rightButton(), nullptr);
    EXPECT_EQ(h.textDocument.currentView(), help);  // the later sheet takes over
}

TEST(TextDocumentDisplayModalView, SlidesUpFromBelowAndBackDownAndTheDoneButtonHidesIt) {
    ModalHarness h;
    const double height = h.stage().height();
    auto sheet = h.textDocument.presentWithTextAndTitle("Some help.", "Help");
    EXPECT_EQ(sheet->parent(), &h.stage());
    EXPECT_EQ(h.stage().indexOf(sheet.get()), h.stage().numChildren() - 1);
    // The y is that of the sheet's middle: at 1.5 heights its top edge lies on the stage's bottom
    // edge, just out of sight, and at half a height it fills the stage. On a stage 1200 high it
    // travels from 1800 to 600.
    EXPECT_DOUBLE_EQ(sheet->y(), 1.5 * height);
    h.wait(slide);
    EXPECT_DOUBLE_EQ(sheet->y(), height / 2);
    EXPECT_DOUBLE_EQ(sheet->x(), h.stage().width() / 2);
    h.tap(sheet->bar()->leftButton());
    EXPECT_TRUE(sheet->isHiding());
    // Splitting the wait pins down the end of the slide: one millisecond early the sheet is still
    // the current view, and the last millisecond removes it and clears the current view.
    h.wait(slide - 1);
    EXPECT_EQ(h.textDocument.currentView(), sheet);
    h.wait(1);
    EXPECT_DOUBLE_EQ(sheet->y(), 1.5 * height);
    EXPECT_TRUE(sheet->isRemoved());
    EXPECT_EQ(h.textDocument.currentView(), nullptr);
}

TEST(TextDocumentDisplayModalView, TheBackKeyHidesItAndOnHideRunsAtOnce) {
    ModalHarness h;
    int screenBack = 0;
    std::vector<bool> onHide;
    auto screenAction = [&] { ++screenBack; };
    // The screen's own action sits in the app state's single slot before the sheet is presented.
    // The first press must then reach the sheet and not this action, which is why screenBack is
    // still 0 after it.
    h.app->appState().methodToExecuteOnAndroidHardwareBackButtonPress = screenAction;
    auto sheet = h.textDocument.presentWithTextAndTitle("Rules text", "Help", [&](bool started) {
        onHide.push_back(started);
        h.app->appState().methodToExecuteOnAndroidHardwareBackButtonPress = screenAction;
    });
    h.wait(slide);
    h.press("back");
    // No time passes between the press and this check, so the callback runs within the key press
    // and not at the end of the slide.
    EXPECT_EQ(onHide, std::vector<bool>{true});  // before the sheet has gone
    EXPECT_TRUE(sheet->isHiding());
    EXPECT_FALSE(sheet->isRemoved());
    EXPECT_EQ(screenBack, 0);
    h.press("back");  // the caller's action is back in place
    EXPECT_EQ(screenBack, 1);
    h.wait(slide);
    EXPECT_EQ(h.textDocument.currentView(), nullptr);
    EXPECT_EQ(onHide.size(), 1u);
}

TEST(TextDocumentDisplayModalView, HidingTwiceIsHarmless) {
    ModalHarness h;
    int hides = 0;
    auto sheet = h.textDocument.presentWithTextAndTitle("Help text", "Help", [&](bool) { ++hides; });
    h.wait(slide);
    // Without a caller's action of its own, the back key stays on the sheet's hide.
    h.press("back");
    h.press("back");
    // The result is true whether the sheet is on its way out or already gone, so it does not tell
    // a caller if this call started the slide.
    EXPECT_TRUE(sheet->hide());
    h.wait(slide);
    h.press("back");  // the sheet has gone
    EXPECT_TRUE(sheet->hide());
    h.wait(slide);
    // Three back presses and two direct calls still give one callback.
    EXPECT_EQ(hides, 1);
    EXPECT_EQ(h.textDocument.currentView(), nullptr);
}

TEST(TextDocumentDisplayModalView, AHideDuringTheSlideInTurnsTheSheetRound) {
    ModalHarness h;
    auto sheet = h.textDocument.presentWithTextAndTitle("Help text", "Help");
    // At 300 of 800 ms the sheet is still on its way up. A slide-in left running would keep
    // pulling it towards the middle, so the final y shows that the hide replaced it.
    h.wait(300);
    sheet->hide();
    h.wait(slide);
    EXPECT_TRUE(sheet->isRemoved());
    EXPECT_DOUBLE_EQ(sheet->y(), 1.5 * h.stage().height());
}

TEST(TextDocumentDisplayModalView, ALongTextScrollsVerticallyOnlyFromUnderTheBar) {
    ModalHarness h;
    const wd::Defaults& d = h.app->defaults();
    std::string text;
    for (int i = 1; i <= 40; ++i)
        text += "Paragraph " + std::to_string(i) + ": a player lays tiles on the diamond board to form words.\n";
    auto sheet = h.textDocument.presentWithTextAndTitle(text, h.localize("wendrakeRules"));
    h.wait(slide);
    auto* view = sheet->scrollView();
    EXPECT_NEAR(view->contentBounds().yMin, d.navBarHeight, 1e-6);
    EXPECT_NEAR(view->height(), h.stage().height() - d.navBarHeight, 1e-6);
    EXPECT_NEAR(view->width(), h.stage().width(), 1e-6);
    // The text must be much longer than the view, or the drag below would stop at the end of the
    // content before it had moved far enough.
    EXPECT_GT(view->scrollHeight(), 2 * h.stage().height());
    EXPECT_NEAR(sheet->column()->x(), d.textDocumentLeftMargin + d.textDocumentLeftMargin / 2, 1e-6);
    EXPECT_NEAR(sheet->paragraphs().front()->width(), h.stage().width() - 2 * d.textDocumentLeftMargin, 1e-6);
    h.shoot("text_document_rules_top");

    // A drag up and to the left scrolls down, never sideways.
    platform::Stage& stage = h.stage();
    // The ten moves end at (300, 300), 200 to the left and 600 up. The content must follow by more
    // than 500, which leaves some slack, while x stays exactly 0.
    stage.touch(platform::TouchPhase::Began, 500, 900);
    for (int i = 1; i <= 10; ++i) {
        h.wait(16);
        stage.touch(platform::TouchPhase::Moved, 500 - 20 * i, 900 - 60 * i);
    }
    h.wait(200);  // at rest before lifting: no flick
    stage.touch(platform::TouchPhase::Ended, 300, 300);
    h.wait(1000);
    EXPECT_DOUBLE_EQ(view->getContentPosition().x, 0);
    EXPECT_LT(view->getContentPosition().y, -500);
    // Scrolled to the end, the last line sits at the bottom.
    view->scrollToPosition({.x = std::nullopt, .y = -1e9, .time = platform::Millis{0}, .onComplete = {}});
    // The request for -1e9 is cut back to the furthest valid position, the scroll height less the
    // visible height. Its zero time makes it take effect without moving the clock.
    EXPECT_NEAR(view->getContentPosition().y, -(view->scrollHeight() - view->height()), 1e-6);
    h.shoot("text_document_rules_end");
}

TEST(TextDocumentDisplayModalView, NothingOfTheScreenBeneathReacts) {
    ModalHarness h;
    int beneath = 0;
    // Centred on (400, 600), this rectangle reaches from (0, 0) to (800, 1200), so both taps below
    // would count if the sheet let them through.
    auto target = h.app->display().newRect(&h.stage(), 400, 600, 800, 1200);
    target->addTapListener([&](const platform::TapEvent&) {
        ++beneath;
        return true;
    });
    h.textDocument.presentWithTextAndTitle("Short.", "Help");
    h.wait(slide);
    h.tapAt(400, 60);    // on the bar, away from its button
    h.tapAt(400, 1100);  // below the text
    EXPECT_EQ(beneath, 0);
}

TEST(TableViewModalTemplate, AChatSheetWithADoneButtonAndRowsSizedToTheirMessages) {
    ModalHarness h;
    const wd::Defaults& d = h.app->defaults();
    auto sheet = h.tableTemplate.present();
    EXPECT_EQ(h.tableTemplate.currentView(), sheet);
    ASSERT_NE(sheet->bar()->title(), nullptr);
    EXPECT_EQ(sheet->bar()->title()->text(), h.localize("Chat"));
    EXPECT_EQ(sheet->bar()->rightButton(), nullptr);
    EXPECT_EQ(sheet->tableView()->getNumRows(), 0);
    h.wait(slide);
    sheet->reloadTableView({"hi", "a much longer message that takes more than one line on the chat sheet, surely"});
    ASSERT_EQ(sheet->tableView()->getNumRows(), 2);
    // The bubble has an inner and an outer margin at both top and bottom, hence twice each. A row
    // must be taller than these alone to have room for its text.
    const double margins =
        2 * d.chatHistorySpeechBubbleInternalMargin + 2 * d.chatHistorySpeechBubbleToCellTopAndBottonMargin;
    EXPECT_GT(sheet->rowHeightForMessage("hi"), margins);
    EXPECT_GT(
        sheet->rowHeightForMessage("a much longer message that takes more than one line on the chat sheet, surely"),
        sheet->rowHeightForMessage("hi"));
    // A reload replaces the rows instead of adding to them: after two messages, one new message
    // leaves one row and not three.
    sheet->reloadTableView({"again"});
    EXPECT_EQ(sheet->tableView()->getNumRows(), 1);
    h.shoot("table_view_modal_template");
    h.tap(sheet->bar()->leftButton());
    h.wait(slide);
    EXPECT_TRUE(sheet->isRemoved());
    EXPECT_EQ(h.tableTemplate.currentView(), nullptr);
}
