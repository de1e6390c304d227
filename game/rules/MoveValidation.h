#pragma once
// Whether the tiles laid and moved this turn make a playable move: one word on the board
// holds them all, and that word joins the board (or, as the first word, covers the centre
// with a tile from the rack). Also the texts of a failed word check. No drawing.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/BoardWord.h"
#include "game/PlayingBoard.h"

namespace wd {

struct PlacementCheck {
    std::optional<BoardWord> mainWord;  // the first word of the scan that holds every moved tile
    std::vector<BoardWord> wordsToPlay;  // every word holding a moved tile, one per key, in scan order
    bool connected = false;
    int numberOfWordsOnBoard = 0;  // every word on the board, not only the words to play

    [[nodiscard]] bool playable() const { return mainWord.has_value() && connected; }
};

// `allWords` is the board's scan (rows from the top, then columns); `played` the tiles laid
// from the rack this turn, `wendraked` the committed tiles moved this turn. A tile lies on a
// square of a word when its boardTileID is the square's.
[[nodiscard]] PlacementCheck checkPlacementOfPlayedTiles(const std::vector<BoardWord>& allWords,
                                                         const PlayingBoard::TileMap& played,
                                                         const PlayingBoard::TileMap& wendraked);

// The words to play that the word list does not hold, in the same order.
[[nodiscard]] std::vector<BoardWord> failedWords(const std::vector<BoardWord>& wordsToPlay,
                                                 const std::function<bool(const std::string&)>& wordIsInDictionary);

// What a failed word check says and offers.
struct FailedWordCheck {
    int guessesMade = 0;      // the turn's failed checks, this one included
    bool forfeits = false;    // more than maxGuesses: the turn is lost
    std::string text;         // the alert's message
};

struct FailedWordTexts {
    std::string notValidWordsSingular;  // "%s" ← the word
    std::string notValidWordsPlural;    // "%s" ← the joined words
    std::string usedAllGuessesMessage;
    std::string guessesUsed;            // "%s of %s guesses used, %s remaining."
    std::string andText;
};

// `guessesBefore` is the count kept for the match before this check; `unlimited` the value
// of maxGuesses that means no limit (no count line is shown then).
[[nodiscard]] FailedWordCheck failedWordCheck(const std::vector<BoardWord>& failed, int guessesBefore,
                                              int maxGuesses, int unlimited, const FailedWordTexts& texts);

}  // namespace wd
