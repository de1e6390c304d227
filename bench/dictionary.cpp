// Loading the word list at start-up and checking a word, against reading the file alone.
// Memory: heap bytes still held after the load, over the file's size.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "core/Dictionary.h"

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
BENCHMARK(BM_ReadFileOnly)->Unit(benchmark::kMillisecond);

void BM_LoadWordList(benchmark::State& state) {
    const std::filesystem::path file = wordListFile();
    const double fileBytes = static_cast<double>(std::filesystem::file_size(file));
    double heldRatio = 0, peakRatio = 0, words = 0;
    for (auto _ : state) {
        const std::size_t before = liveBytes;
        peakBytes = liveBytes;
        const Dictionary dictionary(file);
        benchmark::DoNotOptimize(&dictionary);
        heldRatio = static_cast<double>(liveBytes - before) / fileBytes;
        peakRatio = static_cast<double>(peakBytes - before) / fileBytes;
        words = static_cast<double>(dictionary.words().size());
    }
    state.counters["words"] = words;
    state.counters["held/file"] = heldRatio;
    state.counters["peak/file"] = peakRatio;
}
BENCHMARK(BM_LoadWordList)->Unit(benchmark::kMillisecond);

void BM_WordCheck(benchmark::State& state) {
    const Dictionary dictionary(wordListFile());
    const std::vector<std::string> words = {"CAT", "ZYMURGY", "QUIXOTIC", "AARDVARK", "XYZZY", "cat", "WENDRAKE", "QI"};
    std::size_t i = 0, found = 0;
    for (auto _ : state) {
        found += dictionary.words().contains(words[i++ % words.size()]);
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_WordCheck);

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
