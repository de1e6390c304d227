/*
 * Passes records to the platform's JSON reader and writer, turning a discarded parse result into
 * nullopt; the text "null" still gives a value.
 */
#include "core/JSONSerialization.h"

#include "platform/JsonReader.h"
#include "platform/JsonWriter.h"

namespace wd::JSONSerialization {

std::string JSONObjectWithTable(const nlohmann::json& record) {
    return platform::writeJson(record);
}

std::optional<nlohmann::json> tableWithJSONObject(std::string_view text) {
    nlohmann::json parsed = platform::readJson(text);
    if (parsed.is_discarded()) return std::nullopt;
    return parsed;
}

}  // namespace wd::JSONSerialization
