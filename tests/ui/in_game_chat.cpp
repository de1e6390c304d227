// The in-game chat under a scripted finger on the manual clock, with a fake match manager:
// bubbles by side and colour (a departed sender among them), their width for short and long
// texts, the row height, the first update silent and later ones with the chat sound, a
// failed fetch that keeps the list, the compose dialog (an empty SEND, the 400-byte cut, the
// dimmer and box both gone after closing, alerts hiding its text box, the lift on phones),
// the back key and the banner. Pictures of the chat go to $WD_SHOTS_DIR.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/AppState.h"
#include "core/Colors.h"
#include "core/Constants.h"
#include "core/Defaults.h"
#include "core/HelperMethods.h"
#include "match/MatchState.h"
#include "platform/Keyboard.h"
#include "platform/TextBox.h"
#include "support/ModalHarness.h"
#include "app/Application.h"
#include "ui/AlertViewChatCompose.h"
#include "ui/AlertViewMatchStats.h"
#include "ui/InGameChatModalView.h"
#include "ui/NavigationBar.h"

using wdtest::findNamed;
using wdtest::ModalHarness;

namespace {

// Both times are milliseconds on the manual clock. The tests wait 50 more than the animation
// takes, so that its end handler has run before they look.
constexpr int slide = 800;      // the sheet's slide in and out
constexpr int animation = 300;  // the dialog's spring in and shrink out

using Answer = std::function<void(const std::optional<wd::InGameChat>&)>;

// Runs the real chat and compose dialog against recording callbacks: the chat asks for a record
// through fetches, the test replies with answer(), and sent, readFor and hook show what the chat
// passed on. compose is declared before chat because services() hands it to the chat while the
// members are being built.
struct ChatHarness : ModalHarness {
    wd::AlertViewChatCompose compose{ui};
    // The chat asks for this through a callback, so a test may change it after construction, as
    // long as it does so before the bubbles are drawn.
    std::optional<std::string> viewer = "ann";
    std::vector<Answer> fetches;         // one per update, answered by the test
    std::vector<std::string> readFor;    // the chat ids marked read
    std::vector<std::string> sent;       // the texts handed to the manager
    // Filled by the chat itself; calling it plays the part of the manager announcing a new
    // message.
    std::function<void(const wd::InGameChat&)> hook;
    wd::InGameChatModalView chat{ui, services()};

    explicit ChatHarness(int pixelWidth = 800, int pixelHeight = 1200) : ModalHarness(pixelWidth, pixelHeight) {
        // With sounds on, a count of zero means that the chat chose to be silent and not that
        // sounds were off.
        app->appState().playSounds = true;
    }

    // No callback answers by itself. A fetch stays pending until the test replies, which lets a
    // test hold several at once or reply after the chat has closed; sendMessage only records, so a
    // sent text does not appear in the list by itself.
    wd::InGameChatServices services() {
        return wd::InGameChatServices{
            .dropDownAlert = dropDownAlert,
            .compose = compose,
            .helperMethods = app->helperMethods(),
            .loggedInUsername = [this] { return viewer; },
            .getChatHistory = [this](const wd::MatchState&, Answer answer) { fetches.push_back(std::move(answer)); },
            .markInGameChatAsRead =
                [this](wd::InGameChat& c, const wd::MatchState&) { readFor.push_back(c.objectId.value_or("")); },
            .sendMessage = [this](const wd::MatchState&, const std::string& text) { sent.push_back(text); },
            .setNewMessageHook = [this](std::function<void(const wd::InGameChat&)> h) { hook = std::move(h); },
        };
    }

    std::shared_ptr<wd::InGameChatView> open(const wd::MatchState& match, std::function<void(bool)> onHide = {}) {
        auto view = chat.presentForMatchState(match, std::move(onHide));
        // The view is returned at rest, so bounds and taps are not taken from a sheet that is
        // still moving.
        wait(slide + 50);
        return view;
    }
    // Answers the oldest pending fetch.
    void answer(const std::optional<wd::InGameChat>& record) {
        ASSERT_FALSE(fetches.empty()) << "no fetch to answer";
        // The callback is moved out and its entry erased before the call, so an answer that starts
        // another fetch can add to the vector without disturbing this one.
        Answer a = std::move(fetches.front());
        fetches.erase(fetches.begin());
        a(record);
    }
    int chatSounds() {
        int n = 0;
        // Adds one for each matching name. The count runs from the start of the harness, so tests
        // compare totals and not differences.
        for (const auto& s : soundsPlayed()) n += s == "chatMessage";
        return n;
    }
    platform::GroupObject* row(int index) {
        auto v = chat.currentView();
        return v ? v->tableView()->getRowAtIndex(index) : nullptr;
    }
    template <class T = platform::DisplayObject>
    T* rowPart(int index, const char* name) {
        // Gives null when the chat is closed, the row is absent, the name is not found or the part
        // is of another type, so callers check the pointer before they use it.
        auto* r = row(index);
        return r ? dynamic_cast<T*>(findNamed(*r, name)) : nullptr;
    }
};

// Blue is the fallback for any other colour name, which matches what the chat draws for a sender
// without a seat.
wd::Color textColorOf(const wd::Colors& c, const std::string& color) {
    if (color == wd::red) return c.redColorTextColor;
    if (color == wd::green) return c.greenColorTextColor;
    if (color == wd::yellow) return c.yellowColorTextColor;
    return c.blueColorTextColor;
}

wd::MatchPlayer seat(const std::string& color, const std::string& name) {
    wd::MatchPlayer p;
    p.color = color;
    p.username = name;
    return p;
}

// Ann is Blue and bob Red; cat played Green and has left (her name stays in the record, her
// seat's id is gone).
wd::MatchState threeSeatMatch() {
    wd::MatchState m;
    m.objectId = "match1";
    m.inGameChatObjectId = "chat1";
    m.matchType = wd::turnBasedPlay;
    m.players[wd::blue] = seat(wd::blue, "ann");
    m.players[wd::red] = seat(wd::red, "bob");
    m.players[wd::green] = seat(wd::green, "cat");
    m.bluePlayerObjectId = "idAnn";
    m.redPlayerObjectId = "idBob";
    m.greenPlayerObjectId = "";
    return m;
}

// Messages made without a time all share this one, so their order in a test comes from the vector
// and not from the clock.
wd::InGameChatMessage said(const std::string& sender, const std::string& text, std::int64_t at = 1'700'000'000) {
    wd::InGameChatMessage m;
    m.sender = sender;
    m.messageText = text;
    m.unixTime = at;
    return m;
}

// The id is the one threeSeatMatch gives as its chat, and it is what readFor receives once a
// record is marked read.
wd::InGameChat record(std::vector<wd::InGameChatMessage> messages) {
    wd::InGameChat c;
    c.objectId = "chat1";
    c.messages = std::move(messages);
    return c;
}

}  // namespace

TEST(InGameChat, BubblesStandBySenderAndTakeTheSeatColourADepartedSenderLeftInBlue) {
    struct Case {
        std::string viewer;
        std::string sender;
        bool right;
        std::string color;
    };
    // Ann is Blue: a departed Green player, or one never seated, draws in Blue like her but
    // never on her side.
    const std::vector<Case> cases = {
        {"ann", "ann", true, wd::blue},   {"ann", "bob", false, wd::red},  {"ann", "cat", false, wd::blue},
        {"ann", "dan", false, wd::blue},  {"bob", "bob", true, wd::red},   {"bob", "ann", false, wd::blue},
        {"bob", "cat", false, wd::blue},
    };
    // A new harness for each case keeps rows and fetches of one viewer out of the next, and lets
    // the viewer be set before the chat opens.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.viewer + " reads " + c.sender);
        ChatHarness h;
        h.viewer = c.viewer;
        auto view = h.open(threeSeatMatch());
        h.answer(record({said(c.sender, "Nice word")}));
        auto* bubble = h.rowPart<platform::RectObject>(0, wd::InGameChatView::bubbleName);
        auto* pointer = h.rowPart<platform::ImageObject>(0, wd::InGameChatView::pointerName);
        auto* text = h.rowPart<platform::TextObject>(0, wd::InGameChatView::messageTextName);
        auto* caption = h.rowPart<platform::TextObject>(0, wd::InGameChatView::captionName);
        // The parts are dereferenced below, so a missing one has to end the test here.
        ASSERT_TRUE(bubble && pointer && text && caption);

        const wd::HelperMethods& helpers = h.app->helperMethods();
        EXPECT_EQ(bubble->fill().color(), helpers.fillColorForPlayerWithColor(c.color));
        EXPECT_EQ(pointer->tint(), helpers.fillColorForPlayerWithColor(c.color));
        EXPECT_EQ(text->color(), textColorOf(h.app->colors(), c.color));
        // The margin is counted from the side the bubble stands on: were it 20, an own bubble
        // would end at x 780 and another's would begin at x 20.
        const double edge = h.app->defaults().chatHistorySpeechBubbleToScreenEdgeMargin;
        const platform::Bounds b = bubble->contentBounds();
        const platform::Bounds cb = caption->contentBounds();
        if (c.right) {
            EXPECT_NEAR(b.xMax, 800 - edge, 0.5);
            EXPECT_NEAR(cb.xMax, b.xMax, 0.5) << "the caption keeps to the bubble's outer edge";
            EXPECT_EQ(pointer->path(), h.app->defaults().chatBubblePointerRightImagePath);
        } else {
            EXPECT_NEAR(b.xMin, edge, 0.5);
            EXPECT_NEAR(cb.xMin, b.xMin, 0.5);
            EXPECT_EQ(pointer->path(), h.app->defaults().chatBubblePointerLeftImagePath);
        }
        const platform::Bounds pb = pointer->contentBounds();
        EXPECT_NEAR(pb.yMax, b.yMax, 0.5) << "the pointer stands on the bubble's bottom";
        // The pointer's middle lies on the edge line, so half of it is over the bubble and half
        // sticks out.
        EXPECT_NEAR((pb.xMin + pb.xMax) / 2, c.right ? b.xMax : b.xMin, 0.5) << "centred on its outer edge";
        EXPECT_LT(cb.yMax, b.yMin) << "the caption stands above the bubble";
        // rfind with position 0 looks for a match at the very start only, so this asks whether the
        // caption begins with the sender and a dash; the rest of it is left unchecked.
        EXPECT_EQ(caption->text().rfind(c.sender + " - ", 0), 0U) << caption->text();
    }
}

TEST(InGameChat, AShortTextKeepsItsWidthALongOneWrapsAtTwoThirdsLessTheMargins) {
    ChatHarness h;
    const wd::Defaults& d = h.app->defaults();
    const double inner = d.chatHistorySpeechBubbleInternalMargin;
    // This limits the text, not the bubble: two thirds of 800 is 533.33, and an inner margin of 10
    // would leave 513.33.
    const double max = 800.0 * 2 / 3 - 2 * inner;
    const std::string font = d.fonts.chatHistoryMessageFont;
    const double size = d.chatHistoryMessageFontSize;

    // The chat is not open yet, so measuring needs no view; the same figures are compared with the
    // drawn bubbles further down.
    const auto [shortWidth, shortHeight] = h.chat.labelWidthAndHeightForTextWithFontAndFontSize("Hi", font, size);
    const auto [oneLineWidth, oneLineHeight] =
        h.chat.labelWidthAndHeightForTextWithFontAndFontSize("Hi there", font, size);
    EXPECT_GT(shortWidth, 10);
    EXPECT_LT(shortWidth, oneLineWidth) << "a shorter word gets a narrower bubble";
    // Both texts fit on one line, so the height must not depend on the letters in them.
    EXPECT_DOUBLE_EQ(shortHeight, oneLineHeight);
    const std::string longText(60, 'w');
    const std::string sentence = "a long message that runs well past two thirds of the screen and wraps";
    const auto [longWidth, longHeight] = h.chat.labelWidthAndHeightForTextWithFontAndFontSize(sentence, font, size);
    EXPECT_DOUBLE_EQ(longWidth, max);
    // At least two lines are asked for, with one unit of slack for rounding.
    EXPECT_GT(longHeight, 2 * oneLineHeight - 1) << "it wraps onto more lines";

    // On the screen: each bubble is its text plus the inner margins.
    auto view = h.open(threeSeatMatch());
    h.answer(record({said("bob", "Hi"), said("bob", sentence)}));
    auto* first = h.rowPart<platform::RectObject>(0, wd::InGameChatView::bubbleName);
    auto* second = h.rowPart<platform::RectObject>(1, wd::InGameChatView::bubbleName);
    ASSERT_TRUE(first && second);
    EXPECT_NEAR(first->width(), shortWidth + 2 * inner, 0.01);
    // Adding the margins back brings the widest bubble to exactly two thirds of the screen.
    EXPECT_NEAR(second->width(), max + 2 * inner, 0.01);
    EXPECT_NEAR(second->height(), longHeight + 2 * inner, 0.01);
}

TEST(InGameChat, EachRowIsTheTextHeightPlusTheBubbleAndRowMarginsAndTheNewestIsInView) {
    ChatHarness h;
    const wd::Defaults& d = h.app->defaults();
    std::vector<wd::InGameChatMessage> messages;
    // Senders alternate and each third message, from 0 on, is long, so tall and low rows are mixed
    // and a wrong height in one would shift those after it.
    for (int i = 0; i < 12; ++i)
        messages.push_back(said(i % 2 ? "ann" : "bob",
                                i % 3 ? "short " + std::to_string(i)
                                      : "message number " + std::to_string(i) + " which is long enough to wrap twice "
                                                                                 "over the width of the bubble"));
    auto view = h.open(threeSeatMatch());
    h.answer(record(messages));
    platform::TableView& table = *view->tableView();
    ASSERT_EQ(table.getNumRows(), 12);
    // A row's height is the distance to the next row's top, so the last row has nothing to measure
    // against and eleven are checked.
    for (int i = 0; i + 1 < 12; ++i) {
        const double text = h.chat
                                .labelWidthAndHeightForTextWithFontAndFontSize(
                                    messages[i].messageText, d.fonts.chatHistoryMessageFont,
                                    d.chatHistoryMessageFontSize)
                                .second;
        // With a text 30 high, inner margins of 10 and row margins of 5, the next row would begin
        // 30 + 20 + 10 = 60 lower.
        EXPECT_NEAR(table.rowTop(i + 1) - table.rowTop(i),
                    text + 2 * d.chatHistorySpeechBubbleInternalMargin +
                        2 * d.chatHistorySpeechBubbleToCellTopAndBottonMargin,
                    0.01)
            << "row " << i;
    }
    // The newest message is on screen, its bubble whole above the bottom edge.
    h.wait(100);
    auto* last = h.rowPart<platform::RectObject>(11, wd::InGameChatView::bubbleName);
    ASSERT_NE(last, nullptr);
    // 1200 is the lower edge of the screen; with the check against the bar's height it brackets
    // the bubble, so none of it is cut off at either end.
    EXPECT_LE(last->contentBounds().yMax, 1200);
    EXPECT_GT(last->contentBounds().yMin, d.navBarHeight);
    const auto shot = h.shoot("chat-many");
    auto* newest = h.rowPart<platform::TextObject>(11, wd::InGameChatView::messageTextName);
    ASSERT_NE(newest, nullptr);
    // Correct bounds do not prove that anything was painted, so the picture itself is searched for
    // ink inside them.
    EXPECT_TRUE(wdtest::showsInk(shot, newest->contentBounds(), 800)) << "the newest message is drawn";
}

TEST(InGameChat, TheFirstUpdateIsSilentLaterOnesSoundAndAFailedFetchKeepsTheList) {
    ChatHarness h;
    auto view = h.open(threeSeatMatch());
    ASSERT_EQ(h.fetches.size(), 1U) << "opening fetches the record";
    h.answer(record({said("bob", "one")}));
    EXPECT_EQ(view->messages().size(), 1U);
    EXPECT_EQ(h.chatSounds(), 0) << "the first update is silent";
    EXPECT_EQ(h.readFor, std::vector<std::string>{"chat1"});

    // A later one sounds, also when nothing is new.
    view->update();
    // The record is the same as before, which shows that the sound depends on a successful answer
    // and not on a new message.
    h.answer(record({said("bob", "one")}));
    EXPECT_EQ(h.chatSounds(), 1);
    view->update();
    h.answer(record({said("bob", "one"), said("ann", "two")}));
    EXPECT_EQ(h.chatSounds(), 2);
    EXPECT_EQ(view->tableView()->getNumRows(), 2);

    // A failed read changes nothing, silently.
    view->update();
    h.answer(std::nullopt);
    EXPECT_EQ(view->messages().size(), 2U);
    EXPECT_EQ(view->tableView()->getNumRows(), 2);
    EXPECT_EQ(h.chatSounds(), 2);
    // Three answers have succeeded so far and each marked the chat read; the failed one did not.
    EXPECT_EQ(h.readFor.size(), 3U);

    // Two in flight: each answer replaces the list as it comes; one after the close does nothing.
    view->update();
    view->update();
    // The list goes from two messages down to one, so an answer replaces it and is not merged into
    // it.
    h.answer(record({said("bob", "one")}));
    EXPECT_EQ(view->messages().size(), 1U);
    h.answer(record({said("bob", "one"), said("ann", "two"), said("bob", "three")}));
    EXPECT_EQ(view->messages().size(), 3U);
    view->update();
    // One fetch is still pending when the chat closes. The test keeps its own pointer to the view,
    // so the list can still be read after the late answer.
    view->hide();
    h.wait(slide + 50);
    EXPECT_EQ(h.chat.currentView(), nullptr);
    h.answer(record({}));
    EXPECT_EQ(view->messages().size(), 3U);
    // Two sounds came before the failed read and two from the overlapping answers; the failed and
    // the late answer add none.
    EXPECT_EQ(h.chatSounds(), 4);
}

TEST(InGameChat, OpeningScrollsToTheNewestAndASentMessageShowsAtOnce) {
    ChatHarness h;
    auto view = h.open(threeSeatMatch());
    h.answer(record({said("bob", "hello"), said("ann", "hi")}));
    ASSERT_TRUE(h.hook) << "opening fills the new-message hook";

    // The compose button on the bar, SEND with a text.
    ASSERT_TRUE(h.tap(view->bar()->rightButton()));
    h.wait(animation + 50);
    ASSERT_NE(h.compose.currentAlertView(), nullptr);
    ASSERT_TRUE(h.tap(h.compose.textBox()));
    h.type("your move");
    ASSERT_TRUE(h.tap(h.compose.rightButton()));
    // The text goes out at the tap itself, before the dialog has begun to shrink away.
    EXPECT_EQ(h.sent, std::vector<std::string>{"your move"});
    // The manager appends it and raises the hook before its save.
    auto appended = record({said("bob", "hello"), said("ann", "hi"), said("ann", "your move")});
    // The test stands in for the manager here. No fetch is pending, so the new row can only come
    // from the hook.
    h.hook(appended);
    EXPECT_EQ(view->tableView()->getNumRows(), 3);
    EXPECT_EQ(view->messages().back().messageText, "your move");
    h.wait(animation + 50);
    EXPECT_EQ(h.compose.currentAlertView(), nullptr);

    // The back key closes the chat under an open dialog: its SEND still reaches the match.
    h.tap(view->bar()->rightButton());
    h.wait(animation + 50);
    h.tap(h.compose.textBox());
    h.type("still sent");
    h.press("back");
    h.wait(slide + 50);
    EXPECT_EQ(h.chat.currentView(), nullptr);
    // The dialog is a separate object with its own callback, so closing the chat neither closes it
    // nor cuts it off from the match.
    ASSERT_NE(h.compose.currentAlertView(), nullptr);
    h.tap(h.compose.rightButton());
    EXPECT_EQ(h.sent, (std::vector<std::string>{"your move", "still sent"}));

    // A hook that comes back after the chat has closed does nothing.
    h.hook(record({said("bob", "late")}));
    // The three messages shown before closing are still there, so the late record of one did not
    // replace them.
    EXPECT_EQ(view->messages().size(), 3U);
}

TEST(InGameChat, AnEmptySendSendsNothingAndTheDialogLeavesWithItsDimmer) {
    ChatHarness h;
    auto view = h.open(threeSeatMatch());
    h.answer(record({}));
    // An empty text is dropped, while one with leading spaces goes out just as typed, without
    // trimming.
    for (const std::string typed : {"", "   x"}) {
        SCOPED_TRACE("typed \"" + typed + "\"");
        // Both passes share one harness, so the text of the first must not count for the second.
        h.sent.clear();
        ASSERT_TRUE(h.tap(view->bar()->rightButton()));
        h.wait(animation + 50);
        // Group and dimmer are taken while the dialog is up, because afterwards the dialog no
        // longer gives them out and their removal could not be checked.
        auto group = h.compose.currentAlertView();
        auto dimmer = h.compose.dimmer();
        ASSERT_TRUE(group && dimmer);
        // A second request while one is open is ignored.
        EXPECT_EQ(h.compose.show("CANCEL", "SEND", {}, {}), nullptr);
        if (!typed.empty()) {
            h.tap(h.compose.textBox());
            h.type(typed);
        }
        h.tap(h.compose.rightButton());
        h.wait(animation + 50);
        EXPECT_EQ(h.sent, typed.empty() ? std::vector<std::string>{} : std::vector<std::string>{typed});
        EXPECT_TRUE(group->isRemoved()) << "the box is gone";
        EXPECT_TRUE(dimmer->isRemoved()) << "the dimmer is gone";
        EXPECT_EQ(h.compose.currentAlertView(), nullptr);
        // The search covers the whole stage, so it would also find a dimmer left behind by the
        // second request that was turned down.
        EXPECT_EQ(findNamed(h.stage(), "modalDimmer"), nullptr);
    }
    // CANCEL sends nothing either, and the screen takes touches again.
    h.tap(view->bar()->rightButton());
    h.wait(animation + 50);
    h.tap(h.compose.textBox());
    h.type("never sent");
    h.tap(h.compose.leftButton());
    h.wait(animation + 50);
    // The list still holds the text of the last pass, so the check is that the cancelled text was
    // not added behind it.
    EXPECT_TRUE(h.sent.empty() || h.sent.back() != "never sent");
    EXPECT_EQ(h.compose.currentAlertView(), nullptr);
    // A dimmer that stayed on the stage would catch this tap before the bar does.
    EXPECT_TRUE(h.tap(view->bar()->rightButton())) << "the bar takes a tap again";
}

TEST(InGameChat, TheTextIsCutToFourHundredBytesOnACharacterBoundary) {
    ChatHarness h;
    h.compose.show("CANCEL", "SEND", {}, [&](const std::string& text) { h.sent.push_back(text); });
    h.wait(animation + 50);
    platform::TextBox* box = h.compose.textBox();
    ASSERT_TRUE(h.tap(box));
    // Typed text goes to the focused box, so without the focus each case below would check an
    // empty box.
    ASSERT_TRUE(box->isFocused());
    struct Case {
        std::string typed;
        std::size_t kept;
    };
    const std::string e = "\xC3\xA9";          // é, two bytes
    const std::string note = "\xE2\x99\xAA";   // ♪, three bytes
    // The limit counts bytes, not characters. 399 letters and a two-byte é make 401 bytes; a cut
    // at 400 would split the é, so it is dropped whole and 399 remain. 398 letters and a
    // three-byte note also make 401 and leave 398. In the last case 500 bytes keep 200 of each
    // letter.
    for (const Case& c : {Case{std::string(400, 'a'), 400}, Case{std::string(401, 'a'), 400},
                          Case{std::string(399, 'a') + e, 399}, Case{std::string(398, 'a') + note, 398},
                          Case{std::string(200, 'a') + std::string(300, 'b'), 400}}) {
        SCOPED_TRACE(c.typed.size());
        box->setText("");
        h.type(c.typed);  // typed or pasted in one go
        EXPECT_EQ(box->text().size(), c.kept);
        // The kept text is a prefix of the typed one, so the cut takes bytes from the end only.
        EXPECT_EQ(box->text(), c.typed.substr(0, c.kept));
    }
    // Typing on at the limit adds nothing.
    box->setText("");
    h.type(std::string(400, 'z'));
    // The box is exactly full, so even the first byte of this character has no room and the text
    // stays as it was.
    h.type(e);
    EXPECT_EQ(box->text(), std::string(400, 'z'));
    h.tap(h.compose.rightButton());
    ASSERT_EQ(h.sent.size(), 1U);
    EXPECT_EQ(h.sent[0], std::string(400, 'z'));
}

TEST(InGameChat, AnAlertHidesTheTextBoxUntilItClosesAndAfterTheDialogNoAlertTouchesIt) {
    ChatHarness h;
    h.compose.show("CANCEL", "SEND", {}, {});
    h.wait(animation + 50);
    // A shared pointer keeps the box alive after the dialog has closed, so its alpha can still be
    // read at the end of the test.
    std::shared_ptr<platform::DisplayObject> box = h.compose.textBox()->shared_from_this();
    h.alertView.show("INTERNET CONNECTION", "none", std::nullopt, "OK");
    h.wait(150);
    EXPECT_DOUBLE_EQ(box->alpha(), 0) << "gone over 100 ms";
    // The alert must finish springing in before its button is tapped; the 150 ms waited so far
    // cover only the fade of the box.
    h.wait(animation);
    ASSERT_TRUE(h.tap(h.alertView.positiveButton()));
    h.wait(animation + 50);
    EXPECT_DOUBLE_EQ(box->alpha(), 1) << "back over 300 ms";

    h.tap(h.compose.leftButton());
    h.wait(animation + 50);
    ASSERT_EQ(h.compose.currentAlertView(), nullptr);
    h.alertView.show("Another", "alert", std::nullopt, "OK");
    h.wait(150);
    // The same alert and the same wait hid the box earlier, so an unchanged alpha means that the
    // dialog stopped listening when it closed.
    EXPECT_DOUBLE_EQ(box->alpha(), 1) << "the closed dialog listens no more";
}

TEST(InGameChat, OnAPhoneTheDialogRisesWhileEditingAndStaysUpAfterSend) {
    ChatHarness h(640, 1136);  // a phone: scale multiplier 1.5
    const wd::Defaults& d = h.app->defaults();
    ASSERT_GT(d.scaleMultiplier, 1);
    const double centre = h.stage().height() / 2;
    // Both endings use one harness, so the second pass also shows that a dialog opened after the
    // first starts afresh.
    for (const bool send : {false, true}) {
        SCOPED_TRACE(send ? "SEND" : "tap outside");
        h.compose.show("CANCEL", "SEND", {}, [](const std::string&) {});
        h.wait(animation + 50);
        // Holding the group lets its position be read after SEND has taken the dialog off the
        // stage.
        auto group = h.compose.currentAlertView();
        h.tap(h.compose.textBox());
        h.wait(animation + 50);
        EXPECT_NEAR(group->y(), d.alertViewYPositionWhenKeyboardDisplayedOnPhone, 0.5);
        h.type("hello");
        if (send) {
            h.tap(h.compose.rightButton());
            h.wait(animation + 50);
            EXPECT_NEAR(group->y(), d.alertViewYPositionWhenKeyboardDisplayedOnPhone, 0.5) << "no slide back";
        } else {
            // Taking the focus away ends the edit but leaves the dialog open, so it has time to
            // slide back to the centre before CANCEL.
            h.app->keyboard().setKeyboardFocus(nullptr);  // the edit ends
            h.wait(animation + 50);
            EXPECT_NEAR(group->y(), centre, 0.5);
            h.tap(h.compose.leftButton());
            h.wait(animation + 50);
        }
        ASSERT_EQ(h.compose.currentAlertView(), nullptr);
    }
}

TEST(InGameChat, BackKeyAndDoneHideItTheOnHideRunsAtOnceAndBannersComeFromItsBar) {
    for (const bool byBackKey : {true, false}) {
        SCOPED_TRACE(byBackKey ? "back key" : "done button");
        ChatHarness h;
        std::vector<bool> hidden;
        auto view = h.open(threeSeatMatch(), [&](bool b) { hidden.push_back(b); });
        EXPECT_EQ(h.chat.currentView(), view);
        // Asking again while the chat is open gives back the same view, and the count of one below
        // shows that it does not fetch a second time.
        EXPECT_EQ(h.chat.presentForMatchState(threeSeatMatch()), view) << "the open chat stays";
        EXPECT_EQ(h.fetches.size(), 1U);
        h.answer(record({said("bob", "hello")}));

        view->showDropDownWithMessage("bob has sadly resigned from the match");
        EXPECT_NE(h.dropDownAlert.currentAlertView(), nullptr);
        EXPECT_EQ(h.soundsPlayed().back(), "magic") << "the banner comes with its sound";

        if (byBackKey)
            h.press("back");
        else
            ASSERT_TRUE(h.tap(view->bar()->leftButton()));
        // Checked before the clock moves, so the callback runs with the tap or key and not at the
        // end of the slide; the single entry shows that it ran once.
        EXPECT_EQ(hidden, std::vector<bool>{true}) << "at once";
        // The view stays current while it slides out, so code that asks for it during those 800 ms
        // still gets the closing chat.
        EXPECT_EQ(h.chat.currentView(), view) << "until the slide has ended";
        h.wait(slide + 50);
        EXPECT_EQ(h.chat.currentView(), nullptr);
        EXPECT_TRUE(view->isRemoved());
    }
}

TEST(InGameChat, PictureOfLongShortOwnAndOthersMessages) {
    ChatHarness h;
    auto view = h.open(threeSeatMatch());
    h.answer(record({said("bob", "Hi!"), said("ann", "Hello bob, good luck with this one."),
                     said("bob", "Thanks. I have been saving a Q for the top zone, so watch out for a big word "
                                 "landing on the apex star before the end of this game."),
                     said("cat", "I had to go, sorry - play on without me"), said("ann", "ok"),
                     said("ann", "That was a lovely word. How did you see it?")}));
    h.wait(100);
    const auto shot = h.shoot("chat-messages");
    // Six messages with a text and a caption each make twelve drawn texts; other texts in the view
    // may add to that, hence at least.
    EXPECT_GE(wdtest::expectTextsDrawn(shot, *view, 800), 12);
    h.tap(view->bar()->rightButton());
    h.wait(animation + 50);
    h.tap(h.compose.textBox());
    h.type("See you in the next game");
    h.shoot("chat-compose");
}

// The game screen's turns and loading, and its end of a game, ask the app's own popup and chat
// whether they are up (they answered "no" before the chat existed).
TEST(InGameChatOnTheApp, TheScreensSeamsSeeTheStatisticsPopupAndTheOpenChat) {
    wdtest::TestApplication app;
    // Both sets of callbacks are fetched once, before anything is open, so the changed answers
    // below show that they ask the live app on each call.
    wd::TurnAndLoadingServices turns = app->turnAndLoadingServices();
    wd::EndGameServices endGame = app->endGameServices();
    EXPECT_FALSE(turns.matchStatsPopupIsShowing());
    EXPECT_FALSE(turns.chatViewIsOpen());
    EXPECT_FALSE(endGame.chatViewIsOpen());

    const wd::MatchState match = threeSeatMatch();
    wd::AlertViewMatchStats::Request r;
    r.title = "MATCH STATS";
    r.rightTitle = "OK";
    ASSERT_TRUE(app->matchStats().show(r, &match));
    EXPECT_TRUE(turns.matchStatsPopupIsShowing());

    // The statistics popup is still up at this point, so the chat must be able to open and be
    // reported beside it.
    auto view = app->inGameChat().presentForMatchState(match);
    EXPECT_TRUE(turns.chatViewIsOpen());
    EXPECT_TRUE(endGame.chatViewIsOpen());
    turns.chatViewShowDropDown("bob has sadly resigned from the match");
    auto banner = app->dropDownAlert().currentAlertView();
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(app->dropDownAlert().currentAlertViewMessage(), "bob has sadly resigned from the match");
    view->hide();
    // The chat counts as open until its slide has ended, so the clock has to pass 800 ms before
    // the last check.
    app->advance(platform::Millis{slide + 50});
    EXPECT_FALSE(turns.chatViewIsOpen());
}

TEST(InGameChat, PictureOnAPhone) {
    ChatHarness h(640, 1136);
    auto view = h.open(threeSeatMatch());
    h.answer(record({said("bob", "Hi!"), said("ann", "Hello bob, good luck with this one."),
                     said("bob", "Thanks. Watch out for a big word on the apex star before the end of this game."),
                     said("ann", "ok")}));
    h.wait(100);
    const auto shot = h.shoot("chat-phone");
    // Four messages with two texts each give eight. The width is taken from the stage, because on
    // a phone it need not be the 800 used elsewhere.
    EXPECT_GE(wdtest::expectTextsDrawn(shot, *view, h.stage().width()), 8);
    // Row 3 is ann's own short message, so its bubble must stand on the right, measured from this
    // narrower screen's edge.
    auto* own = h.rowPart<platform::RectObject>(3, wd::InGameChatView::bubbleName);
    ASSERT_NE(own, nullptr);
    EXPECT_NEAR(own->contentBounds().xMax,
                h.stage().width() - h.app->defaults().chatHistorySpeechBubbleToScreenEdgeMargin, 0.5);
}
