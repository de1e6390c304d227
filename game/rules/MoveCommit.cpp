/*
 * Makes a turn's tiles permanent and derives what is told about the move. commitMoveTiles empties
 * the board's two maps of the turn, so its returned map is what animationMapForTiles and
 * scoringZoneOfTiles must be given afterwards. Both read it through inSquareOrder, which keeps the
 * zone in step with the animation order.
 */
#include "game/rules/MoveCommit.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/Constants.h"
#include "core/TextFormat.h"

namespace wd {

namespace {

// The current square becomes the previous one, so a later move is measured from here. A tile
// without a square counts as outside any scoring zone.
void settle(PlayingBoard& board, LetterTileData& tile) {
    tile.alreadyPlayed = true;
    const BoardSquare* square = tile.boardTile ? board.boardTile(*tile.boardTile) : nullptr;
    tile.inScoringZone = square != nullptr && square->scoreMultiplier > 0;
    tile.previousBoardTile = tile.boardTile;
}

}  // namespace

PlayingBoard::TileMap commitMoveTiles(PlayingBoard& board, const std::string& mover, PlayingBoard::TileMap* moverRack) {
    PlayingBoard::TileMap committed;
    // The exchange empties the board's map before the loop starts, and the loop runs over the old
    // contents, so changes to the board or the rack cannot disturb it.
    for (const auto& [key, tile] : std::exchange(board.playedLetterTiles, {})) {
        if (!tile) continue;
        tile->location = "board";
        board.letterTilesOnBoard[mover][key] = tile;
        if (moverRack) moverRack->erase(key);
        settle(board, *tile);
        committed[key] = tile;
    }
    // Moved tiles were on the board already, so neither their location nor letterTilesOnBoard is
    // touched.
    for (const auto& [key, tile] : std::exchange(board.wendrakedLetterTiles, {})) {
        if (!tile) continue;
        settle(board, *tile);  // its wendraked flag stays for the save to record
        committed[key] = tile;
    }
    return committed;
}

namespace {

// A tile without a square id sorts as 0, ahead of positive ids. Ties keep the order of the map.
std::vector<LetterTileRef> inSquareOrder(const PlayingBoard::TileMap& committed) {
    std::vector<LetterTileRef> tiles;
    for (const auto& [key, tile] : committed)
        if (tile) tiles.push_back(tile);
    std::stable_sort(tiles.begin(), tiles.end(), [](const LetterTileRef& a, const LetterTileRef& b) {
        return a->boardTileID.value_or(0) < b->boardTileID.value_or(0);
    });
    return tiles;
}

}  // namespace

// Tile 12 on square id 40 and tile 5 on square id 33 give "5" → 1 and "12" → 2.
std::map<std::string, int> animationMapForTiles(const PlayingBoard::TileMap& committed) {
    std::map<std::string, int> order;
    int next = 1;
    for (const auto& tile : inSquareOrder(committed)) order[std::to_string(tile->letterTileKey)] = next++;
    return order;
}

std::string scoringZoneOfTiles(const PlayingBoard::TileMap& committed, const PlayingBoard& board) {
    for (const auto& tile : inSquareOrder(committed)) {
        if (!tile->boardTile) continue;
        const BoardSquare* square = board.boardTile(tile->boardTile->row, tile->boardTile->col);
        if (square && square->scoringZone != noColor) return square->scoringZone;
    }
    return noColor;
}

std::string movePushText(const MovePushTexts& texts, const std::string& user, const std::string& words, int gain,
                         bool gameEnded, bool matchOver, const std::string& resultText) {
    if (gameEnded)
        return resultText + " " + formatText(texts.finishedBy, {user, matchOver ? texts.match : texts.game, words, gain});
    // A gain of zero or below takes the sentence without a score.
    if (gain > 0) return formatText(texts.playedAndScored, {user, words, gain});
    return formatText(texts.played, {user, words});
}

}  // namespace wd
