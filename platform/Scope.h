#pragma once
// A lifetime token for callbacks that may outlive their owner.
//
// An owner (a scene, a widget, a manager) keeps one Scope. Every timer,
// transition, HTTP completion and bus listener it starts is registered with
// the scope; when the scope is cancelled or destroyed, all of them are cancelled
// and guarded callbacks stop running, so nothing calls into a dead owner.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

class Scope {
public:
    Scope() : alive_(std::make_shared<bool>(true)) {}
    ~Scope() { cancelAll(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

    // Registers an action that cancels something this scope started.
    void add(std::function<void()> cancel) { cancels_.push_back(std::move(cancel)); }

    // Cancels everything registered so far; the scope stays usable afterwards
    // with a fresh token, so guards made before this call stay dead.
    void cancelAll() {
        *alive_ = false;
        alive_ = std::make_shared<bool>(true);
        auto cancels = std::move(cancels_);
        cancels_.clear();
        for (auto& c : cancels) c();
    }

    // Wraps a callback so that it does nothing once this scope has been
    // cancelled or destroyed.
    template <class F>
    auto guard(F f) const {
        return [alive = std::weak_ptr<bool>(alive_), f = std::move(f)](auto&&... args) mutable {
            if (auto a = alive.lock(); a && *a) f(std::forward<decltype(args)>(args)...);
        };
    }

    [[nodiscard]] std::weak_ptr<bool> token() const { return alive_; }

private:
    std::shared_ptr<bool> alive_;
    std::vector<std::function<void()>> cancels_;
};

}  // namespace platform
