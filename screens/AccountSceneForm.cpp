// The account form: its five fields, their editing events, the substitute labels that stand in
// for a hidden field, the per-frame visibility rule and the form check.
#include "core/Colors.h"
#include "core/Defaults.h"
#include "core/HelperMethods.h"
#include "core/LocalizedStrings.h"
#include "core/TextFormat.h"
#include "match/LoginManager.h"
#include "match/User.h"
#include "platform/DeviceInfo.h"
#include "platform/Keyboard.h"
#include "screens/AccountScene.h"
#include "ui/AlertView.h"
#include "ui/AlertViewLogin.h"
#include "ui/NavigationBar.h"
#include "ui/UiContext.h"
#include "ui/WendrakeTextFieldPlaceholder.h"

namespace wd {
namespace {

using platform::InputType;
using platform::ReturnKey;

constexpr double labelFontSize = 40;
constexpr double fieldInset = 40;  // the native field is this much narrower than its background

}  // namespace

// The order of this list is the order in which the Next key moves through the form. Each FormField
// keeps a pointer to its entry, so the list is static and const and its entries stay in place.
const std::vector<AccountFormField>& accountFormFields() {
    static const std::vector<AccountFormField> list = {
        {"USERNAME", false, InputType::Email, ReturnKey::Next, "required", "username"},
        {"EMAIL ADDRESS", false, InputType::Email, ReturnKey::Next, "optional, used for password reset", "email"},
        {"REPEAT EMAIL ADDRESS", false, InputType::Email, ReturnKey::Next, "optional, used for password reset",
         "repeatEmail"},
        {"PASSWORD", true, InputType::Default, ReturnKey::Next, "required", "password"},
        {"REPEAT PASSWORD", true, InputType::Default, ReturnKey::Done, "required", "repeatPassword"},
    };
    return list;
}

// Returns the localized text of the first rule broken, or nullopt when the form passes. Empty
// required fields come first, so a blank form asks for a username instead of reporting a short
// one. The e-mail is not required: two empty addresses match and pass.
std::optional<std::string> accountFormCheck(const AccountFormValues& form, bool loggedIn,
                                            const LocalizedStrings& strings) {
    const std::pair<const std::string*, const char*> required[] = {
        {&form.username, "a username"}, {&form.password, "a password"}, {&form.repeatPassword, "a repeat password"}};
    for (const auto& [value, name] : required) {
        if (!value->empty()) continue;
        return formatText(strings.localize(loggedIn ? "you must provide to update" : "you must provide"),
                          {strings.localize(name)});
    }
    // Lengths are counted in bytes: a username of 1 fails and 2 passes, and below a password of 5
    // fails and 6 passes.
    if (form.username.size() < 2) return strings.localize("usernameNotLongEnough");
    if (form.email != form.repeatEmail) return strings.localize("email not match");
    if (form.password != form.repeatPassword) return strings.localize("passwords not match");
    if (form.password.size() < 6) return strings.localize("passwordNotLongEnough");
    return std::nullopt;
}

// Builds one row in its own group, with the label at the top and the native field and its
// substitute over a shared background beneath. Positions inside the group are relative to top, so
// moving the group moves the whole row.
void AccountScene::makeField(const AccountFormField& descriptor, int index, double top) {
    const UIServices& ui = s_.ui.ui;
    const Defaults& d = ui.defaults;
    FormField f;
    f.descriptor = &descriptor;
    f.index = index;
    f.displayGroup = ui.display.newGroup();
    f.displayGroup->setName(descriptor.propertyName);
    f.displayGroup->setPosition(0, top);

    platform::TextOptions lo;
    lo.parent = f.displayGroup.get();
    lo.text = localize(descriptor.name);
    lo.font = d.fonts.titles;
    lo.fontSize = labelFontSize;
    lo.width = d.textFieldWidth;
    lo.align = platform::TextAlign::Left;
    f.textFieldLabel = ui.display.newText(lo);
    f.textFieldLabel->setName("label");
    f.textFieldLabel->setFillColor(ui.colors.controlColor);
    f.textFieldLabel->setAnchor(0.5, 0);
    f.textFieldLabel->setPosition(0, 0);

    // The label's height is known only once its text and font are set, so the field is placed from
    // the measured value. A label 50 high and a field 80 high put the centre at 50 + 40 = 90.
    const double fieldTop = f.textFieldLabel->height();
    const double centreY = fieldTop + d.textFieldHeight / 2;
    f.background = ui.display.newRoundedRect(f.displayGroup.get(), 0, centreY, d.textFieldWidth, d.textFieldHeight,
                                             d.textFieldCornerRadii);
    f.background->setName("fieldBackground");
    f.background->setFillColor(ui.colors.controlColor);

    const std::string& font =
        !s_.ui.device.systemFontBold.empty() ? s_.ui.device.systemFontBold : std::string("Sans Bold");
    platform::TextInputOptions to;
    to.width = d.textFieldWidth - fieldInset;
    to.height = d.textFieldHeight;
    to.placeholder = descriptor.placeholder;
    to.font = font;
    to.fontSize = d.fontSizeForNativeTextFields;
    to.textColor = ui.colors.appBackgroundColor;
    to.hasBackground = false;
    to.isSecure = descriptor.isSecure;
    to.inputType = descriptor.inputType;
    to.returnKey = descriptor.returnKey;
    // The listener captures the row's index, which is the size before the push_back below. A
    // pointer to the row would not do, as f is moved into the vector and later growth can move it
    // again.
    const std::size_t which = fields_.size();
    to.listener = [this, which](const platform::UserInputEvent& e) { onInput(which, e); };
    f.field = platform::TextField::create(ui.display, s_.ui.keyboard, to, f.displayGroup.get());
    f.field->setName("field");
    f.field->setPosition(0, centreY);
    // Starts hidden; checkVisibility shows it once its background lies inside the visible band.
    f.field->setIsVisible(false);

    platform::TextOptions so;
    so.parent = f.displayGroup.get();
    so.font = font;
    so.fontSize = d.fontSizeForNativeTextFields;
    so.align = platform::TextAlign::Left;
    f.substituteLabel = ui.display.newText(so);
    f.substituteLabel->setName("substituteLabel");
    f.substituteLabel->setFillColor(ui.colors.appBackgroundColor);
    f.substituteLabel->setAnchor(0, 0.5);
    // Starts at the native field's left edge plus that field's own inset, so the text stays in
    // place when the label takes over. With a field width of 560 that is -280 plus kInset.
    f.substituteLabel->setPosition(-to.width / 2 + platform::TextInputObject::kInset, centreY);

    scrollView_->insert(f.displayGroup);
    fields_.push_back(std::move(f));
}

void AccountScene::onInput(std::size_t which, const platform::UserInputEvent& e) {
    // An event that arrives before the row is in the vector finds no entry and is ignored.
    if (which >= fields_.size()) return;
    FormField& f = fields_[which];
    const std::string_view property = f.descriptor->propertyName;
    switch (e.phase) {
        case platform::InputPhase::Began: {
            bar_->showRightBarButton();
            const double top = f.displayGroup->y();
            // Scrolls the row close to the top, leaving half a gap above it: a row at 300 with a
            // gap of 40 scrolls to -280.
            scrollView_->scrollToPosition({.y = -(top - gap_ / 2), .time = scrollTime});
            break;
        }
        case platform::InputPhase::Ended:
            // Whichever field ends editing, the login manager gets the current text of the
            // password field.
            s_.loginManager.userPassword = text("password");
            scrollView_->scrollToPosition({.y = 0.0, .time = scrollTime});
            bar_->hideRightBarButton();
            break;
        case platform::InputPhase::Submitted:
            // The second test keeps the index inside the list. The last field, or one whose key is
            // not Next, gives up the keyboard instead.
            if (f.descriptor->returnKey == platform::ReturnKey::Next && which + 1 < fields_.size()) {
                s_.ui.keyboard.setKeyboardFocus(fields_[which + 1].field.get());
            } else {
                s_.ui.keyboard.setKeyboardFocus(nullptr);
                bar_->hideRightBarButton();
            }
            break;
        case platform::InputPhase::Editing: {
            // Cleans with the same helpers as accountBody, so the user sees what will be sent.
            // Passwords are left as typed, and the text is written back only if cleaning changed
            // it.
            std::string cleaned = e.text;
            if (property == "username")
                cleaned = HelperMethods::trimAllSpacesAndForceLowercase(e.text);
            else if (property == "email" || property == "repeatEmail")
                cleaned = HelperMethods::trimTrailingAndLeadingSpacesAndForceLowercase(e.text);
            if (cleaned != e.text) f.field->setText(cleaned);
            break;
        }
    }
}

void AccountScene::fillFormFromUser(const UserRecord& user) {
    for (auto& f : fields_) {
        const std::string_view p = f.descriptor->propertyName;
        const std::optional<std::string>* value = p == "username"      ? &user.username
                                                  : p == "email"       ? &user.email
                                                  : p == "repeatEmail" ? &user.repeatEmail
                                                  : p == "password"    ? &user.password
                                                                       : &user.repeatPassword;
        // A value the user record lacks leaves the field's present text alone; only clearForm
        // empties it.
        if (!value->has_value()) continue;
        f.field->setText(**value);
        if (p == "username" && !(*value)->empty()) {
            // A known username is shown as a label instead of an editable field. The flag stops
            // checkVisibility from bringing the native field back.
            f.shouldHide = true;
            f.field->setIsVisible(false);
            f.substituteLabel->setText(**value);
        }
    }
}

void AccountScene::clearForm() {
    for (auto& f : fields_) {
        f.field->setText("");
        f.substituteLabel->setText("");
        // Dropping the flag makes the username editable again after a logout; the next
        // checkVisibility shows the field.
        f.shouldHide = false;
    }
}

// Chooses between the native field and its label for each row. Without a dialog, a row must lie
// wholly inside the band to show its field; one that sticks out at either edge is hidden, and its
// label is not filled.
void AccountScene::checkVisibility() {
    if (!scrollView_) return;
    // An open dialog or leaving the screen hides all native fields at once, whatever their
    // position.
    const bool covered = leaving_ || s_.alertView.currentAlertView() || s_.alertViewLogin.currentAlertView();
    for (auto& f : fields_) {
        if (!covered) {
            const auto b = f.background->contentBounds();
            if (b.yMin < bandTop_ || b.yMax > bandBottom_) {
                f.field->setIsVisible(false);
            } else if (!f.shouldHide) {
                f.field->setIsVisible(true);
                // Emptied once the field is back, or the same text would show twice.
                f.substituteLabel->setText("");
            }
        } else {
            f.field->setIsVisible(false);
            // A password field gets an empty label, so its text is not shown in the clear while
            // the field is hidden.
            f.substituteLabel->setText(f.descriptor->isSecure ? std::string() : f.field->text());
        }
    }
}

// An unknown property name gives an empty string, the same as an empty field.
std::string AccountScene::text(const char* propertyName) const {
    for (const auto& f : fields_)
        if (std::string_view(propertyName) == f.descriptor->propertyName) return f.field->text();
    return {};
}

AccountFormValues AccountScene::formValues() const {
    return {text("username"), text("email"), text("repeatEmail"), text("password"), text("repeatPassword")};
}

}  // namespace wd
