#pragma once
// The program's command line: what to run and the settings it overrides.
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace wd {

struct Options {
    std::string profile = "default";
    // Settings given on the command line, in the order given (--width, --model, --set ...).
    std::vector<std::pair<std::string, std::string>> settings;
    std::optional<std::filesystem::path> configFile;

    bool headless = false;
    std::filesystem::path script;
    std::filesystem::path outDir = ".";

    // Leaves the window after this many drawn frames (for tests and scripts).
    std::optional<int> quitAfterFrames;

    // Not on the command line: what a test sets to build a private application.
    std::filesystem::path resourceDir;   // empty: the default resource directory
    std::filesystem::path documentsDir;  // empty: the profile's directory under $XDG_DATA_HOME
    bool manualClock = false;            // headless implies it
    bool memorySecrets = false;          // headless implies it: the keyring is never asked
    bool silentAudio = false;            // headless implies it
};

struct ParsedOptions {
    std::optional<Options> options;  // none when --help was asked for or on an error
    bool help = false;
    std::string error;               // what is wrong with the command line
};

// The arguments after the program name.
[[nodiscard]] ParsedOptions parseOptions(std::span<const std::string_view> args);
[[nodiscard]] std::string usageText(std::string_view program);

// WD_RESOURCE_DIR, else resources/ beside the program, else the source tree's.
[[nodiscard]] std::filesystem::path defaultResourceDirectory();

}  // namespace wd
