#pragma once
// An HTTP transport that sends nothing: it keeps every request, and a test answers
// each one when and how it likes.
#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Http.h"

namespace wd::testing {

class ScriptedTransport final : public platform::HttpTransport {
public:
    struct Sent {
        platform::RequestId id;
        platform::HttpRequest request;
    };

    platform::RequestId send(platform::HttpRequest request, platform::HttpCompletion completion,
                             platform::Scope* = nullptr) override {
        const platform::RequestId id = nextId_++;
        sent.push_back({id, std::move(request)});
        pending_[id] = std::move(completion);
        return id;
    }
    void cancel(platform::RequestId id) override {
        cancelled.push_back(id);
        pending_.erase(id);
    }
    // A detached request stays pending (a test may still look at it) but never calls back.
    void detach(platform::RequestId id) override {
        detached.push_back(id);
        if (auto it = pending_.find(id); it != pending_.end()) it->second = nullptr;
    }
    void poll() override {}
    [[nodiscard]] bool busy() const override { return !pending_.empty(); }

    // Completes a request; false when it is not pending (answered or cancelled).
    bool answer(platform::RequestId id, int status, std::string body = {}) {
        platform::HttpResponse response;
        response.status = status;
        response.body = std::move(body);
        if (status == -1) response.failure = platform::HttpFailure::timedOut;
        return complete(id, response);
    }
    bool complete(platform::RequestId id, const platform::HttpResponse& response) {
        auto it = pending_.find(id);
        if (it == pending_.end()) return false;
        auto completion = std::move(it->second);
        pending_.erase(it);
        if (completion) completion(response);
        return true;
    }
    // Answers the last request sent.
    bool answerLast(int status, std::string body = {}) { return answer(sent.back().id, status, std::move(body)); }

    [[nodiscard]] const platform::HttpRequest& last() const { return sent.back().request; }

    // The value of a header of a request, when it has one.
    [[nodiscard]] static std::optional<std::string> header(const platform::HttpRequest& request,
                                                           const std::string& name) {
        auto it = std::find_if(request.headers.begin(), request.headers.end(),
                               [&](const auto& h) { return h.first == name; });
        if (it == request.headers.end()) return std::nullopt;
        return it->second;
    }

    std::vector<Sent> sent;
    std::vector<platform::RequestId> cancelled;
    std::vector<platform::RequestId> detached;

private:
    platform::RequestId nextId_ = 1;
    std::map<platform::RequestId, platform::HttpCompletion> pending_;
};

}  // namespace wd::testing
