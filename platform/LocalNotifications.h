#pragma once
// Local notifications: notes the app schedules for a moment of the clock (the move
// reminder). While the app runs, or is minimised, each one is shown at its time by the
// presenter: on the desktop the notification service of the session bus (the freedesktop
// notifications interface). A time already past shows at once. Without a notification
// service the app goes on and says so once on stderr.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Scope.h"
#include "platform/Timers.h"

namespace platform {

class Clock;

struct LocalNotification {
    std::string alert;         // the text
    std::string sound;         // a sound file of the resource directory, or empty
    std::string customJson;    // the payload's "custom" object as JSON text
    std::int64_t fireAtUnixTime = 0;  // UTC seconds
};

// Shows one note now; false when it could not be shown.
class NotificationPresenter {
public:
    virtual ~NotificationPresenter() = default;
    virtual bool show(const LocalNotification& note) = 0;
    // Why the last show failed.
    [[nodiscard]] virtual std::string lastError() const { return {}; }
};

// The freedesktop notifications interface on the session bus, each call bounded by `wait`.
// `appName` titles the notes; `soundDirectory` is where a note's sound file is looked for.
[[nodiscard]] std::unique_ptr<NotificationPresenter> makeDesktopNotificationPresenter(
    std::string appName, std::string soundDirectory, Millis wait = Millis{1000});

// Keeps what it was asked to show (tests, headless runs).
class RecordingNotificationPresenter final : public NotificationPresenter {
public:
    bool show(const LocalNotification& note) override {
        shown.push_back(note);
        return available;
    }
    [[nodiscard]] std::string lastError() const override { return available ? "" : "no notification service"; }
    std::vector<LocalNotification> shown;
    bool available = true;
};

class LocalNotifications {
public:
    LocalNotifications(const Clock& clock, TimerService& timers, std::unique_ptr<NotificationPresenter> presenter);
    LocalNotifications(const LocalNotifications&) = delete;
    LocalNotifications& operator=(const LocalNotifications&) = delete;

    void schedule(LocalNotification note);
    // Cancels every note that has not been shown yet.
    void cancelAll();
    // The notes waiting for their time, in the order they were scheduled.
    [[nodiscard]] std::vector<LocalNotification> scheduled() const;
    [[nodiscard]] NotificationPresenter& presenter() { return *presenter_; }
    // Whether the missing service was reported (once a run).
    [[nodiscard]] bool reportedUnavailable() const { return reported_; }

private:
    struct Pending {
        LocalNotification note;
        TimerId timer = 0;
    };
    void fire(std::uint64_t serial);

    const Clock& clock_;
    TimerService& timers_;
    std::unique_ptr<NotificationPresenter> presenter_;
    std::vector<std::pair<std::uint64_t, Pending>> pending_;
    std::uint64_t nextSerial_ = 1;
    bool reported_ = false;
    Scope scope_;  // declared last
};

}  // namespace platform
