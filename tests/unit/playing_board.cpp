// The board model: geometry, zones and owners, linking, drops with the colour rule and
// the ring search, the limit of two moved tiles, and the scan for words.
#include <gtest/gtest.h>

#include <cmath>

#include "core/Constants.h"
#include "game/PlayingBoard.h"
#include "platform/Clock.h"

namespace wd {
namespace {

// The layout numbers used throughout: a rack tile is 800 / 7 ≈ 114.29 wide, which leaves a scroll
// view 1200 − 228.57 − 166.29 ≈ 805.14 high.
constexpr double kContentWidth = 800;
constexpr double kRackTile = 800.0 / 7;
constexpr double kScrollViewHeight = 1200 - 2 * kRackTile - (kRackTile + 52);

// Where the board lies on screen, as a board view would hold it: square (r, c) is centred
// at (viewLeft + scrollX + boardX + scale × tileWidth × (c − N), … (r − N)).
struct BoardViewport {
    double scale = 1;
    double scrollX = 0, scrollY = 0;
    double boardX = 0, boardY = 0;
    double viewLeft = 0, viewTop = 0;
};

struct ContentPoint {
    double x = 0, y = 0;
};

// Stands in for the view around a real board: it turns content points into board drops and keeps
// the placements the board hands back. The clock comes first, so it outlives the match created
// from it.
struct BoardFixture {
    platform::ManualClock clock;
    std::shared_ptr<MatchState> match;
    std::vector<TilePlacement> placements;
    // Counts along with placements but is not reset when a test clears that list.
    int clicks = 0;
    std::optional<BoardViewport> viewport;  // none: the board's centred default
    std::unique_ptr<PlayingBoard> board;

    // Sets the same players in every game of the match, so the result does not depend on which
    // game is in play. This happens before the board is built, because square owners depend on the
    // first player.
    explicit BoardFixture(int size, const std::string& firstPlayer = blue, const std::string& toMove = blue) {
        match = std::make_shared<MatchState>(MatchState::create(clock));
        match->boardSize = size;
        for (auto& [key, g] : match->games) {
            g.firstTurnPlayer = firstPlayer;
            g.currentPlayerColor = toMove;
        }
        board = std::make_unique<PlayingBoard>(
            BoardLayoutParameters::forBoard(size, kContentWidth, kRackTile, kScrollViewHeight, match));
    }

    // The board's centre lies half a diagonal into the content, and scrolling moves the content
    // the opposite way, hence the minus signs. For size 11 the centre lands at x = −400 + 800 =
    // 400, the middle of the 800 wide display.
    [[nodiscard]] BoardViewport defaultViewport() const {
        const auto& p = board->parameters();
        BoardViewport vp;
        vp.scrollX = -p.scrollViewScrollToCenterX;
        vp.scrollY = -p.scrollViewScrollToCenterY;
        vp.boardX = vp.boardY = p.boardDiagonalLength / 2;
        return vp;
    }

    // A content point on the board, as the view maps it.
    [[nodiscard]] BoardDrop dropAt(ContentPoint c) const {
        const BoardViewport vp = viewport ? *viewport : defaultViewport();
        const int n = board->boardSize();
        const double tw = tileWidth();
        // The inverse of centreOf: take off the view, scroll and board offsets, undo the scale,
        // then add the centre square's own position, tileWidth × N. At size 11 and scale 1.875, a
        // point 136.36 right of the centre becomes 72.73, which is one column.
        return {{tw * n + (c.x - vp.viewLeft - vp.scrollX - vp.boardX) / vp.scale,
                 tw * n + (c.y - vp.viewTop - vp.scrollY - vp.boardY) / vp.scale},
                vp.scale};
    }

    // What the view does with a drop: every placement it is given clicks.
    std::optional<bool> drop(const LetterTileRef& t, ContentPoint c, bool ignoreColour = false) {
        // The result has three values in these tests: true when the tile ends on a square, even if
        // it was sent back to its old one; false when the square is refused and the tile has
        // nowhere to return to; empty when nothing moved.
        const DropOutcome outcome = board->tileWasDroppedOnBoard(t, dropAt(c), ignoreColour);
        record(outcome.placement);
        return outcome.placed;
    }
    // Unlike dragAndDrop, this does not disconnect the tile first, so the board still knows the
    // square it leaves.
    void place(const LetterTileRef& t, SquarePos square, PlacementStart start) {
        record(board->placeTileOntoBoard(t, square, start));
    }
    void record(const std::optional<TilePlacement>& p) {
        if (!p) return;
        placements.push_back(*p);
        ++clicks;
    }

    [[nodiscard]] double tileWidth() const { return board->parameters().tileWidth; }
    // Row and column N are the centre, so offsets are counted from there in scaled tile widths. A
    // test that sets a viewport must do so before calling this, or the point belongs to the
    // default view.
    [[nodiscard]] ContentPoint centreOf(int row, int col) const {
        const double unit = (viewport ? viewport->scale : 1.0) * tileWidth();
        const BoardViewport vp = viewport ? *viewport : defaultViewport();
        const int n = board->boardSize();
        return {vp.viewLeft + vp.scrollX + vp.boardX + unit * (col - n),
                vp.viewTop + vp.scrollY + vp.boardY + unit * (row - n)};
    }

    // The key must be unique within a test, since the board's maps of played and moved tiles are
    // looked up by it.
    LetterTileRef rackTile(int key, const std::string& color, const std::string& letter = "A", int value = 1) {
        auto t = std::make_shared<LetterTileData>();
        t->letterTileKey = key;
        t->playerColor = color;
        t->letter = letter;
        t->value = value;
        t->location = "rack";
        return t;
    }

    // A tile committed on a square in an earlier move.
    LetterTileRef committedTile(int key, const std::string& color, int row, int col, const std::string& letter = "E") {
        auto t = rackTile(key, color, letter);
        t->location = "board";
        t->alreadyPlayed = true;
        t->row = row;
        t->col = col;
        // Connecting reads the tile's row and column, so they must be set first.
        board->connectLetterTileToBoard(t);
        // The previous square is what makes this a tile with a home: refused drops and recalls
        // send it back there.
        t->previousBoardTile = SquarePos{row, col};
        return t;
    }

    // The tile is picked up (the drag disconnects it) and dropped on the centre of a square.
    std::optional<bool> dragAndDrop(const LetterTileRef& t, int row, int col, ContentPoint offset = {}) {
        // Frees the old square before the drop, so the tile neither blocks itself nor leaves a
        // stale link behind.
        board->disconnectLetterTileFromBoard(t);
        const auto c = centreOf(row, col);
        return drop(t, {c.x + offset.x, c.y + offset.y});
    }

    [[nodiscard]] std::optional<SquarePos> squareOf(const LetterTileRef& t) const { return t->boardTile; }
    // Checks the link from both ends. The square's pointer alone is not enough, because it can
    // remain after the tile has been linked elsewhere; boardTileIsOccupied rejects that case.
    [[nodiscard]] bool holds(int row, int col, const LetterTileRef& t) {
        const BoardSquare* sq = board->boardTile(row, col);
        return sq && sq->letterTile == t && board->boardTileIsOccupied(*sq);
    }
};

// ---- Geometry ------------------------------------------------------------------------

TEST(BoardGeometry, EverySize) {
    struct Row {
        int n, squares, apexMultiplier;
    };
    // The square count is the neutral n × n block plus four zones of k × k squares, with k = n / 2
    // rounded down. For 7 that is 49 + 4 × 9 = 85, and for 15 it is 225 + 4 × 49 = 421.
    for (const Row& row : std::vector<Row>{{7, 85, 3}, {9, 145, 4}, {11, 221, 5}, {13, 313, 6}, {15, 421, 7}}) {
        SCOPED_TRACE(row.n);
        BoardFixture f(row.n);
        const PlayingBoard& b = *f.board;
        const int n = row.n, k = n / 2, m = 2 * n - 1;
        EXPECT_EQ(b.numberOfColumnsAndRows(), m);
        EXPECT_EQ(static_cast<int>(b.squares().size()), row.squares);
        EXPECT_EQ(b.maxBoardTileIndex(), row.squares);
        EXPECT_EQ(b.winScoreMultipler(), row.apexMultiplier);
        // The grid has m rows and columns but only a diamond of it is board, so a corner lookup
        // gives null and callers must check for it.
        EXPECT_EQ(b.boardTile(1, 1), nullptr);
        EXPECT_EQ(b.boardTile(m, m), nullptr);

        std::map<std::string, int> perZone;
        for (const auto& sq : b.squares()) ++perZone[sq.scoringZone];
        EXPECT_EQ(perZone["none"], n * n);
        // Looking up a zone that was never counted inserts 0, so a misspelt or absent zone fails
        // here rather than being passed over.
        for (const char* zone : {"top", "left", "right", "bottom"}) EXPECT_EQ(perZone[zone], k * k) << zone;

        // Row-major order: top, left, right, bottom. The vectors are compared as wholes, so the
        // order is part of the contract.
        const std::vector<SquarePos> apexes = {{1, n}, {n, 1}, {n, m}, {m, n}};
        EXPECT_EQ(b.apexSquares(), apexes);
        for (const auto& pos : apexes) {
            const BoardSquare* sq = b.boardTile(pos.row, pos.col);
            ASSERT_NE(sq, nullptr);
            EXPECT_TRUE(sq->isApexTile);
            EXPECT_TRUE(sq->isColored);
            EXPECT_EQ(sq->scoreMultiplier, k);
        }
        const BoardSquare* centre = b.centerSquare();
        ASSERT_NE(centre, nullptr);
        EXPECT_EQ(centre->pos(), (SquarePos{n, n}));
        EXPECT_TRUE(centre->isCenterTile);
        EXPECT_EQ(centre->scoreMultiplier, 0);
        EXPECT_EQ(centre->scoringZone, "none");
        EXPECT_EQ(centre->playerColor, "none");
        EXPECT_FALSE(centre->isColored);
        int centres = 0;
        for (const auto& sq : b.squares()) centres += sq.isCenterTile ? 1 : 0;
        EXPECT_EQ(centres, 1);

        // Ids run in row-major order; positions are tileWidth × col, tileWidth × row.
        EXPECT_EQ(b.boardTile(1, n)->boardTileID, 1);
        EXPECT_EQ(b.boardTile(2, n - 1)->boardTileID, 2);
        // The last id equals the number of squares, so ids start at 1 and leave no gaps.
        EXPECT_EQ(b.boardTile(m, n)->boardTileID, row.squares);
        EXPECT_DOUBLE_EQ(b.boardTile(2, n)->x, f.tileWidth() * n);
        EXPECT_DOUBLE_EQ(b.boardTile(2, n)->y, f.tileWidth() * 2);
    }
}

TEST(BoardGeometry, SampleZonesAndMultipliersOfSize7) {
    BoardFixture f(7);
    struct Case {
        int row, col;
        std::string zone;
        int multiplier;
    };
    // In these samples the multiplier is the number of squares beyond the neutral block, which
    // spans rows and columns 4 to 10. Thus (11, 7) is one row past it and scores 1, (13, 7) is
    // three rows past and scores 3, and (10, 7) is still inside with 0.
    for (const Case& c : std::vector<Case>{{2, 7, "top", 2},
                                           {7, 3, "left", 1},
                                           {7, 11, "right", 1},
                                           {13, 7, "bottom", 3},
                                           {4, 7, "none", 0},
                                           {7, 7, "none", 0},
                                           {7, 1, "left", 3},
                                           {3, 7, "top", 1},
                                           {11, 7, "bottom", 1},
                                           {10, 7, "none", 0}}) {
        const BoardSquare* sq = f.board->boardTile(c.row, c.col);
        ASSERT_NE(sq, nullptr) << c.row << "," << c.col;
        EXPECT_EQ(sq->scoringZone, c.zone) << c.row << "," << c.col;
        EXPECT_EQ(sq->scoreMultiplier, c.multiplier) << c.row << "," << c.col;
    }
    // Zone squares with row and column both even or both odd are filled.
    EXPECT_TRUE(f.board->boardTile(2, 6)->isColored);
    // Row 2 is even and column 7 odd, so this zone square stays unfilled.
    EXPECT_FALSE(f.board->boardTile(2, 7)->isColored);
    EXPECT_FALSE(f.board->boardTile(6, 6)->isColored);  // neutral squares never
    EXPECT_EQ(f.board->boardTileWithKey("7,13")->pos(), (SquarePos{7, 13}));
    EXPECT_EQ(f.board->boardTileWithKey("1,1"), nullptr);
    // A key with the wrong separator gives null, just like a well-formed key outside the diamond.
    EXPECT_EQ(f.board->boardTileWithKey("7;13"), nullptr);
}

TEST(BoardGeometry, OwnersFollowTheFirstPlayerOfTheGameInPlay) {
    struct Case {
        std::string first, bottom, left, top, right;
    };
    // The first player owns the bottom, and the owners then follow clockwise in the fixed cycle
    // blue, green, red, yellow. Starting with Red, the left zone is Yellow's, the top Blue's and
    // the right Green's.
    for (const Case& c : std::vector<Case>{{blue, blue, green, red, yellow},
                                           {red, red, yellow, blue, green},
                                           {green, green, red, yellow, blue},
                                           {yellow, yellow, blue, green, red}}) {
        SCOPED_TRACE(c.first);
        BoardFixture f(11, c.first);
        // One tip is checked for each zone: bottom, left, top and right, then the neutral centre.
        EXPECT_EQ(f.board->boardTile(21, 11)->playerColor, c.bottom);
        EXPECT_EQ(f.board->boardTile(11, 1)->playerColor, c.left);
        EXPECT_EQ(f.board->boardTile(1, 11)->playerColor, c.top);
        EXPECT_EQ(f.board->boardTile(11, 21)->playerColor, c.right);
        EXPECT_EQ(f.board->boardTile(11, 11)->playerColor, "none");
    }
}

TEST(BoardGeometry, OnlineOwnersUseTheViewersCurrentGame) {
    platform::ManualClock clock;
    auto match = std::make_shared<MatchState>(MatchState::create(clock));
    match->matchType = turnBasedPlay;
    match->boardSize = 7;
    MatchPlayer me;
    me.username = "ann";
    me.color = green;
    // The game number comes from the player whose username matches the login hook. Only game 2 is
    // given Green as first player here, so a board that read another game would not be told to put
    // Green at the bottom.
    me.gameNumberInProgress = 2;
    match->players = {{green, me}, {red, MatchPlayer{}}};
    match->game(2)->firstTurnPlayer = green;
    PlayingBoard::Hooks hooks;
    hooks.loggedInUsername = [] { return std::optional<std::string>("ann"); };
    PlayingBoard b(BoardLayoutParameters::forBoard(7, kContentWidth, kRackTile, kScrollViewHeight, match), hooks);
    EXPECT_EQ(b.boardTile(13, 7)->playerColor, green);
}

TEST(BoardLayout, ParametersFromTheDisplayWidth) {
    // The layout can be computed without a match; only the sizes matter here.
    const auto p = BoardLayoutParameters::forBoard(11, 800, kRackTile, kScrollViewHeight, nullptr);
    EXPECT_DOUBLE_EQ(p.tileWidth, 800.0 / 11);
    EXPECT_DOUBLE_EQ(p.boardTileDiagonalLength, 800.0 / 11 * std::sqrt(2.0));
    // 1600 is 22 tile widths of 72.73, one more than the 21 columns. Squares are centred at
    // tileWidth × col, so column 1 lies one width from the near edge and column 21 one width from
    // the far edge.
    EXPECT_NEAR(p.boardDiagonalLength, 1600, 1e-9);
    EXPECT_EQ(p.numberOfColumnsAndRowsForBoard, 21);
    // Rack tiles shrink to fit a square: 72.73 / 114.29 ≈ 0.64.
    EXPECT_DOUBLE_EQ(p.letterTileScaleOnBoard, (800.0 / 11) / kRackTile);
    EXPECT_DOUBLE_EQ(p.scrollViewScrollToCenterX, 400);
    // The vertical scroll is half of what does not fit: (1600 − 805.14) / 2 ≈ 397.43.
    EXPECT_NEAR(p.scrollViewScrollToCenterY, (1600 - kScrollViewHeight) / 2, 1e-9);
    EXPECT_FALSE(p.drawCornerLogo);
}

// ---- Linking -------------------------------------------------------------------------

TEST(BoardLinking, ConnectSetsScoreAndDisconnectClearsIt) {
    BoardFixture f(7);
    auto t = f.rackTile(17, blue, "F", 4);
    t->row = 12;  // bottom zone, multiplier 2
    t->col = 7;
    // The test enters the tile in the played map itself, so that the disconnect below has an entry
    // to remove.
    f.board->playedLetterTiles[17] = t;
    f.board->connectLetterTileToBoard(t);
    BoardSquare* sq = f.board->boardTile(12, 7);
    EXPECT_EQ(sq->letterTile, t);
    // Letter value 4 times the square's multiplier 2.
    EXPECT_EQ(sq->score, 8);
    EXPECT_EQ(t->boardTileID, sq->boardTileID);
    EXPECT_EQ(t->boardTile, (SquarePos{12, 7}));
    EXPECT_TRUE(f.board->boardTileIsOccupied(*sq));

    f.board->disconnectLetterTileFromBoard(t);
    EXPECT_EQ(sq->letterTile, nullptr);
    EXPECT_FALSE(sq->score.has_value());
    // Disconnecting clears all four position fields, so a caller that needs the old square must
    // read it beforehand.
    EXPECT_FALSE(t->row || t->col || t->boardTile || t->boardTileID);
    EXPECT_FALSE(f.board->playedLetterTiles.contains(17));
    EXPECT_FALSE(f.board->boardTileIsOccupied(*sq));

    f.board->disconnectLetterTileFromBoard(nullptr);  // nothing for no tile
    auto nowhere = f.rackTile(18, blue);
    nowhere->row = 1;  // (1, 1) lies outside the diamond
    nowhere->col = 1;
    // Connecting to a position without a square leaves the tile unlinked instead of failing.
    f.board->connectLetterTileToBoard(nowhere);
    EXPECT_FALSE(nowhere->boardTile.has_value());
}

TEST(BoardLinking, AStaleLinkIsNotOccupiedButCountsInTheWordWalk) {
    BoardFixture f(7);
    auto a = f.rackTile(1, blue, "A");
    auto b = f.rackTile(5, blue, "B");
    a->row = 6;
    a->col = 6;
    f.board->connectLetterTileToBoard(a);
    b->row = 6;
    b->col = 7;
    f.board->connectLetterTileToBoard(b);
    // a is linked again elsewhere without being disconnected: (6, 6) keeps a stale link.
    a->row = 9;
    a->col = 9;
    f.board->connectLetterTileToBoard(a);
    // The square still points at a, but a's own link now says (9, 9), and occupancy needs the two
    // to agree.
    EXPECT_FALSE(f.board->boardTileIsOccupied(*f.board->boardTile(6, 6)));
    const auto words = f.board->allWordsOnBoard();
    ASSERT_EQ(words.size(), 1U);
    // The word scan follows the square's pointer alone, so the stale A still joins B in row 6.
    // Code that moves a tile must disconnect it first, or the scan finds words that are no longer
    // laid.
    EXPECT_EQ(words[0].key, "AB.hor6");
}

// ---- Drops ---------------------------------------------------------------------------

TEST(BoardDrop, OwnZoneAndNeutralAreaTakeARackTile) {
    // One square in Blue's own zone, then the centre and another neutral square.
    for (SquarePos target : {SquarePos{12, 7}, SquarePos{7, 7}, SquarePos{5, 9}}) {
        BoardFixture f(7);  // pass-and-play, Blue to move: Blue owns the bottom zone
        auto t = f.rackTile(1, blue);
        const auto c = f.centreOf(target.row, target.col);
        // A few units off centre is far less than half a tile width, about 57, so the drop still
        // hits the same square.
        EXPECT_EQ(f.drop(t, {c.x + 3, c.y - 2}), true);
        EXPECT_EQ(f.squareOf(t), target);
        EXPECT_TRUE(f.board->playedLetterTiles.contains(1));
        ASSERT_EQ(f.placements.size(), 1U);
        EXPECT_EQ(f.placements[0].square, target);
        // It comes from the drop point (the view starts it where the finger let go).
        EXPECT_EQ(f.placements[0].start, PlacementStart::FromDrop);
        EXPECT_EQ(f.clicks, 1);
    }
}

TEST(BoardDrop, OpponentsZoneRefusesARackTileAndReturnsACommittedOne) {
    BoardFixture f(7);
    auto rack = f.rackTile(1, blue);
    // A rack tile has no previous square, so refusal leaves it off the board and records no
    // placement.
    EXPECT_EQ(f.dragAndDrop(rack, 2, 7), false);  // top zone: Red's
    EXPECT_FALSE(rack->boardTile.has_value());
    EXPECT_TRUE(f.board->playedLetterTiles.empty());
    EXPECT_TRUE(f.placements.empty());

    auto committed = f.committedTile(60, green, 5, 5);
    // True although the zone refused it: the committed tile was put back on (5, 5), and the result
    // reports that it lies on the board.
    EXPECT_EQ(f.dragAndDrop(committed, 7, 12), true);  // right zone: Yellow's
    EXPECT_EQ(f.squareOf(committed), (SquarePos{5, 5}));
    // Being sent home is not a move, so it uses up none of the two allowed.
    EXPECT_FALSE(committed->wendraked);
    EXPECT_TRUE(f.board->wendrakedLetterTiles.empty());
}

TEST(BoardDrop, OutsideTheDiamondIsARefusedSquare) {
    BoardFixture f(7);
    auto rack = f.rackTile(1, blue);
    EXPECT_EQ(f.dragAndDrop(rack, 1, 1), false);  // the corner of the bounding square
    auto committed = f.committedTile(60, green, 6, 6);
    // (13, 13) has a row and a column but no square. It is treated like a refused zone, so the
    // committed tile goes home.
    EXPECT_EQ(f.dragAndDrop(committed, 13, 13), true);
    EXPECT_EQ(f.squareOf(committed), (SquarePos{6, 6}));
    // Beyond the board entirely: no row, so nothing at all.
    auto far = f.rackTile(2, blue);
    const auto c = f.centreOf(7, 7);
    EXPECT_EQ(f.drop(far, {c.x, c.y + 10000}), std::nullopt);
}

TEST(BoardDrop, TheMoverMayUseNoZoneWithoutASeat) {
    BoardFixture f(7);
    f.match->matchType = turnBasedPlay;  // online, and nobody logged in: no mover colour
    auto t = f.rackTile(1, blue);
    // Without a mover colour even the bottom zone is closed, while the neutral area below stays
    // open.
    EXPECT_EQ(f.dragAndDrop(t, 12, 7), false);
    EXPECT_EQ(f.dragAndDrop(t, 7, 7), true);
}

TEST(BoardDrop, IgnoreColourLetsATileGoOnAnyFreeSquare) {
    BoardFixture f(7);
    auto t = f.rackTile(1, blue);
    const auto c = f.centreOf(2, 7);
    // (2, 7) is in Red's zone, where the same tile is refused when the flag is off.
    EXPECT_EQ(f.drop(t, c, true), true);
    EXPECT_EQ(f.squareOf(t), (SquarePos{2, 7}));
}

TEST(BoardDrop, OccupiedSquareSendsTheTileToTheNearestFreeSquareOfTheFirstRing) {
    BoardFixture f(7);
    auto occupant = f.committedTile(8, blue, 7, 7);
    auto t = f.rackTile(1, blue);
    // Dropped right of the centre of the occupied square: its right neighbour is nearest.
    EXPECT_EQ(f.dragAndDrop(t, 7, 7, {f.tileWidth() * 0.3, 0}), true);
    // The drop point is 0.3 widths right of the centre, so it still hits (7, 7). From there (7, 8)
    // is 0.7 widths away, while (6, 7) and (8, 7) are about 1.04.
    EXPECT_EQ(f.squareOf(t), (SquarePos{7, 8}));
    EXPECT_TRUE(f.holds(7, 7, occupant));
}

TEST(BoardDrop, RingTiesGoToTheLowestSquareId) {
    BoardFixture f(7);
    // The side neighbours are one width from the drop point and the diagonal ones about 1.41, so
    // only the four sides compete.
    f.committedTile(8, blue, 7, 7);
    auto t = f.rackTile(1, blue);
    // Dead centre: the four side neighbours are equally near; (6, 7) comes first in row order.
    EXPECT_EQ(f.dragAndDrop(t, 7, 7), true);
    EXPECT_EQ(f.squareOf(t), (SquarePos{6, 7}));
    // With (6, 7) taken too, (7, 6) is next in row order among the remaining three.
    auto u = f.rackTile(2, blue);
    EXPECT_EQ(f.dragAndDrop(u, 7, 7), true);
    EXPECT_EQ(f.squareOf(u), (SquarePos{7, 6}));
}

TEST(BoardDrop, RingCandidatesFollowTheTilesColourNotTheMovers) {
    // (7, 4) is neutral and borders the left zone, owned by Green when Blue starts.
    BoardFixture f(7);
    f.committedTile(9, blue, 7, 4);
    auto green = f.committedTile(60, wd::green, 5, 6);
    // Lifts the green tile by hand, because the drop below needs a chosen point and not the centre
    // of a square.
    f.board->disconnectLetterTileFromBoard(green);
    const auto c = f.centreOf(7, 4);
    // Still over the occupied (7, 4), but only 0.55 widths from (7, 3), which makes that the
    // nearest neighbour.
    const ContentPoint leftOfCentre{c.x - f.tileWidth() * 0.45, c.y};
    EXPECT_EQ(f.drop(green, leftOfCentre), true);
    // Blue is to move, so a search by the mover's colour would have skipped Green's zone and ended
    // on a neutral square.
    EXPECT_EQ(f.squareOf(green), (SquarePos{7, 3}));

    auto blue = f.rackTile(1, wd::blue);
    EXPECT_EQ(f.drop(blue, leftOfCentre), true);
    EXPECT_EQ(f.board->boardTile(*blue->boardTile)->scoringZone, "none");
}

TEST(BoardDrop, NoCandidateWithinNMinusOneRingsMovesNothing) {
    BoardFixture f(7);
    // Fill every free square of Blue's zone and of the neutral area except the bottom apex,
    // which lies nine rows below (4, 4): beyond the six rings searched.
    int key = 1;
    for (const auto& sq : f.board->squares()) {
        // Other players' zones are left empty on purpose: their squares are free but closed to a
        // blue tile, so they must not be found.
        if (sq.playerColor != "none" && sq.playerColor != blue) continue;
        if (sq.pos() == SquarePos{13, 7}) continue;
        f.committedTile(key++, blue, sq.row, sq.col);
    }
    // Key 200 stays clear of the keys used by the fill, which end at 57: 49 neutral squares plus 8
    // of Blue's 9.
    auto t = f.rackTile(200, blue);
    const auto before = f.placements.size();
    // Empty, not false: the square itself was allowed, but the search found no room. The tile is
    // left without a square and no placement is made.
    EXPECT_EQ(f.dragAndDrop(t, 4, 4), std::nullopt);
    EXPECT_FALSE(t->boardTile.has_value());
    EXPECT_EQ(f.placements.size(), before);

    // Dropped on an occupied square next to the free apex, it finds the apex.
    EXPECT_EQ(f.dragAndDrop(t, 12, 7), true);
    // The apex is in the first ring around (12, 7), so the limit is on distance and not on how
    // full the board is.
    EXPECT_EQ(f.squareOf(t), (SquarePos{13, 7}));
}

TEST(BoardDrop, HitTestFollowsTheViewsScaleAndScroll) {
    BoardFixture f(11);
    BoardViewport zoomed;
    zoomed.scale = 1.875;
    // Half the diagonal of the zoomed board: 1600 × 1.875 / 2 = 1500. With the scroll of −1200,
    // the board's centre appears at x = 300.
    zoomed.boardX = zoomed.boardY = 1600 * 1.875 / 2;
    zoomed.scrollX = -1200;
    zoomed.scrollY = -900;
    zoomed.viewTop = 166;
    f.viewport = zoomed;
    auto t = f.rackTile(1, blue);
    const auto c = f.centreOf(9, 13);
    // Within half a zoomed square of the centre, on both axes.
    const double reach = f.tileWidth() * 1.875 / 2;
    // 0.9 of the reach is about 61 units. Half an unzoomed tile is only about 36, so a hit test
    // that ignored the scale would pick another square.
    EXPECT_EQ(f.drop(t, {c.x + reach * 0.9, c.y - reach * 0.9}), true);
    EXPECT_EQ(f.squareOf(t), (SquarePos{9, 13}));

    // On the edge shared by rows 9 and 10 the lower number wins.
    auto u = f.rackTile(2, blue);
    // The shared edge is half a zoomed square below the centre of row 9. Column 12 is used because
    // (9, 13) is already taken.
    EXPECT_EQ(f.drop(u, {f.centreOf(9, 12).x, c.y + reach}), true);
    EXPECT_EQ(f.squareOf(u), (SquarePos{9, 12}));
}

// ---- Moved (wendraked) tiles ---------------------------------------------------------

TEST(BoardMovedTiles, AThirdMovedTileGoesBackAndTheListKeepsTwo) {
    BoardFixture f(7);
    auto a = f.committedTile(101, red, 6, 6);
    auto b = f.committedTile(102, red, 6, 7);
    auto c = f.committedTile(103, red, 6, 8);
    EXPECT_EQ(f.dragAndDrop(a, 9, 6), true);
    EXPECT_EQ(f.dragAndDrop(b, 9, 7), true);
    // A move is counted once a committed tile rests on a square other than its previous one.
    EXPECT_TRUE(a->wendraked && b->wendraked);
    EXPECT_EQ(f.board->wendrakedLetterTiles.size(), 2U);

    // Two tiles are already away from home, so the third is returned although (9, 8) is free and
    // neutral. The drop still gives true.
    EXPECT_EQ(f.dragAndDrop(c, 9, 8), true);
    EXPECT_EQ(f.squareOf(c), (SquarePos{6, 8}));
    EXPECT_FALSE(c->wendraked);
    EXPECT_EQ(f.board->wendrakedLetterTiles.size(), 2U);
    EXPECT_FALSE(f.board->wendrakedLetterTiles.contains(103));
    // The placement names the square where the tile really ended, which is what a view has to
    // draw.
    EXPECT_EQ(f.placements.back().square, (SquarePos{6, 8}));

    // A moved tile may move again; back on its own previous square it leaves the list.
    EXPECT_EQ(f.dragAndDrop(a, 9, 5), true);
    // The limit counts tiles and not moves: a second move of a leaves two entries.
    EXPECT_EQ(f.board->wendrakedLetterTiles.size(), 2U);
    // The previous square is still (6, 6) after two moves, since moving within a turn does not
    // change it. Reaching it again frees a place in the list.
    EXPECT_EQ(f.dragAndDrop(a, 6, 6), true);
    EXPECT_FALSE(a->wendraked);
    EXPECT_EQ(f.board->wendrakedLetterTiles.size(), 1U);
    EXPECT_EQ(f.dragAndDrop(c, 9, 8), true);  // now the second one is allowed
    EXPECT_EQ(f.squareOf(c), (SquarePos{9, 8}));
}

TEST(BoardMovedTiles, PlacingFromTheCurrentSquareSlidesFromThere) {
    BoardFixture f(7);
    auto a = f.committedTile(101, red, 6, 6);
    EXPECT_EQ(f.dragAndDrop(a, 9, 6), true);
    // Drops the record of the drag, so that index 0 below is the direct placement.
    f.placements.clear();
    // The tile is still linked to (9, 6) here. The board must read that as the start square before
    // it unlinks the tile; disconnecting beforehand would lose it.
    f.place(a, *a->previousBoardTile, PlacementStart::FromCurrentSquare);
    EXPECT_EQ(f.squareOf(a), (SquarePos{6, 6}));
    // The placement also cleared the square it left, so no stale link remains for the word scan.
    EXPECT_EQ(f.board->boardTile(9, 6)->letterTile, nullptr);
    ASSERT_EQ(f.placements.size(), 1U);
    EXPECT_EQ(f.placements[0].start, PlacementStart::FromCurrentSquare);
    EXPECT_EQ(f.placements[0].startSquare, (SquarePos{9, 6}));
    EXPECT_TRUE(f.board->wendrakedLetterTiles.empty());
}

// A moved tile sent back to its previous square while a tile laid this turn lies there
// takes the nearest free square around it instead of covering that tile.
TEST(BoardMovedTiles, ReturnNeverCoversATileLaidOnThePreviousSquare) {
    BoardFixture f(7);
    auto a = f.committedTile(101, red, 6, 6);
    EXPECT_EQ(f.dragAndDrop(a, 9, 9), true);
    auto x = f.rackTile(1, blue, "X");
    EXPECT_EQ(f.dragAndDrop(x, 6, 6), true);  // laid on a's previous square

    // a is dropped on a refused square: back towards (6, 6), which x holds.
    EXPECT_EQ(f.dragAndDrop(a, 2, 7), true);
    EXPECT_TRUE(f.holds(6, 6, x));
    ASSERT_TRUE(a->boardTile.has_value());
    EXPECT_NE(*a->boardTile, (SquarePos{6, 6}));
    // The larger of the row and column gaps is 1, so a lies on one of the eight squares of the
    // first ring around (6, 6).
    EXPECT_EQ(std::max(std::abs(a->boardTile->row - 6), std::abs(a->boardTile->col - 6)), 1);
    EXPECT_TRUE(f.holds(a->boardTile->row, a->boardTile->col, a));
    EXPECT_TRUE(a->wendraked);  // it did not reach its previous square
    EXPECT_TRUE(f.board->wendrakedLetterTiles.contains(101));

    // The same holds for a direct placement (a recall of one tile).
    auto b = f.committedTile(102, red, 8, 8);
    EXPECT_EQ(f.dragAndDrop(b, 9, 8), true);
    auto y = f.rackTile(2, blue, "Y");
    EXPECT_EQ(f.dragAndDrop(y, 8, 8), true);
    // The recall names (8, 8) directly, yet y lies there, so the board must look for a free square
    // here as it does for drops.
    f.place(b, SquarePos{8, 8}, PlacementStart::FromCurrentSquare);
    EXPECT_TRUE(f.holds(8, 8, y));
    EXPECT_TRUE(b->boardTile && *b->boardTile != (SquarePos{8, 8}));
}

TEST(BoardMovedTiles, TwoTilesThatSwappedSquaresBothGetHome) {
    BoardFixture f(7);
    auto a = f.committedTile(101, red, 6, 6);
    auto b = f.committedTile(102, red, 6, 7);
    EXPECT_EQ(f.dragAndDrop(a, 9, 9), true);  // a leaves (6, 6)
    EXPECT_EQ(f.dragAndDrop(b, 6, 6), true);  // b takes it
    f.placements.clear();
    // Both tiles have to leave their squares before either is put back. Returning a while b still
    // lay on (6, 6) would find that square taken and push a to a neighbour.
    for (const auto& p : f.board->returnWendrakedTilesToPreviousSquares()) f.record(p);
    EXPECT_TRUE(f.holds(6, 6, a));
    EXPECT_TRUE(f.holds(6, 7, b));
    EXPECT_FALSE(a->wendraked || b->wendraked);
    EXPECT_TRUE(f.board->wendrakedLetterTiles.empty());
    EXPECT_EQ(f.board->boardTile(9, 9)->letterTile, nullptr);
    ASSERT_EQ(f.placements.size(), 2U);
    for (const auto& p : f.placements) {
        EXPECT_EQ(p.start, PlacementStart::FromCurrentSquare);
        // The start squares are those from before the call, even though both tiles were moved
        // within it: a slides from (9, 9) and b from (6, 6).
        EXPECT_EQ(p.startSquare, p.tile == a ? (SquarePos{9, 9}) : (SquarePos{6, 6}));
    }
}

// ---- Words and the apex test ---------------------------------------------------------

TEST(BoardWords, CatExample) {
    BoardFixture f(7);
    // Links a tile directly, without a drop, so neither the colour rule nor the ring search can
    // shift the letters.
    auto lay = [&](int key, const std::string& letter, int row, int col) {
        auto t = f.rackTile(key, blue, letter);
        t->row = row;
        t->col = col;
        f.board->connectLetterTileToBoard(t);
        return t;
    };
    auto c = lay(6, "C", 5, 6);
    lay(1, "A", 5, 7);
    lay(41, "T", 5, 8);
    // A lone tile forms no word, so X adds nothing to the first scan.
    lay(48, "X", 9, 9);
    auto words = f.board->allWordsOnBoard();
    ASSERT_EQ(words.size(), 1U);
    EXPECT_EQ(words[0].word, "CAT");
    // The key is the word, then hor or ver, then the number of its row or column.
    EXPECT_EQ(words[0].key, "CAT.hor5");
    ASSERT_EQ(words[0].boardTiles.size(), 3U);
    EXPECT_EQ(words[0].boardTiles[0].pos(), (SquarePos{5, 6}));
    EXPECT_EQ(words[0].boardTiles[1].pos(), (SquarePos{5, 7}));
    EXPECT_EQ(words[0].boardTiles[2].pos(), (SquarePos{5, 8}));
    EXPECT_EQ(words[0].boardTiles[0].letterTile, c);

    // A column word through the C comes after all row words; a row word below too.
    lay(29, "O", 6, 6);
    lay(2, "N", 10, 9);
    // This O closes NO in row 10, and the N beside it also stands under the X at (9, 9), which
    // makes XN in column 9.
    lay(3, "O", 10, 10);
    words = f.board->allWordsOnBoard();
    std::vector<std::string> keys;
    for (const auto& w : words) keys.push_back(w.key);
    // Rows come first from top to bottom, then columns from left to right. The comparison is
    // exact, so callers may rely on this order.
    EXPECT_EQ(keys, (std::vector<std::string>{"CAT.hor5", "NO.hor10", "CO.ver6", "XN.ver9"}));
}

TEST(BoardWords, ATileWithoutALetterNeitherExtendsNorClosesARun) {
    BoardFixture f(7);
    int key = 1;
    for (auto [col, letter] : std::vector<std::pair<int, std::string>>{{5, "A"}, {6, ""}, {7, "B"}}) {
        auto t = f.rackTile(key++, blue, letter);
        t->row = 7;
        t->col = col;
        f.board->connectLetterTileToBoard(t);
    }
    const auto words = f.board->allWordsOnBoard();
    ASSERT_EQ(words.size(), 1U);
    // The blank tile in column 6 is stepped over, so A and B join across it. An empty square would
    // have ended the run.
    EXPECT_EQ(words[0].key, "AB.hor7");
    // The blank's square is not listed, so the squares of a word need not be adjacent.
    EXPECT_EQ(words[0].boardTiles.size(), 2U);
}

TEST(BoardWords, EqualWordsOnOneLineShareAKey) {
    BoardFixture f(7);
    int key = 1;
    for (auto [col, letter] : std::vector<std::pair<int, std::string>>{{2, "A"}, {3, "T"}, {5, "A"}, {6, "T"}}) {
        auto t = f.rackTile(key++, blue, letter);
        t->row = 7;
        t->col = col;
        f.board->connectLetterTileToBoard(t);
    }
    // The empty column 4 splits the row into two runs.
    const auto words = f.board->allWordsOnBoard();
    ASSERT_EQ(words.size(), 2U);
    EXPECT_EQ(words[0].key, "AT.hor7");
    // A key does not identify one word on the board: storing these by key would merge them, and
    // the squares are needed to tell them apart.
    EXPECT_EQ(words[1].key, "AT.hor7");
}

TEST(BoardApex, ATileOnAnyTipCounts) {
    for (SquarePos apex : {SquarePos{1, 7}, SquarePos{7, 1}, SquarePos{7, 13}, SquarePos{13, 7}}) {
        // A fresh board for each tip shows that one tile on that tip alone is enough.
        BoardFixture f(7);
        EXPECT_FALSE(f.board->isThereATileOnAnApexStar());
        auto t = f.rackTile(1, blue);
        t->row = apex.row;
        t->col = apex.col;
        f.board->connectLetterTileToBoard(t);
        EXPECT_TRUE(f.board->isThereATileOnAnApexStar());
        // With no match loaded the answer is false, whatever was laid before.
        f.board->setLoadedMatchState(nullptr);
        EXPECT_FALSE(f.board->isThereATileOnAnApexStar());
    }
}

TEST(BoardApex, NoSquaresForASizeThatIsNoBoard) {
    // Size 0 with no match must still give a usable, empty board: the queries return nothing
    // instead of failing.
    PlayingBoard b(BoardLayoutParameters::forBoard(0, kContentWidth, kRackTile, kScrollViewHeight, nullptr));
    EXPECT_TRUE(b.squares().empty());
    EXPECT_FALSE(b.isThereATileOnAnApexStar());
    EXPECT_TRUE(b.allWordsOnBoard().empty());
    // The fallback is 7, the same value as a board of size 15 gives, and not the 0 that halving
    // the size would yield.
    EXPECT_EQ(b.winScoreMultipler(), 7);
}

}  // namespace
}  // namespace wd
