#pragma once
// The social network's SDK: a small local layer with the calls the game makes. It records
// what it was given (the install reports); nothing leaves the machine.
#include <string>
#include <vector>

namespace platform {

class SocialNetwork {
public:
    // Reports that the app was installed and opened, for the application with that id.
    void publishInstall(const std::string& appId) { installsReported_.push_back(appId); }
    [[nodiscard]] const std::vector<std::string>& installsReported() const { return installsReported_; }
    // Logs in to the application with these permissions and answers the login's phase. The
    // desktop has no such network: every login answers "failed" (never "login").
    std::string login(const std::string& appId, const std::vector<std::string>& permissions) {
        loginsAsked_.push_back(appId);
        (void)permissions;
        return "failed";
    }
    [[nodiscard]] const std::vector<std::string>& loginsAsked() const { return loginsAsked_; }

private:
    std::vector<std::string> installsReported_;
    std::vector<std::string> loginsAsked_;
};

}  // namespace platform
