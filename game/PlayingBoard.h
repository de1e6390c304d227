#pragma once
// The model of the diamond board: its squares with zones, owners and multipliers, which
// tile lies where, the placement of a dropped tile (colour rule, ring search, the limit
// of two moved tiles per turn) and the scan for words. It draws nothing: the board view
// listens to placements and tells the model its scale and scroll position.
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
#include "platform/DisplayObject.h"

namespace wd {

// Where the board is on screen when a tile is dropped. Square (r, c) lies at
// tileWidth × (c − N, r − N) from the board group's centre, in board-group units, so its
// centre in content coordinates is
//   (viewLeft + scrollX + boardX + scale × tileWidth × (c − N),
//    viewTop + scrollY + boardY + scale × tileWidth × (r − N)).
struct BoardViewport {
    double scale = 1;                 // the board group's scale (1, zoomed 1.875)
    double scrollX = 0, scrollY = 0;  // the scroll view's content position (−400 when scrolled 400 right)
    double boardX = 0, boardY = 0;    // the board group's position in the scroll content
    double viewLeft = 0, viewTop = 0; // the scroll view's top left corner in content coordinates
};

// How a placed tile reaches its square (the "from drop" argument of the placement).
enum class PlacementStart {
    FromDrop,           // true: from the drag group's position
    FromCurrentSquare,  // false: slides from the square it is linked to now
    AtSquare,           // absent: shown on the square at once
};

// What the board view animates after a placement.
struct TilePlacement {
    LetterTileRef tile;
    SquarePos square;                         // where it lies now
    std::optional<platform::Point> dropPoint;  // FromDrop: start there (content coordinates)
    SquarePos startSquare;                    // otherwise: start on this square
};

class PlayingBoard {
public:
    using TileMap = std::map<int, LetterTileRef>;  // tile key → tile

    struct Hooks {
        std::function<void()> playClickSound;                     // Sounds:play(Sounds.click)
        std::function<void(const TilePlacement&)> tilePlaced;     // the view slides and scales the tile
        std::function<std::optional<std::string>()> loggedInUsername;  // none: nobody logged in
        std::function<BoardViewport()> viewport;  // the view's current state; default: centred at scale 1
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
    // it is placed elsewhere FromDrop; with FromCurrentSquare it is still linked.
    void placeTileOntoBoard(const LetterTileRef& tile, platform::Point dragPosition, SquarePos square,
                            PlacementStart start);

    // A drop at `dropPoint` (content coordinates): true when the tile was placed, false when
    // a rack tile should go back to the rack, none when nothing moved.
    [[nodiscard]] std::optional<bool> tileWasDroppedOnBoard(const LetterTileRef& tile, platform::Point dropPoint,
                                                            bool ignoreSquareColor = false);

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
    void returnWendrakedTilesToPreviousSquares();

    // The centre of a square in content coordinates under the view's current state.
    [[nodiscard]] platform::Point squareCenterInContent(const BoardSquare& square) const;
    // The centred view at scale 1, as the view stands after construction.
    [[nodiscard]] BoardViewport defaultViewport() const;

private:
    void buildSquares();
    [[nodiscard]] BoardViewport currentViewport() const;
    [[nodiscard]] std::optional<std::string> moverColor() const;
    void placeTile(const LetterTileRef& tile, platform::Point dragPosition, SquarePos target, PlacementStart start,
                   bool applyLimit, std::optional<SquarePos> slideFrom = std::nullopt);
    void unlinkFromSquare(LetterTileData& tile);
    [[nodiscard]] BoardSquare* nearestFreeSquareAround(const BoardSquare& centre, const LetterTileData& tile,
                                                       bool ignoreSquareColor, platform::Point from);
    [[nodiscard]] std::optional<int> rowUnder(double y, const BoardViewport& vp) const;
    [[nodiscard]] std::optional<int> columnUnder(double x, const BoardViewport& vp) const;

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
