#pragma once
// The analytics client: a small local layer with the calls the game makes. It records the
// key it was started with and every event it was given; nothing leaves the machine.
#include <string>
#include <vector>

namespace platform {

class Analytics {
public:
    struct LoggedEvent {
        std::string name;
        std::string parameters;  // JSON text of the event's parameters; empty for none
        friend bool operator==(const LoggedEvent&, const LoggedEvent&) = default;
    };

    void init(const std::string& apiKey) {
        apiKey_ = apiKey;
        started_ = true;
    }
    // Events logged before init are recorded as well.
    void logEvent(const std::string& name, const std::string& parameters = {}) {
        events_.push_back({name, parameters});
    }

    [[nodiscard]] bool started() const { return started_; }
    [[nodiscard]] const std::string& apiKey() const { return apiKey_; }
    [[nodiscard]] const std::vector<LoggedEvent>& events() const { return events_; }

private:
    bool started_ = false;
    std::string apiKey_;
    std::vector<LoggedEvent> events_;
};

}  // namespace platform
