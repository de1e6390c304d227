// The end popup of a game and the move on to the next game.
#include <algorithm>

#include "core/AppState.h"
#include "core/LocalizedStrings.h"
#include "core/Sounds.h"
#include "core/TextFormat.h"
#include "game/screen/GameSceneEndGame.h"
#include "match/GameNumberRules.h"
#include "ui/AlertView.h"
#include "ui/AlertViewMatchStats.h"

namespace wd {

namespace {

// An absent name matches nobody, so without a logged-in user the viewer is treated as not among
// the winners.
bool named(const std::vector<std::string>& names, const std::optional<std::string>& name) {
    return name && std::find(names.begin(), names.end(), *name) != names.end();
}

}  // namespace

GameSceneEndGame::GameSceneEndGame(GameScene& scene, EndGameServices services)
    : scene_(scene), s_(std::move(services)) {}

GameSceneEndGame::~GameSceneEndGame() = default;

// The object is kept in the scene's own state and built on the first call, which is also when
// services() runs. Later calls return that object and leave their services argument unused. The
// static cast relies on the endGame slot holding nothing but a GameSceneEndGame.
GameSceneEndGame& GameSceneEndGame::of(GameScene& scene, const std::function<EndGameServices()>& services) {
    auto& slot = scene.state().endGame;
    if (!slot) slot = std::make_shared<GameSceneEndGame>(scene, services());
    return *std::static_pointer_cast<GameSceneEndGame>(slot);
}

// Each seam looks the object up when it is called, not here, so filling the seams builds nothing
// and one set of seams can serve several scenes.
void GameSceneEndGame::fillSeams(GameSceneSeams& seams, std::function<EndGameServices()> services) {
    auto get = [services](GameScene& s) -> GameSceneEndGame& { return of(s, services); };
    seams.showEndOfGamePopup = [get](GameScene& s) { get(s).showEndOfGamePopup(); };
    seams.startNextGame = [get](GameScene& s) { get(s).startNextGame(); };
    seams.showMoreMenu = [get](GameScene& s) { get(s).showMoreMenu(); };
    seams.showMatchStats = [get](GameScene& s, const std::string&) { get(s).showMatchStats(); };
    seams.updateNewChatMessageMarker = [get](GameScene& s) { get(s).updateNewChatMessageMarker(); };
}

// Builds a new TileSaveFields for each tile under the tile's own key. Tiles that are null or have
// no data get no entry, so the result can be smaller than allLetterTiles.
TilesForSave GameSceneEndGame::tilesForSave(const GameScene& scene) {
    TilesForSave tiles;
    for (const auto& [key, tile] : scene.state().allLetterTiles) {
        if (!tile || !tile->data()) continue;
        const LetterTileData& d = *tile->data();
        auto fields = std::make_shared<TileSaveFields>();
        fields->location = d.location;
        fields->rackIndex = d.rackIndex;
        fields->alreadyPlayed = d.alreadyPlayed;
        fields->inScoringZone = d.inScoringZone;
        fields->wendraked = d.wendraked;
        fields->row = d.row;
        fields->col = d.col;
        tiles[key] = std::move(fields);
    }
    return tiles;
}

std::optional<std::string> GameSceneEndGame::username() const {
    return s_.loggedInUsername ? s_.loggedInUsername() : std::nullopt;
}

int GameSceneEndGame::gameNo() const { return currentGameNoInt(*scene_.state().matchState, username()); }

// Runs fn once. The callbacks capture this, so they go through scope_.guard and the timer is
// registered under scope_.
void GameSceneEndGame::after(platform::Millis delay, std::function<void()> fn) {
    s_.timers.performWithDelay(delay, scope_.guard(std::move(fn)), 1, &scope_);
}

// ---- The end popup

GameSceneEndGame::EndTitle GameSceneEndGame::endOfGameTitle(const MatchState& match, int gameNo,
                                                            const std::optional<std::string>& viewerUsername,
                                                            const LocalizedStrings& strings) {
    const auto text = [&](const char* key) { return strings.localize(key); };
    // Outside turn-based play the winner lists are not consulted: matchOver alone picks the text,
    // and the win sound is chosen whoever won.
    if (match.matchType != turnBasedPlay) return {text(match.matchOver ? "MATCH OVER" : "GAME OVER"), true};
    // A decided match outranks the game just played. With match.winners holding only "A", viewer
    // "A" gets the match title and the win sound, while viewer "B" gets "lost" and the gong,
    // whatever the game's own winners are.
    if (match.winners.size() == 1) {
        if (named(match.winners, viewerUsername)) return {text("won match"), true};
        return {text("lost"), false};
    }
    if (match.winners.size() > 1) return {text("draw"), true};
    // Reached when the match has no winner yet. A missing game is read as one without winners. A
    // sole winner of game 2 sees the "won game" text followed by " 2".
    const MatchGame* game = match.game(gameNo);
    const std::vector<std::string> none;
    const auto& winners = game ? game->winners : none;
    if (winners.size() == 1) {
        if (named(winners, viewerUsername)) return {text("won game") + " " + std::to_string(gameNo), true};
        return {text("lost"), false};
    }
    if (winners.size() > 1) return {text("draw"), true};
    // No winner at all: the title stays empty and the unset sound choice keeps the popup silent.
    return {"", std::nullopt};
}

void GameSceneEndGame::showEndOfGamePopup() {
    auto match = scene_.state().matchState;
    if (!match) return;
    // Recorded as seen only when it can really show now.
    if (!scene_.state().sceneIsShown || s_.matchStats.currentAlertView()) return;
    const auto viewer = scene_.viewerColor();
    MatchGame* game = match->game(gameNo());
    // Without a viewer colour or a game there is nowhere to record that the message was seen, so
    // the popup shows and nothing is saved.
    if (!viewer || !game) {
        presentEndOfGamePopup();
        return;
    }
    ColorScore& mine = game->scoreFor(*viewer);
    // Already recorded for this colour in this game: show it again, but without a second save.
    if (mine.winMessageShown) {
        presentEndOfGamePopup();
        return;
    }
    // Set before either save below, so that the saved match already carries it.
    mine.winMessageShown = true;
    if (match->matchType == turnBasedPlay) {
        if (!s_.updateMatchState) {
            presentEndOfGamePopup();
            return;
        }
        // The popup waits for the save's answer but ignores its result, so a failed save still
        // shows it. The scene may have been left meanwhile, which is why presentEndOfGamePopup
        // checks sceneIsShown again.
        s_.updateMatchState(match, scope_.guard([this](bool) { presentEndOfGamePopup(); }));
    } else {
        presentEndOfGamePopup();
        if (s_.saveWithAllTiles) s_.saveWithAllTiles(scene_);
    }
}

void GameSceneEndGame::presentEndOfGamePopup() {
    if (!scene_.state().sceneIsShown) return;
    const auto match = scene_.state().matchState;
    if (!match) return;
    const int number = gameNo();
    const EndTitle t = endOfGameTitle(*match, number, username(), s_.strings);
    const MatchGame* game = match->game(number);
    // The game's end text always stands (also when empty); the match's push text only
    // without a game.
    const std::string message = game ? game->endGameMessage : match->pushMessage.value_or("");

    AlertViewMatchStats::Request r;
    r.title = t.title;
    r.message = message;
    r.rightTitle = s_.strings.localize("OK");
    r.loggedInUsername = username();
    r.rightCallback = scope_.guard([this](const platform::ButtonEvent&) { scene_.updateToolbarButtons(); });
    // A popup that was refused must not be heard either, so the sound comes after this check.
    if (!s_.matchStats.show(std::move(r), match.get())) return;
    if (t.winSound) s_.sounds.play(*t.winSound ? Sound::win : Sound::gong);
}

// ---- The next game

void GameSceneEndGame::startNextGame() {
    auto match = scene_.state().matchState;
    if (!match) return;
    if (match->matchType != turnBasedPlay) {
        // Raised before the lookup of who moves first, which therefore sees the match at its new
        // number. The deal itself waits for the button.
        match->gameNumberInProgress += 1;
        const auto toMove = thePlayerColorWhoseTurnItIs(*match, username());
        const MatchPlayer* seat = toMove ? match->player(*toMove) : nullptr;
        // An empty seat or one without a username leaves the name blank in both texts.
        const std::string name = seat && seat->username ? *seat->username : std::string();
        s_.alertView.show(formatText(s_.strings.localize("%s to move first"), {name}),
                          formatText(s_.strings.localize("startNextGameMessage"), {name}), std::nullopt,
                          s_.strings.localize("BEGIN GAME"), {}, scope_.guard([this](const platform::ButtonEvent&) {
                              // The service takes precedence and the scene's seam is the fallback.
                              // The board is rebuilt after the deal in either case.
                              if (s_.dealNewGame)
                                  s_.dealNewGame(scene_, true, true);
                              else if (scene_.seams().dealNewGameResettingScoresAndShowingRack)
                                  scene_.seams().dealNewGameResettingScoresAndShowingRack(scene_);
                              scene_.buildPlayingBoard();
                          }));
        return;
    }
    // The last game has no successor: in a match of 3 games, nothing happens once gameNo() is 3.
    if (gameNo() >= match->numberOfGames()) return;
    if (s_.internetIsAvailable && !s_.internetIsAvailable()) {
        if (s_.alertUserNoInternetConnection) s_.alertUserNoInternetConnection();
        return;
    }
    // Opens a new advance. Whichever comes first, the arriving game or the return to the finished
    // one, sets this to true and thereby shuts out the other.
    nextGameGuard_ = false;
    s_.appState.userIsCurrentlyMovingToNextGame = true;
    // A full copy, taken before the deal below changes the match, so that putBackFinishedGame can
    // restore it.
    beforeAdvance_ = *match;
    scene_.disableToolbarButtons();
    if (s_.dealNewGame) s_.dealNewGame(scene_, true, false);
    if (s_.showBusyOverlay) s_.showBusyOverlay(s_.strings.localize("Starting Next Game..."));
    // Must follow the setting of userIsCurrentlyMovingToNextGame: a tick that found it false would
    // take the advance for failed and put the old game back.
    watchAdvance();
    after(s_.nextGameDelay, [this] {
        if (nextGameGuard_ || !s_.advanceToNextOnlineGame) return;
        s_.advanceToNextOnlineGame(scene_, scope_.guard([this](const MatchState& m) { nextGameArrived(m); }));
    });
}

// Every end of the busy overlay clears the moving flag: when it clears before the handler
// has acted, the advance did not come back.
void GameSceneEndGame::watchAdvance() {
    // One watch at a time: an earlier one is cancelled before its handle is overwritten. The new
    // one repeats every 100 ms until one of its branches cancels it.
    if (advanceWatch_) s_.timers.cancel(advanceWatch_);
    advanceWatch_ = s_.timers.performWithDelay(
        platform::Millis{100}, scope_.guard([this] {
            if (nextGameGuard_) {
                s_.timers.cancel(advanceWatch_);
                advanceWatch_ = 0;
                return;
            }
            if (s_.appState.userIsCurrentlyMovingToNextGame) return;
            s_.timers.cancel(advanceWatch_);
            advanceWatch_ = 0;
            putBackFinishedGame();
        }),
        0, &scope_);
}

void GameSceneEndGame::putBackFinishedGame() {
    if (!beforeAdvance_) return;
    nextGameGuard_ = true;  // a late answer no longer replaces the board
    // Moved out and reset before anything else runs, so a second call finds no copy and returns at
    // once.
    const MatchState finished = std::move(*beforeAdvance_);
    beforeAdvance_.reset();
    if (s_.adoptFetchedMatchState) {
        s_.adoptFetchedMatchState(scene_, finished);
    } else {
        *scene_.state().matchState = finished;
        scene_.state().lastLoadedMatchState = finished;
    }
    // The squares are emptied before the layout at the end puts the finished game's tiles back on
    // them.
    if (s_.clearAllBoardTileLetters) s_.clearAllBoardTileLetters(scene_);
    scene_.updateScoreLabels();
    scene_.updateToolbarButtons();
    if (scene_.seams().layOutLetterTilesFromTileInfo) scene_.seams().layOutLetterTilesFromTileInfo(scene_, {});
}

void GameSceneEndGame::nextGameArrived(const MatchState& record) {
    if (nextGameGuard_) return;
    // Set before the moving flag is cleared below. The watch's next tick then sees a finished
    // advance and stops, where the cleared flag alone would make it restore the old game.
    nextGameGuard_ = true;
    beforeAdvance_.reset();
    auto match = std::make_shared<MatchState>(record);
    scene_.state().matchState = match;
    scene_.state().lastLoadedMatchState = record;
    // The board's model gets the same shared object as the scene, so both work on one match.
    if (scene_.board()) scene_.board()->model().setLoadedMatchState(match);
    s_.appState.userIsCurrentlyMovingToNextGame = false;
    s_.appState.currentlyLoadedMatchObjectId = record.objectId;
    scene_.buildPlayingBoard(scope_.guard([this] {
        // Another advance may have begun while the board was being built; its own arrival will
        // then do the fetching.
        if (s_.appState.userIsCurrentlyMovingToNextGame || !s_.fetchMatch) return;
        const auto id = scene_.state().matchState->objectId;
        if (!id) return;
        s_.fetchMatch(*id, false, scope_.guard([this](const MatchState& fetched) {
            // The fetched record is adopted first because the layout and the rack after it read
            // the match from the scene.
            if (s_.adoptFetchedMatchState) s_.adoptFetchedMatchState(scene_, fetched);
            if (s_.clearAllBoardTileLetters) s_.clearAllBoardTileLetters(scene_);
            LayOutOptions o;
            o.fadeIn = true;
            if (scene_.seams().layOutLetterTilesFromTileInfo) scene_.seams().layOutLetterTilesFromTileInfo(scene_, o);
            if (scene_.seams().showTileRackForOnlineGameForLoggedInPlayer)
                scene_.seams().showTileRackForOnlineGameForLoggedInPlayer(scene_);
        }));
    }));
}

}  // namespace wd
