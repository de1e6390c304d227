// What a login costs in the credential store: the password and the session token written,
// and a token kept from an earlier run read, on the user's Secret Service. The reference is the same calls
// made straight on the event thread; the game makes them through the worker that bounds
// every wait. Run inside a D-Bus session with an unlocked keyring; without one the
// benchmarks say so and measure nothing.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "platform/SecureStorage.h"

namespace {

using namespace std::chrono_literals;

void loginRound(benchmark::State& state, platform::SecureStorage& storage) {
    int round = 0;
    int kept = 0;  // rounds in which the service confirmed both writes and found the old token
    for (auto _ : state) {
        const std::string token = "r:bench-token-" + std::to_string(++round);
        const bool password = storage.store("wd-bench-user", "password", "bench-password");
        const bool session = storage.store("wd-bench-user", "sessionToken", token);
        kept += password && session && storage.lookup("wd-bench-earlier", "sessionToken") == "r:earlier";
    }
    state.counters["confirmed"] = benchmark::Counter(kept, benchmark::Counter::kAvgIterations);
    storage.remove("wd-bench-user", "password");
    storage.remove("wd-bench-user", "sessionToken");
    storage.remove("wd-bench-earlier", "sessionToken");
}

// The service, holding a token from an earlier run (which the worker has not seen).
std::unique_ptr<platform::SecretServiceStorage> service(benchmark::State& state) {
    std::string whyNot;
    auto connected = platform::SecretServiceStorage::connect(3000ms, &whyNot);
    if (!connected) {
        state.SkipWithError(("no Secret Service: " + whyNot).c_str());
        return nullptr;
    }
    connected->store("wd-bench-earlier", "sessionToken", "r:earlier");
    return connected;
}

void BM_LoginSecretsDirect(benchmark::State& state) {
    if (auto direct = service(state)) loginRound(state, *direct);
}

void BM_LoginSecretsThroughTheWorker(benchmark::State& state) {
    auto direct = service(state);
    if (!direct) return;
    platform::WorkerSecureStorage storage(std::move(direct), 250ms);
    loginRound(state, storage);
}

BENCHMARK(BM_LoginSecretsDirect)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_LoginSecretsThroughTheWorker)->Unit(benchmark::kMillisecond)->Iterations(100);

}  // namespace
