#pragma once
// The editing model behind text fields and text boxes: valid UTF-8 text, a caret and a
// selection, changed only on character boundaries. No drawing here.
//
// Positions are byte offsets into the text, always on a character boundary; the changes
// reported count characters (code points), as the input events do.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// One edit: at character `start`, `numDeleted` characters went and `newCharacters` came.
struct TextChange {
    std::size_t start = 0;
    std::size_t numDeleted = 0;
    std::string newCharacters;
};

// The text as valid UTF-8: each broken byte sequence becomes U+FFFD.
[[nodiscard]] std::string validUtf8(std::string_view text);
// The number of characters in valid UTF-8 text.
[[nodiscard]] std::size_t utf8Length(std::string_view text);
// The byte offset of character `index` (the end when the text is shorter).
[[nodiscard]] std::size_t utf8Offset(std::string_view text, std::size_t index);
// The start of the character before `pos`, and the end of the one at `pos`.
[[nodiscard]] std::size_t utf8Previous(std::string_view text, std::size_t pos);
[[nodiscard]] std::size_t utf8Next(std::string_view text, std::size_t pos);

class TextEditor {
public:
    [[nodiscard]] const std::string& text() const { return text_; }
    [[nodiscard]] std::size_t caret() const { return caret_; }
    [[nodiscard]] std::size_t anchor() const { return anchor_; }
    [[nodiscard]] bool hasSelection() const { return caret_ != anchor_; }
    [[nodiscard]] std::size_t selectionStart() const { return caret_ < anchor_ ? caret_ : anchor_; }
    [[nodiscard]] std::size_t selectionEnd() const { return caret_ < anchor_ ? anchor_ : caret_; }

    // New text (made valid); the caret keeps its character index as far as the text reaches.
    void setText(std::string_view text);
    // Puts the caret at a byte offset (moved back onto a boundary), dropping the selection.
    void moveTo(std::size_t pos);
    // Selects the characters from `anchor` to `caret` (byte offsets, made boundaries).
    void select(std::size_t anchor, std::size_t caret);
    void selectAll();
    // One character left or right; a selection collapses to its start or end instead.
    void moveLeft();
    void moveRight();

    // Typing or pasting: `s` (made valid) replaces the selection; none when nothing changed.
    std::optional<TextChange> insert(std::string_view s);
    // Backspace and Delete: the selection, else the character before or after the caret.
    std::optional<TextChange> deleteBackward();
    std::optional<TextChange> deleteForward();

private:
    std::optional<TextChange> replace(std::size_t from, std::size_t to, std::string_view with);
    [[nodiscard]] std::size_t boundary(std::size_t pos) const;

    std::string text_;
    std::size_t caret_ = 0, anchor_ = 0;
};

}  // namespace platform
