// The move reminder scheduled on suspend and exit: which match it is for, when it fires,
// and what it carries; the local notifications that show it at its time.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "app/MoveReminder.h"
#include "core/Constants.h"
#include "match/MatchState.h"
#include "platform/Clock.h"
#include "platform/LocalNotifications.h"
#include "platform/Timers.h"

namespace {

using platform::Millis;

// Both are in seconds, the unit of the clock's Unix time and of the time left.
constexpr std::int64_t hour = 3600, day = 86400;

// The order of the members matters. The clock and timers are passed to the notifications, so they
// come first. The pointer to the presenter must also precede them: their initialiser sets it, and
// a later default of nullptr would wipe it out.
struct Fixture {
    platform::ManualClock clock{1'800'000'000};
    platform::TimerService timers{clock};
    // Only observes the presenter; the notifications own it, so the pointer is valid as long as
    // they are.
    platform::RecordingNotificationPresenter* shown = nullptr;
    platform::LocalNotifications notifications{clock, timers, [this] {
                                                   auto p = std::make_unique<platform::RecordingNotificationPresenter>();
                                                   shown = p.get();
                                                   return p;
                                               }()};
    std::map<std::string, wd::MatchState> matches;
    std::map<std::string, std::int64_t> secondsLeft;

    // An online match of ann (Red) and bob (Blue); `toMove` is the colour to move.
    void add(const std::string& id, std::int64_t left, const std::string& toMove = wd::red,
             const std::string& type = wd::turnBasedPlay, bool over = false) {
        wd::MatchState m = wd::MatchState::create(clock);
        m.objectId = id;
        m.matchType = type;
        m.matchOver = over;
        m.players[wd::red].username = "ann";
        m.players[wd::red].objectId = "idAnn";
        m.players[wd::blue].username = "bob";
        m.players[wd::blue].objectId = "idBob";
        // Every game gets the same colour to move, so the choice does not depend on which game
        // counts as current.
        for (auto& [n, g] : m.games) g.currentPlayerColor = toMove;
        matches[id] = m;
        secondsLeft[id] = left;
    }
    // The default user is ann, who plays Red, so a match with Red to move is her turn.
    std::optional<wd::MoveReminderChoice> schedule(const std::optional<std::string>& user = "ann") {
        // The time left comes from the table filled by add() and not from the match, so a test
        // sets it directly. Each match needs its entry there, or at() throws.
        return wd::scheduleMoveReminder(notifications, clock.unixTime(), matches, user,
                                        [this](const wd::MatchState& m) { return secondsLeft.at(*m.objectId); }, 5,
                                        "You have one hour left to play");
    }
};

TEST(MoveReminder, ChoosesTheQualifyingMatchWithTheLeastTimeLeft) {
    struct Case {
        const char* what;
        std::function<void(Fixture&)> setUp;
        std::optional<wd::MoveReminderChoice> expected;
    };
    // A match qualifies with less than the five days passed in, strictly: 5 * day is out and one
    // second less is in. There is no lower limit, so 0 still counts. Among those that qualify, the
    // least time left wins.
    const std::vector<Case> cases = {
        {"10 h and 3 h left: the second, in 2 h",
         [](Fixture& f) {
             f.add("m10", 10 * hour);
             f.add("m3", 3 * hour);
         },
         wd::MoveReminderChoice{"m3", 3 * hour}},
        {"exactly five days left: none", [](Fixture& f) { f.add("m", 5 * day); }, std::nullopt},
        {"a second less than five days: reminded", [](Fixture& f) { f.add("m", 5 * day - 1); },
         wd::MoveReminderChoice{"m", 5 * day - 1}},
        {"time up (0 s) still qualifies", [](Fixture& f) { f.add("m", 0); }, wd::MoveReminderChoice{"m", 0}},
        {"pass-and-play, finished and not-my-turn matches are left out",
         [](Fixture& f) {
             f.add("local", hour, wd::red, wd::passAndPlay);
             f.add("over", hour, wd::red, wd::turnBasedPlay, true);
             f.add("theirs", hour, wd::blue);
             f.add("mine", 2 * hour);
         },
         wd::MoveReminderChoice{"mine", 2 * hour}},
        {"no qualifying match", [](Fixture& f) { f.add("theirs", hour, wd::blue); }, std::nullopt},
    };
    for (const auto& c : cases) {
        // A new fixture for each case, so no match or reminder carries over.
        Fixture f;
        c.setUp(f);
        EXPECT_EQ(f.schedule(), c.expected) << c.what;
        const auto waiting = f.notifications.scheduled();
        ASSERT_EQ(waiting.size(), c.expected ? 1u : 0u) << c.what;
        if (!c.expected) continue;
        // The reminder fires one hour before the time runs out: with 3 hours left that is in 2
        // hours. With 0 left the result lies an hour in the past.
        EXPECT_EQ(waiting[0].fireAtUnixTime, f.clock.unixTime() + c.expected->secondsLeft - hour) << c.what;
        EXPECT_EQ(waiting[0].sound, "magic.wav");
        EXPECT_EQ(waiting[0].alert, "You have one hour left to play");
        // Compared as parsed JSON, so spacing in the text does not matter.
        EXPECT_EQ(nlohmann::json::parse(waiting[0].customJson),
                  (nlohmann::json{{"matchObjectId", c.expected->matchObjectId}}));
    }
}

TEST(MoveReminder, NobodyLoggedInOrNoCountOfTheTimeLeftGetsNoReminder) {
    Fixture f;
    f.add("m", hour * 2);
    EXPECT_FALSE(f.schedule(std::nullopt));
    // The callback that counts the time left is empty here. It must be checked before use, since
    // calling an empty std::function throws.
    EXPECT_FALSE(wd::chooseMatchForMoveReminder(f.matches, std::string("ann"), {}, 5));
}

TEST(MoveReminder, EachScheduleCancelsTheEarlierReminderAndItIsShownAtItsTime) {
    Fixture f;
    f.add("m", 3 * hour);
    f.schedule();
    // Only the time left changes, so the second call would leave two reminders waiting if it did
    // not cancel the first.
    f.secondsLeft["m"] = 2 * hour;
    f.schedule();
    ASSERT_EQ(f.notifications.scheduled().size(), 1u) << "one reminder at a time";
    // Nothing qualifies any more: the earlier one goes and none comes.
    f.matches.clear();
    f.schedule();
    EXPECT_TRUE(f.notifications.scheduled().empty());

    f.add("m", 2 * hour);
    f.schedule();
    // Two hours left puts the reminder one hour ahead. A second before that nothing may show, and
    // the next second it must. Moving the clock alone does nothing: timers.update() is what runs
    // the timers that are due.
    f.clock.advance(std::chrono::seconds(hour - 1));
    f.timers.update();
    EXPECT_TRUE(f.shown->shown.empty());
    f.clock.advance(std::chrono::seconds(1));
    f.timers.update();
    ASSERT_EQ(f.shown->shown.size(), 1u);
    EXPECT_TRUE(f.notifications.scheduled().empty());
}

TEST(MoveReminder, AReminderTimeInThePastIsShownAtOnce) {
    Fixture f;
    // Half an hour left puts the reminder half an hour in the past. It is not dropped: the next
    // update shows it without the clock moving.
    f.add("m", hour / 2);
    f.schedule();
    f.timers.update();
    EXPECT_EQ(f.shown->shown.size(), 1u);
}

TEST(LocalNotifications, WithoutANotificationServiceTheAppGoesOnAndSaysSoOnce) {
    Fixture f;
    // The presenter still records each attempt but reports failure, so three attempts are counted
    // below against a single message.
    f.shown->available = false;
    for (int i = 0; i < 3; ++i)
        f.notifications.schedule({"text", "", "{}", f.clock.unixTime()});
    ::testing::internal::CaptureStderr();
    // Presenting happens in this update and not in schedule(), so capturing the error output just
    // before it is early enough.
    f.timers.update();
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(f.shown->shown.size(), 3u);
    EXPECT_TRUE(f.notifications.reportedUnavailable());
    std::size_t lines = 0;
    // Counts how often the phrase occurs by searching again from one character past each hit.
    for (std::size_t at = said.find("move reminder"); at != std::string::npos; at = said.find("move reminder", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << said;
}

TEST(LocalNotifications, TheDesktopPresenterWithoutASessionBusReportsWhy) {
    const char* saved = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // The value is copied because changing the environment may invalidate the pointer from getenv.
    // Afterwards the pointer serves only to tell whether the variable was set.
    const std::string keep = saved ? saved : "";
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string keepRuntime = runtime ? runtime : "";
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    ::setenv("XDG_RUNTIME_DIR", "/nonexistent-runtime-dir", 1);
    // Both variables had to be changed first, since the session bus can also be found through the
    // runtime directory.
    auto presenter = platform::makeDesktopNotificationPresenter("Wendrake", "");
    // These checks use EXPECT and not ASSERT so that a failure does not skip the lines that
    // restore the environment for later tests.
    EXPECT_FALSE(presenter->show({"text", "", "{}", 0}));
    EXPECT_NE(presenter->lastError().find("session bus"), std::string::npos) << presenter->lastError();
    // If the variable was unset before, it simply stays unset. The runtime directory needs both
    // branches, because it was overwritten and not removed.
    if (saved) ::setenv("DBUS_SESSION_BUS_ADDRESS", keep.c_str(), 1);
    if (runtime)
        ::setenv("XDG_RUNTIME_DIR", keepRuntime.c_str(), 1);
    else
        ::unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
