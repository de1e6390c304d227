#pragma once
// The road of a word move from PLAY to the match manager: the placement check, the
// confirmation, the connection test, the word-list test with the turn's failed-guess count,
// the commit with scoring and the end of a game, and 1400 ms later the fields other devices
// replay, the push text, the turn and the save. It draws nothing itself: the game screen,
// the match manager and the app give it what it needs through Host and Services.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/BoardWord.h"
#include "game/PlayingBoard.h"
#include "game/rules/GameEnd.h"
#include "game/rules/Scoring.h"
#include "match/MatchState.h"
#include "match/Modals.h"
#include "platform/Clock.h"
#include "platform/Scope.h"

namespace platform {
class TimerService;
}

namespace wd {

class LocalizedStrings;

class MoveSubmission {
public:
    using TileMap = PlayingBoard::TileMap;
    using TilesByColor = std::map<std::string, TileMap>;

    // What the game screen and the match manager lend to a move.
    class Host {
    public:
        virtual ~Host() = default;

        // The screen's state: the match shown, its board, the racks and bags by colour.
        virtual MatchState& matchState() = 0;
        virtual PlayingBoard& playingBoard() = 0;
        virtual TilesByColor& letterTilesOnRacks() = 0;
        virtual TilesByColor& letterTilesInBags() = 0;
        // None: nobody is logged in.
        virtual std::optional<std::string> loggedInUsername() = 0;
        // The logged-in user's wantsHomeMessage is true, or nobody is logged in.
        virtual bool homeMessageWanted() = 0;
        virtual bool wordIsInDictionary(const std::string& word) = 0;
        // GameManager::nextPlayerColorForMatchState for the match shown.
        virtual std::optional<std::string> nextPlayerColor() = 0;
        // The match's numberOfWordGuessesMade in the local metadata.
        virtual int numberOfWordGuessesMade() = 0;
        virtual void setNumberOfWordGuessesMade(int made) = 0;

        // The match manager.
        virtual bool internetIsAvailable() = 0;
        virtual void alertUserNoInternetConnection() = 0;
        // GameManager::updateMatchWithAllLetterTilesForMatchState(allLetterTiles, the match,
        // not advancing, completion). The completion may come after the screen has gone.
        virtual void updateMatchWithAllLetterTiles(std::function<void(bool saved)> completion) = 0;

        // The screen.
        virtual void updateScoreLabels() = 0;
        virtual void drawTilesFromBagToRack(TileMap& bag, TileMap& rack, bool animate) = 0;
        virtual void updateToolbarButtons() = 0;
        virtual void scrollViewToCenter() = 0;
        virtual void rememberLetterTileSquares() = 0;
        virtual void recallAllTiles() = 0;
        virtual void playHomeSound() = 0;
        virtual void forfeitTurnAfterUsingAllGuesses() = 0;
        virtual void hideRackAndHandOverToNextPlayer() = 0;
        // The move's tiles are committed; its save follows (the screen holds back what
        // must not run before that save has answered).
        virtual void moveWasCommitted() {}
        // The end-of-game popup. In pass-and-play it is what saves a move that ends the
        // game; this default, for a screen without the popup, saves the match so that no
        // ending move is lost.
        virtual void showEndOfGamePopup();
    };

    struct Services {
        Host& host;
        AlertPresenter& alerts;
        BusyOverlay& busyOverlay;
        const LocalizedStrings& strings;
        platform::TimerService& timers;
        // Parse::run("incrementStats", params). It must outlive the screen: the statistics
        // go out when the save that ends the match lands, whenever that is.
        std::function<void(const nlohmann::json& params)> incrementStats;
        platform::Millis alertViewResponseDelay{1};
        platform::Millis completionDelay{1400};
        int unlimitedGuesses = 999999;  // Defaults.maxGuesses: no limit, no count shown
    };

    explicit MoveSubmission(Services services);
    MoveSubmission(const MoveSubmission&) = delete;
    MoveSubmission& operator=(const MoveSubmission&) = delete;

    // PLAY: the placement alert, or the confirmation whose YES submits.
    void checkPlacementOfPlayedTiles();
    // YES: `numberOfWordsOnBoard` is the count of words on the board when PLAY was pressed.
    void submitWordsWithNumberOfWordsOnBoard(int numberOfWordsOnBoard);
    // RECALL TILES of the placement and word alerts: the tiles go back a moment later.
    void recallTilesAfterAlert();
    // The home alert, when this move put the mover on the scoreboard for the first time.
    void showHomeAlertIfFirstScore();

    // The words of the move under submission (or the last one); kept after the move.
    [[nodiscard]] const std::vector<BoardWord>& wordsToPlay() const { return wordsToPlay_; }
    // The tiles the last commit made permanent.
    [[nodiscard]] const TileMap& committedTiles() const { return committedTiles_; }
    // The scores before the last scoring and its gains.
    [[nodiscard]] const MoveScore& lastScore() const { return lastScore_; }

private:
    void checkWordsAndCommit(int numberOfWordsOnBoard);
    void failedWordCheck(const std::vector<BoardWord>& failed);
    void commitAndScore(int numberOfWordsOnBoard);
    void completeMove();
    void saveMove(bool gameEnded);
    [[nodiscard]] const std::string& text(const char* key) const;
    [[nodiscard]] std::string andText() const;

    Services s_;
    std::vector<BoardWord> wordsToPlay_;
    TileMap committedTiles_;
    MoveScore lastScore_;
    std::string mover_;       // the colour that made the move under way
    int gameNo_ = 1;          // its game
    std::string resultText_;  // the end of the game's sentence, when the move ended it
    std::vector<StatisticCall> pendingStatistics_;  // sent once the save that ends the match lands
    platform::Scope scope_;   // declared last: guards every alert button and timer
};

}  // namespace wd
