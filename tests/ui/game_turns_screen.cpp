// Swaps, passes and the pass-and-play hand-over on the real game screen, played by taps on
// the toolbar and the alerts through real hit testing on the manual clock, with the deal
// made by the screen from a seeded random draw.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/Constants.h"
#include "core/LocalizedStrings.h"
#include "core/TextFormat.h"
#include "game/screen/GameScene.h"
#include "game/screen/GameSceneTurnsAndLoading.h"
#include "match/GameManager.h"
#include "ui/AlertView.h"
#include "ui/ProgressHUD.h"
#include "support/ShotDirectory.h"
#include "support/TileDrag.h"
#include "support/TestApplication.h"

namespace wd {
namespace {

using namespace std::chrono_literals;
using platform::Millis;
using platform::TouchPhase;

std::filesystem::path shotDirectory() { return wdtest::shotDirectory("WD_GAME_SHOTS", "game-shots"); }

// Drives one real GameScene for a two-seat match. Tests act through tap and drag, move the manual
// clock with advance, and read the results from scene->state(), match and the alert. app is
// declared first, so it is destroyed last and outlives the members that refer into it.
struct PassAndPlayScreen {
    wdtest::TestApplication app;
    GameScene* scene = nullptr;
    std::shared_ptr<MatchState> match;

    explicit PassAndPlayScreen(std::uint64_t seed) {
        // Seeding has to come before the scene is built, because the scene deals from this
        // generator; the same seed then gives the same racks in each run.
        app->random().seed(seed);
        match = std::make_shared<MatchState>(MatchState::create(app->clock()));
        match->objectId = "pass-and-play-1";
        match->matchType = passAndPlay;
        match->boardSize = 7;
        // Seats that MatchState::create may have made are dropped, so blue and red are the only
        // players and a turn can only pass between those two.
        match->players.clear();
        for (const auto& [color, name] : {std::pair<std::string, std::string>{blue, "bea"}, {red, "rob"}}) {
            MatchPlayer p;
            p.color = color;
            p.username = name;
            match->players[color] = p;
        }
        while (match->numberOfGames() > 2) match->games.erase(std::to_string(match->numberOfGames()));
        // Both fields are set in each remaining game, so bea moves first whatever create chose;
        // the tests rely on blue's rack being the one shown after the deal.
        for (auto& [key, g] : match->games) g.firstTurnPlayer = g.currentPlayerColor = blue;

        GameSceneSeams seams;
        // The lambdas below outlive this constructor. Capturing this reference binds them to the
        // application itself, which lives as long as the fixture, and not to a local.
        Application& a = *app;
        GameSceneTurnsAndLoading::fillSeams(seams, [&a]() -> TurnAndLoadingServices {
            return TurnAndLoadingServices{
                .alertView = a.alertView(),
                .dropDownAlert = a.dropDownAlert(),
                .strings = a.localizedStrings(),
                .timers = a.timers(),
                .database = a.databaseManager(),
                .appState = a.appState(),
                .defaults = a.defaults(),
                .loggedInUsername = [] { return std::optional<std::string>(); },
                .showBusyOverlay = [&a](const std::string& m) { a.progressHUD().newWithMessage(m); },
                .hideBusyOverlay =
                    [&a] {
                        // There may be no overlay when the scene asks for it to be hidden, so the
                        // pointer is tested first.
                        if (auto v = a.progressHUD().currentProgressHUD()) v->hide();
                    },
                .nextPlayerColor = [&a](const MatchState& m) {
                    return a.gameManager().nextPlayerColorForMatchState(m, std::nullopt);
                },
                .internetIsAvailable = [&a] { return a.gameManager().internetIsAvailable(); },
                .updateMatchWithAllLetterTiles =
                    [&a](TilesForSave tiles, const std::shared_ptr<MatchState>& m, bool advancing,
                         std::function<void(bool)> done) {
                        a.gameManager().updateMatchWithAllLetterTilesForMatchState(std::move(tiles), m, advancing,
                                                                                   std::move(done));
                    },
                .fetchMatch = {},
                .alertUserNoInternetConnection = [&a] { a.gameManager().alertUserNoInternetConnection(); },
                .homeMessageWanted = [] { return true; },
                .playHomeSound = {},
                .incrementStats = {},
            };
        });
        // The factory keeps its own copy of seams, since the local one ends with the constructor,
        // and it captures this, so the fixture must stay at one address. Registration must come
        // before gotoScene, which looks the scene up by name.
        app->sceneManager().registerScene(GameScene::sceneName, [this, seams] {
            return std::make_unique<GameScene>(app->gameSceneServices(), seams);
        });
        platform::SceneChangeOptions o;
        o.time = 0ms;
        o.params[GameScene::matchStateParam] = match;
        app->sceneManager().gotoScene(GameScene::sceneName, o);
        // The scene exists only once gotoScene has run the factory. The factory hands it over as a
        // unique_ptr, so this raw pointer does not own it.
        scene = dynamic_cast<GameScene*>(app->sceneManager().scene(GameScene::sceneName));
        advance(100ms);
    }

    void advance(Millis by) { app->advance(by); }
    // Taking the middle of the stage bounds works for any anchor or parent: bounds of 300 to 500
    // by 560 to 640 give (400, 600).
    static platform::Point centreOf(const platform::DisplayObject& o) {
        const platform::Bounds b = o.contentBounds();
        return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
    }
    // The finger rests for 50 ms and lifts where it landed. The clock does not move after the
    // lift, so a caller must advance before it checks anything animated.
    void tap(platform::Point p) {
        app->stage().touch(TouchPhase::Began, p.x, p.y);
        advance(50ms);
        app->stage().touch(TouchPhase::Ended, p.x, p.y);
    }
    void press(int toolbarIndex) { tap(centreOf(*scene->toolbar()->button(toolbarIndex))); }
    // The right button of the alert on screen, once it has sprung in.
    void answerAlert(const std::string& expectedButton) {
        // The button's centre is read only after the spring-in, because bounds taken while it
        // still moves would send the tap to the wrong place.
        advance(900ms);
        platform::ImageButton* b = app->alertView().positiveButton();
        // A failed ASSERT leaves only this helper and the test goes on. expectedButton is used
        // only in the failure text; the button's own label is not compared with it.
        ASSERT_NE(b, nullptr) << "no alert with " << expectedButton;
        tap(centreOf(*b));
        advance(400ms);
    }
    [[nodiscard]] std::optional<std::string> alertMessage() { return app->alertView().currentAlertViewMessage(); }
    // The rack tiles of a colour that a player can see.
    int visibleRackTiles(const std::string& color) {
        // A tile counts only if its visible flag is set and its alpha is above one half, so one
        // hidden in either way is left out, and so is one at exactly 0.5.
        int n = 0;
        for (const auto& [key, t] : scene->state().letterTilesOnRacks[color])
            if (t->alpha() > 0.5 && t->isVisible()) ++n;
        return n;
    }
    void shot(const std::string& name) { app->renderer().writeStagePng(shotDirectory() / name); }
    // A drag from a point to where the drop point (30 above the finger) should land.
    void drag(platform::Point from, platform::Point dropAt) { wdtest::dragTileTo(*app, from, dropAt); }
    platform::Point square(int row, int col) { return centreOf(*scene->board()->boardTileView(row, col)); }
};

TEST(PassAndPlayTurns, DealPassAndHandOverShowOnlyTheRackOfThePlayerToMove) {
    PassAndPlayScreen g(7);
    // 600 ms and 1500 ms together make the 2100 ms that the other tests wait in one step before
    // they use the racks.
    g.advance(600ms);  // the deal
    g.advance(1500ms);
    auto& st = g.scene->state();
    ASSERT_EQ(st.letterTilesOnRacks[blue].size(), 7U);
    ASSERT_EQ(st.letterTilesOnRacks[red].size(), 7U);
    EXPECT_EQ(g.visibleRackTiles(blue), 7);
    EXPECT_EQ(g.visibleRackTiles(red), 0) << "the other rack is never shown";
    g.shot("pass-and-play-dealt.png");

    // The toolbar button only raises a question; the turn is not passed until YES is answered
    // below.
    g.press(4);  // PASS
    g.advance(900ms);
    EXPECT_EQ(g.alertMessage(), g.app->localizedStrings().localize("pass?"));
    g.answerAlert("YES");
    g.advance(300ms);
    EXPECT_EQ(g.alertMessage(), "Nice move! Hide your rack now, then pass the device to rob.");
    g.answerAlert("HIDE RACK");
    g.advance(1400ms);
    // The match already names red while both racks are still hidden, so the empty screen below is
    // a state of its own and not a turn that failed to change.
    EXPECT_EQ(g.match->games.at("1").currentPlayerColor, red);
    EXPECT_EQ(g.visibleRackTiles(blue), 0);
    EXPECT_EQ(g.visibleRackTiles(red), 0) << "between the racks nobody's tiles show";
    g.advance(900ms);
    g.shot("pass-and-play-ready-rob.png");
    g.answerAlert("SHOW RACK");
    g.advance(1500ms);
    EXPECT_EQ(g.visibleRackTiles(red), 7);
    EXPECT_EQ(g.visibleRackTiles(blue), 0);
    g.shot("pass-and-play-rob.png");
}

TEST(PassAndPlayTurns, AWordLaidByDragsIsPlayedAndTheDeviceHandedOn) {
    PassAndPlayScreen g(7);
    g.advance(2100ms);
    auto& st = g.scene->state();
    // Two of bea's tiles that spell a word of the word list.
    std::shared_ptr<LetterTile> first, second;
    // Each ordered pair is tried, so letters A and T are looked up as AT and as TA. The key test
    // keeps a tile from pairing with itself, and !first keeps the first hit although the loops run
    // on.
    for (const auto& [k1, a] : st.letterTilesOnRacks[blue])
        for (const auto& [k2, b] : st.letterTilesOnRacks[blue])
            if (k1 != k2 && !first && g.scene->wordIsInDictionary(a->data()->letter + b->data()->letter)) {
                first = a;
                second = b;
            }
    ASSERT_TRUE(first) << "no two-letter word in the seeded rack";
    const std::string word = first->data()->letter + second->data()->letter;
    // The tiles go side by side in row 7, first then second, so the laid word reads in the same
    // order as the one looked up.
    g.drag(PassAndPlayScreen::centreOf(*first), g.square(7, 7));
    g.drag(PassAndPlayScreen::centreOf(*second), g.square(7, 8));
    ASSERT_EQ(g.scene->board()->model().boardTile(7, 7)->letterTile, first->data());
    ASSERT_EQ(g.scene->board()->model().boardTile(7, 8)->letterTile, second->data());

    g.press(5);  // PLAY
    g.advance(900ms);
    // The expected text is built from the word found at run time, so the check also proves that
    // the game read the two squares as that word.
    EXPECT_EQ(g.alertMessage(), formatText(g.app->localizedStrings().localize("submitSingular?"), {word}));
    g.answerAlert("YES");
    g.advance(1400ms);
    EXPECT_EQ(first->data()->location, "board");
    EXPECT_TRUE(first->data()->alreadyPlayed);
    // Two of the seven tiles went to the board, so a count of seven means that two new ones were
    // drawn.
    EXPECT_EQ(st.letterTilesOnRacks[blue].size(), 7U) << "the rack refilled";
    EXPECT_EQ(g.alertMessage(), "Nice move! Hide your rack now, then pass the device to rob.");
    g.answerAlert("HIDE RACK");
    g.advance(1400ms);
    EXPECT_EQ(g.match->games.at("1").currentPlayerColor, red);
    EXPECT_EQ(g.match->games.at("1").tileInfo.count(std::to_string(first->data()->letterTileKey)), 1U)
        << "the move's tiles are in the saved places";
    g.advance(900ms);
    g.shot("pass-and-play-word-ready-rob.png");
    g.answerAlert("SHOW RACK");
    g.advance(1500ms);
    EXPECT_EQ(g.visibleRackTiles(red), 7);
    EXPECT_EQ(g.visibleRackTiles(blue), 0);
    // Blue's rack tiles are hidden by now, so a full alpha here shows that hiding the rack leaves
    // out tiles already played.
    EXPECT_DOUBLE_EQ(first->alpha(), 1) << "the word stays on the board for everyone";
    g.shot("pass-and-play-word-rob.png");
}

TEST(PassAndPlayTurns, ASwapOfTwoTilesDrawsOthersAndHandsOver) {
    PassAndPlayScreen g(11);
    g.advance(2100ms);
    auto& st = g.scene->state();
    g.press(3);  // SWAP
    g.advance(500ms);
    ASSERT_TRUE(st.swapPopoverIsShown);
    std::vector<int> swapped;
    // Each pass takes the tile with the lowest rack index still in the rack. The second pass finds
    // another tile only because a dropped one leaves that collection; the size check after the
    // loop would fail otherwise.
    for (int slot = 1; slot <= 2; ++slot) {
        std::shared_ptr<LetterTile> tile;
        for (const auto& [key, t] : st.letterTilesOnRacks[blue])
            if (!tile || t->data()->rackIndex < tile->data()->rackIndex) tile = t;
        swapped.push_back(tile->data()->letterTileKey);
        g.drag(PassAndPlayScreen::centreOf(*tile), g.scene->swapSlotCentre(slot));
    }
    ASSERT_EQ(st.letterTilesToSwap.size(), 2U);
    // A swap has no YES question: the next alert is already the hand-over.
    g.tap(PassAndPlayScreen::centreOf(*g.scene->swapButton()));
    g.advance(700ms);
    EXPECT_EQ(st.letterTilesOnRacks[blue].size(), 7U);
    // Each swapped key must be gone from the rack and present in the bag, which together with the
    // count of seven shows that other tiles took the two places.
    for (int key : swapped) {
        EXPECT_FALSE(st.letterTilesOnRacks[blue].contains(key)) << "a swapped tile is not its own replacement";
        EXPECT_TRUE(st.letterTilesInBags[blue].contains(key));
    }
    EXPECT_EQ(g.alertMessage(), "Nice move! Hide your rack now, then pass the device to rob.");
    g.answerAlert("HIDE RACK");
    g.advance(1400ms);
    g.answerAlert("SHOW RACK");
    g.advance(1500ms);
    EXPECT_EQ(g.visibleRackTiles(red), 7);
    EXPECT_EQ(g.visibleRackTiles(blue), 0);
}

}  // namespace
}  // namespace wd
