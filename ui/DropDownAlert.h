#pragma once
// The banner that slides down from under a bar, stays a few seconds and slides back up.
// One at a time; later requests wait in a queue, except a repeat of the message on screen
// and a request for a bar that has gone, which are dropped. The queue holds its bars
// weakly, so a banner never reaches a bar that was removed in the meantime.
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "platform/Display.h"
#include "platform/Scope.h"
#include "ui/UiContext.h"

namespace wd {

class DropDownAlert {
public:
    using Text = std::optional<std::string>;
    // The game screen's bar: its banner slides out between the bar and the board.
    static constexpr const char* playingBoardBarName = "playingBoard";
    // Added to the text's height for the banner's height.
    static constexpr double textPadding = 15;

    explicit DropDownAlert(const UiContext& ui);
    ~DropDownAlert();
    DropDownAlert(const DropDownAlert&) = delete;
    DropDownAlert& operator=(const DropDownAlert&) = delete;

    // `displayGroup` is a bar: a NavigationBar, or any group whose children span its area.
    // `playSound` plays the "magic" sound when the banner comes out (while sounds are on).
    void showWithMessageFromDisplayGroup(Text message, const std::shared_ptr<platform::GroupObject>& displayGroup,
                                         bool playSound);
    // Removes the banner on screen at once and cancels its pending steps; the queue stays.
    void cleanup();

    // The banner on screen (coming down, shown or going up); null when none.
    [[nodiscard]] std::shared_ptr<platform::GroupObject> currentAlertView() const { return current_; }
    [[nodiscard]] const Text& currentAlertViewMessage() const { return currentMessage_; }
    [[nodiscard]] std::size_t queuedRequests() const { return queue_.size(); }

private:
    struct Request {
        Text message;
        std::weak_ptr<platform::GroupObject> bar;
        bool playSound = false;
    };

    // False when the request was dropped.
    bool present(const Request& request);
    void finished();

    UiContext ui_;
    std::shared_ptr<platform::GroupObject> current_;
    Text currentMessage_;
    std::deque<Request> queue_;
    platform::Scope scope_;  // the running banner's motions and waits
};

}  // namespace wd
