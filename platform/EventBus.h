#pragma once
// The app-wide bus of named events, dispatched synchronously.
#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/Scope.h"

namespace platform {

struct Event {
    std::string name;
    std::map<std::string, std::any> fields;

    Event() = default;
    explicit Event(std::string eventName, std::map<std::string, std::any> eventFields = {})
        : name(std::move(eventName)), fields(std::move(eventFields)) {}

    // Adds a field; any text is kept as std::string.
    template <class T>
    Event& with(std::string key, T value) {
        if constexpr (std::is_convertible_v<const T&, std::string_view>)
            fields[std::move(key)] = std::string(std::string_view(value));
        else
            fields[std::move(key)] = std::move(value);
        return *this;
    }
    // The field as a T, or null when it is missing or holds another type.
    template <class T>
    [[nodiscard]] const T* get(const std::string& key) const {
        auto it = fields.find(key);
        return it == fields.end() ? nullptr : std::any_cast<T>(&it->second);
    }
    [[nodiscard]] bool has(const std::string& key) const { return fields.count(key) != 0; }
};

using ListenerId = std::uint64_t;

class EventBus {
public:
    using Listener = std::function<void(const Event&)>;

    EventBus() = default;
    EventBus(const EventBus&) = delete;
    EventBus& operator=(const EventBus&) = delete;

    ListenerId addEventListener(const std::string& name, Listener listener, Scope* scope = nullptr);
    // Unknown ids are ignored; safe during dispatch.
    void removeEventListener(ListenerId id);
    // Calls the listeners of event.name in the order they were added. One removed during the
    // dispatch is not called afterwards; one added during it waits for the next dispatch.
    void dispatchEvent(const Event& event);

private:
    struct Entry {
        ListenerId id;
        std::shared_ptr<Listener> listener;
    };
    std::map<std::string, std::vector<Entry>, std::less<>> byName_;
    std::unordered_map<ListenerId, std::string> names_;  // every live listener
    ListenerId nextId_ = 1;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace platform
