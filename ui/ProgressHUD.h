#pragma once
// The app-wide busy overlay: a modal box with a spinner and a one-line message, shown while
// a backend request runs. One at a time: a request while one shows, or during its 300 ms
// closing, is ignored. After Defaults.progressHUDTimeOut it closes itself and tells the
// user that the server did not answer ("Sending Move..." also raises updateServerFailed).
// Every end of the overlay clears AppState.userIsCurrentlyMovingToNextGame.
#include <memory>
#include <string>

#include "platform/Display.h"
#include "platform/Timers.h"
#include "ui/ActivitySpinner.h"
#include "ui/ModalPresentation.h"
#include "ui/UiContext.h"

namespace wd {

class AlertView;
class ProgressHUD;

// The overlay on screen: the modal's group, with its message and its time-out.
class ProgressHUDView : public platform::GroupObject {
public:
    ProgressHUDView(ProgressHUD& owner, std::string message);

    [[nodiscard]] const std::string& message() const { return message_; }
    // The pending time-out, 0 when none.
    [[nodiscard]] platform::TimerId timeOutTimer() const { return timeOutTimer_; }
    [[nodiscard]] bool isClosing() const { return closing_; }
    [[nodiscard]] ActivitySpinner* spinner() const { return spinner_.get(); }

    // Cancels the time-out and closes the overlay; harmless once it is closing or gone.
    void hide();
    // What the time-out runs; nothing once the overlay is closing or gone.
    void timeOutOccurred();

private:
    friend class ProgressHUD;
    ProgressHUD* owner_;
    std::weak_ptr<bool> ownerAlive_;
    std::string message_;
    platform::TimerId timeOutTimer_ = 0;
    bool closing_ = false;
    std::shared_ptr<ActivitySpinner> spinner_;
};

class ProgressHUD {
public:
    // The app-wide event raised when "Sending Move..." times out.
    static constexpr const char* updateServerFailed = "updateServerFailed";

    ProgressHUD(const UiContext& ui, AlertView& alertView);
    ~ProgressHUD();
    ProgressHUD(const ProgressHUD&) = delete;
    ProgressHUD& operator=(const ProgressHUD&) = delete;

    // Shows the overlay with the (already localised) message; null, and nothing happens,
    // while an overlay shows or closes.
    std::shared_ptr<ProgressHUDView> newWithMessage(const std::string& message);
    // The overlay on screen, also during its closing; null when none.
    [[nodiscard]] std::shared_ptr<ProgressHUDView> currentProgressHUD() const { return current_; }

private:
    friend class ProgressHUDView;
    void layout(ProgressHUDView& view);
    void hide(ProgressHUDView& view);
    void timeOutOccurred(ProgressHUDView& view);
    void closed();

    UiContext ui_;
    AlertView& alertView_;
    std::shared_ptr<ProgressHUDView> current_;
    std::unique_ptr<ModalPresentation> modal_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    platform::Scope scope_;  // the time-out
};

}  // namespace wd
