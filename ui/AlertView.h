#pragma once
// The app-wide message box: a title, a message and up to two buttons (negative on the left,
// positive on the right). One alert shows at a time; later requests wait in a first-in
// first-out queue, except an empty message and the message already on screen, which are
// dropped. Texts arrive already localised.
//
// A button acts once: its release runs its callback (while the alert is still current)
// and starts the closing; from then on every button of the alert is inert. Callers whose
// callback may outlive them hand it guarded by their own Scope.
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Display.h"
#include "platform/ImageButton.h"
#include "ui/ModalPresentation.h"
#include "ui/UiContext.h"

namespace wd {

class AlertView {
public:
    using Callback = platform::ButtonCallback;
    using Text = std::optional<std::string>;

    // The app-wide events raised when an alert comes up and when it starts to close.
    static constexpr const char* alertViewWillShow = "alertViewWillShow";
    static constexpr const char* alertViewWillHide = "alertViewWillHide";

    explicit AlertView(const UiContext& ui);
    AlertView(const AlertView&) = delete;
    AlertView& operator=(const AlertView&) = delete;

    // Shows the alert, queues it, or drops it. A button exists for each title given; a
    // callback gets the button's release event. Returns the alert's group when it showed at once.
    std::shared_ptr<platform::GroupObject> show(Text title, Text message, Text negativeActionTitle,
                                                Text positiveActionTitle, Callback negativeCallback = {},
                                                Callback positiveCallback = {});

    // The alert on screen, also during its closing; null when none.
    [[nodiscard]] std::shared_ptr<platform::GroupObject> currentAlertView() const;
    [[nodiscard]] const Text& currentAlertViewMessage() const;
    [[nodiscard]] std::size_t queuedRequests() const { return queue_.size(); }

    // The alert's parts, for tests: the buttons on screen (negative first), null when none.
    [[nodiscard]] platform::ImageButton* negativeButton() const;
    [[nodiscard]] platform::ImageButton* positiveButton() const;

private:
    struct Request {
        Text title, message, negativeActionTitle, positiveActionTitle;
        Callback negativeCallback, positiveCallback;
    };
    struct Showing {
        Text message;
        std::unique_ptr<ModalPresentation> modal;
        std::weak_ptr<platform::ImageButton> negative, positive;
        bool acted = false;
    };

    void present(Request request);
    void layout(Showing& showing, platform::GroupObject& group, const Request& request);
    void released(const std::weak_ptr<Showing>& showing, const Callback& callback, const platform::ButtonEvent& e);
    void closed();

    UiContext ui_;
    std::shared_ptr<Showing> current_;
    std::deque<Request> queue_;
};

}  // namespace wd
