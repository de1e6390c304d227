/*
 * Turns files in a per-device inbox directory into push events for one listener. The token names
 * the inbox, so finding the directory first obtains or makes the token. Registration creates the
 * directory, watches it and schedules the registration event; polling then uses the watch only as
 * a signal and empties the whole inbox when it fires. Taking the launch pushes empties the same
 * inbox, so a waiting push goes to whichever of the two runs first.
 */
#include "platform/PushService.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <sstream>

#include "platform/Files.h"
#include "platform/Timers.h"
#include "platform/Uuid.h"

namespace platform {
namespace fs = std::filesystem;

namespace {

// The names the backend's adapter accepts: letters, digits, ".", "_", "-", not starting with ".".
bool isPlainName(const std::string& name) {
    if (name.empty() || name.size() > 200 || name.front() == '.') return false;
    return std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '.' || c == '_' || c == '-';
    });
}

// An empty file gives an empty text; only a file that cannot be opened gives none.
std::optional<std::string> readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return std::move(text).str();
}

}  // namespace

PushService::PushService(const Files& files, fs::path pushDirectory, TimerService& timers)
    : files_(files), pushDirectory_(std::move(pushDirectory)), timers_(timers) {}

PushService::~PushService() {
    if (inotify_ >= 0) ::close(inotify_);
}

std::optional<std::string> PushService::token() {
    if (token_) return token_;
    if (pushDirectory_.empty()) return std::nullopt;
    if (auto stored = files_.readDocument(tokenFile)) {
        std::string name = *stored;
        while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
        // The name becomes one path component under the push directory, so a stored one that fails
        // the check is replaced by a new token.
        if (isPlainName(name)) return token_ = name;
    }
    // A documents directory that cannot be written keeps the token for this run only.
    token_ = "device-" + makeUuid();
    files_.writeDocument(tokenFile, *token_ + "\n");
    return token_;
}

std::optional<fs::path> PushService::inbox() {
    const auto name = token();
    if (!name) return std::nullopt;
    return pushDirectory_ / *name;
}

std::vector<PushEvent> PushService::drainInbox() {
    std::vector<PushEvent> pushes;
    const auto dir = inbox();
    std::error_code ec;
    if (!dir || !fs::is_directory(*dir, ec)) return pushes;
    // Names are collected before anything is removed, since changing a directory while iterating
    // over it leaves open which entries turn up.
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(*dir, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.front() == '.' || !entry.is_regular_file(ec)) continue;
        files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());  // the adapter's names sort in arrival order
    for (const auto& file : files) {
        auto text = readFile(file);
        fs::remove(file, ec);
        if (text) pushes.push_back({PushEvent::Kind::remote, {}, std::move(*text)});
    }
    return pushes;
}

std::vector<PushEvent> PushService::takeLaunchPushes() { return drainInbox(); }

void PushService::registerForPushNotifications() {
    const auto dir = inbox();
    if (!dir) return;
    std::error_code ec;
    fs::create_directories(*dir, ec);
    if (!fs::is_directory(*dir, ec)) return;
    // The descriptor and the watch are made once; registering again reuses them but still
    // schedules a registration event.
    if (inotify_ < 0) inotify_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (inotify_ >= 0 && watch_ < 0)
        watch_ = ::inotify_add_watch(inotify_, dir->c_str(), IN_MOVED_TO | IN_CLOSE_WRITE);
    const std::string name = *token_;
    timers_.performWithDelay(
        Millis{0},
        [this, name] {
            if (listener_) listener_({PushEvent::Kind::registration, name, {}});
        },
        1, &scope_);
}

void PushService::poll() {
    if (inotify_ < 0) return;
    std::array<char, 4096> buffer;
    bool arrived = false;
    // The descriptor is non-blocking, so read fails once no events are left and ends the loop
    // instead of holding up the frame. What the events say is ignored: several files lead to one
    // drain.
    while (true) {
        const ssize_t n = ::read(inotify_, buffer.data(), buffer.size());
        if (n <= 0) break;
        arrived = true;
    }
    if (!arrived) return;
    for (const auto& push : drainInbox())
        if (listener_) listener_(push);
}

}  // namespace platform
