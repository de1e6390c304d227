#pragma once
// A game screen and a match manager as the move submission sees them, recording what they
// are asked to do; alerts and the busy overlay that record what they would show.
#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "game/rules/MoveSubmission.h"
#include "match/GameManager.h"
#include "match/GameNumberRules.h"
#include "MoveFixture.h"  // beside this file: benchmarks include it by path

namespace wdtest {

struct RecordingAlerts final : wd::AlertPresenter {
    std::vector<Alert> shown;
    void show(Alert alert) override { shown.push_back(std::move(alert)); }
    [[nodiscard]] const Alert& last() const { return shown.back(); }
};

struct RecordingBusyOverlay final : wd::BusyOverlay {
    std::vector<std::string> shown;
    int hidden = 0;
    void showWithMessage(const std::string& message) override { shown.push_back(message); }
    void hide() override { ++hidden; }
};

struct FakeMoveHost : wd::MoveSubmission::Host {
    MoveFixture& f;
    wd::MoveSubmission::TilesByColor racks, bags;
    std::optional<std::string> username;  // nobody logged in by default (pass-and-play)
    bool wantsHomeMessage = true;
    std::set<std::string> dictionary = {"CAT", "CATS", "BE", "OXE", "AT", "BET", "DOG", "SCAT", "AX", "AA", "TX"};
    bool online = true;
    int guesses = 0;
    std::vector<std::string> calls;  // the screen and manager operations, in order
    std::vector<std::function<void(bool)>> saves;  // the completions of the saves asked for
    std::vector<std::string> savedRecords;          // the record as each save was asked for
    bool endPopupShowsItself = true;  // false: the default seam (a pass-and-play save)
    wd::PlayingBoard* board = nullptr;  // the board model in play; none: the fixture's

    explicit FakeMoveHost(MoveFixture& fixture) : f(fixture) {}

    wd::MatchState& matchState() override { return *f.match; }
    wd::PlayingBoard& playingBoard() override { return board ? *board : *f.board; }
    wd::MoveSubmission::TilesByColor& letterTilesOnRacks() override { return racks; }
    wd::MoveSubmission::TilesByColor& letterTilesInBags() override { return bags; }
    std::optional<std::string> loggedInUsername() override { return username; }
    bool homeMessageWanted() override { return !username || wantsHomeMessage; }
    bool wordIsInDictionary(const std::string& word) override { return dictionary.contains(word); }
    std::optional<std::string> nextPlayerColor() override {
        return wd::GameManager().nextPlayerColorForMatchState(*f.match, username);
    }
    int numberOfWordGuessesMade() override { return guesses; }
    void setNumberOfWordGuessesMade(int made) override { guesses = made; }
    bool internetIsAvailable() override { return online; }
    void alertUserNoInternetConnection() override { calls.push_back("noInternetAlert"); }
    void updateMatchWithAllLetterTiles(std::function<void(bool)> completion) override {
        calls.push_back("save");
        saves.push_back(std::move(completion));
        savedRecords.push_back(f.match->toJsonText());
    }
    void updateScoreLabels() override { calls.push_back("updateScoreLabels"); }
    void drawTilesFromBagToRack(wd::PlayingBoard::TileMap& bag, wd::PlayingBoard::TileMap& rack,
                                bool animate) override {
        calls.push_back(animate ? "drawTilesAnimated" : "drawTiles");
        while (rack.size() < 7 && !bag.empty()) {
            auto it = bag.begin();
            it->second->location = "rack";
            rack[it->first] = it->second;
            bag.erase(it);
        }
    }
    void updateToolbarButtons() override { calls.push_back("updateToolbarButtons"); }
    void scrollViewToCenter() override { calls.push_back("scrollViewToCenter"); }
    void rememberLetterTileSquares() override { calls.push_back("rememberLetterTileSquares"); }
    void recallAllTiles() override { calls.push_back("recallAllTiles"); }
    void playHomeSound() override { calls.push_back("homeSound"); }
    void forfeitTurnAfterUsingAllGuesses() override { calls.push_back("forfeit"); }
    void hideRackAndHandOverToNextPlayer() override { calls.push_back("handOver"); }
    void showEndOfGamePopup() override {
        calls.push_back("endOfGamePopup");
        if (!endPopupShowsItself) wd::MoveSubmission::Host::showEndOfGamePopup();
    }

    [[nodiscard]] int count(const std::string& call) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }
    // A full rack and bag of the colour's tiles, drawn from the tile set's letters.
    void fillBag(const std::string& color, const std::string& letters) {
        for (char c : letters) {
            auto t = f.tile(std::string(1, c), color);
            t->location = "bag";
            bags[color][t->letterTileKey] = t;
        }
    }
};

}  // namespace wdtest
