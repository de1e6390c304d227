#pragma once
// The user-visible texts by message key, in the locale chosen from the device's.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace wd {

class LocalizedStrings {
public:
    static constexpr std::string_view britishEnglish = "en_GB";
    static constexpr std::string_view americanEnglish = "en_US";
    // What a key without a text in the chosen locale gives.
    static constexpr std::string_view stringNotFound = "Error! String Not Found";

    // tableFile: JSON, key -> {"en_GB": text, "en_US": text}. A missing or broken file
    // leaves the table empty (reported once on stderr); every key then gives stringNotFound.
    LocalizedStrings(const std::filesystem::path& tableFile, std::optional<std::string> deviceLocaleIdentifier);

    // The key's text in deviceLocale(), or stringNotFound.
    [[nodiscard]] const std::string& localize(std::string_view key) const;
    // "en_GB" or "en_US"; also part of the names of the text documents and help texts.
    [[nodiscard]] const std::string& deviceLocale() const { return deviceLocale_; }
    // Chooses deviceLocale() again from the device's identifier (the constructor does).
    void resetLocale();

    // "en_US" for the device locales en_US and en_CA, "en_GB" for en_GB and for anything
    // else (another language or region, or none).
    [[nodiscard]] static std::string localeForDevice(const std::optional<std::string>& identifier);

private:
    using Texts = std::map<std::string, std::string, std::less<>>;

    std::optional<std::string> deviceIdentifier_;
    std::string deviceLocale_;
    Texts british_;
    Texts american_;
    std::string notFound_{stringNotFound};
};

}  // namespace wd
