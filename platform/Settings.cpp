/*
 * Keeps each layer in its own map and decides between them only when a key is read, so the layers
 * can be filled in any order. The files share one map, so among them the later merge wins key by
 * key. The typed getters go through get() and convert the text at each call, giving the fallback
 * where it does not fit. Nothing here locks: set(), mergeJson() and readEnvironment() must not run
 * while another thread reads.
 */
#include "platform/Settings.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/JsonParse.h"

extern char** environ;

namespace platform {
namespace {

constexpr std::string_view envPrefix = "WD_";

// A JSON value as settings text: strings as they are, whole numbers stay whole.
std::string asText(const nlohmann::json& v) {
    // The JSON number 5.0 becomes "5.0", which getDouble reads but getInt turns down; a nested
    // object or array is kept as its JSON text.
    return v.is_string() ? v.get<std::string>() : v.dump();
}

template <class Map>
const std::string* find(const Map& map, std::string_view key) {
    auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

}  // namespace

Settings Settings::load(const std::filesystem::path& resourceDir) {
    Settings s;
    s.mergeFile(resourceDir / "settings.json");
    // An empty WD_CONFIG counts as unset.
    if (const char* user = std::getenv("WD_CONFIG"); user && *user) s.mergeFile(user);
    s.readEnvironment();
    return s;
}

bool Settings::mergeFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::cerr << "settings: cannot read " << file << "\n";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (mergeJson(text.str())) return true;
    // The parser's own message quotes the text, which may hold a secret: give the path only.
    std::cerr << "settings: " << file << " is not a flat JSON object; skipped\n";
    return false;
}

bool Settings::mergeJson(std::string_view text) {
    const auto json = parseJson(text);
    // Checked before files_ is touched, so refused text changes nothing.
    if (!json.is_object()) return false;
    for (const auto& [key, value] : json.items()) {
        // A null member is passed over, so it cannot erase a value from an earlier file.
        if (!value.is_null()) files_[key] = asText(value);
    }
    return true;
}

void Settings::readEnvironment() {
    // Variables gone since the last snapshot must not linger.
    environment_.clear();
    for (char** e = environ; e && *e; ++e) {
        const std::string_view entry(*e);
        const auto eq = entry.find('=');
        // The first '=' splits the entry, so WD_A=b=c stores "b=c" under A.
        if (eq == std::string_view::npos || !entry.starts_with(envPrefix)) continue;
        environment_[std::string(entry.substr(envPrefix.size(), eq - envPrefix.size()))] =
            std::string(entry.substr(eq + 1));
    }
}

std::string Settings::upperSnake(std::string_view key) {
    std::string out;
    for (std::size_t i = 0; i < key.size(); ++i) {
        const unsigned char c = key[i];
        const bool upper = std::isupper(c) != 0;
        if (upper && i > 0 && !out.empty() && out.back() != '_') {
            const unsigned char prev = key[i - 1];
            const bool nextLower =
                i + 1 < key.size() && std::islower(static_cast<unsigned char>(key[i + 1]));
            if (!std::isupper(prev) || nextLower) out += '_';  // fooBar, APIKey
        }
        out += static_cast<char>(std::toupper(c));
    }
    return out;
}

std::optional<std::string> Settings::get(std::string_view key) const {
    // An empty string counts as found and hides the layers below.
    if (const auto* v = find(set_, key)) return *v;
    if (const auto* v = find(environment_, upperSnake(key))) return *v;
    if (const auto* v = find(files_, key)) return *v;
    return std::nullopt;
}

std::string Settings::getOr(std::string_view key, std::string fallback) const {
    auto v = get(key);
    return v ? std::move(*v) : std::move(fallback);
}

long long Settings::getInt(std::string_view key, long long fallback) const {
    const auto v = get(key);
    if (!v) return fallback;
    long long out = 0;
    const auto [end, err] = std::from_chars(v->data(), v->data() + v->size(), out);
    // The whole text must be a number: "12px", " 12", "+12" and a value too large for the type all
    // give the fallback, even if a lower layer holds a good one.
    return err == std::errc{} && end == v->data() + v->size() ? out : fallback;
}

double Settings::getDouble(std::string_view key, double fallback) const {
    const auto v = get(key);
    if (!v) return fallback;
    double out = 0;
    const auto [end, err] = std::from_chars(v->data(), v->data() + v->size(), out);
    return err == std::errc{} && end == v->data() + v->size() ? out : fallback;
}

bool Settings::getBool(std::string_view key, bool fallback) const {
    auto v = get(key);
    if (!v) return fallback;
    std::transform(v->begin(), v->end(), v->begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (*v == "true" || *v == "1" || *v == "yes" || *v == "on") return true;
    if (*v == "false" || *v == "0" || *v == "no" || *v == "off") return false;
    return fallback;
}

void Settings::set(std::string key, std::string value) { set_[std::move(key)] = std::move(value); }

}  // namespace platform
