// A push payload as it reaches this device: the JSON that the push service delivers
// ({alert, badge, sound, custom {matchObjectId, alertTitle, numberOfWordsOnBoard}}).
// The router that acts on it has a target of its own (push_router); this one drives the
// readers of a payload: the JSON decoding, the lenient field readers that stored records
// use (the word count comes as text), and the filling of the alert text into a sentence.
#include "FuzzCheck.h"
#include "JsonText.h"
#include "core/TextFormat.h"
#include "match/JsonFields.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace f = wd::json_fields;
    const nlohmann::json payload = fuzz::parseBody(fuzz::text(data, size));
    if (payload.is_discarded()) return 0;

    const auto alert = f::readString(f::member(payload, "alert"));
    (void)f::readString(f::member(payload, "sound"));
    (void)f::readInt(f::member(payload, "badge"));
    const nlohmann::json& custom = f::member(payload, "custom");
    const auto matchObjectId = f::readString(f::member(custom, "matchObjectId"));
    const auto alertTitle = f::readString(f::member(custom, "alertTitle"));
    const auto words = f::readInt(f::member(custom, "numberOfWordsOnBoard"));
    if (words) {
        // A count written as text reads back as the same count.
        FUZZ_REQUIRE(f::readInt(nlohmann::json(std::to_string(*words))) == words);
    }
    if (alert && !alert->empty()) {
        // Outside text is put in as it stands, never read as a pattern.
        FUZZ_REQUIRE(wd::formatText("%s", {*alert}) == *alert);
        FUZZ_REQUIRE(wd::formatText("[%s] %s", {alertTitle.value_or(""), *alert}) ==
                     "[" + alertTitle.value_or("") + "] " + *alert);
    }
    (void)matchObjectId;
    return 0;
}
