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

private:
    std::vector<std::string> installsReported_;
};

}  // namespace platform
