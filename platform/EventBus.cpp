/*
 * Keeps listeners in two tables, one by event name in order of adding and one from id to name;
 * adding fills both and removal clears both, so they must change together. Dispatch walks a copy
 * of the list and asks the id table before each call.
 */
#include "platform/EventBus.h"

#include <algorithm>

namespace platform {

ListenerId EventBus::addEventListener(const std::string& name, Listener listener, Scope* scope) {
    const ListenerId id = nextId_++;
    byName_[name].push_back({id, std::make_shared<Listener>(std::move(listener))});
    names_.emplace(id, name);
    if (scope) {
        // The weak pointer tells a scope that outlives the bus that there is nothing left to
        // touch.
        scope->add([alive = std::weak_ptr<bool>(alive_), this, id] {
            if (alive.lock()) removeEventListener(id);
        }, [alive = std::weak_ptr<bool>(alive_), this, id] { return !alive.lock() || names_.count(id) == 0; });
    }
    return id;
}

void EventBus::removeEventListener(ListenerId id) {
    auto named = names_.find(id);
    if (named == names_.end()) return;
    auto list = byName_.find(named->second);
    std::erase_if(list->second, [id](const Entry& e) { return e.id == id; });
    if (list->second.empty()) byName_.erase(list);
    names_.erase(named);
}

void EventBus::dispatchEvent(const Event& event) {
    auto list = byName_.find(event.name);
    if (list == byName_.end()) return;
    // The copy shares the function objects, so a listener that removes itself stays alive while it
    // runs.
    const std::vector<Entry> snapshot = list->second;
    for (const auto& entry : snapshot) {
        if (names_.count(entry.id) != 0 && *entry.listener) (*entry.listener)(event);
    }
}

}  // namespace platform
