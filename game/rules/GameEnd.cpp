/*
 * Settles a finished game inside the given MatchState and returns the sentence to show and the
 * statistics to send. The order matters: rack penalties are deducted first, then the game's
 * winners are found, and only the last game goes on to the match totals. topSeatedColors decides
 * both the game and the match, so ties and empty seats are treated alike in each. Every call
 * deducts the penalties again, so a game must be ended once.
 */
#include "game/rules/GameEnd.h"

#include <algorithm>
#include <limits>

#include "core/Constants.h"
#include "core/TextFormat.h"
#include "game/rules/WordList.h"

namespace wd {

// Each inner pair starts with a string, which makes the JSON library build an object rather than
// an array of arrays.
nlohmann::json StatisticCall::params() const {
    return {{"objectId", objectId},
            {"propertyToIncrement", propertyToIncrement},
            {"incrementTotalGames", incrementTotalGames},
            {"incrementBy", incrementBy},
            {"matchObjectId", matchObjectId}};
}

// An absent seat, an absent username and an empty one all fall back to the colour.
std::string nameOfSeat(const MatchState& match, const std::string& color) {
    const MatchPlayer* seat = match.player(color);
    if (seat && seat->username && !seat->username->empty()) return *seat->username;
    return color;
}

// The search starts from the lowest int so that negative scores can win: -4 and -9 give a top of
// -4 and one colour. A seated colour missing from scores counts as 0. Equal top scores return
// several colours, and with no seats the list is empty and top is 0.
std::vector<std::string> topSeatedColors(const MatchState& match, const std::map<std::string, int>& scores,
                                         int& top) {
    auto scoreOf = [&](const std::string& color) {
        const auto it = scores.find(color);
        return it == scores.end() ? 0 : it->second;
    };
    top = std::numeric_limits<int>::min();
    for (const auto& color : allColors)
        if (match.players.contains(color)) top = std::max(top, scoreOf(color));
    std::vector<std::string> colors;
    for (const auto& color : allColors)
        if (match.players.contains(color) && scoreOf(color) == top) colors.push_back(color);
    if (colors.empty()) top = 0;
    return colors;
}

namespace {

std::vector<std::string> namesOf(const MatchState& match, const std::vector<std::string>& colors) {
    std::vector<std::string> names;
    names.reserve(colors.size());
    for (const auto& color : colors) names.push_back(nameOfSeat(match, color));
    return names;
}

}  // namespace

GameEndResult endGameAndReturnResultMessage(MatchState& match, int gameNo, const std::string& mover,
                                            const std::map<std::string, PlayingBoard::TileMap>& racks,
                                            const GameEndTexts& texts) {
    GameEndResult result;
    // An unknown game number leaves the match unchanged and returns an empty result.
    MatchGame* game = match.game(gameNo);
    if (game == nullptr) return result;

    // A player with 20 points and tiles worth 4 and 1 on the rack ends with 15. Colours without a
    // seat or a rack entry lose nothing.
    for (const auto& color : allColors) {
        if (color == mover || !match.players.contains(color)) continue;
        const auto rack = racks.find(color);
        if (rack == racks.end()) continue;
        int penalty = 0;
        for (const auto& [key, tile] : rack->second)
            if (tile) penalty += tile->value;
        game->scoreFor(color).score -= penalty;
    }

    std::map<std::string, int> scores;
    for (const auto& color : allColors) scores[color] = game->scoreOf(color);
    int top = 0;
    game->winners = namesOf(match, topSeatedColors(match, scores, top));
    const std::string gameNames = joinedList(game->winners, texts.andText);

    // In a match of three games, games 1 and 2 return here and game 3 goes on to end the match.
    if (gameNo < match.numberOfGames()) {
        result.resultText = game->winners.size() > 1
                                ? formatText(texts.drewGame, {gameNames, std::to_string(gameNo), top})
                                : formatText(texts.wonGame, {gameNames, std::to_string(gameNo), top});
        return result;
    }

    match.matchOver = true;
    result.matchEnded = true;
    int topTotal = 0;
    // The winning colours are kept beside the names because the statistics below compare seats by
    // colour.
    const auto matchWinners = topSeatedColors(match, MatchState::totalScoresForMatch(match), topTotal);
    match.winners = namesOf(match, matchWinners);
    const std::string matchNames = joinedList(match.winners, texts.andText);
    result.resultText = match.winners.size() > 1 ? formatText(texts.drewMatch, {matchNames, topTotal})
                                                 : formatText(texts.wonMatch, {matchNames, topTotal});

    if (match.matchType == turnBasedPlay) {
        for (const auto& color : allColors) {
            const MatchPlayer* seat = match.player(color);
            if (!seat || !seat->objectId || seat->objectId->empty() || !seat->username || seat->username->empty())
                continue;
            const bool isWinner = std::find(matchWinners.begin(), matchWinners.end(), color) != matchWinners.end();
            StatisticCall call;
            call.objectId = *seat->objectId;
            // A single winner gets "wins"; two or more at the top each get "draws", and everyone
            // else gets "losses".
            call.propertyToIncrement = !isWinner ? "losses" : matchWinners.size() == 1 ? "wins" : "draws";
            call.matchObjectId = match.objectId.value_or("");
            result.statistics.push_back(std::move(call));
        }
    }
    return result;
}

}  // namespace wd
