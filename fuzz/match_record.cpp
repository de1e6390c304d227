// The match record as it comes from the backend ("Games") or another client: read it,
// write it back as a save does, and read that again. What was read must survive the
// round trip, and the written form must be a fixed point.
#include "FuzzCheck.h"
#include "JsonText.h"
#include "match/MatchState.h"

namespace {

using wd::MatchState;

// The record without the members it keeps unread. A member that the writer always writes
// (boardSize, say) and that could not be read is kept unread once and then overwritten by
// the value read, so those members alone may differ after one round.
MatchState withoutUnread(MatchState m) {
    m.extra = nlohmann::json::object();
    for (auto& [color, seat] : m.players) seat.extra = nlohmann::json::object();
    for (auto& [number, game] : m.games) {
        game.extra = nlohmann::json::object();
        for (auto& [color, score] : game.colorScores) score.extra = nlohmann::json::object();
        for (auto& [key, tile] : game.tileInfo) tile.extra = nlohmann::json::object();
    }
    return m;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const nlohmann::json body = fuzz::parseBody(fuzz::text(data, size));
    if (body.is_discarded()) return 0;
    std::string error;
    const auto read = MatchState::fromJson(body, &error);
    if (!read) {
        FUZZ_REQUIRE(!body.is_object() && !error.empty());
        return 0;
    }

    const nlohmann::json written = read->toJson();
    const auto again = MatchState::fromJsonText(fuzz::encodeBody(written));
    FUZZ_REQUIRE(again.has_value());
    FUZZ_REQUIRE(withoutUnread(*again) == withoutUnread(*read));
    FUZZ_REQUIRE(fuzz::isSubObject(again->extra, read->extra));
    FUZZ_REQUIRE(again->toJson() == written);
    FUZZ_REQUIRE(MatchState::fromJson(again->toJson()) == again);

    // What the game asks of every record it holds.
    (void)MatchState::totalScoresForMatch(*read);
    (void)MatchState::newMatchStateFromSavedMatchState(&body);
    return 0;
}
