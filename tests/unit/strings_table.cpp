// Checks the string table resource: every key the app looks up, both locales, the
// placeholders, and the words that receivers search for inside push texts.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/TextFormat.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// These names are the inner keys of an entry in strings.json. A third locale would also need the
// entry size in IsAJsonObjectOfEntries changed from 2.
const char* const locales[] = {"en_GB", "en_US"};

fs::path resourceDir() {
    if (const char* dir = std::getenv("WD_RESOURCE_DIR"); dir && *dir) return dir;
    return fs::path(WD_SOURCE_DIR) / "resources";
}

// The file is read once, at the first call, and shared by the tests. A change of WD_RESOURCE_DIR
// after that has no effect on the table.
const json& table() {
    static const json loaded = [] {
        std::ifstream in(resourceDir() / "strings.json");
        // The last argument turns exceptions off, so a missing or broken file gives a discarded
        // value. That value is not an object: IsAJsonObjectOfEntries reports it, and text()
        // returns empty strings for it.
        return json::parse(std::string(std::istreambuf_iterator<char>(in), {}), nullptr, false);
    }();
    return loaded;
}

// Returns an empty string for a missing key, a missing locale or a value of the wrong type, so
// callers test for emptiness and cannot tell these cases from a blank text.
std::string text(const std::string& key, const char* locale) {
    const json& t = table();
    // The order of these checks matters. On a const json, operator[] must not be used with a key
    // that is absent, so contains() has to come before each lookup.
    if (!t.contains(key) || !t[key].is_object() || !t[key].contains(locale) || !t[key][locale].is_string()) return {};
    return t[key][locale].get<std::string>();
}

// The "%x" tokens of a text, in order.
std::vector<std::string> placeholders(const std::string& s) {
    std::vector<std::string> out;
    // The search goes on two characters later, so the second sign of "%%" does not start a token
    // of its own. "%s%s left" is matched at 0 and 2 and gives {"%s", "%s"}. A lone "%" at the end
    // gives the token "%", and the next search starts past the end and finds nothing.
    for (std::size_t i = s.find('%'); i != std::string::npos; i = s.find('%', i + 2)) out.push_back(s.substr(i, 2));
    return out;
}

// Every key that the app looks up.
const std::vector<std::string> lookedUpKeys = {
    "%s drew game %s with equal scores of %s",
    "%s has failed to accept a challenge within the required number of days and has been removed from the match.",
    "%s has failed to accept a challenge within the required number of days and has been removed from the match. Therefore, it's %s's turn next.",
    "%s has failed to accept a challenge within the required number of days and has been removed from the match. Therefore, it's your turn next.",
    "%s has failed to accept a challenge within the required number of days and has been removed from the match. You are the last player, so the match is over.",
    "%s has failed to move within the required number of days and has forfeited their turn.",
    "%s has failed to move within the required number of days and has forfeited their turn. Therefore, it's %s's turn next.",
    "%s has failed to move within the required number of days and has forfeited their turn. Therefore, it's your turn next.",
    "%s has moved on to game %s and is ready to play",
    "%s has politely declined to play in a match with you", "%s has sadly resigned from the match",
    "%s has started game %s and is pondering their move", "%s has won game %s with a score of %s",
    "%s has won the match with a score of %s", "%s have drawn the match with equal scores of %s",
    "%s of %s guesses used, %s remaining.", "%s passed on their turn", "%s played %s",
    "%s played %s and scored %s", "%s says: %s", "%s swapped %s tile%s", "%s to move first",
    "%s%s %s%s left", "%s%s left", "1", "11 x 11", "13 x 13", "15 x 15", "2", "3", "4", "5", "ACCEPT",
    "ACCOUNT DELETED", "ALERT!", "Account", "Are you sure you want to log out?", "Authenticating...",
    "BEGIN GAME", "Board Size: %s x %s", "CANCEL", "Challenges", "Chat", "Completed Matches",
    "Currently playing game %s of %s", "DECLINE", "DELETE", "DELETE ACCOUNT?", "Days Between Moves: %s",
    "Deleting...", "EMAIL ADDRESS", "ENTER PASSWORD", "ERROR", "ERROR!", "FAILED TO DELETE",
    "Forgotten Password?", "GAME OVER", "Game %s scores", "Game is up to date", "HIDE RACK",
    "INCORRECT PASSWORD", "INTERNET CONNECTION", "Incorrect Password", "LOGIN", "LOGOUT?", "MATCH OVER",
    "MATCH STATS", "Matches", "Max Word Guesses: %s", "NEW", "NEW MATCH", "NO", "NOT ALLOWED",
    "Name for Player %s", "New Match", "OK", "Options", "PASSWORD", "PLAY NOW", "Pass & Play",
    "RECALL TILES", "REPEAT EMAIL ADDRESS", "REPEAT PASSWORD", "RESET", "RESET PASSWORD", "Resigning...",
    "SEND", "SHOW RACK", "SUCCESS", "SWAP", "Select Opponent", "Sending Move...", "Starting Next Game...",
    "TRY AGAIN", "Their Move", "UPDATE", "USERNAME", "Updating...", "YES",
    "You have been challenged to play a %s player Wendrake match with Wendrakeer%s %s", "You've",
    "You've failed to accept a challenge from %s within the required number of days and have been removed from the match.",
    "You've failed to accept a challenge within the required number of days and have been removed from the match.",
    "You've failed to move within the required number of days and have forfeited your turn. Therefore, it's %s's turn next.",
    "Your Move", "a password", "a repeat password", "a username", "aPlayerDidntAccept", "aPlayerForfeited",
    "acceptChallengeMessage", "acceptChallengeTitle", "accountCreated",
    "after %s finished the %s by playing %s which scored %s", "allPlayersHaveDeclined",
    "allPlayersHaveWithdrawn", "alreadyAddedMessage", "and", "areYouSure", "board size", "categoryAccount",
    "categoryFeedback", "categoryGameOptions", "categoryInformation", "categoryLinks", "challenged",
    "changeBoardSizeMessage", "changeBoardSizeTitle", "chatAlertTitle", "chatComposeTitle",
    "checkEmailForNewPasswordMessage", "checkOutWendrake", "chooseColorMessage", "chooseColorTitle",
    "communityMatch", "declineChallengeMessage", "declined", "delete warning", "deleteAllTilesMessage",
    "deleteAllTilesTitle", "deleteMatchMessage", "deleteMatchTitle", "draw", "drawn", "drew",
    "email not match", "emailAddress", "emailFeedbackBody", "emailFeedbackSubject", "exitQuestionMessage",
    "exitQuestionTitle", "facebookFailureMessage", "facebookLoginErrorMessage", "facebookSuccessMessage",
    "forfeit turn", "forfeited", "game", "gameOverResignAlertMessage", "hideRack", "homeAlertMessage",
    "homeAlertTitle", "inAnotherMatch", "incorrect password message", "infinite",
    "invalidUsernameOrPassword", "loginTitle", "lost", "match", "matchSettings", "matchType", "max guesses",
    "moved", "name", "newChallengeTitle", "newMatchHelpTitle", "newMatchHelperMessage", "no internet",
    "noInternetForAccountAction", "noMatchesToListMessage", "noMatchesToListTitle", "notValidPlacement",
    "notValidPlacementMessage", "notValidWordsPlural", "notValidWordsSingular", "numberOfPlayers",
    "oneHourLeftToPlay", "optionAllowRandom", "optionCredits", "optionFAQ", "optionMyStats",
    "optionPlaySounds", "optionPrivacy", "optionPurchaseBoardGame", "optionPushChatMessages", "optionRules",
    "optionSendFeedback", "optionTerms", "optionVisitWendrakeFacebookWebsite",
    "optionVisitWendrakeTwitterWebsite", "optionVisitWendrakeWebsite", "optionVisitWendrakeYouTube",
    "optionVisitTheWendrakeKickstarterWebsite", "optionWantsEmails", "optionWantsHomeMessage",
    "optionWriteReview", "pass?", "passAndPlayMatch", "passed", "password", "passwordNotLongEnough",
    "passwordResetTitle", "passwords not match", "permanently deleted", "played", "player name",
    "playerReady?", "playerStats", "pleaseDownloadWendrake", "pleaseDownloadWendrakeWithUsername",
    "pluraliser", "problem deleting", "problem updating", "problemCreatingAccount", "problemLoggingIn",
    "randomPlayers", "recentlyPlayed", "resignMessage", "resignTitle", "resigned", "says:",
    "wendrakeMessagingHelpTitle", "wendrakeMessagingTitle", "wendrakeRules", "searchByUsername",
    "searchResults", "serverTimeOutMessage", "serverTimeOutTitle", "sharePopupInviteTitle",
    "sharePopupTitle", "showRack", "socialMessageSuccess", "startNextGameMessage", "started",
    "submitPlural?", "submitSingular?", "swapped", "tile left", "tiles left", "time's up",
    "turnForfeitedDidNotMoveInTime", "turnForfeitedRanOutOfGuesses", "updated successfully",
    "usedAllGuessesMessage", "usernameNotLongEnough", "usernameWarning", "won", "won game", "won match",
    "you must provide", "you must provide to update", "you've", "youOnlyHaveXTilesPlural",
    "youOnlyHaveXTilesSingular", "yourMoveFailedToSendMessage", "yourTurn", "youveForfeited",
    "youveNotAccepted",
};

// The entries whose texts are given, the same in both locales.
const std::vector<std::pair<std::string, std::string>> fixedTexts = {
    {"OK", "OK"}, {"YES", "YES"}, {"NO", "NO"}, {"CANCEL", "CANCEL"}, {"PLAY NOW", "PLAY NOW"},
    {"UPDATE", "UPDATE"}, {"LOGOUT", "LOGOUT"}, {"DELETE", "DELETE"}, {"RESET", "RESET"}, {"DONE", "DONE"},
    {"SWAP", "SWAP"}, {"RECALL TILES", "RECALL"}, {"BEGIN NEXT GAME", "BEGIN NEXT GAME"},
    {"HIDE RACK", "HIDE RACK"}, {"SHOW RACK", "SHOW RACK"}, {"ACCEPT", "ACCEPT"}, {"DECLINE", "DECLINE"},
    {"LOGIN", "LOGIN"}, {"NEW MATCH", "NEW MATCH"}, {"SEND", "SEND"}, {"TRY AGAIN", "TRY AGAIN"},
    {"BEGIN GAME", "BEGIN GAME"}, {"SEARCH", "SEARCH"}, {"Forgotten Password?", "Forgotten Password?"},
    {"ERROR!", "Error!"}, {"ERROR", "Error"}, {"NOT ALLOWED", "Not Allowed!"}, {"SUCCESS", "Success"},
    {"ALERT!", "Alert!"}, {"ENTER PASSWORD", "Enter Current Password"}, {"loginTitle", "Login"},
    {"LOGOUT?", "Logout?"}, {"ACCOUNT DELETED", "Account Deleted"}, {"DELETE ACCOUNT?", "Delete Account?"},
    {"INCORRECT PASSWORD", "Incorrect Password"},
};

// Named keys whose texts are formats, with the number of "%s" their callers fill.
const std::vector<std::pair<std::string, int>> namedFormats = {
    {"hideRack", 1}, {"playerReady?", 1}, {"startNextGameMessage", 1}, {"submitSingular?", 1},
    {"submitPlural?", 1}, {"notValidWordsSingular", 1}, {"notValidWordsPlural", 1},
    {"youOnlyHaveXTilesSingular", 2}, {"youOnlyHaveXTilesPlural", 2}, {"alreadyAddedMessage", 1},
    {"inAnotherMatch", 1}, {"pleaseDownloadWendrakeWithUsername", 1}, {"you must provide", 1},
    {"you must provide to update", 1}, {"turnForfeitedRanOutOfGuesses", 1}, {"turnForfeitedDidNotMoveInTime", 1},
};

// The keys whose texts receivers search for inside push texts.
const std::vector<std::string> recognisedWords = {"played", "swapped", "passed", "moved", "won", "drew", "drawn",
                                                  "challenged", "You've", "declined", "forfeited", "started",
                                                  "resigned", "says:"};

// This sentence is both a key of its own and the beginning of longer keys, so pushSentences builds
// those by appending. The constants must stay above that list: globals in one source file are
// initialised from top to bottom, and the list copies their text.
const std::string failedToMove = "%s has failed to move within the required number of days and has forfeited their turn.";
// "removed" contains the letters "moved", yet pushSentences expects no recognised word in this
// sentence. The table's text for "moved" therefore has to be longer or different, so that a
// substring search does not hit it here. The same goes for "drawn" and "allPlayersHaveWithdrawn".
const std::string failedToAccept =
    "%s has failed to accept a challenge within the required number of days and has been removed from the match.";

// Every sentence that can travel as a push text or a match's last-move text, with the
// recognised words it must hold; it must hold none of the others, or it would be titled
// and routed as another event.
const std::vector<std::pair<std::string, std::set<std::string>>> pushSentences = {
    {"%s played %s and scored %s", {"played"}},
    {"%s played %s", {"played"}},
    {"%s swapped %s tile%s", {"swapped"}},
    {"%s passed on their turn", {"passed"}},
    {"%s has moved on to game %s and is ready to play", {"moved"}},
    {"%s has started game %s and is pondering their move", {"started"}},
    {"%s has won game %s with a score of %s", {"won"}},
    {"%s has won the match with a score of %s", {"won"}},
    {"%s drew game %s with equal scores of %s", {"drew"}},
    {"%s have drawn the match with equal scores of %s", {"drawn"}},
    {"after %s finished the %s by playing %s which scored %s", {}},
    {"You have been challenged to play a %s player Wendrake match with Wendrakeer%s %s", {"challenged"}},
    {"%s has politely declined to play in a match with you", {"declined"}},
    {"%s has sadly resigned from the match", {"resigned"}},
    {"%s says: %s", {"says:"}},
    {"turnForfeitedRanOutOfGuesses", {"forfeited"}},
    {"turnForfeitedDidNotMoveInTime", {"forfeited"}},
    {failedToMove, {"forfeited"}},
    {failedToMove + " Therefore, it's %s's turn next.", {"forfeited"}},
    {failedToMove + " Therefore, it's your turn next.", {"forfeited"}},
    {"You've failed to move within the required number of days and have forfeited your turn. Therefore, it's %s's "
     "turn next.",
     {"You've", "forfeited"}},
    {failedToAccept, {}},
    {failedToAccept + " Therefore, it's %s's turn next.", {}},
    {failedToAccept + " Therefore, it's your turn next.", {}},
    {failedToAccept + " You are the last player, so the match is over.", {}},
    {"You've failed to accept a challenge from %s within the required number of days and have been removed from "
     "the match.",
     {"You've"}},
    {"You've failed to accept a challenge within the required number of days and have been removed from the match.",
     {"You've"}},
    {"oneHourLeftToPlay", {}},
    {"allPlayersHaveWithdrawn", {}},
};

// Checks the shape of the file, without relying on text(), which would hide a wrong type behind an
// empty string. An ASSERT leaves the whole test, so entries after the first malformed one are not
// looked at in that run.
TEST(StringsTable, IsAJsonObjectOfEntries) {
    ASSERT_TRUE(table().is_object()) << resourceDir() / "strings.json";
    for (const auto& [key, entry] : table().items()) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(entry.is_object());
        EXPECT_EQ(entry.size(), 2u) << "only the two locales";
        for (const char* locale : locales) {
            // contains() must come first, because && then skips the lookup of a locale that is
            // absent.
            ASSERT_TRUE(entry.contains(locale) && entry[locale].is_string()) << locale;
            EXPECT_FALSE(entry[locale].get<std::string>().empty()) << locale;
        }
    }
}

// Works from the app's side: a key used in the code but absent from the file fails here. Extra
// entries in the file pass, so a newly used key must be added to lookedUpKeys to be covered.
TEST(StringsTable, HoldsEveryKeyTheAppLooksUp) {
    for (const std::string& key : lookedUpKeys) {
        SCOPED_TRACE(key);
        for (const char* locale : locales) EXPECT_FALSE(text(key, locale).empty()) << locale;
    }
}

// A few of these texts differ from their key on purpose, such as "RECALL TILES" with the text
// "RECALL", so the pairs are compared exactly, including case and punctuation.
TEST(StringsTable, GivenTextsStandAsTheyAre) {
    for (const auto& [key, expected] : fixedTexts) {
        SCOPED_TRACE(key);
        for (const char* locale : locales) EXPECT_EQ(text(key, locale), expected) << locale;
    }
}

// Callers fill the places by position, so a text with a place too many would show a gap and one
// with a place too few would lose an argument. The test walks the table itself, so entries that
// are not in lookedUpKeys are checked too.
TEST(StringsTable, LocalesHoldTheSamePlaceholdersAsTheKey) {
    // Copied into a map for lookup by key. If a key were listed twice in namedFormats, the first
    // count would stand.
    std::map<std::string, int> named(namedFormats.begin(), namedFormats.end());
    for (const auto& [key, entry] : table().items()) {
        SCOPED_TRACE(key);
        const std::vector<std::string> british = placeholders(text(key, "en_GB"));
        // The lists are compared rather than their sizes, so a "%d" in one locale against a "%s"
        // in the other fails as well.
        EXPECT_EQ(placeholders(text(key, "en_US")), british);
        for (const std::string& p : british) EXPECT_EQ(p, "%s") << "only %s: the formatter fills nothing else";
        const auto it = named.find(key);
        if (it != named.end()) {
            EXPECT_EQ(static_cast<int>(british.size()), it->second);
        } else {
            // Where the key is itself the sentence, it shows how many places there are: "%s played
            // %s" asks for two. A named key such as "hideRack" has none in its name, so it needs a
            // row in namedFormats once its text holds a "%s". Without that row its text must have
            // no places.
            EXPECT_EQ(british, placeholders(key)) << "a text keeps its key's placeholders";
        }
    }
}

// Collects the recognised words that occur in a sentence and compares the whole set with the
// expected one, so both a lost word and an extra one fail. The sentences are searched with their
// "%s" still unfilled, so names and chat texts play no part here.
TEST(StringsTable, PushSentencesHoldTheirRecognisedWordsAndNoOthers) {
    for (const auto& [key, expected] : pushSentences) {
        for (const char* locale : locales) {
            SCOPED_TRACE(key + " / " + locale);
            const std::string sentence = text(key, locale);
            // Without this stop, a missing sentence with an empty expected set would pass, as
            // nothing is found in an empty text.
            ASSERT_FALSE(sentence.empty());
            std::set<std::string> found;
            for (const std::string& word : recognisedWords) {
                // The search uses the table's text for the word in the same locale, not the key.
                // Rewording one of these short entries can therefore break sentences that were not
                // touched.
                const std::string w = text(word, locale);
                // An empty text is found at position 0 of every string, so a missing word would
                // seem to occur in each sentence.
                ASSERT_FALSE(w.empty()) << word;
                // This is a plain substring search that minds case: "You've" does not match
                // "you've", but a short word also matches inside a longer one. The set stores the
                // key, so that it can be compared with the expected keys whatever the text is.
                if (sentence.find(w) != std::string::npos) found.insert(word);
            }
            EXPECT_EQ(found, expected);
            if (expected.count("You've")) {
                // rfind with position 0 can only match at the start and returns 0 there. "You've"
                // further along in the sentence gives npos and fails.
                EXPECT_EQ(sentence.rfind(text("You've", locale), 0), 0u) << "at the start";
            }
        }
    }
}

// The plural ending is an argument of its own: with the texts "%s swapped %s tile%s" and "s", the
// call for 2 gives "bob swapped 2 tiles". For one tile the caller passes an empty string, which
// leaves "bob swapped 1 tile". A space before the last "%s" would split the word and fail the
// first check.
TEST(StringsTable, PluralEndingsMakeWholeWords) {
    for (const char* locale : locales) {
        SCOPED_TRACE(locale);
        const std::string s = text("pluraliser", locale);
        EXPECT_NE(wd::formatText(text("%s swapped %s tile%s", locale), {"bob", 2, s}).find("tiles"), std::string::npos);
        EXPECT_NE(wd::formatText(text("%s swapped %s tile%s", locale), {"bob", 1, ""}).find("1 tile"),
                  std::string::npos);
    }
}

// The two entries are separate in the file but must be equal within a locale, so a change to one
// has to be made to the other as well. The locales may differ from each other.
TEST(StringsTable, RulesTitlesMatchSoTheOptionsRulesShowTheVideo) {
    for (const char* locale : locales) EXPECT_EQ(text("optionRules", locale), text("wendrakeRules", locale)) << locale;
}

// Both columns are needed: a British form is wrong in en_US and an American form is wrong in
// en_GB. Whole words are compared instead of substrings, so a listed form inside a longer,
// unrelated word does not count.
TEST(StringsTable, EachLocaleSpellsItsOwnWay) {
    // British spelling, then American.
    const std::vector<std::pair<std::string, std::string>> spellings = {
        {"colour", "color"},     {"favourite", "favorite"}, {"centre", "center"},     {"organise", "organize"},
        {"realise", "realize"},  {"apologise", "apologize"}, {"behaviour", "behavior"}, {"honour", "honor"},
        {"cancelled", "canceled"}, {"neighbour", "neighbor"}, {"recognise", "recognize"},
    };
    // The text's words in lower case, each also without an ending "s", "ed" or "ing".
    const auto words = [](const std::string& s) {
        std::set<std::string> out;
        std::string word;
        // The loop runs one step past the last character, so that a word at the very end is stored
        // too. The i < s.size() test below keeps that extra step from reading a character.
        for (std::size_t i = 0; i <= s.size(); ++i) {
            // The cast is needed because isalpha and tolower are undefined for negative values,
            // and bytes of UTF-8 characters are negative where char is signed.
            if (i < s.size() && std::isalpha(static_cast<unsigned char>(s[i]))) {
                word += static_cast<char>(std::tolower(static_cast<unsigned char>(s[i])));
                continue;
            }
            // Two separators in a row store an empty word. It does no harm, since no spelling in
            // the list is empty.
            out.insert(word);
            // The stems let one pair cover its simple endings: "colours" is stored as "colours"
            // and "colour", and "honoured" also as "honour". The word must be longer than the
            // ending, so the lone "s" left over from "it's" is not cut to nothing.
            for (const std::string ending : {"s", "ed", "ing"})
                if (word.size() > ending.size() && word.ends_with(ending)) out.insert(word.substr(0, word.size() - ending.size()));
            word.clear();
        }
        return out;
    };
    // Counts entries whose texts are not equal. If one locale were a plain copy of the other and
    // used none of the listed words, the spelling checks would pass, and the final check on this
    // count is what fails.
    int differing = 0;
    for (const auto& [key, entry] : table().items()) {
        SCOPED_TRACE(key);
        const std::string british = text(key, "en_GB");
        const std::string american = text(key, "en_US");
        if (british != american) ++differing;
        const std::set<std::string> britishWords = words(british), americanWords = words(american);
        for (const auto& [gb, us] : spellings) {
            EXPECT_FALSE(britishWords.count(us)) << "American " << us << " in en_GB";
            EXPECT_FALSE(americanWords.count(gb)) << "British " << gb << " in en_US";
        }
    }
    EXPECT_GT(differing, 0) << "the two locales never differ";
}

}  // namespace
