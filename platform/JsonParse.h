#pragma once
// JSON text from outside (answers of the backend, stored records, settings files) parsed
// without exceptions and with a bound on nesting. Copying, comparing and writing a value
// recurse once per level, so a document nested a hundred thousand levels deep would
// overflow the stack long after it was read; it is refused here instead. No record of
// the game comes near the bound.
#include <string_view>

#include <nlohmann/json.hpp>

namespace platform {

inline constexpr int maxJsonDepth = 256;

// The value, or a discarded value (is_discarded()) when the text is not JSON or is
// nested deeper than maxJsonDepth.
template <class Json = nlohmann::json>
[[nodiscard]] Json parseJson(std::string_view text) {
    bool tooDeep = false;
    auto bound = [&tooDeep](int depth, typename Json::parse_event_t event, Json&) {
        if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) &&
            depth >= maxJsonDepth)
            tooDeep = true;
        return !tooDeep;
    };
    Json value = Json::parse(text, bound, /*allow_exceptions=*/false);
    if (tooDeep) return Json(Json::value_t::discarded);
    return value;
}

}  // namespace platform
