/*
 * Connects the turn, word-move and loading classes to the game screen by implementing the host
 * interface they call. A button or event reaches a seam, the seam finds the scene's single adapter
 * through of(), and the chosen part then works back through the host methods on the scene, its
 * state or a service. Tiles are named by integer keys: allLetterTiles holds them all, while the
 * bag, rack and swap collections say where a tile belongs. Changing those collections and moving
 * the tile on screen are separate calls, so a caller that relocates a tile has to do both. Several
 * services are optional functions, and each has a defined result when unset.
 */
#include "game/screen/GameSceneTurnsAndLoading.h"

#include "game/screen/GameSceneEndGame.h"

#include "core/AppState.h"
#include "core/DatabaseManager.h"
#include "core/Defaults.h"
#include "game/rules/WordGuesses.h"
#include "match/GameNumberRules.h"
#include "ui/AlertView.h"
#include "ui/DropDownAlert.h"

namespace wd {

namespace {

// Returns a copy, so callers can move tiles between collections while looping over the keys
// without invalidating an iterator.
std::vector<int> keysOf(const TileMap& tiles) {
    std::vector<int> keys;
    keys.reserve(tiles.size());
    for (const auto& [key, tile] : tiles) keys.push_back(key);
    return keys;
}

}  // namespace

// ---- The screen's own part ----------------------------------------------------------

void GameScene::putTileInBagGroup(const std::shared_ptr<LetterTile>& tile) {
    // Running transitions are cancelled first; otherwise one could go on changing the tile after
    // it has been placed here.
    s_.ui.transitions.cancelAll(*tile);
    freeSwapSlotOf(*tile);
    bagGroup_->insert(tile);
    // The position is relative to the parent, so it is set after the insert: 0, 0 means the origin
    // of the bag group.
    tile->setPosition(0, 0);
    tile->setScale(1);
}

// Places a tile on its rack spot even when it is not to be seen; an invisible tile is only
// transparent, so showing it later needs no new layout.
void GameScene::putTileOnRackRow(const std::shared_ptr<LetterTile>& tile, bool visible) {
    s_.ui.transitions.cancelAll(*tile);
    rackGroup_->insert(tile);
    const platform::Point p = rackPositionForTile(*tile);
    // The rack spot is also kept in the tile's data, so the record and the displayed position
    // agree.
    tile->data()->tileRackX = p.x;
    tile->data()->tileRackY = p.y;
    tile->setPosition(p.x, p.y);
    tile->setRotation(0);
    tile->setScale(s_.defaults.letterTileScaleOnRack);
    tile->setAlpha(visible ? 1 : 0);
}

void GameScene::putTileOnBoardGroup(const std::shared_ptr<LetterTile>& tile, std::optional<SquarePos> start,
                                    bool visible, bool fadeIn) {
    // Without a board there is neither a group nor a square to place the tile on, so the tile is
    // left untouched.
    if (!board_) return;
    s_.ui.transitions.cancelAll(*tile);
    board_->boardTileDisplayGroup().insert(tile);
    const platform::Point target = boardPositionForTile(*tile);
    // These hold the final square's position even when the tile is first drawn at start, so the
    // destination is not lost while the tile stands elsewhere.
    tile->data()->tempX = target.x;
    tile->data()->tempY = target.y;
    const platform::Point at = start ? board_->squarePosition(*start) : target;
    tile->setPosition(at.x, at.y);
    tile->setRotation(0);
    tile->setScale(layout_.letterTileScaleOnBoard);
    // A fade overrides visible: with fadeIn set the alpha starts at 0 whatever visible says, and
    // the transition below takes it to 1. Without a fade, visible alone decides.
    tile->setAlpha(visible && !fadeIn ? 1 : 0);
    if (fadeIn) {
        platform::TransitionParams p;
        p.time = s_.defaults.standardAnimationTime;
        p.alpha = 1;
        s_.ui.transitions.to(tile, p, &scope());
    }
}

// ---- The host -----------------------------------------------------------------------

GameSceneTurnsAndLoading& GameSceneTurnsAndLoading::of(GameScene& scene,
                                                       const std::function<TurnAndLoadingServices()>& services) {
    // One adapter per scene, made on first use and kept in the scene's state; services() is called
    // only then. The cast relies on this slot never holding another type.
    auto& slot = scene.state().turnsAndLoading;
    if (!slot) slot = std::make_shared<GameSceneTurnsAndLoading>(scene, services());
    return *std::static_pointer_cast<GameSceneTurnsAndLoading>(slot);
}

// Replaces the scene's seams with calls into the adapter. The existing popup seam is moved out
// before its slot is overwritten, since the adapter must end up calling the original; calling the
// new seam from there would lead back to itself.
void GameSceneTurnsAndLoading::fillSeams(GameSceneSeams& seams, std::function<TurnAndLoadingServices()> services) {
    // The end popup opens from the screen's opening and from the notices; it shows once.
    auto popup = std::move(seams.showEndOfGamePopup);
    // The seams outlive this call, so services and popup are captured by value. Each use hands the
    // popup over again, which also covers an adapter that has just been created.
    auto get = [services, popup](GameScene& scene) -> GameSceneTurnsAndLoading& {
        auto& self = of(scene, services);
        self.endOfGamePopup_ = popup;
        return self;
    };
    seams.showEndOfGamePopup = [get](GameScene& s) { get(s).loading().showEndOfGamePopupOnce(); };
    seams.passTurn = [get](GameScene& s) { get(s).turns().passTurn(); };
    seams.checkPlacementOfPlayedTiles = [get](GameScene& s) { get(s).wordMove().checkPlacementOfPlayedTiles(); };
    seams.swapTilesInSwapRack = [get](GameScene& s) { get(s).turns().swapTilesInSwapRack(); };
    seams.showTileRackForOnlineGameForLoggedInPlayer = [get](GameScene& s) {
        get(s).loading().showTileRackForOnlineGameForLoggedInPlayer();
    };
    seams.layOutLetterTilesFromTileInfo = [get](GameScene& s, const LayOutOptions& o) {
        get(s).loading().layOutLetterTilesFromTileInfo(o.asRefresh, o.forceLastMoveAnimation, o.fadeIn, o.extraDelay);
    };
    seams.showNoticesAfterLoadingSinceTimeStamp = [get](GameScene& s, std::int64_t t) {
        get(s).loading().showNoticesAfterLoadingSinceTimeStamp(t);
    };
    seams.dealNewGameResettingScoresAndShowingRack = [get](GameScene& s) {
        get(s).loading().dealNewGameResettingScoresAndShowingRack(true, true);
    };
    seams.refreshVisibleGameBoard = [get](GameScene& s, const platform::Event&) {
        get(s).loading().refreshVisibleGameBoard();
    };
    seams.loadMatchFromPlayNowEvent = [get](GameScene& s, const platform::Event& e) {
        const auto field = e.fields.find("matchState");
        if (field == e.fields.end()) return;
        // The pointer form of any_cast gives null on a type mismatch instead of throwing, so an
        // event with another payload is ignored. The match pointer refers into the event and is
        // good only as long as the event is.
        if (const auto* match = std::any_cast<MatchState>(&field->second)) get(s).loading().loadMatchFromPlayNowEvent(match);
    };
    // A failed save of this screen is told by its own completion (see GameSceneLoading); the
    // app-wide event names no match, so it puts nothing back here.
    seams.alertMoveFailedToSend = {};
}

// Looks the key up with find, so an unknown key yields null and does not add an empty entry to
// allLetterTiles.
std::shared_ptr<LetterTile> GameSceneTurnsAndLoading::drawn(int key) {
    const auto& all = scene_.state().allLetterTiles;
    const auto it = all.find(key);
    return it == all.end() ? nullptr : it->second;
}

std::shared_ptr<MatchState> GameSceneTurnsAndLoading::matchState() { return scene_.state().matchState; }

// Needs a non-null match. The last loaded state is a copy, while the scene and the board share the
// live object, so later edits to the match leave that copy as it was loaded. The pointer is moved
// only in the last use.
void GameSceneTurnsAndLoading::setMatchState(std::shared_ptr<MatchState> match) {
    scene_.state().lastLoadedMatchState = *match;
    scene_.state().matchState = match;
    if (scene_.board()) scene_.board()->model().setLoadedMatchState(std::move(match));
}

// Callers need a built board; unlike the scroll methods, this one has to return a reference and
// cannot skip a missing board.
PlayingBoard& GameSceneTurnsAndLoading::playingBoard() { return scene_.board()->model(); }

LetterTileRef GameSceneTurnsAndLoading::tile(int key) {
    const auto t = drawn(key);
    return t ? t->data() : nullptr;
}

std::vector<int> GameSceneTurnsAndLoading::allTileKeys() { return keysOf(scene_.state().allLetterTiles); }
// Indexing by colour creates an empty collection for a colour not seen before, so the result is
// then an empty list.
std::vector<int> GameSceneTurnsAndLoading::bagKeys(const std::string& color) {
    return keysOf(scene_.state().letterTilesInBags[color]);
}
std::vector<int> GameSceneTurnsAndLoading::rackKeys(const std::string& color) {
    return keysOf(scene_.state().letterTilesOnRacks[color]);
}
std::vector<int> GameSceneTurnsAndLoading::swapKeys() { return keysOf(scene_.state().letterTilesToSwap); }

// Takes the key out of its colour's bag and rack and out of the swap slots before adding it
// anywhere, so it is in at most one of them. Moving key 12 from rack to bag erases it from all
// three and then adds it to the bag; a target other than bag or rack leaves it in none. Only the
// collections change here, not the display.
void GameSceneTurnsAndLoading::enterTile(int key, TileCollection where) {
    const auto t = drawn(key);
    if (!t) return;
    GameSceneState& st = scene_.state();
    const std::string& color = t->data()->playerColor;
    st.letterTilesInBags[color].erase(key);
    st.letterTilesOnRacks[color].erase(key);
    st.letterTilesToSwap.erase(key);
    if (where == TileCollection::bag) st.letterTilesInBags[color][key] = t;
    if (where == TileCollection::rack) st.letterTilesOnRacks[color][key] = t;
}

std::optional<std::string> GameSceneTurnsAndLoading::loggedInUsername() {
    return s_.loggedInUsername ? s_.loggedInUsername() : std::nullopt;
}

// An unset service counts as no next colour, and the callers then leave the turn where it is.
std::optional<std::string> GameSceneTurnsAndLoading::nextPlayerColor() {
    return s_.nextPlayerColor ? s_.nextPlayerColor(*matchState()) : std::nullopt;
}

void GameSceneTurnsAndLoading::drawTilesFromBagToRack(const std::string& color, bool animate) {
    GameSceneState& st = scene_.state();
    scene_.drawTilesFromBagToRack(st.letterTilesInBags[color], st.letterTilesOnRacks[color], animate);
}
void GameSceneTurnsAndLoading::recallAllTiles() { scene_.recallAllTiles(); }
void GameSceneTurnsAndLoading::showRackTiles(const std::string& color) {
    scene_.showRackTiles(scene_.state().letterTilesOnRacks[color]);
}
void GameSceneTurnsAndLoading::hideRackTiles(const std::string& color) {
    scene_.hideRackTiles(scene_.state().letterTilesOnRacks[color]);
}
void GameSceneTurnsAndLoading::hideSwapPopover() { scene_.hideSwapPopover(); }
void GameSceneTurnsAndLoading::disableToolbarButtons() { scene_.disableToolbarButtons(); }
void GameSceneTurnsAndLoading::updateToolbarButtons() { scene_.updateToolbarButtons(); }
void GameSceneTurnsAndLoading::updateTilesLeftLabel() { scene_.updateTilesLeftLabel(); }
void GameSceneTurnsAndLoading::updateScoreLabels() { scene_.updateScoreLabels(); }
void GameSceneTurnsAndLoading::buildScoreTiles() { scene_.buildScoreTiles(); }
void GameSceneTurnsAndLoading::buildPlayingBoard(std::function<void()> completion) {
    scene_.buildPlayingBoard(std::move(completion));
}

// A zone other than the four named edges, including an empty one, scrolls to the centre.
void GameSceneTurnsAndLoading::scrollViewToZone(const std::string& zone) {
    PlayingBoardView* board = scene_.board();
    if (!board) return;
    if (zone == "top") board->scrollViewToTop();
    else if (zone == "bottom") board->scrollViewToBottom();
    else if (zone == "left") board->scrollViewToLeft();
    else if (zone == "right") board->scrollViewToRight();
    else board->scrollViewToCenter();
}
void GameSceneTurnsAndLoading::scrollViewToCenter() {
    if (scene_.board()) scene_.board()->scrollViewToCenter();
}

// Moves only the displayed tile; enterTile is what records it in the bag. An unknown key is
// ignored, as in the other tile methods here.
void GameSceneTurnsAndLoading::showTileInBag(int key) {
    if (const auto t = drawn(key)) scene_.putTileInBagGroup(t);
}
void GameSceneTurnsAndLoading::showTileOnRack(int key, bool visible) {
    if (const auto t = drawn(key)) scene_.putTileOnRackRow(t, visible);
}
// Splits the appearance into two flags of which at most one is true. A value that is neither
// visible nor fadeIn sets neither, so the tile is laid out fully transparent and waits for
// setTileVisible.
void GameSceneTurnsAndLoading::showTileOnBoard(int key, std::optional<SquarePos> start, Appearance appearance) {
    if (const auto t = drawn(key))
        scene_.putTileOnBoardGroup(t, start, appearance == Appearance::visible, appearance == Appearance::fadeIn);
}
void GameSceneTurnsAndLoading::setTileVisible(int key) {
    if (const auto t = drawn(key)) t->setAlpha(1);
}
void GameSceneTurnsAndLoading::animateTileIntoPlace(int key, int index) {
    if (const auto t = drawn(key)) scene_.animateTileIntoPlace(t, index);
}
// Sets the alpha directly, with no transition. The tiles stay in their groups and positions, and
// setTileVisible can bring them back one at a time.
void GameSceneTurnsAndLoading::fadeOutAllTiles() {
    for (const auto& [key, t] : scene_.state().allLetterTiles) t->setAlpha(0);
}
void GameSceneTurnsAndLoading::dropTileFocus(int) {
    // The screen's drag layer holds at most one tile; a layout never runs mid-drag on the
    // one event thread, and the screen ends a drag itself when its touch is cancelled.
}

void GameSceneTurnsAndLoading::showAlert(std::optional<std::string> title, std::optional<std::string> message,
                                         std::optional<std::string> negativeTitle,
                                         std::optional<std::string> positiveTitle, std::function<void()> negative,
                                         std::function<void()> positive) {
    // An empty function must stay an empty callback: wrapped, it would look set to the alert, and
    // calling it would throw std::bad_function_call.
    auto wrap = [](std::function<void()> f) -> AlertView::Callback {
        if (!f) return {};
        return [f = std::move(f)](const platform::ButtonEvent&) { f(); };
    };
    s_.alertView.show(std::move(title), std::move(message), std::move(negativeTitle), std::move(positiveTitle),
                      wrap(std::move(negative)), wrap(std::move(positive)));
}
void GameSceneTurnsAndLoading::showBusyOverlay(const std::string& message) {
    if (s_.showBusyOverlay) s_.showBusyOverlay(message);
}
void GameSceneTurnsAndLoading::hideBusyOverlay() {
    if (s_.hideBusyOverlay) s_.hideBusyOverlay();
}
// The message is attached to the navigation bar's group, so without a bar nothing is shown.
void GameSceneTurnsAndLoading::showDropDown(const std::string& text, bool withSound) {
    if (NavigationBar* bar = scene_.navigationBar())
        s_.dropDownAlert.showWithMessageFromDisplayGroup(
            text, std::static_pointer_cast<platform::GroupObject>(bar->shared_from_this()), withSound);
}
bool GameSceneTurnsAndLoading::dropDownIsShowing() { return s_.dropDownAlert.currentAlertView() != nullptr; }
// An unset query counts as not showing; the chat query below follows the same rule.
bool GameSceneTurnsAndLoading::matchStatsPopupIsShowing() {
    return s_.matchStatsPopupIsShowing && s_.matchStatsPopupIsShowing();
}
bool GameSceneTurnsAndLoading::chatViewIsOpen() { return s_.chatViewIsOpen && s_.chatViewIsOpen(); }
void GameSceneTurnsAndLoading::chatViewShowDropDown(const std::string& text) {
    if (s_.chatViewShowDropDown) s_.chatViewShowDropDown(text);
}
void GameSceneTurnsAndLoading::updateNewChatMessageMarker() {
    if (scene_.seams().updateNewChatMessageMarker) scene_.seams().updateNewChatMessageMarker(scene_);
}
// Calls the popup that fillSeams saved, not the scene's current seam, which would come back here
// through the loading part.
void GameSceneTurnsAndLoading::showEndOfGamePopup() {
    if (endOfGamePopup_) endOfGamePopup_(scene_);
}

// Here an unset query counts as yes, the opposite of the popup and chat queries: without a way to
// ask, the connection is assumed to be there.
bool GameSceneTurnsAndLoading::internetIsAvailable() { return !s_.internetIsAvailable || s_.internetIsAvailable(); }

void GameSceneTurnsAndLoading::updateMatchWithAllLetterTiles(bool isAdvancing, std::function<void(bool)> completion) {
    // Without the service this does nothing at all: the completion is not called and the tiles
    // keep their wendraked marks.
    if (!s_.updateMatchWithAllLetterTiles) return;
    // What the save reads of every tile, taken now: while it waits no tile moves (the busy
    // overlay or the hand-over keeps the fingers off), and a moved tile is marked once.
    TilesForSave tiles = GameSceneEndGame::tilesForSave(scene_);
    // Must follow the snapshot above: cleared earlier, the marks would be missing from what is
    // saved. Clearing them now keeps the next save from reporting the same tiles as moved again.
    for (const auto& [key, t] : scene_.state().allLetterTiles)
        if (t && t->data()) t->data()->wendraked = false;
    s_.updateMatchWithAllLetterTiles(std::move(tiles), matchState(), isAdvancing, std::move(completion));
}

void GameSceneTurnsAndLoading::fetchMatch(const std::string& objectId, bool showBusyOverlay,
                                          std::function<void(const MatchState&)> callback) {
    // The answer may come much later, so the callback is guarded by scope_. Without the service
    // the callback never runs.
    if (s_.fetchMatch) s_.fetchMatch(objectId, showBusyOverlay, scope_.guard(std::move(callback)));
}

std::map<std::string, std::string> GameSceneTurnsAndLoading::metaDataRow(const std::string& matchObjectId) {
    return s_.database.metaDataForMatchWithObjectId(matchObjectId);
}
void GameSceneTurnsAndLoading::updateMetaDataRow(const std::string& matchObjectId,
                                                 const std::map<std::string, std::string>& values) {
    // The database takes the values first and the id second, the reverse of this method's own
    // order.
    s_.database.updateMetaDataForMatchWithObjectId(values, matchObjectId);
}
void GameSceneTurnsAndLoading::setNumberOfWordGuessesMade(int made) {
    // The count is stored per match id, so for a match without an objectId the call has no effect.
    if (const auto& id = matchState()->objectId) setWordGuessesMadeForMatch(s_.database, *id, made);
}
std::optional<std::string> GameSceneTurnsAndLoading::userDefault(const std::string& key) {
    return s_.database.userDefaultsValueForKey(key);
}
void GameSceneTurnsAndLoading::removeUserDefault(const std::string& key) {
    s_.database.userDefaultsRemoveValueWithKey(key);
}
bool GameSceneTurnsAndLoading::userIsCurrentlyMovingToNextGame() { return s_.appState.userIsCurrentlyMovingToNextGame; }
void GameSceneTurnsAndLoading::setCurrentlyLoadedMatchObjectId(const std::optional<std::string>& objectId) {
    s_.appState.currentlyLoadedMatchObjectId = objectId;
}

}  // namespace wd
