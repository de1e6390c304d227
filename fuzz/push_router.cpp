// A push as the inbox holds it, routed on every kind of device state: the screen showing,
// the match on the game screen, an advance under way, the login, the local copy's word
// count. Checks the router's decision holds together whatever the push says: an empty
// text does nothing; an alert always has a title and removes the stored text; the text
// is shown as it stands or, inside another match, with only its first "You've" lowered
// (never read as a pattern); a stored text always comes with the board refresh.
#include <filesystem>
#include <optional>
#include <string>

#include "FuzzCheck.h"
#include "JsonText.h"
#include "app/PushRouter.h"
#include "core/LocalizedStrings.h"

namespace {

const wd::LocalizedStrings& strings() {
    static const wd::LocalizedStrings table(std::filesystem::path(WD_SOURCE_DIR) / "resources" / "strings.json",
                                            "en_GB");
    return table;
}

bool shownAsItStandsOrInAnotherMatch(const std::string& message, const std::string& text) {
    if (message == text) return true;
    const std::string& pattern = strings().localize("inAnotherMatch");
    const auto place = pattern.find("%s");
    if (place == std::string::npos) return false;
    const std::string before = pattern.substr(0, place), after = pattern.substr(place + 2);
    if (message.size() != before.size() + text.size() + after.size()) return false;
    if (message.compare(0, before.size(), before) != 0) return false;
    if (message.compare(message.size() - after.size(), after.size(), after) != 0) return false;
    std::string lowered = text;
    const std::string& upper = strings().localize("You've");
    if (const auto at = lowered.find(upper); at != std::string::npos)
        lowered.replace(at, upper.size(), strings().localize("you've"));
    return message.compare(before.size(), lowered.size(), lowered) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const nlohmann::json payload = fuzz::parseBody(fuzz::text(data, size));
    if (payload.is_discarded()) return 0;
    const wd::IncomingPush push = wd::IncomingPush::fromPayload(payload);
    FUZZ_REQUIRE(!push.moveKind || push.moveKindText);
    FUZZ_REQUIRE(!push.numberOfWordsOnBoard || (push.alertTitle && *push.numberOfWordsOnBoard >= 0));

    const std::string title = wd::pushAlertTitle(push, strings());
    FUZZ_REQUIRE(!title.empty());
    for (const char* scene : {"mainMenuScene", "matchListScene", "gameScene"})
        for (int loaded = 0; loaded < 3; ++loaded)
            for (int flags = 0; flags < 4; ++flags)
                for (const std::optional<int> words : {std::optional<int>{}, std::optional<int>{0}, std::optional<int>{5}}) {
                    wd::PushContext c;
                    c.matchIsListed = words.has_value();
                    c.listedWordCount = words;
                    c.currentSceneName = scene;
                    if (loaded == 1) c.currentlyLoadedMatchObjectId = push.matchObjectId.value_or("m1");
                    if (loaded == 2) c.currentlyLoadedMatchObjectId = "another";
                    c.movingToNextGame = (flags & 1) != 0;
                    c.loggedIn = (flags & 2) != 0;
                    const wd::PushRouting r = wd::routePush(push, c, strings());
                    FUZZ_REQUIRE(r == wd::routePush(push, c, strings()));
                    if (push.text.empty()) {
                        FUZZ_REQUIRE(r == wd::PushRouting{});
                        continue;
                    }
                    FUZZ_REQUIRE((r.storedText == wd::PushRouting::StoredText::store) == r.raiseUpdateVisibleGameBoard);
                    if (r.raiseUpdateVisibleGameBoard) FUZZ_REQUIRE(!r.alert && !r.playSound && !r.fetchAllMatches);
                    if (!push.matchObjectId) FUZZ_REQUIRE(r.alert && r.fetchAllMatches);
                    if (push.matchObjectId && !c.matchIsListed) FUZZ_REQUIRE(r == wd::PushRouting{});
                    if (!r.alert) continue;
                    FUZZ_REQUIRE(r.alert->title == title);
                    FUZZ_REQUIRE(r.storedText == wd::PushRouting::StoredText::remove);
                    FUZZ_REQUIRE(shownAsItStandsOrInAnotherMatch(r.alert->message, push.text));
                    if (!c.loggedIn) FUZZ_REQUIRE(r.alert->message == push.text);
                    if (r.alert->left == wd::PushAlert::LeftButton::login) FUZZ_REQUIRE(std::string(scene) == "gameScene");
                }
    return 0;
}
