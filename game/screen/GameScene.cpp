/*
 * Runs a match's board screen: create() takes the match from the scene parameters and builds
 * board, tiles, bar, toolbar and drag layer, then openMatch() has the saved game laid out or a new
 * one dealt. The methods share state_: currentGame() and viewerColor() look the match up afresh,
 * and the update methods copy scores, turn and tile counts into the bar. Steps such as dealing go
 * through seams_, each tested first, so an unset one is skipped. Delayed work belongs to the
 * scene's scope, which destroy() cancels before it removes the objects.
 */
#include "game/screen/GameScene.h"

#include <cmath>

#include "core/AppState.h"
#include "core/Constants.h"
#include "core/DatabaseManager.h"
#include "core/Defaults.h"
#include "core/Dictionary.h"
#include "core/HelperMethods.h"
#include "core/LocalizedStrings.h"
#include "core/PlayerOrder.h"
#include "core/Sounds.h"
#include "match/BoardConfig.h"
#include "match/GameNumberRules.h"
#include "platform/ActivityIndicator.h"
#include "platform/Stage.h"
#include "ui/DropDownAlert.h"

namespace wd {

namespace {

constexpr double kBagY = -200;
constexpr double kTileAnchorY = 0.49;
constexpr double kScoreTileShare = 0.8;
constexpr double kScoreTileGap = 20;
constexpr double kMovePointerSize = 11;
constexpr double kTilesLeftFontSize = 30;
constexpr double kTilesLeftInset = 25;
constexpr double kZoomButtonSize = 80;
// Counted leftwards from the bar's right edge; kMoreButtonOffset is counted from the zoom button's
// x.
constexpr double kZoomButtonInset = 50;
constexpr double kMoreButtonSize = 70;
constexpr double kMoreButtonOffset = 100;

}  // namespace

GameScene::GameScene(GameSceneServices services, GameSceneSeams seams)
    : s_(std::move(services)), seams_(std::move(seams)) {}

// The drag layer hangs on the stage and not in view(), so removing the view alone would leave it
// behind.
GameScene::~GameScene() {
    // A screen removed without its destroy phase still takes its drag layer with it.
    if (dragGroup_) dragGroup_->removeSelf();
}

double GameScene::contentWidth() const { return s_.ui.stage.width(); }
double GameScene::contentHeight() const { return s_.ui.stage.height(); }

// The y on which rack tiles are centred: half a tile below the end of the bar and the board area.
double GameScene::rackRowY() const {
    const Defaults& d = s_.defaults;
    return d.scrollViewHeight + d.navBarHeight + d.rackTileWidthAndHeight / 2;
}

// Runs fn once. Both the guard around fn and the timer's owner are the scene's scope, so a delayed
// step is dropped with the screen; use this for callbacks that capture this.
void GameScene::after(platform::Millis delay, std::function<void()> fn) {
    s_.ui.timers.performWithDelay(delay, scope().guard(std::move(fn)), 1, &scope());
}

void GameScene::click() const { s_.sounds.play(Sound::click); }

// Empty when no match is loaded, when the login has no colour in it, or when that colour is not
// among the players. Callers treat an empty answer as an onlooker without a seat.
std::optional<std::string> GameScene::viewerColor() const {
    if (!state_.matchState) return std::nullopt;
    const auto color = theLoggedInPlayerColor(*state_.matchState, s_.loggedInUsername ? s_.loggedInUsername() : std::nullopt);
    if (!color || !state_.matchState->players.contains(*color)) return std::nullopt;
    return color;
}

// With a seat, the reference leads into state_, so changes to it are changes to the rack. Without
// one, a further call empties what an earlier caller put in.
TileMap& GameScene::viewerRack() {
    const auto color = viewerColor();
    if (color) return state_.letterTilesOnRacks[*color];
    noRack_.clear();  // a viewer without a seat has no rack: what goes in is dropped
    return noRack_;
}

// Null without a match, and callers also test the result because game() answers with a pointer.
// Which game is current depends on the logged-in viewer, not on the match alone.
MatchGame* GameScene::currentGame() {
    if (!state_.matchState) return nullptr;
    return state_.matchState->game(
        currentGameNoInt(*state_.matchState, s_.loggedInUsername ? s_.loggedInUsername() : std::nullopt));
}

// ---- Phases -------------------------------------------------------------------------

void GameScene::load(const platform::SceneEvent&) {
    // The handler is passed as the address of its seams_ field and read when the event arrives, so
    // an unset one makes the event do nothing.
    auto listen = [this](const char* name, std::function<void(GameScene&, const platform::Event&)>* handler) {
        busListeners_.push_back(addEventListener(name, [this, handler](const platform::Event& e) {
            if (*handler) (*handler)(*this, e);
        }));
    };
    listen("updateVisibleGameBoard", &seams_.refreshVisibleGameBoard);
    listen("loadNewMatchFromPlayNowButton", &seams_.loadMatchFromPlayNowEvent);
    listen("updateServerFailed", &seams_.alertMoveFailedToSend);
}

void GameScene::create(const platform::SceneEvent& event) {
    // 1. The match, and a copy of it as loaded.
    const auto param = event.params.find(matchStateParam);
    // The match may come as a shared pointer, which is then shared with the sender, or as a plain
    // value, which is copied. The pointer form of any_cast gives null for another type instead of
    // throwing, so a wrong or absent parameter ends in the return to the list below.
    if (param != event.params.end()) {
        if (const auto* shared = std::any_cast<std::shared_ptr<MatchState>>(&param->second))
            state_.matchState = *shared;
        else if (const auto* value = std::any_cast<MatchState>(&param->second))
            state_.matchState = std::make_shared<MatchState>(*value);
    }
    if (!state_.matchState) {
        boardMissing_ = true;
        returnToMatchList();
        return;
    }
    state_.lastLoadedMatchState = *state_.matchState;
    // Indexing alone creates the entry: each colour gets an empty bag and rack, even one that no
    // player holds.
    for (const auto& color : allColors) {
        state_.letterTilesInBags[color];
        state_.letterTilesOnRacks[color];
    }

    // 2–3. The background and the board.
    buildBoardLayoutParameters();
    background_ = s_.ui.display.newRect(view(), contentWidth() / 2, contentHeight() / 2, contentWidth(),
                                        contentHeight());
    background_->setName("gameBackground");
    background_->setFillColor(s_.ui.colors.backgroundColor);
    buildPlayingBoard();
    if (boardMissing_) return;  // nothing runs on a board that is not there
    // 4–8.
    loadDictionaryIfNeeded();
    buildSwapPopover();
    buildRackSlots();
    bagGroup_ = s_.ui.display.newGroup();
    bagGroup_->setName("bagGroup");
    bagGroup_->setPosition(contentWidth() / 2, kBagY);
    bagGroup_->setIsVisible(false);  // above the screen: nothing in it is ever drawn
    // Needs bagGroup_ and board_, since each tile is inserted into the one and registered with the
    // other.
    setUpLetterTiles();
    // After the tiles, because the bar's tiles-left text counts the bags they were put in; before
    // the zoom and More buttons, because those are inserted into navBar_.
    buildNavigationBar();
    toolbar_ = Toolbar::initToolbarWithTypeAndCallbackMethod(
        s_.ui, ToolbarType::gameToolbar, [this](const platform::ButtonEvent& e) { toolbarButtonPressed(e); });
    toolbar_->setName("gameToolbar");
    buildZoomAndMoreButtons();
    updateToolbarButtons();

    // The layer above the whole screen that carries the dragged tile.
    dragGroup_ = s_.ui.display.newGroup(&s_.ui.stage);
    dragGroup_->setName("dragGroup");

    // 11. Into the view in this order, a later one above an earlier one.
    for (const std::shared_ptr<platform::DisplayObject>& o :
         std::initializer_list<std::shared_ptr<platform::DisplayObject>>{swapDimmer_, swapPopover_, rackStrip_,
                                                                         rackGroup_, bagGroup_, navBar_, toolbar_})
        view()->insert(o);
    // 9–10. The match's row and the way it opens.
    openMatch();
}

// Chooses between three openings: saved tiles with news since the local time stamp, saved tiles
// without news, and a fresh deal. A match without an objectId takes the deal even if its game
// holds tiles.
void GameScene::openMatch() {
    MatchState& match = *state_.matchState;
    if (match.objectId) {
        s_.appState.currentlyLoadedMatchObjectId = match.objectId;
        s_.database.updateMetaDataForMatchWithObjectId(MatchMetaData{}, match.objectId);
    }
    const MatchGame* game = currentGame();
    const bool tilesSaved = game != nullptr && !game->tileInfo.empty();
    if (match.objectId && tilesSaved) {
        if (seams_.showTileRackForOnlineGameForLoggedInPlayer) seams_.showTileRackForOnlineGameForLoggedInPlayer(*this);
        // A missing stamp on either side counts as 0. With lastSaved 900 and t = 500 the tiles are
        // laid out with a delay and the notices since 500 follow; with both at 500, or both
        // missing, the tiles are laid out plainly.
        const std::int64_t t = s_.database.timeStampForMatchWithObjectId(*match.objectId).value_or(0);
        if (match.lastSaved.value_or(0) > t) {
            // One options object serves both the laying out and the timer below, so the notices
            // wait for the same extraDelay that the tiles are given.
            const LayOutOptions o{false, true, false, 2 * s_.defaults.sceneTransitionTime};
            if (seams_.layOutLetterTilesFromTileInfo) seams_.layOutLetterTilesFromTileInfo(*this, o);
            after(o.extraDelay, [this, t] {
                if (seams_.showNoticesAfterLoadingSinceTimeStamp) seams_.showNoticesAfterLoadingSinceTimeStamp(*this, t);
            });
        } else {
            if (seams_.layOutLetterTilesFromTileInfo) seams_.layOutLetterTilesFromTileInfo(*this, LayOutOptions{});
            if (seams_.updateNewChatMessageMarker) seams_.updateNewChatMessageMarker(*this);
        }
        const auto viewer = viewerColor();
        // contains() comes first because at() throws for a colour without a score entry; such a
        // viewer counts as not having seen the popup.
        const bool seen = viewer && game->colorScores.contains(*viewer) && game->colorScores.at(*viewer).winMessageShown;
        // A winner of either the match or this game is enough, but an onlooker without a seat gets
        // no popup.
        if ((!match.winners.empty() || !game->winners.empty()) && viewer && !seen)
            after(s_.defaults.showEndGamePopupOnLoadAfterDelay, [this] {
                if (seams_.showEndOfGamePopup) seams_.showEndOfGamePopup(*this);
            });
        // Leaves here so that the deal below cannot replace a saved game.
        return;
    }
    // Waits 100 ms longer than the scene transition, so the deal starts on a screen that has
    // arrived.
    after(s_.defaults.sceneTransitionTime + platform::Millis{100}, [this] {
        if (seams_.dealNewGameResettingScoresAndShowingRack) seams_.dealNewGameResettingScoresAndShowingRack(*this);
    });
}

// Acts once the transition is done, so until then the back key does not lead here and the activity
// indicator is left as it was.
void GameScene::show(platform::ScenePhase phase, const platform::SceneParams&) {
    if (phase != platform::ScenePhase::Did) return;
    state_.sceneIsShown = true;
    s_.appState.userIsCurrentlyMovingToNextGame = false;
    // The handler is stored in the app state, outside this scene, hence the guard; hide() takes it
    // out again.
    s_.appState.methodToExecuteOnAndroidHardwareBackButtonPress = scope().guard([this] { returnToMatchList(); });
    s_.activityIndicator.setActive(false);
}

void GameScene::hide(platform::ScenePhase phase) {
    // Done before the transition starts, so a back press during it does not ask for the list a
    // second time.
    if (phase != platform::ScenePhase::Will) return;
    s_.appState.methodToExecuteOnAndroidHardwareBackButtonPress = {};
    state_.sceneIsShown = false;
    s_.appState.userIsCurrentlyMovingToNextGame = false;
}

// The order matters: the drag is finished while its tile and layer still exist, timers and
// animations stop next, and the objects go last. Otherwise a late callback could reach an object
// already removed.
void GameScene::destroy() {
    finishDragNow();
    s_.dropDownAlert.cleanup();
    // Every timer and animation the screen started ends here, before its objects go.
    scope().cancelAll();
    // Tiles are stopped one by one as well, including what runs on their own channel.
    for (const auto& [key, tile] : state_.allLetterTiles) {
        s_.ui.transitions.cancelAll(*tile);
        s_.ui.transitions.stopChannel(*tile);
    }
    for (auto& carrier : carriers_) carrier->removeSelf();
    carriers_.clear();
    if (dragGroup_) dragGroup_->removeSelf();
    // The null tests are needed because create() can return early, before these parts were built.
    for (const std::shared_ptr<platform::DisplayObject>& o :
         std::initializer_list<std::shared_ptr<platform::DisplayObject>>{swapDimmer_, swapPopover_, rackStrip_,
                                                                         rackGroup_, bagGroup_, navBar_, toolbar_})
        if (o) o->removeSelf();
    if (board_) board_->scrollView()->removeSelf();
    // Still set when the screen closes during a cross-fade: the step that would have removed the
    // old board was cancelled above.
    if (fadingBoard_) fadingBoard_->scrollView()->removeSelf();
    board_.reset();
    fadingBoard_.reset();
    if (background_) background_->removeSelf();
    s_.appState.currentlyLoadedMatchObjectId.reset();
    // A touch may still be captured by an object of this screen; the stage must not keep sending
    // touches to it.
    if (s_.ui.stage.focus() != nullptr) s_.ui.stage.setFocus(nullptr);
}

// The common way out for the back arrow, the Android back key and a missing match or board. It
// also names this scene as the one to remove.
void GameScene::returnToMatchList() {
    SceneChange change;
    change.sceneName = returnSceneName;
    change.effect = "slideRight";
    change.sceneToRemove = sceneName;
    s_.helpers.popToScene(change);
}

// ---- Board --------------------------------------------------------------------------

void GameScene::buildBoardLayoutParameters() {
    layout_ = BoardLayoutParameters::forBoard(state_.matchState->boardSize, contentWidth(),
                                              s_.defaults.rackTileWidthAndHeight, s_.defaults.scrollViewHeight,
                                              state_.matchState);
}

// Serves two cases, told apart by board_: the first board appears at once, a later one fades in
// over its predecessor. completion runs at the end of that fade, so it is not called for a first
// board or when building fails.
void GameScene::buildPlayingBoard(std::function<void()> completion) {
    buildBoardLayoutParameters();
    BoardViewServices services{s_.ui.display, s_.ui.stage,   s_.ui.timers, s_.ui.transitions,
                               s_.clock,      s_.defaults,   s_.ui.colors, s_.files,
                               s_.renderer,   s_.platformName, [this] { click(); }, s_.loggedInUsername};
    auto board = PlayingBoardView::initBoardInstanceWithParameters(services, layout_);
    // A board without squares counts as missing too. An existing board_ is left untouched here,
    // since the new one has not yet replaced it.
    if (!board || !board->scrollView() || board->model().squares().empty()) {
        boardMissing_ = true;
        returnToMatchList();
        return;
    }
    auto& scroll = *board->scrollView();
    scroll.setAlpha(0);
    view()->insert(board->scrollView());
    // Puts the board beneath the controls already in the view, which matters for a later board,
    // added when they are all there.
    scroll.DisplayObject::toBack();
    if (!board_) {
        scroll.setAlpha(1);
        board_ = std::move(board);
    } else {
        // A new game of the match: the boards cross-fade.
        fadingBoard_ = std::move(board_);
        board_ = std::move(board);
        platform::TransitionParams out;
        out.time = boardCrossFadeTime;
        out.alpha = 0;
        // The same duration for both fades: when the new board is fully visible, the old one has
        // reached alpha 0 and can be removed in the step that follows.
        platform::TransitionParams in = out;
        in.alpha = 1;
        s_.ui.transitions.to(fadingBoard_->scrollView(), out, &scope());
        s_.ui.transitions.run(platform::Step::sequence(
                                  {platform::Step::tween(board_->scrollView(), in), platform::Step::call([this, completion] {
                                       if (fadingBoard_) fadingBoard_->scrollView()->removeSelf();
                                       fadingBoard_.reset();
                                       if (completion) completion();
                                   })}),
                              &scope());
        // Brings the pair back to the state buildZoomAndMoreButtons() gives it: full-board button
        // visible, restore button hidden.
        if (fullBoardButton_) fullBoardButton_->fadeTo(1, s_.defaults.standardAnimationTime);
        if (restoreButton_) restoreButton_->fadeTo(0, s_.defaults.standardAnimationTime);
        // The old tiles fade out before the rebuild, which starts its new group at alpha 0 and
        // fades it in. The rebuild also picks up the new game's first player, and with it the
        // order of the tiles.
        if (scoreTilesGroup_) {
            platform::TransitionParams fade;
            fade.time = s_.defaults.standardAnimationTime;
            fade.alpha = 0;
            s_.ui.transitions.run(platform::Step::sequence({platform::Step::tween(scoreTilesGroup_, fade),
                                                            platform::Step::call([this] { buildScoreTiles(); })}),
                                  &scope());
        }
        updateToolbarButtons();
    }
    // Each new board needs the buttons handed over. During create() they do not exist yet, so
    // buildZoomAndMoreButtons() repeats this once they do.
    board_->setFullBoardButton(fullBoardButton_);
    board_->setRestoreBoardButton(restoreButton_);
    // Must come after the board was sent to the back; in the other order the background would
    // cover the board.
    if (background_) background_->DisplayObject::toBack();
}

// ---- Tiles --------------------------------------------------------------------------

void GameScene::setUpLetterTiles() {
    const Defaults& d = s_.defaults;
    const LetterTileStyle style = LetterTileStyle::fromDefaults(d);
    for (const TileSpec& spec : BoardConfig::allTiles(state_.matchState->boardSize)) {
        // One shared tile per spec: its colour's bag, allLetterTiles, the bag group and the board
        // all refer to the same object, so a change made through one is seen through the others.
        auto tile = LetterTile::create(s_.ui.display, s_.ui.colors, style, spec.playerColor, d.rackTileWidthAndHeight,
                                       std::string(LetterTile::typePlayingTile), spec.letter, spec.value,
                                       d.fonts.tiles, d.fonts.tileLetterFontSize, {d.tile3DEffectImagePath});
        tile->setAnchor(0.5, kTileAnchorY);
        tile->setName("LetterTile " + std::to_string(spec.letterTileKey));
        LetterTileData& data = *tile->data();
        data.letter = spec.letter;
        data.value = spec.value;
        data.playerColor = spec.playerColor;
        data.letterTileKey = spec.letterTileKey;
        data.tileRackX = 0;
        data.tileRackY = 0;
        data.location = "bag";
        tile->addTouchListener([this](const platform::TouchEvent& e) { return letterTileTouched(e); });
        state_.letterTilesInBags[spec.playerColor][spec.letterTileKey] = tile;
        // This map spans the colours, so letterTileKey must be unique across the whole set; a
        // repeated key would replace the earlier tile.
        state_.allLetterTiles[spec.letterTileKey] = tile;
        bagGroup_->insert(tile);
        board_->registerLetterTile(tile);
    }
}

void GameScene::loadDictionaryIfNeeded() {
    // Words already loaded are kept, so opening another match does not load them again.
    if (s_.dictionary.words().empty() && s_.loadDictionary) s_.loadDictionary();
}

bool GameScene::wordIsInDictionary(const std::string& word) const { return s_.dictionary.words().contains(word); }

// ---- Navigation bar -----------------------------------------------------------------

void GameScene::buildNavigationBar() {
    const Defaults& d = s_.defaults;
    navBar_ = NavigationBar::create(
        s_.ui, "",
        [this](const platform::ButtonEvent& e) {
            // The bar reports its buttons through one callback, so the target's name decides;
            // other buttons do nothing here.
            if (e.target != nullptr && e.target->name() == "leftButton") returnToMatchList();
        },
        d.backButtonImagePath);
    navBar_->setName("gameNavigationBar");
    navBar_->barName = "playingBoard";
    navBar_->setPosition(contentWidth() / 2, d.navBarHeight / 2);

    platform::TextOptions t;
    t.font = d.fonts.gameTilesLeftLabel;
    t.fontSize = kTilesLeftFontSize;
    t.text = " ";
    // Made without a parent: buildScoreTiles() puts it into the bar, and therefore has to run
    // after this line.
    tilesLeftLabel_ = s_.ui.display.newText(t);
    tilesLeftLabel_->setName("tilesLeftLabel");
    tilesLeftLabel_->setFillColor(s_.ui.colors.controlColor);
    buildScoreTiles();
    updateTilesLeftLabel();
}

// Bar-local coordinates: the bar's group is centred on the screen's width.
void GameScene::buildScoreTiles() {
    const Defaults& d = s_.defaults;
    // A rebuild starts clean: the old group takes its tiles off the screen, and the map must be
    // emptied so that no removed tile gets a score or the pointer.
    if (scoreTilesGroup_) scoreTilesGroup_->removeSelf();
    scoreTiles_.clear();
    scoreTilesGroup_ = s_.ui.display.newGroup(navBar_.get());
    scoreTilesGroup_->setName("scoreTiles");
    scoreTilesGroup_->setAlpha(0);
    const double size = d.rackTileWidthAndHeight * d.letterTileScaleOnRack * kScoreTileShare;
    const MatchGame* game = currentGame();
    // Without a game the order starts at blue.
    const std::string first = game ? game->firstTurnPlayer : blue;
    int k = 0;
    const LetterTileStyle style = LetterTileStyle::fromDefaults(d);
    for (const std::string& color : playerOrder(first)) {
        // Colours without a player are skipped before k is raised, so they leave no gap in the
        // row.
        if (!state_.matchState->players.contains(color)) continue;
        const double x = k * (size + kScoreTileGap);
        auto slot = s_.ui.display.newImageRect(scoreTilesGroup_.get(), d.rackTileImagePath,
                                               d.rackTileWidthAndHeight * kScoreTileShare,
                                               d.rackTileWidthAndHeight * kScoreTileShare);
        slot->setPosition(x, 0);
        auto tile = LetterTile::create(s_.ui.display, s_.ui.colors, style, color, size,
                                       std::string(LetterTile::typeScoreTile), "", 0, d.fonts.tiles,
                                       d.fonts.tileLetterFontSize, {d.tile3DEffectImagePath});
        tile->setName("scoreTile " + color);
        tile->setPosition(x, 0);
        // Returning true claims the touch in each phase, so it does not go on to what lies
        // beneath; the statistics open on release.
        tile->addTouchListener([this, color](const platform::TouchEvent& e) {
            if (e.phase == platform::TouchPhase::Ended && seams_.showMatchStats) seams_.showMatchStats(*this, color);
            return true;
        });
        scoreTilesGroup_->insert(tile);
        scoreTiles_[color] = tile;
        ++k;
    }
    // The distance between the first and last tile centres, not the outer width. With size 60 and
    // two tiles the step is 80, so the group sits at x = -40 and the tiles at -40 and 40 around
    // the bar's centre.
    const double groupWidth = k > 0 ? (k - 1) * (size + kScoreTileGap) : 0;
    scoreTilesGroup_->setPosition(-groupWidth / 2, d.iPhoneNavBarAdjustment / 2);
    updateScoreLabels();
    platform::TransitionParams fade;
    fade.time = d.standardAnimationTime;
    fade.alpha = 1;
    s_.ui.transitions.to(scoreTilesGroup_, fade, &scope());

    // The move pointer, made anew just above the score tiles.
    if (movePointer_) movePointer_->removeSelf();
    movePointer_ = s_.ui.display.newImageRect(navBar_.get(), d.movePointerImagePath, kMovePointerSize, kMovePointerSize);
    movePointer_->setName("movePointer");
    if (auto* image = dynamic_cast<platform::ImageObject*>(movePointer_.get())) image->setFillColor(s_.ui.colors.controlColor);
    movePointer_->setAlpha(0);
    // Its lower edge is 1 above the tiles' top edge: for size 60 and no bar adjustment, y = -30 -
    // 1 - 5.5 = -36.5.
    movePointer_->setPosition(0, d.iPhoneNavBarAdjustment / 2 - size / 2 - 1 - kMovePointerSize / 2);
    // Needs the new scoreTiles_ and the group's final position, which are both set by now.
    updateMovePointer();

    // The tiles-left label slides to its place left of the tiles.
    const double fullWidth = groupWidth + size;
    platform::TransitionParams slide;
    slide.time = d.standardAnimationTime;
    // Halfway between the screen's left edge and the tiles, plus the inset, turned into bar
    // coordinates. On a width of 640 with fullWidth 140, the tiles begin at 250, so the label goes
    // to 125 + 25 = 150 on the screen, which is -170 in the bar.
    slide.x = (contentWidth() / 2 - fullWidth / 2) / 2 + kTilesLeftInset - contentWidth() / 2;
    slide.y = d.iPhoneNavBarAdjustment / 2;
    // The first time, the label is set straight onto its target, so it does not slide in from
    // elsewhere; later rebuilds move it from where it stands.
    if (tilesLeftLabel_->parent() != navBar_.get()) {
        navBar_->insert(tilesLeftLabel_);
        tilesLeftLabel_->setPosition(*slide.x, *slide.y);
    }
    s_.ui.transitions.to(tilesLeftLabel_, slide, &scope());
}

void GameScene::updateScoreLabels() {
    const MatchGame* game = currentGame();
    for (const auto& [color, tile] : scoreTiles_)
        if (tile->scoreLabel()) tile->scoreLabel()->setText(std::to_string(game ? game->scoreOf(color) : 0));
}

void GameScene::updateMovePointer() {
    const MatchGame* game = currentGame();
    if (!game || !movePointer_) return;
    const auto it = scoreTiles_.find(game->currentPlayerColor);
    // A current player without a score tile leaves the pointer as it was.
    if (it == scoreTiles_.end()) return;
    // An earlier slide must end first, or it would go on pulling the pointer towards the previous
    // player.
    s_.ui.transitions.cancelAll(*movePointer_);
    if (!game->gameOver && !state_.matchState->matchOver) {
        platform::TransitionParams p;
        p.time = s_.defaults.standardAnimationTime;
        // The pointer is a child of the bar and the tile of the group, so the group's x is added:
        // -40 + 80 = 40 for the second of two tiles of size 60.
        p.x = scoreTilesGroup_->x() + it->second->x();
        p.alpha = 1;
        s_.ui.transitions.to(movePointer_, p, &scope());
    } else {
        // Hidden at once and back at the centre when the game or match is over, without a fade.
        movePointer_->setX(0);
        movePointer_->setAlpha(0);
    }
}

void GameScene::updateTilesLeftLabel() {
    if (!tilesLeftLabel_) return;
    // Adds bag and rack; an onlooker without a seat is shown 0.
    int n = 0;
    if (const auto viewer = viewerColor())
        n = static_cast<int>(state_.letterTilesInBags[*viewer].size() + state_.letterTilesOnRacks[*viewer].size());
    tilesLeftLabel_->setText(
        tilesLeftText(n, s_.strings.localize("tile left"), s_.strings.localize("tiles left")));
}

void GameScene::buildZoomAndMoreButtons() {
    const Defaults& d = s_.defaults;
    const double y = d.iPhoneNavBarAdjustment / 2;
    const double x = contentWidth() / 2 - kZoomButtonInset;
    // Both zoom buttons share this handler. It looks board_ up at the press, so after a new game
    // it acts on the new board and not on the one fading out.
    auto activate = [this](const platform::ButtonEvent&) {
        if (board_) board_->fullBoardButtonActivated();
    };
    CustomButtonOptions o;
    o.width = o.height = kZoomButtonSize;
    o.x = x;
    o.y = y;
    // The two buttons lie on the same spot and take turns by alpha, with the restore button hidden
    // at first. On a width of 640 they stand at x = 270 and the More button at 170.
    fullBoardButton_ = CustomButton::initButtonWithOptions(s_.ui, {}, activate, d.zoomOutButtonImagePath, o);
    restoreButton_ = CustomButton::initButtonWithOptions(s_.ui, {}, activate, d.zoomInButtonImagePath, o);
    fullBoardButton_->setName("fullBoardButton");
    restoreButton_->setName("restoreBoardButton");
    restoreButton_->setAlpha(0);
    CustomButtonOptions m;
    m.width = m.height = kMoreButtonSize;
    m.x = x - kMoreButtonOffset;
    m.y = y;
    moreButton_ = CustomButton::initButtonWithOptions(
        s_.ui, {},
        [this](const platform::ButtonEvent&) {
            if (seams_.showMoreMenu) seams_.showMoreMenu(*this);
        },
        d.moreButtonImagePath, m);
    moreButton_->setName("moreButton");
    for (CustomButton* b : {fullBoardButton_.get(), restoreButton_.get(), moreButton_.get()}) {
        b->setColor(s_.ui.colors.controlColor);
        // insert() is given shared ownership, which shared_from_this() recovers from the raw
        // pointer; that works because the buttons are already held by shared pointers.
        navBar_->insert(std::static_pointer_cast<platform::DisplayObject>(b->shared_from_this()));
    }
    // Placed on the More button and added after it, so it is drawn above; alpha 0 keeps it out of
    // sight at first.
    newChatMarker_ = s_.ui.display.newImageRect(navBar_.get(), d.chatNewChatMessageIconImagePath, kMoreButtonSize,
                                                kMoreButtonSize);
    newChatMarker_->setName("newChatMessageMarker");
    newChatMarker_->setPosition(m.x.value(), y);
    newChatMarker_->setAlpha(0);
    // The first board was built before these buttons existed, so it receives them here.
    board_->setFullBoardButton(fullBoardButton_);
    board_->setRestoreBoardButton(restoreButton_);
}

}  // namespace wd
