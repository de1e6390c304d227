// A pass-and-play match as the local store keeps it: JSON text, percent-encoded, in a
// column that anything with the database file can change. Decoding and parsing must hold
// for any column text; a stored record must come back as it was written; and any text
// percent-encoded must decode to itself.
#include "FuzzCheck.h"
#include "core/JSONSerialization.h"
#include "match/MatchState.h"
#include "platform/PercentEncoding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view column = fuzz::text(data, size);
    FUZZ_REQUIRE(platform::percentDecode(platform::percentEncode(column)) == column);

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
