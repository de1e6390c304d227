#pragma once
// The chat's compose dialog: a title over a multi-line text box and one or two buttons in
// the box of the app's modals. The box holds at most Defaults.maxChatMessageeLength bytes:
// typing or pasting past that is cut back at once, on a character boundary. The right button
// hands the text over only when the box holds something, so an empty message is never sent.
// One dialog at a time: a request while one is open (or closing) is ignored.
//
// While it is open an alert coming up hides the text box and the alert's closing brings it
// back; on phone-scale screens the box rises clear of the keyboard while the text is edited.
// The dimmer and the box leave the screen together when the dialog has closed.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/Display.h"
#include "platform/ImageButton.h"
#include "platform/Scope.h"
#include "platform/TextBox.h"
#include "platform/Transitions.h"
#include "ui/ModalPresentation.h"
#include "ui/UiContext.h"

namespace wd {

class AlertViewChatCompose {
public:
    using Text = std::optional<std::string>;
    using LeftAction = std::function<void(const platform::ButtonEvent&)>;
    using RightAction = std::function<void(const std::string& text)>;

    // The text box is this much smaller than its background in each direction.
    static constexpr double textBoxInset = 10;

    explicit AlertViewChatCompose(const UiContext& ui);
    ~AlertViewChatCompose();
    AlertViewChatCompose(const AlertViewChatCompose&) = delete;
    AlertViewChatCompose& operator=(const AlertViewChatCompose&) = delete;

    // A button is made only for a given title. Returns the dialog's group; null (and nothing
    // happens) while a dialog is open.
    std::shared_ptr<platform::GroupObject> show(Text leftTitle, Text rightTitle, LeftAction leftAction,
                                                RightAction rightAction);

    // The dialog on screen, also during its closing; null when none.
    [[nodiscard]] std::shared_ptr<platform::GroupObject> currentAlertView() const;

    // The dialog's parts, for tests; null when absent.
    [[nodiscard]] platform::TextBox* textBox() const;
    [[nodiscard]] platform::ImageButton* leftButton() const;
    [[nodiscard]] platform::ImageButton* rightButton() const;
    [[nodiscard]] std::shared_ptr<platform::RectObject> dimmer() const;

private:
    struct Showing {
        bool sendPressed = false;
        bool acted = false;
        LeftAction left;
        RightAction right;
        std::unique_ptr<ModalPresentation> modal;
        std::weak_ptr<platform::TextBox> box;
        std::weak_ptr<platform::ImageButton> leftButton, rightButton;
        platform::TransitionId fade = 0;
        platform::Scope scope;  // the fades and the two alert listeners
    };

    void layout(const std::shared_ptr<Showing>& showing, platform::GroupObject& group, const Text& leftTitle,
                const Text& rightTitle);
    void listenToAlerts(const std::shared_ptr<Showing>& showing);
    void onInput(const std::weak_ptr<Showing>& weak, const platform::UserInputEvent& e);
    void fadeTextBox(Showing& showing, double alpha, platform::Millis time);
    void leftPressed(const std::shared_ptr<Showing>& showing, const platform::ButtonEvent& e);
    void rightPressed(const std::shared_ptr<Showing>& showing);
    void close(const std::shared_ptr<Showing>& showing);

    UiContext ui_;
    std::shared_ptr<Showing> current_;
};

}  // namespace wd
