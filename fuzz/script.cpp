// A headless script: every line is checked before anything runs. Either the first bad
// line is named and nothing runs, or every command is well formed: its line exists,
// its numbers are finite, its times lie within a day, its file names are plain.
#include <cmath>

#include "FuzzCheck.h"
#include "app/ScriptPlayer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::text(data, size);
    const wd::ParsedScript parsed = wd::parseScript(text);
    std::size_t lines = 1;
    for (const char c : text) lines += c == '\n';
    if (parsed.error) {
        FUZZ_REQUIRE(parsed.commands.empty());
        FUZZ_REQUIRE(parsed.error->line >= 1 && static_cast<std::size_t>(parsed.error->line) <= lines);
        FUZZ_REQUIRE(!parsed.error->describe("s.txt").empty());
        return 0;
    }
    int previous = 0;
    using Kind = wd::ScriptCommand::Kind;
    for (const auto& c : parsed.commands) {
        FUZZ_REQUIRE(c.line > previous && static_cast<std::size_t>(c.line) <= lines);
        previous = c.line;
        FUZZ_REQUIRE(std::isfinite(c.x1) && std::isfinite(c.y1) && std::isfinite(c.x2) && std::isfinite(c.y2));
        FUZZ_REQUIRE(c.time.count() >= 0 && c.time.count() <= 24LL * 3600 * 1000);
        if (c.kind == Kind::shot || c.kind == Kind::tree) {
            FUZZ_REQUIRE(c.text.find('/') == std::string::npos && !c.text.starts_with("."));
        }
        if (c.kind == Kind::type) FUZZ_REQUIRE(!c.text.empty());
    }
    return 0;
}
