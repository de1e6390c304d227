#pragma once
// The desktop programs the game hands work to: the browser for outside links and the video
// player for the preview video, both reached through xdg-open. Each is a small interface so
// that tests use a recorder and never start a program.
#include <filesystem>
#include <string>
#include <vector>

namespace platform {

// Starts a program from PATH with these arguments (no shell: the arguments reach it as they
// are) and does not wait for it. False when it could not be started.
using ProgramStarter = bool (*)(const std::vector<std::string>& argv);
bool startDetachedProgram(const std::vector<std::string>& argv);

// Whether a program of that name is on PATH, and whether a desktop session is there to show
// its window (DISPLAY or WAYLAND_DISPLAY).
[[nodiscard]] bool programOnPath(const std::string& name);
[[nodiscard]] bool desktopSessionPresent();

class LinkOpener {
public:
    virtual ~LinkOpener() = default;
    // Opens an http(s) or mailto link in the desktop's browser; false when the desktop has
    // none or the link is not one of those kinds.
    virtual bool openURL(const std::string& url) = 0;
};

class VideoPlayer {
public:
    virtual ~VideoPlayer() = default;
    // Plays the file full screen in the desktop's player; false when it is missing or the
    // desktop has no player. The end of the video changes nothing here.
    virtual bool play(const std::filesystem::path& file) = 0;
};

// Only http, https and mailto links are handed on (a file: or other scheme is refused).
[[nodiscard]] bool isOutsideLink(const std::string& url);

class XdgLinkOpener final : public LinkOpener {
public:
    explicit XdgLinkOpener(ProgramStarter start = startDetachedProgram) : start_(start) {}
    bool openURL(const std::string& url) override;

private:
    ProgramStarter start_;
};

class XdgVideoPlayer final : public VideoPlayer {
public:
    explicit XdgVideoPlayer(ProgramStarter start = startDetachedProgram) : start_(start) {}
    bool play(const std::filesystem::path& file) override;

private:
    ProgramStarter start_;
};

// Records what it was asked to open; `available` decides the answer.
class RecordingLinkOpener final : public LinkOpener {
public:
    bool openURL(const std::string& url) override {
        opened.push_back(url);
        return available;
    }
    std::vector<std::string> opened;
    bool available = true;
};

class RecordingVideoPlayer final : public VideoPlayer {
public:
    bool play(const std::filesystem::path& file) override {
        played.push_back(file);
        return available;
    }
    std::vector<std::filesystem::path> played;
    bool available = true;
};

}  // namespace platform
