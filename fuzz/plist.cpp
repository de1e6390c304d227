// A binary property list ("bplist00"): decode any bytes, then walk what came out. The
// reader must give nothing for a malformed file and never read outside it, and a file
// read twice gives the same value.
#include <vector>

#include "FuzzCheck.h"
#include "core/BinaryPListParser.h"

namespace {

bool same(const wd::PListValue& a, const wd::PListValue& b, int depth = 0);

bool sameList(const wd::PListList& a, const wd::PListList& b, int depth) {
    if (a.items.size() != b.items.size()) return false;
    for (std::size_t i = 0; i < a.items.size(); ++i)
        if (!same(a.items[i], b.items[i], depth + 1)) return false;
    return true;
}

bool sameMap(const wd::PListMap& a, const wd::PListMap& b, int depth) {
    if (a.entries.size() != b.entries.size()) return false;
    auto j = b.entries.begin();
    for (auto i = a.entries.begin(); i != a.entries.end(); ++i, ++j)
        if (!(i->first == j->first) || !same(i->second, j->second, depth + 1)) return false;
    return true;
}

// Structural equality, bounded: shared containers may be reached many times.
bool same(const wd::PListValue& a, const wd::PListValue& b, int depth) {
    if (a.index() != b.index()) return false;
    if (depth > 64) return true;
    if (const auto* l = std::get_if<std::shared_ptr<const wd::PListList>>(&a))
        return sameList(**l, *std::get<std::shared_ptr<const wd::PListList>>(b), depth);
    if (const auto* m = std::get_if<std::shared_ptr<const wd::PListMap>>(&a))
        return sameMap(**m, *std::get<std::shared_ptr<const wd::PListMap>>(b), depth);
    return a == b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A copy of exactly the input's size, so that a read past the end is caught.
    const std::vector<std::uint8_t> bytes(data, data + size);
    const wd::BinaryPListParser parser;
    const auto first = parser.parseBinaryPList(bytes);
    const auto second = parser.parseBinaryPList(bytes);
    FUZZ_REQUIRE(first.has_value() == second.has_value());
    if (first) {
        FUZZ_REQUIRE(same(*first, *second));
        if (const auto* map = std::get_if<std::shared_ptr<const wd::PListMap>>(&*first)) (void)(*map)->find("key");
    }
    return 0;
}
