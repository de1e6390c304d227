// The rules of a word move on the board model: which placements connect, how the words of
// a move score by zone, how a game and a match end, and the texts a move produces.
#include <gtest/gtest.h>

#include <functional>

#include "core/Constants.h"
#include "game/rules/GameEnd.h"
#include "game/rules/MoveCommit.h"
#include "game/rules/MoveValidation.h"
#include "game/rules/Scoring.h"
#include "game/rules/WordList.h"
#include "support/MoveFixture.h"

namespace wd {
namespace {

using wdtest::MoveFixture;

// Feeds the rules every word now on the board together with the turn's two groups of tiles: those
// laid from the rack and those shifted from an earlier square. Nothing is cached, so a test must
// finish laying before it calls this, and score() runs the same check again for its words.
PlacementCheck check(MoveFixture& f) {
    return checkPlacementOfPlayedTiles(f.board->allWordsOnBoard(), f.board->playedLetterTiles,
                                       f.board->wendrakedLetterTiles);
}

// Order is kept, so comparing the result also checks the order of the words. A key is the text,
// the direction and the line it lies on: a horizontal word carries its row, a vertical one its
// column, as in CAT.hor7 for row 7 and BET.ver8 for column 8.
std::vector<std::string> keysOf(const std::vector<BoardWord>& words) {
    std::vector<std::string> keys;
    for (const auto& w : words) keys.push_back(w.key);
    return keys;
}

TEST(WordList, JoinsWithCommasAndTheLastWithAnd) {
    // An empty list gives an empty text, one entry stands bare, and the joining word comes only
    // before the last entry with no comma in front of it. The caller passes that word in, so it
    // can be translated.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{}, ""}, {{"CAT"}, "CAT"}, {{"CAT", "DOG"}, "CAT and DOG"}, {{"A", "B", "C", "D"}, "A, B, C and D"}};
    for (const auto& [texts, joined] : cases) EXPECT_EQ(joinedList(texts, "and"), joined);
    // Only the text of each BoardWord reaches the list. The keys here differ from the texts, so a
    // key slipping into the output would show.
    EXPECT_EQ(wordListStringFromWords({BoardWord{"BE", {}, "BE.hor7"}, BoardWord{"OXE", {}, "OXE.ver11"}}, "and"),
              "BE and OXE");
}

// ---- Placement -----------------------------------------------------------------------

TEST(Placement, ConnectionCases) {
    struct Case {
        const char* name;
        // A function rather than a list of tiles, because a row may mix committed, laid and moved
        // tiles, and a moved tile must first have been committed.
        std::function<void(MoveFixture&)> lay;
        std::string mainWord;  // "" when no word holds every moved tile
        bool connected;
        // Keys in the expected order: the main word first, then the cross words it forms. The list
        // is filled even where the placement does not connect, so a caller has to look at
        // playable() before using it.
        std::vector<std::string> wordsToPlay;
        // Counts earlier words as well as new ones, whether or not the placement connects. Single
        // letters with no neighbour count as no word.
        int wordsOnBoard;
    };
    // The centre of this board is (7, 7). CAT from (7, 6) covers columns 6 to 8 and so crosses it,
    // while the same word in row 5 does not. A dot in the text leaves its square empty, which is
    // how the gap row splits C from T.
    const std::vector<Case> cases = {
        {"first word over the centre", [](MoveFixture& f) { f.laid("CAT", 7, 6); }, "CAT", true, {"CAT.hor7"}, 1},
        {"first word beside the centre", [](MoveFixture& f) { f.laid("CAT", 5, 6); }, "CAT", false, {"CAT.hor5"}, 1},
        {"tiles in two lines",
         [](MoveFixture& f) {
             // CA still reads as a word and is counted, but T at (8, 9) is on another row, so no
             // word holds all three tiles and there is no main word.
             f.laid("CA", 7, 6);
             f.laid("T", 8, 9);
         },
         "", false, {}, 1},
        {"a gap in the line", [](MoveFixture& f) { f.laid("C.T", 7, 6); }, "", false, {}, 0},
        {"a lone tile", [](MoveFixture& f) { f.laid("A", 7, 7); }, "", false, {}, 0},
        {"extending the only word over the centre",
         [](MoveFixture& f) {
             f.committed("CAT", 7, 6);
             f.laid("S", 7, 9);
         },
         "CATS", true, {"CATS.hor7"}, 1},
        {"extending the only word off the centre, through its earlier tiles",
         [](MoveFixture& f) {
             // CAT in row 5 never touched the centre, yet S connects, because the main word
             // contains tiles that were committed before and have not moved.
             f.committed("CAT", 5, 6);
             f.laid("S", 5, 9);
         },
         "CATS", true, {"CATS.hor5"}, 1},
        {"crossing a word on the board",
         [](MoveFixture& f) {
             // B and E fill (5, 8) and (6, 8), directly above the T of CAT at (7, 8), so the main
             // word borrows that T. CAT itself did not change and is left out of the words to
             // play, though it is one of the two on the board.
             f.committed("CAT", 7, 6);
             f.laid("BE", 5, 8, true);
         },
         "BET", true, {"BET.ver8"}, 2},
        {"a second word that touches nothing",
         [](MoveFixture& f) {
             f.committed("CAT", 7, 6);
             f.laid("DOG", 10, 6);
         },
         "DOG", false, {"DOG.hor10"}, 2},
        {"a new word beside another, forming cross words",
         [](MoveFixture& f) {
             // A lands under the A of CAT and X under its T, which makes the columns AA and TX.
             // With CAT and AX that is four words on the board, three of them new.
             f.committed("CAT", 7, 6);
             f.laid("AX", 8, 7);
         },
         "AX", true, {"AX.hor8", "AA.ver7", "TX.ver8"}, 4},
        {"moved tiles alone over the centre",
         [](MoveFixture& f) {
             // Both letters of GO are earlier tiles, but both were moved. Covering the centre is
             // then not enough: the word has neither a tile from the rack nor an earlier tile that
             // stayed in place.
             const auto go = f.committed("GO", 5, 7);
             f.moved(go[0], 7, 6);
             f.moved(go[1], 7, 7);
         },
         "GO", false, {"GO.hor7"}, 1},
        {"moved tiles joined to unmoved earlier tiles",
         [](MoveFixture& f) {
             // N and O leave column 5 and land at (7, 5) and (7, 6), in front of the unmoved A and
             // T. Those two give the connection, and since NO no longer stands in its column, NOAT
             // is the only word left.
             f.committed("AT", 7, 7);
             const auto no = f.committed("NO", 9, 5, true);
             f.moved(no[0], 7, 5);
             f.moved(no[1], 7, 6);
         },
         "NOAT", true, {"NOAT.hor7"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new board for each row, so tiles and turn state from one case cannot join up with
        // those of the next.
        MoveFixture f(7);
        c.lay(f);
        const PlacementCheck got = check(f);
        EXPECT_EQ(got.mainWord ? got.mainWord->word : "", c.mainWord);
        EXPECT_EQ(got.connected, c.connected);
        // Neither half is enough alone: DOG has a main word but no connection, and a gap has no
        // main word at all.
        EXPECT_EQ(got.playable(), !c.mainWord.empty() && c.connected);
        EXPECT_EQ(keysOf(got.wordsToPlay), c.wordsToPlay);
        EXPECT_EQ(got.numberOfWordsOnBoard, c.wordsOnBoard);
    }
}

// CAT lies over the centre and would pass as a first word, but it was committed earlier. Without a
// tile from this turn there is no main word to judge.
TEST(Placement, NothingMovedIsNoMove) {
    MoveFixture f(7);
    f.committed("CAT", 7, 6);
    const PlacementCheck got = check(f);
    EXPECT_FALSE(got.mainWord);
    EXPECT_FALSE(got.playable());
}

TEST(FailedWordCheck, CountsAgainstTheLimit) {
    // In order: the sentence for one word, the sentence for several, the forfeit line, the count
    // of guesses and the joining word. The first %s takes the joined word list, so one failed word
    // or many fit the same call.
    const FailedWordTexts texts{"Sorry, %s is not a word.", "Sorry, %s are not words.", "Turn forfeited.",
                                "%s of %s guesses used, %s remaining.", "and"};
    const std::vector<BoardWord> one = {BoardWord{"QXZ", {}, "QXZ.hor7"}};
    const std::vector<BoardWord> two = {BoardWord{"QXZ", {}, "QXZ.hor7"}, BoardWord{"ZZ", {}, "ZZ.ver8"}};
    struct Case {
        std::vector<BoardWord> failed;
        // The count passed in is the one before this check; the result holds the new one, which
        // the caller has to store.
        int before, maxGuesses;
        int made;
        bool forfeits;
        std::string text;
    };
    // One check costs one guess however many words fail: two bad words take 2 to 3. The turn is
    // lost when the new count goes past the limit, not when it reaches it, so with a limit of 1
    // the first miss leaves 0 remaining and the second forfeits. Starting at 5 of 5 gives 6 and
    // forfeits as well.
    const std::vector<Case> cases = {
        {one, 0, 1, 1, false, "Sorry, QXZ is not a word.\n1 of 1 guesses used, 0 remaining."},
        {one, 1, 1, 2, true, "Sorry, QXZ is not a word.\nTurn forfeited."},
        {two, 2, 5, 3, false, "Sorry, QXZ and ZZ are not words.\n3 of 5 guesses used, 2 remaining."},
        {one, 5, 5, 6, true, "Sorry, QXZ is not a word.\nTurn forfeited."},
        {one, 0, 999999, 1, false, "Sorry, QXZ is not a word."},
        {two, 4000, 999999, 4001, false, "Sorry, QXZ and ZZ are not words."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The fourth argument is the limit that shows no count. A maxGuesses equal to it yields
        // just the sentence about the words, even at 4001 guesses, and the turn is not forfeited.
        const FailedWordCheck got = failedWordCheck(c.failed, c.before, c.maxGuesses, 999999, texts);
        EXPECT_EQ(got.guessesMade, c.made);
        EXPECT_EQ(got.forfeits, c.forfeits);
        EXPECT_EQ(got.text, c.text);
    }
}

TEST(FailedWordCheck, OnlyWordsMissingFromTheListFail) {
    const std::vector<BoardWord> words = {BoardWord{"CAT", {}, "a"}, BoardWord{"QXZ", {}, "b"},
                                          BoardWord{"DOG", {}, "c"}};
    // The predicate answers whether a word is in the list, so a false answer is what puts a word
    // among the failed ones. The keys here are plain letters to show that the lookup goes by the
    // text.
    const auto failed = failedWords(words, [](const std::string& w) { return w != "QXZ"; });
    EXPECT_EQ(keysOf(failed), std::vector<std::string>{"b"});
    // An empty std::function would throw when called, so the rule has to test for it first. It
    // then fails all three words instead of letting them through.
    EXPECT_EQ(failedWords(words, {}).size(), 3u) << "with no word list every word is invalid";
}

// ---- Scoring -------------------------------------------------------------------------

MoveScore score(MoveFixture& f) {
    // This changes the game as well as returning the gains, so calling it twice would score the
    // same move twice. It takes wordsToPlay without asking whether the placement connects, which
    // lets the cases below score words far from the centre.
    return scoreWordsToPlay(f.game(), check(f).wordsToPlay, f.board->winScoreMultipler());
}

TEST(Scoring, ByZoneForTheZoneOwners) {
    // Blue first: bottom Blue, left Green, top Red, right Yellow.
    struct Case {
        const char* name;
        int size;
        std::function<void(MoveFixture&)> lay;
        // Points per colour; a colour left out is expected to gain 0.
        std::map<std::string, int> gain;
        bool gameOver;
    };
    // Points go to the owner of the zone a tile stands in, not to the mover. Each tile counts its
    // letter value times the multiplier of its square, and neutral squares give nothing.
    const std::vector<Case> cases = {
        // S C A T on multipliers 0, 1, 2, 3: 0 + 2 + 2 + 6.
        {"SCAT on 0, 1, 2, 3", 9, [](MoveFixture& f) { f.laid("SCAT", 9, 13); }, {{yellow, 10}}, false},
        // S (1) on the left zone's ×1 square, D (2) on the right zone's ×1 square.
        {"a word from one zone through the centre into another", 7,
         [](MoveFixture& f) { f.laid("SCATTERED", 7, 3); }, {{green, 1}, {yellow, 2}}, false},
        {"a word in the neutral area", 7, [](MoveFixture& f) { f.laid("CAT", 7, 6); }, {}, false},
        // BE: E ×1 = 1; OXE: O 1 + X 10 + E 1 = 12, the earlier O and X scoring again.
        {"a square in two words counts in both", 7,
         [](MoveFixture& f) {
             // O and X stand at (5, 11) and (6, 11), and the E of BE lands under them at (7, 11).
             // B is on a neutral square and adds nothing, so BE gives 1, OXE gives 12, and Yellow
             // gets 13.
             f.committed("OX", 5, 11, true);
             f.laid("BE", 7, 10);
         },
         {{yellow, 13}}, false},
        // A ×2 and T ×3 on the apex star of Yellow's zone: the game ends, Blue gains nothing.
        {"a word on another player's apex star", 7, [](MoveFixture& f) { f.laid("AT", 7, 12); }, {{yellow, 8}}, true},
        {"a word on the mover's own apex star", 7, [](MoveFixture& f) { f.laid("AT", 12, 7, true); }, {{blue, 8}},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MoveFixture f(c.size);
        c.lay(f);
        const MoveScore got = score(f);
        // Going through all the colours, not just those in the row, also proves that nobody else
        // gained, the mover included.
        for (const auto& color : allColors) {
            const auto it = c.gain.find(color);
            const int want = it == c.gain.end() ? 0 : it->second;
            EXPECT_EQ(got.gainOf(color), want) << color;
            // The game starts at 0, so here the gain and the new total are the same number.
            EXPECT_EQ(f.game().scoreOf(color), want) << color;
        }
        EXPECT_EQ(f.game().gameOver, c.gameOver);
        // The flag in the result and the one in the game must agree, since a caller may read
        // either after scoring.
        EXPECT_EQ(got.reachedApex, c.gameOver);
    }
}

TEST(Scoring, GainsAreCountedFromTheScoreBefore) {
    MoveFixture f(9);
    // A start above 0 separates the gain from the total: SCAT brings 10, so the gain must read 10
    // and the score 17.
    f.game().scoreFor(yellow).score = 7;
    f.game().scoreFor(blue).score = -3;  // below 0 counts as 0 before the move
    f.laid("SCAT", 9, 13);
    const MoveScore got = score(f);
    EXPECT_EQ(got.scoreBeforeOf(yellow), 7);
    EXPECT_EQ(got.scoreBeforeOf(blue), 0);
    EXPECT_EQ(got.gainOf(yellow), 10);
    EXPECT_EQ(f.game().scoreOf(yellow), 17);
}

// The arguments are whether the alert is wanted, the mover's score before the move and the score
// after it. It is due only on the step from 0 to something above 0, so 3 to 9 does not raise it
// again.
TEST(Scoring, HomeAlertOnlyForTheFirstPoints) {
    EXPECT_TRUE(homeAlertIsDue(true, 0, 4));
    EXPECT_FALSE(homeAlertIsDue(true, 0, 0)) << "a move that leaves the mover at 0";
    EXPECT_FALSE(homeAlertIsDue(true, 3, 9)) << "later moves";
    EXPECT_FALSE(homeAlertIsDue(false, 0, 4)) << "not wanted";
}

// ---- The end of a game and of a match ---------------------------------------------------

const GameEndTexts kEndTexts{"%s drew game %s with equal scores of %s", "%s has won game %s with a score of %s",
                             "%s have drawn the match with equal scores of %s",
                             "%s has won the match with a score of %s", "and"};

// One tile per letter, made by the fixture for the given colour and filed under its own key, as
// the end-of-game code expects its racks.
PlayingBoard::TileMap rackOf(MoveFixture& f, const std::string& color, const std::string& letters) {
    PlayingBoard::TileMap rack;
    for (char c : letters) {
        auto t = f.tile(std::string(1, c), color);
        rack[t->letterTileKey] = t;
    }
    return rack;
}

TEST(GameEnd, RackPenaltiesAndWinnersOfAGame) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> seats;
        // These are written into the game before it ends, because the penalties are taken from
        // them and the winner is decided on what remains.
        std::map<std::string, int> scores;          // before the penalties
        // A colour that is missing here hands in no rack and loses nothing.
        std::map<std::string, std::string> racks;   // letters on each rack
        std::map<std::string, int> after;           // after the penalties
        // Winners are stored by username, or by the colour's name when the seat has none, and in
        // the fixed colour order rather than by who moved.
        std::vector<std::string> winners;
        std::string text;
    };
    // Each other player loses the value of the tiles left on the rack: K 7 and E 1 take Red from
    // 12 to 4, so Blue wins although Red was ahead. With X 10 and Q 12 Red falls from 1 to -21,
    // and a score of 0 wins. In the three-way tie a single E drops Green to 8 and out of it.
    const std::vector<Case> cases = {
        {"the mover's rack costs nothing, the others' do",
         {{blue, "bea"}, {red, "rob"}},
         {{blue, 10}, {red, 12}},
         {{blue, "QZ"}, {red, "KE"}},  // Q 12 + Z 10 for the mover; K 7 + E 1 for Red
         {{blue, 10}, {red, 4}},
         {"bea"},
         "bea has won game 1 with a score of 10"},
        {"scores may fall below 0",
         {{blue, "bea"}, {red, "rob"}},
         {{blue, 0}, {red, 1}},
         {{red, "XQ"}},
         {{blue, 0}, {red, -21}},
         {"bea"},
         "bea has won game 1 with a score of 0"},
        {"a tie names both in the order Red, Yellow, Blue, Green",
         {{blue, "bea"}, {red, "rob"}, {green, "gus"}},
         {{blue, 9}, {red, 9}, {green, 9}},
         {{green, "E"}},
         {{blue, 9}, {red, 9}, {green, 8}},
         {"rob", "bea"},
         "rob and bea drew game 1 with equal scores of 9"},
        {"an unseated colour never wins",
         {{blue, "bea"}, {red, "rob"}},
         {{blue, 3}, {red, 5}, {yellow, 40}, {green, 30}},
         {},
         {{blue, 3}, {red, 5}, {yellow, 40}, {green, 30}},
         {"rob"},
         "rob has won game 1 with a score of 5"},
        {"a seat without a username is named by its colour",
         {{blue, ""}, {red, ""}},
         {{blue, 6}, {red, 6}},
         {},
         {{blue, 6}, {red, 6}},
         {"Red", "Blue"},
         "Red and Blue drew game 1 with equal scores of 6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MoveFixture f(7, c.seats);
        // Ending game 1 must leave a game to play, or the match would end too and the checks on it
        // below would fail for another reason.
        ASSERT_GE(f.match->numberOfGames(), 2);
        for (const auto& [color, s] : c.scores) f.game().scoreFor(color).score = s;
        std::map<std::string, PlayingBoard::TileMap> racks;
        for (const auto& [color, letters] : c.racks) racks[color] = rackOf(f, color, letters);
        // The 1 is the game being ended and blue is the mover, whose rack is exempt from the
        // penalty.
        const GameEndResult got = endGameAndReturnResultMessage(*f.match, 1, blue, racks, kEndTexts);
        for (const auto& [color, s] : c.after) EXPECT_EQ(f.game().scoreOf(color), s) << color;
        EXPECT_EQ(f.game().winners, c.winners);
        EXPECT_EQ(got.resultText, c.text);
        // While games remain the match keeps no winners, and there is nothing to count for the
        // players yet.
        EXPECT_FALSE(got.matchEnded);
        EXPECT_FALSE(f.match->matchOver);
        EXPECT_TRUE(f.match->winners.empty());
        EXPECT_TRUE(got.statistics.empty());
    }
}

TEST(GameEnd, TheLastGameEndsTheMatch) {
    struct Case {
        const char* name;
        std::string matchType;
        // The match is decided on the sum of both games, so a row can give the last game and the
        // match different winners.
        std::map<std::string, std::pair<int, int>> scores;  // colour → game 1, game 2
        std::vector<std::string> gameWinners, matchWinners;
        std::string text;
        std::vector<std::pair<std::string, std::string>> statistics;  // user id, counter
    };
    // In the first row game 2 is drawn at 8, but 20 + 8 = 28 beats 5 + 8 = 13; Yellow's 198 is
    // ignored because nobody sits there. In the second Red wins game 2 by 12 to 5, and both totals
    // come to 15.
    const std::vector<Case> cases = {
        {"a drawn last game with a single match winner",
         turnBasedPlay,
         {{blue, {20, 8}}, {red, {5, 8}}, {yellow, {99, 99}}},
         {"rob", "bea"},
         {"bea"},
         "bea has won the match with a score of 28",
         {{"id-rob", "losses"}, {"id-bea", "wins"}}},
        {"a won last game with a drawn match",
         turnBasedPlay,
         {{blue, {10, 5}}, {red, {3, 12}}},
         {"rob"},
         {"rob", "bea"},
         "rob and bea have drawn the match with equal scores of 15",
         {{"id-rob", "draws"}, {"id-bea", "draws"}}},
        {"pass-and-play counts no statistics",
         passAndPlay,
         {{blue, {1, 1}}, {red, {0, 4}}},
         {"rob"},
         {"rob"},
         "rob has won the match with a score of 4",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MoveFixture f(7, {{blue, "bea"}, {red, "rob"}}, blue, c.matchType);
        ASSERT_EQ(f.match->numberOfGames(), 2);
        for (const auto& [color, s] : c.scores) {
            f.game(1).scoreFor(color).score = s.first;
            f.game(2).scoreFor(color).score = s.second;
        }
        // No racks are passed, so no penalty is taken and the scores of the row stand as written.
        const GameEndResult got = endGameAndReturnResultMessage(*f.match, 2, blue, {}, kEndTexts);
        EXPECT_EQ(f.game(2).winners, c.gameWinners);
        EXPECT_EQ(f.match->winners, c.matchWinners);
        EXPECT_TRUE(f.match->matchOver);
        EXPECT_TRUE(got.matchEnded);
        EXPECT_EQ(got.resultText, c.text) << "only the match's sentence";
        std::vector<std::pair<std::string, std::string>> calls;
        for (const auto& call : got.statistics) {
            calls.emplace_back(call.objectId, call.propertyToIncrement);
            // Only the user id and the counter differ between calls. Each one raises its counter
            // and the total of games by the same request and names the match it belongs to.
            EXPECT_EQ(call.params(), (nlohmann::json{{"objectId", call.objectId},
                                                     {"propertyToIncrement", call.propertyToIncrement},
                                                     {"incrementTotalGames", true},
                                                     {"incrementBy", 1},
                                                     {"matchObjectId", "match-1"}}));
        }
        EXPECT_EQ(calls, c.statistics);
    }
}

TEST(GameEnd, AnOnlineSeatWithoutAnIdCountsNothing) {
    MoveFixture f(7, {{blue, "bea"}, {red, "rob"}}, blue, turnBasedPlay);
    // Red still wins the match by 3 to 0. Without an id there is no account to count the win for,
    // and that must not stop Blue's loss from being counted.
    f.match->players[red].objectId.reset();
    f.game(2).scoreFor(red).score = 3;
    const GameEndResult got = endGameAndReturnResultMessage(*f.match, 2, blue, {}, kEndTexts);
    ASSERT_EQ(got.statistics.size(), 1u);
    EXPECT_EQ(got.statistics[0].objectId, "id-bea");
    EXPECT_EQ(got.statistics[0].propertyToIncrement, "losses");
}

// ---- Commit and the texts of a move ----------------------------------------------------

TEST(MoveCommit, CommitsTheTilesAndOrdersThemBySquare) {
    MoveFixture f(7);
    const auto earlier = f.committed("GO", 5, 7);
    // Laid from the right end first: the keys run against the squares' order.
    auto s = f.tile("S", blue), a = f.tile("A", blue);
    // Laid by hand in two steps: link gives the tile its square, and the entry in
    // playedLetterTiles makes it part of this turn. S goes in before A so that an order taken from
    // the keys would differ from the one on the board.
    f.link(s, 7, 11);
    f.board->playedLetterTiles[s->letterTileKey] = s;
    f.link(a, 7, 10);
    f.board->playedLetterTiles[a->letterTileKey] = a;
    f.moved(earlier[0], 7, 9);
    // Only S is still listed in the rack, to show that the commit takes its tiles out of it.
    PlayingBoard::TileMap rack = {{s->letterTileKey, s}};

    const auto committed = commitMoveTiles(*f.board, blue, &rack);
    // The two laid tiles and the moved G are returned together; the O that stayed in row 5 is not
    // among them.
    EXPECT_EQ(committed.size(), 3u);
    EXPECT_TRUE(f.board->playedLetterTiles.empty());
    EXPECT_TRUE(f.board->wendrakedLetterTiles.empty());
    EXPECT_TRUE(rack.empty());
    for (const auto& t : {s, a}) {
        EXPECT_EQ(t->location, "board");
        EXPECT_TRUE(t->alreadyPlayed);
        // The current square becomes the remembered one, for laid tiles here and for the moved G
        // below.
        EXPECT_EQ(t->previousBoardTile, t->boardTile);
        EXPECT_EQ(f.board->letterTilesOnBoard[blue].at(t->letterTileKey), t);
    }
    EXPECT_TRUE(s->inScoringZone);   // (7, 11): the right zone's ×1
    EXPECT_FALSE(a->inScoringZone);  // (7, 10): neutral
    EXPECT_TRUE(earlier[0]->wendraked) << "kept for the save to record";
    EXPECT_EQ(earlier[0]->previousBoardTile, (SquarePos{7, 9}));
    // Blue moved this tile, but it stays filed under Red: a commit does not change whose tile it
    // is.
    EXPECT_EQ(f.board->letterTilesOnBoard[red].count(earlier[0]->letterTileKey), 1u);

    // Numbers start at 1 and follow the squares from left to right: G in column 9, A in 10, S in
    // 11. The keys are text, as in the match record.
    const std::map<std::string, int> order = {{std::to_string(earlier[0]->letterTileKey), 1},
                                              {std::to_string(a->letterTileKey), 2},
                                              {std::to_string(s->letterTileKey), 3}};
    EXPECT_EQ(animationMapForTiles(committed), order);
    // One tile in a zone is enough to name it, since G and A stand on neutral squares.
    EXPECT_EQ(scoringZoneOfTiles(committed, *f.board), "right");
}

TEST(MoveCommit, AMoveInTheNeutralAreaHasTheZoneNone) {
    MoveFixture f(7);
    f.laid("CAT", 7, 6);
    // The rack may be left out, as here.
    EXPECT_EQ(scoringZoneOfTiles(commitMoveTiles(*f.board, blue), *f.board), "none");
}

TEST(MoveText, Variants) {
    const MovePushTexts texts{"%s played %s and scored %s", "%s played %s",
                              "after %s finished the %s by playing %s which scored %s", "game", "match"};
    struct Case {
        int gain;
        bool gameEnded, matchOver;
        std::string want;
    };
    // A gain of 0 or below drops the score from the text while the game goes on. Once it ends, the
    // score is given even when it is 0, and the result sentence comes first. matchOver then picks
    // between the words for game and match.
    const std::vector<Case> cases = {
        {12, false, false, "bea played CAT and DOG and scored 12"},
        {0, false, false, "bea played CAT and DOG"},
        {-2, false, false, "bea played CAT and DOG"},
        {0, true, false, "Result. after bea finished the game by playing CAT and DOG which scored 0"},
        {9, true, true, "Result. after bea finished the match by playing CAT and DOG which scored 9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(movePushText(texts, "bea", "CAT and DOG", c.gain, c.gameEnded, c.matchOver, "Result."), c.want);
}

}  // namespace
}  // namespace wd
