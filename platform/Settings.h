#pragma once
// The program's settings, text by key. Layers, each over the one before: the built-in
// <resources>/settings.json, the user file named by WD_CONFIG, the environment
// (WD_<UPPER_SNAKE_KEY>, so parseAppId is WD_PARSE_APP_ID), then set() (the command line).
// Values are never printed: some are secrets.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class Settings {
public:
    Settings() = default;
    // Reads the files and takes a snapshot of the environment; a bad file is reported on
    // stderr (by path only) and skipped.
    [[nodiscard]] static Settings load(const std::filesystem::path& resourceDir);

    [[nodiscard]] std::optional<std::string> get(std::string_view key) const;
    [[nodiscard]] std::string getOr(std::string_view key, std::string fallback) const;
    // The fallback when the key is missing or its value is not a number of that kind.
    [[nodiscard]] long long getInt(std::string_view key, long long fallback) const;
    [[nodiscard]] double getDouble(std::string_view key, double fallback) const;
    // true/false, 1/0, yes/no, on/off; anything else gives the fallback.
    [[nodiscard]] bool getBool(std::string_view key, bool fallback) const;
    void set(std::string key, std::string value);

    // Adds a flat JSON object's members over the file layer; false (and nothing added) when
    // the text is not one.
    bool mergeJson(std::string_view text);
    // Takes the WD_* variables of the environment as the environment layer.
    void readEnvironment();
    // "parseAppId" -> "PARSE_APP_ID".
    [[nodiscard]] static std::string upperSnake(std::string_view key);

private:
    bool mergeFile(const std::filesystem::path& file);

    std::map<std::string, std::string, std::less<>> files_;
    std::map<std::string, std::string, std::less<>> environment_;  // by UPPER_SNAKE name
    std::map<std::string, std::string, std::less<>> set_;
};

}  // namespace platform
