// Loading the word list at start-up and checking words, each beside its reference in the
// same run: the load as a whole process against `cat` of the file, the load inside the
// process against reading the file alone, and the word check over many distinct words (half
// of them absent, in random order) against a binary search over the sorted list.
// Memory, over the file's size: heap bytes still held after the load, and everything the set
// holds (the file mapped, or its rewritten copy, and the index).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/Dictionary.h"

extern char** environ;

namespace {

using wd::Dictionary;

// Counts the heap bytes allocated through operator new and not yet freed.
std::size_t liveBytes = 0;
std::size_t peakBytes = 0;

std::filesystem::path wordListFile() {
    if (const char* dir = std::getenv("WD_RESOURCE_DIR"); dir && *dir) return std::filesystem::path(dir) / "wordDictionary.txt";
    return std::filesystem::path(WD_SOURCE_DIR) / "resources" / "wordDictionary.txt";
}

void BM_ReadFileOnly(benchmark::State& state) {
    const std::filesystem::path file = wordListFile();
    for (auto _ : state) {
        std::FILE* f = std::fopen(file.c_str(), "rb");
        std::string text(std::filesystem::file_size(file), '\0');
        const std::size_t got = std::fread(text.data(), 1, text.size(), f);
        std::fclose(f);
        benchmark::DoNotOptimize(got);
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_ReadFileOnly)->Unit(benchmark::kMillisecond);  // the reference of the load below

void BM_LoadWordList(benchmark::State& state) {
    const std::filesystem::path file = wordListFile();
    const double fileBytes = static_cast<double>(std::filesystem::file_size(file));
    double heldRatio = 0, peakRatio = 0, setRatio = 0;
    for (auto _ : state) {
        const std::size_t before = liveBytes;
        peakBytes = liveBytes;
        const Dictionary dictionary(file);
        benchmark::DoNotOptimize(&dictionary);
        if (state.range(0) == 1) benchmark::DoNotOptimize(dictionary.words().contains("CAT"));
        heldRatio = static_cast<double>(liveBytes - before) / fileBytes;
        peakRatio = static_cast<double>(peakBytes - before) / fileBytes;
        setRatio = static_cast<double>(dictionary.words().memoryBytes()) / fileBytes;
    }
    state.counters["set/file"] = setRatio;
    state.counters["words"] = static_cast<double>(Dictionary(file).words().size());
    state.counters["held/file"] = heldRatio;
    state.counters["peak/file"] = peakRatio;
}
// 0: the load at start-up; 1: with the first check, which makes the index.
BENCHMARK(BM_LoadWordList)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Runs a program to its end with its output thrown away; false when it failed.
bool runProcess(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The reference of the whole-process load: cat of the file.
void BM_CatProcess(benchmark::State& state) {
    const std::string file = wordListFile().string();
    for (auto _ : state)
        if (!runProcess({"cat", file})) state.SkipWithError("cat failed");
}
BENCHMARK(BM_CatProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor of a C++ process (the program started with nothing to do).
void BM_EmptyProcess(benchmark::State& state) {
    for (auto _ : state)
        if (!runProcess({WD_LOAD_WORD_LIST})) state.SkipWithError("load_word_list failed");
}
BENCHMARK(BM_EmptyProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

// A process that loads the word list as the game does at start-up and exits (1: and checks
// one word first, which makes the index).
void BM_LoadWordListProcess(benchmark::State& state) {
    const std::string file = wordListFile().string();
    std::vector<std::string> argv{WD_LOAD_WORD_LIST, file};
    if (state.range(0) == 1) argv.emplace_back("CAT");
    for (auto _ : state)
        if (!runProcess(argv)) state.SkipWithError("load_word_list failed");
}
BENCHMARK(BM_LoadWordListProcess)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The figure to compare: the load as a whole process against `cat` of the file, started
// in turn many times (so that both meet the same load on the machine), each the median
// of its runs; the floor of a C++ process beside them.
void BM_LoadWordListProcessAgainstCat(benchmark::State& state) {
    const std::string file = wordListFile().string();
    using Ms = std::chrono::duration<double, std::milli>;
    auto timed = [](const std::vector<std::string>& argv) {
        const auto start = std::chrono::steady_clock::now();
        const bool ok = runProcess(argv);
        return ok ? Ms(std::chrono::steady_clock::now() - start).count() : -1.0;
    };
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    std::vector<double> cat, load, empty;
    for (auto _ : state) {
        for (int i = 0; i < 201; ++i) {
            cat.push_back(timed({"cat", file}));
            load.push_back(timed({WD_LOAD_WORD_LIST, file}));
            empty.push_back(timed({WD_LOAD_WORD_LIST}));
            if (cat.back() < 0 || load.back() < 0 || empty.back() < 0) state.SkipWithError("a process failed");
        }
    }
    state.counters["cat_ms"] = median(cat);
    state.counters["load_ms"] = median(load);
    state.counters["empty_ms"] = median(empty);
    state.counters["load/cat"] = median(load) / median(cat);
}
BENCHMARK(BM_LoadWordListProcessAgainstCat)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// Many distinct words, as a game checks them: every word of the list and as many that are
// not in it (each a listed word with one letter changed or added), shuffled.
const std::vector<std::string>& queries() {
    static const std::vector<std::string> all = [] {
        std::vector<std::string> listed;
        std::ifstream in(wordListFile());
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) listed.push_back(line);
        const std::vector<std::string> sorted = listed;
        auto isListed = [&](const std::string& w) { return std::binary_search(sorted.begin(), sorted.end(), w); };
        std::mt19937 random(24);
        std::vector<std::string> out = listed;
        for (const std::string& w : listed) {
            std::string absent = w;
            for (int tries = 0; tries < 26 && isListed(absent); ++tries) {
                absent = w;
                if (tries % 2) absent += static_cast<char>('A' + random() % 26);
                else absent[random() % absent.size()] = static_cast<char>('A' + random() % 26);
            }
            if (!isListed(absent)) out.push_back(absent);
        }
        std::shuffle(out.begin(), out.end(), random);
        return out;
    }();
    return all;
}

void BM_WordCheckManyDistinctWords(benchmark::State& state) {
    const Dictionary dictionary(wordListFile());
    const std::vector<std::string>& words = queries();
    std::size_t i = 0, found = 0;
    for (auto _ : state) {
        found += dictionary.words().contains(words[i]);
        if (++i == words.size()) i = 0;
    }
    benchmark::DoNotOptimize(found);
    state.SetItemsProcessed(state.iterations());
    state.counters["distinct"] = static_cast<double>(words.size());
    state.counters["present"] = static_cast<double>(dictionary.words().size()) / static_cast<double>(words.size());
}
BENCHMARK(BM_WordCheckManyDistinctWords);

// The reference: a binary search over the sorted list, for the same words.
void BM_WordCheckBinarySearchReference(benchmark::State& state) {
    std::vector<std::string> sorted;
    std::ifstream in(wordListFile());
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) sorted.push_back(line);
    std::sort(sorted.begin(), sorted.end());
    const std::vector<std::string>& words = queries();
    std::size_t i = 0, found = 0;
    for (auto _ : state) {
        found += std::binary_search(sorted.begin(), sorted.end(), words[i]);
        if (++i == words.size()) i = 0;
    }
    benchmark::DoNotOptimize(found);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WordCheckBinarySearchReference);

}  // namespace

void* operator new(std::size_t size) {
    auto* p = static_cast<std::size_t*>(std::malloc(size + sizeof(std::max_align_t)));
    if (!p) throw std::bad_alloc();
    *p = size;
    liveBytes += size;
    if (liveBytes > peakBytes) peakBytes = liveBytes;
    return reinterpret_cast<char*>(p) + sizeof(std::max_align_t);
}
void operator delete(void* ptr) noexcept {
    if (!ptr) return;
    auto* p = reinterpret_cast<std::size_t*>(static_cast<char*>(ptr) - sizeof(std::max_align_t));
    liveBytes -= *p;
    std::free(p);
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete[](void* ptr) noexcept { operator delete(ptr); }
void operator delete(void* ptr, std::size_t) noexcept { operator delete(ptr); }
void operator delete[](void* ptr, std::size_t) noexcept { operator delete(ptr); }
