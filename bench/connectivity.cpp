// How long the connectivity test holds the event thread: a host that answers, one that
// refuses, and one that never answers (a listener whose queue is full drops the handshake),
// where the bound of the test (300 ms by default) is all it may wait.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

#include "platform/Connectivity.h"

namespace {

struct Listening {
    int fd = -1;
    int port = 0;
    std::vector<int> fillers;

    explicit Listening(int backlog) {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd, backlog);
        socklen_t n = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
        port = ntohs(a.sin_port);
    }
    // Connections that are never accepted, until the queue takes no more.
    void fill() {
        for (int i = 0; i < 8; ++i) {
            const int c = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            a.sin_port = htons(static_cast<std::uint16_t>(port));
            ::connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a);
            fillers.push_back(c);
        }
        ::usleep(50000);
    }
    ~Listening() {
        for (int c : fillers) ::close(c);
        if (fd >= 0) ::close(fd);
    }
};

void answeringHost(benchmark::State& state) {
    Listening host(64);
    for (auto _ : state) {
        benchmark::DoNotOptimize(platform::tcpConnects("127.0.0.1", host.port, platform::Millis{300}));
        state.PauseTiming();
        if (const int c = ::accept4(host.fd, nullptr, nullptr, SOCK_NONBLOCK); c >= 0) ::close(c);
        state.ResumeTiming();
    }
}
BENCHMARK(answeringHost)->Unit(benchmark::kMicrosecond);

void refusingHost(benchmark::State& state) {
    int port = 0;
    {
        Listening gone(1);
        port = gone.port;
    }
    for (auto _ : state) benchmark::DoNotOptimize(platform::tcpConnects("127.0.0.1", port, platform::Millis{300}));
}
BENCHMARK(refusingHost)->Unit(benchmark::kMicrosecond);

void silentHost(benchmark::State& state) {
    Listening host(0);
    host.fill();
    const platform::Millis bound{state.range(0)};
    for (auto _ : state) benchmark::DoNotOptimize(platform::tcpConnects("127.0.0.1", host.port, bound));
}
BENCHMARK(silentHost)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
