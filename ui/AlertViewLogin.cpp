/*
 * Shows one text-entry box at a time and turns a button press or the Return key into a single
 * outcome. A request goes from show to present, which fills a fresh Showing, lays out the box and
 * opens its modal; if a Showing already exists, the request waits in the queue. Field and button
 * events reach the Showing through weak pointers, and its acted flag lets only one outcome
 * through. Outcomes end in close, and once the modal has closed, closed drops the Showing and
 * presents the next request. current_ stays set for that whole span, which keeps two boxes from
 * overlapping.
 */
#include "ui/AlertViewLogin.h"

#include <algorithm>

#include "core/Colors.h"
#include "core/Defaults.h"
#include "core/HelperMethods.h"
#include "core/LocalizedStrings.h"
#include "platform/DeviceInfo.h"
#include "platform/Keyboard.h"
#include "platform/Stage.h"
#include "ui/WendrakeTextFieldPlaceholder.h"

namespace wd {

AlertViewLogin::AlertViewLogin(const UiContext& ui) : ui_(ui) {}

std::shared_ptr<platform::GroupObject> AlertViewLogin::show(Text title, Text negativeActionTitle,
                                                            Text positiveActionTitle,
                                                            EntryCallback positiveCallbackWithUserameAndPassword,
                                                            std::optional<bool> requirePasswordOnly,
                                                            Text passwordFieldOverridePlaceholder,
                                                            std::function<void()> forgotPasswordButtonPressed) {
    Request request{std::move(title),
                    std::move(negativeActionTitle),
                    std::move(positiveActionTitle),
                    std::move(positiveCallbackWithUserameAndPassword),
                    requirePasswordOnly,
                    std::move(passwordFieldOverridePlaceholder),
                    std::move(forgotPasswordButtonPressed)};
    // current_ is still set while a box is closing, so a request made then is queued as well. The
    // null result means only that the box is not up yet; the group of a queued request is not
    // handed back later.
    if (current_) {
        queue_.push_back(std::move(request));
        return nullptr;
    }
    present(std::move(request));
    return currentAlertView();
}

void AlertViewLogin::present(Request request) {
    auto group = ui_.ui.display.newGroup();
    group->setName("alertViewLogin");
    // Becomes current before anything is built, so a show call made from here on joins the queue.
    current_ = std::make_shared<Showing>();
    current_->twoField = request.requirePasswordOnly.has_value() && !*request.requirePasswordOnly;
    current_->callback = std::move(request.callback);
    // Copied, not moved like callback, because layout still reads the request's function to decide
    // whether to make the button. Moving it here would lose the button.
    current_->forgot = request.forgotPasswordButtonPressed;
    current_->modal = std::make_unique<ModalPresentation>(ui_, group);
    layout(current_, *group, request);
    current_->modal->open();
}

// Positions count from the box's centre, so the full height H must be known before anything is
// placed: the title and fields run down from -H / 2 and the two dialog buttons are given H / 2.
void AlertViewLogin::layout(const std::shared_ptr<Showing>& showing, platform::GroupObject& group,
                            const Request& request) {
    const Defaults& d = ui_.ui.defaults;
    const Colors& colors = ui_.ui.colors;
    const double sm = d.scaleMultiplier;
    const double b = d.alertBorderWidth;
    const double B = d.alertButtonHeight;
    const double F = d.textFieldHeight;
    const double S = d.alertStrokeWidth;
    const double width = d.alertViewWidth;
    const bool hasForgot = static_cast<bool>(request.forgotPasswordButtonPressed);

    platform::TextOptions to;
    to.text = request.title.value_or("");
    to.font = d.fonts.alertViewTitleFont;
    to.fontSize = d.alertViewTitleFontSize * sm;
    to.width = width - 2 * b;
    auto title = ui_.ui.display.newText(to);
    title->setName("title");
    title->setFillColor(colors.controlColor);

    const double Tt = request.title ? title->height() : 0;
    // U is the room for the user name: a field's height, or just a border's width with one field.
    // With F = 60, b = 10, B = 50, a title 40 high and no extra button, H is 40 + 60 + 60 + 50 +
    // 20 + 0 + 10 = 240 for two fields and 40 + 10 + 60 + 50 + 10 + 0 + 10 = 180 for one.
    const double U = showing->twoField ? F : b;
    const int n = showing->twoField ? 2 : 1;
    const double X = hasForgot ? B / 2 + S : 0;
    const double H = Tt + U + F + B + n * b + X + b;
    const double fieldWidth = width - 4 * b;
    // With the two-field numbers above, usernameY is -120 + 30 + 40 + 20 = -30 and secondY is -30
    // + 60 + 10 = 40, which leaves one border of 10 between the fields.
    const double usernameY = -H / 2 + U / 2 + Tt + 2 * b;
    const double secondY = usernameY + U + b;

    ModalPresentation::newBox(ui_, group, width, H);
    group.insert(title);
    title->setPosition(0, -H / 2 + Tt / 2 + b);

    // The listeners hold the Showing weakly, so they do not prolong its life. An event that comes
    // after closed has dropped it finds nothing and does nothing.
    std::weak_ptr<Showing> weak = showing;
    auto field = [&](double y, double height, bool isUsername) {
        auto background = WendrakeTextFieldPlaceholder::newWithWidthHeightAndCorderRadii(ui_.ui, fieldWidth, F,
                                                                                         d.textFieldCornerRadii);
        group.insert(background);
        background->setPosition(0, y);
        platform::TextInputOptions o;
        o.width = fieldWidth - 2 * b;
        o.height = height;
        o.font = ui_.device.systemFontBold;
        o.fontSize = d.fontSizeForNativeTextFields;
        o.hasBackground = false;
        o.textColor = colors.toolBarColor;
        if (isUsername) {
            o.inputType = platform::InputType::Email;
            o.placeholder = usernamePlaceholder;
            o.returnKey = platform::ReturnKey::Next;
        } else {
            o.isSecure = !request.passwordFieldOverridePlaceholder.has_value();
            o.placeholder = request.passwordFieldOverridePlaceholder.value_or(ui_.strings.localize("password"));
            o.returnKey = platform::ReturnKey::Done;
        }
        o.listener = [this, weak, isUsername](const platform::UserInputEvent& e) { onInput(weak, isUsername, e); };
        auto made = platform::TextField::create(ui_.ui.display, ui_.keyboard, o, &group);
        made->setName(isUsername ? "usernameField" : "passwordField");
        made->setPosition(0, y);
        return made;
    };
    if (showing->twoField) showing->username = field(usernameY, U, true);
    showing->second = field(secondY, F, false);

    if (hasForgot) {
        platform::ImageButtonOptions o;
        o.width = width - 2 * b;
        o.height = B;
        o.x = 0;
        // The button's top edge meets the bottom edge of the second field's background; X has made
        // the box taller to give it room.
        o.y = secondY + F / 2 + B / 2;
        o.cornerRadius = 0;
        const auto& c = colors.toolBarColor;
        const double k = ModalPresentation::pressedDarkening;
        // The pressed colour is the normal one with each channel lowered by k. A channel smaller
        // than k stops at 0 instead of going negative, and alpha is kept.
        o.fillColor = {c, platform::Color{std::max(0.0, c.r - k), std::max(0.0, c.g - k), std::max(0.0, c.b - k), c.a}};
        o.strokeWidth = 0;
        o.label = ui_.strings.localize("Forgotten Password?");
        o.font = d.fonts.alertViewButtonTitles;
        o.fontSize = forgotPasswordFontSize * sm;
        o.labelColor = {colors.controlColor, colors.controlColor};
        o.onRelease = [this, weak](const platform::ButtonEvent&) {
            if (auto s = weak.lock()) forgotten(s);
        };
        auto forgot = platform::ImageButton::create(ui_.ui.display, ui_.ui.stage, std::move(o), &group);
        forgot->setName("forgotPasswordButton");
        showing->forgotButton = forgot;
    }

    // The row has two places whatever the request holds: a missing title gives a button with an
    // empty label, not a missing button.
    const auto row = ModalPresentation::dialogButtonRow(d, width, 2);
    auto negative =
        ModalPresentation::newDialogButton(ui_, group, request.negativeActionTitle.value_or(""), row.width,
                                           row.centres[0], H / 2, [this, weak](const platform::ButtonEvent&) {
                                               if (auto s = weak.lock()) this->negative(s);
                                           });
    negative->setName("negativeButton");
    auto positive =
        ModalPresentation::newDialogButton(ui_, group, request.positiveActionTitle.value_or(""), row.width,
                                           row.centres[1], H / 2, [this, weak](const platform::ButtonEvent&) {
                                               if (auto s = weak.lock()) this->positive(s);
                                           });
    positive->setName("positiveButton");
    showing->negative = negative;
    showing->positive = positive;
}

void AlertViewLogin::onInput(const std::weak_ptr<Showing>& weak, bool isUsername, const platform::UserInputEvent& e) {
    auto showing = weak.lock();
    if (!showing) return;
    switch (e.phase) {
        case platform::InputPhase::Began:
        case platform::InputPhase::Ended:
            showing->modal->followKeyboard(e.phase, showing->submitted);
            break;
        case platform::InputPhase::Editing:
            // Only the user name is cleaned while typing; the second field's text is left as
            // entered. The text is written back only when cleaning changed it, so "Ann" becomes
            // "ann" and "ann" is not set again.
            if (isUsername && !e.text.empty()) {
                const std::string cleaned = HelperMethods::trimAllSpacesAndForceLowercase(e.text);
                if (auto field = showing->username.lock(); field && cleaned != field->text()) field->setText(cleaned);
            }
            break;
        case platform::InputPhase::Submitted:
            // Return does nothing once an outcome is chosen. Before that, it moves from the user
            // name to the second field, and on the second field it submits a complete entry.
            if (showing->acted) break;
            if (isUsername) {
                if (auto second = showing->second.lock()) ui_.keyboard.setKeyboardFocus(second.get());
            } else if (isComplete(*showing)) {
                // Return takes the same path as the button, so the checks in positive apply to
                // both.
                positive(showing);
            } else if (auto username = showing->username.lock()) {
                // An incomplete two-field entry sends the focus back to the user name, whichever
                // field is empty. The one-field form has nowhere to go and drops the focus.
                ui_.keyboard.setKeyboardFocus(username.get());
            } else {
                ui_.keyboard.setKeyboardFocus(nullptr);
            }
            break;
    }
}

// A field that no longer exists counts as empty, so a true result also tells positive that the
// fields it is about to lock are there.
bool AlertViewLogin::isComplete(const Showing& showing) {
    auto second = showing.second.lock();
    if (!second || second->text().empty()) return false;
    if (!showing.twoField) return true;
    auto username = showing.username.lock();
    return username && !username->text().empty();
}

void AlertViewLogin::positive(const std::shared_ptr<Showing>& showing) {
    if (showing->acted) return;
    // The focus goes before the check, so an incomplete entry also puts the keyboard away. acted
    // is still false at that point, so the box stays open and the user can try again. A request
    // without a callback stops at the same check.
    ui_.keyboard.setKeyboardFocus(nullptr);
    if (!isComplete(*showing) || !showing->callback) return;
    showing->acted = true;
    showing->submitted = true;
    AlertViewLoginEntry entry;
    if (showing->twoField) {
        auto username = showing->username.lock();
        // Cleaned once more, so the result does not depend on an Editing event having covered the
        // last change. The field is updated too and shows what is handed over.
        const std::string cleaned = HelperMethods::trimAllSpacesAndForceLowercase(username->text());
        username->setText(cleaned);
        entry.username = cleaned;
    }
    entry.text = showing->second.lock()->text();
    const EntryCallback call = showing->callback;
    // The callback runs while the box is still current. If it calls show, that request is queued
    // and comes up after this box has closed.
    call(entry);
    close(showing);
}

void AlertViewLogin::negative(const std::shared_ptr<Showing>& showing) {
    if (showing->acted) return;
    // Set before the focus is dropped, so a Submitted event from then on is ignored by onInput.
    showing->acted = true;
    ui_.keyboard.setKeyboardFocus(nullptr);
    close(showing);
}

// Needs no complete entry, unlike positive. The callback runs before close, so a dialog it asks
// for waits in the queue until this one is gone.
void AlertViewLogin::forgotten(const std::shared_ptr<Showing>& showing) {
    if (showing->acted) return;
    showing->acted = true;
    if (showing->forgot) {
        const auto call = showing->forgot;
        call();
    }
    close(showing);
}

void AlertViewLogin::close(const std::shared_ptr<Showing>& showing) {
    // Stops a second close of the same box, and a close for a Showing that is no longer current;
    // either could otherwise run closed twice and drop the wrong box.
    if (current_ != showing || showing->modal->isClosing()) return;
    // Parts that were not made, such as the Forgotten Password button, lock to null and are
    // skipped.
    for (const auto& b : {showing->negative.lock(), showing->positive.lock(), showing->forgotButton.lock()})
        if (b) b->setEnabled(false);
    // Text fields do not fade: they go at once, and a hidden field keeps no keyboard.
    for (const auto& f : {showing->username.lock(), showing->second.lock()}) {
        if (!f) continue;
        if (f->isFocused()) ui_.keyboard.setKeyboardFocus(nullptr);
        f->setIsVisible(false);
    }
    // current_ is not reset here but in closed, when the modal reports that it has finished.
    showing->modal->close([this] { closed(); });
}

void AlertViewLogin::closed() {
    // Reset first, then the next request is moved out and popped before present sets current_
    // again. Requests come up in the order they were made, one for each box closed.
    current_.reset();
    if (queue_.empty()) return;
    Request next = std::move(queue_.front());
    queue_.pop_front();
    present(std::move(next));
}

std::shared_ptr<platform::GroupObject> AlertViewLogin::currentAlertView() const {
    return current_ ? current_->modal->group() : nullptr;
}

// This and the getters below return a bare pointer from a temporary lock. It does not keep the
// part alive, so callers should not store it beyond the dialog's life.
platform::TextField* AlertViewLogin::usernameField() const {
    return current_ ? current_->username.lock().get() : nullptr;
}
platform::TextField* AlertViewLogin::passwordField() const {
    return current_ ? current_->second.lock().get() : nullptr;
}
platform::ImageButton* AlertViewLogin::negativeButton() const {
    return current_ ? current_->negative.lock().get() : nullptr;
}
platform::ImageButton* AlertViewLogin::positiveButton() const {
    return current_ ? current_->positive.lock().get() : nullptr;
}
platform::ImageButton* AlertViewLogin::forgotPasswordButton() const {
    return current_ ? current_->forgotButton.lock().get() : nullptr;
}

}  // namespace wd
