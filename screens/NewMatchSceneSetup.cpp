/*
 * Keeps the rules of a match being set up, apart from any display code. starting fills the seats,
 * refreshColors derives their colours from seat 1's colour and the player count, and pickOpponent
 * places online users. playersForMatch and options then read the result without changing it. An
 * absent objectId marks an online seat as open, and an absent colour marks a seat as out of play.
 */
#include "screens/NewMatchSceneSetup.h"

#include "core/LocalizedStrings.h"
#include "core/PlayerOrder.h"

namespace wd {

NewMatchSceneSetup NewMatchSceneSetup::starting(const LocalizedStrings& strings, const UserRecord& user) {
    NewMatchSceneSetup s;
    // Set before resetSeats, which asks isOnline() to decide whether seat 1 takes the user's
    // identity.
    s.matchType = user.isLoggedIn() ? turnBasedPlay : passAndPlay;
    s.resetSeats(strings, user);
    s.refreshColors(strings);
    return s;
}

// Leaves objectId and colour unset, so the seat counts as open until other code fills them.
MatchPlayer NewMatchSceneSetup::seatTemplate(int seat, const LocalizedStrings& strings) {
    MatchPlayer p;
    p.username = strings.localize("player name") + " " + strings.localize(std::to_string(seat));
    p.challengeAccepted = false;
    p.gameNumberInProgress = 1;
    p.wantsChatMessages = true;
    return p;
}

void NewMatchSceneSetup::resetSeats(const LocalizedStrings& strings, const UserRecord& user) {
    for (int i = 0; i < seatCount; ++i) seats[i] = seatTemplate(i + 1, strings);
    if (isOnline() && user.isLoggedIn()) {
        MatchPlayer& me = seats[0];
        me.username = user.username;
        me.objectId = user.objectId;
        me.deviceType = user.deviceType;
        me.devicePushId = user.devicePushId;
        me.wantsChatMessages = user.wantsChatMessages;
    }
}

// The order gives one colour per seat in play. If it holds two, seats 3 and 4 return to their
// template and lose any name, opponent and colour.
void NewMatchSceneSetup::refreshColors(const LocalizedStrings& strings) {
    const auto order = playerOrderByColorAndNumberOfPlayers(seat1Color, numberOfPlayers);
    for (int i = 0; i < seatCount; ++i) {
        if (i < static_cast<int>(order.size())) {
            seats[i].color = order[i];
        } else {
            seats[i] = seatTemplate(i + 1, strings);
        }
    }
}

NewMatchSceneSetup::Pick NewMatchSceneSetup::pickOpponent(int seat, const UserRecord& picked,
                                                          const std::optional<std::string>& loggedInUsername) {
    // Both names must be present to match, so a missing username is never taken for the player's
    // own.
    if (picked.username && loggedInUsername && *picked.username == *loggedInUsername) return Pick::self;
    // Starts at seat 2 and includes the seat being filled, so picking its present occupant again
    // is also refused.
    for (int i = 1; i < seatCount; ++i)
        if (picked.username && seats[i].username == picked.username) return Pick::alreadyAdded;
    // Seat 1 and numbers out of range share the refusal result, and no seat is changed.
    if (seat < 2 || seat > seatCount) return Pick::alreadyAdded;
    MatchPlayer& p = seats[seat - 1];
    p.username = picked.username;
    p.deviceType = picked.deviceType;
    p.devicePushId = picked.devicePushId;
    p.objectId = picked.objectId;
    p.wantsChatMessages = picked.wantsChatMessages;
    return Pick::taken;
}

std::map<std::string, MatchPlayer> NewMatchSceneSetup::playersForMatch() const {
    std::map<std::string, MatchPlayer> players;
    if (isOnline()) {
        std::vector<MatchPlayer> seated;
        // Open seats are left out. With seats 1, 2 and 4 taken, three players remain and receive
        // the colours for a three-player match, not the ones shown on their seats.
        for (const auto& s : seats)
            if (s.objectId && s.color) seated.push_back(s);
        // The colours of the seats taken follow the turn order for their own number.
        const auto order = playerOrderByColorAndNumberOfPlayers(seat1Color, static_cast<int>(seated.size()));
        // An empty map tells play() that there is no match to start.
        if (order.size() != seated.size()) return players;
        for (std::size_t i = 0; i < seated.size(); ++i) {
            seated[i].color = order[i];
            players[order[i]] = seated[i];
        }
        return players;
    }
    // Pass-and-play seats need no objectId, only a colour and a place within the player count.
    for (int i = 0; i < seatCount && i < numberOfPlayers; ++i)
        if (seats[i].color) players[*seats[i].color] = seats[i];
    return players;
}

MatchOptions NewMatchSceneSetup::options(const std::optional<std::string>& loggedInUsername) const {
    MatchOptions o;
    // Seat 1 takes the first turn; seat1Color stands in if its seat has no colour.
    o.firstTurnPlayerColor = seats[0].color.value_or(seat1Color);
    o.matchType = matchType;
    o.boardSize = boardSize;
    o.maxGuesses = maxGuesses;
    o.maxDays = maxDays;
    o.matchCreatorUsername = loggedInUsername;
    return o;
}

}  // namespace wd
