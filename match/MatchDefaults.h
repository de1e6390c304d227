#pragma once
// The values of the settings table that a new match record starts from
// (Defaults.boardSize, Defaults.maxGuesses, Defaults.maxDays).
namespace wd {

struct MatchDefaults {
    int boardSize = 11;
    int maxGuesses = 999999;  // the value that means an unlimited number of failed word checks
    int maxDays = 5;
};

}  // namespace wd
