/*
 * Reads one game of a match from JSON and writes it back. fromJson takes the known fields through
 * a RecordReader and keeps the remainder in extra; toJson starts from extra and writes the known
 * fields over it, so unknown fields survive a round trip. The four colours are keys of the record
 * itself, next to fields such as "gameOver".
 */
#include "match/MatchGame.h"

#include "core/Constants.h"
#include "match/JsonFields.h"

namespace wd {

using json_fields::RecordReader;

namespace {

ColorScore colorScoreFromJson(const nlohmann::json& j) {
    ColorScore c;
    RecordReader r(j);
    c.score = r.intField("score").value_or(0);  // scores stored as text ("12") read as numbers
    c.winMessageShown = r.boolField("winMessageShown").value_or(false);
    // Has to follow the reads above, since it collects what they have not taken.
    c.extra = r.rest();
    return c;
}

nlohmann::json colorScoreToJson(const ColorScore& c) {
    // extra is null when there was nothing unknown, so an empty object stands in for it.
    nlohmann::json out = c.extra.is_object() ? c.extra : nlohmann::json::object();
    out["score"] = c.score;
    out["winMessageShown"] = c.winMessageShown;
    return out;
}

}  // namespace

MatchGame::MatchGame() : firstTurnPlayer(blue), currentPlayerColor(blue) {
    for (const auto& color : allColors) colorScores[color] = ColorScore{};
}

int MatchGame::scoreOf(const std::string& color) const {
    const auto it = colorScores.find(color);
    // Uses find because operator[] would add an entry for an unknown colour and is not available
    // on a const map.
    return it == colorScores.end() ? 0 : it->second.score;
}

MatchGame MatchGame::fromJson(const nlohmann::json& j) {
    MatchGame g;
    RecordReader r(j);
    // A colour missing from the record keeps the {0, false} that the constructor gave it.
    for (const auto& color : allColors)
        if (const auto* entry = r.objectField(color)) g.colorScores[color] = colorScoreFromJson(*entry);
    g.gameOver = r.boolField("gameOver").value_or(false);
    g.firstTurnPlayer = r.stringField("firstTurnPlayer").value_or(blue);
    g.currentPlayerColor = r.stringField("currentPlayerColor").value_or(blue);
    g.racksSaved = r.boolField("racksSaved").value_or(false);
    if (const auto* info = r.objectField("tileInfo"))
        // The keys come in order, so each entry goes at the end of the map.
        for (auto it = info->begin(); it != info->end(); ++it)
            if (it->is_object()) g.tileInfo.emplace_hint(g.tileInfo.end(), it.key(), TileInfoEntry::fromJson(*it));
    g.winners = r.stringListField("winners").value_or(std::vector<std::string>{});
    g.numberOfWordsOnBoard = r.intField("numberOfWordsOnBoard").value_or(0);
    g.endGameMessage = r.stringField("endGameMessage").value_or("");
    g.extra = r.rest();
    return g;
}

nlohmann::json MatchGame::toJson() const {
    nlohmann::json out = extra.is_object() ? extra : nlohmann::json::object();
    for (const auto& [color, entry] : colorScores) out[color] = colorScoreToJson(entry);
    out["gameOver"] = gameOver;
    out["firstTurnPlayer"] = firstTurnPlayer;
    out["currentPlayerColor"] = currentPlayerColor;
    out["racksSaved"] = racksSaved;
    nlohmann::json info = nlohmann::json::object();
    // Works on the JSON object's underlying map so entries can be added with a hint at the end.
    // Both maps sort keys as text, "10" before "9", so that hint is right for each entry.
    auto& tiles = info.get_ref<nlohmann::json::object_t&>();
    for (const auto& [key, entry] : tileInfo) tiles.emplace_hint(tiles.end(), key, entry.toJson());  // in key order
    out["tileInfo"] = std::move(info);
    out["winners"] = json_fields::stringList(winners);
    out["numberOfWordsOnBoard"] = numberOfWordsOnBoard;
    out["endGameMessage"] = endGameMessage;
    return out;
}

}  // namespace wd
