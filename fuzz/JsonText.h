#pragma once
// Record text as the backend client reads and writes it.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/JsonParse.h"

namespace fuzz {

// What the client does with an answer's body: parse, never throw, refuse deep nesting.
inline nlohmann::json parseBody(std::string_view body) { return platform::parseJson(body); }

// What the client sends: compact, bad UTF-8 replaced rather than thrown on.
inline std::string encodeBody(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// True when every member of `part` is in `whole` with the same value.
inline bool isSubObject(const nlohmann::json& part, const nlohmann::json& whole) {
    if (part.is_null()) return true;  // no members
    if (!part.is_object() || !whole.is_object()) return part == whole;
    for (const auto& [key, value] : part.items()) {
        const auto it = whole.find(key);
        if (it == whole.end() || *it != value) return false;
    }
    return true;
}

}  // namespace fuzz
