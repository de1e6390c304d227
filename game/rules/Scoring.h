#pragma once
// The arithmetic of a word move: every square of every word to play scores its multiplier
// times its letter's value for the owner of its zone (neutral squares for nobody), a square
// in two words counting in each, and a word on an apex star ends the game. No drawing.
#include <map>
#include <string>
#include <vector>

#include "game/BoardWord.h"
#include "match/MatchGame.h"

namespace wd {

struct MoveScore {
    std::map<std::string, int> scoreBefore;  // per colour: the game's score when above 0, else 0
    std::map<std::string, int> gain;         // per colour: the score now minus scoreBefore
    bool reachedApex = false;                // some square carried the apex multiplier

    [[nodiscard]] int gainOf(const std::string& color) const;
    [[nodiscard]] int scoreBeforeOf(const std::string& color) const;
};

// Adds the words' squares to the game's scores and sets gameOver when a square's
// multiplier is `winScoreMultipler`. All four colours score, seated or not.
MoveScore scoreWordsToPlay(MatchGame& game, const std::vector<BoardWord>& wordsToPlay, int winScoreMultipler);

// The home alert is due: wanted, the mover had nothing before the last scoring and has
// points now.
[[nodiscard]] bool homeAlertIsDue(bool wanted, int moverScoreBefore, int moverScoreNow);

}  // namespace wd
