/*
 * Reads the table file once, in the constructor, and splits it into one map per locale. A lookup
 * then searches only the map that deviceLocale_ selects, so choosing the locale again needs no
 * second read. Problems with the file go to stderr and leave the maps empty or partly filled, and
 * lookups fall back to notFound_.
 */
#include "core/LocalizedStrings.h"

#include <cstdio>
#include <iostream>
#include <utility>

#include <nlohmann/json.hpp>

namespace wd {
namespace {

std::optional<std::string> readWhole(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return std::nullopt;
    std::string text;
    char block[8192];
    for (std::size_t got; (got = std::fread(block, 1, sizeof block, f)) > 0;) text.append(block, got);
    // fread gives 0 both at the end and on an error; only ferror tells them apart, and it must be
    // asked before fclose. Without it a partly read table would pass for a whole one.
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) return std::nullopt;
    return text;
}

}  // namespace

LocalizedStrings::LocalizedStrings(const std::filesystem::path& tableFile,
                                   std::optional<std::string> deviceLocaleIdentifier)
    : deviceIdentifier_(std::move(deviceLocaleIdentifier)) {
    // Comes before the early returns below, so deviceLocale() is set even when the table cannot be
    // read.
    resetLocale();

    const std::optional<std::string> text = readWhole(tableFile);
    if (!text) {
        std::cerr << "LocalizedStrings: cannot read " << tableFile << "; every text is missing\n";
        return;
    }
    // With exceptions off, broken text gives a discarded value, which is not an object, so the one
    // check below covers both cases.
    const nlohmann::json table = nlohmann::json::parse(*text, nullptr, false);
    if (!table.is_object()) {
        std::cerr << "LocalizedStrings: " << tableFile << " is not a JSON object; every text is missing\n";
        return;
    }
    bool skipped = false;
    for (const auto& item : table.items()) {
        // Named references, not a structured binding: the lambda below captures them.
        const std::string& key = item.key();
        const auto& entry = item.value();
        if (!entry.is_object()) {
            skipped = true;
            continue;
        }
        const auto take = [&](std::string_view locale, Texts& into) {
            const auto it = entry.find(locale);
            // Each locale is taken on its own: an entry with only "en_GB" fills british_, and its
            // key gives notFound_ under en_US, not the British text.
            if (it != entry.end() && it->is_string()) into.emplace(key, it->get<std::string>());
            else skipped = true;
        };
        take(britishEnglish, british_);
        take(americanEnglish, american_);
    }
    if (skipped) std::cerr << "LocalizedStrings: " << tableFile << " has entries without both texts\n";
}

const std::string& LocalizedStrings::localize(std::string_view key) const {
    const Texts& texts = deviceLocale_ == americanEnglish ? american_ : british_;
    const auto it = texts.find(key);
    // Both results are members, so the returned reference stays valid as long as this object
    // lives.
    return it != texts.end() ? it->second : notFound_;
}

void LocalizedStrings::resetLocale() { deviceLocale_ = localeForDevice(deviceIdentifier_); }

std::string LocalizedStrings::localeForDevice(const std::optional<std::string>& identifier) {
    if (!identifier) return std::string(britishEnglish);
    const std::string_view id = *identifier == "en_CA" ? americanEnglish : std::string_view(*identifier);
    return std::string(id == americanEnglish ? americanEnglish : britishEnglish);
}

}  // namespace wd
