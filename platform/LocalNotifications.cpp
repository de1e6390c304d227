/*
 * Holds each scheduled note in a pending list beside a one-shot timer, and hands it to a presenter
 * when the timer fires. A serial number links the timer to its entry. The desktop presenter
 * connects to the session bus at the first show and keeps that connection; a failure leaves its
 * reason in lastError_, which is printed for the first failed note and not for later ones.
 */
#include "platform/LocalNotifications.h"

#include <gio/gio.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/Clock.h"

namespace platform {
namespace {

// The session bus's address is known (we never start a bus of our own).
bool haveSessionBus() {
    // An address in the environment is enough; otherwise the usual socket named bus in the runtime
    // directory is looked for. The error code overload keeps a file system error from throwing.
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code ec;
    return runtime && *runtime && std::filesystem::is_socket(std::filesystem::path(runtime) / "bus", ec);
}

// Takes ownership of the error: the text is copied before the error is freed. A null error gives
// the fallback.
std::string takeMessage(GError* error, const char* fallback) {
    std::string why = error && error->message ? error->message : fallback;
    if (error) g_error_free(error);
    return why;
}

class DesktopNotificationPresenter final : public NotificationPresenter {
public:
    DesktopNotificationPresenter(std::string appName, std::string soundDirectory, Millis wait)
        : appName_(std::move(appName)), soundDirectory_(std::move(soundDirectory)), wait_(wait) {}
    ~DesktopNotificationPresenter() override {
        if (bus_) g_object_unref(bus_);
    }

    bool show(const LocalNotification& note) override {
        if (!connect()) return false;
        GVariantBuilder actions;
        g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
        GVariantBuilder hints;
        g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
        if (!note.sound.empty() && !soundDirectory_.empty()) {
            const auto file = std::filesystem::path(soundDirectory_) / note.sound;
            std::error_code ec;
            // A missing sound file just leaves the hint out, and the note is still sent.
            if (std::filesystem::is_regular_file(file, ec))
                g_variant_builder_add(&hints, "{sv}", "sound-file", g_variant_new_string(file.c_str()));
        }
        // Servers may read the body as markup: the text is escaped so that it shows as written.
        gchar* body = g_markup_escape_text(note.alert.c_str(), -1);
        GError* error = nullptr;
        // Blocks the caller for at most wait_ milliseconds. The 0 asks for a new notification
        // rather than replacing one, and the -1 leaves the display time to the server.
        // g_variant_new uses up both builders, so they need no clearing, whereas body is copied
        // and must be freed here.
        GVariant* reply = g_dbus_connection_call_sync(
            bus_, "org.freedesktop.Notifications", "/org/freedesktop/Notifications", "org.freedesktop.Notifications",
            "Notify",
            g_variant_new("(susssasa{sv}i)", appName_.c_str(), 0u, "", appName_.c_str(), body, &actions, &hints, -1),
            G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, static_cast<gint>(wait_.count()), nullptr, &error);
        g_free(body);
        if (!reply) {
            lastError_ = takeMessage(error, "the notification service did not answer");
            return false;
        }
        g_variant_unref(reply);
        return true;
    }
    [[nodiscard]] std::string lastError() const override { return lastError_; }

private:
    bool connect() {
        // A failed attempt leaves bus_ null, so the next show tries to connect again.
        if (bus_) return true;
        if (!haveSessionBus()) {
            lastError_ = "no D-Bus session bus";
            return false;
        }
        GError* error = nullptr;
        bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
        if (!bus_) {
            lastError_ = takeMessage(error, "cannot reach the session bus");
            return false;
        }
        // Connections from g_bus_get_sync end the process by default when the bus closes; turning
        // this off lets the game outlive its session bus.
        g_dbus_connection_set_exit_on_close(bus_, FALSE);
        return true;
    }

    std::string appName_, soundDirectory_;
    Millis wait_;
    GDBusConnection* bus_ = nullptr;
    std::string lastError_;
};

}  // namespace

std::unique_ptr<NotificationPresenter> makeDesktopNotificationPresenter(std::string appName, std::string soundDirectory,
                                                                        Millis wait) {
    return std::make_unique<DesktopNotificationPresenter>(std::move(appName), std::move(soundDirectory), wait);
}

LocalNotifications::LocalNotifications(const Clock& clock, TimerService& timers,
                                       std::unique_ptr<NotificationPresenter> presenter)
    : clock_(clock), timers_(timers), presenter_(std::move(presenter)) {}

void LocalNotifications::schedule(LocalNotification note) {
    // With the clock at 940, a note for 1000 waits 60 seconds, or 60000 ms; with the clock at 1010
    // the difference of -10 is raised to 0.
    const std::int64_t seconds = std::max<std::int64_t>(0, note.fireAtUnixTime - clock_.unixTime());
    // The timer carries a serial rather than a position, because positions shift when earlier
    // entries are erased.
    const std::uint64_t serial = nextSerial_++;
    Pending p{std::move(note), 0};
    p.timer = timers_.performWithDelay(
        std::chrono::duration_cast<Millis>(std::chrono::seconds(seconds)), [this, serial] { fire(serial); }, 1,
        &scope_);
    pending_.emplace_back(serial, std::move(p));
}

void LocalNotifications::cancelAll() {
    for (const auto& [serial, p] : pending_) timers_.cancel(p.timer);
    pending_.clear();
}

std::vector<LocalNotification> LocalNotifications::scheduled() const {
    std::vector<LocalNotification> notes;
    for (const auto& [serial, p] : pending_) notes.push_back(p.note);
    return notes;
}

void LocalNotifications::fire(std::uint64_t serial) {
    auto it = std::find_if(pending_.begin(), pending_.end(), [serial](const auto& e) { return e.first == serial; });
    // A note that is no longer pending is ignored.
    if (it == pending_.end()) return;
    // The note is moved out and its entry erased before it is shown, so scheduled() no longer
    // lists it and nothing here depends on the iterator while the presenter runs.
    const LocalNotification note = std::move(it->second.note);
    pending_.erase(it);
    // The show comes first in the condition, so later notes are still tried after a failure was
    // reported.
    if (presenter_->show(note) || reported_) return;
    reported_ = true;
    std::fprintf(stderr, "wendrake: the move reminder cannot be shown: %s; the game goes on without desktop notifications\n",
                 presenter_->lastError().c_str());
}

}  // namespace platform
