/*
 * Builds push notifications and hands them to the backend, one recipient at a time. A challenge
 * waits for a delay, then goes through the players, makes a text for each that names their
 * opponents, and passes it to the common sender. That sender addresses a single device, adds the
 * data the receiving app needs to find the match, and can note the text in the match's row. Expiry
 * uses the same sender, so a change to the payload reaches both kinds of notice.
 */
#include "core/Constants.h"
#include "core/DatabaseManager.h"
#include "core/Defaults.h"
#include "core/LocalizedStrings.h"
#include "core/TextFormat.h"
#include "match/GameManager.h"
#include "match/GameNumberRules.h"
#include "match/Parse.h"
#include "platform/Timers.h"

namespace wd {

using Json = nlohmann::json;

void GameManager::sendPushMessageToDeviceWithDeviceTypeAndDeviceIdForMatchObjectID(
    const std::string& message, const std::optional<std::string>& deviceType,
    const std::optional<std::string>& devicePushId, const std::optional<std::string>& matchObjectId,
    const std::optional<std::string>& alertTitle, bool recordAsLastSent, std::optional<int> numberOfWordsOnBoard,
    std::optional<MoveKind> moveKind, bool gameOver) {
    // A missing device type is accepted and just leaves out that condition below, while an empty
    // one stops the push. A push id and a match id are required.
    if ((deviceType && deviceType->empty()) || !devicePushId || devicePushId->empty() || !matchObjectId) return;
    Services& s = services();

    // No badge: the backend raises the recipient's own, whatever the device type.
    Json custom{{"matchObjectId", *matchObjectId},
                {"alertTitle", alertTitle.value_or("")},
                {"numberOfWordsOnBoard", numberOfWordsOnBoard ? Json(*numberOfWordsOnBoard) : Json("0")}};
    // Added only when known, so a recipient has to cope with its absence.
    if (moveKind) custom["moveKind"] = std::string(moveKindText(*moveKind));
    // The move ended a game or the match: the recipient titles it so without reading the text.
    if (gameOver) custom["gameOver"] = true;
    // Aims at one installation by its object id; without that condition the push would not be
    // limited to a single device.
    Json where{{"channels", ""}, {"objectId", *devicePushId}};
    if (deviceType) where["deviceType"] = *deviceType;
    Json push{{"where", std::move(where)},
              {"data", Json{{"alert", message}, {"sound", pushSound}, {"custom", custom}}}};
    s.parse.sendPush(push);
    // Recorded as soon as the push has been handed over, without waiting for an answer, so the row
    // tells what was sent and not what arrived.
    if (recordAsLastSent)
        s.database.updateMetaDataForMatchWithObjectId(MatchMetaData{{metaDataColumns::lastSentPushMessage, message}},
                                                      matchObjectId);
}

// Lists the other named players in the order of allColors. Ann alone gives "Ann", two give "Ann
// and Bo", three give "Ann, Bo and Cy", and none gives an empty text.
std::string GameManager::challengePlayerStringExcludingPlayerWithColor(const MatchState& match,
                                                                      const std::string& color) const {
    std::vector<std::string> names;
    for (const std::string& c : allColors) {
        if (c == color) continue;
        const MatchPlayer* seat = match.player(c);
        if (seat && seat->username && !seat->username->empty()) names.push_back(*seat->username);
    }
    // This can be called without services, in which case the English word is used.
    const std::string andWord = s_ ? s_->strings.localize("and") : std::string("and");
    std::string joined;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i == 0)
            joined = names[i];
        else if (i + 1 == names.size())
            joined += " " + andWord + " " + names[i];
        else
            joined += ", " + names[i];
    }
    return joined;
}

// The sender's name is taken now, before the delay, so a change of user in the meantime does not
// alter who is skipped. The match is copied into the timer as a fallback.
void GameManager::sendChallengePushMessagesForMatchState(const MatchState& match) {
    Services& s = services();
    const auto senderColor = theLoggedInPlayerColor(match, loggedInUsername());
    const MatchPlayer* senderSeat = senderColor ? match.player(*senderColor) : nullptr;
    const std::string sender = senderSeat && senderSeat->username ? *senderSeat->username : std::string();
    s.timers.performWithDelay(
        s.defaults.challengePushMessageDelay,
        [this, match, sender] {
            Services& s = services();
            // The push ids as they stand now: the saves keep the list's copy fresh.
            const auto listed = match.objectId ? listOfMatches.find(*match.objectId) : listOfMatches.end();
            const MatchState& now = listed != listOfMatches.end() ? listed->second : match;
            // Counts the seats in players, including any without a name. From three on, a
            // recipient has at least two opponents' seats, so the plural ending is put in; with
            // two it stays empty.
            const int n = static_cast<int>(now.players.size());
            const std::string plural = n > 2 ? s.strings.localize("pluraliser") : std::string();
            for (const auto& [color, seat] : now.players) {
                if (!seat.username || seat.username->empty() || *seat.username == sender) continue;
                // Built separately for each recipient, because the list of opponents leaves out
                // the reader's own colour.
                const std::string text =
                    formatText(s.strings.localize(
                                   "You have been challenged to play a %s player Wendrake match with Wendrakeer%s %s"),
                               {n, plural, challengePlayerStringExcludingPlayerWithColor(now, color)});
                if (!seat.deviceType || !seat.devicePushId) continue;
                // Recorded as the last sent message. Each recipient writes the same column, so the
                // row ends up with the text of the last one reached.
                sendPushMessageToDeviceWithDeviceTypeAndDeviceIdForMatchObjectID(
                    text, seat.deviceType, seat.devicePushId, now.objectId, s.strings.localize("newChallengeTitle"),
                    true, std::nullopt, MoveKind::challenged);
            }
        },
        1, &scope_);
}

}  // namespace wd
