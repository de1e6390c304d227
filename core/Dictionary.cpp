#include "core/Dictionary.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <limits>
#include <memory>
#include <utility>

namespace wd {
namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// The whole file in one read, or false.
bool readWhole(const std::filesystem::path& file, std::string& out) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return false;
    const std::unique_ptr<std::FILE, FileCloser> f(std::fopen(file.c_str(), "rb"));
    if (!f) return false;
    if (std::fseek(f.get(), 0, SEEK_END) != 0) return false;
    const long size = std::ftell(f.get());
    if (size < 0 || std::fseek(f.get(), 0, SEEK_SET) != 0) return false;
    out.resize(static_cast<std::size_t>(size));
    const std::size_t got = std::fread(out.data(), 1, out.size(), f.get());
    out.resize(got);
    return !std::ferror(f.get());
}

}  // namespace

bool WordSet::contains(std::string_view word) const {
    std::size_t low = 0, high = size();  // the first word not below `word` lies in [low, high]
    while (low < high) {
        const std::size_t mid = low + (high - low) / 2;
        if (wordAt(mid) < word) low = mid + 1;
        else high = mid;
    }
    return low < size() && wordAt(low) == word;
}

Dictionary::Dictionary(const std::filesystem::path& wordListFile) {
    std::string& text = words_.text_;
    if (!readWhole(wordListFile, text)) {
        loadProblem_ = "cannot read the word list " + wordListFile.string();
    } else if (text.size() >= std::numeric_limits<std::uint32_t>::max()) {
        loadProblem_ = "the word list " + wordListFile.string() + " is too large";
    }
    if (!loadProblem_.empty()) {
        text.clear();
        std::cerr << "Dictionary: " << loadProblem_ << "; every word will fail the word check\n";
        return;
    }

    // Compacts the lines in place to "word\n" each (dropping CRs and empty lines), noting
    // where each starts; the text never grows except by a final '\n'.
    std::vector<std::uint32_t>& starts = words_.starts_;
    starts.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 2);
    const std::size_t size = text.size();
    std::size_t read = 0;
    std::size_t write = 0;
    while (read < size) {
        const void* found = std::memchr(text.data() + read, '\n', size - read);
        const std::size_t lineEnd = found ? static_cast<std::size_t>(static_cast<const char*>(found) - text.data()) : size;
        std::size_t wordEnd = lineEnd;
        if (wordEnd > read && text[wordEnd - 1] == '\r') --wordEnd;
        if (wordEnd > read) {
            const std::size_t length = wordEnd - read;
            if (write != read) std::memmove(text.data() + write, text.data() + read, length);
            starts.push_back(static_cast<std::uint32_t>(write));
            write += length;
            if (write < text.size()) text[write] = '\n';
            else text.push_back('\n');
            ++write;
        }
        read = lineEnd + 1;
    }
    text.resize(write);
    starts.push_back(static_cast<std::uint32_t>(write));

    // A list that is not sorted and unique (not the one the game ships) is rebuilt so.
    bool ordered = true;
    for (std::size_t i = 1; ordered && i < words_.size(); ++i) ordered = words_.wordAt(i - 1) < words_.wordAt(i);
    if (!ordered) {
        std::vector<std::string_view> sorted;
        sorted.reserve(words_.size());
        for (std::size_t i = 0; i < words_.size(); ++i) sorted.push_back(words_.wordAt(i));
        std::sort(sorted.begin(), sorted.end());
        sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
        std::string rebuilt;
        rebuilt.reserve(text.size());
        std::vector<std::uint32_t> rebuiltStarts;
        rebuiltStarts.reserve(sorted.size() + 1);
        for (const std::string_view w : sorted) {
            rebuiltStarts.push_back(static_cast<std::uint32_t>(rebuilt.size()));
            rebuilt.append(w);
            rebuilt += '\n';
        }
        rebuiltStarts.push_back(static_cast<std::uint32_t>(rebuilt.size()));
        text = std::move(rebuilt);
        starts = std::move(rebuiltStarts);
    }
}

}  // namespace wd
