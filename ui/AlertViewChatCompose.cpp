/*
 * Shows a modal box for writing a chat message, with a title, a text box and up to two buttons.
 * show() creates the state in current_, lays the box out, listens for the app-wide alerts and
 * opens the modal. The left button passes on its event, while the right button or the Done key
 * passes on the text; both paths end in close(). Callbacks hold the state weakly, and its scope
 * ties listeners and fades to one showing.
 */
#include "ui/AlertViewChatCompose.h"

#include "core/Colors.h"
#include "core/Defaults.h"
#include "core/LocalizedStrings.h"
#include "core/Utf8.h"
#include "platform/DeviceInfo.h"
#include "platform/EventBus.h"
#include "platform/Keyboard.h"
#include "platform/Stage.h"
#include "ui/AlertView.h"
#include "ui/WendrakeTextFieldPlaceholder.h"

namespace wd {

AlertViewChatCompose::AlertViewChatCompose(const UiContext& ui) : ui_(ui) {}

AlertViewChatCompose::~AlertViewChatCompose() {
    // The alert listeners capture this object, so they are cancelled before it goes.
    if (current_) current_->scope.cancelAll();
}

std::shared_ptr<platform::GroupObject> AlertViewChatCompose::show(Text leftTitle, Text rightTitle,
                                                                  LeftAction leftAction, RightAction rightAction) {
    // Also refuses while the previous box is still closing; the actions passed in are then
    // dropped.
    if (current_) return nullptr;
    auto group = ui_.ui.display.newGroup();
    group->setName("alertViewChatCompose");
    auto showing = std::make_shared<Showing>();
    showing->left = std::move(leftAction);
    showing->right = std::move(rightAction);
    showing->modal = std::make_unique<ModalPresentation>(ui_, group);
    current_ = showing;
    layout(showing, *group, leftTitle, rightTitle);
    listenToAlerts(showing);
    showing->modal->open();
    return group;
}

void AlertViewChatCompose::layout(const std::shared_ptr<Showing>& showing, platform::GroupObject& group,
                                  const Text& leftTitle, const Text& rightTitle) {
    const Defaults& d = ui_.ui.defaults;
    const Colors& colors = ui_.ui.colors;
    const double b = d.alertBorderWidth;
    const double B = d.alertButtonHeight;
    const double F = d.chatHistoryComposeAlertViewTextBoxHeight;
    const double width = ui_.ui.stage.width() - 100;

    platform::TextOptions to;
    to.text = ui_.strings.localize("chatComposeTitle");
    to.font = d.fonts.alertViewTitleFont;
    to.fontSize = d.alertViewTitleFontSize * d.scaleMultiplier;
    to.width = width - 2 * b;
    auto title = ui_.ui.display.newText(to);
    title->setName("title");
    title->setFillColor(colors.controlColor);
    const double T = title->height();
    // With a title of 40, a field of 200, buttons of 80 and a border of 10, H is 340. The title
    // spans -160 to -120 and the field -110 to 90, which leaves the last 80 for the buttons.
    const double H = T + F + B + 2 * b;

    ModalPresentation::newBox(ui_, group, width, H);
    group.insert(title);
    title->setPosition(0, -H / 2 + b + T / 2);

    const double fieldY = -H / 2 + 2 * b + T + F / 2;
    const double fieldWidth = width - 4 * b;
    auto background =
        WendrakeTextFieldPlaceholder::newWithWidthHeightAndCorderRadii(ui_.ui, fieldWidth, F, d.textFieldCornerRadii);
    group.insert(background);
    background->setPosition(0, fieldY);

    std::weak_ptr<Showing> weak = showing;
    platform::TextInputOptions o;
    // Smaller than the background by the inset in both directions and centred on the same point,
    // so half the inset shows on each side.
    o.width = fieldWidth - textBoxInset;
    o.height = F - textBoxInset;
    o.font = ui_.device.systemFontBold;
    o.fontSize = d.fontSizeForNativeTextFields;
    // The placeholder inserted above already draws the field's background.
    o.hasBackground = false;
    o.textColor = colors.toolBarColor;
    o.listener = [this, weak](const platform::UserInputEvent& e) { onInput(weak, e); };
    auto box = platform::TextBox::create(ui_.ui.display, ui_.keyboard, o, &group);
    box->setName("textBox");
    box->setPosition(0, fieldY);
    showing->box = box;

    const int count = (leftTitle ? 1 : 0) + (rightTitle ? 1 : 0);
    const auto row = ModalPresentation::dialogButtonRow(d, width, count);
    std::size_t next = 0;
    if (leftTitle) {
        auto left = ModalPresentation::newDialogButton(ui_, group, *leftTitle, row.width, row.centres[next++], H / 2,
                                                       [this, weak](const platform::ButtonEvent& e) {
                                                           // The locked pointer keeps the state alive until the
                                                           // handler returns, even if the action or the closing
                                                           // lets go of it.
                                                           if (auto s = weak.lock()) leftPressed(s, e);
                                                       });
        left->setName("leftButton");
        showing->leftButton = left;
    }
    if (rightTitle) {
        auto right = ModalPresentation::newDialogButton(ui_, group, *rightTitle, row.width, row.centres[next++], H / 2,
                                                        [this, weak](const platform::ButtonEvent&) {
                                                            if (auto s = weak.lock()) rightPressed(s);
                                                        });
        right->setName("rightButton");
        showing->rightButton = right;
    }
}

// Hides the text box while an app-wide alert is up and brings it back when that alert starts to
// close. It leaves three times as fast as it returns: with an animation time of 300 ms, 100 out
// and 300 in.
void AlertViewChatCompose::listenToAlerts(const std::shared_ptr<Showing>& showing) {
    const platform::Millis time = ui_.ui.defaults.alertViewAnimationTime;
    std::weak_ptr<Showing> weak = showing;
    ui_.events.addEventListener(
        AlertView::alertViewWillShow,
        [this, weak, time](const platform::Event&) {
            if (auto s = weak.lock()) fadeTextBox(*s, 0, time / 3);
        },
        &showing->scope);
    ui_.events.addEventListener(
        AlertView::alertViewWillHide,
        [this, weak, time](const platform::Event&) {
            if (auto s = weak.lock()) fadeTextBox(*s, 1, time);
        },
        &showing->scope);
}

void AlertViewChatCompose::onInput(const std::weak_ptr<Showing>& weak, const platform::UserInputEvent& e) {
    auto showing = weak.lock();
    if (!showing) return;
    const Defaults& d = ui_.ui.defaults;
    switch (e.phase) {
        case platform::InputPhase::Began:
        case platform::InputPhase::Ended:  // the box has given up the keyboard already
            showing->modal->followKeyboard(e.phase, showing->sendPressed);
            break;
        case platform::InputPhase::Editing:
            // The limit is in bytes, not characters, so an "é" in UTF-8 uses two. A text cut to
            // the limit fails this test, so a further Editing event for it would change nothing.
            if (e.text.size() > d.maxChatMessageeLength)
                if (auto box = showing->box.lock()) box->setText(utf8Prefix(e.text, d.maxChatMessageeLength));
            break;
        case platform::InputPhase::Submitted:
            // A box with the Default return key starts a new line instead.
            if (!showing->acted && e.target && e.target->returnKey() == platform::ReturnKey::Done) {
                ui_.keyboard.setKeyboardFocus(nullptr);
                rightPressed(showing);
            }
            break;
    }
}

void AlertViewChatCompose::fadeTextBox(Showing& showing, double alpha, platform::Millis time) {
    auto box = showing.box.lock();
    if (!box) return;
    // Ends the fade still running, so that two do not pull the alpha in different directions when
    // one alert follows another quickly.
    ui_.ui.transitions.cancel(showing.fade);
    platform::TransitionParams p;
    p.time = time;
    p.alpha = alpha;
    showing.fade = ui_.ui.transitions.to(box, std::move(p), &showing.scope);
}

void AlertViewChatCompose::leftPressed(const std::shared_ptr<Showing>& showing, const platform::ButtonEvent& e) {
    if (showing->acted) return;
    // Set before the action runs, so a press arriving meanwhile does nothing. The box is still
    // current then, which means a show() called from the action is refused.
    showing->acted = true;
    if (showing->left) {
        const LeftAction call = showing->left;
        call(e);
    }
    close(showing);
}

void AlertViewChatCompose::rightPressed(const std::shared_ptr<Showing>& showing) {
    if (showing->acted) return;
    showing->acted = true;
    // On a button press this is set before close() takes the focus away, so an Ended phase caused
    // by that hands true to followKeyboard.
    showing->sendPressed = true;
    const auto box = showing->box.lock();
    // Read before close() empties the box, and cut again so that a text that never went through
    // the Editing phase keeps the limit too.
    const std::string text = box ? utf8Prefix(box->text(), ui_.ui.defaults.maxChatMessageeLength) : std::string();
    // An empty text calls no action, yet the box still closes. Spaces alone are not empty and are
    // passed on.
    if (showing->right && !text.empty()) {
        const RightAction call = showing->right;
        call(text);
    }
    close(showing);
}

void AlertViewChatCompose::close(const std::shared_ptr<Showing>& showing) {
    // Ignores a state that is no longer the current one and a second call during the closing.
    if (current_ != showing || showing->modal->isClosing()) return;
    for (const auto& b : {showing->leftButton.lock(), showing->rightButton.lock()})
        if (b) b->setEnabled(false);
    if (auto box = showing->box.lock()) {
        if (box->isFocused()) ui_.keyboard.setKeyboardFocus(nullptr);
        box->setText("");
    }
    // The modal belongs to the state, so a strong pointer in its closing callback could keep both
    // alive in a cycle.
    std::weak_ptr<Showing> weak = showing;
    // One end for both: the box and the dimmer leave together, then the listeners go.
    showing->modal->close([this, weak] {
        auto s = weak.lock();
        if (!s || current_ != s) return;
        s->scope.cancelAll();
        // From here on show() works again. The local pointer holds the state, and with it the
        // modal running this callback, until the callback returns.
        current_.reset();
    });
}

std::shared_ptr<platform::GroupObject> AlertViewChatCompose::currentAlertView() const {
    return current_ ? current_->modal->group() : nullptr;
}

// Null when no box is up or the text box is gone; the pointer does not own it.
platform::TextBox* AlertViewChatCompose::textBox() const { return current_ ? current_->box.lock().get() : nullptr; }
platform::ImageButton* AlertViewChatCompose::leftButton() const {
    return current_ ? current_->leftButton.lock().get() : nullptr;
}
platform::ImageButton* AlertViewChatCompose::rightButton() const {
    return current_ ? current_->rightButton.lock().get() : nullptr;
}
std::shared_ptr<platform::RectObject> AlertViewChatCompose::dimmer() const {
    return current_ ? current_->modal->dimmer() : nullptr;
}

}  // namespace wd
