/*
 * Deals, clears and lays out a game's letter tiles, and lets records from the backend replace the
 * match on screen without overrunning a move that is still being saved. An incoming record becomes
 * the host's match and is reported to guard_; a layout then returns the tiles to their bags and
 * places them again from the current game's tileInfo. For an online move, moveStarted has to run
 * before saveOwnMove, because the save's result counts only with the token taken there. A refresh
 * held back by a pending move runs after that save, and a failed save can lead through an alert
 * back to the last record known on the backend. Between layouts, remembered_ keeps the tiles'
 * squares, layoutGeneration_ disarms outdated timers and endPopup_ stops repeated end popups.
 */
#include "game/screen/GameSceneLoading.h"

#include <memory>
#include <vector>

#include "core/Constants.h"
#include "core/DatabaseManager.h"
#include "core/LocalizedStrings.h"
#include "game/rules/BoardLoading.h"
#include "match/GameNumberRules.h"
#include "platform/Timers.h"

namespace wd {

namespace {

// Added to the scene transition time, so the rack is shown a little after the transition ends.
constexpr platform::Millis kRackShowExtra{200};
constexpr platform::Millis kZoneScrollTime{400};  // the scroll's 300 ms and a breath

bool isZone(const std::string& zone) {
    return zone == "top" || zone == "bottom" || zone == "left" || zone == "right";
}

}  // namespace

GameSceneLoading::GameSceneLoading(Services services) : s_(std::move(services)) {}

const std::string& GameSceneLoading::text(const char* key) const { return s_.strings.localize(key); }

void GameSceneLoading::after(platform::Millis delay, std::function<void()> fn) {
    s_.timers.performWithDelay(delay, scope_.guard(std::move(fn)), 1, &scope_);
}

// A colour counts only if it also has a seat in players. Callers can therefore index players with
// the result without creating a new seat by accident.
std::optional<std::string> GameSceneLoading::viewerColor() {
    const auto color = theLoggedInPlayerColor(*s_.host.matchState(), s_.host.loggedInUsername());
    if (!color || !s_.host.matchState()->players.contains(*color)) return std::nullopt;
    return color;
}

// The result can be null, and it belongs to the match the host holds now, so it should be fetched
// anew after setMatchState rather than kept.
MatchGame* GameSceneLoading::currentGame() {
    MatchState& match = *s_.host.matchState();
    return match.game(currentGameNoInt(match, s_.host.loggedInUsername()));
}

// A match without an id, a missing or empty column and text that is no number or out of range all
// give 0. Against 0, a record with a positive lastSaved counts as newer.
std::int64_t GameSceneLoading::boardStamp() {
    const MatchState& match = *s_.host.matchState();
    if (!match.objectId) return 0;
    const auto row = s_.host.metaDataRow(*match.objectId);
    const auto it = row.find(metaDataColumns::boardUpdatedTimeStamp);
    if (it == row.end() || it->second.empty()) return 0;
    try {
        return std::stoll(it->second);
    } catch (...) {
        return 0;
    }
}

// True when the match or its current game has winners and the viewer's colour has not yet recorded
// the message as shown. A colour without a score entry counts as not having seen it; find is used
// so that asking does not add one.
bool GameSceneLoading::winnersUnseen() {
    const MatchState& match = *s_.host.matchState();
    const MatchGame* game = currentGame();
    const auto viewer = viewerColor();
    if (game == nullptr || !viewer) return false;
    if (match.winners.empty() && game->winners.empty()) return false;
    const auto it = game->colorScores.find(*viewer);
    return it == game->colorScores.end() || !it->second.winMessageShown;
}

// ---- Dealing and the bags -----------------------------------------------------------

void GameSceneLoading::dealNewGameResettingScoresAndShowingRack(bool resetScores, bool showRack) {
    TurnAndLoadingHost& h = s_.host;
    // Comes before the draws below, so that the new racks are drawn from bags holding the previous
    // game's tiles again.
    returnAllLetterTilesToBags();
    // A new game: its own end shows its popup again (the once-only guard is per game).
    endPopup_.reset();
    MatchState& match = *h.matchState();
    if (resetScores)
        if (MatchGame* game = currentGame()) {
            for (const auto& color : allColors) game->scoreFor(color).score = 0;
            game->gameOver = false;
        }
    h.updateScoreLabels();
    const bool online = match.matchType == turnBasedPlay;
    // Each seat draws, whoever is looking. The second argument is true only for local play;
    // online, the viewer's rack is shown separately and later.
    for (const auto& [color, seat] : match.players)
        h.drawTilesFromBagToRack(color, !online);
    if (online && showRack) showTileRackForOnlineGameForLoggedInPlayer();
    clearAllBoardTileLetters();
    // Local play saves the deal right here. Online, the racks are saved by the delayed rack show,
    // if the metadata row asks for it.
    if (!online) h.updateMatchWithAllLetterTiles(true, {});
}

void GameSceneLoading::returnAllLetterTilesToBags() {
    for (int key : s_.host.allTileKeys()) returnLetterTileToBag(key);
}

void GameSceneLoading::returnLetterTileToBag(int key) {
    TurnAndLoadingHost& h = s_.host;
    const LetterTileRef tile = h.tile(key);
    if (!tile) return;
    // Done first, while the tile still has its row, column and location; these are wiped further
    // down.
    h.playingBoard().disconnectLetterTileFromBoard(tile);
    h.showTileInBag(key);  // frees the swap slot the tile holds
    tile->tileRackX.reset();
    tile->tileRackY.reset();
    tile->previousBoardTile.reset();
    tile->swapRackTile.reset();
    tile->alreadyPlayed = false;
    tile->inScoringZone = false;
    // A tile in its bag lies on no square: it leaves nothing behind for the squares to
    // remember, nor a place among this turn's moved tiles.
    tile->row.reset();
    tile->col.reset();
    tile->location = "bag";
    const std::string& color = tile->playerColor;
    h.enterTile(key, TurnAndLoadingHost::TileCollection::bag);
    // Erasing a key that is not there does nothing, so this also works for tiles that were on a
    // rack or already in the bag.
    h.playingBoard().letterTilesOnBoard[color].erase(key);
    h.playingBoard().wendrakedLetterTiles.erase(key);
}

// Clears the squares' side only. The tiles keep their own row, column and location, which
// returnLetterTileToBag resets.
void GameSceneLoading::clearAllBoardTileLetters() {
    for (BoardSquare& square : s_.host.playingBoard().squares()) {
        square.letterTile.reset();
        square.score.reset();
    }
}

// ---- The viewer's rack --------------------------------------------------------------

void GameSceneLoading::showTileRackForOnlineGameForLoggedInPlayer() {
    // The match, viewer and metadata row are read when the timer fires, so a record adopted during
    // the delay is the one that gets used.
    after(s_.sceneTransitionTime + kRackShowExtra, [this] {
        TurnAndLoadingHost& h = s_.host;
        const auto viewer = viewerColor();
        if (viewer) h.showRackTiles(*viewer);
        MatchState& match = *h.matchState();
        if (!match.objectId) return;
        const auto row = h.metaDataRow(*match.objectId);
        const RackShowActions actions = rackShowActionsFor(row);
        if (!actions.writeRow) return;
        std::map<std::string, std::string> write;
        if (actions.saveRacks) {
            // Marked before updateMatchWithAllLetterTiles, so the match being saved already says
            // that its racks are saved.
            if (MatchGame* game = currentGame()) game->racksSaved = true;
            write[metaDataColumns::racksSaved] = "true";
            h.updateMatchWithAllLetterTiles(false, {});
        }
        if (actions.acceptChallenge) {
            if (viewer) match.players[*viewer].challengeAccepted = true;
            write[metaDataColumns::challengeAccepted] = "true";
        }
        // Both columns go out in one write, holding just the keys set above.
        h.updateMetaDataRow(*match.objectId, write);
    });
}

// ---- Layout -------------------------------------------------------------------------

void GameSceneLoading::layOutLetterTilesFromTileInfo(bool refreshing, bool forceLastMove, bool fadeIn,
                                                     std::optional<platform::Millis> extraDelay) {
    TurnAndLoadingHost& h = s_.host;
    // While the next game is being fetched the board is about to be replaced, so the tiles are
    // left where they are.
    if (h.userIsCurrentlyMovingToNextGame()) return;
    returnAllLetterTilesToBags();
    // Read before the new stamp is written below: the choice to animate the last move needs the
    // stamp of the previous layout, and would otherwise compare the record with itself.
    const std::int64_t stamp = boardStamp();
    MatchState& match = *h.matchState();
    const auto username = h.loggedInUsername();
    // A later layout replaces this one's tiles: this one's pending steps then do nothing.
    const std::uint64_t generation = ++layoutGeneration_;

    LastMoveInputs last;
    last.refreshing = refreshing;
    last.lastSaved = match.lastSaved;
    last.boardUpdatedTimeStamp = stamp;
    last.previousMoveWasMadeInGameNo = match.previousMoveWasMadeInGameNo;
    last.currentGameNo = currentGameNoInt(match, username);
    last.lastMoveKind = match.lastMoveKind;
    bool animate = animateLastMove(last);
    if (const auto newStamp = boardStampAfterLayout(match); newStamp && match.objectId)
        h.updateMetaDataRow(*match.objectId, {{metaDataColumns::boardUpdatedTimeStamp, std::to_string(*newStamp)}});
    // Overrides the decision after the stamp has been updated as usual, so forcing the animation
    // does not change what is stored.
    if (forceLastMove) animate = true;

    platform::Millis delay = s_.standardAnimationTime + extraDelay.value_or(platform::Millis{0});
    if (animate && match.recentlyPlayedWordScoringZone) {
        const std::string zone = *match.recentlyPlayedWordScoringZone;
        after(delay, [this, zone, refreshing, generation] {
            // A newer layout has started since, and this scroll belongs to the replaced one.
            if (generation != layoutGeneration_) return;
            // A zone name other than the four sides scrolls to the centre, except on a refresh,
            // which then leaves the player's view alone.
            if (isZone(zone)) s_.host.scrollViewToZone(zone);
            else if (!refreshing) s_.host.scrollViewToCenter();
        });
        // Makes the tiles wait for the scroll. With an extraDelay of 200 ms the scroll starts at
        // standardAnimationTime + 200 ms, and the tiles follow at twice standardAnimationTime +
        // 300 ms.
        delay += s_.standardAnimationTime + platform::Millis{100};
    }

    // 7. Every tile from the saved places.
    PlayingBoard& board = h.playingBoard();
    std::vector<TileToPlace> tiles;
    for (int key : h.allTileKeys())
        if (const auto tile = h.tile(key)) tiles.push_back({key, tile->playerColor});
    LayoutInputs in;
    in.refreshing = refreshing;
    in.animate = animate;
    in.fadeIn = fadeIn;
    in.online = match.matchType == turnBasedPlay;
    in.viewerColor = viewerColor();
    in.boardRowsAndColumns = board.numberOfColumnsAndRows();
    // Stands in when there is no current game, so that the planning call still gets a valid map,
    // with no saved places in it.
    static const std::map<std::string, TileInfoEntry> none;
    const MatchGame* game = currentGame();
    const auto plan = layOutFromTileInfo(tiles, game ? game->tileInfo : none,
                                         match.recentlyPlayedTileKeyArrayWithAnimationIndex, remembered_, in);
    std::map<int, int> orders;
    for (const TileLayout& p : plan) {
        h.dropTileFocus(p.key);
        // returnAllLetterTilesToBags has already put this tile in its bag, so there is nothing
        // left to set.
        if (p.location == "bag") continue;
        const LetterTileRef tile = h.tile(p.key);
        const std::string& color = tile->playerColor;
        tile->rackIndex = p.rackIndex;
        tile->alreadyPlayed = p.alreadyPlayed;
        tile->inScoringZone = p.inScoringZone;
        tile->location = p.location;
        if (p.location == "rack") {
            h.enterTile(p.key, TurnAndLoadingHost::TileCollection::rack);
            // A tile the plan does not mark visible is still placed on the rack, just not shown.
            h.showTileOnRack(p.key, p.visibility == TileVisibility::visible);
            continue;
        }
        // From here on the tile lies on the board, and the plan must have given it a square. Row
        // and column are set before the tile is shown and connected.
        tile->row = p.square->row;
        tile->col = p.square->col;
        board.letterTilesOnBoard[color][p.key] = tile;
        h.enterTile(p.key, TurnAndLoadingHost::TileCollection::board);
        if (p.animationOrder) orders[p.key] = *p.animationOrder;
        const auto appearance = p.visibility == TileVisibility::fadeIn    ? TurnAndLoadingHost::Appearance::fadeIn
                                : p.visibility == TileVisibility::visible ? TurnAndLoadingHost::Appearance::visible
                                                                          : TurnAndLoadingHost::Appearance::invisible;
        std::optional<SquarePos> start;
        // The tile starts from where it lay after the last remembered layout. This relies on the
        // plan setting the flag only for keys that remembered_ holds.
        if (p.startsOnRememberedSquare) start = remembered_.at(p.key);
        h.showTileOnBoard(p.key, start, appearance);
        board.connectLetterTileToBoard(tile);
        // Makes the saved square also the tile's previous one; returning it to the bag had cleared
        // that link.
        if (tile->boardTile) tile->previousBoardTile = tile->boardTile;
        tile->wendraked = p.wendraked;
    }

    h.hideBusyOverlay();
    // Takes copies of orders and animate, since this runs after the function has returned.
    after(delay, [this, orders, animate, generation] {
        if (generation != layoutGeneration_) return;
        for (const auto& [key, order] : orders) {
            // Without animation the tiles with an order simply appear. Both ways end with them in
            // view, which matters for those placed invisible above.
            if (animate) s_.host.animateTileIntoPlace(key, order);
            else s_.host.setTileVisible(key);
        }
        // Left until the tiles are revealed, so that the plan made above still saw the squares of
        // the layout before.
        rememberLetterTileSquares();
    });

    // The end of the game is also derived from the board: a tile on an apex star ends it even if
    // the record does not say so. It is set before the toolbar is updated, so the buttons can
    // reflect it.
    if (MatchGame* g = currentGame(); g != nullptr && !g->gameOver && board.isThereATileOnAnApexStar())
        g->gameOver = true;
    h.updateToolbarButtons();
    h.updateTilesLeftLabel();
    h.updateScoreLabels();
}

// Passes on just the tiles with both row and column. Tiles returned to the bag have lost theirs,
// so they are left out of the list.
void GameSceneLoading::rememberLetterTileSquares() {
    std::vector<std::pair<int, std::optional<SquarePos>>> squares;
    for (int key : s_.host.allTileKeys())
        if (const auto tile = s_.host.tile(key); tile && tile->row && tile->col) squares.emplace_back(key, SquarePos{*tile->row, *tile->col});
    rememberSquares(remembered_, squares);
}

// ---- Records from outside -----------------------------------------------------------

void GameSceneLoading::matchOpened() { guard_.adopted(*s_.host.matchState()); }

void GameSceneLoading::adoptFetchedMatchState(const MatchState& fetched) {
    s_.host.setMatchState(std::make_shared<MatchState>(fetched));
    guard_.adopted(fetched);
    s_.host.setCurrentlyLoadedMatchObjectId(fetched.objectId);
    // With no unseen winners the popup may show again for a later end. While winners are unseen
    // the guard stays as it is, so fetching the same finished game twice does not bring a second
    // popup.
    if (!winnersUnseen()) endPopup_.reset();
    // Uses the stamp from before this record's layout. Callers therefore lay out after adopting;
    // the other way round, the record could no longer look newer than the board.
    showNoticesAfterLoadingSinceTimeStamp(boardStamp());
}

// The stamp is a parameter because a layout may overwrite the stored one before the notices are
// due. The inputs are gathered here, noticeAfterLoading picks one notice, and the rest carries out
// its plan.
void GameSceneLoading::showNoticesAfterLoadingSinceTimeStamp(std::int64_t stamp) {
    TurnAndLoadingHost& h = s_.host;
    const MatchState& match = *h.matchState();
    NoticeInputs in;
    in.online = match.matchType == turnBasedPlay;
    in.winnersUnseen = winnersUnseen();
    in.chatViewOpen = h.chatViewIsOpen();
    in.storedPush = h.userDefault(userDefaultKeys::currentPushMessage);
    if (const auto kind = h.userDefault(currentPushMoveKindKey)) in.storedPushKind = moveKindFromText(*kind);
    in.bannerOrStatsShowing = h.dropDownIsShowing() || h.matchStatsPopupIsShowing();
    in.pushMessage = match.pushMessage;
    in.lastMoveKind = match.lastMoveKind;
    // A record stamped 1600 is newer than a board stamped 1500. A missing lastSaved counts as 0
    // and so is not newer than a board without a stamp.
    in.recordNewer = match.lastSaved.value_or(0) > stamp;
    if (match.objectId) {
        const auto row = h.metaDataRow(*match.objectId);
        if (const auto it = row.find(metaDataColumns::lastSentPushMessage); it != row.end())
            in.lastSentPushMessage = it->second;
    }
    const NoticePlan plan = noticeAfterLoading(in);
    switch (plan.notice) {
        case Notice::none:
        // The chat marker needs no step here; it is updated by its own flag at the end.
        case Notice::chatMarker:
            break;
        case Notice::endPopup:
            scheduleEndOfGamePopup(s_.delayBeforeShowingEndGamePopup);
            break;
        case Notice::chatDropDown:
            h.chatViewShowDropDown(plan.text);
            break;
        case Notice::storedBanner:
        case Notice::pushMessageBanner:
            h.showDropDown(plan.text, plan.withSound);
            break;
        case Notice::upToDate:
            h.showDropDown(text("Game is up to date"), false);
            break;
    }
    // The message and its move kind are removed together, so an old kind cannot be paired with the
    // next message.
    if (plan.removeStoredPush) {
        h.removeUserDefault(userDefaultKeys::currentPushMessage);
        h.removeUserDefault(currentPushMoveKindKey);
    }
    if (plan.rebuildScoreTiles) h.buildScoreTiles();
    if (plan.updateNewChatMessageMarker) h.updateNewChatMessageMarker();
}

void GameSceneLoading::refreshVisibleGameBoard() {
    TurnAndLoadingHost& h = s_.host;
    if (h.userIsCurrentlyMovingToNextGame()) return;
    if (!guard_.refreshMayRunNow()) return;  // runs once this screen's save has answered
    const auto objectId = h.matchState()->objectId;
    if (!objectId) return;
    // The id is copied into the callback, because by the time the record arrives another match may
    // be on screen.
    h.fetchMatch(*objectId, false, scope_.guard([this, id = *objectId](const MatchState& fetched) {
        TurnAndLoadingHost& h = s_.host;
        if (h.userIsCurrentlyMovingToNextGame() || h.matchState()->objectId != id) return;
        // A move of this screen began while the record was on its way: it is older than
        // the move, so the refresh waits for the move's save instead.
        if (!guard_.refreshMayRunNow()) return;
        // Adopting comes first: the notices need the old stamp and the layout needs the new match.
        adoptFetchedMatchState(fetched);
        clearAllBoardTileLetters();
        layOutLetterTilesFromTileInfo(true, false, false, platform::Millis{0});
    }));
}

void GameSceneLoading::loadMatchFromPlayNowEvent(const MatchState* match) {
    if (match == nullptr || !match->objectId) return;
    TurnAndLoadingHost& h = s_.host;
    // A save of the match that was on screen no longer decides what this screen shows.
    if (pendingToken_) guard_.abandoned(*std::exchange(pendingToken_, std::nullopt));
    h.setMatchState(std::make_shared<MatchState>(*match));
    guard_.adopted(*match);
    h.setCurrentlyLoadedMatchObjectId(match->objectId);
    endPopup_.reset();
    // The notices after the board is built may schedule the popup too. That does no harm, as the
    // once-only check is made when a timer fires.
    if (winnersUnseen()) scheduleEndOfGamePopup(s_.showEndGamePopupOnLoadAfterDelay);
    h.fadeOutAllTiles();
    h.buildPlayingBoard(scope_.guard([this] {
        // Taken before the layout below can store a newer one, and handed to the delayed notices
        // so that they judge the record against the old board.
        const std::int64_t stamp = boardStamp();
        showTileRackForOnlineGameForLoggedInPlayer();
        layOutLetterTilesFromTileInfo(false, true, true, std::nullopt);
        s_.host.updateToolbarButtons();
        after(s_.standardAnimationTime, [this, stamp] { showNoticesAfterLoadingSinceTimeStamp(stamp); });
    }));
}

void GameSceneLoading::alertMoveFailedToSend() {
    s_.host.showAlert(text("ERROR!"), text("yourMoveFailedToSendMessage"), std::nullopt, text("OK"), {},
                      scope_.guard([this] {
                          // The last record the backend is known to hold, as it is when OK is
                          // pressed (a record adopted meanwhile is newer).
                          if (const auto& back = guard_.lastKnownOnBackend()) putBack(*back);
                      }));
}

// The same order as for a refresh, adopt, clear and lay out, with the viewer's rack scheduled as
// well. The last move is not forced to replay.
void GameSceneLoading::putBack(const MatchState& match) {
    adoptFetchedMatchState(match);
    clearAllBoardTileLetters();
    showTileRackForOnlineGameForLoggedInPlayer();
    layOutLetterTilesFromTileInfo(false, false, false, platform::Millis{0});
}

void GameSceneLoading::scheduleEndOfGamePopup(platform::Millis delay) {
    after(delay, [this] { showEndOfGamePopupOnce(); });
}

// If two timers were scheduled, the first to fire shows the popup and the second finds the guard
// taken. Resetting endPopup_ allows it again.
void GameSceneLoading::showEndOfGamePopupOnce() {
    if (endPopup_.schedule()) s_.host.showEndOfGamePopup();
}

// ---- This screen's own moves --------------------------------------------------------

void GameSceneLoading::moveStarted() {
    // Local play takes no token, as there is no backend record that could overtake the move.
    if (s_.host.matchState()->matchType == turnBasedPlay) pendingToken_ = guard_.moveStarted();
}

void GameSceneLoading::saveOwnMove(std::function<void(bool saved)> completion) {
    TurnAndLoadingHost& h = s_.host;
    const auto match = h.matchState();
    if (match->matchType != turnBasedPlay) {
        h.updateMatchWithAllLetterTiles(false, std::move(completion));
        return;
    }
    // Taken out of the member so that one token answers for one save. A move started while this
    // save is under way gets its own.
    const auto token = std::exchange(pendingToken_, std::nullopt);
    const auto objectId = match->objectId;
    // Holds on to the match object that was saved, so landed reports that one even if the host has
    // since been given a new object for the same id.
    auto screen = scope_.guard([this, token, objectId, match](bool saved) {
        // Another match on screen by now, or no move of this screen pending: nothing here.
        if (!token || s_.host.matchState()->objectId != objectId) return;
        bool refreshWaited = false;
        if (saved) {
            refreshWaited = guard_.landed(*token, *match);
        } else if (guard_.failed(*token, &refreshWaited)) {
            alertMoveFailedToSend();
        }
        // Comes after the guard has settled the move, since the refresh asks the same guard
        // whether it may run.
        if (refreshWaited) refreshVisibleGameBoard();
    });
    // The order depends on the result. After success the guard is settled, and a waiting refresh
    // started, before the caller hears of it; after a failure the caller finishes first and the
    // alert follows.
    h.updateMatchWithAllLetterTiles(false, [screen, completion = std::move(completion)](bool saved) mutable {
        if (saved) {
            screen(true);
            if (completion) completion(true);
        } else {
            if (completion) completion(false);
            screen(false);
        }
    });
}

}  // namespace wd
