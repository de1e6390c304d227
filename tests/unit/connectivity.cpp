// The connectivity test and the reachability report against sockets on 127.0.0.1.
#include "platform/Connectivity.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <optional>
#include <thread>
#include <vector>

#include "platform/Settings.h"
#include "platform/Timers.h"

using platform::ConnectivitySettings;
using platform::Millis;

namespace {

// A listening socket on a port of the system's choice; closed when destroyed.
class Listener {
public:
    // The zeroed address leaves the port at 0, which asks the system for a free one; getsockname
    // then reads back the number it chose. The checks are EXPECT because the fatal ASSERT forms
    // return from the function and cannot be used in a constructor.
    Listener() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(::listen(fd_, 8), 0);
        socklen_t length = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~Listener() { close(); }
    void close() {
        if (fd_ >= 0) ::close(fd_);
        // Makes a second close harmless: the destructor runs after an explicit close too, and by
        // then the system may have given the same descriptor number to another socket.
        fd_ = -1;
    }
    [[nodiscard]] int port() const { return port_; }

    // The next connection, waited for a little; -1 when none came.
    int accept() {
        // Waiting at most 2000 ms turns a missing connection into a failed test instead of a
        // blocked one. The caller owns the returned descriptor and has to close it.
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, 2000) <= 0) return -1;
        return ::accept(fd_, nullptr, nullptr);
    }

private:
    int fd_ = -1;
    int port_ = 0;
};

// A port that nothing listens on: one the system gave out and took back.
int closedPort() {
    // Having held the port shows it was free a moment ago. Once closed, a connection to it is
    // refused at once, so the tests need not sit out the connect timeout.
    Listener l;
    const int port = l.port();
    l.close();
    return port;
}

TEST(Connectivity, TheTestConnectsToAListeningPortAndClosesTheConnectionAgain) {
    Listener listener;
    // This succeeds before accept is called, on the same thread, because the system completes the
    // handshake for connections waiting in the listen queue.
    EXPECT_TRUE(platform::tcpConnects("127.0.0.1", listener.port(), Millis{300}));
    const int accepted = listener.accept();
    ASSERT_GE(accepted, 0) << "the test made a real connection";
    char byte = 0;
    pollfd p{accepted, POLLIN, 0};
    // The end of a stream also counts as readable. If the tested code kept its connection open,
    // poll would run into its 2000 ms limit and the test would stop here, before a recv that could
    // block.
    ASSERT_GT(::poll(&p, 1, 2000), 0);
    EXPECT_EQ(::recv(accepted, &byte, 1, 0), 0) << "the test closed its end at once";
    ::close(accepted);
}

TEST(Connectivity, TheTestFailsWhereNothingAnswers) {
    struct Case {
        std::string host;
        int port;
    };
    // 70000 is above the highest port, 65535. Cut down to 16 bits it would become 4464, so the
    // range has to be checked before the number is put into an address.
    const std::vector<Case> cases = {
        {"127.0.0.1", closedPort()},  // refused
        {"", 1337},                   // no host
        {"127.0.0.1", 0},             // no port
        {"127.0.0.1", 70000},         // no such port
        {"not a host name!", 80},     // a name nobody can look up
    };
    for (const auto& c : cases) EXPECT_FALSE(platform::tcpConnects(c.host, c.port, Millis{300})) << c.host << ":" << c.port;
}

TEST(Connectivity, HostAndPortComeFromTheSettingsOrElseFromTheBackendsAddress) {
    struct Case {
        std::map<std::string, std::string> settings;
        std::string host;
        int port;
    };
    // Without a port in the address the scheme decides, as with 443 for https. The brackets around
    // an IPv6 host are removed, an address that cannot be parsed gives the same result as none,
    // and the explicit host and port win over the address.
    const std::vector<Case> cases = {
        {{}, "127.0.0.1", 1337},
        {{{"parseServerURL", "http://127.0.0.1:4444/parse"}}, "127.0.0.1", 4444},
        {{{"parseServerURL", "https://backend.example/parse"}}, "backend.example", 443},
        {{{"parseServerURL", "http://[::1]:9000/parse"}}, "::1", 9000},
        {{{"parseServerURL", "not a url"}}, "127.0.0.1", 1337},
        {{{"parseServerURL", "http://127.0.0.1:4444/parse"}, {"connectivityHost", "10.0.0.2"}, {"connectivityPort", "81"}},
         "10.0.0.2",
         81},
    };
    for (const auto& c : cases) {
        platform::Settings s;
        for (const auto& [k, v] : c.settings) s.set(k, v);
        const ConnectivitySettings got = ConnectivitySettings::fromSettings(s);
        EXPECT_EQ(got.host, c.host);
        EXPECT_EQ(got.port, c.port);
    }
    platform::Settings s;
    s.set("connectivityTimeoutMs", "250");
    EXPECT_EQ(ConnectivitySettings::fromSettings(s).connectTimeout, Millis{250});
    EXPECT_EQ(ConnectivitySettings::fromSettings(platform::Settings{}).connectTimeout, Millis{300});
}

// The report runs on a worker thread and reaches the listeners through the timers: the
// manual clock moves the timers on, and the test gives the worker real time to answer.
struct Reporting : ::testing::Test {
    // The clock stands before the timers because they are built on it; members are destroyed in
    // reverse order, so it also outlives them.
    platform::ManualClock clock;
    platform::TimerService timers{clock};
    std::vector<bool> reports;

    // Each round moves the manual clock by one pick-up interval, runs the timers and then sleeps 2
    // ms of real time for the worker. With 2000 rounds it gives up after about four seconds or
    // somewhat more, and the last call of done gives the result.
    bool stepUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 2000 && !done(); ++i) {
            clock.advance(platform::NetworkConnectivity::pickUpInterval);
            timers.update();
            if (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
};

TEST_F(Reporting, TheReportTellsTheFirstStateAndThenEveryChange) {
    // Held by pointer so that the host can go down in the middle of the test, while the
    // connectivity object lives on.
    auto listener = std::make_unique<Listener>();
    ConnectivitySettings settings{"127.0.0.1", listener->port(), Millis{300}, Millis{1000}};
    platform::NetworkConnectivity connectivity(settings, timers);
    EXPECT_TRUE(connectivity.canReportReachability());
    connectivity.addReachabilityListener([this](bool reachable) { reports.push_back(reachable); });
    ASSERT_TRUE(stepUntil([&] { return reports.size() == 1; }));
    EXPECT_EQ(reports, std::vector<bool>{true});

    // Several more intervals with the host still up: nothing new to tell.
    for (int i = 0; i < 3; ++i) {
        // The first advance makes the next check due, the sleep gives the worker time to finish
        // it, and the second advance lets the timers collect the answer. Without that second step
        // a wrong repeated report could go unnoticed.
        clock.advance(Millis{1000});
        timers.update();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        clock.advance(platform::NetworkConnectivity::pickUpInterval);
        timers.update();
    }
    EXPECT_EQ(reports, std::vector<bool>{true});

    // Destroying the listener closes its port, so later checks are refused. Exactly one false may
    // follow the true.
    listener.reset();
    ASSERT_TRUE(stepUntil([&] { return reports.size() == 2; }));
    EXPECT_EQ(reports, (std::vector<bool>{true, false}));
}

TEST_F(Reporting, AListenerWhoseScopeEndedHearsNothingMore) {
    Listener listener;
    ConnectivitySettings settings{"127.0.0.1", listener.port(), Millis{300}, Millis{1000}};
    platform::NetworkConnectivity connectivity(settings, timers);
    std::vector<bool> other;
    {
        // The scope ends before the timers have run once, so the first report is still to come
        // when the listener loses its right to it.
        platform::Scope scope;
        connectivity.addReachabilityListener([this](bool reachable) { reports.push_back(reachable); }, &scope);
    }
    connectivity.addReachabilityListener([&](bool reachable) { other.push_back(reachable); });
    // The second listener shows that a report really went out. Without waiting for it, the empty
    // list below would prove nothing.
    ASSERT_TRUE(stepUntil([&] { return other.size() == 1; }));
    EXPECT_TRUE(reports.empty());
    // Answers directly, without the clock or the timers being moved.
    EXPECT_TRUE(connectivity.testConnection());
}

TEST_F(Reporting, ALateListenerHearsTheStateAtOnce) {
    const int port = closedPort();
    platform::NetworkConnectivity connectivity({"127.0.0.1", port, Millis{300}, Millis{1000}}, timers);
    connectivity.addReachabilityListener([this](bool reachable) { reports.push_back(reachable); });
    ASSERT_TRUE(stepUntil([&] { return reports.size() == 1; }));
    // The optional tells a listener that was not called from one that was called with false.
    std::optional<bool> late;
    connectivity.addReachabilityListener([&](bool reachable) { late = reachable; });
    // No timer runs between adding the listener and this check, so the known state has to be
    // passed on inside addReachabilityListener itself.
    EXPECT_EQ(late, std::optional<bool>(false));
    EXPECT_FALSE(connectivity.testConnection());
}

}  // namespace
