// The match manager's pushes and chat records against the real local Parse Server
// (scripts/backend start, then eval "$(scripts/backend env)"): every push leaves through
// sendPush and lands in the recipient's inbox with the badge the backend raised; two chat
// messages sent at the same moment by two players are both kept; marking read keeps a
// message sent meanwhile.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/BackendAccounts.h"
#include "support/GatedTransport.h"
#include "support/MatchManagers.h"

using Json = nlohmann::json;
using platform::Millis;
using wd::testing::GatedTransport;
using wdtest::Account;
using wdtest::BackendAccounts;
using wdtest::BackendClient;
using wdtest::BackendConfig;

namespace {

// One player's device: its own transport, store and managers, logged in as the account.
struct Device {
    // Declared before m because members are constructed in declaration order and m's constructor
    // is handed this transport. On destruction the order reverses, so the managers go before the
    // transport they were given.
    GatedTransport transport;
    wdtest::MatchManagers m;

    Device(const BackendAccounts& accounts, const Account& account) : m(transport, accounts.parseConfig()) {
        m.user.loggedInUser.objectId = account.id;
        m.user.loggedInUser.username = account.username;
        m.parse.setSessionToken(account.token);
    }
    // Both halves are needed: the Parse client must have no request pending and the transport must
    // have nothing under way. Work that only waits on a timer is not seen here.
    [[nodiscard]] bool idle() const { return m.parse.pendingRequestCount() == 0 && !transport.busy(); }
};

// Polls every device's transport until the condition holds (real sockets: real waiting, bounded).
bool pumpUntil(const std::vector<Device*>& devices, const std::function<bool()>& done) {
    // Up to 30000 rounds with a 1 ms sleep each, so a condition that never holds gives up after at
    // least 30 seconds. Each round polls every device on this one thread, which lets two devices
    // make progress side by side.
    for (int i = 0; i < 30000; ++i) {
        for (Device* d : devices) d->transport.poll();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

class MessagesOnBackend : public ::testing::Test {
protected:
    // Without a configuration the skip returns from here with client and accounts still null.
    // GoogleTest then does not run the test body, so the tests may use both pointers unchecked.
    void SetUp() override {
        const auto config = BackendConfig::fromEnvironment();
        if (!config)
            GTEST_SKIP() << "no local backend: run scripts/backend start and eval \"$(scripts/backend env)\"";
        client = std::make_unique<BackendClient>(*config);
        accounts = std::make_unique<BackendAccounts>(*client);
    }

    // Each device token has its own folder under pushDir, and the folder is read anew on every
    // call. A result kept from before a push does not grow.
    std::vector<Json> inbox(const std::string& deviceToken) const {
        return BackendAccounts::inbox(std::filesystem::path(client->config().pushDir) / deviceToken);
    }
    // Inbox names are plain: letters, digits and "-".
    static std::string deviceToken(const std::string& owner) { return "tok-" + BackendAccounts::uniqueName(owner); }
    // Reads the stored record through the fixture's own client with the reader's session, not
    // through a device's managers, so the checks see what the server holds rather than a local
    // copy.
    Json chat(const Account& reader, const std::string& chatId) {
        return client->get("classes/InGameChat/" + chatId, reader.token).body;
    }

    // The accounts object is built on *client, so the client is declared first and destroyed last.
    std::unique_ptr<BackendClient> client;
    std::unique_ptr<BackendAccounts> accounts;
};

TEST_F(MessagesOnBackend, EveryDeviceTypeIsReachedThroughSendPushWithTheBadgeTheBackendRaised) {
    const Account ann = accounts->signUp("ann");
    const Account bob = accounts->signUp("bob");
    const auto match = accounts->createMatch({{"Blue", &ann}, {"Red", &bob}});
    Device annDevice(*accounts, ann);
    // Each type gets a fresh token and installation, so its inbox starts empty and its badge count
    // starts over, whatever the previous type received.
    for (const std::string type : {"ios", "android", "winphone"}) {
        SCOPED_TRACE(type);
        const std::string token = deviceToken("bob");
        const std::string installation = accounts->registerDevice(bob, type, token);
        // The second round shows that the badge is raised and not just set: n = 1 expects one push
        // with badge 1, n = 2 expects two pushes, the newest with badge 2.
        for (int n = 1; n <= 2; ++n) {
            annDevice.m.gameManager.sendPushMessageToDeviceWithDeviceTypeAndDeviceIdForMatchObjectID(
                "ann played WORD", type, installation, match.id, std::nullopt, true, 2);
            ASSERT_TRUE(pumpUntil({&annDevice}, [&] { return annDevice.idle(); }));
            const auto pushes = inbox(token);
            ASSERT_EQ(pushes.size(), static_cast<std::size_t>(n));
            EXPECT_EQ(pushes.back()["alert"], "ann played WORD");
            EXPECT_EQ(pushes.back()["sound"], "magic.wav");
            EXPECT_EQ(pushes.back()["badge"], n) << "the backend raised the recipient's badge";
            // The custom object is compared as a whole, so an extra or missing key fails as well
            // as a wrong value.
            EXPECT_EQ(pushes.back()["custom"], (Json{{"matchObjectId", match.id}, {"alertTitle", ""},
                                                     {"numberOfWordsOnBoard", 2}}));
        }
        // A record without a badge field reads as 0 here, which fails the comparison with 2
        // instead of throwing.
        EXPECT_EQ(accounts->installation(installation).value("badge", 0), 2);
    }
    EXPECT_EQ(annDevice.transport.count("/installations"), 0u) << "no other device's installation is read or written";
    // Three device types times two pushes make 6 calls. The registrations above went through the
    // fixture's client, so they do not appear in this device's transport counts.
    EXPECT_EQ(annDevice.transport.count("POST " + client->config().serverUrl + "/functions/sendPush"), 6u);
}

TEST_F(MessagesOnBackend, TheChallengeReachesTheInvitedPlayersWithTheirRefreshedPushIds) {
    const Account ann = accounts->signUp("ann");
    const Account bob = accounts->signUp("bob");
    const Account cat = accounts->signUp("cat");
    const std::string bobToken = deviceToken("bob"), catToken = deviceToken("cat");
    accounts->registerDevice(bob, "ios", bobToken);
    accounts->registerDevice(cat, "android", catToken);
    const auto created = accounts->createMatch({{"Blue", &ann}, {"Red", &bob}, {"Green", &cat}});

    Device annDevice(*accounts, ann);
    auto match = std::make_shared<wd::MatchState>(*wd::MatchState::fromJson(created.record));
    bool refreshed = false;
    // The refresh writes the push ids into the shared match itself, which is why Green's device
    // type can be checked on it afterwards. The callback is the signal that the ids are in place;
    // sending must wait for it.
    annDevice.m.gameManager.updateDeviceIdsForMatchState(match, [&] { refreshed = true; });
    ASSERT_TRUE(pumpUntil({&annDevice}, [&] { return refreshed; }));
    EXPECT_EQ(match->players["Green"].deviceType, "android");
    annDevice.m.gameManager.listOfMatches[created.id] = *match;

    annDevice.m.gameManager.sendChallengePushMessagesForMatchState(*match);
    // The wait has to come before the pump: idle() knows only about requests, so a send still held
    // back by a timer would look finished and the inboxes would be read too early.
    annDevice.m.wait(Millis{5033});
    ASSERT_TRUE(pumpUntil({&annDevice}, [&] { return annDevice.idle(); }));
    const std::string text = "You have been challenged to play a 3 player Wendrake match with Wendrakeers ";
    ASSERT_EQ(inbox(bobToken).size(), 1u);
    // Each alert names the two players other than its recipient: bob reads ann and cat, cat reads
    // bob and ann. The order of the names therefore differs from one recipient to the next.
    EXPECT_EQ(inbox(bobToken)[0]["alert"], text + ann.username + " and " + cat.username);
    EXPECT_EQ(inbox(bobToken)[0]["custom"]["alertTitle"], "New Challenge!");
    ASSERT_EQ(inbox(catToken).size(), 1u);
    EXPECT_EQ(inbox(catToken)[0]["alert"], text + bob.username + " and " + ann.username);
}

TEST_F(MessagesOnBackend, TwoMessagesSentAtTheSameMomentAreBothKept) {
    const Account ann = accounts->signUp("ann");
    const Account bob = accounts->signUp("bob");
    const std::string annToken = deviceToken("ann"), bobToken = deviceToken("bob");
    accounts->registerDevice(ann, "ios", annToken);
    accounts->registerDevice(bob, "winphone", bobToken);
    const auto created = accounts->createMatch({{"Blue", &ann}, {"Red", &bob}});
    const wd::MatchState match = *wd::MatchState::fromJson(created.record);

    Device annDevice(*accounts, ann), bobDevice(*accounts, bob);
    // One counter serves both devices. The callbacks run while pumpUntil polls on this thread, so
    // no locking is needed, and 2 means that both messages were appended locally.
    int appended = 0;
    annDevice.m.gameManager.newMessageWasAddedToTheChatHistory = [&](const wd::InGameChat&) { ++appended; };
    bobDevice.m.gameManager.newMessageWasAddedToTheChatHistory = [&](const wd::InGameChat&) { ++appended; };
    // Both read the chat before either writes it: the moment a whole-record save loses one.
    annDevice.transport.holdWrites = bobDevice.transport.holdWrites = true;
    annDevice.m.gameManager.updateChatHistoryAndForwardLatestMessageToOtherPlayersForMatchState(match, "hello from ann");
    bobDevice.m.gameManager.updateChatHistoryAndForwardLatestMessageToOtherPlayersForMatchState(match, "hi from bob");
    // idle() cannot serve as the condition here, because a held write keeps its request pending.
    // Waiting for exactly one pending request per device shows that nothing but that write is
    // left.
    ASSERT_TRUE(pumpUntil({&annDevice, &bobDevice}, [&] {
        // Each has its push ids refreshed and the chat read; only its write is held.
        return appended == 2 && annDevice.transport.heldWrites() == 1 && bobDevice.transport.heldWrites() == 1 &&
               annDevice.m.parse.pendingRequestCount() == 1 && bobDevice.m.parse.pendingRequestCount() == 1;
    }));
    // Released only after both devices have read the chat, so neither read can already contain the
    // other's message.
    annDevice.transport.releaseWrites();
    bobDevice.transport.releaseWrites();
    ASSERT_TRUE(pumpUntil({&annDevice, &bobDevice}, [&] { return annDevice.idle() && bobDevice.idle(); }));

    const Json record = chat(ann, created.chatId);
    ASSERT_TRUE(record["messages"].is_array()) << record.dump();
    std::vector<std::string> texts;
    for (const auto& message : record["messages"]) texts.push_back(message.value("messageText", ""));
    // The two writes may reach the server in either order, so the texts are sorted before
    // comparing; "hello from ann" sorts ahead of "hi from bob".
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"hello from ann", "hi from bob"}));

    // Exactly one push per inbox also shows that a sender is not notified of their own message.
    ASSERT_EQ(inbox(bobToken).size(), 1u);
    EXPECT_EQ(inbox(bobToken)[0]["alert"], ann.username + " says: hello from ann");
    EXPECT_EQ(inbox(bobToken)[0]["custom"]["alertTitle"], "New Chat Message");
    ASSERT_EQ(inbox(annToken).size(), 1u);
    EXPECT_EQ(inbox(annToken)[0]["alert"], bob.username + " says: hi from bob");
}

TEST_F(MessagesOnBackend, MarkingReadKeepsAMessageSentMeanwhile) {
    const Account ann = accounts->signUp("ann");
    const Account bob = accounts->signUp("bob");
    const auto created = accounts->createMatch({{"Blue", &ann}, {"Red", &bob}});
    const wd::MatchState match = *wd::MatchState::fromJson(created.record);
    Device annDevice(*accounts, ann), bobDevice(*accounts, bob);

    // Filled by the callback, so having a value means the read was answered. This copy is kept on
    // purpose while bob writes, and its message list stays empty.
    std::optional<wd::InGameChat> annsCopy;
    annDevice.m.gameManager.getChatHistoryForMatchState(match, [&](const auto& c) { annsCopy = c; });
    ASSERT_TRUE(pumpUntil({&annDevice}, [&] { return annsCopy.has_value(); }));
    EXPECT_TRUE(annsCopy->messages.empty());

    bobDevice.m.gameManager.updateChatHistoryAndForwardLatestMessageToOtherPlayersForMatchState(match, "your move");
    ASSERT_TRUE(pumpUntil({&bobDevice}, [&] { return bobDevice.idle(); }));
    // Ann plays Blue, so readByBlue is her flag. It must be false at this point, or the true
    // expected at the end would prove nothing about the marking.
    ASSERT_EQ(chat(ann, created.chatId)["readByBlue"], false) << "ann has not read bob's message";

    annDevice.m.gameManager.markInGameChatAsReadForMatchState(*annsCopy, match);
    ASSERT_TRUE(pumpUntil({&annDevice}, [&] { return annDevice.idle(); }));
    const Json record = chat(ann, created.chatId);
    // Saving the whole old copy would have left 0 messages, since it was read before bob wrote.
    ASSERT_EQ(record["messages"].size(), 1u) << "her old copy did not overwrite the list";
    EXPECT_EQ(record["messages"][0]["messageText"], "your move");
    EXPECT_EQ(record["readByBlue"], true);
    // Red is bob's flag, and marking the chat read for ann must leave it true.
    EXPECT_EQ(record["readByRed"], true);
}

}  // namespace
