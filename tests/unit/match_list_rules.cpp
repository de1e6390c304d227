// The match list's rules without a screen: which section a match goes to, the order of the
// sections, the challenge alert's text and the cutting of long names; and the opponent
// finder's queries and its filter on the random players.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/LocalizedStrings.h"
#include "screens/MatchListSections.h"
#include "support/TwoPlayerMatch.h"
#include "ui/AddPlayerQueries.h"

namespace {

using wd::MatchListSection;

const wd::LocalizedStrings& strings() {
    // Loaded on first use and shared by the tests afterwards. The locale is fixed so that the
    // machine's own setting has no influence.
    static const wd::LocalizedStrings s(std::filesystem::path(WD_SOURCE_DIR) / "resources/strings.json", "en_GB");
    return s;
}

// The starting point for the changes below: ann sits in Red with her challenge accepted and is to
// move in game "1", and Blue is bob's colour.
wd::MatchState onlineMatch() { return wdtest::annAgainstBob("m1"); }

TEST(MatchListSections, EachMatchGoesToTheFirstSectionWhoseRuleHolds) {
    struct Case {
        const char* what;
        std::function<void(wd::MatchState&)> change;
        // Empty means that the match gets no row in the list.
        std::optional<MatchListSection> section;
    };
    // Together the cases fix the order of the rules: a finished match is complete whatever else
    // holds, then pass-and-play wins over challenges and over whose turn it is, and an unaccepted
    // seat wins over ann's turn. Only then does the colour to move decide, read from the game that
    // ann's own seat is in, which is why moving her to game 2 changes the section.
    const std::vector<Case> cases = {
        {"ann to move", [](wd::MatchState&) {}, MatchListSection::yours},
        {"bob to move", [](wd::MatchState& m) { m.games["1"].currentPlayerColor = "Blue"; }, MatchListSection::theirs},
        {"ann has not accepted", [](wd::MatchState& m) { m.players["Red"].challengeAccepted = false; },
         MatchListSection::challenges},
        {"not accepted but over: over beats the challenge",
         [](wd::MatchState& m) {
             m.players["Red"].challengeAccepted = false;
             // Both rules now apply to the match, so the result depends on which is tried first.
             m.matchOver = true;
         },
         MatchListSection::complete},
        {"the game over, bob to move: yours",
         [](wd::MatchState& m) {
             m.games["1"].currentPlayerColor = "Blue";
             // Blue alone would make the match theirs; the finished game turns it into yours.
             m.games["1"].gameOver = true;
         },
         MatchListSection::yours},
        {"pass-and-play with ann's seat unaccepted is never a challenge",
         [](wd::MatchState& m) {
             m.matchType = wd::passAndPlay;
             m.players["Red"].challengeAccepted = false;
         },
         MatchListSection::passAndPlay},
        {"pass-and-play, bob to move, is never theirs",
         [](wd::MatchState& m) {
             m.matchType = wd::passAndPlay;
             m.games["1"].currentPlayerColor = "Blue";
         },
         MatchListSection::passAndPlay},
        {"pass-and-play over", [](wd::MatchState& m) {
             m.matchType = wd::passAndPlay;
             m.matchOver = true;
         },
         MatchListSection::complete},
        {"no colour to move: no row", [](wd::MatchState& m) { m.games["1"].currentPlayerColor.clear(); }, std::nullopt},
        {"no current game: no row", [](wd::MatchState& m) { m.games.clear(); }, std::nullopt},
        {"ann in her second game, blue to move there: theirs",
         [](wd::MatchState& m) { m.players["Red"].gameNumberInProgress = 2; }, MatchListSection::theirs},
    };
    for (const Case& c : cases) {
        // A fresh match for each case, so that no change carries over to the next.
        wd::MatchState m = onlineMatch();
        c.change(m);
        EXPECT_EQ(wd::matchListSectionFor(m, std::string("ann")), c.section) << c.what;
    }
}

TEST(MatchListSections, SectionsComeInListOrderNewestFirstAndEmptyOnesAreLeftOut) {
    // The map hands the matches over by id, so "c-yours-old" comes before "d-yours-new". Getting
    // them newest first therefore takes a real sort on lastSaved.
    std::map<std::string, wd::MatchState> list;
    auto add = [&](const std::string& id, std::int64_t saved, auto change) {
        wd::MatchState m = onlineMatch();
        m.objectId = id;
        m.lastSaved = saved;
        // Runs after the id and the time are set, so a change has the last word on them.
        change(m);
        list[id] = m;
    };
    add("a-theirs", 10, [](wd::MatchState& m) { m.games["1"].currentPlayerColor = "Blue"; });
    add("b-done", 20, [](wd::MatchState& m) { m.matchOver = true; });
    add("c-yours-old", 5, [](wd::MatchState&) {});
    add("d-yours-new", 50, [](wd::MatchState&) {});
    add("e-none", 60, [](wd::MatchState& m) { m.games["1"].currentPlayerColor.clear(); });
    const auto groups = wd::sortMatchesIntoSections(list, std::string("ann"));
    // Five matches make three groups: "e-none" has the latest time but no colour to move, so it
    // gets no row, and there is no challenge or pass-and-play match to open a section. An
    // assertion, because the lines below index into groups.
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].section, MatchListSection::yours);
    EXPECT_EQ(groups[0].objectIds, (std::vector<std::string>{"d-yours-new", "c-yours-old"}));
    EXPECT_EQ(groups[1].section, MatchListSection::theirs);
    EXPECT_EQ(groups[2].section, MatchListSection::complete);
    EXPECT_EQ(groups[2].objectIds, std::vector<std::string>{"b-done"});
    // Goes through the listed sections and expects deletion to be allowed in exactly two of them,
    // passAndPlay and complete.
    for (const MatchListSection s : wd::matchListSections)
        EXPECT_EQ(wd::matchListSectionAllowsDelete(s),
                  s == MatchListSection::passAndPlay || s == MatchListSection::complete);
}

TEST(MatchListSections, TheChallengeAlertSaysInfiniteForUnlimitedGuessesAndTheNumberOtherwise) {
    wd::MatchState m = onlineMatch();
    m.boardSize = 13;
    m.maxDays = 3;
    // Equal to the third argument of challengeAlertMessage, which is the number that stands for
    // unlimited guesses.
    m.maxGuesses = 999999;
    EXPECT_EQ(wd::challengeAlertMessage(m, strings(), 999999),
              "Board Size: 13 x 13\nDays Between Moves: 3\nMax Word Guesses: " + strings().localize("infinite") +
                  "\n\n" + strings().localize("acceptChallengeMessage"));
    m.maxGuesses = 3;
    const std::string three = wd::challengeAlertMessage(m, strings(), 999999);
    // The line break in the searched text ties the match to the whole number: a 30 would not pass
    // for a 3.
    EXPECT_NE(three.find("Max Word Guesses: 3\n"), std::string::npos);
    EXPECT_EQ(three.find(strings().localize("infinite")), std::string::npos);
}

TEST(MatchListSections, AnOpenChallengeIsOnlineNotOverAndUnaccepted) {
    wd::MatchState m = onlineMatch();
    EXPECT_FALSE(wd::matchIsAnOpenChallenge(m, std::string("ann")));
    // The same match is changed step by step from here: the unaccepted seat opens the challenge,
    // and ending the match closes it again.
    m.players["Red"].challengeAccepted = false;
    EXPECT_TRUE(wd::matchIsAnOpenChallenge(m, std::string("ann")));
    EXPECT_FALSE(wd::matchIsAnOpenChallenge(m, std::string("carol"))) << "no seat, no challenge";
    m.matchOver = true;
    EXPECT_FALSE(wd::matchIsAnOpenChallenge(m, std::string("ann")));
}

TEST(MatchListSections, ALongNameIsCutOnACharacterUntilItAndTheDotsAreNarrowerThanTheLimit) {
    // Ten units a character, whatever its bytes.
    const auto width = [](const std::string& s) {
        double n = 0;
        // Bytes of the form 10xxxxxx continue a UTF-8 character and add nothing. "é" is c3 a9, so
        // c3 adds 10 and a9 adds 0.
        for (unsigned char c : s) n += (c & 0xC0U) == 0x80U ? 0 : 10;
        return n;
    };
    EXPECT_EQ(wd::nameCutToWidth("ann", 40, width), "ann");
    // Seven characters measure 70, which is not below 70, so the name is cut. "anna..." is still
    // 70 wide; "ann..." at 60 is the first that fits.
    EXPECT_EQ(wd::nameCutToWidth("annabel", 70, width), "ann...") << "as wide as the limit is cut";
    // The name measures 110. Seven letters and three dots make 100, just under 101.
    EXPECT_EQ(wd::nameCutToWidth("bartholomew", 101, width), "barthol...");
    // "é" is two bytes: never split.
    const std::string cut = wd::nameCutToWidth("ééééééééé", 60, width);
    // Nine characters measure 90. "ééé..." would be 60, equal to the limit, so one more character
    // goes and 50 remains.
    EXPECT_EQ(cut, "éé...");
    EXPECT_LT(width(cut), 60);
}

// ---- The opponent finder's queries

TEST(AddPlayerQueries, TheSearchTextIsTrimmedAndLowerCasedAndAskedForByNameAndMail) {
    EXPECT_EQ(wd::searchTextFromInput("  BoB \t"), "bob");
    const auto where = wd::userSearchWhere("bob");
    // Comparing parsed values makes the order of keys irrelevant, but the order of the four terms
    // in the $or array still counts.
    EXPECT_EQ(where, nlohmann::json::parse(R"({"$or":[{"username":"bob"},{"email":"bob"},
        {"usernameArray":{"$in":["bob"]}},{"emailArray":{"$in":["bob"]}}]})"));
    // One term for each id, in the order given.
    EXPECT_EQ(wd::recentlyPlayedWhere({"u1", "u2"}),
              nlohmann::json::parse(R"({"$or":[{"objectId":"u1"},{"objectId":"u2"}]})"));
}

TEST(AddPlayerQueries, RandomPlayersAreTheFirstFiveWhoWantThemHaveANameAndAreNotTheUser) {
    auto user = [](const std::string& name, nlohmann::json wants) {
        nlohmann::json u{{"objectId", "id-" + name}, {"username", name}};
        // A null argument leaves the field out altogether, which is how a user who never answered
        // looks here.
        if (!wants.is_null()) u["wantsRandomOpponents"] = wants;
        return u;
    };
    // The four users to be refused come first on purpose: taking five entries before filtering
    // would leave just p1.
    nlohmann::json answer = nlohmann::json::array();
    answer.push_back(user("ann", true));     // the user
    answer.push_back(user("nope", false));   // does not want random opponents
    answer.push_back(user("silent", nullptr));  // never said
    answer.push_back(nlohmann::json{{"objectId", "id-x"}, {"wantsRandomOpponents", true}});  // no username
    // Seven users qualify, two more than the limit, so p6 and p7 must be left out.
    for (int i = 1; i <= 7; ++i) answer.push_back(user("p" + std::to_string(i), true));
    const auto taken = wd::eligibleRandomPlayers(answer, std::string("ann"), 5);
    std::vector<std::string> names;
    // A user without a name would show up as an empty string and fail the comparison.
    for (const auto& u : taken) names.push_back(u.username.value_or(""));
    EXPECT_EQ(names, (std::vector<std::string>{"p1", "p2", "p3", "p4", "p5"}));
    EXPECT_TRUE(wd::eligibleRandomPlayers(answer, std::nullopt, 5).empty()) << "nobody logged in takes nobody";
    // An answer that is not an array gives an empty result.
    EXPECT_TRUE(wd::eligibleRandomPlayers(nlohmann::json::object(), std::string("ann"), 5).empty());
}

}  // namespace
