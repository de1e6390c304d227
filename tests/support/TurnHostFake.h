/*
 * Lets turn and loading code run in a test without a real screen. Queries are answered from plain
 * maps and flags; commands change those maps or leave entries in lists that the test reads
 * afterwards. Tiles are shared objects built once from the board's tile list and moved by key
 * between maps, while a separate map holds how each is shown. The match and the board are reached
 * through the fixture, so changes show up there too. Saves, fetches and alert buttons wait until
 * the test calls the stored callback.
 */
#pragma once
// A game screen as its turns and its loading see it: the match on a board model, the 200
// tiles in bags, racks and on the board, and a record of what it is asked to show, save,
// fetch and write.
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "game/screen/TurnAndLoadingHost.h"
#include "match/BoardConfig.h"
#include "match/GameManager.h"
#include "match/GameNumberRules.h"
#include "MoveFixture.h"

namespace wdtest {

struct FakeTurnHost final : wd::TurnAndLoadingHost {
    using TileMap = wd::PlayingBoard::TileMap;
    using TilesByColor = std::map<std::string, TileMap>;
    // One alert as it was asked for. The handlers are kept and not run, so a test plays the
    // player's choice by calling negative or positive itself.
    struct ShownAlert {
        std::optional<std::string> title, message, negativeTitle, positiveTitle;
        std::function<void()> negative, positive;
    };
    // A save that has been asked for and not yet answered. The test ends it by calling completion
    // with true or false; record is the match's JSON text at the moment of the request.
    struct Save {
        bool isAdvancing = false;
        std::function<void(bool)> completion;
        std::string record;
    };
    // A fetch waiting for its answer: the test calls callback with the match that the server is to
    // have returned.
    struct Fetch {
        std::string objectId;
        std::function<void(const wd::MatchState&)> callback;
    };
    // How a tile was last shown. This is kept apart from the bags and racks, so a tile can sit in
    // a rack map while its entry here is still invisible.
    struct OnScreen {
        std::string where = "bag";  // "bag", "rack", "board"
        bool visible = false;
        std::optional<wd::SquarePos> start;
        bool animated = false;
        int animationIndex = 0;
    };

    // Held by reference, so the fixture must outlive this host, and its match must be set before
    // construction because the constructor reads the board size from it.
    MoveFixture& f;
    TilesByColor bags, racks;
    // The map named all keeps every tile for the life of the host: the methods here move tiles
    // between the other maps and never take one out of it.
    TileMap toSwap, all;
    std::optional<std::string> username;
    bool online = true;
    bool movingToNextGame = false;
    bool chatOpen = false;
    int guesses = 5;
    // Commands in the order they came, some with their argument in the text. Alerts, busy messages
    // and banners go to lists of their own, so their order relative to these entries is not kept.
    std::vector<std::string> calls;
    std::vector<ShownAlert> alerts;
    std::vector<std::string> busy;
    std::vector<std::pair<std::string, bool>> banners;
    std::vector<Save> saves;
    std::vector<Fetch> fetches;
    std::map<int, OnScreen> screen;
    std::map<std::string, std::map<std::string, std::string>> rows;
    std::map<std::string, std::string> userDefaults;
    std::optional<std::string> loadedMatchId;
    std::vector<std::string> racksShown, racksHidden;  // colours

    explicit FakeTurnHost(MoveFixture& fixture) : f(fixture) {
        for (const wd::TileSpec& spec : wd::BoardConfig::allTiles(f.match->boardSize)) {
            auto t = std::make_shared<wd::LetterTileData>();
            t->letterTileKey = spec.letterTileKey;
            t->letter = spec.letter;
            t->value = spec.value;
            t->playerColor = spec.playerColor;
            all[spec.letterTileKey] = t;
            // The same object goes into both maps, so a change made to a tile through its bag or
            // rack is also seen through tile().
            bags[spec.playerColor][spec.letterTileKey] = t;
        }
    }

    std::shared_ptr<wd::MatchState> matchState() override { return f.match; }
    void setMatchState(std::shared_ptr<wd::MatchState> match) override {
        f.match = std::move(match);
        // The board must be given the new match too, or it would go on working with the previous
        // one. It is passed f.match because the parameter has just been moved from.
        f.board->setLoadedMatchState(f.match);
    }
    wd::PlayingBoard& playingBoard() override { return *f.board; }
    wd::LetterTileRef tile(int key) override {
        const auto it = all.find(key);
        // An unknown key gives null here, whereas enterTile throws for one.
        return it == all.end() ? nullptr : it->second;
    }
    std::vector<int> allTileKeys() override { return keysOf(all); }
    std::vector<int> bagKeys(const std::string& color) override { return keysOf(bags[color]); }
    std::vector<int> rackKeys(const std::string& color) override { return keysOf(racks[color]); }
    std::vector<int> swapKeys() override { return keysOf(toSwap); }
    // Takes the tile out of its bag, its rack and the swap map before adding it to one, so it is
    // never in two of them. A destination other than bag or rack leaves it in none. The tile's own
    // location and rackIndex are not touched.
    void enterTile(int key, TileCollection where) override {
        const auto t = all.at(key);
        bags[t->playerColor].erase(key);
        racks[t->playerColor].erase(key);
        toSwap.erase(key);
        if (where == TileCollection::bag) bags[t->playerColor][key] = t;
        if (where == TileCollection::rack) racks[t->playerColor][key] = t;
    }
    // The map is ordered, so the keys come out ascending, which keeps results the same from run to
    // run.
    static std::vector<int> keysOf(const TileMap& m) {
        std::vector<int> keys;
        for (const auto& [k, t] : m) keys.push_back(k);
        return keys;
    }
    std::optional<std::string> loggedInUsername() override { return username; }
    std::optional<std::string> nextPlayerColor() override {
        // The turn is worked out by the real GameManager from the fixture's match and the username
        // set in this host, so a test changes the answer through those two.
        return wd::GameManager().nextPlayerColorForMatchState(*f.match, username);
    }

    // Draws the lowest keys of the bag into the lowest free slots.
    void drawTilesFromBagToRack(const std::string& color, bool animate) override {
        calls.push_back(animate ? "drawAnimated" : "draw");
        auto& bag = bags[color];
        auto& rack = racks[color];
        // Stops at seven tiles or when the bag runs out, so a rack may end up short. With five
        // tiles held and one in the bag, it ends at six.
        while (rack.size() < 7 && !bag.empty()) {
            // Collected again for each tile, because the one just drawn has taken a slot. With
            // slots 1, 2 and 4 held, the next tiles go to 3 and then 5.
            std::set<int> held;
            for (const auto& [k, t] : rack)
                if (t->rackIndex) held.insert(*t->rackIndex);
            int slot = 1;
            while (held.contains(slot)) ++slot;
            auto it = bag.begin();
            it->second->location = "rack";
            it->second->rackIndex = slot;
            rack[it->first] = it->second;
            // Only the place changes here; a tile not shown before stays invisible until
            // showRackTiles or another show call.
            screen[it->first].where = "rack";
            // Erased last, since the lines above still read the key and the tile through this
            // iterator.
            bag.erase(it);
        }
    }
    void recallAllTiles() override {
        calls.push_back("recallAllTiles");
        // Only the board's played tiles are cleared; the rack maps and the screen entries stay as
        // they were.
        f.board->playedLetterTiles.clear();
    }
    void showRackTiles(const std::string& color) override {
        racksShown.push_back(color);
        for (const auto& [k, t] : racks[color]) screen[k].visible = true;
    }
    void hideRackTiles(const std::string& color) override {
        racksHidden.push_back(color);
        for (const auto& [k, t] : racks[color]) screen[k].visible = false;
    }
    void hideSwapPopover() override { calls.push_back("hideSwapPopover"); }
    void disableToolbarButtons() override { calls.push_back("disableToolbarButtons"); }
    void updateToolbarButtons() override { calls.push_back("updateToolbarButtons"); }
    void updateTilesLeftLabel() override { calls.push_back("updateTilesLeftLabel"); }
    void updateScoreLabels() override { calls.push_back("updateScoreLabels"); }
    void buildScoreTiles() override { calls.push_back("buildScoreTiles"); }
    void buildPlayingBoard(std::function<void()> completion) override {
        calls.push_back("buildPlayingBoard");
        // Runs before this method returns, so whatever the completion records comes after the
        // buildPlayingBoard entry.
        if (completion) completion();
    }
    void scrollViewToZone(const std::string& zone) override { calls.push_back("scrollTo " + zone); }
    void scrollViewToCenter() override { calls.push_back("scrollViewToCenter"); }

    void showTileInBag(int key) override { screen[key] = OnScreen{}; }
    void showTileOnRack(int key, bool visible) override {
        screen[key] = OnScreen{};
        screen[key].where = "rack";
        screen[key].visible = visible;
    }
    void showTileOnBoard(int key, std::optional<wd::SquarePos> start, Appearance appearance) override {
        // A fresh entry drops the animation flags and start square of an earlier showing.
        screen[key] = OnScreen{};
        screen[key].where = "board";
        screen[key].visible = appearance != Appearance::invisible;
        screen[key].start = start;
    }
    void setTileVisible(int key) override { screen[key].visible = true; }
    void animateTileIntoPlace(int key, int index) override {
        screen[key].visible = true;
        screen[key].animated = true;
        screen[key].animationIndex = index;
    }
    void fadeOutAllTiles() override { calls.push_back("fadeOutAllTiles"); }
    void dropTileFocus(int) override {}

    void showAlert(std::optional<std::string> title, std::optional<std::string> message,
                   std::optional<std::string> negativeTitle, std::optional<std::string> positiveTitle,
                   std::function<void()> negative, std::function<void()> positive) override {
        alerts.push_back({std::move(title), std::move(message), std::move(negativeTitle), std::move(positiveTitle),
                          std::move(negative), std::move(positive)});
    }
    void showBusyOverlay(const std::string& message) override { busy.push_back(message); }
    void hideBusyOverlay() override { calls.push_back("hideBusyOverlay"); }
    void showDropDown(const std::string& text, bool withSound) override { banners.emplace_back(text, withSound); }
    bool dropDownIsShowing() override { return false; }
    bool matchStatsPopupIsShowing() override { return false; }
    bool chatViewIsOpen() override { return chatOpen; }
    void chatViewShowDropDown(const std::string& text) override { calls.push_back("chatDropDown " + text); }
    void updateNewChatMessageMarker() override { calls.push_back("updateNewChatMessageMarker"); }
    void showEndOfGamePopup() override { calls.push_back("showEndOfGamePopup"); }

    bool internetIsAvailable() override { return online; }
    void updateMatchWithAllLetterTiles(bool isAdvancing, std::function<void(bool)> completion) override {
        // The match is turned into text now, so later changes to it do not alter what this save
        // holds.
        saves.push_back({isAdvancing, std::move(completion), f.match->toJsonText()});
    }
    void fetchMatch(const std::string& objectId, bool, std::function<void(const wd::MatchState&)> callback) override {
        fetches.push_back({objectId, std::move(callback)});
    }

    std::map<std::string, std::string> metaDataRow(const std::string& id) override { return rows[id]; }
    void updateMetaDataRow(const std::string& id, const std::map<std::string, std::string>& values) override {
        // Merges into the row: columns not named in values keep their old content.
        for (const auto& [k, v] : values) rows[id][k] = v;
    }
    void setNumberOfWordGuessesMade(int made) override { guesses = made; }
    std::optional<std::string> userDefault(const std::string& key) override {
        const auto it = userDefaults.find(key);
        return it == userDefaults.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    void removeUserDefault(const std::string& key) override { userDefaults.erase(key); }
    bool userIsCurrentlyMovingToNextGame() override { return movingToNextGame; }
    void setCurrentlyLoadedMatchObjectId(const std::optional<std::string>& id) override { loadedMatchId = id; }

    // Compares whole entries, so "draw" does not count "drawAnimated", and a scroll must be asked
    // for with its zone.
    [[nodiscard]] int count(const std::string& call) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }
    // The colour's rack filled from the lowest keys of its bag.
    void deal(const std::string& color) {
        drawTilesFromBagToRack(color, false);
        // Removes the "draw" entry that the call above has just added, so setting up a rack does
        // not show in the record. This relies on the draw adding exactly one entry.
        calls.pop_back();
    }
};

}  // namespace wdtest
