// The text-entry dialog under a scripted finger and keyboard on the manual clock: the two
// forms, the user name cleaned as it is typed, entry completeness for the button and the
// Return key, the Forgotten Password button, its own queue, one act per dialog, and the move
// clear of the keyboard on phone screens.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/Defaults.h"
#include "platform/Keyboard.h"
#include "platform/TextField.h"
#include "support/ModalHarness.h"

using namespace std::string_literals;
using wdtest::ModalHarness;

namespace {

// In milliseconds. The opening takes the same time, so this wait also follows show() before a
// finger touches the dialog.
constexpr int closing = 300;

// What a dialog handed to its callback. The count is kept beside the values so that a second call
// with the same entry does not go unnoticed. The user name is optional because a one-field form
// has none to give.
struct Received {
    int calls = 0;
    std::optional<std::string> username;
    std::string text;
};

// Keeps a reference to r, so r must outlive the dialog and also any request still waiting in the
// queue.
wd::AlertViewLogin::EntryCallback recorder(Received& r) {
    return [&r](const wd::AlertViewLoginEntry& e) {
        ++r.calls;
        r.username = e.username;
        r.text = e.text;
    };
}

// Opens the two-field form and waits until it is fully open. Without a forgot handler the dialog
// has no Forgotten Password button.
void showLogin(ModalHarness& h, Received& r, std::function<void()> forgot = {}) {
    // The false asks for a user name as well as a password; the absent value after it leaves the
    // password field's usual placeholder.
    h.alertViewLogin.show(h.localize("loginTitle"), "CANCEL"s, "OK"s, recorder(r), false, std::nullopt,
                          std::move(forgot));
    h.wait(closing);
}

// Taps the field first, as a player would, and leaves the focus on it afterwards. An empty text
// therefore still moves the focus, which the completeness cases depend on.
void typeInto(ModalHarness& h, platform::TextField* field, const std::string& text) {
    ASSERT_NE(field, nullptr);
    h.tap(field);
    ASSERT_EQ(h.app->keyboard().keyboardFocus(), field);
    // One edit for each character, so whatever cleans the text runs after every key and not once
    // at the end.
    for (const char c : text) h.type(std::string(1, c));
}

}  // namespace

TEST(AlertViewLogin, TheUserNameLosesItsBlanksAndCapitalsAsItIsTypedAndThePasswordStaysAsTyped) {
    ModalHarness h;
    Received r;
    showLogin(h, r);
    auto* username = h.alertViewLogin.usernameField();
    // Key by key the field holds "", "j", "jo", "jo", "joh", "john": each blank is gone before the
    // next letter arrives.
    typeInto(h, username, " Jo Hn");
    EXPECT_EQ(username->text(), "john");
    h.type("  SMITH ");  // a paste arrives in one edit
    EXPECT_EQ(username->text(), "johnsmith");
    typeInto(h, h.alertViewLogin.passwordField(), " Pa ss ");
    EXPECT_EQ(h.alertViewLogin.passwordField()->text(), " Pa ss ");
    EXPECT_TRUE(h.alertViewLogin.passwordField()->isSecure());
    h.tap(h.alertViewLogin.positiveButton());
    EXPECT_EQ(r.calls, 1);
    // The callback gets the cleaned name as the field shows it, while the password keeps its
    // blanks and capitals.
    EXPECT_EQ(r.username, "johnsmith");
    EXPECT_EQ(r.text, " Pa ss ");
}

// Each case fills the form, then acts once through the button or the Return key. A complete entry
// calls back once and closes the dialog. An incomplete one calls nothing and leaves it open, and
// then the place of the focus matters.
TEST(AlertViewLogin, EntryCompleteness) {
    enum class Act { positiveButton, returnOnSecond };
    enum class Focus { none, username, second };
    struct Case {
        const char* name;
        bool twoField;
        std::string username, second;
        Act act;
        bool called;
        Focus focusAfter;  // when the dialog stays open
    };
    // Return on an incomplete two-field form goes to the user name, whichever of the two is empty;
    // on a one-field form it just drops the keyboard. The button drops the keyboard in both. Three
    // blanks count as an empty user name because the field removes them as they are typed.
    const std::vector<Case> cases = {
        {"two fields filled, button", true, "ann", "pw", Act::positiveButton, true, Focus::none},
        {"two fields filled, return", true, "ann", "pw", Act::returnOnSecond, true, Focus::none},
        {"empty password, button", true, "ann", "", Act::positiveButton, false, Focus::none},
        {"empty password, return", true, "ann", "", Act::returnOnSecond, false, Focus::username},
        {"empty user name, return", true, "", "pw", Act::returnOnSecond, false, Focus::username},
        {"blanks only as user name, button", true, "   ", "pw", Act::positiveButton, false, Focus::none},
        {"one field filled, button", false, "", "a@b.c", Act::positiveButton, true, Focus::none},
        {"one field filled, return", false, "", "a@b.c", Act::returnOnSecond, true, Focus::none},
        {"one field empty, return closes the keyboard", false, "", "", Act::returnOnSecond, false, Focus::none},
        {"one field empty, button", false, "", "", Act::positiveButton, false, Focus::none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ModalHarness h;
        Received r;
        // The last argument asks for a password only, so it is the opposite of twoField.
        h.alertViewLogin.show("T"s, "CANCEL"s, "OK"s, recorder(r), !c.twoField);
        h.wait(closing);
        // The user name is typed first so that the focus ends on the second field, where Return is
        // then pressed. In the one-field form passwordField() is that single field.
        if (c.twoField) typeInto(h, h.alertViewLogin.usernameField(), c.username);
        typeInto(h, h.alertViewLogin.passwordField(), c.second);
        if (c.act == Act::positiveButton)
            h.tap(h.alertViewLogin.positiveButton());
        else
            h.press("enter");
        // Checked before the wait: the callback runs at the press itself and not at the end of the
        // closing.
        EXPECT_EQ(r.calls, c.called ? 1 : 0);
        h.wait(closing);
        EXPECT_EQ(h.alertViewLogin.currentAlertView() == nullptr, c.called);
        // A closed dialog has no fields left to compare the focus with.
        if (c.called) continue;
        platform::TextInputObject* expected = c.focusAfter == Focus::username ? h.alertViewLogin.usernameField()
                                              : c.focusAfter == Focus::second ? h.alertViewLogin.passwordField()
                                                                              : nullptr;
        EXPECT_EQ(h.app->keyboard().keyboardFocus(), expected);
    }
}

// On the first field Return means "next": it does not try to submit, even though the password is
// still empty. The second Return, on the password, is the one that submits.
TEST(AlertViewLogin, ReturnOnTheUserNameMovesToThePassword) {
    ModalHarness h;
    Received r;
    showLogin(h, r);
    typeInto(h, h.alertViewLogin.usernameField(), "ann");
    h.press("enter");
    EXPECT_EQ(h.app->keyboard().keyboardFocus(), h.alertViewLogin.passwordField());
    h.type("secret");
    h.press("enter");
    EXPECT_EQ(r.calls, 1);
    EXPECT_EQ(r.username, "ann");
    EXPECT_EQ(r.text, "secret");
}

TEST(AlertViewLogin, FormsByArguments) {
    struct Case {
        const char* name;
        // Three states: only an explicit false gives the user name field, and an absent value
        // counts as true.
        std::optional<bool> requirePasswordOnly;
        std::optional<std::string> placeholder;
        bool hasUsername, secure;
        std::string shownPlaceholder;
    };
    // Needed just to look up the localized placeholder while the table is built. Each case then
    // runs in a harness of its own.
    ModalHarness probe;
    const std::vector<Case> cases = {
        {"exactly false: two fields", false, std::nullopt, true, true, probe.localize("password")},
        {"true: one masked field", true, std::nullopt, false, true, probe.localize("password")},
        {"absent: one masked field", std::nullopt, std::nullopt, false, true, probe.localize("password")},
        {"an override placeholder: plain", true, "e-mail address"s, false, false, "e-mail address"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ModalHarness h;
        // There is no wait after show(): the fields exist at once, and only what they are is
        // checked here, not where they are.
        h.alertViewLogin.show("T"s, "CANCEL"s, "OK"s, [](const wd::AlertViewLoginEntry&) {}, c.requirePasswordOnly,
                              c.placeholder);
        EXPECT_EQ(h.alertViewLogin.usernameField() != nullptr, c.hasUsername);
        if (c.hasUsername) {
            EXPECT_EQ(h.alertViewLogin.usernameField()->placeholder(), "username");
            EXPECT_FALSE(h.alertViewLogin.usernameField()->isSecure());
            EXPECT_EQ(h.alertViewLogin.usernameField()->inputType(), platform::InputType::Email);
            EXPECT_EQ(h.alertViewLogin.usernameField()->returnKey(), platform::ReturnKey::Next);
        }
        // An override placeholder turns the field into a plain one, since its text is then not a
        // password. Without one the field is masked in either form.
        EXPECT_EQ(h.alertViewLogin.passwordField()->isSecure(), c.secure);
        EXPECT_EQ(h.alertViewLogin.passwordField()->placeholder(), c.shownPlaceholder);
        EXPECT_EQ(h.alertViewLogin.passwordField()->returnKey(), platform::ReturnKey::Done);
        // No case passes a forgot handler, so the button must be missing even on the two-field
        // form.
        EXPECT_EQ(h.alertViewLogin.forgotPasswordButton(), nullptr);
    }
}

TEST(AlertViewLogin, BoxHeightAndFieldPlacesFollowTheForm) {
    ModalHarness h;
    const wd::Defaults& d = h.app->defaults();
    const double b = d.alertBorderWidth, B = d.alertButtonHeight, F = d.textFieldHeight, S = d.alertStrokeWidth;
    // The handler given last does nothing, but its presence makes the Forgotten Password button
    // and the extra height for it.
    h.alertViewLogin.show("Title"s, "CANCEL"s, "OK"s, {}, false, std::nullopt, [] {});
    h.wait(closing);
    auto group = h.alertViewLogin.currentAlertView();
    const auto* title = dynamic_cast<const platform::TextObject*>(wdtest::findNamed(*group, "title"));
    const auto* box = dynamic_cast<const platform::RectObject*>(wdtest::findNamed(*group, "box"));
    const double Tt = title->height();
    // Take Tt = 40, F = 50, B = 80, b = 10 and S = 4. The box is 40 + 100 + 80 + 20 + 44 + 10 =
    // 294 high, of which the 44 and the last 10 belong to the Forgotten Password button. The user
    // name's centre is at -147 + 25 + 40 + 20 = -62 and the password's at -2.
    const double H = Tt + F + F + B + 2 * b + (B / 2 + S) + b;
    EXPECT_NEAR(box->height(), H, 1e-6);
    const double usernameY = -H / 2 + F / 2 + Tt + 2 * b;
    EXPECT_NEAR(h.alertViewLogin.usernameField()->y(), usernameY, 1e-6);
    EXPECT_NEAR(h.alertViewLogin.passwordField()->y(), usernameY + F + b, 1e-6);
    const auto* forgot = h.alertViewLogin.forgotPasswordButton();
    // With the same numbers the password field ends at -2 + 25 = 23. The button is 80 high, so its
    // centre is at 63 and its top at 23.
    EXPECT_NEAR(forgot->y() - B / 2, usernameY + F + b + F / 2, 1e-6);  // its top on the field's bottom
    EXPECT_NEAR(forgot->width(), d.alertViewWidth - 2 * b, 1e-6);
    EXPECT_EQ(forgot->label(), h.localize("Forgotten Password?"));
}

TEST(AlertViewLogin, ForgottenPasswordCallsItsHandlerThenCloses) {
    ModalHarness h;
    Received r;
    int forgotten = 0;
    showLogin(h, r, [&] { ++forgotten; });
    h.tap(h.alertViewLogin.forgotPasswordButton());
    // The dialog and its buttons are still there during the closing, so the tap does reach it. It
    // must not run the handler again.
    h.tap(h.alertViewLogin.forgotPasswordButton());  // a second tap on the closing dialog
    EXPECT_EQ(forgotten, 1);
    h.wait(closing);
    EXPECT_EQ(h.alertViewLogin.currentAlertView(), nullptr);
    // This way out does not count as an entry, so the entry callback is not run.
    EXPECT_EQ(r.calls, 0);
}

TEST(AlertViewLogin, NegativeClosesWithoutACallbackAndDropsTheKeyboard) {
    ModalHarness h;
    Received r;
    showLogin(h, r);
    typeInto(h, h.alertViewLogin.usernameField(), "ann");
    h.tap(h.alertViewLogin.negativeButton());
    // Checked right after the tap: the focus goes when the closing starts, and the same holds for
    // the fields below.
    EXPECT_EQ(h.app->keyboard().keyboardFocus(), nullptr);
    // Fields do not fade: they go at once.
    EXPECT_FALSE(h.alertViewLogin.usernameField()->isVisible());
    EXPECT_FALSE(h.alertViewLogin.passwordField()->isVisible());
    h.wait(closing);
    EXPECT_EQ(h.alertViewLogin.currentAlertView(), nullptr);
    EXPECT_EQ(r.calls, 0);
}

TEST(AlertViewLogin, ADoubleTapOnOkLogsInOnce) {
    ModalHarness h;
    Received r;
    showLogin(h, r);
    typeInto(h, h.alertViewLogin.usernameField(), "ann");
    typeInto(h, h.alertViewLogin.passwordField(), "pw");
    auto* ok = h.alertViewLogin.positiveButton();
    // Saved at full size, because the button moves and shrinks with the closing dialog.
    const auto at = ok->contentBounds();
    h.tap(ok, platform::Millis{30});
    h.wait(40);
    h.tapAt((at.xMin + at.xMax) / 2, (at.yMin + at.yMax) / 2, platform::Millis{30});
    // A third attempt, this time with the Return key, while the dialog is still closing. The two
    // taps and the key together may give just one call.
    h.press("enter");
    h.wait(closing);
    EXPECT_EQ(r.calls, 1);
    EXPECT_EQ(h.alertViewLogin.currentAlertView(), nullptr);
}

TEST(AlertViewLogin, APositiveButtonWithoutACallbackLeavesTheDialogOpen) {
    ModalHarness h;
    // The empty braces are an absent callback. With nobody to take the entry, a filled form and a
    // press on OK do not close the dialog.
    h.alertViewLogin.show("T"s, "CANCEL"s, "OK"s, {}, true);
    h.wait(closing);
    typeInto(h, h.alertViewLogin.passwordField(), "pw");
    h.tap(h.alertViewLogin.positiveButton());
    h.wait(closing);
    EXPECT_NE(h.alertViewLogin.currentAlertView(), nullptr);
}

TEST(AlertViewLogin, HasItsOwnQueueAndMayShareTheScreenWithAnAlert) {
    ModalHarness h;
    Received first, second;
    h.alertViewLogin.show("first"s, "CANCEL"s, "OK"s, recorder(first), true);
    // A null result means that the request waits behind the open dialog.
    EXPECT_EQ(h.alertViewLogin.show("second"s, "CANCEL"s, "OK"s, recorder(second), true), nullptr);
    // The same title and form again is queued all the same. The alert, by contrast, drops a
    // request whose message is already on screen.
    EXPECT_EQ(h.alertViewLogin.show("second"s, "CANCEL"s, "OK"s, recorder(second), true), nullptr);  // no comparison
    EXPECT_EQ(h.alertViewLogin.queuedRequests(), 2u);
    // An alert comes up beside it, in front, and raises its event; the dialog raised none.
    int willShow = 0;
    platform::Scope scope;
    h.app->eventBus().addEventListener(wd::AlertView::alertViewWillShow, [&](const platform::Event&) { ++willShow; },
                                       &scope);
    // Comes up at once although a dialog is open and two more wait, so neither queue holds up the
    // other.
    auto alert = h.alertView.show("T"s, "alert"s, {}, "OK"s);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(willShow, 1);
    // A higher index on the stage is drawn later and so lies in front.
    EXPECT_GT(h.stage().indexOf(alert.get()), h.stage().indexOf(h.alertViewLogin.currentAlertView().get()));
    h.wait(closing);
    h.tap(h.alertView.positiveButton());
    h.wait(closing);

    // The handle is kept so that the dialog that follows can be told apart from this one.
    auto firstDialog = h.alertViewLogin.currentAlertView();
    h.tap(h.alertViewLogin.negativeButton());
    // One millisecond short of the 300 the first dialog is still current; the next one comes up
    // with the last millisecond.
    h.wait(closing - 1);
    EXPECT_EQ(h.alertViewLogin.currentAlertView(), firstDialog);
    h.wait(1);
    ASSERT_NE(h.alertViewLogin.currentAlertView(), nullptr);
    EXPECT_NE(h.alertViewLogin.currentAlertView(), firstDialog);
    EXPECT_EQ(h.alertViewLogin.queuedRequests(), 1u);
}

TEST(AlertViewLogin, OnAPhoneScreenTheDialogMovesClearOfTheKeyboard) {
    ModalHarness h(640, 1136);  // a small screen: scale multiplier 1.5
    const wd::Defaults& d = h.app->defaults();
    // The move depends on the screen being a small one, so the test stops here if the harness does
    // not report it as such.
    ASSERT_GT(d.scaleMultiplier, 1);
    Received r;
    showLogin(h, r);
    auto group = h.alertViewLogin.currentAlertView();
    const double centre = h.stage().height() / 2;
    h.app->keyboard().setKeyboardFocus(h.alertViewLogin.usernameField());
    h.wait(150);
    // On a stage 1136 high the centre is at 568 and the raised place at 568 - 270 = 298. After 150
    // of the 300 ms a linear move is halfway, at 433.
    EXPECT_NEAR(group->y(), (centre + d.alertViewYPositionWhenKeyboardDisplayedOnPhone) / 2, 1e-6);  // linear
    h.wait(150);
    EXPECT_NEAR(group->y(), d.alertViewYPositionWhenKeyboardDisplayedOnPhone, 1e-6);
    EXPECT_NEAR(d.alertViewYPositionWhenKeyboardDisplayedOnPhone, centre - 270, 1e-6);
    h.shoot("alert_view_login_phone_keyboard");
    // Moving to the second field keeps it up; losing the keyboard brings it back.
    h.app->keyboard().setKeyboardFocus(h.alertViewLogin.passwordField());
    // The focus passes from one field to the other without the dialog dropping back to the centre;
    // a full animation time goes by to prove it.
    h.wait(closing);
    EXPECT_NEAR(group->y(), d.alertViewYPositionWhenKeyboardDisplayedOnPhone, 1e-6);
    h.app->keyboard().setKeyboardFocus(nullptr);
    h.wait(closing);
    EXPECT_NEAR(group->y(), centre, 1e-6);
}

TEST(AlertViewLogin, OnALargeScreenTheDialogStaysInTheCentre) {
    ModalHarness h;
    Received r;
    showLogin(h, r);
    auto group = h.alertViewLogin.currentAlertView();
    // The same step as in the phone test. On the harness's default stage it must have no effect,
    // even after a full animation time.
    h.app->keyboard().setKeyboardFocus(h.alertViewLogin.usernameField());
    h.wait(closing);
    EXPECT_DOUBLE_EQ(group->y(), h.stage().height() / 2);
}

TEST(AlertViewLogin, Screenshots) {
    ModalHarness h;
    Received r;
    showLogin(h, r, [] {});
    // Typed with a capital and a blank, so the picture shows the cleaned name "annlee".
    typeInto(h, h.alertViewLogin.usernameField(), "Ann Lee");
    typeInto(h, h.alertViewLogin.passwordField(), "secret");
    const double width = h.stage().width();
    const auto twoFields = h.shoot("alert_view_login_two_fields");
    // Both fields show what was typed in them (the password as dots), and the buttons show.
    for (const platform::DisplayObject* drawn :
         {static_cast<const platform::DisplayObject*>(h.alertViewLogin.usernameField()),
          static_cast<const platform::DisplayObject*>(h.alertViewLogin.passwordField()),
          static_cast<const platform::DisplayObject*>(h.alertViewLogin.negativeButton()),
          static_cast<const platform::DisplayObject*>(h.alertViewLogin.positiveButton())}) {
        ASSERT_NE(drawn, nullptr);
        EXPECT_TRUE(wdtest::showsInk(twoFields, drawn->contentBounds(), width)) << drawn->name();
    }
    EXPECT_GE(wdtest::expectTextsDrawn(twoFields, *h.alertViewLogin.usernameField(), width), 1);
    EXPECT_GE(wdtest::expectTextsDrawn(twoFields, *h.alertViewLogin.passwordField(), width), 1);
    h.tap(h.alertViewLogin.negativeButton());
    h.wait(closing);
    // Password only with an override placeholder: the one-field form with its text in the clear,
    // as used for an address. The first dialog has fully closed by now, so this one comes up at
    // once instead of waiting.
    h.alertViewLogin.show(h.localize("RESET PASSWORD"), "CANCEL"s, "RESET"s, recorder(r), true,
                          h.localize("emailAddress"));
    h.wait(closing);
    const auto reset = h.shoot("alert_view_login_reset");
    // One field for the address, drawn, and the buttons.
    const int fields = (h.alertViewLogin.usernameField() != nullptr) + (h.alertViewLogin.passwordField() != nullptr);
    EXPECT_EQ(fields, 1);
    for (const platform::TextField* field : {h.alertViewLogin.usernameField(), h.alertViewLogin.passwordField()})
        if (field) EXPECT_TRUE(wdtest::showsInk(reset, field->contentBounds(), width));
    EXPECT_TRUE(wdtest::showsInk(reset, h.alertViewLogin.positiveButton()->contentBounds(), width));
}
