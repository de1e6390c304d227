/*
 * Decodes a binary property list from its end: the trailer says how wide offsets and references
 * are, how many objects there are, which is on top and where the offset table lies. run() loads
 * that table, then object() and decode() descend from the top object, and array() and dictionary()
 * call object() again for their members. Objects are kept by number once decoded, so later
 * references reuse them. A none from any level is passed up and ends the whole parse.
 */
#include "core/BinaryPListParser.h"

#include <fstream>
#include <system_error>

#include "core/Bit32.h"

namespace wd {
namespace {

constexpr std::size_t kTrailerSize = 32;
// Containers nested deeper than this are refused rather than risking the stack.
constexpr int kMaxDepth = 512;

enum class Kind : std::uint8_t {
    Simple = 0, Integer = 1, Real = 2, Date = 3, Data = 4, Ascii = 5, Utf16 = 6,
    Array = 10, Set = 12, Dictionary = 13,
};

class Decoder {
public:
    explicit Decoder(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::optional<PListValue> run() {
        if (bytes_.size() < kTrailerSize) return std::nullopt;
        const std::size_t t = bytes_.size() - kTrailerSize;
        offsetSize_ = number(t, 7);
        refSize_ = bytes_[t + 7];
        count_ = number(t + 8, 8);
        const std::uint32_t top = number(t + 16, 8);
        const std::uint64_t tableAt = number(t + 24, 8);
        // Zero-sized entries would let a tiny file claim billions of objects.
        if (offsetSize_ == 0 || refSize_ == 0) return std::nullopt;
        // Both factors are below 2^32, so the product cannot overflow 64 bits. Passing this check
        // also bounds count_ by the input size before anything is reserved.
        if (!fits(tableAt, std::uint64_t{count_} * offsetSize_)) return std::nullopt;
        offsets_.reserve(count_);
        for (std::uint64_t n = 0; n < count_; ++n) {
            offsets_.push_back(number(static_cast<std::size_t>(tableAt + n * offsetSize_),
                                      offsetSize_));
        }
        // Indexed by object number like offsets_, so all three must have count_ entries before
        // object() runs.
        decoded_.resize(count_);
        state_.assign(count_, State::Unseen);
        return object(top, 0);
    }

private:
    enum class State : std::uint8_t { Unseen, InProgress, Done };

    // Subtracts instead of adding, so a huge length cannot wrap round. With 100 bytes, at 90 a
    // length of 10 fits and 11 does not.
    [[nodiscard]] bool fits(std::uint64_t at, std::uint64_t length) const {
        return at <= bytes_.size() && length <= bytes_.size() - at;
    }

    // Big-endian, byte by byte with the 32-bit shift: only the last four bytes count.
    [[nodiscard]] std::uint32_t number(std::size_t at, std::uint64_t length) const {
        // The bytes 01 02 give 1 << 8 | 2 = 258. Callers check the range first; there is no bounds
        // check here.
        std::uint32_t value = 0;
        for (std::uint64_t i = 0; i < length; ++i) {
            value |= bit32::lshift(bytes_[at + i], 8 * (length - 1 - i));
        }
        return value;
    }

    std::optional<PListValue> object(std::uint32_t n, int depth) {
        // An object number past the table yields this text and decoding goes on.
        if (n >= count_) return PListValue{std::string("Not found!")};
        if (state_[n] == State::Done) return decoded_[n];
        // Meeting an object still in progress means it contains itself. A finished one was
        // answered above, so sharing a container is not mistaken for a cycle.
        if (state_[n] == State::InProgress || depth > kMaxDepth) return std::nullopt;
        state_[n] = State::InProgress;
        auto value = decode(offsets_[n], depth);
        if (!value) return std::nullopt;
        decoded_[n] = *value;
        state_[n] = State::Done;
        return value;
    }

    // The length of a string or container at `at` and where its contents start.
    std::optional<std::pair<std::uint64_t, std::uint64_t>> lengthAt(std::uint64_t at,
                                                                     std::uint32_t info) const {
        // Marker 0x53 holds its length, 3, and the contents follow at once. In 0x5F 0x10 0x14 the
        // 15 says an integer object comes next: one byte, 20, with the contents at at + 3.
        if (info != 15) return std::pair<std::uint64_t, std::uint64_t>{info, at + 1};
        if (!fits(at + 1, 1)) return std::nullopt;
        const std::uint8_t marker = bytes_[at + 1];
        if (bit32::rshift(marker, 4) != static_cast<std::uint32_t>(Kind::Integer)) return std::nullopt;
        const std::uint64_t size = std::uint64_t{1} << bit32::band(marker, 0x0F);
        if (!fits(at + 2, size)) return std::nullopt;
        return std::pair<std::uint64_t, std::uint64_t>{number(at + 2, size), at + 2 + size};
    }

    std::optional<PListValue> decode(std::uint64_t at, int depth) {
        if (!fits(at, 1)) return std::nullopt;
        const std::uint8_t marker = bytes_[at];
        const auto kind = static_cast<Kind>(bit32::rshift(marker, 4));
        const std::uint32_t info = bit32::band(marker, 0x0F);
        switch (kind) {
            case Kind::Simple:
                if (info == 8) return PListValue{false};
                if (info == 9) return PListValue{true};
                return PListValue{};
            case Kind::Integer: {
                // The low half is a power of two: 0x11 means 2 bytes, 0x12 means 4.
                const std::uint64_t size = std::uint64_t{1} << info;
                if (!fits(at + 1, size)) return std::nullopt;
                return PListValue{number(at + 1, size)};
            }
            case Kind::Real: return PListValue{std::string("Real")};
            case Kind::Date: return PListValue{std::string("Date")};
            case Kind::Data: return PListValue{std::string("Data")};
            case Kind::Set: return PListValue{std::string("Set")};
            case Kind::Ascii:
            case Kind::Utf16: {
                const auto length = lengthAt(at, info);
                if (!length) return std::nullopt;
                // UTF-16 lengths count two-byte units, so 5 units take 10 bytes.
                const std::uint64_t size = kind == Kind::Utf16 ? 2 * length->first : length->first;
                if (!fits(length->second, size)) return std::nullopt;
                const auto* start = bytes_.data() + length->second;
                return PListValue{std::string(start, start + size)};
            }
            case Kind::Array: return array(at, info, depth);
            case Kind::Dictionary: return dictionary(at, info, depth);
        }
        // Markers whose high half matches no Kind, such as 7, end up here as an empty value.
        return PListValue{};
    }

    std::optional<PListValue> array(std::uint64_t at, std::uint32_t info, int depth) {
        const auto length = lengthAt(at, info);
        // Checked before the reserve, so a claimed length cannot allocate more items than the
        // input has references for.
        if (!length || !fits(length->second, length->first * refSize_)) return std::nullopt;
        auto list = std::make_shared<PListList>();
        list->items.reserve(length->first);
        for (std::uint64_t i = 0; i < length->first; ++i) {
            auto item = object(reference(length->second, i), depth + 1);
            if (!item) return std::nullopt;
            list->items.push_back(std::move(*item));
        }
        return PListValue{std::shared_ptr<const PListList>(std::move(list))};
    }

    std::optional<PListValue> dictionary(std::uint64_t at, std::uint32_t info, int depth) {
        const auto length = lengthAt(at, info);
        // All key references come first, then all value references: with 3 entries, pair 1 uses
        // references 1 and 4.
        if (!length || !fits(length->second, 2 * length->first * refSize_)) return std::nullopt;
        auto map = std::make_shared<PListMap>();
        for (std::uint64_t i = 0; i < length->first; ++i) {
            auto key = object(reference(length->second, i), depth + 1);
            if (!key) return std::nullopt;
            auto asKey = toKey(*key);
            if (!asKey) return std::nullopt;
            auto value = object(reference(length->second, length->first + i), depth + 1);
            if (!value) return std::nullopt;
            // With a repeated key the last value wins.
            map->entries.insert_or_assign(std::move(*asKey), std::move(*value));
        }
        return PListValue{std::shared_ptr<const PListMap>(std::move(map))};
    }

    [[nodiscard]] std::uint32_t reference(std::uint64_t start, std::uint64_t index) const {
        return number(static_cast<std::size_t>(start + index * refSize_), refSize_);
    }

    // Containers and the empty value cannot be keys and make dictionary() fail.
    static std::optional<PListKey> toKey(const PListValue& value) {
        if (const auto* b = std::get_if<bool>(&value)) return PListKey{*b};
        if (const auto* i = std::get_if<std::uint32_t>(&value)) return PListKey{*i};
        if (const auto* s = std::get_if<std::string>(&value)) return PListKey{*s};
        return std::nullopt;
    }

    std::span<const std::uint8_t> bytes_;
    std::uint32_t offsetSize_ = 0;
    std::uint32_t refSize_ = 0;
    std::uint32_t count_ = 0;
    std::vector<std::uint32_t> offsets_;
    std::vector<PListValue> decoded_;
    std::vector<State> state_;
};

}  // namespace

// Looks only among text keys: the number 5 and the text "5" are different keys. The pointer stays
// good while the entry remains in the map.
const PListValue* PListMap::find(std::string_view key) const {
    const auto it = entries.find(PListKey{std::string(key)});
    return it == entries.end() ? nullptr : &it->second;
}

std::optional<PListValue> BinaryPListParser::parseBinaryPListAtPath(
    const std::filesystem::path& path) const {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> bytes(size);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
    // A short read counts as a failure, so a partly read file is not decoded.
    if (static_cast<std::uintmax_t>(in.gcount()) != size) return std::nullopt;
    return parseBinaryPList(bytes);
}

// Each call gets its own Decoder, and texts are copied out, so the bytes need not outlive the
// call.
std::optional<PListValue> BinaryPListParser::parseBinaryPList(
    std::span<const std::uint8_t> bytes) const {
    return Decoder(bytes).run();
}

}  // namespace wd
