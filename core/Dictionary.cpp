#include "core/Dictionary.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <iostream>
#include <limits>
#include <optional>

namespace wd {

// A read-only private mapping of the whole file.
struct WordSet::Mapping {
    void* address = MAP_FAILED;
    std::size_t length = 0;
    ~Mapping() {
        if (address != MAP_FAILED) ::munmap(address, length);
    }
};

namespace {

std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
    h = (h ^ v) * 0xBF58476D1CE4E5B9ull;
    return h ^ (h >> 31);
}

std::uint64_t finish(std::uint64_t h) {
    h ^= h >> 32;
    h *= 0xD6E8FEB86659FD93ull;
    return h ^ (h >> 32);
}

std::uint64_t load8(const char* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

// Hashes eight bytes at a time. `readable` bytes from word.data() may be read (at least the
// word's own): where eight are, the last part is one load with the bytes beyond masked off.
std::uint64_t hashOf(std::string_view word, std::size_t readable) {
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ word.size();
    const char* p = word.data();
    std::size_t n = word.size();
    for (; n >= 8; p += 8, n -= 8, readable -= 8) h = mix(h, load8(p));
    if (n > 0) {
        std::uint64_t v = 0;
        if (readable >= 8) {
            v = load8(p) & (~std::uint64_t{0} >> (64 - 8 * n));
        } else {
            for (std::size_t k = 0; k < n; ++k) v |= std::uint64_t{static_cast<unsigned char>(p[k])} << (8 * k);
        }
        h = mix(h, v);
    }
    return finish(h);
}

// The number of lines when the text is one word and a line feed per line (no CR, no empty
// line, a last line feed): one pass that the compiler turns into vector code.
std::optional<std::size_t> cleanLines(std::string_view text) {
    if (text.empty()) return 0;
    if (text.front() == '\n' || text.back() != '\n') return std::nullopt;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t lines = 1;  // the last one
    unsigned bad = 0;
    // Counted in blocks of 255 bytes with byte-wide sums, which the vector code keeps in
    // byte lanes (a sum as wide as the total would take eight lanes' room per byte).
    for (std::size_t i = 0; i + 1 < n;) {
        const std::size_t blockEnd = std::min(n - 1, i + 255);
        unsigned char count = 0, badInBlock = 0;
        for (; i < blockEnd; ++i) {
            const unsigned char nl = p[i] == '\n';
            count = static_cast<unsigned char>(count + nl);
            badInBlock |= static_cast<unsigned char>((p[i] == '\r') | (nl & (p[i + 1] == '\n')));
        }
        lines += count;
        bad |= badInBlock;
    }
    if (bad != 0) return std::nullopt;
    return lines;
}

std::uint8_t tagOf(std::uint64_t h) { return static_cast<std::uint8_t>(h >> 56); }

}  // namespace

WordSet::WordSet() = default;
WordSet::~WordSet() = default;

std::size_t WordSet::size() const {
    if (!indexed_) index();
    return size_;
}

bool WordSet::matches(std::uint32_t start, std::string_view word) const {
    const std::size_t end = static_cast<std::size_t>(start) + word.size();
    return end < text_.size() && text_[end] == '\n' && std::memcmp(text_.data() + start, word.data(), word.size()) == 0;
}

bool WordSet::contains(std::string_view word) const {
    if (text_.empty() || word.find('\n') != std::string_view::npos) return false;
    if (!indexed_) index();
    const std::uint64_t h = hashOf(word, word.size());
    const std::uint32_t tagMask = (1u << tagBits_) - 1;
    const std::uint32_t tag = tagOf(h) & tagMask;
    for (std::size_t i = h & mask_;; i = (i + 1) & mask_) {
        const std::uint32_t slot = slots_[i];
        if (slot == 0) return false;
        if ((slot & tagMask) == tag && matches((slot >> tagBits_) - 1, word)) return true;
    }
}

void WordSet::index() const {
    indexed_ = true;
    // Under half full, so that a missing word ends its probe within a slot or two.
    const std::size_t capacity = std::bit_ceil(std::max<std::size_t>(16, lines_ * 2));
    mask_ = capacity - 1;
    slots_.assign(capacity, 0);
    // Room for every start + 1 above the tag's bits.
    const unsigned startBits = static_cast<unsigned>(std::bit_width(text_.size() + 1));
    tagBits_ = startBits >= 32 ? 0 : std::min(8u, 32 - startBits);
    const std::uint32_t tagMask = (1u << tagBits_) - 1;
    size_ = 0;
    // The slots are met in random order: each word's slot is fetched some words before it
    // is filled, so that the fetches overlap instead of waiting one after another.
    struct Pending {
        std::uint32_t start, length;
        std::size_t slot;
        std::uint8_t tag;
    };
    constexpr std::size_t kAhead = 16;
    Pending ahead[kAhead];
    std::size_t queued = 0;
    auto insert = [&](const Pending& p) {
        const std::string_view word(text_.data() + p.start, p.length);
        const std::uint32_t tag = p.tag & tagMask;
        std::size_t i = p.slot;
        for (; slots_[i] != 0; i = (i + 1) & mask_)
            if ((slots_[i] & tagMask) == tag && matches((slots_[i] >> tagBits_) - 1, word)) return;  // a repeated word
        slots_[i] = (p.start + 1) << tagBits_ | tag;
        ++size_;
    };
    const char* const begin = text_.data();
    const std::size_t total = text_.size();
    for (std::size_t start = 0; start < total;) {
        const auto* end = static_cast<const char*>(std::memchr(begin + start, '\n', total - start));
        const auto length = static_cast<std::uint32_t>(end - (begin + start));
        const std::uint64_t h = hashOf({begin + start, length}, total - start);
        const Pending p{static_cast<std::uint32_t>(start), length, static_cast<std::size_t>(h & mask_), tagOf(h)};
        __builtin_prefetch(&slots_[p.slot], 1);
        if (queued >= kAhead) insert(ahead[queued % kAhead]);
        ahead[queued++ % kAhead] = p;
        start += length + 1;
    }
    for (std::size_t k = queued > kAhead ? queued - kAhead : 0; k < queued; ++k) insert(ahead[k % kAhead]);
}

Dictionary::Dictionary(const std::filesystem::path& wordListFile) {
    auto fail = [&](const std::string& why) {
        loadProblem_ = why;
        std::cerr << "Dictionary: " << loadProblem_ << "; every word will fail the word check\n";
    };
    const int fd = ::open(wordListFile.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        if (fd >= 0) ::close(fd);
        fail("cannot read the word list " + wordListFile.string());
        return;
    }
    const auto length = static_cast<std::size_t>(info.st_size);
    if (length >= std::numeric_limits<std::uint32_t>::max()) {
        ::close(fd);
        fail("the word list " + wordListFile.string() + " is too large");
        return;
    }
    WordSet& set = words_;
    set.mapping_ = std::make_unique<WordSet::Mapping>();
    if (length > 0) {
        set.mapping_->address = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
        set.mapping_->length = length;
    }
    ::close(fd);
    if (length > 0 && set.mapping_->address == MAP_FAILED) {
        set.mapping_.reset();
        fail("cannot read the word list " + wordListFile.string());
        return;
    }
    const std::string_view file =
        length > 0 ? std::string_view(static_cast<const char*>(set.mapping_->address), length) : std::string_view();

    // The list the game ships is already one word and a line feed per line (its maker checks
    // that it is sorted and unique), so it is used as it lies on disk. Any other shape is
    // rewritten so: a trailing CR dropped, empty lines skipped, a last line feed added.
    if (const auto lines = cleanLines(file)) {
        set.text_ = file;
        set.lines_ = *lines;
        return;
    }
    std::string& out = set.owned_;
    out.reserve(file.size() + 1);
    for (std::size_t read = 0; read < file.size();) {
        std::size_t lineEnd = file.find('\n', read);
        if (lineEnd == std::string_view::npos) lineEnd = file.size();
        std::size_t wordEnd = lineEnd;
        if (wordEnd > read && file[wordEnd - 1] == '\r') --wordEnd;
        if (wordEnd > read) {
            out.append(file.substr(read, wordEnd - read));
            out += '\n';
            ++set.lines_;
        }
        read = lineEnd + 1;
    }
    set.mapping_.reset();
    set.text_ = out;
}

}  // namespace wd
