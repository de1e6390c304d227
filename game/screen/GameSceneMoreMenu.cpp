// The game screen's more-menu, the match statistics and the new-chat marker.
#include "core/AppState.h"
#include "core/Defaults.h"
#include "core/LocalizedStrings.h"
#include "core/TextFormat.h"
#include "game/screen/GameSceneEndGame.h"
#include "match/GameNumberRules.h"
#include "platform/Files.h"
#include "ui/AlertView.h"
#include "ui/AlertViewMatchStats.h"
#include "ui/TextDocumentDisplayModalView.h"

namespace wd {

// Runs the game screen's more-menu: it picks the items for the current match, shows them as a
// button bar and acts on the one pressed. Button and handler are joined only by the item name, so
// a new item needs a push here and a branch in moreMenuButtonPressed. The match is read from the
// scene state on each call, and later answers go through scope_ to stay tied to this object.
// Services held as functions are tested before they are called. Building the item list and the
// debug report both need a match, which their callers check first.
std::vector<MoreButtonItem> GameSceneEndGame::moreMenuItems() const {
    const Defaults& d = s_.defaults;
    const MatchState& match = *scene_.state().matchState;
    const bool online = match.matchType == turnBasedPlay;
    std::vector<MoreButtonItem> items;
    if (online) {
        items.push_back({d.refreshButtonImagePath, refreshItem});
        items.push_back({d.chatButtonImagePath, chatItem});
    }
    items.push_back({d.statsButtonImagePath, statsItem});
    items.push_back({d.rulesButtonImagePath, rulesItem});
    // Resign depends on the whole match still running. A finished game inside a running match
    // keeps the item and is refused when it is pressed.
    if (online && !match.matchOver) items.push_back({d.resignButtonImagePath, resignItem});
    if (d.debugModeEnabled) items.push_back({d.debugButtonImagePath, debugItem});
    return items;
}

// Does nothing without a match, which moreMenuItems dereferences, or while a bar is already up, so
// a second press cannot stack another one.
void GameSceneEndGame::showMoreMenu() {
    if (!scene_.state().matchState || s_.moreButtonBar.currentButtonBar()) return;
    const platform::DisplayObject* from = scene_.moreButton();
    if (!from) return;
    bar_ = s_.moreButtonBar.showWithButtonPressCallbackFromItemWithButtonArray(
        scope_.guard([this](const platform::ButtonEvent& e) {
            if (e.target) moreMenuButtonPressed(e.target->name());
        }),
        *from, moreMenuItems());
}

void GameSceneEndGame::moreMenuButtonPressed(const std::string& name) {
    // bar_ does not own the bar, so it is locked first. The bar is dismissed before the match is
    // checked, so it closes even when there is nothing to act on.
    if (auto bar = bar_.lock()) bar->dismissBar();
    auto match = scene_.state().matchState;
    if (!match) return;
    // Passed to the chat and the rules text to run when they are done, so the hardware back button
    // leads to the match list again. The inner handler has its own guard because it is stored in
    // the app state, beyond this object's own members.
    std::function<void()> backToMatchList = scope_.guard([this] {
        s_.appState.methodToExecuteOnAndroidHardwareBackButtonPress = scope_.guard([this] { scene_.returnToMatchList(); });
    });
    if (name == chatItem) {
        if (s_.presentChat) s_.presentChat(scene_, backToMatchList);
        fadeChatMarker(0);
    } else if (name == statsItem) {
        showMatchStats();
    } else if (name == refreshItem) {
        // The objectId test protects the dereference in the next call; a match without one cannot
        // be fetched.
        if (s_.appState.userIsCurrentlyMovingToNextGame || !s_.fetchMatch || !match->objectId) return;
        s_.fetchMatch(*match->objectId, true, scope_.guard([this](const MatchState& fetched) {
            // The order matters. The layout reads the tileInfo of the current game, so the fetched
            // record has to be adopted first, and the old letters are cleared before the layout
            // fills the board again.
            if (s_.adoptFetchedMatchState) s_.adoptFetchedMatchState(scene_, fetched);
            if (s_.clearAllBoardTileLetters) s_.clearAllBoardTileLetters(scene_);
            LayOutOptions o;
            o.asRefresh = true;
            if (scene_.seams().layOutLetterTilesFromTileInfo) scene_.seams().layOutLetterTilesFromTileInfo(scene_, o);
        }));
    } else if (name == rulesItem) {
        // The documents directory's copy when one exists, else the one that ships with the app.
        const std::string file = "rules_" + s_.strings.deviceLocale() + ".txt";
        // With the locale "en" this looks for rules_en.txt and then TextDocs/rules_en.txt. There
        // is no fallback to another language: if both are absent, the press only closes the bar.
        auto text = s_.files.readDocument(file);
        if (!text) text = s_.files.readResource("TextDocs/" + file);
        if (!text) return;
        s_.textDocument.presentWithTextAndTitle(*text, s_.strings.localize("wendrakeRules"),
                                                [backToMatchList](bool) { backToMatchList(); });
    } else if (name == resignItem) {
        // A game that cannot be found is not treated as over, so the confirmation is still shown
        // for it.
        const MatchGame* game = match->game(gameNo());
        if (game && game->gameOver) {
            s_.alertView.show(s_.strings.localize("NOT ALLOWED"), s_.strings.localize("gameOverResignAlertMessage"),
                              std::nullopt, s_.strings.localize("OK"));
            return;
        }
        s_.alertView.show(s_.strings.localize("resignTitle"), s_.strings.localize("resignMessage"),
                          s_.strings.localize("NO"), s_.strings.localize("YES"), {},
                          scope_.guard([this](const platform::ButtonEvent&) {
                              // The match is read again when YES is pressed, since the record may
                              // have been replaced while the alert was open.
                              auto m = scene_.state().matchState;
                              if (m && s_.resignFromMatch) s_.resignFromMatch(*m);
                              after(s_.defaults.standardAnimationTime, [this] { scene_.returnToMatchList(); });
                          }));
    } else if (name == debugItem) {
        writeDebugReport();
    }
}

// Once the match or its current game has winners, the end popup takes the place of the statistics.
// Otherwise the message reads like "Currently playing game 2 of 3", or says that everyone declined
// when a single player is left.
void GameSceneEndGame::showMatchStats() {
    auto match = scene_.state().matchState;
    if (!match) return;
    const MatchGame* game = match->game(gameNo());
    if (!match->winners.empty() || (game && !game->winners.empty())) {
        showEndOfGamePopup();
        return;
    }
    std::string title = s_.strings.localize("MATCH STATS");
    std::string message = formatText(s_.strings.localize("Currently playing game %s of %s"),
                                     {currentGameNo(*match, username()), match->numberOfGames()});
    if (s_.numberOfPlayersLeftInTheMatch && s_.numberOfPlayersLeftInTheMatch(*match) == 1) {
        title = s_.strings.localize("MATCH OVER");
        message = s_.strings.localize("allPlayersHaveDeclined");
    }
    AlertViewMatchStats::Request r;
    r.title = title;
    r.message = message;
    r.rightTitle = s_.strings.localize("OK");
    r.loggedInUsername = username();
    s_.matchStats.show(std::move(r), match.get());
}

void GameSceneEndGame::fadeChatMarker(double alpha) {
    platform::DisplayObject* marker = scene_.newChatMessageMarker();
    if (!marker) return;
    platform::TransitionParams p;
    p.time = s_.defaults.standardAnimationTime;
    p.alpha = alpha;
    // The transition gets shared ownership of the marker and is tied to scope_.
    s_.transitions.to(marker->shared_from_this(), p, &scope_);
}

// An open chat view is updated directly and the marker is left alone. Otherwise the history of an
// online match is requested and the marker is set when the answer arrives.
void GameSceneEndGame::updateNewChatMessageMarker() {
    if (s_.chatViewIsOpen && s_.chatViewIsOpen()) {
        if (s_.updateChatView) s_.updateChatView();
        return;
    }
    auto match = scene_.state().matchState;
    if (!match || match->matchType != turnBasedPlay || !s_.getChatHistory) return;
    s_.getChatHistory(*match, scope_.guard([this](const std::optional<InGameChat>& chat) {
        if (!chat) return;
        const auto viewer = scene_.viewerColor();
        if (!viewer) return;
        const auto read = chat->readBy.find(*viewer);
        // Only an entry of true for the viewer's colour hides the marker. A missing entry counts
        // as unread, just like false.
        fadeChatMarker(read != chat->readBy.end() && read->second ? 0 : 1);
    }));
}

}  // namespace wd

namespace wd {

namespace {

// The parentheses matter: braces would select the list of characters and give the two characters
// "=-" instead of 61 dashes.
const std::string rule(61, '-');

std::string letters(const std::vector<const LetterTileData*>& tiles) {
    std::string out;
    for (const auto* t : tiles) out += t->letter + " ";
    return out;
}

// An unset row or column prints as 0.
std::string position(const LetterTileData& t) {
    return t.letter + " - (Current Position: row = " + std::to_string(t.row.value_or(0)) +
           ", col = " + std::to_string(t.col.value_or(0)) + ")";
}

}  // namespace

std::string GameSceneEndGame::debugReportText() const {
    const GameSceneState& st = scene_.state();
    std::string r = "DEBUG GAME STATE\n\n";
    r += "All words detected on the board. Derived from board tiles.\n\n";
    if (scene_.board())
        for (const auto& w : scene_.board()->model().allWordsOnBoard()) r += w.word + "\n";
    r += "\n";

    // Skips empty entries and tiles without data before asking the filter. The pointers are
    // borrowed from the tiles, so they must not be kept once the maps change.
    const auto collect = [](const TileMap& map, const std::function<bool(const LetterTileData&)>& keep) {
        std::vector<const LetterTileData*> out;
        for (const auto& [key, tile] : map)
            if (tile && tile->data() && keep(*tile->data())) out.push_back(tile->data().get());
        return out;
    };
    const auto all = [](const LetterTileData&) { return true; };
    for (const char* color : {"Blue", "Green", "Red", "Yellow"}) {
        if (!st.matchState->player(color)) continue;
        const auto bagIt = st.letterTilesInBags.find(color);
        const auto rackIt = st.letterTilesOnRacks.find(color);
        const auto bag = bagIt == st.letterTilesInBags.end() ? std::vector<const LetterTileData*>{}
                                                               : collect(bagIt->second, all);
        const auto rack = rackIt == st.letterTilesOnRacks.end() ? std::vector<const LetterTileData*>{}
                                                                  : collect(rackIt->second, all);
        // Counts only letters from finished moves; those laid in the current move get their own
        // section below.
        const auto board = collect(st.allLetterTiles, [color](const LetterTileData& t) {
            return t.playerColor == color && t.location == "board" && t.alreadyPlayed;
        });
        r += rule + "\n\n" + color + " Player" + "\n\n";
        r += "Number of tiles in the bag = " + std::to_string(bag.size()) + "\n\n";
        if (!bag.empty()) r += letters(bag) + "\n\n";
        if (!rack.empty())
            r += "Tiles on the rack = " + std::to_string(rack.size()) + "\n\n" + letters(rack) + "\n\n";
        if (!board.empty())
            r += "Tiles on the board = " + std::to_string(board.size()) + "\n\n" + letters(board) + "\n\n";
    }
    r += rule;

    const auto placed = collect(st.allLetterTiles, [](const LetterTileData& t) {
        return t.location == "board" && !t.alreadyPlayed;
    });
    if (!placed.empty()) {
        r += "\n\nTiles currently being played.\n\n";
        for (const auto* t : placed) r += position(*t) + "\n";
        r += "\n\n" + rule;
    }
    // Not filtered by location or by played state, so a tile can appear here as well as in an
    // earlier section.
    const auto wendraked = collect(st.allLetterTiles, [](const LetterTileData& t) { return t.wendraked; });
    if (!wendraked.empty()) {
        r += "\n\nWendraked letters.\n\n";
        for (const auto* t : wendraked) {
            r += position(*t);
            if (t->previousBoardTile)
                r += " - (Previous Position: row = " + std::to_string(t->previousBoardTile->row) +
                     ", col = " + std::to_string(t->previousBoardTile->col) + ")";
            r += "\n";
        }
        r += "\n\n" + rule;
    }
    const auto swapping = collect(st.letterTilesToSwap, all);
    if (!swapping.empty()) r += "\n\nTiles to swap.\n\n" + letters(swapping) + "\n\n" + rule;

    const MatchGame* game = st.matchState->game(gameNo());
    r += "\n\nThe player currently playing is the " + scene_.viewerColor().value_or("") + " player.";
    r += "\n\nThe player that went first was the " + (game ? game->firstTurnPlayer : std::string()) + " player.";
    // Fixed text for checking by hand, as no total is computed: 35 in the bag, 7 on the rack and 8
    // on the board make 50.
    r += "\n\nEach player has 50 tiles and so their tiles should total 50.\n\n" + rule + "\n\n";
    const std::vector<std::string> values = s_.deviceValues ? s_.deviceValues() : std::vector<std::string>{};
    const char* names[] = {"Environment: ", "Platform: ",     "Model: ",        "Version: ",
                           "Name: ",        "Texture Memory Used: ", "App Version: ", "Architecture: "};
    // Values are matched to labels by position. With three values, the first three labels are
    // filled and the other five print blank, so the order of deviceValues must follow this list.
    for (std::size_t i = 0; i < std::size(names); ++i) r += names[i] + (i < values.size() ? values[i] : "") + "\n";
    return r;
}

// Attaches only the files that were really produced. The result is the mail composer's answer, and
// is false when debug mode is off or there is no match.
bool GameSceneEndGame::writeDebugReport() {
    if (!s_.defaults.debugModeEnabled || !scene_.state().matchState) return false;
    const bool written = s_.files.writeDocument(debugReportFile, debugReportText());
    const bool shot = s_.saveScreenShot && s_.saveScreenShot(screenShotFile);
    std::vector<std::string> attachments;
    if (written) attachments.emplace_back(debugReportFile);
    if (shot) attachments.emplace_back(screenShotFile);
    return s_.openMailComposer && s_.openMailComposer(attachments);
}

}  // namespace wd
