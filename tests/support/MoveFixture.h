#pragma once
// A match on a board model with tiles laid by hand: committed tiles of earlier moves, tiles
// laid from the rack this turn and committed tiles moved this turn. Letter values are the
// tile set's; keys count up from 1 unless given.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Constants.h"
#include "game/PlayingBoard.h"
#include "match/BoardConfig.h"
#include "match/MatchState.h"
#include "platform/Clock.h"

namespace wdtest {

struct MoveFixture {
    platform::ManualClock clock;
    std::shared_ptr<wd::MatchState> match;
    std::unique_ptr<wd::PlayingBoard> board;
    int nextKey = 1;

    // Seats are colour → username ("" for a seat without a name); `firstPlayer` starts
    // every game and is to move.
    explicit MoveFixture(int size, std::map<std::string, std::string> seats = {{wd::blue, "bea"}, {wd::red, "rob"}},
                         const std::string& firstPlayer = wd::blue, const std::string& matchType = wd::passAndPlay) {
        match = std::make_shared<wd::MatchState>(wd::MatchState::create(clock));
        match->boardSize = size;
        match->matchType = matchType;
        match->players.clear();
        for (const auto& [color, name] : seats) {
            wd::MatchPlayer seat;
            seat.color = color;
            if (!name.empty()) seat.username = name;
            if (matchType == wd::turnBasedPlay && !name.empty()) seat.objectId = "id-" + name;
            match->players[color] = seat;
        }
        while (match->numberOfGames() > static_cast<int>(std::max<std::size_t>(seats.size(), 1)))
            match->games.erase(std::to_string(match->numberOfGames()));
        for (auto& [key, g] : match->games) {
            g.firstTurnPlayer = firstPlayer;
            g.currentPlayerColor = firstPlayer;
        }
        if (matchType == wd::turnBasedPlay) match->objectId = "match-1";
        board = std::make_unique<wd::PlayingBoard>(
            wd::BoardLayoutParameters::forBoard(size, 800, 800.0 / 7, 700, match));
    }

    [[nodiscard]] wd::LetterTileRef tile(const std::string& letter, const std::string& color) {
        auto t = std::make_shared<wd::LetterTileData>();
        t->letterTileKey = nextKey++;
        t->letter = letter;
        t->value = wd::BoardConfig::letterValues(match->boardSize).at(letter);
        t->playerColor = color;
        t->location = "rack";
        return t;
    }

    void link(const wd::LetterTileRef& t, int row, int col) {
        t->row = row;
        t->col = col;
        board->connectLetterTileToBoard(t);
    }

    // A word of earlier moves, one letter per square from (row, col) along the row or down
    // the column.
    std::vector<wd::LetterTileRef> committed(const std::string& letters, int row, int col, bool down = false,
                                             const std::string& color = wd::red) {
        std::vector<wd::LetterTileRef> tiles;
        for (std::size_t i = 0; i < letters.size(); ++i) {
            auto t = tile(std::string(1, letters[i]), color);
            t->location = "board";
            t->alreadyPlayed = true;
            const int r = down ? row + static_cast<int>(i) : row, c = down ? col : col + static_cast<int>(i);
            link(t, r, c);
            t->previousBoardTile = wd::SquarePos{r, c};
            t->inScoringZone = board->boardTile(r, c)->scoreMultiplier > 0;
            board->letterTilesOnBoard[color][t->letterTileKey] = t;
            tiles.push_back(t);
        }
        return tiles;
    }

    // Tiles laid from the mover's rack this turn; "." skips a square.
    std::vector<wd::LetterTileRef> laid(const std::string& letters, int row, int col, bool down = false,
                                        const std::string& color = wd::blue) {
        std::vector<wd::LetterTileRef> tiles;
        for (std::size_t i = 0; i < letters.size(); ++i) {
            if (letters[i] == '.') continue;
            auto t = tile(std::string(1, letters[i]), color);
            link(t, down ? row + static_cast<int>(i) : row, down ? col : col + static_cast<int>(i));
            board->playedLetterTiles[t->letterTileKey] = t;
            tiles.push_back(t);
        }
        return tiles;
    }

    // A committed tile moved to another square this turn.
    void moved(const wd::LetterTileRef& t, int row, int col) {
        board->disconnectLetterTileFromBoard(t);
        link(t, row, col);
        t->wendraked = true;
        board->wendrakedLetterTiles[t->letterTileKey] = t;
    }

    [[nodiscard]] wd::MatchGame& game(int number = 1) { return *match->game(number); }
};

}  // namespace wdtest
