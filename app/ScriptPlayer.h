#pragma once
// The headless mode: a script of finger, key and text actions played on the manual
// clock, with screenshots and display-tree dumps written to an output directory.
//
//   tap X Y                  a short touch at a content point
//   drag X1 Y1 X2 Y2 MS      a touch moved in a straight line over MS milliseconds
//   wait MS                  MS milliseconds of frames
//   key NAME                 a key going down and up: back, enter, tab, deleteBack,
//                            deleteForward, left, right, up, down, home, end, selectAll
//   type TEXT                the rest of the line as typed text
//   shot NAME.png            the stage as drawn now
//   tree NAME.json           the display tree (names, kinds, bounds, texts, visibility)
//   # ...                    a comment; blank lines are skipped
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Clock.h"

namespace wd {

class Application;

struct ScriptCommand {
    enum class Kind { tap, drag, wait, key, type, shot, tree };
    Kind kind = Kind::wait;
    int line = 0;  // 1-based
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    platform::Millis time{0};
    std::string text;  // key name, typed text or file name
};

struct ScriptError {
    int line = 0;  // 0: not about one line
    std::string message;
    // "FILE:LINE: message", or "FILE: message".
    [[nodiscard]] std::string describe(std::string_view scriptName) const;
};

struct ParsedScript {
    std::vector<ScriptCommand> commands;
    std::optional<ScriptError> error;  // the first bad line; no commands then
};

// Checks every line before anything runs.
[[nodiscard]] ParsedScript parseScript(std::string_view text);

class ScriptPlayer {
public:
    // Shots and trees go into outDir, which is created when missing.
    ScriptPlayer(Application& app, std::filesystem::path outDir);

    // Plays the commands in order; the first that fails stops the script.
    std::optional<ScriptError> play(const std::vector<ScriptCommand>& commands);
    // Reads, checks and plays a script file.
    std::optional<ScriptError> playFile(const std::filesystem::path& script);

    // How long a finger rests between the down and the up of a tap.
    static constexpr int tapFrames = 1;

private:
    [[nodiscard]] std::optional<ScriptError> run(const ScriptCommand& c);
    void frames(platform::Millis time);
    void key(const std::string& name);

    Application& app_;
    std::filesystem::path outDir_;
};

}  // namespace wd
