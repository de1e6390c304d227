#include "game/rules/MoveSaveGuard.h"

namespace wd {

void MoveSaveGuard::adopted(const MatchState& match) {
    lastKnown_ = match;
    lastLanded_ = next_;  // saves started before it are older than what was fetched
}

MoveSaveGuard::Token MoveSaveGuard::moveStarted() {
    pending_ = ++next_;
    return *pending_;
}

bool MoveSaveGuard::finish(Token token) {
    if (pending_ != token) return false;
    pending_.reset();
    return true;
}

bool MoveSaveGuard::landed(Token token, const MatchState& saved) {
    // A landed save is on the backend whichever move it was: later failures go back to it.
    if (token > lastLanded_) {
        lastLanded_ = token;
        lastKnown_ = saved;
    }
    if (!finish(token)) return false;
    return std::exchange(refreshWaiting_, false);
}

std::optional<MatchState> MoveSaveGuard::failed(Token token, bool* refreshWaited) {
    if (refreshWaited) *refreshWaited = false;
    if (!finish(token)) return std::nullopt;
    if (refreshWaited) *refreshWaited = std::exchange(refreshWaiting_, false);
    return lastKnown_;
}

void MoveSaveGuard::abandoned(Token token) { finish(token); }

bool MoveSaveGuard::refreshMayRunNow() {
    if (!pending_) return true;
    refreshWaiting_ = true;
    return false;
}

}  // namespace wd
