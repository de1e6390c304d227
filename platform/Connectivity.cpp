/*
 * Tests whether a host accepts TCP connections and tells listeners when the answer changes.
 * tcpConnects resolves the host and then tries its addresses in turn. For the report, the first
 * listener starts a Prober, whose worker thread runs that same test. One timer asks for probes and
 * another polls for the result, so results reach listeners from a timer callback and not from the
 * worker. The Prober's mutex guards the flags and the result that the two threads share.
 */
#include "platform/Connectivity.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/Settings.h"
#include "platform/Timers.h"

namespace platform {
namespace {

// A copy of one lookup result, so that the addrinfo list can be freed before connecting.
struct Address {
    sockaddr_storage storage{};
    socklen_t length = 0;
    int family = AF_UNSPEC;
};

// More addresses than this for one name are not tried: the bound is shared between them.
constexpr std::size_t maxAddresses = 4;

std::vector<Address> addressesFrom(addrinfo* list) {
    std::vector<Address> out;
    for (addrinfo* a = list; a != nullptr && out.size() < maxAddresses; a = a->ai_next) {
        // The copy below goes into a fixed sockaddr_storage, which a longer address would overrun.
        if (a->ai_addrlen > sizeof(sockaddr_storage)) continue;
        Address address;
        std::memcpy(&address.storage, a->ai_addr, a->ai_addrlen);
        address.length = static_cast<socklen_t>(a->ai_addrlen);
        address.family = a->ai_family;
        out.push_back(address);
    }
    return out;
}

std::vector<Address> lookUp(const std::string& host, const std::string& port, int flags) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // The port is already in digits, so getaddrinfo need not look up a service name.
    hints.ai_flags = flags | AI_NUMERICSERV;
    addrinfo* list = nullptr;
    if (::getaddrinfo(host.c_str(), port.c_str(), &hints, &list) != 0 || list == nullptr) return {};
    std::vector<Address> out = addressesFrom(list);
    ::freeaddrinfo(list);
    return out;
}

// A numeric host resolves at once; a name is looked up on a helper thread that is given up
// on (it ends on its own) when it has not answered within the bound.
std::vector<Address> resolve(const std::string& host, int port, Millis timeout) {
    const std::string service = std::to_string(port);
    if (auto numeric = lookUp(host, service, AI_NUMERICHOST); !numeric.empty()) return numeric;

    struct Lookup {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        std::vector<Address> addresses;
    };
    // Shared with the helper thread, which may still write its answer after this function has
    // timed out and returned; whichever lets go last frees it.
    auto state = std::make_shared<Lookup>();
    try {
        std::thread([state, host, service] {
            // Done before taking the lock: wait_for must get the mutex back to return, so a lookup
            // holding it would defeat the timeout.
            auto found = lookUp(host, service, 0);
            std::lock_guard lock(state->mutex);
            state->addresses = std::move(found);
            state->finished = true;
            state->done.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        return {};
    }
    std::unique_lock lock(state->mutex);
    // The predicate covers spurious wake-ups and a lookup that finished before the wait began.
    if (!state->done.wait_for(lock, timeout, [&] { return state->finished; })) return {};
    return state->addresses;
}

bool connectsWithin(const Address& address, Millis timeout) {
    // Non-blocking, so that connect returns with EINPROGRESS and poll can limit the wait.
    const int fd = ::socket(address.family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address.storage), address.length) == 0;
    if (!connected && errno == EINPROGRESS) {
        pollfd p{fd, POLLOUT, 0};
        int ready = -1;
        for (int attempt = 0; attempt < 3; ++attempt) {
            ready = ::poll(&p, 1, static_cast<int>(std::max<Millis::rep>(timeout.count(), 1)));
            if (ready >= 0 || errno != EINTR) break;
        }
        if (ready > 0 && (p.revents & POLLOUT) != 0) {
            int error = 0;
            socklen_t length = sizeof error;
            // A writable socket only means that the attempt has ended; SO_ERROR says whether it
            // succeeded.
            connected = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
        }
    }
    ::close(fd);
    return connected;
}

struct HostAndPort {
    std::string host;
    int port = 0;
};

// The host and port of an http(s) URL; none for anything else.
std::optional<HostAndPort> hostOfUrl(std::string_view url) {
    int port = 0;
    if (url.starts_with("http://")) {
        port = 80;
        url.remove_prefix(7);
    } else if (url.starts_with("https://")) {
        port = 443;
        url.remove_prefix(8);
    } else {
        return std::nullopt;
    }
    url = url.substr(0, url.find_first_of("/?#"));
    // Drops user information, whose colon could be taken for the port's: "a:b@host:8080" leaves
    // "host:8080".
    if (const auto at = url.rfind('@'); at != std::string_view::npos) url.remove_prefix(at + 1);
    std::string_view host = url;
    std::string_view portText;
    // An IPv6 literal has colons of its own, so the brackets mark where the host ends:
    // "[::1]:8080" gives "::1" and "8080".
    if (url.starts_with('[')) {
        const auto close = url.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        host = url.substr(1, close - 1);
        if (close + 1 < url.size() && url[close + 1] == ':') portText = url.substr(close + 2);
    } else if (const auto colon = url.rfind(':'); colon != std::string_view::npos) {
        host = url.substr(0, colon);
        portText = url.substr(colon + 1);
    }
    if (!portText.empty()) {
        port = 0;
        for (const char c : portText) {
            // The range is tested before each digit is added, so port stays far from overflow
            // however long the text: "99999999" reaches 99999 after five digits and is refused at
            // the sixth. A five-digit value that is too large is caught by the test after the
            // loop.
            if (c < '0' || c > '9' || port > 65535) return std::nullopt;
            port = port * 10 + (c - '0');
        }
    }
    if (host.empty() || port <= 0 || port > 65535) return std::nullopt;
    return HostAndPort{std::string(host), port};
}

}  // namespace

ConnectivitySettings ConnectivitySettings::fromSettings(const Settings& settings) {
    ConnectivitySettings c;
    if (const auto url = settings.get("parseServerURL")) {
        // A URL that hostOfUrl refuses leaves both defaults in place; host and port are taken from
        // it together or not at all.
        if (const auto backend = hostOfUrl(*url)) {
            c.host = backend->host;
            c.port = backend->port;
        }
    }
    c.host = settings.getOr("connectivityHost", c.host);
    c.port = static_cast<int>(settings.getInt("connectivityPort", c.port));
    // Zero and negative settings become 1 ms; the report interval is likewise raised to at least
    // 100 ms.
    c.connectTimeout = Millis{std::max(1LL, settings.getInt("connectivityTimeoutMs", c.connectTimeout.count()))};
    c.reportInterval =
        Millis{std::max(100LL, settings.getInt("connectivityReportIntervalMs", c.reportInterval.count()))};
    return c;
}

bool tcpConnects(const std::string& host, int port, Millis timeout) {
    if (host.empty() || port <= 0 || port > 65535) return false;
    if (timeout < Millis{1}) timeout = Millis{1};
    const std::vector<Address> addresses = resolve(host, port, timeout);
    if (addresses.empty()) return false;
    // The addresses divide the connecting time between them: 300 ms over 4 addresses gives 75 ms
    // each.
    const Millis share = std::max(Millis{1}, timeout / static_cast<Millis::rep>(addresses.size()));
    return std::any_of(addresses.begin(), addresses.end(),
                       [&](const Address& address) { return connectsWithin(address, share); });
}

// One worker thread that runs a probe whenever asked; the last result waits for pick-up.
struct NetworkConnectivity::Prober {
    explicit Prober(const ConnectivitySettings& s) : settings(s), thread([this] { run(); }) {}
    // The flag is set under the mutex so that the worker cannot miss it between testing its
    // condition and going to sleep. The join waits for a probe in progress to end.
    ~Prober() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        thread.join();
    }

    void request() {
        {
            std::lock_guard lock(mutex);
            // A flag and not a queue: requests made while a probe runs merge into one further
            // probe.
            wanted = true;
        }
        wake.notify_all();
    }
    std::optional<bool> take() {
        std::lock_guard lock(mutex);
        // Reading empties the slot, so a result is handed out once.
        return std::exchange(result, std::nullopt);
    }

    void run() {
        std::unique_lock lock(mutex);
        while (true) {
            wake.wait(lock, [this] { return wanted || stopping; });
            if (stopping) return;
            wanted = false;
            // Released while probing, so that request and take do not hold up the event thread for
            // the length of a network wait.
            lock.unlock();
            const bool reachable = tcpConnects(settings.host, settings.port, settings.connectTimeout);
            lock.lock();
            result = reachable;
        }
    }

    const ConnectivitySettings settings;
    std::mutex mutex;
    std::condition_variable wake;
    bool wanted = false;
    bool stopping = false;
    std::optional<bool> result;
    std::thread thread;  // last: starts once the rest exists
};

NetworkConnectivity::NetworkConnectivity(ConnectivitySettings settings, TimerService& timers)
    : settings_(std::move(settings)), timers_(timers) {}

NetworkConnectivity::~NetworkConnectivity() {
    // Timers go first because their callbacks use prober_; resetting it then joins the worker.
    scope_.cancelAll();
    prober_.reset();
}

bool NetworkConnectivity::testConnection() {
    return tcpConnects(settings_.host, settings_.port, settings_.connectTimeout);
}

void NetworkConnectivity::addReachabilityListener(ReachabilityListener listener, Scope* scope) {
    if (!listener) return;
    const std::uint64_t id = nextListenerId_++;
    listeners_.push_back({id, std::make_shared<ReachabilityListener>(std::move(listener))});
    if (scope) {
        // The entry is found by id because positions shift as others are erased. Ids are not
        // reused, so a late removal cannot hit another listener.
        scope->add(scope_.guard([this, id] {
            std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
        }));
    }
    // The shared_ptr copy keeps the function alive even if the listener removes its own entry
    // during the call.
    if (lastReported_ >= 0) {
        // A late listener hears the state as it stands.
        auto copy = listeners_.back().listener;
        (*copy)(lastReported_ == 1);
    }
    if (!prober_) startReporting();
}

void NetworkConnectivity::startReporting() {
    prober_ = std::make_unique<Prober>(settings_);
    // Asks for a probe now, since the timer first fires a whole interval later.
    requestProbe();
    timers_.performWithDelay(settings_.reportInterval, [this] { requestProbe(); }, 0, &scope_);
}

void NetworkConnectivity::requestProbe() {
    // When a probe outlasts the interval, this tick is skipped. A second pick-up timer would
    // overwrite pickUpTimer_ and leave the first one impossible to cancel.
    if (probeOutstanding_) return;
    probeOutstanding_ = true;
    prober_->request();
    pickUpTimer_ = timers_.performWithDelay(pickUpInterval, [this] { pickUp(); }, 0, &scope_);
}

void NetworkConnectivity::pickUp() {
    const auto result = prober_->take();
    // No answer yet: the timer stays and looks again after pickUpInterval.
    if (!result) return;
    timers_.cancel(pickUpTimer_);
    probeOutstanding_ = false;
    report(*result);
}

void NetworkConnectivity::report(bool reachable) {
    const int now = reachable ? 1 : 0;
    // The first result differs from -1 whichever way it goes, so it gets through; after that only
    // a change does.
    if (now == lastReported_) return;
    // Stored before the calls, so a listener added from within one hears the new state at once. It
    // is not among the copies, so it hears it once.
    lastReported_ = now;
    // Copies: a listener may add or remove listeners.
    std::vector<std::shared_ptr<ReachabilityListener>> current;
    for (const auto& e : listeners_) current.push_back(e.listener);
    for (const auto& l : current) (*l)(reachable);
}

}  // namespace platform
