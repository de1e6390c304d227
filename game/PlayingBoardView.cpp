#include "game/PlayingBoardView.h"

#include <cmath>

#include "core/Constants.h"
#include "core/Defaults.h"
#include "game/WendrakeLogo.h"
#include "platform/Files.h"
#include "platform/Renderer.h"
#include "platform/Stage.h"

namespace wd {

namespace {

using platform::Millis;
using platform::TransitionParams;

constexpr double kTurn = 45;                // the inner group's turn; the squares turn back by as much
constexpr double kBackgroundStroke = 3;
constexpr double kBigLogoShare = 0.6;       // the big logo's width against the board's side
constexpr double kBigLogoAlpha = 0.22;
constexpr double kCornerLogoShare = 1.0 / 6;
constexpr double kCornerLogoMargin = 20;
constexpr double kBadgeMargin = 10;
constexpr double kBadgeShare = 1.32;        // corner logo width / badge width
constexpr double kAppStoreBadgeRatio = 3.37;   // width / height
constexpr double kGooglePlayBadgeRatio = 2.94;
constexpr double kSnapSlack = 200;          // a vertical snap needs x within the snap range plus this
constexpr double kSnapshotScale = 0.5;
constexpr Millis kBoardSetAgain{5};
constexpr Millis kJumpAgain{6};
constexpr Millis kFirstCentring{50};
// The biggest picture prepared for the zoom: a square or a label, not the lines or the logo.
constexpr long kZoomPreparedMaxPixels = 256L * 256L;
constexpr Millis kSnapshotRestoreDelay{200};
constexpr Millis kPictureAfterShrink{100};  // the picture waits this long past the shrink's end
constexpr Millis kFullViewScrollTime{500};
const char* const kTopSet = "Top";
const char* const kLeftSet = "Left";

std::optional<Color> playerFill(const Colors& colors, const std::string& playerColor) {
    if (playerColor == blue) return colors.blueColor;
    if (playerColor == green) return colors.greenColor;
    if (playerColor == red) return colors.redColor;
    if (playerColor == yellow) return colors.yellowColor;
    return std::nullopt;
}

}  // namespace

std::unique_ptr<PlayingBoardView> PlayingBoardView::initBoardInstanceWithParameters(BoardViewServices services,
                                                                                     BoardLayoutParameters parameters) {
    return std::make_unique<PlayingBoardView>(std::move(services), std::move(parameters));
}

PlayingBoardView::PlayingBoardView(BoardViewServices services, BoardLayoutParameters parameters)
    : s_(std::move(services)),
      tileStyle_(BoardTileStyle::fromDefaults(s_.defaults, s_.colors)),
      board_(std::move(parameters), PlayingBoard::Hooks{s_.loggedInUsername}) {
    buildView();
}

PlayingBoardView::~PlayingBoardView() {
    scope_.cancelAll();
    // The screen may keep the scroll view a while longer (its fade out): it calls nothing here.
    if (scrollView_) {
        scrollView_->setListener({});
        scrollView_->removeTapListener(tapListener_);
    }
}

double PlayingBoardView::W() const { return 2 * parameters().scrollViewScrollToCenterX; }

double PlayingBoardView::h() const { return s_.defaults.scrollViewHeight / 2; }

// ---- Construction -------------------------------------------------------------------

void PlayingBoardView::buildView() {
    const double b = B();
    platform::ScrollViewOptions o;
    o.width = W();
    o.height = s_.defaults.scrollViewHeight;
    o.scrollWidth = b;
    o.scrollHeight = b;
    o.hideBackground = true;
    o.hideScrollBar = true;
    o.listener = [this](const platform::ScrollEvent& e) { releaseSnap(e); };
    scrollView_ = platform::ScrollView::create({s_.stage, s_.timers, s_.clock}, std::move(o));
    scrollView_->setAnchor(0, 0);
    scrollView_->setPosition(0, s_.defaults.navBarHeight);
    tapListener_ = scrollView_->addTapListener([this](const platform::TapEvent& e) { return doubleTap(e); });

    boardDisplayGroup_ = s_.display.newGroup();
    boardDisplayGroup_->setName("boardDisplayGroup");
    scrollView_->insert(boardDisplayGroup_);
    turnedGroup_ = s_.display.newGroup(boardDisplayGroup_.get());
    turnedGroup_->setName("boardTurnedGroup");
    turnedGroup_->setRotation(kTurn);

    // What never moves is one cached layer, so that a frame in which a tile moves draws
    // that tile and composites the rest.
    boardBase_ = s_.display.newGroup(turnedGroup_.get());
    boardBase_->setName("boardBase");
    boardBase_->setCached(true);
    buildBackgroundAndLogo(*boardBase_);
    buildEdgeLabels(*boardBase_);

    // Turned back so the squares stand upright; square (N, N) lands on the board's centre.
    // The squares and the laid tiles share these coordinates (the model's x and y).
    const auto& p = parameters();
    const double left = -p.tileWidth * board_.boardSize() * std::sqrt(2.0);
    squaresLayer_ = s_.display.newGroup(boardBase_.get());
    squaresLayer_->setName("boardSquares");
    squaresLayer_->setRotation(-kTurn);
    squaresLayer_->setPosition(left, 0);
    buildSquares();
    boardTileDisplayGroup_ = s_.display.newGroup(turnedGroup_.get());
    boardTileDisplayGroup_->setName("boardTileDisplayGroup");
    boardTileDisplayGroup_->setRotation(-kTurn);
    boardTileDisplayGroup_->setPosition(left, 0);

    boardDisplayGroup_->setPosition(b / 2, b / 2);
    scrollView_->setScrollSize(b, b);
    if (p.drawCornerLogo) buildSnapshotExtras();

    s_.timers.performWithDelay(
        kFirstCentring,
        [this] { jumpTo(-parameters().scrollViewScrollToCenterX, -parameters().scrollViewScrollToCenterY); }, 1,
        &scope_);
    // The board's images are ready before its first frame, and its squares and labels before
    // the first frames of the double tap's zoom (the few big pictures, which would cost the
    // first frame more than they save the zoom, are resampled when the zoom first draws them).
    if (s_.renderer) {
        s_.renderer->prepareImages(*scrollView_);
        s_.renderer->prepareImages(*boardDisplayGroup_, s_.defaults.boardZoomedScaleFactor, kZoomPreparedMaxPixels);
    }
}

void PlayingBoardView::buildBackgroundAndLogo(platform::GroupObject& base) {
    const double side = parameters().boardWidth;
    background_ = s_.display.newRect(&base, 0, 0, side, side);
    background_->setName("boardBackground");
    background_->setFillColor(s_.colors.playingBoardBackgroundColor);
    background_->setStrokeColor(s_.colors.playingBoardLineColor);
    background_->setStrokeWidth(kBackgroundStroke);

    wendrakeLogo_ = s_.display.newGroup(&base);
    wendrakeLogo_->setName("wendrakeLogo");
    wendrakeLogo_->setRotation(-kTurn);
    const double w = kBigLogoShare * side;
    const double hh = w * s_.defaults.wendrakeLogoRatio;
    // A calm mark under the play: the letters alone, faint, without the outline and accents
    // the menu's logo carries.
    auto letters = s_.display.newImageRect(wendrakeLogo_.get(), s_.defaults.wendrakeLogo_1600_3_ImagePath, w, hh);
    letters->setFillColor(s_.colors.wendrakeLogo3Color);
    wendrakeLogo_->setAlpha(kBigLogoAlpha);
}

// Two sets of N + 1 slots line the four edges; clipped by the container, each slot shows
// as the triangle between two outer squares, numbered k down to 1 from each apex inward.
void PlayingBoardView::buildEdgeLabels(platform::GroupObject& base) {
    const auto& p = parameters();
    const double side = p.boardWidth;
    edgeLabels_ = s_.display.newContainer(&base, side, side);
    edgeLabels_->setName("boardEdgeLabels");
    const int n = board_.boardSize();
    if (n < 1) return;
    const int k = n / 2;
    for (const auto& [name, turn] : {std::pair{kTopSet, 0.0}, std::pair{kLeftSet, 90.0}}) {
        auto set = s_.display.newGroup(edgeLabels_.get());
        set->setName(std::string("edgeLabels") + name);
        set->setRotation(turn);
        for (int i = 1; i <= n + 1; ++i) {
            std::vector<std::string> ink;
            if (i >= 2 && i <= n) {
                const int number = i <= k + 1 ? k + 2 - i : i - k - 1;
                ink.push_back(s_.defaults.boardTileEdgeBaseImagePath + name + std::to_string(number) + ".png");
            }
            const double x = -side / 2 + p.boardTileDiagonalLength * (i - 1);
            for (const double y : {-side / 2, side / 2}) {
                auto slot = BoardTile::newWithBaseColorSizeTypeLetterValueAndOverlayImages(
                    s_.display, tileStyle_, std::nullopt, p.tileWidth, {}, ink, s_.colors.playingBoardInkColor);
                slot->setRotation(kTurn);
                slot->setPosition(x, y);
                set->insert(slot);
            }
        }
    }
}

void PlayingBoardView::buildSquares() {
    const double size = parameters().tileWidth;
    squareViews_.clear();
    squareViews_.reserve(board_.squares().size());
    for (const BoardSquare& sq : board_.squares()) {
        std::optional<Color> fill;
        if (sq.isColored) fill = playerFill(s_.colors, sq.playerColor);
        std::vector<std::string> ink;
        if (sq.isApexTile) ink.push_back(s_.defaults.boardTileApexStarStrokeImagePath);
        if (sq.isCenterTile) ink.push_back(s_.defaults.boardTileCenterStarImagePath);
        const Color inkColor = sq.isCenterTile ? s_.colors.playingCenterStarColor : s_.colors.playingBoardInkColor;
        auto view = BoardTile::newWithBaseColorSizeTypeLetterValueAndOverlayImages(s_.display, tileStyle_, fill,
                                                                                   size, {}, ink, inkColor);
        view->setName("BoardTile " + sq.key());
        view->setPosition(sq.x, sq.y);
        squaresLayer_->insert(view);
        squareViews_.push_back(std::move(view));
    }
}

// In the board group's own coordinates (origin at its centre), all hidden until a snapshot.
void PlayingBoardView::buildSnapshotExtras() {
    const double b = B();
    const double logoWidth = b * kCornerLogoShare;
    cornerLogo_ = WendrakeLogo::newWithWidth(s_.display, s_.defaults, s_.colors, logoWidth);
    cornerLogo_->setName("cornerLogo");
    const double logoHeight = logoWidth * s_.defaults.wendrakeLogoRatio;
    cornerLogo_->setPosition(-b / 2 + logoWidth / 2 + kCornerLogoMargin, -b / 2 + logoHeight / 2 + kCornerLogoMargin);
    cornerLogo_->setAlpha(0);
    boardDisplayGroup_->insert(cornerLogo_);

    const double badgeWidth = logoWidth / kBadgeShare;
    const double appHeight = badgeWidth / kAppStoreBadgeRatio;
    appStoreBadge_ = s_.display.newImageRect(boardDisplayGroup_.get(), s_.defaults.appStoreBadgeImagePath, badgeWidth,
                                             appHeight);
    appStoreBadge_->setName("appStoreBadge");
    appStoreBadge_->setPosition(b / 2 - badgeWidth / 2 - kBadgeMargin, b / 2 - appHeight / 2 - kBadgeMargin);
    appStoreBadge_->setAlpha(0);

    if (s_.platformName == "Android") {
        const double playHeight = badgeWidth / kGooglePlayBadgeRatio;
        googlePlayBadge_ = s_.display.newImageRect(boardDisplayGroup_.get(), s_.defaults.googlePlayBadgeImagePath,
                                                   badgeWidth, playHeight);
        googlePlayBadge_->setName("googlePlayBadge");
        googlePlayBadge_->setPosition(appStoreBadge_->x(), appStoreBadge_->y() - playHeight - kBadgeMargin);
        googlePlayBadge_->setAlpha(0);
    }

    platform::TextOptions t;
    t.parent = boardDisplayGroup_.get();
    t.text = s_.defaults.sayItWithWendrakeInfoText;
    t.width = logoWidth;
    t.font = s_.defaults.fonts.titles;
    t.fontSize = s_.defaults.fonts.sayItWithWendrakeInfoTextFontSize;
    t.align = platform::TextAlign::Left;
    infoTextLabel_ = s_.display.newText(t);
    infoTextLabel_->setName("infoTextLabel");
    infoTextLabel_->setFillColor(Color{0, 0, 0, 1});
    infoTextLabel_->setPosition(cornerLogo_->x(), b / 2 - infoTextLabel_->height() / 2 - kBadgeMargin);
    infoTextLabel_->setAlpha(0);
}

platform::GroupObject* PlayingBoardView::boardTileView(int row, int col) const {
    const BoardSquare* sq = board_.boardTile(row, col);
    if (sq == nullptr) return nullptr;
    const auto index = static_cast<std::size_t>(sq - board_.squares().data());
    return index < squareViews_.size() ? squareViews_[index].get() : nullptr;
}

// ---- State --------------------------------------------------------------------------

double PlayingBoardView::boardScale() const { return boardDisplayGroup_->xScale(); }

double PlayingBoardView::boardRotation() const { return boardDisplayGroup_->rotation(); }

double PlayingBoardView::zoomedTileScale() const {
    return parameters().letterTileScaleOnBoard * s_.defaults.boardZoomedScaleFactor;
}

BoardDrop PlayingBoardView::boardDropAt(platform::Point content) const {
    // Through the drawn groups' transforms, so a board that is turning or scaling maps the
    // finger onto the square under it.
    const platform::Point local = boardTileDisplayGroup_->contentToLocal(content.x, content.y);
    return {{local.x, local.y}, boardScale()};
}

std::optional<SquarePos> PlayingBoardView::squareAt(platform::Point content) const {
    return board_.squareAt(boardDropAt(content).at);
}

platform::Point PlayingBoardView::squarePosition(SquarePos square) const {
    const double tw = parameters().tileWidth;
    return {tw * square.col, tw * square.row};
}

// ---- Drawn tiles ----------------------------------------------------------------------

void PlayingBoardView::registerLetterTile(const std::shared_ptr<LetterTile>& tile) {
    if (tile && tile->data()) tiles_[tile->data().get()] = tile;
}

std::shared_ptr<LetterTile> PlayingBoardView::drawnTile(const LetterTileRef& data) const {
    const auto it = tiles_.find(data.get());
    if (it == tiles_.end()) return nullptr;
    auto tile = it->second.lock();
    return tile && tile->data() == data ? tile : nullptr;
}

std::optional<bool> PlayingBoardView::tileWasDroppedOnBoard(const std::shared_ptr<LetterTile>& tile,
                                                            platform::Point dropPoint, bool ignoreSquareColor) {
    if (!tile) return std::nullopt;
    registerLetterTile(tile);
    const DropOutcome outcome = board_.tileWasDroppedOnBoard(tile->data(), boardDropAt(dropPoint), ignoreSquareColor);
    if (outcome.placement) showPlacement(*outcome.placement, dropPoint);
    return outcome.placed;
}

void PlayingBoardView::placeTileOntoBoard(const std::shared_ptr<LetterTile>& tile, platform::Point dropPoint,
                                          SquarePos square, PlacementStart start) {
    if (!tile) return;
    registerLetterTile(tile);
    if (auto placement = board_.placeTileOntoBoard(tile->data(), square, start)) showPlacement(*placement, dropPoint);
}

void PlayingBoardView::returnWendrakedTilesToPreviousSquares() {
    for (const TilePlacement& p : board_.returnWendrakedTilesToPreviousSquares()) showPlacement(p, {});
}

void PlayingBoardView::connectLetterTileToBoard(const std::shared_ptr<LetterTile>& tile) {
    if (!tile) return;
    registerLetterTile(tile);
    board_.connectLetterTileToBoard(tile->data());
}

void PlayingBoardView::disconnectLetterTileFromBoard(const std::shared_ptr<LetterTile>& tile) {
    if (tile) board_.disconnectLetterTileFromBoard(tile->data());
}

// A placement on screen: a click; into the square group, from the drop point (or the
// start square) to the square in Defaults.tileSnapTime, scaling to fill it.
void PlayingBoardView::showPlacement(const TilePlacement& placement, platform::Point dropPoint) {
    if (s_.playClickSound) s_.playClickSound();
    auto tile = drawnTile(placement.tile);
    if (!tile) return;
    // The placement takes over the tile: a pick-up growth still running would undo its scale.
    s_.transitions.cancelAll(*tile);
    s_.transitions.stopChannel(*tile);
    boardTileDisplayGroup_->insert(tile);
    const platform::Point start = placement.start == PlacementStart::FromDrop
                                      ? boardTileDisplayGroup_->contentToLocal(dropPoint.x, dropPoint.y)
                                      : squarePosition(placement.startSquare);
    tile->setPosition(start.x, start.y);
    const platform::Point end = squarePosition(placement.square);
    const double scale = parameters().letterTileScaleOnBoard;
    TransitionParams t;
    t.time = s_.defaults.tileSnapTime;
    t.x = end.x;
    t.y = end.y;
    if (isZoomedIn()) {
        tile->setScale(scale);
    } else {
        t.xScale = scale;
        t.yScale = scale;
    }
    s_.transitions.play(*tile, platform::Step::tween(tile, std::move(t)), &scope_);
}

// ---- Scrolling ----------------------------------------------------------------------

void PlayingBoardView::jumpTo(double x, double y) { scrollView_->scrollToPosition({x, y, Millis{0}, {}}); }

void PlayingBoardView::scrollTo(double x, double y, Millis time, std::function<void()> then) {
    platform::ScrollToOptions o{x, y, time, {}};
    if (then) o.onComplete = scope_.guard(std::move(then));
    scrollView_->scrollToPosition(std::move(o));
}

void PlayingBoardView::releaseSnap(const platform::ScrollEvent& event) {
    if (boardIsZooming_ || !event.phase || *event.phase != platform::TouchPhase::Ended || boardScale() != 1) return;
    const platform::Point pos = scrollView_->getContentPosition();
    const double cx = -W() / 2, cy = -parameters().scrollViewScrollToCenterY;
    const double r = s_.defaults.scrollViewSnapRange;
    const double x = cx - r < pos.x && pos.x < cx + r ? cx : pos.x;
    const double y = cy - r < pos.y && pos.y < cy + r ? cy : pos.y;
    const bool nearColumn = cx - (r + kSnapSlack) < pos.x && pos.x < cx + (r + kSnapSlack);
    if (x != pos.x || (y != pos.y && nearColumn)) scrollTo(x, y, s_.defaults.standardAnimationTime);
}

void PlayingBoardView::scrollViewToCenter() {
    if (snapshotIsRunning_) return;
    if (boardScale() == 1) {
        scrollTo(-W() / 2, -parameters().scrollViewScrollToCenterY, s_.defaults.standardAnimationTime,
                 [this] { autoScrollToScoringZoneIsTakingPlace_ = false; });
        return;
    }
    zoomOut(isInFullView());
}

void PlayingBoardView::zoneScroll(double x, double y) {
    if (snapshotIsRunning_ || autoScrollToScoringZoneIsTakingPlace_) return;
    autoScrollToScoringZoneIsTakingPlace_ = true;
    scrollTo(-x, -y, s_.defaults.standardAnimationTime, [this] { autoScrollToScoringZoneIsTakingPlace_ = false; });
}

void PlayingBoardView::scrollViewToTop() {
    const auto& p = parameters();
    if (isZoomedIn()) zoneScroll(p.scrollViewScrollToCenterZoomedX.value_or(0), 0);
    else zoneScroll(W() / 2, 0);
}

void PlayingBoardView::scrollViewToBottom() {
    const auto& p = parameters();
    const double overhang = scrollView_->height() - W();
    if (isZoomedIn())
        zoneScroll(p.scrollViewScrollToCenterZoomedX.value_or(0),
                   p.scrollViewScrollToFarRightAndBottomZoomed.value_or(0) - overhang);
    else zoneScroll(W() / 2, B() / 2 - overhang);
}

void PlayingBoardView::scrollViewToLeft() {
    const auto& p = parameters();
    if (isZoomedIn()) zoneScroll(0, p.scrollViewScrollToCenterZoomedY.value_or(0));
    else zoneScroll(0, p.scrollViewScrollToCenterY);
}

void PlayingBoardView::scrollViewToRight() {
    const auto& p = parameters();
    if (isZoomedIn())
        zoneScroll(p.scrollViewScrollToFarRightAndBottomZoomed.value_or(0), p.scrollViewScrollToCenterZoomedY.value_or(0));
    else zoneScroll(B() / 2, p.scrollViewScrollToCenterY);
}

// ---- Zoom and full view ---------------------------------------------------------------
// Every change of the board group runs on its channel: a new change replaces the one
// before, with whatever it still had to do.

void PlayingBoardView::animateBoard(platform::Step change) {
    // While it runs the renderer stretches what it drew of the board; sharp again at the end.
    boardDisplayGroup_->setTransformAnimating(true);
    s_.transitions.play(*boardDisplayGroup_,
                        platform::Step::sequence({std::move(change), platform::Step::call([this] {
                                                      boardDisplayGroup_->setTransformAnimating(false);
                                                  })}),
                        &scope_);
}

platform::Step PlayingBoardView::boardTween(TransitionParams params) const {
    params.time = s_.defaults.standardAnimationTime;
    return platform::Step::tween(boardDisplayGroup_, std::move(params));
}

void PlayingBoardView::animateLogoRotation(double rotation) {
    TransitionParams t;
    t.time = s_.defaults.standardAnimationTime;
    t.rotation = rotation;
    s_.transitions.play(*wendrakeLogo_, platform::Step::tween(wendrakeLogo_, std::move(t)), &scope_);
}

void PlayingBoardView::fadeButtons(double fullBoardAlpha, double restoreAlpha) {
    if (fullBoardButton_) fullBoardButton_->fadeTo(fullBoardAlpha, s_.defaults.standardAnimationTime);
    if (restoreBoardButton_) restoreBoardButton_->fadeTo(restoreAlpha, s_.defaults.standardAnimationTime);
}

void PlayingBoardView::enableButtons(bool enabled) {
    for (CustomButton* b : {fullBoardButton_.get(), restoreBoardButton_.get()})
        if (b) b->enabledWithoutFade(enabled);
}

void PlayingBoardView::endChange() {
    if (snapshotIsRunning_) return;
    boardIsZooming_ = false;
    scrollView_->setIsLocked(false);
}

bool PlayingBoardView::doubleTap(const platform::TapEvent& event) {
    if (event.numTaps == 2 && !boardIsZooming_) {
        boardIsZooming_ = true;
        scrollView_->setIsLocked(true);
        lastDoubleTap_ = event;
        if (isInFullView()) zoomOut(true);
        else if (boardScale() == 1) zoomIn();
        else zoomOut(false);
    }
    return true;
}

// Once a zoom has ended the board moves to the middle of the content and the view jumps
// with it, so nothing moves on screen. Both are set again a few milliseconds later (a
// scroll view can still be settling the jump); `last` runs when the board may be touched.
platform::Step PlayingBoardView::settleAfterZoom(double boardAt, platform::Point viewAt,
                                                 std::function<void()> last) {
    using platform::Step;
    auto placeBoard = [this, boardAt] { boardDisplayGroup_->setPosition(boardAt, boardAt); };
    auto jump = [this, viewAt] { jumpTo(viewAt.x, viewAt.y); };
    return Step::sequence({
        Step::call([this, placeBoard, jump] {
            placeBoard();
            jump();
            s_.stage.setFocus(nullptr);
            enableButtons(true);
        }),
        Step::parallel({
            Step::sequence({Step::pause(kBoardSetAgain), Step::call(placeBoard)}),
            Step::sequence({Step::pause(kJumpAgain), Step::call(jump)}),
            Step::sequence({Step::pause(s_.defaults.timeBeforeBoardInteractionReenabledAfterZoom),
                            Step::call(std::move(last))}),
        }),
    });
}

void PlayingBoardView::zoomIn() {
    const double factor = s_.defaults.boardZoomedScaleFactor;
    const double zoomed = B() * factor;
    scrollView_->setScrollSize(zoomed, zoomed);
    const platform::Point p0 = scrollView_->getContentPosition();
    s_.defaults.xValueToScrollTo = p0.x;
    s_.defaults.yValueToScrollTo = p0.y;
    auto& p = board_.parameters();
    p.scrollViewScrollToCenterZoomedX = zoomed / s_.defaults.xScrollToZoomDivisor;
    p.scrollViewScrollToCenterZoomedY = (zoomed - s_.defaults.scrollViewHeight) / 2;
    p.scrollViewScrollToFarRightAndBottomZoomed = 2 * zoomed / s_.defaults.xScrollToZoomDivisor;

    const double w = W(), hh = h();
    TransitionParams t;
    t.xScale = factor;
    t.yScale = factor;
    t.x = p0.x + 3 * w / 2;
    t.y = p0.y + 15 * w / 8 - 3 * hh / 4;
    const platform::Point viewAt{2 * p0.x - 3 * w / 8, 2 * p0.y - 3 * hh / 4};
    animateBoard(platform::Step::sequence(
        {boardTween(std::move(t)), settleAfterZoom(zoomed / 2, viewAt, [this] { endChange(); })}));
}

// From the full view the restore and the zoom out run as one animation, so scale and
// rotation are never driven twice at once; the board ends upright at scale 1 either way.
platform::Step PlayingBoardView::zoomOutSteps(bool fromFullView) {
    enableButtons(false);
    const double b = B();
    scrollView_->setScrollSize(b, b);
    const platform::Point p0 = scrollView_->getContentPosition();
    s_.defaults.xValueToScrollTo = p0.x;
    s_.defaults.yValueToScrollTo = p0.y;
    if (fromFullView) {
        animateLogoRotation(-kTurn);
        fadeButtons(1, 0);
    }
    TransitionParams t;
    t.xScale = 1;
    t.yScale = 1;
    t.x = -p0.x + W() / 2;
    t.y = -p0.y + h();
    if (fromFullView || boardRotation() != 0) t.rotation = 0;
    const platform::Point centre{-parameters().scrollViewScrollToCenterX, -parameters().scrollViewScrollToCenterY};
    // The full-board button's mark is read and cleared when the zoom out ends.
    auto fullViewNext = std::make_shared<bool>(false);
    return platform::Step::sequence({boardTween(std::move(t)), platform::Step::call([this, fullViewNext] {
                                         *fullViewNext = boardWasZoomedWithFullBoardButton_;
                                         boardWasZoomedWithFullBoardButton_ = false;
                                     }),
                                     settleAfterZoom(b / 2, centre, [this, fullViewNext] {
                                         // The view is unlocked before the full view starts, which locks it again.
                                         endChange();
                                         if (*fullViewNext) enterFullView();
                                     })});
}

void PlayingBoardView::zoomOut(bool fromFullView) { animateBoard(zoomOutSteps(fromFullView)); }

std::optional<bool> PlayingBoardView::fullBoardButtonActivated() {
    if (snapshotIsRunning_) return std::nullopt;
    if (isZoomedIn()) {
        boardWasZoomedWithFullBoardButton_ = true;
        zoomOut(false);
        return std::nullopt;
    }
    const double r = boardRotation();
    if (r == 0 || r == 90 || r == 180 || r == 360) {
        enterFullView();
        return true;
    }
    restoreBoardFromFullView();
    return true;
}

void PlayingBoardView::enterFullView() {
    enableButtons(false);
    scrollTo(-parameters().scrollViewScrollToCenterX, -parameters().scrollViewScrollToCenterY, kFullViewScrollTime);
    scrollView_->setIsLocked(true);
    TransitionParams t;
    t.xScale = t.yScale = parameters().boardWidth / B();
    t.rotation = -kTurn;
    animateBoard(platform::Step::sequence({boardTween(std::move(t)), platform::Step::call([this] {
                                               enableButtons(true);
                                               if (!snapshotIsRunning_) boardIsZooming_ = false;
                                           })}));
    animateLogoRotation(0);  // stays upright while the board turns
    fadeButtons(0, 1);
}

void PlayingBoardView::restoreBoardFromFullView() {
    if (!snapshotIsRunning_) animateBoard(restoreSteps());
}

platform::Step PlayingBoardView::restoreSteps() {
    enableButtons(false);
    if (!snapshotIsRunning_) scrollView_->setIsLocked(false);
    animateLogoRotation(-kTurn);
    fadeButtons(1, 0);
    TransitionParams t;
    t.xScale = 1;
    t.yScale = 1;
    t.rotation = 0;
    return platform::Step::sequence({boardTween(std::move(t)), platform::Step::call([this] {
                                         enableButtons(true);
                                         if (!snapshotIsRunning_) boardIsZooming_ = false;
                                     })});
}

// ---- Snapshot -----------------------------------------------------------------------

// One step after another: back from the full view or out of the zoom, then the shrink,
// so the board is never animated by two changes at once and the picture shows all of it.
void PlayingBoardView::snapshotBoard(std::function<void(bool)> onDone) {
    using platform::Step;
    if (snapshotIsRunning_) return;
    snapshotIsRunning_ = true;
    snapshotDone_ = std::move(onDone);
    snapshotWrite_ = {};
    setSnapshotExtrasAlpha(1);
    scrollView_->setIsLocked(true);
    boardIsZooming_ = true;
    boardWasZoomedWithFullBoardButton_ = false;

    std::vector<Step> steps;
    // A restore ends upright at scale 1, and so does a zoom out.
    if (isInFullView() || boardRotation() != 0) steps.push_back(restoreSteps());
    else if (boardScale() != 1) steps.push_back(zoomOutSteps(false));
    TransitionParams shrink;
    shrink.xScale = kSnapshotScale;
    shrink.yScale = kSnapshotScale;
    TransitionParams back;
    back.xScale = 1;
    back.yScale = 1;
    steps.push_back(Step::call([this] {
        scrollTo(-W() / 2, -parameters().scrollViewScrollToCenterY, s_.defaults.standardAnimationTime,
                 [this] { autoScrollToScoringZoneIsTakingPlace_ = false; });
    }));
    steps.push_back(Step::parallel(
        {boardTween(std::move(shrink)),
         Step::sequence({Step::pause(s_.defaults.standardAnimationTime + kPictureAfterShrink),
                         Step::call([this] { takeSnapshotPicture(); })})}));
    steps.push_back(Step::pause(kSnapshotRestoreDelay));
    steps.push_back(Step::call([this] {
        scrollView_->setHeight(s_.defaults.scrollViewHeight);
        jumpTo(-W() / 2, -parameters().scrollViewScrollToCenterY);
    }));
    steps.push_back(boardTween(std::move(back)));
    steps.push_back(Step::call([this] {
        snapshotIsRunning_ = false;
        endChange();
        setSnapshotExtrasAlpha(0);
        // Done once the picture is in place: the write ended long before in practice.
        const bool written = snapshotWrite_.valid() && snapshotWrite_.get();
        if (auto done = std::move(snapshotDone_)) done(written);
    }));
    animateBoard(Step::sequence(std::move(steps)));
}

void PlayingBoardView::setSnapshotExtrasAlpha(double alpha) {
    for (platform::DisplayObject* extra : {static_cast<platform::DisplayObject*>(cornerLogo_.get()),
                                           static_cast<platform::DisplayObject*>(appStoreBadge_.get()),
                                           static_cast<platform::DisplayObject*>(googlePlayBadge_.get()),
                                           static_cast<platform::DisplayObject*>(infoTextLabel_.get())})
        if (extra) extra->setAlpha(alpha);
}

void PlayingBoardView::takeSnapshotPicture() {
    const double w = W();
    scrollView_->setHeight(w);
    // The square view shows the whole board, whatever the scroll view's usual height.
    jumpTo(-w / 2, -(B() - w) / 2);
    scrollView_->setBackgroundColor(Color{1, 1, 1, 1});
    scrollView_->setIsBackgroundHidden(false);
    // Drawn now; encoded and put in place on a worker thread, so this frame stays short.
    const auto file = s_.files.documentPath(s_.defaults.boardSnapshotImageFileName);
    snapshotWrite_ = {};
    if (s_.renderer != nullptr && !file.empty()) snapshotWrite_ = s_.renderer->writePngInBackground(*scrollView_, file);
    scrollView_->setIsBackgroundHidden(true);
}

}  // namespace wd
