// What the match list does with a touch: the row highlight and swipes, the challenge alert
// (accept or decline), opening a match in the game screen and deleting a match.
#include "core/AppState.h"
#include "core/Colors.h"
#include "core/Defaults.h"
#include "core/HelperMethods.h"
#include "core/LocalizedStrings.h"
#include "match/GameManager.h"
#include "match/User.h"
#include "platform/ActivityIndicator.h"
#include "platform/Stage.h"
#include "screens/MatchListScene.h"
#include "ui/AlertView.h"
#include "ui/ProgressHUD.h"
#include "ui/UiContext.h"

namespace wd {

void MatchListScene::touchRow(const platform::RowTouchEvent& e) {
    // The phase is stored ahead of the early return, so touches on section titles count as the
    // previous phase too.
    const platform::RowPhase previous = lastPhase_;
    lastPhase_ = e.phase;
    const auto* params = e.params ? std::any_cast<RowParams>(e.params) : nullptr;
    if (!params || params->categoryTitle) return;
    // Copied because the delayed repaint below outlives this event and its params.
    const std::string id = params->objectId;
    const auto drawn = drawn_.find(id);
    const bool deleteShown = drawn != drawn_.end() && drawn->second.deleteButton.shown;
    switch (e.phase) {
        case platform::RowPhase::Press: paintRow(id, true); break;
        case platform::RowPhase::SwipeLeft:
            paintRow(id, false);
            // Swipes move the button just in sections that allow deletion; in the others they
            // merely end the highlight.
            if (params->allowDelete) slideDeleteButton(id, true);
            break;
        case platform::RowPhase::SwipeRight:
            paintRow(id, false);
            if (params->allowDelete) slideDeleteButton(id, false);
            break;
        case platform::RowPhase::Cancelled: paintRow(id, false); break;
        case platform::RowPhase::Release:
        case platform::RowPhase::Tap:
            // A release counts only directly after a press: press, swipe left, release opens
            // nothing, because the previous phase is then the swipe. A tap is judged by the delete
            // button instead, and does nothing while the button is out.
            if (e.phase == platform::RowPhase::Release ? previous != platform::RowPhase::Press : deleteShown) break;
            paintRow(id, true);
            actOnRow(id, e.index);
            // The row is looked up again by id when the time is up, so a row rebuilt or deleted in
            // the meantime does no harm.
            performWithDelay(highlightTime, [this, id] { paintRow(id, false); });
            break;
    }
}

// The match is looked up at the time of the touch, since the manager's list may have changed after
// the row was drawn. A match no longer listed is ignored.
void MatchListScene::actOnRow(const std::string& objectId, int rowIndex) {
    const auto it = s_.gameManager.listOfMatches.find(objectId);
    if (it == s_.gameManager.listOfMatches.end()) return;
    if (matchIsAnOpenChallenge(it->second, loggedInUsername()))
        showChallengeAlert(objectId, rowIndex);
    else
        openMatch(objectId);
}

void MatchListScene::showChallengeAlert(const std::string& objectId, int rowIndex) {
    // Relies on the caller having just found the id: at() throws for one that is missing.
    const MatchState& match = s_.gameManager.listOfMatches.at(objectId);
    // Declining leads to a second question in confirmDecline, while accepting opens the match
    // straight away.
    s_.alertView.show(
        text("acceptChallengeTitle"), challengeAlertMessage(match, s_.ui.strings, s_.ui.ui.defaults.maxGuesses),
        text("DECLINE"), text("ACCEPT"),
        scope().guard([this, objectId, rowIndex](const platform::ButtonEvent&) { confirmDecline(objectId, rowIndex); }),
        scope().guard([this, objectId](const platform::ButtonEvent&) {
            // The list may have changed while the alert was up, so the match is searched for again
            // instead of reusing the reference above.
            const auto it = s_.gameManager.listOfMatches.find(objectId);
            if (it == s_.gameManager.listOfMatches.end()) return;
            // A copy, because openMatch may start a fetch for this match, and the recently played
            // entry should not hang on what that does to the list.
            const MatchState match = it->second;
            openMatch(objectId);
            s_.gameManager.addPlayersToRecentlyPlayedForMatchState(match);
        }));
}

void MatchListScene::confirmDecline(const std::string& objectId, int rowIndex) {
    // The answers may come after the screen has gone: they touch only app-wide objects.
    GameManager& manager = s_.gameManager;
    ProgressHUD& overlay = s_.progressHUD;
    // Translated now, since the callback does not capture the scene and could not call text()
    // later.
    const std::string deleting = text("Deleting...");
    s_.alertView.show(text("areYouSure"), text("declineChallengeMessage"), text("CANCEL"), text("YES"), {},
                      [&manager, &overlay, deleting, objectId, rowIndex](const platform::ButtonEvent&) {
                          overlay.newWithMessage(deleting);
                          // The match is fetched first and declined from the fetched state; the id
                          // known here stands in if that state carries none.
                          manager.fetchAndReturnMatchWithNoAction(
                              objectId, [&manager, objectId, rowIndex](const MatchState& match) {
                                  manager.declineInvitationToPlayMatchWithObjectId(match.objectId.value_or(objectId),
                                                                                  rowIndex);
                              });
                      });
}

void MatchListScene::openMatch(const std::string& objectId) {
    const auto it = s_.gameManager.listOfMatches.find(objectId);
    if (it == s_.gameManager.listOfMatches.end()) return;
    // One shared copy is carried through both delays and handed to the game screen, so changes to
    // the manager's list in between do not reach it.
    auto match = std::make_shared<MatchState>(it->second);
    platform::ActivityIndicator& indicator = s_.activityIndicator;
    HelperMethods& helpers = s_.helperMethods;
    // Two waits follow each other: the alert's animation time, then openDelay with the indicator
    // already on, which gives it time to appear before the push. The references are captured by
    // name so that the inner step needs nothing from the scene.
    performWithDelay(s_.ui.ui.defaults.alertViewAnimationTime, [this, match, &indicator, &helpers] {
        indicator.setActive(true);
        performWithDelay(openDelay, [match, &indicator, &helpers] {
            // If the push is refused the indicator is turned off here, or it would stay over the
            // list. After a successful push this code leaves it on.
            if (!helpers.pushToScene({.sceneName = gameSceneName, .effect = "slideLeft", .params = {{"matchState", match}}}))
                indicator.setActive(false);
        });
    });
    // The list's copy is refreshed; the game screen shows the copy it was opened with.
    if (match->matchType == turnBasedPlay && !s_.ui.appState.userIsCurrentlyMovingToNextGame)
        s_.gameManager.fetchMatchStateWithObjectIdAndProgressHUDThenOptionallyLoadPlayingBoard(objectId, false, false);
}

void MatchListScene::slideDeleteButton(const std::string& objectId, bool in) {
    // A row not drawn since the last rebuild has no button to slide, so the call does nothing.
    if (const auto it = drawn_.find(objectId); it != drawn_.end())
        it->second.deleteButton.slide(s_.ui.ui, table_->width(), in, &scope());
}

// Deletion starts here, and the row itself is removed later, when the manager calls the hook set
// in create. That hook leads to matchWasDeleted, which finds the row by its id.
void MatchListScene::confirmDelete(const std::string& objectId, int rowIndex) {
    GameManager& manager = s_.gameManager;
    ProgressHUD& overlay = s_.progressHUD;
    const std::string deleting = text("Deleting...");
    s_.alertView.show(text("deleteMatchTitle"), text("deleteMatchMessage"), text("CANCEL"), text("DELETE"), {},
                      [&manager, &overlay, deleting, objectId, rowIndex](const platform::ButtonEvent&) {
                          // Checked on the answer, not when the alert opens, so a match that
                          // vanished meanwhile brings up no overlay and no second deletion.
                          const auto it = manager.listOfMatches.find(objectId);
                          if (it == manager.listOfMatches.end()) return;
                          // Pass-and-play matches are deleted without the overlay.
                          if (it->second.matchType == turnBasedPlay) overlay.newWithMessage(deleting);
                          manager.deleteMatchWithObjectIdFromRowIndexAndRemovePlayer(objectId, rowIndex, false, false);
                      });
}

}  // namespace wd
