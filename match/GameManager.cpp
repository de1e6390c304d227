#include "match/GameManager.h"

#include <cassert>

#include "match/User.h"
#include "platform/Connectivity.h"

namespace wd {

GameManager::GameManager(Services services) : s_(services) {
    if (s_->testsConnectionByTcp || !s_->connectivity.canReportReachability()) return;
    s_->connectivity.addReachabilityListener([this](bool reachable) { internetIsReachable = reachable; }, &scope_);
}

GameManager::Services& GameManager::services() {
    assert(s_ && "this operation needs a GameManager made with its services");
    return *s_;
}

std::optional<std::string> GameManager::loggedInUsername() const {
    if (!s_ || !s_->user.loggedInUser.isLoggedIn()) return std::nullopt;
    return s_->user.loggedInUser.username;
}

}  // namespace wd
