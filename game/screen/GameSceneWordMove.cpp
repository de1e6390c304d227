// The word move (MoveSubmission) on the game screen: its host over the screen's state.
#include <set>

#include "core/Defaults.h"
#include "game/rules/WordGuesses.h"
#include "game/screen/GameSceneTurnsAndLoading.h"
#include "match/Modals.h"
#include "ui/AlertView.h"

namespace wd {

// The move sees the racks and bags as tile data by colour. It is lent copies made when it
// asks; what it changes in them (a committed tile leaving its rack) goes back to the
// screen's maps before the screen draws, scores or refreshes anything.
class GameSceneTurnsAndLoading::WordMoveHost final : public MoveSubmission::Host,
                                                     public AlertPresenter,
                                                     public BusyOverlay {
public:
    using TilesByColor = MoveSubmission::TilesByColor;
    using DataMap = MoveSubmission::TileMap;

    explicit WordMoveHost(GameSceneTurnsAndLoading& owner) : o_(owner) {}

    MatchState& matchState() override { return *o_.matchState(); }
    PlayingBoard& playingBoard() override { return o_.playingBoard(); }
    TilesByColor& letterTilesOnRacks() override {
        return lend(o_.scene_.state().letterTilesOnRacks, racks_, racksLent_);
    }
    TilesByColor& letterTilesInBags() override { return lend(o_.scene_.state().letterTilesInBags, bags_, bagsLent_); }
    std::optional<std::string> loggedInUsername() override { return o_.loggedInUsername(); }
    bool homeMessageWanted() override { return !o_.s_.homeMessageWanted || o_.s_.homeMessageWanted(); }
    bool wordIsInDictionary(const std::string& word) override { return o_.scene_.wordIsInDictionary(word); }
    std::optional<std::string> nextPlayerColor() override { return o_.nextPlayerColor(); }
    int numberOfWordGuessesMade() override {
        const auto& id = o_.matchState()->objectId;
        return id ? wordGuessesMadeForMatch(o_.s_.database, *id) : 0;
    }
    void setNumberOfWordGuessesMade(int made) override { o_.setNumberOfWordGuessesMade(made); }
    bool internetIsAvailable() override { return o_.internetIsAvailable(); }
    void alertUserNoInternetConnection() override {
        if (o_.s_.alertUserNoInternetConnection) o_.s_.alertUserNoInternetConnection();
    }
    void updateMatchWithAllLetterTiles(std::function<void(bool)> completion) override {
        giveBack();
        o_.loading().saveOwnMove(std::move(completion));
    }
    void updateScoreLabels() override {
        giveBack();
        o_.updateScoreLabels();
    }
    void drawTilesFromBagToRack(DataMap& bag, DataMap&, bool animate) override {
        giveBack();
        for (const auto& [color, tiles] : bags_)
            if (&tiles == &bag) o_.drawTilesFromBagToRack(color, animate);
    }
    void updateToolbarButtons() override {
        giveBack();
        o_.updateToolbarButtons();
    }
    void scrollViewToCenter() override { o_.scrollViewToCenter(); }
    void rememberLetterTileSquares() override { o_.loading().rememberLetterTileSquares(); }
    void recallAllTiles() override { o_.recallAllTiles(); }
    void playHomeSound() override {
        if (o_.s_.playHomeSound) o_.s_.playHomeSound();
    }
    void forfeitTurnAfterUsingAllGuesses() override { o_.turns().forfeitTurnAfterUsingAllGuesses(); }
    void hideRackAndHandOverToNextPlayer() override { o_.turns().hideRackAndHandOverToNextPlayer(); }
    void showEndOfGamePopup() override {
        // The rack is not refilled at the end of a game: the label counts what the word left.
        o_.updateTilesLeftLabel();
        if (o_.endOfGamePopup_) o_.loading().showEndOfGamePopupOnce();
        else MoveSubmission::Host::showEndOfGamePopup();  // no popup yet: the ending move is saved
    }
    void moveWasCommitted() override { o_.loading().moveStarted(); }

    // AlertPresenter
    void show(Alert a) override {
        o_.showAlert(std::move(a.title), std::move(a.message), std::move(a.negativeActionTitle),
                     std::move(a.positiveActionTitle), std::move(a.negativeCallback), std::move(a.positiveCallback));
    }
    // BusyOverlay
    void showWithMessage(const std::string& message) override { o_.showBusyOverlay(message); }
    void hide() override { o_.hideBusyOverlay(); }

private:
    TilesByColor& lend(std::map<std::string, wd::TileMap>& screen, TilesByColor& copy, bool& lent) {
        giveBack();
        copy.clear();
        for (auto& [color, tiles] : screen) {
            auto& c = copy[color];
            for (const auto& [key, t] : tiles) c[key] = t->data();
        }
        lent = true;
        return copy;
    }
    // A tile the move took off a lent rack (or bag) leaves the screen's map too. Each lent
    // copy is read back once; it stays readable for the move, which holds on to it.
    void giveBack() {
        auto sync = [](TilesByColor& copy, std::map<std::string, wd::TileMap>& screen, bool& lent) {
            if (!std::exchange(lent, false)) return;
            for (auto& [color, tiles] : copy) {
                auto& s = screen[color];
                for (auto it = s.begin(); it != s.end();)
                    it = tiles.contains(it->first) ? std::next(it) : s.erase(it);
            }
        };
        sync(racks_, o_.scene_.state().letterTilesOnRacks, racksLent_);
        sync(bags_, o_.scene_.state().letterTilesInBags, bagsLent_);
    }

    GameSceneTurnsAndLoading& o_;
    TilesByColor racks_, bags_;
    bool racksLent_ = false, bagsLent_ = false;
};

// Made here, where the word move's host is complete.
GameSceneTurnsAndLoading::GameSceneTurnsAndLoading(GameScene& scene, TurnAndLoadingServices services)
    : scene_(scene), s_(std::move(services)) {
    const Defaults& d = s_.defaults;
    loading_ = std::make_unique<GameSceneLoading>(GameSceneLoading::Services{
        *this, s_.strings, s_.timers, d.standardAnimationTime, d.sceneTransitionTime,
        d.showEndGamePopupOnLoadAfterDelay, d.delayBeforeShowingEndGamePopup});
    turns_ = std::make_unique<GameSceneTurns>(GameSceneTurns::Services{
        *this, *loading_, s_.strings, s_.timers, d.standardAnimationTime, d.alertViewAnimationTime,
        d.alertViewResponseDelay});
    loading_->matchOpened();
}

GameSceneTurnsAndLoading::~GameSceneTurnsAndLoading() {
    wordMove_.reset();
    wordMoveHost_.reset();
    turns_.reset();
    loading_.reset();
}

MoveSubmission& GameSceneTurnsAndLoading::wordMove() {
    if (!wordMove_) {
        wordMoveHost_ = std::make_unique<WordMoveHost>(*this);
        wordMove_ = std::make_unique<MoveSubmission>(MoveSubmission::Services{
            .host = *wordMoveHost_,
            .alerts = *wordMoveHost_,
            .busyOverlay = *wordMoveHost_,
            .strings = s_.strings,
            .timers = s_.timers,
            .incrementStats = s_.incrementStats,
            .alertViewResponseDelay = s_.defaults.alertViewResponseDelay,
        });
    }
    return *wordMove_;
}

}  // namespace wd
