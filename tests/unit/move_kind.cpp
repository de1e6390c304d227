// The kind of a move as it travels in the match record, and the record's revision.
#include <gtest/gtest.h>

#include "match/MatchState.h"
#include "match/MoveKind.h"

using Json = nlohmann::json;
using wd::MoveKind;

TEST(MoveKind, EveryKindHasItsTextAndReadsBack) {
    // Each pair is checked in both directions. The texts are stored in match records, so changing
    // one would make existing records unreadable for that kind.
    const std::vector<std::pair<MoveKind, std::string>> kinds{
        {MoveKind::played, "played"},     {MoveKind::swapped, "swapped"},     {MoveKind::passed, "passed"},
        {MoveKind::forfeited, "forfeited"}, {MoveKind::resigned, "resigned"}, {MoveKind::declined, "declined"},
        {MoveKind::expired, "expired"},   {MoveKind::challenged, "challenged"}, {MoveKind::nextGame, "nextGame"},
        {MoveKind::chat, "chat"}};
    for (const auto& [kind, text] : kinds) {
        EXPECT_EQ(wd::moveKindText(kind), text);
        EXPECT_EQ(wd::moveKindFromText(text), kind);
    }
    // Matching is case-sensitive, and neither a near miss nor an empty text falls back to some
    // kind.
    EXPECT_FALSE(wd::moveKindFromText("Played"));
    EXPECT_FALSE(wd::moveKindFromText(""));
}

TEST(MoveKind, TheRecordCarriesItsKindAndRevisionAndKeepsAKindItDoesNotKnow) {
    // Two fields are enough for a record; the rest take their defaults.
    auto match = wd::MatchState::fromJson(Json{{"lastMoveKind", "swapped"}, {"revision", 7}});
    ASSERT_TRUE(match);
    EXPECT_EQ(match->lastMoveKind, MoveKind::swapped);
    EXPECT_EQ(match->revision, 7);
    EXPECT_EQ(match->toJson()["lastMoveKind"], "swapped");
    EXPECT_EQ(match->toJson()["revision"], 7);

    auto later = wd::MatchState::fromJson(Json{{"lastMoveKind", "teleported"}});
    ASSERT_TRUE(later);
    // The member is empty because the kind is unknown, but the stored text is kept aside and
    // written back, so saving does not erase it.
    EXPECT_FALSE(later->lastMoveKind);
    EXPECT_EQ(later->toJson()["lastMoveKind"], "teleported") << "a later version's kind is written back";
    EXPECT_FALSE(later->toJson().contains("revision")) << "a record made before revisions has none";
}
