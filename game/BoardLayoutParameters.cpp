/*
 * Derives the sizes of a board laid out on its diagonal, and the point to scroll to for its
 * centre, from the board size and content width.
 */
#include "game/BoardLayoutParameters.h"

#include <cmath>

namespace wd {

BoardLayoutParameters BoardLayoutParameters::forBoard(int boardSize, double contentWidth,
                                                      double rackTileWidthAndHeight, double scrollViewHeight,
                                                      std::shared_ptr<MatchState> match) {
    BoardLayoutParameters p;
    p.loadedMatchState = std::move(match);
    // Leaves before the division by boardSize, with the match already stored.
    if (boardSize < 1) return p;  // no board: no squares
    p.tileWidth = contentWidth / boardSize;
    p.boardTileDiagonalLength = std::sqrt(2 * p.tileWidth * p.tileWidth);
    p.boardWidth = p.boardTileDiagonalLength * boardSize;
    // For boardSize 10 and contentWidth 800, tileWidth is 80, boardWidth about 1131 and this 1600,
    // twice the content width.
    p.boardDiagonalLength = std::sqrt(2 * p.boardWidth * p.boardWidth);
    p.numberOfColumnsAndRowsForBoard = 2 * boardSize - 1;
    p.letterTileScaleOnBoard = rackTileWidthAndHeight > 0 ? p.tileWidth / rackTileWidthAndHeight : 1;
    p.scrollViewScrollToCenterX = contentWidth / 2;
    // Negative when the scroll view is taller than the board's diagonal.
    p.scrollViewScrollToCenterY = (p.boardDiagonalLength - scrollViewHeight) / 2;
    return p;
}

}  // namespace wd
