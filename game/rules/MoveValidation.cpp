/*
 * Judges a placement from the board's word scan and the tiles moved this turn, then finds the
 * words the dictionary lacks and builds the message about them. The functions change neither board
 * nor match; the caller keeps the words and the new guess count. Tiles are matched to squares by
 * boardTileID, and words cross where row and column agree.
 */
#include "game/rules/MoveValidation.h"

#include <algorithm>
#include <set>

#include "core/TextFormat.h"
#include "game/rules/WordList.h"

namespace wd {

namespace {

bool holdsTile(const BoardWord& word, const LetterTileData& tile) {
    // A tile without an ID lies in no word, so one such tile among the moved ones leaves the
    // placement without a main word.
    if (!tile.boardTileID) return false;
    return std::any_of(word.boardTiles.begin(), word.boardTiles.end(),
                       [&](const BoardSquare& sq) { return sq.boardTileID == *tile.boardTileID; });
}

bool sharesASquare(const BoardWord& a, const BoardWord& b) {
    for (const auto& x : a.boardTiles)
        for (const auto& y : b.boardTiles)
            if (x.row == y.row && x.col == y.col) return true;
    return false;
}

}  // namespace

PlacementCheck checkPlacementOfPlayedTiles(const std::vector<BoardWord>& allWords,
                                           const PlayingBoard::TileMap& played,
                                           const PlayingBoard::TileMap& wendraked) {
    PlacementCheck check;
    check.numberOfWordsOnBoard = static_cast<int>(allWords.size());

    std::vector<const LetterTileData*> moved;
    for (const auto* map : {&played, &wendraked})
        for (const auto& [key, tile] : *map)
            if (tile) moved.push_back(tile.get());
    // Needed because all_of over an empty list is true: with no moved tile the first word on the
    // board would become the main word.
    if (moved.empty()) return check;

    for (const auto& word : allWords) {
        if (std::all_of(moved.begin(), moved.end(), [&](const LetterTileData* t) { return holdsTile(word, *t); })) {
            check.mainWord = word;
            break;
        }
    }
    if (!check.mainWord) return check;
    const BoardWord& main = *check.mainWord;

    std::set<std::string> keys;
    for (const auto& word : allWords) {
        // A key is recorded only when its word is taken, so a word without moved tiles does not
        // block a later one with the same key.
        if (keys.contains(word.key)) continue;
        if (std::any_of(moved.begin(), moved.end(), [&](const LetterTileData* t) { return holdsTile(word, *t); })) {
            keys.insert(word.key);
            check.wordsToPlay.push_back(word);
        }
    }

    if (allWords.size() > 1) {
        // The main word shares squares with itself, so words with its key are left out.
        check.connected = std::any_of(allWords.begin(), allWords.end(), [&](const BoardWord& other) {
            return other.key != main.key && sharesASquare(main, other);
        });
    }
    if (!check.connected && allWords.size() == 1) {
        const bool coversCentre = std::any_of(main.boardTiles.begin(), main.boardTiles.end(),
                                              [](const BoardSquare& sq) { return sq.isCenterTile; });
        // A lone word opens the board only with a tile from the rack; committed tiles moved onto
        // the centre are not enough.
        check.connected = !played.empty() && coversCentre;
    }
    if (!check.connected) {
        // Covers a lone word made longer away from the centre: HAT becoming HATS crosses nothing,
        // but its H was already played and has not moved.
        check.connected = std::any_of(main.boardTiles.begin(), main.boardTiles.end(), [](const BoardSquare& sq) {
            return sq.letterTile && sq.letterTile->alreadyPlayed && !sq.letterTile->wendraked;
        });
    }
    return check;
}

std::vector<BoardWord> failedWords(const std::vector<BoardWord>& wordsToPlay,
                                   const std::function<bool(const std::string&)>& wordIsInDictionary) {
    std::vector<BoardWord> failed;
    for (const auto& word : wordsToPlay)
        if (!wordIsInDictionary || !wordIsInDictionary(word.word)) failed.push_back(word);
    return failed;
}

FailedWordCheck failedWordCheck(const std::vector<BoardWord>& failed, int guessesBefore, int maxGuesses,
                                int unlimited, const FailedWordTexts& texts) {
    FailedWordCheck check;
    check.guessesMade = guessesBefore + 1;
    const std::string words = wordListStringFromWords(failed, texts.andText);
    std::string message =
        formatText(failed.size() > 1 ? texts.notValidWordsPlural : texts.notValidWordsSingular, {words});
    // With maxGuesses 3, the third failed check still reports 3 of 3 used and 0 remaining; the
    // fourth makes 4 > 3 and forfeits.
    if (check.guessesMade > maxGuesses) {
        check.forfeits = true;
        check.text = message + "\n" + texts.usedAllGuessesMessage;
    } else if (maxGuesses < unlimited) {
        check.text = message + "\n" +
                     formatText(texts.guessesUsed, {check.guessesMade, maxGuesses, maxGuesses - check.guessesMade});
    } else {
        check.text = std::move(message);
    }
    return check;
}

}  // namespace wd
