/*
 * Sends match saves to the backend one at a time per match and keeps their revisions in step.
 * enqueue adds a save to its match's line and sendNext takes the front one, lets rebase adjust it
 * and sends it; the answer records the new revision and starts the next.
 */
#include "match/MatchSaveQueue.h"

#include <utility>

namespace wd {

MatchSaveQueue::MatchSaveQueue(Parse& parse, std::string className)
    : parse_(parse), className_(std::move(className)) {}

void MatchSaveQueue::enqueue(Save save) {
    if (!save.record || !save.record->objectId) {
        if (save.done) {
            ParseResponse refused;
            refused.requestType = "ERROR";
            refused.error = "A match without an objectId cannot be saved.";
            save.done(refused);
        }
        return;
    }
    // Copied out first, because the move below leaves save.record empty.
    const std::string id = *save.record->objectId;
    matches_[id].waiting.push_back(std::move(save));
    sendNext(id);
}

std::size_t MatchSaveQueue::pendingFor(const std::string& objectId) const {
    const auto it = matches_.find(objectId);
    if (it == matches_.end()) return 0;
    // A save in flight has already left the deque, so it is counted separately: two waiting and
    // one sent give 3.
    return it->second.waiting.size() + (it->second.inFlight ? 1 : 0);
}

void MatchSaveQueue::rebase(PerMatch& match, Save& save) const {
    // With base 5 and landed saves 5 -> 6 and 6 -> 7, the walk ends at 7. A copy without a
    // revision counts as 0.
    const std::int64_t base = save.record->revision.value_or(0);
    std::int64_t target = base;
    // Follow this device's own landed saves from the copy's revision on.
    for (auto it = match.landedFrom.find(target); it != match.landedFrom.end(); it = match.landedFrom.find(target))
        target = it->second;
    if (target == base) return;
    switch (save.rebase) {
    case Rebase::none:
        return;
    case Rebase::continuation:
        save.record->revision = target;
        return;
    case Rebase::reapply:
        // Made again on the newest copy this device has landed.
        if (match.latest && match.latest->revision.value_or(0) >= target) {
            *save.record = *match.latest;
            if (save.change) save.change(*save.record);
        } else {
            // No landed copy is new enough to rebuild from, so the record goes out as it is with
            // the revision moved on.
            save.record->revision = target;
        }
        return;
    }
}

void MatchSaveQueue::sendNext(const std::string& objectId) {
    PerMatch& match = matches_[objectId];
    if (match.inFlight || match.waiting.empty()) return;
    Save save = std::move(match.waiting.front());
    match.waiting.pop_front();
    // Set before the request goes out, so an enqueue during the request waits its turn.
    match.inFlight = true;

    rebase(match, save);
    const std::int64_t sentRevision = save.record->revision.value_or(0);
    // Turns a missing revision into an explicit 0, so the body has one for the backend to compare.
    save.record->revision = sentRevision;
    nlohmann::json body = save.record->toJson();
    for (const char* field : serverKeptFields) body.erase(field);
    body.erase("objectId");

    auto record = save.record;
    auto done = std::move(save.done);
    parse_.updateObject(className_, objectId, body,
                        scope_.guard([this, objectId, record, sentRevision, done](const ParseResponse& r) {
                            PerMatch& match = matches_[objectId];
                            match.inFlight = false;
                            if (r.succeeded()) {
                                // A landed save counts as raising the revision by exactly one;
                                // later saves made from sentRevision follow this step in rebase.
                                record->revision = sentRevision + 1;
                                match.landedFrom[sentRevision] = sentRevision + 1;
                                match.latest = *record;
                            }
                            // Called after the bookkeeping, so the callback sees the new revision
                            // in the record.
                            if (done) done(r);
                            // Runs after a failure too, so one refused save does not hold up those
                            // behind it.
                            sendNext(objectId);
                        }));
}

}  // namespace wd
