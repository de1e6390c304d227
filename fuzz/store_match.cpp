// A pass-and-play match as the local store keeps it: JSON text, percent-encoded, in a
// column that anything with the database file can change. Decoding and parsing must hold
// for any column text; a stored record must come back as it was written; and any text
// percent-encoded must decode to itself. The store's fast reader must give for any text what
// the bounded parser gives, value for value and number kind for number kind, and its fast
// writer what nlohmann writes.
#include "FuzzCheck.h"
#include "core/JSONSerialization.h"
#include "match/MatchState.h"
#include "platform/JsonParse.h"
#include "platform/JsonReader.h"
#include "platform/JsonWriter.h"
#include "platform/PercentEncoding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view column = fuzz::text(data, size);
    FUZZ_REQUIRE(platform::percentDecode(platform::percentEncode(column)) == column);

    // nlohmann's == takes 1 and 1.0 for equal: the dumps tell the number kinds apart too.
    const nlohmann::json fast = platform::readJson(column);
    const nlohmann::json bounded = platform::parseJson(column);
    FUZZ_REQUIRE(fast.is_discarded() == bounded.is_discarded());
    if (!bounded.is_discarded()) FUZZ_REQUIRE(fast.dump() == bounded.dump());

    // The store's fast writer must give nlohmann's text byte for byte: for what parses, and
    // for the column's raw bytes as a key and a string, valid UTF-8 or not.
    const auto nlohmannText = [](const nlohmann::json& j) {
        return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    };
    if (!bounded.is_discarded()) FUZZ_REQUIRE(platform::writeJson(bounded) == nlohmannText(bounded));
    const nlohmann::json raw = {{std::string(column), std::string(column)}, {"list", {std::string(column), 1.5, -7}}};
    FUZZ_REQUIRE(platform::writeJson(raw) == nlohmannText(raw));

    // What reading every stored match does with the column.
    const auto record = wd::JSONSerialization::tableWithJSONObject(platform::percentDecode(column));
    if (!record || !record->is_object()) return 0;
    const auto match = wd::MatchState::fromJson(*record);
    FUZZ_REQUIRE(match.has_value());

    // What saving it does, then reading it back.
    const std::string stored = platform::percentEncode(wd::JSONSerialization::JSONObjectWithTable(*record));
    for (const char c : stored)
        FUZZ_REQUIRE((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '%');
    const auto back = wd::JSONSerialization::tableWithJSONObject(platform::percentDecode(stored));
    FUZZ_REQUIRE(back.has_value());
    FUZZ_REQUIRE(*back == *record);
    FUZZ_REQUIRE(wd::MatchState::fromJson(*back) == match);
    return 0;
}
