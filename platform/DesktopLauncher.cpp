/*
 * Hands links and video files to xdg-open as a separate process. Both classes check their input
 * first, then the desktop session and PATH, and call their starter last, so a refusal starts
 * nothing.
 */
#include "platform/DesktopLauncher.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>
#include <system_error>
#include <thread>

extern char** environ;

namespace platform {

bool startDetachedProgram(const std::vector<std::string>& argv) {
    if (argv.empty()) return false;
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    // The pointers borrow from argv, which outlives the spawn call; the array must end with a null
    // pointer.
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
    // The program runs on its own; a thread collects its exit so that no zombie stays.
    std::thread([pid] {
        int status = 0;
        // Repeated only when a signal interrupts the wait; other failures end the thread.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

bool programOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    // A name with a slash is a path and would not be searched for on PATH.
    if (!path || name.empty() || name.find('/') != std::string::npos) return false;
    std::string_view rest = path;
    while (true) {
        const auto colon = rest.find(':');
        // Without a further colon this takes all that remains, so the last directory is still
        // checked: "/usr/bin:/bin" gives "/usr/bin", then "/bin".
        const std::string_view dir = rest.substr(0, colon);
        if (!dir.empty()) {
            const std::filesystem::path candidate = std::filesystem::path(dir) / name;
            if (::access(candidate.c_str(), X_OK) == 0) return true;
        }
        if (colon == std::string_view::npos) return false;
        rest.remove_prefix(colon + 1);
    }
}

bool desktopSessionPresent() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

bool isOutsideLink(const std::string& url) {
    for (std::string_view scheme : {"https://", "http://", "mailto:"}) {
        // The size test refuses a bare scheme with nothing after it.
        if (url.size() > scheme.size() && url.compare(0, scheme.size(), scheme) == 0) {
            // No control characters or blanks: the link reaches the program as one argument.
            for (unsigned char c : url)
                if (c <= 0x20 || c == 0x7f) return false;
            return true;
        }
    }
    return false;
}

bool XdgLinkOpener::openURL(const std::string& url) {
    if (!isOutsideLink(url) || !desktopSessionPresent() || !programOnPath("xdg-open")) return false;
    return start_({"xdg-open", url});
}

bool XdgVideoPlayer::play(const std::filesystem::path& file) {
    std::error_code ec;
    // With the error code, a path that cannot be examined counts as missing instead of throwing.
    if (!std::filesystem::is_regular_file(file, ec)) return false;
    if (!desktopSessionPresent() || !programOnPath("xdg-open")) return false;
    // An absolute path: a name starting with "-" cannot be read as an option.
    return start_({"xdg-open", std::filesystem::absolute(file, ec).string()});
}

}  // namespace platform
