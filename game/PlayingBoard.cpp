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

BoardViewport PlayingBoard::defaultViewport() const {
    BoardViewport vp;
    vp.scrollX = -parameters_.scrollViewScrollToCenterX;
    vp.scrollY = -parameters_.scrollViewScrollToCenterY;
    vp.boardX = parameters_.boardDiagonalLength / 2;
    vp.boardY = parameters_.boardDiagonalLength / 2;
    return vp;
}

BoardViewport PlayingBoard::currentViewport() const {
    return hooks_.viewport ? hooks_.viewport() : defaultViewport();
}

platform::Point PlayingBoard::squareCenterInContent(const BoardSquare& square) const {
    const BoardViewport vp = currentViewport();
    const double unit = vp.scale * parameters_.tileWidth;
    return {vp.viewLeft + vp.scrollX + vp.boardX + unit * (square.col - n_),
            vp.viewTop + vp.scrollY + vp.boardY + unit * (square.row - n_)};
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

void PlayingBoard::placeTileOntoBoard(const LetterTileRef& tile, platform::Point dragPosition, SquarePos square,
                                      PlacementStart start) {
    placeTile(tile, dragPosition, square, start, /*applyLimit=*/true);
}

// 1. click; 2. bookkeeping of placed and moved tiles; 3. the limit of two moved tiles;
// 4. the start point; 5. link; 6–7. the view slides the tile in from the start point.
void PlayingBoard::placeTile(const LetterTileRef& tile, platform::Point dragPosition, SquarePos target,
                             PlacementStart start, bool applyLimit, std::optional<SquarePos> slideFrom) {
    if (!tile) return;
    BoardSquare* square = boardTile(target);
    if (square == nullptr) return;
    // A tile sent back to its square never lands on another tile laid there meanwhile: it
    // takes the nearest free square around it, as the search after a drop does.
    if (boardTileIsOccupied(*square) && square->letterTile != tile) {
        square = nearestFreeSquareAround(*square, *tile, false, squareCenterInContent(*square));
        if (square == nullptr) return;
    }

    if (hooks_.playClickSound) hooks_.playClickSound();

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
        placeTile(tile, dragPosition, *tile->previousBoardTile, PlacementStart::FromDrop, /*applyLimit=*/false);
        return;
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

    if (hooks_.tilePlaced) {
        TilePlacement placement{tile, square->pos(), std::nullopt, startSquare};
        if (start == PlacementStart::FromDrop) placement.dropPoint = dragPosition;
        hooks_.tilePlaced(placement);
    }
}

void PlayingBoard::returnWendrakedTilesToPreviousSquares() {
    std::vector<std::pair<LetterTileRef, SquarePos>> moving;
    for (const auto& [key, tile] : wendrakedLetterTiles) {
        if (!tile->previousBoardTile) continue;
        moving.emplace_back(tile, tile->boardTile.value_or(*tile->previousBoardTile));
        unlinkFromSquare(*tile);
    }
    for (const auto& [tile, from] : moving)
        placeTile(tile, {}, *tile->previousBoardTile, PlacementStart::FromCurrentSquare, /*applyLimit=*/false, from);
}

// --- Dropping ------------------------------------------------------------------------

std::optional<int> PlayingBoard::rowUnder(double y, const BoardViewport& vp) const {
    const double half = parameters_.tileWidth * vp.scale / 2 + kEdgeTolerance;
    for (int i = 1; i <= m_; ++i) {
        const double centreY = vp.viewTop + vp.scrollY + vp.boardY + vp.scale * parameters_.tileWidth * (i - n_);
        if (std::abs(centreY - y) <= half) return i;
    }
    return std::nullopt;
}

std::optional<int> PlayingBoard::columnUnder(double x, const BoardViewport& vp) const {
    const double half = parameters_.tileWidth * vp.scale / 2 + kEdgeTolerance;
    for (int i = 1; i <= m_; ++i) {
        const double centreX = vp.viewLeft + vp.scrollX + vp.boardX + vp.scale * parameters_.tileWidth * (i - n_);
        if (std::abs(centreX - x) <= half) return i;
    }
    return std::nullopt;
}

// Rings of growing Chebyshev distance around `centre`, up to N − 1. In the first ring
// with a free square of the tile's colour or of the neutral area, the one nearest to
// `from` wins (Manhattan distance, floored, counted as at most boardDiagonalLength);
// among equally near ones the lowest boardTileID (row-major order) wins.
BoardSquare* PlayingBoard::nearestFreeSquareAround(const BoardSquare& centre, const LetterTileData& tile,
                                                   bool ignoreSquareColor, platform::Point from) {
    const std::string& tileColor = tile.playerColor;
    const BoardViewport vp = currentViewport();
    const double unit = vp.scale * parameters_.tileWidth;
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
                const double x = vp.viewLeft + vp.scrollX + vp.boardX + unit * (sq->col - n_);
                const double y = vp.viewTop + vp.scrollY + vp.boardY + unit * (sq->row - n_);
                const double distance = std::min(std::floor(std::abs(x - from.x) + std::abs(y - from.y)),
                                                  parameters_.boardDiagonalLength);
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

std::optional<bool> PlayingBoard::tileWasDroppedOnBoard(const LetterTileRef& tile, platform::Point dropPoint,
                                                        bool ignoreSquareColor) {
    if (!tile) return std::nullopt;
    const BoardViewport vp = currentViewport();
    const auto row = rowUnder(dropPoint.y, vp);
    const auto col = columnUnder(dropPoint.x, vp);
    if (!row || !col) return std::nullopt;

    BoardSquare* target = boardTile(*row, *col);
    const auto mover = moverColor();
    const bool allowed = target != nullptr && (ignoreSquareColor || target->playerColor == noColor ||
                                               (mover && target->playerColor == *mover));
    if (allowed) {
        if (!boardTileIsOccupied(*target) || target->letterTile == tile) {
            placeTile(tile, dropPoint, target->pos(), PlacementStart::FromDrop, true);
            return true;
        }
        BoardSquare* nearest = nearestFreeSquareAround(*target, *tile, ignoreSquareColor, dropPoint);
        if (nearest == nullptr) return std::nullopt;
        placeTile(tile, dropPoint, nearest->pos(), PlacementStart::FromDrop, true);
        return true;
    }

    // Outside the diamond or a square the mover may not use: back where the tile came from.
    if (tile->boardTile) {
        placeTile(tile, dropPoint, *tile->boardTile, PlacementStart::FromDrop, true);
        return true;
    }
    if (tile->previousBoardTile) {
        placeTile(tile, dropPoint, *tile->previousBoardTile, PlacementStart::FromDrop, true);
        return true;
    }
    if (!tile->alreadyPlayed) return false;
    return std::nullopt;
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
