#pragma once
// Which copy of the match a failed save puts back, and what waits while a move of this
// screen is on its way to the backend.
//
// The copy to put back is the last one the backend is known to hold: the record last
// adopted from a fetch, or the record this screen's own save last landed. Only a failure of
// this screen's own pending save puts it back; another match's failure, a late answer
// after the busy overlay's time-out or any other save of the match do not, so the board
// never rolls back past a move the backend holds.
//
// A move is pending from its commit until its save has answered. A refresh of the match
// asked for meanwhile would adopt the record from before the move and save the old board
// with the turn passed, so it waits and runs once the save has answered.
#include <cstdint>
#include <optional>
#include <utility>

#include "match/MatchState.h"

namespace wd {

class MoveSaveGuard {
public:
    using Token = std::uint64_t;

    // A record adopted from the backend (a fetch, the opening of the screen).
    void adopted(const MatchState& match);
    // A move of this screen is committed; its save will follow. The token names it.
    Token moveStarted();
    // Its save landed: the saved record is what the backend holds now (unless a later save
    // of this screen landed first). Answers whether a refresh waited for it.
    bool landed(Token token, const MatchState& saved);
    // Its save failed: the copy to put back, when the token is the pending move's; none for
    // any other (stale) token. Answers through `refreshWaited` whether a refresh waited.
    [[nodiscard]] std::optional<MatchState> failed(Token token, bool* refreshWaited = nullptr);
    // A move that ended without a save (a failed word check after YES).
    void abandoned(Token token);

    [[nodiscard]] bool movePending() const { return pending_.has_value(); }
    // Asks for a refresh: false when it must wait for the pending save (it is remembered).
    bool refreshMayRunNow();
    [[nodiscard]] const std::optional<MatchState>& lastKnownOnBackend() const { return lastKnown_; }

private:
    bool finish(Token token);

    std::optional<MatchState> lastKnown_;
    std::optional<Token> pending_;
    Token next_ = 0;
    Token lastLanded_ = 0;
    bool refreshWaiting_ = false;
};

// An end popup shown once per record, whichever of the screen's paths asks first.
class EndPopupOnce {
public:
    // True the first time after a reset.
    bool schedule() { return !std::exchange(scheduled_, true); }
    // A record without unseen winners, or another match, came in: a later one may show.
    void reset() { scheduled_ = false; }
    [[nodiscard]] bool scheduled() const { return scheduled_; }

private:
    bool scheduled_ = false;
};

}  // namespace wd
