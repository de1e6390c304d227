/*
 * Turns a text script into commands and plays them against the application on the manual clock.
 * parseScript splits the text into lines and parseLine checks each one, filling a ScriptCommand or
 * returning a message. playFile starts playing only when the whole text has parsed, so a typing
 * error near the end stops the script before its first touch. During play, run feeds input to the
 * stage or the app and then advances the clock itself, and the first ScriptError returned ends the
 * script.
 */
#include "app/ScriptPlayer.h"

#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <system_error>

#include "app/Application.h"
#include "platform/EventLoop.h"
#include "platform/TreeDump.h"

namespace wd {
namespace {

namespace fs = std::filesystem;
using platform::Millis;

// The window's names of the keys that are not text.
constexpr std::array<std::string_view, 12> keyNames = {"back",  "enter", "tab", "deleteBack", "deleteForward", "left",
                                                       "right", "up",    "down", "home",      "end",           "selectAll"};

// The longest time one command may take: a day of frames.
constexpr long long maxMillis = 24LL * 3600 * 1000;

// Strips blanks and tabs only, so a carriage return has to be removed by the caller. The result is
// a view into the input, empty when there is nothing but blanks.
std::string_view trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

// The pieces are views into s and stay valid only as long as its text does. Runs of blanks count
// as one separator, so "tap  1 2" gives three words.
std::vector<std::string_view> words(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        const std::size_t start = i;
        while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
        // Trailing blanks leave start at the end of the text; this test keeps them from adding an
        // empty word.
        if (i > start) out.push_back(s.substr(start, i - start));
    }
    return out;
}

std::optional<double> number(std::string_view w) {
    double v = 0;
    const auto [end, err] = std::from_chars(w.data(), w.data() + w.size(), v);
    // The whole word must be used up, so "12px" is refused although from_chars reads the 12. The
    // finite test is needed because from_chars accepts "inf" and "nan".
    if (err != std::errc{} || end != w.data() + w.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<Millis> millis(std::string_view w) {
    long long v = 0;
    const auto [end, err] = std::from_chars(w.data(), w.data() + w.size(), v);
    // "1.5" stops at the dot and is refused, and a value too large for long long sets err. The
    // upper limit itself, 86400000, is allowed.
    if (err != std::errc{} || end != w.data() + w.size() || v < 0 || v > maxMillis) return std::nullopt;
    return Millis{v};
}

// A plain file name with the extension: letters, digits, '.', '-' and '_', no directory.
bool plainFileName(std::string_view name, std::string_view extension) {
    // A name must be longer than its extension, so ".png" alone fails and "a.png" passes. The
    // comparison is case-sensitive, which refuses "a.PNG".
    if (name.size() <= extension.size() || !name.ends_with(extension) || name.front() == '.') return false;
    // Neither slash nor backslash is in the set, so a name that passes cannot lead out of the
    // output directory when run joins the two.
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '.' || c == '-' || c == '_';
        if (!ok) return false;
    }
    return true;
}

// The text in double quotes.
std::string quoted(std::string_view text) {
    std::string out = "\"";
    out += text;
    out += '"';
    return out;
}

// Parses one non-blank, non-comment line; an error message or empty.
std::string parseLine(std::string_view line, ScriptCommand& c) {
    const auto w = words(line);
    // front() needs at least one word. parseScript guarantees it by skipping empty lines before
    // calling here.
    const std::string_view verb = w.front();
    auto wrongCount = [&](std::string_view usage) { return quoted(verb) + " takes " + std::string(usage); };
    // Words 1..count as the numbers x1, y1, x2, y2.
    auto numbers = [&](std::size_t count) -> std::string {
        double* into[] = {&c.x1, &c.y1, &c.x2, &c.y2};
        for (std::size_t i = 0; i < count; ++i) {
            // Reads up to w[count], so the word count must be checked before numbers is called, as
            // tap and drag do.
            const auto v = number(w[i + 1]);
            if (!v) return quoted(w[i + 1]) + " is not a number";
            *into[i] = *v;
        }
        return {};
    };
    auto time = [&](std::string_view word) -> std::string {
        const auto ms = millis(word);
        if (!ms)
            return quoted(word) + " is not a time in whole milliseconds from 0 to " +
                   std::to_string(maxMillis);
        c.time = *ms;
        return {};
    };
    using Kind = ScriptCommand::Kind;
    if (verb == "tap") {
        c.kind = Kind::tap;
        if (w.size() != 3) return wrongCount("X Y");
        return numbers(2);
    }
    if (verb == "drag") {
        c.kind = Kind::drag;
        if (w.size() != 6) return wrongCount("X1 Y1 X2 Y2 MS");
        // The coordinates are checked before the time, so a line with several bad words reports
        // the leftmost.
        if (auto e = numbers(4); !e.empty()) return e;
        return time(w[5]);
    }
    if (verb == "wait") {
        c.kind = Kind::wait;
        if (w.size() != 2) return wrongCount("MS");
        return time(w[1]);
    }
    if (verb == "key") {
        c.kind = Kind::key;
        if (w.size() != 2) return wrongCount("one key name");
        for (auto k : keyNames)
            if (k == w[1]) {
                c.text = k;
                return {};
            }
        // Builds the comma-separated list of valid names for the message; the empty test avoids a
        // leading comma.
        std::string known;
        for (auto k : keyNames) known.append(known.empty() ? "" : ", ").append(k);
        return std::string("unknown key ") + quoted(w[1]) + " (known: " + known + ")";
    }
    if (verb == "type") {
        c.kind = Kind::type;
        // The rest of the line after "type" and one blank, inner spaces included.
        const auto at = line.find(verb) + verb.size();
        std::string_view rest = line.substr(at);
        // Only one separator is dropped: "type" followed by two blanks and "hi" types " hi".
        // Blanks at the end of the line never get here, because parseScript has trimmed them.
        if (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
        if (rest.empty()) return "\"type\" takes the text to type";
        c.text = rest;
        return {};
    }
    if (verb == "shot" || verb == "tree") {
        const bool shot = verb == "shot";
        c.kind = shot ? Kind::shot : Kind::tree;
        const std::string_view ext = shot ? ".png" : ".json";
        if (w.size() != 2) return wrongCount(shot ? "NAME.png" : "NAME.json");
        if (!plainFileName(w[1], ext))
            return quoted(w[1]) + " is not a plain file name ending in " + std::string(ext) +
                   " (letters, digits, '.', '-', '_'; no directories)";
        c.text = w[1];
        return {};
    }
    return std::string("unknown command ") + quoted(verb) + " (tap, drag, wait, key, type, shot, tree)";
}

}  // namespace

std::string ScriptError::describe(std::string_view scriptName) const {
    std::string out(scriptName);
    if (line > 0) out.append(":").append(std::to_string(line));
    return out + ": " + message;
}

ParsedScript parseScript(std::string_view text) {
    ParsedScript out;
    int lineNo = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        // Counted before any line is skipped, so blank lines and comments are included and
        // reported numbers match those in an editor.
        ++lineNo;
        const auto nl = text.find('\n', pos);
        std::string_view raw = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        // Moves past the newline, or to the end when the last line has none. For "a\nb" pos goes
        // 0, 2, 3 and the loop stops.
        pos = nl == std::string_view::npos ? text.size() : nl + 1;
        // Removes the rest of a CRLF line end. Left in, it would stick to the last word and make
        // "key tab" an unknown key.
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        const std::string_view line = trim(raw);
        // A '#' starts a comment only as the first character of the trimmed line; "type a #b"
        // types "a #b".
        if (line.empty() || line.front() == '#') continue;
        ScriptCommand c;
        c.line = lineNo;
        if (auto error = parseLine(line, c); !error.empty()) {
            // Drops the good commands gathered so far, so a caller cannot play the first half of a
            // faulty script.
            out.commands.clear();
            out.error = ScriptError{lineNo, error + " (in " + quoted(line) + ")"};
            return out;
        }
        out.commands.push_back(std::move(c));
    }
    return out;
}

ScriptPlayer::ScriptPlayer(Application& app, fs::path outDir) : app_(app), outDir_(std::move(outDir)) {}

std::optional<ScriptError> ScriptPlayer::playFile(const fs::path& script) {
    std::ifstream in(script, std::ios::binary);
    std::error_code ec;
    // The regular file test is needed as well, since on some systems a directory opens as a stream
    // without an error.
    if (!in || !fs::is_regular_file(script, ec)) return ScriptError{0, "cannot read the script"};
    std::ostringstream text;
    text << in.rdbuf();
    // The text is a temporary that ends with this statement. That is fine because ScriptCommand
    // and ScriptError hold their own strings, not views.
    const ParsedScript parsed = parseScript(text.str());
    if (parsed.error) return parsed.error;
    return play(parsed.commands);
}

std::optional<ScriptError> ScriptPlayer::play(const std::vector<ScriptCommand>& commands) {
    // Checked before the directory is made, so a refused run leaves nothing on disk.
    if (!app_.manualClock()) return ScriptError{0, "the script player needs the manual clock"};
    std::error_code ec;
    // The result of this call is not looked at; the is_directory test that follows decides, and it
    // also accepts a directory that already existed.
    fs::create_directories(outDir_, ec);
    if (!fs::is_directory(outDir_, ec)) return ScriptError{0, std::string("cannot make the output directory ") + outDir_.string()};
    // A failing command does not undo earlier ones: their input has been delivered and their files
    // stay.
    for (const auto& c : commands) {
        if (auto error = run(c)) return error;
    }
    return std::nullopt;
}

void ScriptPlayer::frames(Millis time) { app_.advance(time); }

// Down and up are sent with no time between them; run advances one frame afterwards.
void ScriptPlayer::key(const std::string& name) {
    app_.key(platform::KeyEvent{platform::KeyPhase::Down, name});
    app_.key(platform::KeyEvent{platform::KeyPhase::Up, name});
}

std::optional<ScriptError> ScriptPlayer::run(const ScriptCommand& c) {
    using Kind = ScriptCommand::Kind;
    using platform::TouchPhase;
    const Millis frame = platform::EventLoop::frameInterval();
    auto& stage = app_.stage();
    switch (c.kind) {
    case Kind::tap:
        stage.touch(TouchPhase::Began, c.x1, c.y1);
        // The finger rests for tapFrames frames, and one more frame follows the release, so a tap
        // takes two frames and the app has had a frame to react before the next command.
        frames(frame * tapFrames);
        stage.touch(TouchPhase::Ended, c.x1, c.y1);
        frames(frame);
        return std::nullopt;
    case Kind::drag: {
        stage.touch(TouchPhase::Began, c.x1, c.y1);
        // Rounds up to whole steps. If a frame were 16 ms, 100 ms would give (100 + 15) / 16 = 7
        // steps: six of 16 ms and a last one of 4. The minimum of 1 makes a 0 ms drag still move
        // to its end point.
        const long long steps = std::max<long long>(1, (c.time.count() + frame.count() - 1) / frame.count());
        Millis left = c.time;
        for (long long i = 1; i <= steps; ++i) {
            const Millis step = std::min(frame, left);
            frames(step);
            left -= step;
            // Progress follows the step number, not the elapsed time, so t is exactly 1 on the
            // last step. Over 7 steps a drag from 0 to 70 moves 10 each time, even when the last
            // step is shorter.
            const double t = static_cast<double>(i) / static_cast<double>(steps);
            stage.touch(TouchPhase::Moved, c.x1 + (c.x2 - c.x1) * t, c.y1 + (c.y2 - c.y1) * t);
        }
        // Uses the end point as given, so rounding in the interpolation cannot shift where the
        // finger lifts.
        stage.touch(TouchPhase::Ended, c.x2, c.y2);
        frames(frame);
        return std::nullopt;
    }
    case Kind::wait:
        frames(c.time);
        return std::nullopt;
    case Kind::key:
        key(c.text);
        frames(frame);
        return std::nullopt;
    case Kind::type:
        // The text goes in as one piece, without key events for its characters.
        app_.textInput(c.text);
        frames(frame);
        return std::nullopt;
    case Kind::shot: {
        const fs::path file = outDir_ / c.text;
        // No frame is run for a shot or a tree, so both show the state the previous command left
        // behind.
        if (!app_.renderer().writeStagePng(file)) return ScriptError{c.line, std::string("cannot write ") + file.string()};
        return std::nullopt;
    }
    case Kind::tree: {
        const fs::path file = outDir_ / c.text;
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << platform::dumpTree(stage).dump(2) << '\n';
        // Closing before the test matters, since buffered data may fail to be written only at this
        // point. A file that could not be opened is caught by the same test, because writes to a
        // failed stream do nothing.
        out.close();
        if (!out) return ScriptError{c.line, std::string("cannot write ") + file.string()};
        return std::nullopt;
    }
    }
    return std::nullopt;
}

}  // namespace wd
