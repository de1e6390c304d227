#pragma once
// The real HTTP client behind a gate: it notes every request, and while writes are held it
// keeps each PUT back until the test releases them, so that two clients can be made to read
// a record before either writes it.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/Http.h"

namespace wd::testing {

class GatedTransport final : public platform::HttpTransport {
public:
    bool holdWrites = false;
    std::vector<std::string> log;  // "METHOD url" of every request, in the order sent

    platform::RequestId send(platform::HttpRequest request, platform::HttpCompletion completion,
                             platform::Scope* scope = nullptr) override {
        const platform::RequestId id = nextId_++;
        log.push_back(request.method + " " + request.url);
        if (holdWrites && request.method == "PUT")
            held_.push_back({id, std::move(request), std::move(completion)});
        else
            real_[id] = http_.send(std::move(request), std::move(completion), scope);
        return id;
    }
    void cancel(platform::RequestId id) override {
        std::erase_if(held_, [id](const Held& h) { return h.id == id; });
        if (const auto it = real_.find(id); it != real_.end()) http_.cancel(it->second);
    }
    void detach(platform::RequestId id) override {
        std::erase_if(held_, [id](const Held& h) { return h.id == id; });
        if (const auto it = real_.find(id); it != real_.end()) http_.detach(it->second);
    }
    void poll() override { http_.poll(); }
    [[nodiscard]] bool busy() const override { return http_.busy() || !held_.empty(); }

    [[nodiscard]] std::size_t heldWrites() const { return held_.size(); }
    // Sends every write held so far, in the order they came.
    void releaseWrites() {
        holdWrites = false;
        for (auto& h : std::exchange(held_, {})) real_[h.id] = http_.send(std::move(h.request), std::move(h.completion));
    }
    [[nodiscard]] std::size_t count(const std::string& methodAndUrlPart) const {
        std::size_t n = 0;
        for (const auto& line : log)
            if (line.find(methodAndUrlPart) != std::string::npos) ++n;
        return n;
    }

private:
    struct Held {
        platform::RequestId id;
        platform::HttpRequest request;
        platform::HttpCompletion completion;
    };
    platform::HttpClient http_;
    platform::RequestId nextId_ = 1;
    std::vector<Held> held_;
    std::map<platform::RequestId, platform::RequestId> real_;
};

}  // namespace wd::testing
