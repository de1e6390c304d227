// The chat record of a match ("InGameChat"), written by every seated player's client:
// read it, write it back as sending a message does, and read that again.
#include "FuzzCheck.h"
#include "JsonText.h"
#include "core/Constants.h"
#include "match/InGameChat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const nlohmann::json body = fuzz::parseBody(fuzz::text(data, size));
    if (body.is_discarded()) return 0;
    const auto chat = wd::InGameChat::fromJson(body);
    if (!chat) {
        FUZZ_REQUIRE(!body.is_object());
        return 0;
    }
    for (const auto& color : wd::allColors) (void)chat->isReadBy(color);

    const nlohmann::json written = chat->toJson();
    const auto again = wd::InGameChat::fromJson(fuzz::parseBody(fuzz::encodeBody(written)));
    FUZZ_REQUIRE(again.has_value());
    FUZZ_REQUIRE(again->messages.size() == chat->messages.size());
    FUZZ_REQUIRE(again->players == chat->players);
    FUZZ_REQUIRE(again->readBy == chat->readBy);
    FUZZ_REQUIRE(again->objectId == chat->objectId);
    FUZZ_REQUIRE(again->toJson() == written);
    FUZZ_REQUIRE(wd::InGameChat::fromJson(again->toJson()) == again);
    for (std::size_t i = 0; i < chat->messages.size(); ++i) {
        FUZZ_REQUIRE(again->messages[i].unixTime == chat->messages[i].unixTime);
        FUZZ_REQUIRE(again->messages[i].sender == chat->messages[i].sender);
        FUZZ_REQUIRE(again->messages[i].messageText == chat->messages[i].messageText);
    }
    return 0;
}
