/*
 * Checks that an event reaches the listeners registered under its name, in the order they were
 * added and before dispatchEvent returns. Events carry named, typed fields that listeners read
 * through pointers. Most of the tests change the set of listeners or dispatch again while a
 * dispatch is running, and compare the shared log with the calls expected.
 */
#include "platform/EventBus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

struct EventBusTest : ::testing::Test {
    EventBus bus;
    std::vector<std::string> log;
};

TEST_F(EventBusTest, DeliversFieldsToListenersOfThatNameInOrder) {
    bus.addEventListener("matchListsWereUpdated", [&](const Event& e) {
        // On failure this returns from the lambda before the next line dereferences the null
        // pointer; the rest of the test goes on.
        ASSERT_NE(e.get<int>("count"), nullptr);
        log.push_back("a" + std::to_string(*e.get<int>("count")));
        // A field of another type gives null, just as a missing one does.
        EXPECT_EQ(e.get<std::string>("count"), nullptr);  // wrong type
        EXPECT_EQ(e.get<int>("missing"), nullptr);
    });
    bus.addEventListener("matchListsWereUpdated", [&](const Event& e) {
        log.push_back("b" + *e.get<std::string>("who"));
    });
    bus.addEventListener("somethingElse", [&](const Event&) { log.push_back("x"); });
    bus.dispatchEvent(Event("matchListsWereUpdated").with("count", 3).with("who", "me"));
    EXPECT_EQ(log, (std::vector<std::string>{"a3", "bme"}));
}

TEST_F(EventBusTest, ListenerRemovedDuringDispatchIsNotCalledAfterwards) {
    // Captured by reference because the id is known only after the first listener is registered.
    // The second dispatch removes the same id again, which must do nothing.
    ListenerId second = 0;
    bus.addEventListener("e", [&](const Event&) {
        log.push_back("first");
        bus.removeEventListener(second);
    });
    second = bus.addEventListener("e", [&](const Event&) { log.push_back("second"); });
    bus.dispatchEvent(Event("e"));
    bus.dispatchEvent(Event("e"));
    EXPECT_EQ(log, (std::vector<std::string>{"first", "first"}));
}

TEST_F(EventBusTest, ListenerRemovingItselfDuringDispatch) {
    ListenerId self = 0;
    // The lambda reads the id when it is called, by which time the assignment is done. Its removal
    // must not make the running dispatch skip the listener after it.
    self = bus.addEventListener("e", [&](const Event&) {
        log.push_back("once");
        bus.removeEventListener(self);
    });
    bus.addEventListener("e", [&](const Event&) { log.push_back("other"); });
    bus.dispatchEvent(Event("e"));
    bus.dispatchEvent(Event("e"));
    EXPECT_EQ(log, (std::vector<std::string>{"once", "other", "other"}));
}

TEST_F(EventBusTest, ListenerAddedDuringDispatchWaitsForTheNextOne) {
    bool added = false;
    bus.addEventListener("e", [&](const Event&) {
        log.push_back("outer");
        // Without this guard each dispatch would register one more listener.
        if (!added) {
            added = true;
            bus.addEventListener("e", [&](const Event&) { log.push_back("new"); });
        }
    });
    bus.dispatchEvent(Event("e"));
    EXPECT_EQ(log, (std::vector<std::string>{"outer"}));
    bus.dispatchEvent(Event("e"));
    EXPECT_EQ(log, (std::vector<std::string>{"outer", "outer", "new"}));
}

TEST_F(EventBusTest, NestedDispatchAndUnknownRemovals) {
    bus.addEventListener("outer", [&](const Event&) {
        log.push_back("outer");
        // The inner event is delivered in full before this call returns, on the same bus that is
        // still busy with the outer one.
        bus.dispatchEvent(Event("inner"));
    });
    bus.addEventListener("inner", [&](const Event&) { log.push_back("inner"); });
    // An id that was never handed out is ignored, as is an event without listeners below.
    bus.removeEventListener(12345);
    bus.dispatchEvent(Event("outer"));
    bus.dispatchEvent(Event("nobodyListens"));
    EXPECT_EQ(log, (std::vector<std::string>{"outer", "inner"}));
}

TEST_F(EventBusTest, ScopeCancelRemovesItsListeners) {
    Scope scope;
    // Passing the scope ties the listener to it, so cancelAll removes this one and leaves the
    // listener registered without a scope.
    bus.addEventListener("e", [&](const Event&) { log.push_back("scoped"); }, &scope);
    bus.addEventListener("e", [&](const Event&) { log.push_back("free"); });
    scope.cancelAll();
    bus.dispatchEvent(Event("e"));
    EXPECT_EQ(log, (std::vector<std::string>{"free"}));
}

}  // namespace
