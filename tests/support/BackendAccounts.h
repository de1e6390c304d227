#pragma once
// Set-up on the real local backend for tests of the managers: accounts with passwords of any
// kind, installations with push inboxes, and matches with their chat records, all made
// directly with the blocking BackendClient.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "match/Parse.h"
#include "support/BackendClient.h"

namespace wdtest {

struct Account {
    std::string id, token, username, password, email;
};

struct BackendMatch {
    std::string id, chatId;
    nlohmann::json record;  // as the backend holds it
};

class BackendAccounts {
public:
    using Json = nlohmann::json;

    explicit BackendAccounts(BackendClient& client) : client_(client) {}

    // The managers' client settings for this backend.
    [[nodiscard]] wd::ParseConfig parseConfig() const {
        const auto& c = client_.config();
        return {c.serverUrl, c.appId, c.apiKey, platform::Millis{20000}};
    }

    // Names no earlier run on the same database has used, lower case as the game stores them.
    static std::string uniqueName(const std::string& role) {
        static const std::string tag = [] {
            std::random_device device;
            std::ostringstream out;
            out << std::hex << (device() & 0xffffff);
            return out.str();
        }();
        static int counter = 0;
        return role + tag + "n" + std::to_string(++counter);
    }

    Account signUp(const std::string& role, const std::string& password = "", Json extra = Json::object()) {
        Account a;
        a.username = uniqueName(role);
        a.password = password.empty() ? "secret-" + a.username : password;
        a.email = a.username + "@example.test";
        Json body{{"username", a.username},   {"password", a.password},          {"email", a.email},
                  {"wantsChatMessages", true}, {"wantsRandomOpponents", true},    {"wantsHomeMessage", true},
                  {"wantsEmails", false},      {"recentlyPlayed", Json::array()}, {"deviceType", "ios"},
                  {"devicePushId", "simulator"}};
        for (const auto& [k, v] : extra.items()) {
            if (v.is_null())
                body.erase(k);
            else
                body[k] = v;
        }
        const BackendReply reply = client_.post("users", body);
        EXPECT_EQ(reply.status, 201) << reply.text;
        a.id = reply.body.value("objectId", "");
        a.token = reply.body.value("sessionToken", "");
        return a;
    }

    // The user's record as the user sees it.
    Json userRecord(const Account& a) { return client_.get("users/" + a.id, a.token).body; }

    // A device: its installation id, as it sends in the installation-id header, and the session
    // it logged in with (which ties its installation to the user).
    struct Device {
        std::string installationId, token;
    };

    // A new device id, as the game makes one per profile.
    static std::string newInstallationId() { return "0dev-" + uniqueName("i"); }

    // Logs the account in on that device; the session's token.
    std::string logInOn(const Account& a, const std::string& installationId) {
        const BackendReply login =
            client_.post("login", {{"username", a.username}, {"password", a.password}}, {}, installationId);
        EXPECT_EQ(login.status, 200) << login.text;
        return login.body.value("sessionToken", "");
    }

    // An installation of that device type with an inbox, registered as the game does on a device
    // where the account then logs in, and made the user's push address.
    std::string registerDevice(const Account& a, const std::string& deviceType, const std::string& deviceToken) {
        const std::string installationId = newInstallationId();
        const BackendReply created = client_.post(
            "installations",
            {{"installationId", installationId}, {"deviceType", deviceType}, {"deviceToken", deviceToken}, {"channels", {""}}},
            {}, installationId);
        EXPECT_EQ(created.status, 201) << created.text;
        const std::string id = created.body.value("objectId", "");
        devices_[id] = {installationId, logInOn(a, installationId)};
        const BackendReply linked =
            client_.put("users/" + a.id, {{"deviceType", deviceType}, {"devicePushId", id}}, a.token);
        EXPECT_EQ(linked.status, 200) << linked.text;
        return id;
    }

    [[nodiscard]] Device device(const std::string& installationObjectId) const {
        const auto it = devices_.find(installationObjectId);
        return it == devices_.end() ? Device{} : it->second;
    }

    // The installation as its own device reads it.
    Json installation(const std::string& objectId) {
        const Device d = device(objectId);
        return client_.get("installations/" + objectId, d.token, d.installationId).body;
    }

    // A match as the game creates it, with its chat record: colour -> account, the first the creator.
    BackendMatch createMatch(const std::vector<std::pair<std::string, const Account*>>& seats) {
        BackendMatch m;
        Json ids = Json::array();
        for (const auto& [color, a] : seats) ids.push_back(a->id);
        const Account& creator = *seats.front().second;
        const BackendReply chat = client_.post("classes/InGameChat",
                                               {{"messages", Json::array()},
                                                {"players", ids},
                                                {"readByBlue", true},
                                                {"readByGreen", true},
                                                {"readByRed", true},
                                                {"readByYellow", true}},
                                               creator.token);
        EXPECT_EQ(chat.status, 201) << chat.text;
        m.chatId = chat.body.value("objectId", "");

        Json game{{"gameOver", false},  {"firstTurnPlayer", seats.front().first},
                  {"currentPlayerColor", seats.front().first}, {"racksSaved", false},
                  {"tileInfo", Json::object()}, {"winners", Json::array()}, {"numberOfWordsOnBoard", 0},
                  {"endGameMessage", ""}};
        for (const char* c : {"Red", "Yellow", "Blue", "Green"}) game[c] = {{"score", 0}, {"winMessageShown", false}};
        Json record{{"matchCreated", 1700000000}, {"lastSaved", 1700000000}, {"boardSize", 11},
                    {"maxGuesses", 999999},       {"maxDays", 5},            {"matchOver", false},
                    {"challengesSent", false},    {"matchType", "turnBasedPlay"},
                    {"matchCreatorUsername", creator.username}, {"gameNumberInProgress", 1},
                    {"previousMoveWasMadeInGameNo", 1}, {"winners", Json::array()}, {"inGameChatObjectId", m.chatId},
                    {"bluePlayerObjectId", ""}, {"greenPlayerObjectId", ""}, {"redPlayerObjectId", ""},
                    {"yellowPlayerObjectId", ""}, {"players", Json::object()}, {"games", Json::object()}};
        int n = 0;
        for (const auto& [color, a] : seats) {
            std::string field = color;
            field[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(field[0])));
            record[field + "PlayerObjectId"] = a->id;
            // The seats' push ids are the stale ones of sign-up; a refresh brings the real ones.
            record["players"][color] = {{"username", a->username}, {"objectId", a->id},
                                        {"color", color},          {"challengeAccepted", a == &creator},
                                        {"gameNumberInProgress", 1}, {"deviceType", "ios"},
                                        {"devicePushId", "simulator"}, {"wantsChatMessages", true}};
            record["games"][std::to_string(++n)] = game;
        }
        const BackendReply created = client_.post("classes/Games", record, creator.token);
        EXPECT_EQ(created.status, 201) << created.text;
        m.id = created.body.value("objectId", "");
        m.record = client_.get("classes/Games/" + m.id, creator.token).body;
        return m;
    }

    // An update of the match made from the copy in m.record (its revision); on success the
    // copy is fetched again, as the game's copy moves on.
    BackendReply save(const Account& a, BackendMatch& m, const Json& changes) {
        Json body = changes;
        if (!body.contains("revision")) body["revision"] = m.record.value("revision", 0);
        BackendReply reply = client_.put("classes/Games/" + m.id, body, a.token);
        if (reply.status == 200) m.record = client_.get("classes/Games/" + m.id, a.token).body;
        return reply;
    }

    // Moves the match's turn start back by that many seconds, through the master key of the
    // test's own server; false when the key is not at hand.
    bool ageTurn(const std::string& matchId, long long seconds) {
        const auto now = std::chrono::system_clock::now() - std::chrono::seconds(seconds);
        const std::time_t t = std::chrono::system_clock::to_time_t(now);
        std::tm utc{};
        gmtime_r(&t, &utc);
        char iso[32];
        std::strftime(iso, sizeof iso, "%Y-%m-%dT%H:%M:%S.000Z", &utc);
        const BackendReply reply =
            client_.asMaster("PUT", "classes/Games/" + matchId, {{"turnStartedAt", {{"__type", "Date"}, {"iso", iso}}}});
        return reply.status == 200;
    }

    BackendReply incrementStats(const Account& caller, const std::string& userId, const std::string& counter,
                                const std::string& matchId, bool totalGames = true) {
        return client_.post("functions/incrementStats",
                            {{"objectId", userId},
                             {"propertyToIncrement", counter},
                             {"incrementTotalGames", totalGames},
                             {"incrementBy", 1},
                             {"matchObjectId", matchId}},
                            caller.token);
    }

    // The pushes an inbox holds, oldest first.
    static std::vector<Json> inbox(const std::filesystem::path& dir) {
        std::vector<std::filesystem::path> files;
        std::error_code ec;
        if (std::filesystem::exists(dir, ec))
            for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
                if (entry.path().filename().string().front() != '.') files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        std::vector<Json> pushes;
        for (const auto& f : files) {
            std::ifstream in(f);
            pushes.push_back(Json::parse(in, nullptr, false));
        }
        return pushes;
    }

private:
    BackendClient& client_;
    std::map<std::string, Device> devices_;
};

}  // namespace wdtest
