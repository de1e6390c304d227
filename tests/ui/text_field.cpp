// Text fields and text boxes on the headless renderer: typing and editing keys through the
// stage's hooks, focus, the input phases, secure entry, paste and select-all.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Keyboard.h"
#include "platform/Renderer.h"
#include "platform/TextBox.h"
#include "platform/TextField.h"
#include "platform/Timers.h"
#include "platform/TreeDump.h"

using namespace platform;

namespace {

// The environment variable wins, so the tests can run against resources elsewhere. Otherwise the
// path comes from the source directory fixed at build time.
std::filesystem::path resourceDir() {
    if (const char* dir = std::getenv("WD_RESOURCE_DIR")) return dir;
    return std::filesystem::path(WD_SOURCE_DIR) / "resources";
}

// A 400 × 300 content area drawn at one pixel per unit.
DisplayConfig smallScreen() {
    DisplayConfig c;
    c.pixelWidth = 400;
    c.pixelHeight = 300;
    c.contentWidth = 400;
    c.contentHeight = 300;
    return c;
}

// Copies the values out of an event, so a test can read them after the listener has returned and
// the field has changed. Positions and deletions are counted in characters, not bytes.
struct Recorded {
    InputPhase phase;
    std::string text;
    std::size_t start = 0, numDeleted = 0;
    std::string newCharacters;
};

// The order of the members matters: C++ builds them from top to bottom and destroys them in
// reverse. The stage and timers need the clock, and the keyboard needs both stage and timers, so
// each must come after what it refers to.
struct Screen {
    ManualClock clock;
    DisplayConfig config = smallScreen();
    Stage stage{config, clock};
    TimerService timers{clock};
    Display display{config.scale, resourceDir(), resourceDir() / "fonts.conf"};
    Keyboard keyboard{stage, timers};
    std::vector<Recorded> events;

    Screen() { stage.setBackgroundColor({0.2, 0.3, 0.4, 1}); }

    // The listener captures this Screen and records every phase in events. A test that sets its
    // own listener leaves events empty unless it fills them itself.
    TextInputOptions options(double w = 300, double h = 40) {
        TextInputOptions o;
        o.width = w;
        o.height = h;
        o.fontSize = 20;
        o.listener = [this](const UserInputEvent& e) {
            events.push_back({e.phase, e.text, e.startPosition, e.numDeleted, e.newCharacters});
        };
        return o;
    }
    // Position means the middle: the default 300 × 40 field at (200, 100) covers x 50 to 350 and y
    // 80 to 120, which is where the tests aim their taps.
    std::shared_ptr<TextField> field(TextInputOptions o, double x = 200, double y = 100) {
        auto f = TextField::create(display, keyboard, o, &stage);
        f->setPosition(x, y);
        return f;
    }
    // Only the clock moves here and the timers are not updated, so a tap by itself never makes the
    // caret blink.
    void tap(double x, double y) {
        stage.touch(TouchPhase::Began, x, y);
        clock.advance(Millis{50});
        stage.touch(TouchPhase::Ended, x, y);
        clock.advance(Millis{500});  // no double tap with the next one
    }
    // The whole string goes in as one event, the way a paste does, so it makes one edit however
    // long it is.
    void type(const std::string& text) { stage.textInput(TextInputEvent{text}); }
    // Returns whether somebody took the key. Down and up must agree, so that no listener sees one
    // half of a press without the other.
    bool press(const std::string& key) {
        const bool down = stage.key(KeyEvent{KeyPhase::Down, key});
        const bool up = stage.key(KeyEvent{KeyPhase::Up, key});
        EXPECT_EQ(down, up) << key;
        return down;
    }
    // Moves in steps of 10 ms and updates the timers after each, so repeating timers fire close to
    // their due time instead of in one jump. A span that is no multiple of 10 is rounded up: 25 ms
    // waits 30.
    void wait(Millis ms) {
        for (Millis t{0}; t < ms; t += Millis{10}) {
            clock.advance(Millis{10});
            timers.update();
        }
    }
    std::vector<InputPhase> phases() const {
        std::vector<InputPhase> out;
        for (const auto& e : events) out.push_back(e.phase);
        return out;
    }
};

// Cairo needs the flush before its pixels are read directly. The size uses the stride, since a row
// can be longer than its visible pixels, and the result is a copy that a later render cannot
// change.
std::vector<unsigned char> pixels(Renderer& r) {
    r.render();
    cairo_surface_t* s = r.surface();
    cairo_surface_flush(s);
    const auto* data = cairo_image_surface_get_data(s);
    return {data, data + static_cast<std::size_t>(cairo_image_surface_get_stride(s)) * cairo_image_surface_get_height(s)};
}

// Half a unit of tolerance keeps rounding in the text measurements from failing the check.
bool contains(const Bounds& outer, const Bounds& inner) {
    const double eps = 0.5;
    return inner.xMin >= outer.xMin - eps && inner.xMax <= outer.xMax + eps && inner.yMin >= outer.yMin - eps &&
           inner.yMax <= outer.yMax + eps;
}

using P = InputPhase;

}  // namespace

TEST(TextField, ATapFocusesTheFieldAndTypedTextArrivesThroughTheStage) {
    Screen s;
    auto f = s.field(s.options());
    EXPECT_FALSE(s.stage.textInput(TextInputEvent{"lost"}));  // nobody has the keyboard
    s.tap(200, 100);
    ASSERT_EQ(s.keyboard.keyboardFocus(), f.get());
    EXPECT_TRUE(f->isFocused());
    s.type("h");
    s.type("\xC3\xA9");
    s.type("llo");
    EXPECT_EQ(f->text(), "h\xC3\xA9llo");
    EXPECT_EQ(f->shownText().text(), "h\xC3\xA9llo");
    // One event for the focus and one for each of the three strings typed.
    ASSERT_EQ(s.events.size(), 4u);
    EXPECT_EQ(s.events[2].phase, P::Editing);
    EXPECT_EQ(s.events[2].start, 1u);  // counted in characters
    EXPECT_EQ(s.events[2].newCharacters, "\xC3\xA9");
    // The é takes two bytes but counts as one character, so "llo" starts at 2 and not at byte 3.
    EXPECT_EQ(s.events[3].start, 2u);
    EXPECT_EQ(s.events[3].text, "h\xC3\xA9llo");
}

TEST(TextField, PhasesComeInOrderFromFocusToSubmitToEnd) {
    Screen s;
    auto o = s.options();
    o.returnKey = ReturnKey::Done;
    auto f = s.field(o);
    s.keyboard.setKeyboardFocus(f.get());
    s.type("ab");
    EXPECT_TRUE(s.press("deleteBack"));
    EXPECT_TRUE(s.press("enter"));
    s.keyboard.setKeyboardFocus(nullptr);
    // Submitting does not give up the keyboard. The end comes only when the focus is cleared.
    EXPECT_EQ(s.phases(), (std::vector<P>{P::Began, P::Editing, P::Editing, P::Submitted, P::Ended}));
    EXPECT_EQ(s.events[2].numDeleted, 1u);
    // For a deletion the start is where the removed character stood: taking the b out of "ab"
    // reports position 1.
    EXPECT_EQ(s.events[2].start, 1u);
    EXPECT_EQ(s.events[2].text, "a");
    EXPECT_EQ(s.events[3].text, "a");
    EXPECT_EQ(s.events[4].text, "a");
    EXPECT_FALSE(f->isFocused());
    EXPECT_FALSE(s.stage.textInput(TextInputEvent{"x"}));
    EXPECT_EQ(f->text(), "a");
    // A second drop and a second focus on the same field do nothing.
    s.keyboard.setKeyboardFocus(nullptr);
    EXPECT_EQ(s.events.size(), 5u);
}

TEST(TextField, FocusMovesBetweenTwoFieldsOneAtATime) {
    Screen s;
    std::vector<std::string> log;
    auto make = [&](const std::string& name, double y) {
        auto o = s.options();
        // The name is captured by value because the listener lives on after this call, whereas the
        // log belongs to the test and is shared by both fields.
        o.listener = [&log, name](const UserInputEvent& e) { log.push_back(name + ":" + inputPhaseName(e.phase)); };
        return s.field(o, 200, y);
    };
    auto user = make("user", 60);
    auto pass = make("pass", 160);
    s.tap(200, 60);
    s.type("me");
    s.tap(200, 160);
    s.type("pw");
    EXPECT_EQ(user->text(), "me");
    EXPECT_EQ(pass->text(), "pw");
    EXPECT_FALSE(user->isFocused());
    EXPECT_TRUE(pass->isFocused());
    // The "submitted" of the first field hands the keyboard on, as a login form does.
    s.keyboard.setKeyboardFocus(user.get());
    // The new listener moves the focus while the submit event is still being handled. The old
    // field must end before the new one begins, and neither may be skipped, as the last three log
    // entries show.
    user->setInputListener([&](const UserInputEvent& e) {
        log.push_back(std::string("user:") + inputPhaseName(e.phase));
        if (e.phase == P::Submitted) s.keyboard.setKeyboardFocus(pass.get());
    });
    s.press("enter");
    EXPECT_EQ(s.keyboard.keyboardFocus(), pass.get());
    EXPECT_EQ(log, (std::vector<std::string>{"user:began", "user:editing", "user:ended", "pass:began",
                                             "pass:editing", "pass:ended", "user:began", "user:submitted",
                                             "user:ended", "pass:began"}));
}

TEST(TextField, BackspaceAndArrowsNeverSplitACharacter) {
    Screen s;
    auto f = s.field(s.options());
    s.keyboard.setKeyboardFocus(f.get());
    // Characters of one, two, three and four bytes, so a step that counted bytes would leave
    // broken text somewhere below.
    s.type("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");  // a, é, €, 😀
    s.press("deleteBack");
    EXPECT_EQ(f->text(), "a\xC3\xA9\xE2\x82\xAC");
    s.press("left");
    s.press("deleteBack");
    EXPECT_EQ(f->text(), "a\xE2\x82\xAC");
    // After the left key the caret stands at 2, between é and €. Backspace then takes the é, which
    // began at 1.
    EXPECT_EQ(s.events.back().start, 1u);
    EXPECT_EQ(s.events.back().numDeleted, 1u);
    s.press("home");
    s.press("deleteForward");
    EXPECT_EQ(f->text(), "\xE2\x82\xAC");
    s.press("end");
    s.type("!");
    EXPECT_EQ(f->text(), "\xE2\x82\xAC!");
    s.press("home");
    s.press("deleteBack");  // nothing before the caret: no change, no event
    EXPECT_EQ(s.events.back().newCharacters, "!");
}

TEST(TextField, PastedTextArrivesInOneEditAndStaysOnOneLine) {
    Screen s;
    auto f = s.field(s.options());
    s.keyboard.setKeyboardFocus(f.get());
    s.type("x");
    s.press("left");
    // The "\r\n" turns into one space and not two, the tab into another, and the control character
    // is dropped. The listener is told the text as it was inserted, not as it was pasted.
    s.type("hello\r\nworld\tagain\x01");
    EXPECT_EQ(f->text(), "hello world againx");
    EXPECT_EQ(s.events.back().phase, P::Editing);
    EXPECT_EQ(s.events.back().start, 0u);
    EXPECT_EQ(s.events.back().newCharacters, "hello world again");
}

TEST(TextField, SelectAllThenTypingReplacesEverything) {
    Screen s;
    auto f = s.field(s.options());
    s.keyboard.setKeyboardFocus(f.get());
    s.type("old text");
    EXPECT_TRUE(s.press("selectAll"));
    EXPECT_EQ(f->selectionStart(), 0u);
    EXPECT_EQ(f->selectionEnd(), 8u);
    EXPECT_GT(f->selectionHighlight().numChildren(), 0);
    EXPECT_FALSE(f->caret().isVisible());
    s.type("N");
    EXPECT_EQ(f->text(), "N");
    EXPECT_EQ(s.events.back().start, 0u);
    // A replacement is one edit: eight characters removed and one inserted at 0, with no separate
    // event for the deletion.
    EXPECT_EQ(s.events.back().numDeleted, 8u);
    EXPECT_EQ(s.events.back().newCharacters, "N");
    EXPECT_EQ(f->selectionHighlight().numChildren(), 0);
    EXPECT_TRUE(f->caret().isVisible());
    // Select-all then Backspace empties the field.
    s.press("selectAll");
    s.press("deleteBack");
    EXPECT_EQ(f->text(), "");
    EXPECT_TRUE(f->placeholderText().isVisible());
}

TEST(TextField, SecureEntryNeverDrawsOrDumpsItsText) {
    Screen s;
    Renderer renderer{s.stage, s.config, resourceDir()};
    auto o = s.options();
    o.isSecure = true;
    o.placeholder = "password";
    auto f = s.field(o);
    f->setName("password");
    // A picture of the empty field with its placeholder, to prove later that the dots are drawn at
    // all.
    const auto empty = pixels(renderer);
    s.keyboard.setKeyboardFocus(f.get());
    s.type("hunter2");
    EXPECT_EQ(f->text(), "hunter2");
    EXPECT_EQ(s.events.back().text, "hunter2");  // the listener gets the text
    // The caret would show up in the pictures, so the focus goes before they are compared.
    s.keyboard.setKeyboardFocus(nullptr);
    const std::string dump = dumpTree(s.stage).dump();
    EXPECT_EQ(dump.find("hunter"), std::string::npos) << dump;
    // Seven bullets, one for each character of "hunter2".
    EXPECT_NE(dump.find("\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2"),
              std::string::npos);
    const auto first = pixels(renderer);
    // Also seven characters but with very different letter widths. An identical picture shows that
    // the dots give away nothing of the text except its length.
    f->setText("Wm@#ij!");
    const auto second = pixels(renderer);
    EXPECT_EQ(first, second);  // the same length draws the same dots
    EXPECT_NE(first, empty);
    f->setText("hunter22");
    EXPECT_NE(pixels(renderer), first);
    // Shown plainly once it is no longer secure.
    f->setIsSecure(false);
    EXPECT_EQ(f->shownText().text(), "hunter22");
}

TEST(TextField, EditingKeysReachOtherListenersOnlyWhenNoFieldHasTheKeyboard) {
    Screen s;
    std::vector<std::string> heard;
    // Added before the field exists and taking every key it hears, this listener still misses the
    // deletion, so the focused field is asked first.
    s.stage.addKeyListener([&](const KeyEvent& e) {
        if (e.phase == KeyPhase::Down) heard.push_back(e.keyName);
        return true;
    });
    auto f = s.field(s.options());
    s.press("enter");
    s.keyboard.setKeyboardFocus(f.get());
    s.press("deleteBack");
    s.press("back");  // the back key is never the field's
    s.press("tab");
    s.press("up");  // a single-line field has no lines to move between
    EXPECT_EQ(heard, (std::vector<std::string>{"enter", "back", "tab", "up"}));
}

TEST(TextField, TheCaretBlinksOnTheTimersAndShowsAgainOnEveryEdit) {
    Screen s;
    auto f = s.field(s.options());
    EXPECT_FALSE(f->caret().isVisible());
    s.keyboard.setKeyboardFocus(f.get());
    EXPECT_TRUE(f->caret().isVisible());
    s.wait(Keyboard::kCaretBlinkInterval);
    EXPECT_FALSE(f->caret().isVisible());
    s.wait(Keyboard::kCaretBlinkInterval);
    EXPECT_TRUE(f->caret().isVisible());
    s.wait(Keyboard::kCaretBlinkInterval);
    EXPECT_FALSE(f->caret().isVisible());
    // The caret is hidden at this point. An edit must show it at once and also start a new
    // interval, or the wait of one interval less 10 ms would run into the old one.
    s.type("a");
    EXPECT_TRUE(f->caret().isVisible());
    s.wait(Keyboard::kCaretBlinkInterval - Millis{10});
    EXPECT_TRUE(f->caret().isVisible());
    s.keyboard.setKeyboardFocus(nullptr);
    EXPECT_FALSE(f->caret().isVisible());
    // An odd number of intervals on purpose: a timer still running would toggle the hidden caret
    // three times and leave it visible.
    s.wait(Keyboard::kCaretBlinkInterval * 3);
    EXPECT_FALSE(f->caret().isVisible());
}

TEST(TextField, TheInputTypeLimitsWhatIsTaken) {
    // Characters are refused one at a time and the rest are kept, so "a1 .2+" becomes "12" for a
    // number and "1.2" for a decimal. The phone type keeps + and # but drops spaces and brackets.
    struct Case {
        InputType type;
        const char* typed;
        const char* kept;
    } cases[] = {
        {InputType::Default, "a1 .+", "a1 .+"},
        {InputType::Email, "Me@x.org", "Me@x.org"},
        {InputType::Number, "a1 .2+", "12"},
        {InputType::Decimal, "a1 .2+", "1.2"},
        {InputType::Phone, "+44 (1) 2#", "+4412#"},
    };
    for (const auto& c : cases) {
        Screen s;
        auto o = s.options();
        o.inputType = c.type;
        auto f = s.field(o);
        s.keyboard.setKeyboardFocus(f.get());
        s.type(c.typed);
        EXPECT_EQ(f->text(), c.kept) << c.typed;
    }
    // A refused character leaves a selection in place.
    Screen s;
    auto o = s.options();
    o.inputType = InputType::Number;
    o.text = "42";
    auto f = s.field(o);
    s.keyboard.setKeyboardFocus(f.get());
    s.press("selectAll");
    s.type("x");
    // The refused text amounts to no edit at all, so it must not delete the selected "42" as a
    // real replacement would.
    EXPECT_EQ(f->text(), "42");
    EXPECT_EQ(f->selectionEnd(), 2u);
}

TEST(TextField, AListenerMayRewriteTheTextWhileItIsTyped) {
    Screen s;
    auto o = s.options();
    TextInputObject* target = nullptr;
    o.listener = [&](const UserInputEvent& e) {
        if (e.phase != P::Editing) return;
        std::string t;
        // The new text is built in full before setText is called. The cast to unsigned char is
        // needed because tolower is undefined for negative values, which the bytes of non-ASCII
        // characters can be. Typing "E" after "jo" gives "joE" and then "joe".
        for (char c : e.text)
            if (c != ' ') t += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        target = e.target;
        e.target->setText(t);
    };
    auto f = s.field(o);
    s.keyboard.setKeyboardFocus(f.get());
    for (const char* typed : {"J", "o", " ", "E"}) s.type(typed);
    EXPECT_EQ(target, f.get());
    EXPECT_EQ(f->text(), "joe");
    EXPECT_EQ(f->selectionStart(), 3u);  // the caret stays at the end
}

TEST(TextField, PlaceholderShowsOnlyWhileTheFieldIsEmpty) {
    Screen s;
    auto o = s.options();
    o.placeholder = "username";
    auto f = s.field(o);
    EXPECT_TRUE(f->placeholderText().isVisible());
    EXPECT_EQ(f->placeholderText().text(), "username");
    EXPECT_EQ(f->placeholderText().color(), TextInputObject::kPlaceholderColor);
    s.keyboard.setKeyboardFocus(f.get());
    // Focus alone does not hide the placeholder. Only text does.
    EXPECT_TRUE(f->placeholderText().isVisible());
    s.type("u");
    EXPECT_FALSE(f->placeholderText().isVisible());
    s.press("deleteBack");
    EXPECT_TRUE(f->placeholderText().isVisible());
}

TEST(TextField, FollowsItsParentGroupAndTakesTapsWithoutABackground) {
    Screen s;
    auto group = s.display.newGroup(&s.stage);
    auto o = s.options(200, 40);
    o.hasBackground = false;
    // Created without the helper, since that puts its fields straight on the stage. The position
    // stays at the group's origin, so moving the group to (100, 50) makes the 200 × 40 field cover
    // 0 to 200 across and 30 to 70 down.
    auto f = TextField::create(s.display, s.keyboard, o, group.get());
    group->setPosition(100, 50);
    const Bounds b = f->contentBounds();
    EXPECT_DOUBLE_EQ(b.xMin, 0);
    EXPECT_DOUBLE_EQ(b.xMax, 200);
    EXPECT_DOUBLE_EQ(b.yMin, 30);
    EXPECT_DOUBLE_EQ(b.yMax, 70);
    // Within the field's width but below its lower edge at 70, so it must not focus. The next tap
    // at (150, 60) lies inside.
    s.tap(10, 200);
    EXPECT_EQ(s.keyboard.keyboardFocus(), nullptr);
    s.tap(150, 60);
    EXPECT_EQ(s.keyboard.keyboardFocus(), f.get());
    // The parts move with the anchor too.
    f->setAnchor(0, 0);
    EXPECT_TRUE(contains(f->contentBounds(), f->caret().contentBounds()));
}

TEST(TextField, LongTextScrollsSidewaysToKeepTheCaretInView) {
    Screen s;
    auto f = s.field(s.options(120, 40));
    s.keyboard.setKeyboardFocus(f.get());
    s.type("a rather long line of text that cannot fit");
    EXPECT_TRUE(contains(f->contentBounds(), f->caret().contentBounds()));
    // Proves that the text really is wider than the field, without which the caret checks would
    // pass with no scrolling.
    EXPECT_GT(f->shownText().contentBounds().width(), 120);
    s.press("home");
    EXPECT_TRUE(contains(f->contentBounds(), f->caret().contentBounds()));
    // Back at the start, the text begins one inset and half a caret width from the field's edge,
    // which leaves room for the caret before the first letter.
    EXPECT_NEAR(f->shownText().contentBounds().xMin,
                f->contentBounds().xMin + TextInputObject::kInset + TextInputObject::kCaretWidth / 2, 0.01);
}

TEST(TextField, ATapPutsTheCaretWhereTheFingerIs) {
    Screen s;
    auto o = s.options(300, 40);
    o.text = "abcdefghij";
    auto f = s.field(o);
    const Bounds text = f->shownText().contentBounds();
    // Beyond the last letter the caret stops at the end, position 10 of ten characters.
    s.tap(text.xMax + 30, 100);  // past the end
    EXPECT_EQ(f->selectionStart(), 10u);
    s.tap(text.xMin + 1, 100);  // on the first letter's left half
    EXPECT_EQ(f->selectionStart(), 0u);
    s.tap((text.xMin + text.xMax) / 2, 100);
    // The letters differ in width, so the middle of the text is not exactly position 5. A range
    // keeps the test independent of the font.
    EXPECT_GT(f->selectionStart(), 2u);
    EXPECT_LT(f->selectionStart(), 8u);
}

TEST(TextField, ARemovedOrDisabledFieldLetsTheKeyboardGo) {
    Screen s;
    auto f = s.field(s.options());
    s.keyboard.setKeyboardFocus(f.get());
    f->removeSelf();
    EXPECT_EQ(s.keyboard.keyboardFocus(), nullptr);
    EXPECT_FALSE(s.stage.textInput(TextInputEvent{"x"}));
    EXPECT_FALSE(s.stage.key(KeyEvent{KeyPhase::Down, "deleteBack"}));
    // Two blink intervals pass after the removal, so a timer still tied to the removed field would
    // fire here.
    s.wait(Keyboard::kCaretBlinkInterval * 2);
    s.keyboard.setKeyboardFocus(f.get());  // refused
    EXPECT_EQ(s.keyboard.keyboardFocus(), nullptr);

    auto g = s.field(s.options());
    s.keyboard.setKeyboardFocus(g.get());
    // Unlike a later tap, which is just ignored, this happens while the field has the keyboard, so
    // its listener must still hear the end.
    g->setIsEditable(false);
    EXPECT_EQ(s.keyboard.keyboardFocus(), nullptr);
    EXPECT_EQ(s.events.back().phase, P::Ended);
    s.tap(200, 100);
    EXPECT_EQ(s.keyboard.keyboardFocus(), nullptr);
}

TEST(TextField, AListenerThatRemovesItsFieldOnSubmitEndsSafely) {
    Screen s;
    auto o = s.options();
    o.listener = [&](const UserInputEvent& e) {
        if (e.phase == P::Submitted) {
            // This runs inside the field's own handling of the enter key, and the removal drops
            // the stage's hold on it. The field therefore has to stay alive until that handling is
            // over.
            s.keyboard.setKeyboardFocus(nullptr);
            e.target->removeSelf();
        }
    };
    auto f = s.field(o);
    std::weak_ptr<TextField> weak = f;
    f.reset();  // only the stage holds it now
    // The pointer from lock() lasts only for this statement, so the test does not keep the field
    // alive during the press.
    s.keyboard.setKeyboardFocus(weak.lock().get());
    s.press("enter");
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(s.keyboard.keyboardFocus(), nullptr);
}

TEST(TextBox, ReturnStartsANewLineOrSubmitsByItsReturnKey) {
    Screen s;
    auto box = TextBox::create(s.display, s.keyboard, s.options(200, 120), &s.stage);
    box->setPosition(200, 150);
    s.keyboard.setKeyboardFocus(box.get());
    s.type("one");
    s.press("enter");
    s.type("two");
    EXPECT_EQ(box->text(), "one\ntwo");
    box->setReturnKey(ReturnKey::Done);
    s.press("enter");
    EXPECT_EQ(box->text(), "one\ntwo");
    EXPECT_EQ(s.events.back().phase, P::Submitted);
    // Pasted line ends become new lines; Up and Down move between lines.
    s.type("\r\nthree\rfour");
    EXPECT_EQ(box->text(), "one\ntwo\nthree\nfour");
    EXPECT_TRUE(s.press("up"));
    EXPECT_TRUE(s.press("up"));
    s.type("#");
    // The caret was four characters into the last line, yet it lands after two in "two", where
    // counting would have stopped at 3. Up and Down follow the horizontal position rather than the
    // number of characters.
    EXPECT_EQ(box->text(), "one\ntw#o\nthree\nfour");
    s.press("down");
    s.press("end");
    s.type("!");
    EXPECT_EQ(box->text(), "one\ntw#o\nthree!\nfour");
}

TEST(TextBox, WrapsAtItsWidthAndScrollsToTheCaret) {
    Screen s;
    auto box = TextBox::create(s.display, s.keyboard, s.options(160, 70), &s.stage);
    box->setPosition(200, 150);
    s.keyboard.setKeyboardFocus(box.get());
    // Sixty characters in all, far more than a box 160 wide and 70 high can show, so the text must
    // both wrap and scroll.
    for (int i = 0; i < 12; ++i) s.type("word ");
    // The text may use the box width less an inset on each side, plus half a unit for rounding.
    EXPECT_LE(box->shownText().contentBounds().width(), 160 - 2 * TextInputObject::kInset + 0.5);
    EXPECT_GT(box->shownText().contentBounds().height(), 70);
    EXPECT_TRUE(contains(box->contentBounds(), box->caret().contentBounds()));
    s.press("selectAll");
    EXPECT_GT(box->selectionHighlight().numChildren(), 2);  // one strip per line
    // With a selection, the left key goes to its start instead of one step back from its end. The
    // caret jumps from the last line to the first, and the box must scroll with it.
    s.press("left");
    EXPECT_EQ(box->selectionStart(), 0u);
    EXPECT_TRUE(contains(box->contentBounds(), box->caret().contentBounds()));
    s.keyboard.setKeyboardFocus(nullptr);
    // Without the keyboard the box shows its text from the top again, one inset below its upper
    // edge.
    EXPECT_NEAR(box->shownText().contentBounds().yMin, box->contentBounds().yMin + TextInputObject::kInset, 0.01);
}
