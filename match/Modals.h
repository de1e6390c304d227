#pragma once
// What the match model shows the user, as it sees the toolkit's modals: the queued alert,
// the text-entry dialog and the busy overlay. The toolkit (ui/) implements them; the
// managers here only ask. Texts arrive already localised.
#include <functional>
#include <optional>
#include <string>

namespace wd {

class AlertPresenter {
public:
    struct Alert {
        std::optional<std::string> title{};
        std::optional<std::string> message{};
        std::optional<std::string> negativeActionTitle{};  // the left button, when given
        std::optional<std::string> positiveActionTitle{};  // the right button, when given
        std::function<void()> negativeCallback{};
        std::function<void()> positiveCallback{};
    };

    virtual ~AlertPresenter() = default;
    // Shows the alert, queues it behind the one on screen, or drops a repeat.
    virtual void show(Alert alert) = 0;
};

class EntryDialogPresenter {
public:
    struct Entry {
        std::string title;
        std::string negativeActionTitle;
        std::string positiveActionTitle;
        // Two-field form (user name and password): the OK with both fields filled.
        std::function<void(const std::string& username, const std::string& password)> submittedUsernameAndPassword;
        // One-field form: the OK with the field filled.
        std::function<void(const std::string& text)> submittedText;
        bool requirePasswordOnly = true;  // false: the two-field form
        // The one field is plain and shows this placeholder; otherwise it is masked.
        std::optional<std::string> passwordFieldOverridePlaceholder;
        // Adds the Forgotten Password button when set.
        std::function<void()> forgotPasswordButtonPressed;
    };

    virtual ~EntryDialogPresenter() = default;
    // Shows the dialog, or queues it behind the one on screen.
    virtual void show(Entry entry) = 0;
};

class BusyOverlay {
public:
    virtual ~BusyOverlay() = default;
    // Shows the overlay with the message; ignored while one shows or closes.
    virtual void showWithMessage(const std::string& message) = 0;
    // Closes the overlay on screen; nothing when none shows.
    virtual void hide() = 0;
};

}  // namespace wd
