// The toolbar: its handlers and the rule that enables, dims, hides and shows its buttons.
#include "core/Defaults.h"
#include "core/LocalizedStrings.h"
#include "game/screen/GameScene.h"
#include "match/GameNumberRules.h"
#include "ui/AlertView.h"

namespace wd {

// A press counts only if it comes from a CustomButton and the board is there. With the swap
// popover open, shuffle, pass and play are ignored, while recall, swap and next game still go
// through.
void GameScene::toolbarButtonPressed(const platform::ButtonEvent& event) {
    const CustomButton* button = CustomButton::from(event);
    if (button == nullptr || boardMissing_) return;
    const bool popover = state_.swapPopoverIsShown;
    switch (static_cast<ToolbarButton>(button->index())) {
        case ToolbarButton::shuffle:
            if (!popover) shuffleRack();
            break;
        case ToolbarButton::recall:
            recallAllTiles();
            break;
        case ToolbarButton::swap:
            // The popover opens only when there is a viewer colour and that colour's bag still
            // holds a tile, since a swap needs something to draw.
            if (const auto viewer = viewerColor(); viewer && !state_.letterTilesInBags[*viewer].empty()) showSwapPopover();
            break;
        case ToolbarButton::pass:
            if (popover) break;
            // NO has an empty callback, so it only closes the question; the turn is passed from
            // YES alone, through a callback guarded by the scene's scope.
            s_.alertView.show(std::nullopt, s_.strings.localize("pass?"), s_.strings.localize("NO"),
                              s_.strings.localize("YES"), {}, scope().guard([this](const platform::ButtonEvent&) {
                                  if (seams_.passTurn) seams_.passTurn(*this);
                              }));
            break;
        case ToolbarButton::play:
            if (popover || !board_) break;
            // Either collection is enough: a move may consist only of wendraked tiles with nothing
            // newly played.
            if ((!board_->model().playedLetterTiles.empty() || !board_->model().wendrakedLetterTiles.empty()) &&
                seams_.checkPlacementOfPlayedTiles)
                seams_.checkPlacementOfPlayedTiles(*this);
            break;
        case ToolbarButton::nextGame:
            if (seams_.startNextGame) seams_.startNextGame(*this);
            break;
    }
}

void GameScene::applyLook(CustomButton& button, ButtonLook look) {
    switch (look) {
        case ButtonLook::enabled:
            button.enabled(true);
            break;
        case ButtonLook::disabled:
            button.enabled(false);
            break;
        case ButtonLook::hidden:
            button.hideWithFade(true);
            break;
        case ButtonLook::hiddenAtOnce:
            button.hideWithFade(false);
            break;
        case ButtonLook::shown:
            button.showWithFade(true);
            break;
    }
}

void GameScene::updateToolbarButtons() {
    if (!toolbar_ || !board_) return;
    const MatchGame* game = currentGame();
    const auto viewer = viewerColor();
    ToolbarInputs in;
    in.matchOver = state_.matchState->matchOver;
    in.gameOver = game != nullptr && game->gameOver;
    const auto username = s_.loggedInUsername ? s_.loggedInUsername() : std::nullopt;
    // The comparison is strict: in game 2 of 3 it gives 2 < 3, so more are to come; in game 3 it
    // gives 3 < 3, so none are.
    in.moreGamesToCome = currentGameNoInt(*state_.matchState, username) < state_.matchState->numberOfGames();
    // The contains test must come before at, which throws for a colour that has no score entry.
    in.winMessageShown = game != nullptr && viewer && game->colorScores.contains(*viewer) &&
                         game->colorScores.at(*viewer).winMessageShown;
    const auto toMove = thePlayerColorWhoseTurnItIs(*state_.matchState, username);
    // Both colours must be known before they are compared; with either one absent the viewer
    // counts as not to move.
    in.viewerIsToMove = viewer && toMove && *viewer == *toMove;
    in.tilesPlaced = !board_->model().playedLetterTiles.empty();
    in.tilesMoved = !board_->model().wendrakedLetterTiles.empty();
    in.tilesInSwapSlots = !state_.letterTilesToSwap.empty();
    in.swapPopoverIsShown = state_.swapPopoverIsShown;
    const ToolbarState looks = toolbarStateFor(in);
    // Buttons are numbered from 1 but the looks from 0, so button 6 takes looks[5]. A button the
    // toolbar lacks is skipped without shifting the others.
    for (int i = 1; i <= 6; ++i)
        if (CustomButton* b = toolbar_->button(i)) applyLook(*b, looks.looks[i - 1]);
    if (looks.updateMovePointer) updateMovePointer();
}

// Stops at button 5, so button 6 keeps its look. The looks come back only with the next
// updateToolbarButtons.
void GameScene::disableToolbarButtons() {
    if (!toolbar_) return;
    for (int i = 1; i <= 5; ++i)
        if (CustomButton* b = toolbar_->button(i)) b->enabled(false);
}

}  // namespace wd
