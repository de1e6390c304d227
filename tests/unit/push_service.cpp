// The push service on this machine: the token made once per profile, the inbox it names,
// the registration handed over on the next timer step, and pushes read in arrival order.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/PushService.h"
#include "platform/Timers.h"
#include "support/TestApplication.h"

namespace {

namespace fs = std::filesystem;

// The order of the fields matters: timers refers to clock, and files is built from paths under
// root.
struct Fixture {
    fs::path root = wdtest::freshDirectory("push-service");
    platform::ManualClock clock;
    platform::TimerService timers{clock};
    platform::Files files{root / "resources", root / "documents"};
    Fixture() { fs::create_directories(root / "documents"); }
    ~Fixture() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

TEST(PushService, TheTokenIsMadeOnceAndNamesTheInbox) {
    Fixture f;
    std::string first;
    {
        // The inner block ends this service before another is made on the same documents, as a
        // restart would.
        platform::PushService push(f.files, f.root / "pushes", f.timers);
        std::vector<platform::PushEvent> got;
        push.setListener([&](const platform::PushEvent& e) { got.push_back(e); });
        push.registerForPushNotifications();
        ASSERT_TRUE(push.token());
        first = *push.token();
        EXPECT_TRUE(got.empty()) << "handed over on the next timer step";
        // The clock has not moved, so the registration waits only for a step and not for any
        // delay.
        f.timers.update();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].kind, platform::PushEvent::Kind::registration);
        EXPECT_EQ(got[0].token, first);
        EXPECT_TRUE(fs::is_directory(f.root / "pushes" / first));
        EXPECT_TRUE(push.watching());
    }
    // The token is there without a call to registerForPushNotifications(), so it was read back
    // from what the first service left.
    platform::PushService again(f.files, f.root / "pushes", f.timers);
    EXPECT_EQ(again.token(), first) << "the same device on the next start";
}

TEST(PushService, WithoutAPushDirectoryNothingIsRegistered) {
    Fixture f;
    // With no directory there is no inbox to name, and every call has to do nothing instead of
    // failing.
    platform::PushService push(f.files, "", f.timers);
    int events = 0;
    push.setListener([&](const platform::PushEvent&) { ++events; });
    push.registerForPushNotifications();
    f.timers.update();
    EXPECT_FALSE(push.token());
    EXPECT_EQ(events, 0);
    EXPECT_TRUE(push.takeLaunchPushes().empty());
}

TEST(PushService, WaitingPushesAreTakenOldestFirstAndHalfWrittenOnesAreLeft) {
    Fixture f;
    platform::PushService push(f.files, f.root / "pushes", f.timers);
    const fs::path inbox = f.root / "pushes" / *push.token();
    fs::create_directories(inbox);
    // Written newest first, so the order of creation cannot produce the expected result. The
    // leading number decides: 1 with suffix 9 comes before 2 with suffix 1.
    std::ofstream(inbox / "000000000000002-00000001.json") << R"({"alert":"second"})";
    std::ofstream(inbox / "000000000000001-00000009.json") << R"({"alert":"first"})";
    // A push still being written has a leading dot and ends in ".part". It must be neither read
    // nor deleted, or its writer would lose it.
    std::ofstream(inbox / ".000000000000003-00000001.json.part") << "{";
    const auto pushes = push.takeLaunchPushes();
    ASSERT_EQ(pushes.size(), 2u);
    EXPECT_EQ(pushes[0].payloadJson, R"({"alert":"first"})");
    EXPECT_EQ(pushes[1].payloadJson, R"({"alert":"second"})");
    EXPECT_TRUE(push.takeLaunchPushes().empty()) << "taken once";
    EXPECT_TRUE(fs::exists(inbox / ".000000000000003-00000001.json.part"));
}

}  // namespace
