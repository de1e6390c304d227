#pragma once
// The real HTTP client as one device uses it: while an installation id is set, every request
// carries it in Parse's installation-id header, as the game sends it once it has one.
#include <string>
#include <utility>

#include "platform/Http.h"

namespace wd::testing {

class DeviceTransport final : public platform::HttpTransport {
public:
    std::string installationId;

    platform::RequestId send(platform::HttpRequest request, platform::HttpCompletion completion,
                             platform::Scope* scope = nullptr) override {
        if (!installationId.empty()) request.headers.emplace_back("X-Parse-Installation-Id", installationId);
        return http_.send(std::move(request), std::move(completion), scope);
    }
    void cancel(platform::RequestId id) override { http_.cancel(id); }
    void poll() override { http_.poll(); }
    [[nodiscard]] bool busy() const override { return http_.busy(); }

private:
    platform::HttpClient http_;
};

}  // namespace wd::testing
