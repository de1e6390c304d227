#include "game/PlayingBoard.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/Constants.h"
#include "core/PlayerOrder.h"
#include "match/GameNumberRules.h"

namespace wd {

namespace {

constexpr int kLargestBoardSize = 51;   // a larger size in a record is taken as no board
constexpr double kEdgeTolerance = 1e-9;  // both ends of a square's span count as inside

const std::string kBottom = "bottom", kLeft = "left", kTop = "top", kRight = "right";

}  // namespace

PlayingBoard::PlayingBoard(BoardLayoutParameters parameters, Hooks hooks)
    : parameters_(std::move(parameters)), hooks_(std::move(hooks)) {
    for (const auto& color : {blue, green, red, yellow}) letterTilesOnBoard[color];
    const int n = parameters_.boardSize();
    if (n >= 1 && n <= kLargestBoardSize) {
        n_ = n;
        k_ = n / 2;
        m_ = 2 * n - 1;
    }
    if (n_ == 7 || n_ == 9 || n_ == 11 || n_ == 13 || n_ == 15) winScoreMultipler_ = k_;
    buildSquares();
}

void PlayingBoard::buildSquares() {
    grid_.assign(static_cast<std::size_t>(m_) * m_, -1);
    if (m_ == 0) return;

    // Zone owners come from the first player of the game in play: bottom, left, top, right.
    std::string firstPlayer = blue;
    if (const auto& match = parameters_.loadedMatchState) {
        const auto username = hooks_.loggedInUsername ? hooks_.loggedInUsername() : std::nullopt;
        if (const MatchGame* g = match->game(currentGameNoInt(*match, username)))
            if (!playerOrder(g->firstTurnPlayer).empty()) firstPlayer = g->firstTurnPlayer;
    }
    const auto owners = playerOrder(firstPlayer);

    const double tw = parameters_.tileWidth;
    for (int r = 1; r <= m_; ++r) {
        for (int c = 1; c <= m_; ++c) {
            if (std::abs(r - n_) + std::abs(c - n_) > n_ - 1) continue;
            BoardSquare sq;
            sq.row = r;
            sq.col = c;
            sq.scoringZone = noColor;
            sq.playerColor = noColor;
            if (c <= k_) {
                sq.scoringZone = kLeft;
                sq.scoreMultiplier = k_ + 1 - c;
                sq.playerColor = owners[1];
            } else if (c > k_ + n_) {
                sq.scoringZone = kRight;
                sq.scoreMultiplier = c - (k_ + n_);
                sq.playerColor = owners[3];
            } else if (r <= k_) {
                sq.scoringZone = kTop;
                sq.scoreMultiplier = k_ + 1 - r;
                sq.playerColor = owners[2];
            } else if (r > k_ + n_) {
                sq.scoringZone = kBottom;
                sq.scoreMultiplier = r - (k_ + n_);
                sq.playerColor = owners[0];
            }
            sq.isCenterTile = r == n_ && c == n_;
            sq.isApexTile = (r == 1 && c == n_) || (r == n_ && c == 1) || (r == n_ && c == m_) || (r == m_ && c == n_);
            sq.isColored = sq.isApexTile || (sq.scoringZone != noColor && (r % 2) == (c % 2));
            sq.boardTileID = ++maxBoardTileIndex_;
            sq.x = tw * c;
            sq.y = tw * r;
            grid_[static_cast<std::size_t>(r - 1) * m_ + (c - 1)] = static_cast<int>(squares_.size());
            squares_.push_back(std::move(sq));
        }
    }
}

BoardSquare* PlayingBoard::boardTile(int row, int col) {
    return const_cast<BoardSquare*>(std::as_const(*this).boardTile(row, col));
}

const BoardSquare* PlayingBoard::boardTile(int row, int col) const {
    if (row < 1 || col < 1 || row > m_ || col > m_) return nullptr;
    const int index = grid_[static_cast<std::size_t>(row - 1) * m_ + (col - 1)];
    return index < 0 ? nullptr : &squares_[static_cast<std::size_t>(index)];
}

BoardSquare* PlayingBoard::boardTileWithKey(const std::string& key) {
    const auto comma = key.find(',');
    if (comma == std::string::npos) return nullptr;
    char* end = nullptr;
    const long row = std::strtol(key.c_str(), &end, 10);
    if (end != key.c_str() + comma) return nullptr;
    const char* colText = key.c_str() + comma + 1;
    const long col = std::strtol(colText, &end, 10);
    if (end == colText || *end != '\0' || row > m_ || col > m_) return nullptr;
    return boardTile(static_cast<int>(row), static_cast<int>(col));
}

std::vector<SquarePos> PlayingBoard::apexSquares() const {
    if (m_ == 0) return {};
    return {{1, n_}, {n_, 1}, {n_, m_}, {m_, n_}};
}

BoardPoint PlayingBoard::squareCenter(SquarePos square) const {
    const double tw = parameters_.tileWidth;
    return {tw * square.col, tw * square.row};
}

std::optional<std::string> PlayingBoard::moverColor() const {
    const auto& match = parameters_.loadedMatchState;
    if (!match) return std::nullopt;
    return theLoggedInPlayerColor(*match, hooks_.loggedInUsername ? hooks_.loggedInUsername() : std::nullopt);
}

// --- Linking -------------------------------------------------------------------------

bool PlayingBoard::boardTileIsOccupied(const BoardSquare& square) const {
    return square.boardTileID != 0 && square.letterTile && square.letterTile->boardTileID == square.boardTileID;
}

void PlayingBoard::connectLetterTileToBoard(const LetterTileRef& tile) {
    if (!tile || !tile->row || !tile->col) return;
    BoardSquare* sq = boardTile(*tile->row, *tile->col);
    if (sq == nullptr) return;
    sq->letterTile = tile;
    sq->score = sq->scoreMultiplier * tile->value;
    tile->boardTileID = sq->boardTileID;
    tile->boardTile = sq->pos();
}

void PlayingBoard::unlinkFromSquare(LetterTileData& tile) {
    if (tile.row && tile.col)
        if (BoardSquare* sq = boardTile(*tile.row, *tile.col)) {
            sq->letterTile.reset();
            sq->score.reset();
        }
    tile.boardTileID.reset();
    tile.boardTile.reset();
    tile.row.reset();
    tile.col.reset();
}

void PlayingBoard::disconnectLetterTileFromBoard(const LetterTileRef& tile) {
    if (!tile) return;
    unlinkFromSquare(*tile);
    playedLetterTiles.erase(tile->letterTileKey);
}

// --- Placing -------------------------------------------------------------------------

std::optional<TilePlacement> PlayingBoard::placeTileOntoBoard(const LetterTileRef& tile, SquarePos square,
                                                              PlacementStart start) {
    return placeTile(tile, square, start, /*applyLimit=*/true, /*scale=*/1);
}

// 1. (the view clicks); 2. bookkeeping of placed and moved tiles; 3. the limit of two
// moved tiles; 4. the start point; 5. link; 6–7. the view slides the tile in from the start.
std::optional<TilePlacement> PlayingBoard::placeTile(const LetterTileRef& tile, SquarePos target, PlacementStart start,
                                                     bool applyLimit, double scale, std::optional<SquarePos> slideFrom) {
    if (!tile) return std::nullopt;
    BoardSquare* square = boardTile(target);
    if (square == nullptr) return std::nullopt;
    // A tile sent back to its square never lands on another tile laid there meanwhile: it
    // takes the nearest free square around it, as the search after a drop does.
    if (boardTileIsOccupied(*square) && square->letterTile != tile) {
        square = nearestFreeSquareAround(*square, *tile, false, {squareCenter(square->pos()), scale});
        if (square == nullptr) return std::nullopt;
    }

    const int key = tile->letterTileKey;
    if (!tile->alreadyPlayed) {
        playedLetterTiles[key] = tile;
    } else if (tile->previousBoardTile && *tile->previousBoardTile == square->pos()) {
        wendrakedLetterTiles.erase(key);
        tile->wendraked = false;
    } else {
        wendrakedLetterTiles[key] = tile;
        tile->wendraked = true;
    }

    if (applyLimit && wendrakedLetterTiles.size() > maxWendrakedTiles && tile->previousBoardTile) {
        // Back to its previous square, which un-marks it. In play that square is free (the tile
        // lay there until its drag began); were it taken, the tile lands beside it, still marked.
        return placeTile(tile, *tile->previousBoardTile, PlacementStart::FromDrop, /*applyLimit=*/false, scale);
    }

    SquarePos startSquare = square->pos();
    if (start == PlacementStart::FromCurrentSquare) {
        if (slideFrom) startSquare = *slideFrom;
        else if (tile->boardTile) startSquare = *tile->boardTile;
        // Unlinked only: a tile placed this turn stays in playedLetterTiles.
        unlinkFromSquare(*tile);
    }

    tile->row = square->row;
    tile->col = square->col;
    connectLetterTileToBoard(tile);
    return TilePlacement{tile, square->pos(), start, startSquare};
}

std::vector<TilePlacement> PlayingBoard::returnWendrakedTilesToPreviousSquares() {
    std::vector<std::pair<LetterTileRef, SquarePos>> moving;
    for (const auto& [key, tile] : wendrakedLetterTiles) {
        if (!tile->previousBoardTile) continue;
        moving.emplace_back(tile, tile->boardTile.value_or(*tile->previousBoardTile));
        unlinkFromSquare(*tile);
    }
    std::vector<TilePlacement> placements;
    for (const auto& [tile, from] : moving)
        if (auto p = placeTile(tile, *tile->previousBoardTile, PlacementStart::FromCurrentSquare, false, 1, from))
            placements.push_back(std::move(*p));
    return placements;
}

// --- Dropping ------------------------------------------------------------------------

// The first line (row or column number) whose centre lies within half a square of the
// coordinate, both ends included.
std::optional<int> PlayingBoard::lineUnder(double coordinate) const {
    const double tw = parameters_.tileWidth;
    const double half = tw / 2 + kEdgeTolerance;
    for (int i = 1; i <= m_; ++i)
        if (std::abs(tw * i - coordinate) <= half) return i;
    return std::nullopt;
}

std::optional<SquarePos> PlayingBoard::squareAt(BoardPoint point) const {
    const auto row = lineUnder(point.y);
    const auto col = lineUnder(point.x);
    if (!row || !col) return std::nullopt;
    return SquarePos{*row, *col};
}

// Rings of growing Chebyshev distance around `centre`, up to N − 1. In the first ring
// with a free square of the tile's colour or of the neutral area, the one nearest to the
// drop wins (Manhattan distance on screen, floored, counted as at most
// boardDiagonalLength); among equally near ones the lowest boardTileID (row-major order).
BoardSquare* PlayingBoard::nearestFreeSquareAround(const BoardSquare& centre, const LetterTileData& tile,
                                                   bool ignoreSquareColor, BoardDrop from) {
    const std::string& tileColor = tile.playerColor;
    for (int r = 1; r <= n_ - 1; ++r) {
        BoardSquare* best = nullptr;
        double bestDistance = 0;
        for (int row = centre.row - r; row <= centre.row + r; ++row) {
            for (int col = centre.col - r; col <= centre.col + r; ++col) {
                if (std::max(std::abs(row - centre.row), std::abs(col - centre.col)) != r) continue;
                BoardSquare* sq = boardTile(row, col);
                // The square the tile itself lies on counts as free: it is leaving it.
                if (sq == nullptr || (boardTileIsOccupied(*sq) && sq->letterTile.get() != &tile)) continue;
                if (!ignoreSquareColor && sq->playerColor != tileColor && sq->playerColor != noColor) continue;
                const BoardPoint c = squareCenter(sq->pos());
                const double onScreen = from.scale * (std::abs(c.x - from.at.x) + std::abs(c.y - from.at.y));
                const double distance = std::min(std::floor(onScreen + kEdgeTolerance), parameters_.boardDiagonalLength);
                if (best == nullptr || distance < bestDistance ||
                    (distance == bestDistance && sq->boardTileID < best->boardTileID)) {
                    best = sq;
                    bestDistance = distance;
                }
            }
        }
        if (best != nullptr) return best;
    }
    return nullptr;
}

DropOutcome PlayingBoard::tileWasDroppedOnBoard(const LetterTileRef& tile, BoardDrop drop, bool ignoreSquareColor) {
    if (!tile) return {};
    const auto pos = squareAt(drop.at);
    if (!pos) return {};
    auto placed = [&](SquarePos square) -> DropOutcome {
        auto placement = placeTile(tile, square, PlacementStart::FromDrop, true, drop.scale);
        if (!placement) return {};
        return {true, std::move(placement)};
    };

    BoardSquare* target = boardTile(*pos);
    const auto mover = moverColor();
    const bool allowed = target != nullptr && (ignoreSquareColor || target->playerColor == noColor ||
                                               (mover && target->playerColor == *mover));
    if (allowed) {
        if (!boardTileIsOccupied(*target) || target->letterTile == tile) return placed(target->pos());
        BoardSquare* nearest = nearestFreeSquareAround(*target, *tile, ignoreSquareColor, drop);
        if (nearest == nullptr) return {};
        return placed(nearest->pos());
    }

    // Outside the diamond or a square the mover may not use: back where the tile came from.
    if (tile->boardTile) return placed(*tile->boardTile);
    if (tile->previousBoardTile) return placed(*tile->previousBoardTile);
    if (!tile->alreadyPlayed) return {false, std::nullopt};
    return {};
}

// --- Words ---------------------------------------------------------------------------

std::vector<BoardWord> PlayingBoard::allWordsOnBoard() const {
    std::vector<BoardWord> words;
    // One line of the board: positions 1 to M + 1, the last one closing the final run.
    auto scanLine = [&](bool rows, int line) {
        std::string run;
        std::vector<BoardSquare> runSquares;
        for (int i = 1; i <= m_ + 1; ++i) {
            const BoardSquare* sq = rows ? boardTile(line, i) : boardTile(i, line);
            if (sq != nullptr && sq->letterTile) {
                // A tile without a letter (a picture) neither extends nor closes the run.
                if (!sq->letterTile->letter.empty()) {
                    run += sq->letterTile->letter;
                    runSquares.push_back(*sq);
                }
                continue;
            }
            if (run.size() > 1)
                words.push_back(BoardWord{run, runSquares, run + (rows ? ".hor" : ".ver") + std::to_string(line)});
            run.clear();
            runSquares.clear();
        }
    };
    for (int r = 1; r <= m_; ++r) scanLine(true, r);
    for (int c = 1; c <= m_; ++c) scanLine(false, c);
    return words;
}

bool PlayingBoard::isThereATileOnAnApexStar() const {
    if (!parameters_.loadedMatchState || squares_.empty()) return false;
    for (const auto& pos : apexSquares())
        if (const BoardSquare* sq = boardTile(pos.row, pos.col); sq && sq->letterTile) return true;
    return false;
}

}  // namespace wd
