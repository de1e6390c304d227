#pragma once
// updateLoggedInUser: the refresh of the stored user from the backend on start and resume
// (and before the options screen opens). Its outcome arrives as the events
// updateVisibleGameBoard (a match is shown and no advance is under way) and
// loggedInUserWasUpdated.
#include <functional>
#include <optional>
#include <string>

#include "platform/Scope.h"

namespace platform {
class EventBus;
}

namespace wd {

class DatabaseManager;
class Defaults;
class Parse;
class User;
struct AppState;
struct ParseResponse;

class UserRefresh {
public:
    static constexpr const char* updateVisibleGameBoard = "updateVisibleGameBoard";

    struct Services {
        Parse& parse;
        User& user;
        DatabaseManager& database;
        const Defaults& defaults;
        AppState& appState;
        platform::EventBus& events;
        // The match manager's fetch of all matches without the busy overlay.
        std::function<void()> fetchAllMatches;
    };

    explicit UserRefresh(Services services) : s_(std::move(services)) {}
    UserRefresh(const UserRefresh&) = delete;
    UserRefresh& operator=(const UserRefresh&) = delete;

    void updateLoggedInUser();

private:
    void answered(const ParseResponse& answer, const std::optional<std::string>& tokenSent, bool handedOver);
    void raiseEvents(bool fetchWhenNoBoardShows);

    Services s_;
    platform::Scope scope_;  // declared last: guards the pending answers
};

}  // namespace wd
