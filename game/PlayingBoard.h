#pragma once
// The model of the diamond board: its squares with zones, owners and multipliers, which
// tile lies where, the placement of a dropped tile (colour rule, ring search, the limit
// of two moved tiles per turn) and the scan for words. It draws nothing and plays no
// sound: it takes squares and board points and answers with what changed.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/BoardLayoutParameters.h"
#include "game/BoardSquare.h"
#include "game/BoardWord.h"
#include "game/LetterTileData.h"

namespace wd {

// A point in the squares' own coordinates: square (r, c) is centred at
// tileWidth × (c, r). The board view maps a finger's position to one of these.
struct BoardPoint {
    double x = 0, y = 0;
};

// A drop as the board view sees it: where the drop point lies on the board, and how many
// content units one board unit spans at the board's current scale (distances of the ring
// search are measured on screen).
struct BoardDrop {
    BoardPoint at;
    double scale = 1;
};

// How a placed tile reaches its square (the "from drop" argument of the placement).
enum class PlacementStart {
    FromDrop,           // true: from the drag group's position
    FromCurrentSquare,  // false: slides from the square it is linked to now
    AtSquare,           // absent: shown on the square at once
};

// What a placement changed, for the view to show: the tile now lies on `square`; it
// comes from the drop point (FromDrop) or from `startSquare`. Every placement clicks.
struct TilePlacement {
    LetterTileRef tile;
    SquarePos square;
    PlacementStart start = PlacementStart::AtSquare;
    SquarePos startSquare;
};

// The answer to a drop: true when the tile was placed, false when a rack tile should go
// back to the rack, none when nothing moved; and the placement when there was one.
struct DropOutcome {
    std::optional<bool> placed;
    std::optional<TilePlacement> placement;
};

class PlayingBoard {
public:
    using TileMap = std::map<int, LetterTileRef>;  // tile key → tile

    struct Hooks {
        std::function<std::optional<std::string>()> loggedInUsername;  // none: nobody logged in
    };

    static constexpr int maxWendrakedTiles = 2;

    explicit PlayingBoard(BoardLayoutParameters parameters, Hooks hooks = {});

    [[nodiscard]] const BoardLayoutParameters& parameters() const { return parameters_; }
    [[nodiscard]] BoardLayoutParameters& parameters() { return parameters_; }
    [[nodiscard]] int boardSize() const { return n_; }
    [[nodiscard]] int numberOfColumnsAndRows() const { return m_; }
    [[nodiscard]] int maxBoardTileIndex() const { return maxBoardTileIndex_; }
    [[nodiscard]] int winScoreMultipler() const { return winScoreMultipler_; }

    // The match record; the game screen replaces it when it reloads the match (squares and
    // owners stay as built), and the colour rule reads the current one.
    [[nodiscard]] const std::shared_ptr<MatchState>& loadedMatchState() const { return parameters_.loadedMatchState; }
    void setLoadedMatchState(std::shared_ptr<MatchState> match) { parameters_.loadedMatchState = std::move(match); }

    // The squares in boardTileID order (row 1 first, each row left to right).
    [[nodiscard]] const std::vector<BoardSquare>& squares() const { return squares_; }
    [[nodiscard]] std::vector<BoardSquare>& squares() { return squares_; }
    // The square at a place, or none outside the diamond.
    [[nodiscard]] BoardSquare* boardTile(int row, int col);
    [[nodiscard]] const BoardSquare* boardTile(int row, int col) const;
    [[nodiscard]] BoardSquare* boardTile(SquarePos pos) { return boardTile(pos.row, pos.col); }
    // The square under its key "row,col", or none.
    [[nodiscard]] BoardSquare* boardTileWithKey(const std::string& key);
    [[nodiscard]] const BoardSquare* centerSquare() const { return boardTile(n_, n_); }
    // The four tips: top, left, right, bottom.
    [[nodiscard]] std::vector<SquarePos> apexSquares() const;

    // Tiles placed from the rack during this turn, and committed tiles moved this turn.
    TileMap playedLetterTiles;
    TileMap wendrakedLetterTiles;
    // Per colour the tiles committed on the board; the game screen fills and empties it.
    std::map<std::string, TileMap> letterTilesOnBoard;

    // Lays a tile on a square (see the .cpp for the steps). A tile is disconnected before
    // it is placed elsewhere FromDrop; with FromCurrentSquare it is still linked. None when
    // nothing moved (no such square, or no free square around a taken one).
    std::optional<TilePlacement> placeTileOntoBoard(const LetterTileRef& tile, SquarePos square,
                                                    PlacementStart start);

    // A drop of a tile at a point of the board (see DropOutcome).
    [[nodiscard]] DropOutcome tileWasDroppedOnBoard(const LetterTileRef& tile, BoardDrop drop,
                                                    bool ignoreSquareColor = false);

    // The row and column under a board point (the lower number on a shared edge), none
    // beyond the first or last row or column; the square there may lie outside the diamond.
    [[nodiscard]] std::optional<SquarePos> squareAt(BoardPoint point) const;

    // Links a tile whose row and col are set to that square; nothing otherwise.
    void connectLetterTileToBoard(const LetterTileRef& tile);
    // Unlinks a tile from its square and takes it out of playedLetterTiles.
    void disconnectLetterTileFromBoard(const LetterTileRef& tile);
    // The square holds a linked tile that carries this square's id.
    [[nodiscard]] bool boardTileIsOccupied(const BoardSquare& square) const;

    // Every word of two or more letters: row words from the top, then column words from the left.
    [[nodiscard]] std::vector<BoardWord> allWordsOnBoard() const;
    // Some apex square has a linked tile.
    [[nodiscard]] bool isThereATileOnAnApexStar() const;

    // Sends every moved tile back to its previous square, sliding from where it lies; all
    // of them leave their squares first, so two tiles that swapped squares both get home.
    std::vector<TilePlacement> returnWendrakedTilesToPreviousSquares();

    // The centre of a square in the squares' own coordinates.
    [[nodiscard]] BoardPoint squareCenter(SquarePos square) const;

private:
    void buildSquares();
    [[nodiscard]] std::optional<std::string> moverColor() const;
    std::optional<TilePlacement> placeTile(const LetterTileRef& tile, SquarePos target, PlacementStart start,
                                           bool applyLimit, double scale,
                                           std::optional<SquarePos> slideFrom = std::nullopt);
    void unlinkFromSquare(LetterTileData& tile);
    [[nodiscard]] BoardSquare* nearestFreeSquareAround(const BoardSquare& centre, const LetterTileData& tile,
                                                       bool ignoreSquareColor, BoardDrop from);
    [[nodiscard]] std::optional<int> lineUnder(double coordinate) const;

    BoardLayoutParameters parameters_;
    Hooks hooks_;
    int n_ = 0;  // board size N
    int k_ = 0;  // floor(N / 2)
    int m_ = 0;  // 2N − 1
    int maxBoardTileIndex_ = 0;
    int winScoreMultipler_ = 7;
    std::vector<BoardSquare> squares_;
    std::vector<int> grid_;  // (row − 1) × M + (col − 1) → index in squares_, or −1
};

}  // namespace wd
