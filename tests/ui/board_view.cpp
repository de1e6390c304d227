// The board view on the headless renderer, driven through the stage on the manual clock:
// the release snap, the double-tap zoom, the full view and its buttons, the zone scrolls,
// the snapshot, drops at every view scale and the cached board layer. Also writes a
// picture of every board size (into $WD_BOARD_SHOTS, else the test's temp directory).
#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/Constants.h"
#include "core/Defaults.h"
#include "game/PlayingBoardView.h"
#include "game/WendrakeLogo.h"
#include "match/BoardConfig.h"
#include "platform/Renderer.h"
#include "support/ShotDirectory.h"
#include "support/TestApplication.h"
#include "ui/ComposerGUIHelperMethods.h"
#include "ui/CustomButton.h"

namespace wd {
namespace {

using namespace std::chrono_literals;
using platform::Millis;
using platform::TouchPhase;

struct Rgb {
    int r, g, b, a;
};

struct Picture {
    cairo_surface_t* surface = nullptr;
    explicit Picture(const std::filesystem::path& file)
        : surface(cairo_image_surface_create_from_png(file.c_str())) {}
    ~Picture() { cairo_surface_destroy(surface); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    [[nodiscard]] bool ok() const { return cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS; }
    [[nodiscard]] int width() const { return cairo_image_surface_get_width(surface); }
    [[nodiscard]] int height() const { return cairo_image_surface_get_height(surface); }
    [[nodiscard]] Rgb at(int x, int y) const {
        cairo_surface_flush(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const auto p = *reinterpret_cast<const std::uint32_t*>(data + y * cairo_image_surface_get_stride(surface) + x * 4);
        return {static_cast<int>(p >> 16 & 0xFF), static_cast<int>(p >> 8 & 0xFF), static_cast<int>(p & 0xFF),
                static_cast<int>(p >> 24)};
    }
    [[nodiscard]] bool isWhite(int x, int y) const {
        const Rgb c = at(x, y);
        return c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255;
    }
};

std::string fileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::filesystem::path shotDirectory() { return wdtest::shotDirectory("WD_BOARD_SHOTS", "board-shots"); }

// An application with one board of size N on the stage, and the screen's two buttons.
struct BoardScene {
    wdtest::TestApplication app;
    ComposerGUIHelperMethods composer{std::string_view("{}"), 800, 1200, 800, 1200};
    std::shared_ptr<MatchState> match;
    std::unique_ptr<PlayingBoardView> board;
    std::shared_ptr<CustomButton> fullButton, restoreButton;
    int clicks = 0;

    explicit BoardScene(int size, bool drawCornerLogo = false, const std::string& platformName = "Linux") {
        match = std::make_shared<MatchState>(MatchState::create(app->clock()));
        match->boardSize = size;
        for (auto& [key, g] : match->games) {
            g.firstTurnPlayer = red;
            g.currentPlayerColor = red;
        }
        Defaults& d = app->defaults();
        auto params = BoardLayoutParameters::forBoard(size, 800, d.rackTileWidthAndHeight, d.scrollViewHeight, match);
        params.drawCornerLogo = drawCornerLogo;
        BoardViewServices services{app->display(), app->stage(),  app->timers(), app->transitions(),
                                   app->clock(),   d,              app->colors(), app->files(),
                                   &app->renderer(), platformName, [this] { ++clicks; }, {}};
        board = PlayingBoardView::initBoardInstanceWithParameters(services, std::move(params));
        // Over whatever screen the application shows, as the game screen covers it.
        app->display().newRect(&app->stage(), 400, 600, 800, 1200)->setFillColor(app->colors().appBackgroundColor);
        app->stage().insert(board->scrollView());

        UIServices ui{app->display(), app->stage(), app->timers(), app->transitions(), d, app->colors(), composer};
        CustomButtonOptions o;
        o.width = o.height = 80.0;
        o.x = 750.0;
        o.y = 60.0;
        auto activate = [this](const platform::ButtonEvent&) { board->fullBoardButtonActivated(); };
        fullButton = CustomButton::initButtonWithOptions(ui, {}, activate, d.zoomOutButtonImagePath, o);
        restoreButton = CustomButton::initButtonWithOptions(ui, {}, activate, d.zoomInButtonImagePath, o);
        restoreButton->setAlpha(0);
        app->stage().insert(fullButton);
        app->stage().insert(restoreButton);
        board->setFullBoardButton(fullButton);
        board->setRestoreBoardButton(restoreButton);
        advance(100ms);  // the first centring, 50 ms after construction
    }

    void advance(Millis by) { app->advance(by); }
    [[nodiscard]] platform::ScrollView& view() const { return *board->scrollView(); }
    [[nodiscard]] platform::Point pos() const { return view().getContentPosition(); }
    [[nodiscard]] double cx() const { return -board->parameters().scrollViewScrollToCenterX; }
    [[nodiscard]] double cy() const { return -board->parameters().scrollViewScrollToCenterY; }
    void jump(double x, double y) { view().scrollToPosition({x, y, 0ms, {}}); }

    // A finger that goes down and up without moving (a release of the board where it is).
    void tap(double x, double y) {
        app->stage().touch(TouchPhase::Began, x, y);
        advance(50ms);
        app->stage().touch(TouchPhase::Ended, x, y);
    }
    void doubleTap(double x = 400, double y = 600) {
        tap(x, y);
        advance(100ms);
        tap(x, y);
    }
    void pressButton(const CustomButton& button) {
        app->stage().touch(TouchPhase::Began, button.x(), button.y());
        advance(50ms);
        app->stage().touch(TouchPhase::Ended, button.x(), button.y());
    }

    // The centre of a square on screen, measured through the drawn objects' transforms.
    [[nodiscard]] platform::Point squareOnScreen(int row, int col) const {
        const platform::Bounds b = board->boardTileView(row, col)->contentBounds();
        return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
    }

    std::shared_ptr<LetterTile> rackTile(int key, const std::string& color, const std::string& letter) {
        const Defaults& d = app->defaults();
        auto tile = LetterTile::create(app->display(), app->colors(), LetterTileStyle::fromDefaults(d), color,
                                       d.rackTileWidthAndHeight, std::string(LetterTile::typePlayingTile), letter,
                                       BoardConfig::letterValues(15).at(letter), d.fonts.tiles,
                                       d.fonts.tileLetterFontSize, {d.tile3DEffectImagePath});
        tile->setAnchor(0.5, 0.49);
        tile->data()->letterTileKey = key;
        tile->data()->location = "rack";
        app->stage().insert(tile);
        return tile;
    }

    // Lays a committed tile on a square at once, as the screen does when it loads a match.
    std::shared_ptr<LetterTile> laidTile(int key, const std::string& color, const std::string& letter, int row,
                                         int col) {
        auto tile = rackTile(key, color, letter);
        tile->data()->alreadyPlayed = true;
        tile->data()->location = "board";
        tile->data()->row = row;
        tile->data()->col = col;
        tile->data()->previousBoardTile = SquarePos{row, col};
        board->connectLetterTileToBoard(tile);
        board->boardTileDisplayGroup().insert(tile);
        const platform::Point p = board->squarePosition({row, col});
        tile->setPosition(p.x, p.y);
        tile->setScale(board->parameters().letterTileScaleOnBoard);
        return tile;
    }
};

// ---- Construction

TEST(BoardView, ContentIsTwiceTheWidthAndTheBoardStartsCentred) {
    BoardScene s(11);
    EXPECT_DOUBLE_EQ(s.view().scrollWidth(), 1600);
    EXPECT_DOUBLE_EQ(s.view().scrollHeight(), 1600);
    EXPECT_DOUBLE_EQ(s.view().width(), 800);
    EXPECT_DOUBLE_EQ(s.view().height(), s.app->defaults().scrollViewHeight);
    EXPECT_DOUBLE_EQ(s.view().contentBounds().yMin, s.app->defaults().navBarHeight);
    EXPECT_DOUBLE_EQ(s.pos().x, -400);
    EXPECT_DOUBLE_EQ(s.pos().y, -(1600 - s.app->defaults().scrollViewHeight) / 2);
    EXPECT_DOUBLE_EQ(s.board->boardDisplayGroup().x(), 800);
    EXPECT_DOUBLE_EQ(s.board->boardDisplayGroup().y(), 800);
    EXPECT_EQ(s.board->squaresLayer().numChildren(), 221);
    EXPECT_TRUE(s.board->boardBase().isCached());
    EXPECT_EQ(s.board->boardTileDisplayGroup().numChildren(), 0);  // no tile laid yet
    // The background square shows as a diamond whose tips lie half a square beyond the apexes.
    const platform::Bounds bg = s.board->boardBackground().contentBounds();
    EXPECT_NEAR(bg.width(), 1600, 1e-6);
    EXPECT_FALSE(s.board->cornerLogo());  // extras only for the tile-messaging screen
}

TEST(BoardView, SquaresLieWhereTheModelLooksForThemAtEveryBoardSize) {
    for (const int n : {7, 9, 11, 13, 15}) {
        BoardScene s(n);
        for (const BoardSquare& sq : s.board->model().squares()) {
            const BoardPoint model = s.board->model().squareCenter(sq.pos());
            const BoardPoint drawn = s.board->boardDropAt(s.squareOnScreen(sq.row, sq.col)).at;
            ASSERT_NEAR(model.x, drawn.x, 1e-6) << "N " << n << " square " << sq.key();
            ASSERT_NEAR(model.y, drawn.y, 1e-6) << "N " << n << " square " << sq.key();
            ASSERT_EQ(s.board->squareAt(s.squareOnScreen(sq.row, sq.col)), sq.pos()) << "N " << n;
        }
    }
}

TEST(BoardView, SquaresCarryFillsStarsAndTheEdgeLabelsTheirNumbers) {
    BoardScene s(7);
    const Colors& c = s.app->colors();
    const Defaults& d = s.app->defaults();
    auto imagePaths = [](const platform::GroupObject& g) {
        std::vector<std::string> out;
        for (const auto& child : g.children())
            if (auto* im = dynamic_cast<const platform::ImageObject*>(child.get())) out.push_back(im->path());
        return out;
    };
    // Centre: no fill, the stroke then the centre star in the centre-star colour.
    const platform::GroupObject* centre = s.board->boardTileView(7, 7);
    ASSERT_NE(centre, nullptr);
    EXPECT_EQ(imagePaths(*centre), (std::vector<std::string>{d.boardTileStrokeImagePath, d.boardTileCenterStarImagePath}));
    EXPECT_EQ(static_cast<const platform::ImageObject&>(*centre->child(1)).tint(), c.playingCenterStarColor);
    EXPECT_EQ(static_cast<const platform::ImageObject&>(*centre->child(0)).tint(), c.playingBoardLineColor);
    // Red moves first: Red owns the bottom zone, Yellow the left; apexes are filled with a star.
    const platform::GroupObject* bottomApex = s.board->boardTileView(13, 7);
    ASSERT_NE(bottomApex, nullptr);
    EXPECT_EQ(static_cast<const platform::RectObject&>(*bottomApex->child(0)).fill().color(), c.redColor);
    EXPECT_EQ(imagePaths(*bottomApex).back(), d.boardTileApexStarStrokeImagePath);
    EXPECT_EQ(static_cast<const platform::RectObject&>(*s.board->boardTileView(7, 1)->child(0)).fill().color(),
              c.yellowColor);
    // (7, 2) is a left-zone square with an odd and an even index: no fill, stroke only.
    EXPECT_EQ(s.board->boardTileView(7, 2)->numChildren(), 1);

    // Two sets of N + 1 slots of two squares; the numbers read 3, 2, 1, 1, 2, 3 along each edge.
    const platform::ContainerObject& labels = s.board->edgeLabels();
    ASSERT_EQ(labels.numChildren(), 2);
    EXPECT_DOUBLE_EQ(labels.child(1)->rotation(), 90);
    for (const auto& [set, name] : {std::pair{0, "Top"}, std::pair{1, "Left"}}) {
        const auto& group = static_cast<const platform::GroupObject&>(*labels.child(set));
        ASSERT_EQ(group.numChildren(), 2 * 8);
        std::vector<std::string> numbers;
        for (int i = 0; i < group.numChildren(); i += 2) {
            const auto paths = imagePaths(static_cast<const platform::GroupObject&>(*group.child(i)));
            numbers.push_back(paths.size() == 2 ? paths[1] : "-");
        }
        const std::string base = d.boardTileEdgeBaseImagePath + name;
        EXPECT_EQ(numbers, (std::vector<std::string>{"-", base + "3.png", base + "2.png", base + "1.png", base + "1.png",
                                                     base + "2.png", base + "3.png", "-"}));
    }
}

// ---- Release snap

struct SnapCase {
    double dx, dy;     // the content position off the centre when the finger lifts
    bool snapX, snapY;  // which coordinates go back to the centre
};

TEST(BoardView, ReleaseSnapsBackToTheCentreLinesWithinTheSnapRange) {
    const SnapCase cases[] = {
        {30, 300, true, false},   // near the centre column, far from the centre row
        {-30, -300, true, false},
        {53, 300, true, false},
        {54, 300, false, false},  // the range is open at its ends
        {60, 300, false, false},
        {200, 40, false, true},   // near the centre row: snaps vertically while x is within 254
        {-253, -40, false, true},
        {254, 40, false, false},
        {300, 40, false, false},
        {20, -30, true, true},
    };
    BoardScene s(15);
    for (const auto& c : cases) {
        s.jump(s.cx() + c.dx, s.cy() + c.dy);
        s.tap(400, 600);
        s.advance(150ms);
        EXPECT_EQ(s.view().isMoving(), c.snapX || c.snapY) << c.dx << ", " << c.dy;
        s.advance(200ms);
        EXPECT_FALSE(s.view().isMoving());
        EXPECT_DOUBLE_EQ(s.pos().x, c.snapX ? s.cx() : s.cx() + c.dx) << c.dx << ", " << c.dy;
        EXPECT_DOUBLE_EQ(s.pos().y, c.snapY ? s.cy() : s.cy() + c.dy) << c.dx << ", " << c.dy;
        s.advance(500ms);  // no double tap with the next case
    }
}

TEST(BoardView, NoSnapWhileZoomed) {
    BoardScene s(15);
    s.doubleTap();
    s.advance(500ms);
    ASSERT_DOUBLE_EQ(s.board->boardScale(), 1.875);
    const platform::Point zoomedCentre = s.pos();
    s.jump(zoomedCentre.x + 30, zoomedCentre.y);
    s.tap(200, 300);
    s.advance(400ms);
    EXPECT_DOUBLE_EQ(s.pos().x, zoomedCentre.x + 30);
}

// ---- Double tap

TEST(BoardView, DoubleTapZoomsInAndOutEndingCentredAtScaleOne) {
    BoardScene s(15);
    Defaults& d = s.app->defaults();
    const platform::Point centreBefore = s.squareOnScreen(15, 15);
    s.doubleTap();
    EXPECT_TRUE(s.board->boardIsZooming());
    EXPECT_TRUE(s.view().isLocked());
    ASSERT_TRUE(s.board->lastDoubleTapEvent());
    EXPECT_EQ(s.board->lastDoubleTapEvent()->numTaps, 2);
    s.advance(330ms);  // the 300 ms zoom, the jumps after it
    EXPECT_DOUBLE_EQ(s.board->boardScale(), 1.875);
    EXPECT_DOUBLE_EQ(s.view().scrollWidth(), 3000);
    EXPECT_DOUBLE_EQ(d.xValueToScrollTo, -400);
    EXPECT_DOUBLE_EQ(d.yValueToScrollTo, s.cy());
    const auto& p = s.board->parameters();
    EXPECT_NEAR(*p.scrollViewScrollToCenterZoomedX, 3000 / 2.73, 1e-9);
    EXPECT_NEAR(*p.scrollViewScrollToCenterZoomedY, (3000 - d.scrollViewHeight) / 2, 1e-9);
    EXPECT_NEAR(*p.scrollViewScrollToFarRightAndBottomZoomed, 6000 / 2.73, 1e-9);
    EXPECT_DOUBLE_EQ(s.board->boardDisplayGroup().x(), 1500);
    // The board moved to the middle of the zoomed content and the view followed it.
    const platform::Point centreAfter = s.squareOnScreen(15, 15);
    EXPECT_NEAR(centreAfter.x, centreBefore.x, 1e-6);
    EXPECT_NEAR(centreAfter.y, centreBefore.y + d.scrollViewHeight / 8 - 100, 1e-6);
    s.advance(100ms);
    EXPECT_FALSE(s.board->boardIsZooming());
    EXPECT_FALSE(s.view().isLocked());

    // Wherever the zoomed view was, the second double tap ends centred at scale 1.
    s.jump(-1900, -300);
    s.doubleTap(300, 400);
    s.advance(450ms);
    EXPECT_DOUBLE_EQ(s.board->boardScale(), 1);
    EXPECT_DOUBLE_EQ(s.view().scrollWidth(), 1600);
    EXPECT_DOUBLE_EQ(s.pos().x, s.cx());
    EXPECT_DOUBLE_EQ(s.pos().y, s.cy());
    EXPECT_DOUBLE_EQ(d.xValueToScrollTo, -1900);
    EXPECT_DOUBLE_EQ(s.board->boardDisplayGroup().x(), 800);
    EXPECT_FALSE(s.board->boardIsZooming());
    EXPECT_FALSE(s.view().isLocked());
    const platform::Point centreEnd = s.squareOnScreen(15, 15);
    EXPECT_NEAR(centreEnd.x, centreBefore.x, 1e-6);
    EXPECT_NEAR(centreEnd.y, centreBefore.y, 1e-6);
}

TEST(BoardView, DoubleTapDuringAZoomIsIgnored) {
    BoardScene s(11);
    s.doubleTap();
    s.advance(30ms);
    s.doubleTap(600, 300);  // another place: a fresh pair of taps, while the zoom runs
    s.advance(500ms);
    EXPECT_DOUBLE_EQ(s.board->boardScale(), 1.875);
    EXPECT_FALSE(s.board->boardIsZooming());
}

TEST(BoardView, DoubleTapInTheFullViewEndsUprightAtScaleOne) {
    BoardScene s(9);
    s.pressButton(*s.fullButton);
    s.advance(600ms);
    ASSERT_TRUE(s.board->isInFullView());
    s.doubleTap();
    s.advance(500ms);
    EXPECT_DOUBLE_EQ(s.board->boardScale(), 1);
    EXPECT_DOUBLE_EQ(s.board->boardRotation(), 0);
    EXPECT_DOUBLE_EQ(s.board->wendrakeLogo().rotation(), -45);
    EXPECT_DOUBLE_EQ(s.fullButton->alpha(), 1);
    EXPECT_DOUBLE_EQ(s.restoreButton->alpha(), 0);
    EXPECT_FALSE(s.view().isLocked());
    EXPECT_FALSE(s.board->boardIsZooming());
}

// ---- Full view

TEST(BoardView, FullBoardButtonShowsTheWholeBoardUprightAndBack) {
    BoardScene s(13);
    s.jump(-100, -50);
    s.pressButton(*s.fullButton);
    EXPECT_FALSE(s.fullButton->touchEnabled());  // disabled while the change runs
    s.advance(600ms);
    EXPECT_NEAR(s.board->boardScale(), 1 / std::sqrt(2.0), 1e-12);
    EXPECT_DOUBLE_EQ(s.board->boardRotation(), -45);
    EXPECT_DOUBLE_EQ(s.board->wendrakeLogo().rotation(), 0);
    EXPECT_TRUE(s.view().isLocked());
    EXPECT_DOUBLE_EQ(s.pos().x, s.cx());
    EXPECT_DOUBLE_EQ(s.pos().y, s.cy());
    EXPECT_DOUBLE_EQ(s.fullButton->alpha(), 0);
    EXPECT_DOUBLE_EQ(s.restoreButton->alpha(), 1);
    EXPECT_TRUE(s.fullButton->touchEnabled());
    // An upright square exactly W wide.
    const platform::Bounds bg = s.board->boardBackground().contentBounds();
    EXPECT_NEAR(bg.width(), 800, 1e-6);
    EXPECT_NEAR(bg.xMin, 0, 1e-6);

    s.pressButton(*s.restoreButton);
    s.advance(400ms);
    EXPECT_DOUBLE_EQ(s.board->boardScale(), 1);
    EXPECT_DOUBLE_EQ(s.board->boardRotation(), 0);
    EXPECT_DOUBLE_EQ(s.board->wendrakeLogo().rotation(), -45);
    EXPECT_FALSE(s.view().isLocked());
    EXPECT_DOUBLE_EQ(s.fullButton->alpha(), 1);
    EXPECT_DOUBLE_EQ(s.restoreButton->alpha(), 0);
}

TEST(BoardView, FullBoardButtonWhileZoomedEndsInTheFullViewAfterTheZoomOut) {
    BoardScene s(15);
    s.doubleTap();
    s.advance(500ms);
    ASSERT_TRUE(s.board->isZoomedIn());
    EXPECT_FALSE(s.board->fullBoardButtonActivated().has_value());
    EXPECT_TRUE(s.board->boardWasZoomedWithFullBoardButton());
    s.advance(330ms);
    EXPECT_DOUBLE_EQ(s.board->boardScale(), 1);
    EXPECT_FALSE(s.board->boardWasZoomedWithFullBoardButton());
    EXPECT_DOUBLE_EQ(s.board->boardRotation(), 0);  // the full view has not begun
    s.advance(66ms);
    EXPECT_DOUBLE_EQ(s.board->boardRotation(), 0);
    s.advance(100ms);
    EXPECT_LT(s.board->boardRotation(), 0);  // about 100 ms after the zoom out it runs
    s.advance(400ms);
    EXPECT_TRUE(s.board->isInFullView());
    EXPECT_DOUBLE_EQ(s.board->boardRotation(), -45);
    EXPECT_TRUE(s.view().isLocked());
    EXPECT_DOUBLE_EQ(s.restoreButton->alpha(), 1);
}

TEST(BoardView, ScrollToCenterFromTheFullViewRestoresTheBoard) {
    BoardScene s(11);
    ASSERT_EQ(s.board->fullBoardButtonActivated(), std::optional<bool>(true));
    s.advance(600ms);
    s.board->scrollViewToCenter();
    s.advance(500ms);
    EXPECT_DOUBLE_EQ(s.board->boardScale(), 1);
    EXPECT_DOUBLE_EQ(s.board->boardRotation(), 0);
    EXPECT_FALSE(s.view().isLocked());
    EXPECT_DOUBLE_EQ(s.restoreButton->alpha(), 0);
}

// ---- Zone scrolls

struct ZoneCase {
    const char* name;
    void (PlayingBoardView::*scroll)();
    bool zoomed;
    double x, y;  // the content point that comes to the view's top left corner
};

TEST(BoardView, ZoneScrollsBringEachZoneIntoView) {
    const double h = 1200 - 3 * 800.0 / 7 - 52;  // the scroll view's height
    const double zx = 3000 / 2.73, zy = (3000 - h) / 2, far = 6000 / 2.73;
    const ZoneCase cases[] = {
        {"top", &PlayingBoardView::scrollViewToTop, false, 400, 0},
        {"bottom", &PlayingBoardView::scrollViewToBottom, false, 400, 800 - (h - 800)},
        {"left", &PlayingBoardView::scrollViewToLeft, false, 0, (1600 - h) / 2},
        {"right", &PlayingBoardView::scrollViewToRight, false, 800, (1600 - h) / 2},
        {"top zoomed", &PlayingBoardView::scrollViewToTop, true, zx, 0},
        {"bottom zoomed", &PlayingBoardView::scrollViewToBottom, true, zx, far - (h - 800)},
        {"left zoomed", &PlayingBoardView::scrollViewToLeft, true, 0, zy},
        {"right zoomed", &PlayingBoardView::scrollViewToRight, true, far, zy},
    };
    for (const auto& c : cases) {
        BoardScene s(15);
        if (c.zoomed) {
            s.doubleTap();
            s.advance(500ms);
        }
        (s.board.get()->*c.scroll)();
        EXPECT_TRUE(s.board->autoScrollToScoringZoneIsTakingPlace()) << c.name;
        s.advance(100ms);
        // Other zone scrolls while this one runs are ignored.
        s.board->scrollViewToTop();
        s.board->scrollViewToRight();
        s.advance(250ms);
        EXPECT_NEAR(s.pos().x, -c.x, 1e-9) << c.name;
        EXPECT_NEAR(s.pos().y, -c.y, 1e-9) << c.name;
        EXPECT_FALSE(s.board->autoScrollToScoringZoneIsTakingPlace()) << c.name;
    }
}

// ---- Snapshot

struct Snapshot {
    bool called = false, result = false;
};

void takeSnapshot(BoardScene& s, Snapshot& done) {
    s.board->snapshotBoard([&done](bool ok) {
        done.called = true;
        done.result = ok;
    });
    s.advance(1200ms);
}

TEST(BoardView, SnapshotWritesASquarePictureOnWhiteWithTheExtrasAndRestoresTheView) {
    BoardScene s(11, /*drawCornerLogo=*/true, "Android");
    ASSERT_NE(s.board->cornerLogo(), nullptr);
    ASSERT_NE(s.board->googlePlayBadge(), nullptr);
    EXPECT_DOUBLE_EQ(s.board->cornerLogo()->alpha(), 0);
    const auto file = s.app->files().documentPath("WendrakeMessage.png");
    s.board->snapshotBoard([&](bool ok) { EXPECT_TRUE(ok); });
    EXPECT_TRUE(s.board->boardIsZooming());
    EXPECT_TRUE(s.view().isLocked());
    EXPECT_DOUBLE_EQ(s.board->infoTextLabel()->alpha(), 1);
    s.advance(340ms);
    EXPECT_DOUBLE_EQ(s.board->boardScale(), 0.5);
    EXPECT_FALSE(std::filesystem::exists(file));
    s.advance(100ms);  // 400 ms after the start: drawn, and written on a worker thread
    EXPECT_DOUBLE_EQ(s.view().height(), 800);
    Snapshot done;
    s.board->snapshotBoard([&done](bool) { done.called = true; });  // a second one while it runs: ignored
    s.advance(600ms);
    EXPECT_FALSE(done.called);
    EXPECT_DOUBLE_EQ(s.view().height(), s.app->defaults().scrollViewHeight);
    EXPECT_DOUBLE_EQ(s.board->boardScale(), 1);
    EXPECT_FALSE(s.view().isLocked());
    EXPECT_FALSE(s.board->boardIsZooming());
    EXPECT_DOUBLE_EQ(s.board->cornerLogo()->alpha(), 0);
    EXPECT_DOUBLE_EQ(s.board->appStoreBadge()->alpha(), 0);
    EXPECT_DOUBLE_EQ(s.pos().x, s.cx());
    EXPECT_DOUBLE_EQ(s.pos().y, s.cy());
    // Put in place whole under its own name: nothing of the temporary file is left.
    ASSERT_TRUE(std::filesystem::exists(file));
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path()))
        EXPECT_EQ(entry.path().filename().string().find(".part"), std::string::npos) << entry.path();

    Picture pic(file);
    ASSERT_TRUE(pic.ok());
    EXPECT_EQ(pic.width(), 800);
    EXPECT_EQ(pic.height(), 800);
    // White around the diamond; the extras in the corners; the board's tips touch the edges.
    EXPECT_TRUE(pic.isWhite(5, 5));
    EXPECT_TRUE(pic.isWhite(794, 5));
    EXPECT_FALSE(pic.isWhite(76, 46));    // the corner logo's middle
    EXPECT_FALSE(pic.isWhite(725, 786));  // the app-store badge
    EXPECT_FALSE(pic.isWhite(725, 745));  // the Google Play badge above it
    EXPECT_FALSE(pic.isWhite(400, 3));    // the top tip of the board
    EXPECT_FALSE(pic.isWhite(400, 796));  // the bottom tip
    std::filesystem::copy_file(file, shotDirectory() / "snapshot_11_extras.png",
                               std::filesystem::copy_options::overwrite_existing);
}

TEST(BoardView, SnapshotWithoutTheCornerLogoHasNoExtras) {
    BoardScene s(11);
    Snapshot done;
    takeSnapshot(s, done);
    EXPECT_TRUE(done.called);
    EXPECT_TRUE(done.result);
    Picture pic(s.app->files().documentPath("WendrakeMessage.png"));
    ASSERT_TRUE(pic.ok());
    EXPECT_EQ(pic.width(), pic.height());
    EXPECT_TRUE(pic.isWhite(76, 46));
    EXPECT_TRUE(pic.isWhite(725, 786));
    EXPECT_FALSE(pic.isWhite(400, 400));
}

// The snapshot's steps run one after another, so from the zoomed or the full view the
// picture is the same as from the normal one and the view ends upright at scale 1.
TEST(BoardView, SnapshotFromTheZoomedAndTheFullViewMatchesTheNormalOne) {
    std::string normal, zoomed, full;
    for (const int from : {0, 1, 2}) {
        BoardScene s(13, true);
        s.laidTile(1, red, "W", 15, 13);
        if (from == 1) {
            s.doubleTap();
            s.advance(500ms);
            s.jump(-1800, -900);
        } else if (from == 2) {
            s.board->fullBoardButtonActivated();
            s.advance(600ms);
        }
        Snapshot done;
        takeSnapshot(s, done);
        s.advance(500ms);
        EXPECT_TRUE(done.called && done.result) << from;
        EXPECT_DOUBLE_EQ(s.board->boardScale(), 1) << from;
        EXPECT_DOUBLE_EQ(s.board->boardRotation(), 0) << from;
        EXPECT_DOUBLE_EQ(s.board->wendrakeLogo().rotation(), -45) << from;
        EXPECT_DOUBLE_EQ(s.view().scrollWidth(), 1600) << from;
        EXPECT_FALSE(s.view().isLocked()) << from;
        EXPECT_FALSE(s.board->boardIsZooming()) << from;
        EXPECT_TRUE(s.fullButton->touchEnabled()) << from;
        EXPECT_DOUBLE_EQ(s.fullButton->alpha(), 1) << from;
        EXPECT_DOUBLE_EQ(s.restoreButton->alpha(), 0) << from;
        std::string& picture = from == 0 ? normal : from == 1 ? zoomed : full;
        picture = fileBytes(s.app->files().documentPath("WendrakeMessage.png"));
    }
    ASSERT_FALSE(normal.empty());
    EXPECT_TRUE(zoomed == normal);
    EXPECT_TRUE(full == normal);
}

TEST(BoardView, CornerLogoHasSevenLayersWithTheFourthInTheSeventhColour) {
    BoardScene s(7);
    auto logo = WendrakeLogo::newWithWidth(s.app->display(), s.app->defaults(), s.app->colors(), 300);
    ASSERT_EQ(logo->numChildren(), 7);
    const Colors& c = s.app->colors();
    const Color want[] = {c.wendrakeLogo1Color, c.wendrakeLogo2Color, c.wendrakeLogo3Color, c.wendrakeLogo7Color,
                          c.wendrakeLogo5Color, c.wendrakeLogo6Color, c.wendrakeLogo7Color};
    for (int i = 0; i < 7; ++i) {
        const auto& im = static_cast<const platform::ImageObject&>(*logo->child(i));
        EXPECT_EQ(im.tint(), want[i]) << i;
        EXPECT_DOUBLE_EQ(im.width(), 300);
        EXPECT_DOUBLE_EQ(im.height(), 300 * 0.55);
        EXPECT_EQ(im.path(), "Assets/WendrakeLogo/wendrakeLogo_580_" + std::to_string(i + 1) + ".png");
    }
}

// ---- Drops at every view scale

TEST(BoardView, DropsLandOnTheSquareUnderTheFingerAtEveryScale) {
    struct Case {
        const char* name;
        bool zoomed;
        double scrollX, scrollY;
        int row, col;
    };
    const Case cases[] = {
        {"centred", false, -400, -397, 15, 15},
        {"scrolled", false, -150, -600, 20, 12},
        {"zoomed", true, -1100, -1100, 15, 16},
        {"zoomed and scrolled", true, -1700, -500, 9, 21},
    };
    int key = 1;
    for (const auto& c : cases) {
        BoardScene s(15);
        if (c.zoomed) {
            s.doubleTap();
            s.advance(500ms);
        }
        s.jump(c.scrollX, c.scrollY);
        auto tile = s.rackTile(key++, red, "Q");
        const platform::Point at = s.squareOnScreen(c.row, c.col);
        const auto result = s.board->tileWasDroppedOnBoard(tile, at);
        ASSERT_EQ(result, std::optional<bool>(true)) << c.name;
        EXPECT_EQ(tile->data()->row, c.row) << c.name;
        EXPECT_EQ(tile->data()->col, c.col) << c.name;
        EXPECT_EQ(tile->parent(), &s.board->boardTileDisplayGroup()) << c.name;
        s.advance(200ms);
        const platform::Point p = s.board->squarePosition({c.row, c.col});
        EXPECT_DOUBLE_EQ(tile->x(), p.x) << c.name;
        EXPECT_DOUBLE_EQ(tile->y(), p.y) << c.name;
        EXPECT_DOUBLE_EQ(tile->xScale(), s.board->parameters().letterTileScaleOnBoard) << c.name;
        // On screen the tile now covers the square it was dropped on.
        const platform::Point shown = s.squareOnScreen(c.row, c.col);
        const platform::Bounds tb = tile->contentBounds();
        EXPECT_NEAR((tb.xMin + tb.xMax) / 2, shown.x, 0.5) << c.name;
        EXPECT_EQ(s.clicks, 1) << c.name;
    }
}

// The hit test reads the board's rotation as well as its scale: in the full view and
// halfway through the turn back from it, a drop lands on the square under the finger.
TEST(BoardView, DropsWhileTheBoardTurnsLandOnTheSquareUnderTheFinger) {
    struct Case {
        const char* name;
        Millis intoTheRestore;  // none: in the full view itself
        int row, col;
    };
    const Case cases[] = {{"full view", 0ms, 12, 18}, {"turning back", 150ms, 15, 14}, {"nearly back", 270ms, 19, 13}};
    int key = 1;
    for (const auto& c : cases) {
        BoardScene s(15);
        s.pressButton(*s.fullButton);
        s.advance(600ms);
        ASSERT_TRUE(s.board->isInFullView()) << c.name;
        if (c.intoTheRestore > 0ms) {
            s.board->restoreBoardFromFullView();
            s.advance(c.intoTheRestore);
            ASSERT_NE(s.board->boardRotation(), 0) << c.name;
            ASSERT_NE(s.board->boardRotation(), -45) << c.name;
        }
        auto tile = s.rackTile(key++, red, "Q");
        const platform::Point at = s.squareOnScreen(c.row, c.col);
        EXPECT_EQ(s.board->squareAt(at), (SquarePos{c.row, c.col})) << c.name;
        ASSERT_EQ(s.board->tileWasDroppedOnBoard(tile, at), std::optional<bool>(true)) << c.name;
        EXPECT_EQ(tile->data()->row, c.row) << c.name;
        EXPECT_EQ(tile->data()->col, c.col) << c.name;
    }
}

TEST(BoardView, APlacedTileSlidesFromTheDropPointAndScalesOnlyWhenNotZoomed) {
    BoardScene s(11);
    auto tile = s.rackTile(7, red, "A");
    tile->setPosition(300, 500);
    tile->setScale(1.1);
    const platform::Point target = s.squareOnScreen(11, 11);
    ASSERT_EQ(s.board->tileWasDroppedOnBoard(tile, {target.x + 10, target.y - 12}), std::optional<bool>(true));
    // It starts at the drop point, in the square group's coordinates.
    const platform::Point startContent = s.board->boardTileDisplayGroup().localToContent(tile->x(), tile->y());
    EXPECT_NEAR(startContent.x, target.x + 10, 1e-6);
    EXPECT_NEAR(startContent.y, target.y - 12, 1e-6);
    EXPECT_DOUBLE_EQ(tile->xScale(), 1.1);
    s.advance(66ms);
    EXPECT_GT(tile->xScale(), s.board->parameters().letterTileScaleOnBoard);
    s.advance(100ms);
    EXPECT_DOUBLE_EQ(tile->xScale(), s.board->parameters().letterTileScaleOnBoard);

    // Zoomed in, the tile takes its board scale at once.
    s.doubleTap();
    s.advance(500ms);
    s.board->disconnectLetterTileFromBoard(tile);
    tile->setScale(s.board->zoomedTileScale());
    const platform::Point other = s.squareOnScreen(11, 12);
    ASSERT_EQ(s.board->tileWasDroppedOnBoard(tile, other), std::optional<bool>(true));
    EXPECT_DOUBLE_EQ(tile->xScale(), s.board->parameters().letterTileScaleOnBoard);
}

// ---- Drawing

// The board is one cached layer: once drawn, a frame in which one tile moves on it draws
// that tile and composites the rest.
TEST(BoardView, OnlyAMovingTileRedrawsOnTheCachedBoard) {
    BoardScene s(15);
    std::vector<std::shared_ptr<LetterTile>> tiles;
    int key = 1;
    for (const BoardSquare& sq : s.board->model().squares())
        if (key <= 200 && (sq.row + sq.col) % 2 == 0) tiles.push_back(s.laidTile(key++, red, "E", sq.row, sq.col));
    platform::Renderer& r = s.app->renderer();
    for (int i = 0; i < 3; ++i) r.render();
    // What lies outside the board (the screen's background, the two buttons).
    const int outside = r.lastFrame().leavesDrawn;
    EXPECT_LE(outside, 6);
    // The first frame of a move draws the laid tiles once into layers of their own...
    tiles[0]->translate(3, 2);
    r.render();
    // ...and from then on a frame composites the board and at most redraws the tile.
    for (int i = 0; i < 3; ++i) {
        tiles[0]->translate(3, 2);
        r.render();
        EXPECT_LE(r.lastFrame().leavesDrawn, outside + 4);
        EXPECT_EQ(r.lastFrame().layersBuilt, 0);
    }
}

namespace {
// How many pixels of two frames of the same size differ.
long differingPixels(cairo_surface_t* a, cairo_surface_t* b) {
    cairo_surface_flush(a);
    cairo_surface_flush(b);
    const int w = cairo_image_surface_get_width(a), h = cairo_image_surface_get_height(a);
    long n = 0;
    for (int y = 0; y < h; ++y) {
        const auto* ra = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(a) +
                                                                 y * cairo_image_surface_get_stride(a));
        const auto* rb = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(b) +
                                                                 y * cairo_image_surface_get_stride(b));
        for (int x = 0; x < w; ++x) n += ra[x] != rb[x];
    }
    return n;
}
}  // namespace

// The zoom played frame by frame: after each double tap the sharp board is drawn in pieces
// over a few frames, and the picture it ends with is the one the frame after the zoom drew
// in one go.
TEST(BoardView, TheSharpBoardAfterAZoomIsTheOneDrawnInOneFrame) {
    BoardScene pieces(15), once(15);
    once.app->renderer().setSharpenInPieces(false);
    for (auto* s : {&pieces, &once}) {
        int key = 1;
        for (const BoardSquare& sq : s->board->model().squares())
            if (key <= 120 && (sq.row + sq.col) % 3 == 0) {
                s->laidTile(key, key % 2 ? red : blue, "E", sq.row, sq.col);
                ++key;
            }
    }
    auto frame = [](BoardScene& s) {
        s.advance(33ms);
        s.app->renderer().renderIfDirty();
    };
    for (const bool zoomingIn : {true, false}) {
        int stretchedAfter = 0;
        for (auto* s : {&pieces, &once}) {
            frame(*s);
            s->app->stage().touch(TouchPhase::Began, 400, 600);
            frame(*s);
            s->app->stage().touch(TouchPhase::Ended, 400, 600);
            frame(*s);
            frame(*s);
            s->app->stage().touch(TouchPhase::Began, 400, 600);
            frame(*s);
            s->app->stage().touch(TouchPhase::Ended, 400, 600);
            for (int i = 0; i < 300 && (i < 16 || s->board->boardIsZooming() || s->app->renderer().isSharpening());
                 ++i) {
                frame(*s);
                if (s == &pieces && s->app->renderer().isSharpening()) ++stretchedAfter;
            }
            EXPECT_FALSE(s->app->renderer().isSharpening());
            EXPECT_EQ(s->board->isZoomedIn(), zoomingIn);
        }
        EXPECT_GE(stretchedAfter, 1) << zoomingIn;
        EXPECT_EQ(differingPixels(pieces.app->renderer().surface(), once.app->renderer().surface()), 0) << zoomingIn;
    }
}

TEST(BoardView, PicturesOfEveryBoardSize) {
    const auto dir = shotDirectory();
    for (const int n : {7, 9, 11, 13, 15}) {
        BoardScene s(n);
        // A few words on the board, in the colours of the players.
        const int c = n;
        int key = 1;
        const std::string word = "WENDRAKE";
        for (int i = 0; i < static_cast<int>(word.size()) && c - 3 + i <= 2 * n - 1; ++i)
            s.laidTile(key++, i % 2 ? yellow : red, word.substr(static_cast<std::size_t>(i), 1), n, c - 3 + i);
        s.laidTile(key++, blue, "O", n + 1, c);
        s.laidTile(key++, green, "N", n + 2, c);
        s.advance(100ms);
        ASSERT_TRUE(s.app->renderer().writeStagePng(dir / ("board_" + std::to_string(n) + ".png")));
        if (n == 15 || n == 7) {
            s.doubleTap();
            s.advance(500ms);
            ASSERT_TRUE(s.app->renderer().writeStagePng(dir / ("board_" + std::to_string(n) + "_zoomed.png")));
            s.doubleTap(300, 400);
            s.advance(500ms);
        }
        s.pressButton(*s.fullButton);
        s.advance(600ms);
        ASSERT_TRUE(s.app->renderer().writeStagePng(dir / ("board_" + std::to_string(n) + "_full.png")));
    }
}

}  // namespace
}  // namespace wd
