#pragma once
// Whether the backend can be reached, in the two forms phones give it: a TCP test that
// connects to a host and port within a short bound and closes the connection again, and a
// reachability report that tells listeners, on the event thread, when the host's
// reachability changes. Neither ever holds the event thread for longer than its bound.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/Scope.h"

namespace platform {

class Settings;
class TimerService;

struct ConnectivitySettings {
    std::string host = "127.0.0.1";
    int port = 1337;
    Millis connectTimeout{300};   // the longest one test waits, name lookup included
    Millis reportInterval{5000};  // how often the report looks again

    // Settings connectivityHost, connectivityPort, connectivityTimeoutMs and
    // connectivityReportIntervalMs; host and port default to those of parseServerURL,
    // then to 127.0.0.1:1337.
    [[nodiscard]] static ConnectivitySettings fromSettings(const Settings& settings);
};

// True when a TCP connection to host:port is made within `timeout`; it is closed at once.
[[nodiscard]] bool tcpConnects(const std::string& host, int port, Millis timeout);

class Connectivity {
public:
    using ReachabilityListener = std::function<void(bool reachable)>;

    virtual ~Connectivity() = default;
    // The TCP test against the configured host; waits at most the configured bound.
    [[nodiscard]] virtual bool testConnection() = 0;
    // False where no report exists; listeners then never hear anything.
    [[nodiscard]] virtual bool canReportReachability() const = 0;
    // Hears the first result and then every change, on the event thread.
    virtual void addReachabilityListener(ReachabilityListener listener, Scope* scope = nullptr) = 0;
};

// The desktop's: the report probes the host on a worker thread every interval and hands
// the result to the event thread through the timers.
class NetworkConnectivity final : public Connectivity {
public:
    NetworkConnectivity(ConnectivitySettings settings, TimerService& timers);
    ~NetworkConnectivity() override;
    NetworkConnectivity(const NetworkConnectivity&) = delete;
    NetworkConnectivity& operator=(const NetworkConnectivity&) = delete;

    [[nodiscard]] bool testConnection() override;
    [[nodiscard]] bool canReportReachability() const override { return true; }
    void addReachabilityListener(ReachabilityListener listener, Scope* scope = nullptr) override;

    [[nodiscard]] const ConnectivitySettings& settings() const { return settings_; }

    // How often a running probe is looked at from the event thread.
    static constexpr Millis pickUpInterval{100};

private:
    struct Prober;
    struct Entry {
        std::uint64_t id;
        std::shared_ptr<ReachabilityListener> listener;
    };

    void startReporting();
    void requestProbe();
    void pickUp();
    void report(bool reachable);

    ConnectivitySettings settings_;
    TimerService& timers_;
    std::unique_ptr<Prober> prober_;
    std::vector<Entry> listeners_;
    std::uint64_t nextListenerId_ = 1;
    int lastReported_ = -1;  // -1 before the first report, else 0 or 1
    bool probeOutstanding_ = false;
    std::uint64_t pickUpTimer_ = 0;
    Scope scope_;  // declared last: cancels the timers before the rest goes
};

}  // namespace platform
