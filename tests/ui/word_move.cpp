// A word move as a player makes it, on the toolkit's real alerts and busy overlay and the
// drawn board: tiles dropped onto squares found in the display tree, PLAY, YES tapped, the
// overlay while the move is sent, and the home alert once the save has answered.
#include <gtest/gtest.h>

#include "game/LetterTile.h"
#include "game/PlayingBoardView.h"
#include "game/rules/MoveSubmission.h"
#include "support/ModalHarness.h"
#include "support/MoveSubmissionFakes.h"
#include "ui/MatchModals.h"

namespace wd {
namespace {

using namespace std::chrono_literals;

// Members are declared in the order they depend on each other: host is built from f, modals from
// the views in h, and move from both. Destruction runs backwards, so move goes before the board,
// modals and host it was given. The lambdas handed out in the constructor capture this, so a
// WordMove has to stay where it was built.
struct WordMove {
    wdtest::ModalHarness h;
    wdtest::MoveFixture f{7, {{blue, "bea"}, {red, "rob"}}, blue, turnBasedPlay};
    wdtest::FakeMoveHost host{f};
    MatchModals modals{h.alertView, h.alertViewLogin, h.progressHUD};
    std::unique_ptr<PlayingBoardView> board;
    std::vector<std::shared_ptr<LetterTile>> rack;
    std::unique_ptr<MoveSubmission> move;
    std::vector<nlohmann::json> statistics;

    WordMove() {
        host.username = "bea";
        Defaults& d = h.app->defaults();
        BoardViewServices services{h.app->display(), h.app->stage(),   h.app->timers(), h.app->transitions(),
                                   h.app->clock(),   d,                h.app->colors(), h.app->files(),
                                   nullptr,          "Linux",          {},              [this] { return host.username; }};
        board = PlayingBoardView::initBoardInstanceWithParameters(
            services, BoardLayoutParameters::forBoard(7, 800, d.rackTileWidthAndHeight, d.scrollViewHeight, f.match));
        h.stage().insert(board->scrollView());
        h.wait(100);  // the first centring
        // The host gets a plain pointer into the board, so replacing board later would also mean
        // setting host.board again.
        host.board = &board->model();
        // The same modals object fills two of the service slots.
        move = std::make_unique<MoveSubmission>(MoveSubmission::Services{
            host, modals, modals, h.app->localizedStrings(), h.app->timers(),
            [this](const nlohmann::json& p) { statistics.push_back(p); }});
    }

    // Builds a blue tile, puts it on the stage and keeps it in rack. The letter has to be in the
    // value table, because at() throws for an unknown one.
    std::shared_ptr<LetterTile> rackTile(const std::string& letter) {
        const Defaults& d = h.app->defaults();
        auto tile = LetterTile::create(h.app->display(), h.app->colors(), LetterTileStyle::fromDefaults(d), blue,
                                       d.rackTileWidthAndHeight, std::string(LetterTile::typePlayingTile), letter,
                                       BoardConfig::letterValues(7).at(letter), d.fonts.tiles,
                                       d.fonts.tileLetterFontSize, {d.tile3DEffectImagePath});
        // The key comes from the rack size before the push below, so the tiles get 101, 102 and so
        // on; the five of BEAST end with 105.
        tile->data()->letterTileKey = 101 + static_cast<int>(rack.size());
        tile->data()->playerColor = blue;
        tile->data()->location = "rack";
        h.stage().insert(tile);
        rack.push_back(tile);
        return tile;
    }
    // Where the drawn square lies on screen.
    [[nodiscard]] platform::Point squareOnScreen(int row, int col) const {
        // The middle of the drawn bounds: xMin 100 and xMax 140 would give x 120. A drop therefore
        // aims at what the display tree shows, not at a computed grid position.
        const platform::Bounds b = board->boardTileView(row, col)->contentBounds();
        return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
    }
    // Takes the tile off the board first, then drops it. A failed ASSERT here leaves only this
    // helper, and the test that called it carries on.
    void drop(const std::shared_ptr<LetterTile>& tile, int row, int col) {
        board->disconnectLetterTileFromBoard(tile);
        ASSERT_EQ(board->tileWasDroppedOnBoard(tile, squareOnScreen(row, col)), std::optional<bool>(true));
        h.wait(200);
    }
    // Gives an empty string when no alert is up or it has no text object called "message", so a
    // comparison fails readably instead of following a null pointer.
    [[nodiscard]] std::string alertMessage() const {
        const auto group = h.alertView.currentAlertView();
        if (!group) return {};
        auto text = dynamic_cast<const platform::TextObject*>(wdtest::findNamed(*group, "message"));
        return text ? text->text() : std::string();
    }
    [[nodiscard]] std::string alertTitle() const {
        const auto group = h.alertView.currentAlertView();
        if (!group) return {};
        auto text = dynamic_cast<const platform::TextObject*>(wdtest::findNamed(*group, "title"));
        return text ? text->text() : std::string();
    }
};

TEST(WordMove, FromTheDropsToTheHomeAlert) {
    WordMove m;
    m.host.dictionary.insert("BEAST");
    // B E A S T down the centre column from the centre into Blue's bottom zone (T on ×1).
    const std::string word = "BEAST";
    // Row 7 + i in column 7: B lands on (7, 7) and the final T on (11, 7).
    for (std::size_t i = 0; i < word.size(); ++i) m.drop(m.rackTile(std::string(1, word[i])), 7 + static_cast<int>(i), 7);
    ASSERT_EQ(m.board->model().playedLetterTiles.size(), 5u);

    m.move->checkPlacementOfPlayedTiles();  // PLAY
    m.h.wait(400);
    EXPECT_EQ(m.alertMessage(), "Play the word BEAST?");
    m.h.tap(m.h.alertView.positiveButton());  // YES
    m.h.wait(400);
    ASSERT_NE(m.h.progressHUD.currentProgressHUD(), nullptr) << "Sending Move... shows while the move goes out";
    // After YES the tiles are already off the played list and the score is 2, while no save has
    // been made yet; it follows during the longer wait below.
    EXPECT_TRUE(m.board->model().playedLetterTiles.empty());
    EXPECT_EQ(m.f.game().scoreOf(blue), 2);
    EXPECT_EQ(m.host.count("save"), 0);
    m.h.wait(1100);
    ASSERT_EQ(m.host.count("save"), 1);
    EXPECT_EQ(m.f.match->pushMessage, "bea played BEAST and scored 2");

    // The manager answers: the overlay goes and the home alert comes up with its sound.
    m.modals.hide();
    // Calls the stored callback of the first save with success, which is what lets the home alert
    // appear.
    m.host.saves[0](true);
    m.h.wait(400);
    EXPECT_EQ(m.h.progressHUD.currentProgressHUD(), nullptr);
    EXPECT_EQ(m.alertTitle(), m.h.localize("homeAlertTitle"));
    EXPECT_EQ(m.host.count("homeSound"), 1);
    m.h.shoot("word-move-home-alert");
}

// C and A share row 7, but T at (8, 9) is in neither their row nor their columns, so no single
// line holds all three. The checks at the end show that the recall leaves the score at 0 and saves
// nothing.
TEST(WordMove, ATileOutOfLineBringsThePlacementAlertAndRecall) {
    WordMove m;
    m.drop(m.rackTile("C"), 7, 6);
    m.drop(m.rackTile("A"), 7, 7);
    m.drop(m.rackTile("T"), 8, 9);
    m.move->checkPlacementOfPlayedTiles();
    m.h.wait(400);
    EXPECT_EQ(m.alertTitle(), m.h.localize("notValidPlacement"));
    m.h.tap(m.h.alertView.negativeButton());  // RECALL
    m.h.wait(10);
    EXPECT_EQ(m.host.count("recallAllTiles"), 1);
    EXPECT_EQ(m.host.count("save"), 0);
    EXPECT_EQ(m.f.game().scoreOf(blue), 0);
}

}  // namespace
}  // namespace wd
