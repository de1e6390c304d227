/*
 * Sets up the manager's services and save queue, follows reachability reports where the platform
 * gives them, and answers who is logged in.
 */
#include "match/GameManager.h"

#include <cassert>

#include "core/Defaults.h"
#include "match/User.h"
#include "platform/Connectivity.h"

namespace wd {

GameManager::GameManager(Services services) : s_(services) {
    saves_.emplace(s_->parse, s_->defaults.parseClassGames);
    // Without the listener, internetIsReachable keeps its initial true here.
    if (s_->testsConnectionByTcp || !s_->connectivity.canReportReachability()) return;
    s_->connectivity.addReachabilityListener([this](bool reachable) { internetIsReachable = reachable; }, &scope_);
}

GameManager::Services& GameManager::services() {
    assert(s_ && "this operation needs a GameManager made with its services");
    return *s_;
}

// A manager without services answers none, so this never reaches the assert in services().
std::optional<std::string> GameManager::loggedInUsername() const {
    if (!s_ || !s_->user.loggedInUser.isLoggedIn()) return std::nullopt;
    return s_->user.loggedInUser.username;
}

std::optional<std::string> GameManager::loggedInUserId() const {
    if (!s_ || !s_->user.loggedInUser.hasObjectId()) return std::nullopt;
    return s_->user.loggedInUser.objectId;
}

}  // namespace wd
