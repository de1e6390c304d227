#pragma once
// A lifetime token for callbacks that may outlive their owner.
//
// An owner (a scene, a widget, a manager) keeps one Scope. Every timer,
// transition, HTTP completion and bus listener it starts is registered with
// the scope; when the scope is cancelled or destroyed, all of them are cancelled
// and guarded callbacks stop running, so nothing calls into a dead owner.
#include <algorithm>
#include <cstddef>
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

    // Registers an action that cancels something this scope started. `finished`, when
    // given, tells that there is nothing left to cancel (the timer fired, the animation
    // ended): such entries are dropped as the scope grows, so a long-lived owner that
    // starts many short things keeps only the ones still running.
    void add(std::function<void()> cancel, std::function<bool()> finished = {}) {
        if (entries_.size() >= pruneAt_) {
            std::erase_if(entries_, [](const Entry& e) { return e.finished && e.finished(); });
            pruneAt_ = std::max(kFirstPrune, 2 * entries_.size());
        }
        entries_.push_back({std::move(cancel), std::move(finished)});
    }

    // Cancels everything registered so far; the scope stays usable afterwards
    // with a fresh token, so guards made before this call stay dead.
    void cancelAll() {
        *alive_ = false;
        alive_ = std::make_shared<bool>(true);
        auto entries = std::move(entries_);
        entries_.clear();
        pruneAt_ = kFirstPrune;
        for (auto& e : entries) e.cancel();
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
    // Entries held now (finished ones not yet dropped included).
    [[nodiscard]] std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::function<void()> cancel;
        std::function<bool()> finished;
    };
    static constexpr std::size_t kFirstPrune = 32;
    std::shared_ptr<bool> alive_;
    std::vector<Entry> entries_;
    std::size_t pruneAt_ = kFirstPrune;
};

}  // namespace platform
