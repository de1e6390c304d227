/*
 * Edits UTF-8 text through a caret and an anchor, both byte offsets that are kept on character
 * starts. Typing and deleting meet in replace(), which collapses the selection and reports the
 * change counted in characters, not bytes. Text from outside passes through validUtf8() first,
 * since the stepping functions rely on well-formed sequences.
 */
#include "platform/TextEditor.h"

#include <glib.h>

#include <algorithm>

namespace platform {
namespace {

// Bytes of the form 10xxxxxx continue a character: "é" is C3 A9, and only A9 matches.
bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

std::string validUtf8(std::string_view text) {
    if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr) &&
        text.find('\0') == std::string_view::npos)
        return std::string(text);
    gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
    std::string out(valid);  // a NUL byte ends the text, as it would on screen
    g_free(valid);
    return out;
}

std::size_t utf8Length(std::string_view text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return !isContinuation(static_cast<unsigned char>(c)); }));
}

// An index past the last character gives the end of the text.
std::size_t utf8Offset(std::string_view text, std::size_t index) {
    std::size_t pos = 0;
    for (std::size_t i = 0; i < index && pos < text.size(); ++i) pos = utf8Next(text, pos);
    return pos;
}

std::size_t utf8Previous(std::string_view text, std::size_t pos) {
    pos = std::min(pos, text.size());
    if (pos == 0) return 0;
    --pos;
    while (pos > 0 && isContinuation(static_cast<unsigned char>(text[pos]))) --pos;
    return pos;
}

std::size_t utf8Next(std::string_view text, std::size_t pos) {
    if (pos >= text.size()) return text.size();
    ++pos;
    while (pos < text.size() && isContinuation(static_cast<unsigned char>(text[pos]))) ++pos;
    return pos;
}

// Moves an offset inside a character back to its start: in "aé", 2 becomes 1, and anything above 3
// becomes 3.
std::size_t TextEditor::boundary(std::size_t pos) const {
    pos = std::min(pos, text_.size());
    while (pos > 0 && pos < text_.size() && isContinuation(static_cast<unsigned char>(text_[pos]))) --pos;
    return pos;
}

// The caret keeps its place by characters, not bytes, and stops at the end of a shorter text; the
// selection is lost.
void TextEditor::setText(std::string_view text) {
    const std::size_t caretChars = utf8Length(std::string_view(text_).substr(0, caret_));
    text_ = validUtf8(text);
    caret_ = anchor_ = utf8Offset(text_, caretChars);
}

void TextEditor::moveTo(std::size_t pos) { caret_ = anchor_ = boundary(pos); }

void TextEditor::select(std::size_t anchor, std::size_t caret) {
    anchor_ = boundary(anchor);
    caret_ = boundary(caret);
}

void TextEditor::selectAll() { select(0, text_.size()); }

void TextEditor::moveLeft() {
    // With a selection, the caret only goes to its left edge, without a further step.
    if (hasSelection()) moveTo(selectionStart());
    else moveTo(utf8Previous(text_, caret_));
}

void TextEditor::moveRight() {
    if (hasSelection()) moveTo(selectionEnd());
    else moveTo(utf8Next(text_, caret_));
}

std::optional<TextChange> TextEditor::insert(std::string_view s) {
    return replace(selectionStart(), selectionEnd(), validUtf8(s));
}

std::optional<TextChange> TextEditor::deleteBackward() {
    if (hasSelection()) return replace(selectionStart(), selectionEnd(), {});
    // At the start of the text both offsets are 0, so replace() reports no change.
    return replace(utf8Previous(text_, caret_), caret_, {});
}

std::optional<TextChange> TextEditor::deleteForward() {
    if (hasSelection()) return replace(selectionStart(), selectionEnd(), {});
    return replace(caret_, utf8Next(text_, caret_), {});
}

std::optional<TextChange> TextEditor::replace(std::size_t from, std::size_t to, std::string_view with) {
    if (from == to && with.empty()) {
        moveTo(from);
        return std::nullopt;
    }
    // Counted before the text changes: replacing "é" in "aéb" with "xy" reports start 1 and 1
    // removed, and leaves the caret at byte 3.
    TextChange change{utf8Length(std::string_view(text_).substr(0, from)),
                      utf8Length(std::string_view(text_).substr(from, to - from)), std::string(with)};
    text_.replace(from, to - from, with);
    moveTo(from + with.size());
    return change;
}

}  // namespace platform
