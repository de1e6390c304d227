#pragma once
// Fills "%s" places in a pattern with texts. The pattern is the game's own (a localised
// sentence); the arguments may be outside text (usernames, chat, words) and are inserted
// as they are: never read as a format, never scanned again for places.
#include <concepts>
#include <initializer_list>
#include <string>
#include <string_view>

namespace wd {

// One argument: a text, or a whole number written in decimal.
class FormatArg {
public:
    FormatArg(std::string_view text) : text_(text) {}  // NOLINT: implicit on purpose
    FormatArg(const char* text) : text_(text ? text : "") {}  // NOLINT
    FormatArg(const std::string& text) : text_(text) {}  // NOLINT
    template <std::integral T>
        requires(!std::same_as<T, bool> && !std::same_as<T, char>)
    FormatArg(T number) : owned_(std::to_string(number)), text_(owned_) {}  // NOLINT
    FormatArg(const FormatArg&) = delete;
    FormatArg& operator=(const FormatArg&) = delete;

    [[nodiscard]] std::string_view text() const { return text_; }

private:
    std::string owned_;
    std::string_view text_;
};

// Each "%s" takes the next argument ("" once they run out); "%%" gives "%"; any other
// "%" stays as it stands; arguments beyond the places are left out.
[[nodiscard]] std::string formatText(std::string_view pattern, std::initializer_list<FormatArg> args);

}  // namespace wd
