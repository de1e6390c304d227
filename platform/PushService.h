#pragma once
// Push notifications on this machine. The device's push token is the name of its inbox,
// <push directory>/<token>/, into which the backend's push adapter writes one JSON file a
// push (written under a name starting with "." and then renamed). The token is made once
// per profile and kept in the documents directory, so two profiles are two devices.
// Registering hands the token to the listener (on the next timer step, as a platform does);
// from then on the inbox is watched with inotify and each push that arrives reaches the
// listener and leaves the inbox. Pushes that came while the app was closed wait in the
// inbox: they are the ones that launched it (takeLaunchPushes).
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Scope.h"

namespace platform {

class Files;
class TimerService;

struct PushEvent {
    enum class Kind { registration, remote };
    Kind kind = Kind::remote;
    std::string token;        // registration: the device's push token
    std::string payloadJson;  // remote: the push's data (alert, badge, sound, custom) as JSON text
};

class PushService {
public:
    using Listener = std::function<void(const PushEvent&)>;
    static constexpr const char* tokenFile = "pushInbox";

    // No push directory (empty): registration never succeeds and nothing arrives.
    PushService(const Files& files, std::filesystem::path pushDirectory, TimerService& timers);
    ~PushService();
    PushService(const PushService&) = delete;
    PushService& operator=(const PushService&) = delete;

    void setListener(Listener listener) { listener_ = std::move(listener); }
    // The device's token, made and kept on first use; none without a push directory.
    [[nodiscard]] std::optional<std::string> token();
    // The pushes waiting in the inbox, oldest first; they leave the inbox.
    [[nodiscard]] std::vector<PushEvent> takeLaunchPushes();
    // Makes the inbox, starts watching it and, on the next timer step, hands the token to
    // the listener. Nothing when the inbox cannot be made (the registration failed).
    void registerForPushNotifications();
    // Hands over the pushes that arrived since the last call; the event loop calls it each frame.
    void poll();
    [[nodiscard]] bool watching() const { return watch_ >= 0; }
    [[nodiscard]] std::optional<std::filesystem::path> inbox();

private:
    std::vector<PushEvent> drainInbox();

    const Files& files_;
    std::filesystem::path pushDirectory_;
    TimerService& timers_;
    Listener listener_;
    std::optional<std::string> token_;
    int inotify_ = -1;
    int watch_ = -1;
    Scope scope_;  // declared last
};

}  // namespace platform
