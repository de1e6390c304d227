#include "core/JSONSerialization.h"

#include "platform/JsonReader.h"

namespace wd::JSONSerialization {

std::string JSONObjectWithTable(const nlohmann::json& record) {
    return record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<nlohmann::json> tableWithJSONObject(std::string_view text) {
    nlohmann::json parsed = platform::readJson(text);
    if (parsed.is_discarded()) return std::nullopt;
    return parsed;
}

}  // namespace wd::JSONSerialization
