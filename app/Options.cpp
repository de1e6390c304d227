/*
 * Turns the command line into an Options value, a help request or an error message, and finds the
 * resource directory. The parser walks the arguments once from left to right, looks up each
 * value-taking option in a table and lets one helper check and store its value. Rules that involve
 * several options run after the walk, so the order of the options does not matter to them. Values
 * are copied out of the arguments, so the result does not depend on their lifetime.
 */
#include "app/Options.h"

#include <charconv>
#include <cstdlib>
#include <system_error>

namespace wd {
namespace {

namespace fs = std::filesystem;

constexpr int maxPixels = 16384;

// The number must fill the whole text: "800px" stops early at "p", and a leading space or plus
// sign fails at once. A number too large for int comes back as an error, while "0" and "-5" parse
// but fail the range test.
std::optional<int> positiveInt(std::string_view text, int max) {
    int v = 0;
    const auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (err != std::errc{} || end != text.data() + text.size() || v <= 0 || v > max) return std::nullopt;
    return v;
}

// Options that take a value, and the setting each one sets (empty: handled below).
struct Valued {
    std::string_view name;
    std::string_view setting;
};
// A new entry with an empty setting also needs a branch in apply(); without one its value would be
// accepted and then dropped.
constexpr Valued valued[] = {
    {"--profile", ""}, {"--width", "pixelWidth"}, {"--height", "pixelHeight"},
    {"--model", "model"}, {"--platform", "platformName"}, {"--locale", "locale"},
    {"--config", ""}, {"--set", ""}, {"--script", ""}, {"--out", ""}, {"--quit-after-frames", ""},
};

// The result points into the constant table, so it stays valid; null means that the name is
// unknown.
const Valued* findValued(std::string_view name) {
    for (const auto& v : valued)
        if (v.name == name) return &v;
    return nullptr;
}

// The text in double quotes.
std::string quoted(std::string_view text) {
    std::string out = "\"";
    out += text;
    out += '"';
    return out;
}

// Leaves options empty, which is how a caller tells a failure from a parsed command line.
ParsedOptions failure(std::string message) {
    ParsedOptions p;
    p.error = std::move(message);
    return p;
}

// Applies one option with its value; an error text, or empty.
std::string apply(Options& o, const Valued& opt, std::string_view value, bool& outGiven) {
    const std::string name(opt.name);
    // Catches both "--width=" and an empty argument after the option name.
    if (value.empty()) return name + " needs a value";
    if (name == "--width" || name == "--height") {
        // The parsed number serves just as a check; the text itself is stored below as the
        // setting.
        if (!positiveInt(value, maxPixels))
            return name + " needs a whole number of pixels from 1 to " + std::to_string(maxPixels) + ", not " + quoted(value);
    }
    if (!opt.setting.empty()) {
        // Appended, not replaced, so a repeated option stays in the list twice, in the order
        // given.
        o.settings.emplace_back(std::string(opt.setting), std::string(value));
    } else if (name == "--profile") {
        o.profile = value;
    } else if (name == "--config") {
        o.configFile = fs::path(value);
    } else if (name == "--set") {
        // Splits at the first equals sign, so "a=b=c" sets "a" to "b=c". An empty key is refused,
        // but "a=" passes and stores an empty value.
        const auto eq = value.find('=');
        if (eq == std::string_view::npos || eq == 0)
            return std::string("--set needs key=value, not ") + quoted(value);
        o.settings.emplace_back(std::string(value.substr(0, eq)), std::string(value.substr(eq + 1)));
    } else if (name == "--script") {
        o.script = fs::path(value);
    } else if (name == "--out") {
        o.outDir = fs::path(value);
        // The directory has a default, so its value alone can't show whether --out was given;
        // parseOptions() needs this flag for its last checks.
        outGiven = true;
    } else if (name == "--quit-after-frames") {
        const auto n = positiveInt(value, 1'000'000'000);
        if (!n) return std::string("--quit-after-frames needs a positive whole number, not ") + quoted(value);
        o.quitAfterFrames = *n;
    }
    return {};
}

}  // namespace

ParsedOptions parseOptions(std::span<const std::string_view> args) {
    Options o;
    bool outGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        // Help ends parsing at once, so later mistakes go unreported, but an error in an earlier
        // argument has already returned.
        if (arg == "--help" || arg == "-h") {
            ParsedOptions p;
            p.help = true;
            return p;
        }
        // Matches the bare word alone: "--headless=1" goes on to the table, which lacks it, and is
        // reported as unknown.
        if (arg == "--headless") {
            o.headless = true;
            continue;
        }
        if (!arg.starts_with("--")) return failure(std::string("unexpected argument ") + quoted(arg));
        std::optional<std::string_view> inlineValue;
        // Cuts at the first equals sign, so "--set=a=b" leaves "a=b" for apply() to split again.
        if (const auto eq = arg.find('='); eq != std::string_view::npos) {
            inlineValue = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
        }
        const Valued* opt = findValued(arg);
        if (!opt) return failure(std::string("unknown option ").append(arg));
        std::string_view value;
        if (inlineValue) {
            value = *inlineValue;
        } else if (i + 1 < args.size()) {
            // Consumes the next argument whatever it looks like: "--profile --headless" names the
            // profile "--headless" and does not turn headless mode on.
            value = args[++i];
        } else {
            return failure(std::string(arg) + " needs a value");
        }
        if (auto error = apply(o, *opt, value, outGiven); !error.empty()) return failure(std::move(error));
    }
    // Had these checks run inside the loop, "--script FILE --headless" would fail because its
    // first half is seen before the second.
    if (o.headless && o.script.empty()) return failure("--headless needs --script FILE");
    if (!o.headless && !o.script.empty()) return failure("--script works only with --headless");
    if (!o.headless && outGiven) return failure("--out works only with --headless");
    if (o.headless && o.quitAfterFrames) return failure("--quit-after-frames works only in the window");
    if (o.headless) o.manualClock = o.memorySecrets = o.silentAudio = true;
    ParsedOptions p;
    p.options = std::move(o);
    return p;
}

// The option names and defaults are written out by hand here, so a change to the table or to the
// defaults in Options has to be repeated in this text.
std::string usageText(std::string_view program) {
    const std::string p(program);
    return "Usage: " + p + " [options]\n"
           "       " + p + " --headless --script FILE [--out DIR] [options]\n"
           "\n"
           "Wendrake, a word board game for two to four players.\n"
           "\n"
           "Options:\n"
           "  --profile NAME        the player's profile: its own documents directory under\n"
           "                        $XDG_DATA_HOME/wendrake/NAME (default: default)\n"
           "  --width PX            the device's width in pixels (default 800)\n"
           "  --height PX           the device's height in pixels (default 1200)\n"
           "  --model NAME          the device model (default Desktop; iPad, iPhone ...)\n"
           "  --platform NAME       the platform name (default Linux; Android, iPhone OS ...)\n"
           "  --locale ID           the device locale, such as en_GB or en_US (default: from LANG)\n"
           "  --config FILE         a JSON file of settings over the built-in ones\n"
           "  --set KEY=VALUE       any one setting (may be repeated)\n"
           "  --headless            no window: play a script on a manual clock\n"
           "  --script FILE         the script to play (with --headless)\n"
           "  --out DIR             where the script's shots and trees go (default: .)\n"
           "  --quit-after-frames N close the window after N drawn frames\n"
           "  --help                this text\n"
           "\n"
           "Script lines (content coordinates of the 800 x 1200 design area, times in ms):\n"
           "  tap X Y | drag X1 Y1 X2 Y2 MS | wait MS | key NAME | type TEXT\n"
           "  shot NAME.png | tree NAME.json | # comment\n"
           "\n"
           "In the window the mouse is the finger and Escape is the back key.\n";
}

// Tries three places in turn. The environment's directory is taken as it is, without a look at its
// contents, and an empty variable counts as unset.
fs::path defaultResourceDirectory() {
    if (const char* dir = std::getenv("WD_RESOURCE_DIR"); dir && *dir) return dir;
    std::error_code ec;
    // On Linux this link names the running executable. The error code overload keeps a failed read
    // from throwing, so the search moves on to the source tree.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const fs::path beside = exe.parent_path() / "resources";
        // Asks for settings.json, not just the directory, so that an unrelated "resources" folder
        // beside the program isn't picked.
        if (fs::is_regular_file(beside / "settings.json", ec)) return beside;
    }
    // WD_SOURCE_DIR is fixed when the program is built, so this path holds as long as the source
    // tree stays where it was.
    return fs::path(WD_SOURCE_DIR) / "resources";
}

}  // namespace wd
