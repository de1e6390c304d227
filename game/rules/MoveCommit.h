#pragma once
// A checked word move made permanent: the tiles laid and moved this turn become committed
// tiles, and what other devices need to replay the move (the order in which its tiles
// animate, its zone) and the sentence that announces it. No drawing.
#include <map>
#include <string>

#include "game/PlayingBoard.h"

namespace wd {

// Commits the board's playedLetterTiles (laid by `mover`, who gets them in his colour's
// letterTilesOnBoard and loses them from `moverRack` if it still lists them) and its
// wendrakedLetterTiles; both maps are then empty. Returns the committed tiles.
PlayingBoard::TileMap commitMoveTiles(PlayingBoard& board, const std::string& mover,
                                      PlayingBoard::TileMap* moverRack = nullptr);

// Tile key as text → 1, 2, 3, … by ascending id of the tiles' squares.
[[nodiscard]] std::map<std::string, int> animationMapForTiles(const PlayingBoard::TileMap& committed);

// The zone of the first committed tile (in animation order) that lies in a scoring zone,
// else "none".
[[nodiscard]] std::string scoringZoneOfTiles(const PlayingBoard::TileMap& committed, const PlayingBoard& board);

struct MovePushTexts {
    std::string playedAndScored;  // "%s played %s and scored %s"
    std::string played;           // "%s played %s"
    std::string finishedBy;       // "after %s finished the %s by playing %s which scored %s"
    std::string game;             // the localised "game"
    std::string match;            // the localised "match"
};

// The sentence of a word move. With the game ended it is the result text, a space and the
// "after … finished" sentence (whatever the gain); otherwise "played … and scored …", or
// "played …" alone when the mover gained nothing.
[[nodiscard]] std::string movePushText(const MovePushTexts& texts, const std::string& user, const std::string& words,
                                       int gain, bool gameEnded, bool matchOver, const std::string& resultText);

}  // namespace wd
