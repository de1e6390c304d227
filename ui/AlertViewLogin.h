#pragma once
// The app-wide text-entry dialog: the alert's box with a user name field and a password
// field (two-field form), or one field (masked password, or plain with a given placeholder),
// an optional "Forgotten Password?" button and two buttons. One dialog shows at a time;
// later requests wait in its own queue, with no comparison of any kind. It raises no events
// and leaves the keyboard alone when it comes up.
//
// The positive action (button, or Return on the last field) hands the input over only
// when every field has text; the user name is lower-cased and freed of blanks as it is
// typed. Any button acts once: the buttons are inert from then on.
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/Display.h"
#include "platform/ImageButton.h"
#include "platform/Scope.h"
#include "platform/TextField.h"
#include "platform/Transitions.h"
#include "ui/ModalPresentation.h"
#include "ui/UiContext.h"

namespace wd {

// What the positive action hands over: the user name in the two-field form only, and the
// second field's text as typed.
struct AlertViewLoginEntry {
    std::optional<std::string> username;
    std::string text;
};

class AlertViewLogin {
public:
    using Text = std::optional<std::string>;
    using EntryCallback = std::function<void(const AlertViewLoginEntry&)>;

    // Size of the "Forgotten Password?" label before the scale multiplier.
    static constexpr double forgotPasswordFontSize = 25;
    // The user name field's placeholder, shown as written.
    static constexpr const char* usernamePlaceholder = "username";

    explicit AlertViewLogin(const UiContext& ui);
    AlertViewLogin(const AlertViewLogin&) = delete;
    AlertViewLogin& operator=(const AlertViewLogin&) = delete;

    // Two-field form only when `requirePasswordOnly` is exactly false. The second field is
    // masked unless `passwordFieldOverridePlaceholder` is given. `forgotPasswordButtonPressed`
    // adds the Forgotten Password button. Returns the dialog's group when it showed at once.
    std::shared_ptr<platform::GroupObject> show(Text title, Text negativeActionTitle, Text positiveActionTitle,
                                                EntryCallback positiveCallbackWithUserameAndPassword,
                                                std::optional<bool> requirePasswordOnly = std::nullopt,
                                                Text passwordFieldOverridePlaceholder = std::nullopt,
                                                std::function<void()> forgotPasswordButtonPressed = {});

    // The dialog on screen, also during its closing; null when none.
    [[nodiscard]] std::shared_ptr<platform::GroupObject> currentAlertView() const;
    [[nodiscard]] std::size_t queuedRequests() const { return queue_.size(); }

    // The dialog's parts, for tests; null when absent.
    [[nodiscard]] platform::TextField* usernameField() const;
    [[nodiscard]] platform::TextField* passwordField() const;
    [[nodiscard]] platform::ImageButton* negativeButton() const;
    [[nodiscard]] platform::ImageButton* positiveButton() const;
    [[nodiscard]] platform::ImageButton* forgotPasswordButton() const;

private:
    struct Request {
        Text title, negativeActionTitle, positiveActionTitle;
        EntryCallback callback;
        std::optional<bool> requirePasswordOnly;
        Text passwordFieldOverridePlaceholder;
        std::function<void()> forgotPasswordButtonPressed;
    };
    struct Showing {
        bool twoField = false;
        bool submitted = false;
        bool acted = false;
        EntryCallback callback;
        std::function<void()> forgot;
        std::unique_ptr<ModalPresentation> modal;
        std::weak_ptr<platform::TextField> username, second;
        std::weak_ptr<platform::ImageButton> negative, positive, forgotButton;
    };

    void present(Request request);
    void layout(const std::shared_ptr<Showing>& showing, platform::GroupObject& group, const Request& request);
    void onInput(const std::weak_ptr<Showing>& weak, bool isUsername, const platform::UserInputEvent& e);
    [[nodiscard]] static bool isComplete(const Showing& showing);
    void positive(const std::shared_ptr<Showing>& showing);
    void negative(const std::shared_ptr<Showing>& showing);
    void forgotten(const std::shared_ptr<Showing>& showing);
    void close(const std::shared_ptr<Showing>& showing);
    void closed();

    UiContext ui_;
    std::shared_ptr<Showing> current_;
    std::deque<Request> queue_;
};

}  // namespace wd
