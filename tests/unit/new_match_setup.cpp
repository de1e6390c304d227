// The rules of the match being configured on the new-match screen: seat colours from the
// turn order, the seats a type change and a count change give, the players Play takes, and
// the opponents that cannot be picked.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/LocalizedStrings.h"
#include "screens/NewMatchSceneSetup.h"

using wd::NewMatchSceneSetup;

namespace {

// The table is read on the first call and then shared, so every test compares against the same
// loaded strings.
const wd::LocalizedStrings& strings() {
    static const wd::LocalizedStrings s(std::filesystem::path(WD_SOURCE_DIR) / "resources/strings.json", "en_GB");
    return s;
}

// Builds the expected name from the localized text instead of a literal, so the wording in the
// string table can change without breaking a test. Seats are counted from 1 here and in
// pickOpponent, while the seats container is indexed from 0.
std::string defaultName(int seat) { return strings().localize("player name") + " " + std::to_string(seat); }

wd::UserRecord user(const std::string& name, const std::string& id) {
    wd::UserRecord u;
    u.username = name;
    u.objectId = id;
    u.deviceType = "linux";
    u.wantsChatMessages = true;
    return u;
}

// A seat without a colour becomes "-", so a seat outside the count still holds its position in the
// compared list instead of shortening it.
std::vector<std::string> colorsOf(const NewMatchSceneSetup& s) {
    std::vector<std::string> out;
    for (const auto& seat : s.seats) out.push_back(seat.color.value_or("-"));
    return out;
}

TEST(NewMatchSetup, SeatColoursFollowTheTurnOrderOfTheFirstColourAndTheCount) {
    struct Case {
        const char* first;
        int players;
        std::vector<std::string> colors;
    };
    // The turn order is Blue, Green, Red, Yellow and wraps round. Three players starting at Green
    // take the next two steps, Red and Yellow. Two players sit opposite each other, so Yellow is
    // paired with Green, two steps on, and not with its neighbour Blue.
    for (const Case& c : {Case{"Green", 3, {"Green", "Red", "Yellow", "-"}}, Case{"Yellow", 2, {"Yellow", "Green", "-", "-"}},
                          Case{"Blue", 3, {"Blue", "Green", "Red", "-"}},
                          Case{"Blue", 4, {"Blue", "Green", "Red", "Yellow"}}}) {
        auto s = NewMatchSceneSetup::starting(strings(), {});
        s.seat1Color = c.first;
        s.numberOfPlayers = c.players;
        // The first colour and the count are plain fields, so the seats show a change only after
        // this call.
        s.refreshColors(strings());
        EXPECT_EQ(colorsOf(s), c.colors) << c.first << "/" << c.players;
    }
}

TEST(NewMatchSetup, LoggedOutStartsPassAndPlayWithDefaultNamesAndLoggedInSeatsTheUser) {
    const auto out = NewMatchSceneSetup::starting(strings(), {});
    EXPECT_EQ(out.matchType, wd::passAndPlay);
    EXPECT_EQ(out.boardSize, 11);
    EXPECT_EQ(out.maxDays, 5);
    EXPECT_EQ(out.maxGuesses, 999999);
    EXPECT_EQ(out.seats[0].username, defaultName(1));
    EXPECT_EQ(out.seats[3].username, defaultName(4));
    const auto in = NewMatchSceneSetup::starting(strings(), user("ann", "u-ann"));
    EXPECT_EQ(in.matchType, wd::turnBasedPlay);
    EXPECT_EQ(in.seats[0].username, "ann");
    EXPECT_EQ(in.seats[0].objectId, "u-ann");
    EXPECT_EQ(in.seats[1].username, defaultName(2));
    // An opponent's seat starts with a default name but no id; online play tells a chosen seat
    // from an open one that way.
    EXPECT_FALSE(in.seats[1].objectId);
}

TEST(NewMatchSetup, LoweringTheCountForgetsTheOpponentsOfTheSeatsLeftOut) {
    auto s = NewMatchSceneSetup::starting(strings(), user("ann", "u-ann"));
    s.numberOfPlayers = 4;
    s.refreshColors(strings());
    ASSERT_EQ(s.pickOpponent(3, user("cat", "u-cat"), "ann"), NewMatchSceneSetup::Pick::taken);
    ASSERT_EQ(s.pickOpponent(4, user("dan", "u-dan"), "ann"), NewMatchSceneSetup::Pick::taken);
    // The count goes down and straight back up before anything is checked. If the refresh at two
    // players only blanked the colours, cat and dan would reappear in seats 3 and 4 once the count
    // is four again.
    s.numberOfPlayers = 2;
    s.refreshColors(strings());
    s.numberOfPlayers = 4;
    s.refreshColors(strings());
    EXPECT_EQ(s.seats[2].username, defaultName(3));
    EXPECT_FALSE(s.seats[2].objectId);
    EXPECT_FALSE(s.seats[3].objectId);
}

TEST(NewMatchSetup, OnlinePlayTakesOnlyChosenSeatsAndEverySeatedColourStartsAGame) {
    struct Case {
        const char* what;
        int players;
        std::vector<int> chosen;  // seats given an opponent
        std::vector<std::string> colors;
    };
    // In "seat 3 of 3" seat 2 stays open, so Green drops out and the chosen player keeps Red:
    // colours are not dealt again to close the gap. With nobody chosen the result is empty, not a
    // map holding the user alone.
    for (const Case& c : {Case{"seats 2 and 3 of 4", 4, {2, 3}, {"Blue", "Green", "Red"}},
                          Case{"seat 3 of 3", 3, {3}, {"Blue", "Red"}},
                          Case{"seat 2 of 3", 3, {2}, {"Blue", "Red"}},
                          Case{"nobody", 2, {}, {}}}) {
        auto s = NewMatchSceneSetup::starting(strings(), user("ann", "u-ann"));
        s.numberOfPlayers = c.players;
        s.refreshColors(strings());
        for (int seat : c.chosen)
            ASSERT_EQ(s.pickOpponent(seat, user("p" + std::to_string(seat), "u" + std::to_string(seat)), "ann"),
                      NewMatchSceneSetup::Pick::taken);
        const auto players = s.playersForMatch();
        std::vector<std::string> colors;
        // The seats keep their order: seat 1 first, then the chosen ones.
        for (const std::string& color : c.colors) {
            ASSERT_TRUE(players.contains(color)) << c.what << " " << color;
            EXPECT_EQ(players.at(color).color, color);
        }
        // The loop proves that the expected colours are present; the size proves that no open seat
        // came along with them.
        EXPECT_EQ(players.size(), c.colors.size()) << c.what;
        if (!c.colors.empty()) EXPECT_EQ(players.at("Blue").username, "ann") << c.what;
    }
}

TEST(NewMatchSetup, PassAndPlayTakesTheFirstSeatsOfTheCount) {
    // Logged out means pass and play, where seats need no account id: the count alone decides who
    // takes part.
    auto s = NewMatchSceneSetup::starting(strings(), {});
    s.numberOfPlayers = 3;
    s.refreshColors(strings());
    const auto players = s.playersForMatch();
    ASSERT_EQ(players.size(), 3u);
    EXPECT_EQ(players.at("Blue").username, defaultName(1));
    EXPECT_EQ(players.at("Green").username, defaultName(2));
    EXPECT_EQ(players.at("Red").username, defaultName(3));
}

TEST(NewMatchSetup, ADuplicateOrTheUserThemselfIsRefusedAndTheSeatsStay) {
    auto s = NewMatchSceneSetup::starting(strings(), user("ann", "u-ann"));
    s.numberOfPlayers = 3;
    s.refreshColors(strings());
    ASSERT_EQ(s.pickOpponent(2, user("bob", "u-bob"), "ann"), NewMatchSceneSetup::Pick::taken);
    // A full copy taken after the accepted pick, so that the comparison below catches a refused
    // pick that changed some seat before it was turned down.
    const auto before = s.seats;
    EXPECT_EQ(s.pickOpponent(3, user("bob", "u-bob"), "ann"), NewMatchSceneSetup::Pick::alreadyAdded);
    // The user already sits in seat 1, so this pick is also a duplicate; the answer must still be
    // the more specific one, self.
    EXPECT_EQ(s.pickOpponent(3, user("ann", "u-ann"), "ann"), NewMatchSceneSetup::Pick::self);
    EXPECT_EQ(s.seats, before);
    // A taken pick keeps the seat's colour.
    EXPECT_EQ(s.seats[1].color, "Green");
    EXPECT_EQ(s.seats[1].objectId, "u-bob");
}

}  // namespace
