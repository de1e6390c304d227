#pragma once
// The device's own saves of online matches, one at a time per match. Each save carries the
// revision of the copy it was made from; the backend refuses it when the stored revision
// differs (another device saved meanwhile). A save that waited behind this device's own
// earlier save of the same copy is moved onto the revision that save produced, so the
// device's saves never refuse each other:
//   continuation  the record is this device's running copy: it is sent as it is, with the
//                 revision moved on (a move save, the game screen's plain saves);
//   reapply       the record is an older copy: its change is made again on the copy that
//                 landed last and that is sent (a refresh's game number, a repaired turn);
//   none          the record is sent with its own revision and refused when that is stale
//                 (leaving and expiry, which decide from what they read).
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "match/MatchState.h"
#include "match/Parse.h"
#include "platform/Scope.h"

namespace wd {

class MatchSaveQueue {
public:
    enum class Rebase { none, continuation, reapply };

    struct Save {
        std::shared_ptr<MatchState> record;  // needs an objectId; its revision moves on when it lands
        Rebase rebase = Rebase::continuation;
        std::function<void(MatchState&)> change;  // reapply only
        ParseCallback done;                       // the backend's answer
    };

    MatchSaveQueue(Parse& parse, std::string className);
    MatchSaveQueue(const MatchSaveQueue&) = delete;
    MatchSaveQueue& operator=(const MatchSaveQueue&) = delete;

    // Sends the save now, or after the saves of the same match that are ahead of it.
    void enqueue(Save save);
    // Saves of the match sent or waiting.
    [[nodiscard]] std::size_t pendingFor(const std::string& objectId) const;

    // The fields the client never writes back: the server keeps them.
    static constexpr const char* serverKeptFields[] = {"turnStartedAt", "ACL"};

private:
    struct PerMatch {
        std::deque<Save> waiting;
        bool inFlight = false;
        std::map<std::int64_t, std::int64_t> landedFrom;  // revision a save was made from -> the one it made
        std::optional<MatchState> latest;                 // the copy that landed last
    };

    void sendNext(const std::string& objectId);
    void rebase(PerMatch& match, Save& save) const;

    Parse& parse_;
    std::string className_;
    std::map<std::string, PerMatch> matches_;
    platform::Scope scope_;
};

}  // namespace wd
