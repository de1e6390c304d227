#pragma once
// The geometry record that the game and tile-messaging screens hand to the board.
#include <memory>
#include <optional>

#include "match/MatchState.h"

namespace wd {

struct BoardLayoutParameters {
    double tileWidth = 0;                // W / N: the side of one square
    double boardTileDiagonalLength = 0;  // tileWidth × √2
    double boardWidth = 0;               // boardTileDiagonalLength × N
    double boardDiagonalLength = 0;      // boardWidth × √2 = 2W: the side of the scrolled content
    int numberOfColumnsAndRowsForBoard = 0;  // M = 2N − 1
    double letterTileScaleOnBoard = 0;   // tileWidth / Defaults.rackTileWidthAndHeight
    double scrollViewScrollToCenterX = 0;  // W / 2
    double scrollViewScrollToCenterY = 0;  // (boardDiagonalLength − Defaults.scrollViewHeight) / 2
    std::shared_ptr<MatchState> loadedMatchState;
    bool drawCornerLogo = false;  // true from the tile-messaging screen
    // Written by the board view each time it zooms in.
    std::optional<double> scrollViewScrollToCenterZoomedX, scrollViewScrollToCenterZoomedY,
        scrollViewScrollToFarRightAndBottomZoomed;

    // The record for a board of size N on a display W wide (Defaults.rackTileWidthAndHeight
    // and Defaults.scrollViewHeight come from the settings).
    [[nodiscard]] static BoardLayoutParameters forBoard(int boardSize, double contentWidth,
                                                        double rackTileWidthAndHeight, double scrollViewHeight,
                                                        std::shared_ptr<MatchState> match);

    [[nodiscard]] int boardSize() const { return (numberOfColumnsAndRowsForBoard + 1) / 2; }
};

}  // namespace wd
