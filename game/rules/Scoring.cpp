/*
 * Scores a move directly on the game's record: the old scores are noted, the squares added, and
 * the gains read off as the difference. A second call with the same words would count them again.
 */
#include "game/rules/Scoring.h"

#include <algorithm>

#include "core/Constants.h"

namespace wd {

int MoveScore::gainOf(const std::string& color) const {
    const auto it = gain.find(color);
    return it == gain.end() ? 0 : it->second;
}

int MoveScore::scoreBeforeOf(const std::string& color) const {
    const auto it = scoreBefore.find(color);
    return it == scoreBefore.end() ? 0 : it->second;
}

MoveScore scoreWordsToPlay(MatchGame& game, const std::vector<BoardWord>& wordsToPlay, int winScoreMultipler) {
    MoveScore result;
    // A score below 0 is noted as 0, so a rise from -1 to 11 is a gain of 11, not 12.
    for (const auto& color : allColors) result.scoreBefore[color] = std::max(game.scoreOf(color), 0);

    for (const auto& word : wordsToPlay) {
        for (const auto& square : word.boardTiles) {
            if (std::find(allColors.begin(), allColors.end(), square.playerColor) != allColors.end())
                game.scoreFor(square.playerColor).score += square.score.value_or(0);
            // The loop goes on after an apex square, so the remaining squares and words still
            // score.
            if (square.scoreMultiplier == winScoreMultipler) {
                game.gameOver = true;
                result.reachedApex = true;
            }
        }
    }

    for (const auto& color : allColors) result.gain[color] = game.scoreOf(color) - result.scoreBefore[color];
    return result;
}

bool homeAlertIsDue(bool wanted, int moverScoreBefore, int moverScoreNow) {
    return wanted && moverScoreBefore == 0 && moverScoreNow > 0;
}

}  // namespace wd
