// The editing model of text fields: UTF-8 caret moves and deletions never split a character.
#include <gtest/gtest.h>

#include <string>

#include "platform/TextEditor.h"

using namespace platform;

namespace {

// "a", "é" (2 bytes), "€" (3 bytes), "😀" (4 bytes).
const std::string kMixed = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";

// setText keeps the caret's character index instead of jumping to the end, so the caret is moved
// there explicitly. moveTo takes a byte offset, hence text().size().
TextEditor editorWith(const std::string& text) {
    TextEditor e;
    e.setText(text);
    e.moveTo(e.text().size());
    return e;
}

}  // namespace

TEST(TextEditor, BackspaceRemovesWholeCharactersFromTheEnd) {
    TextEditor e = editorWith(kMixed);
    const char* expected[] = {"a\xC3\xA9\xE2\x82\xAC", "a\xC3\xA9", "a", ""};
    for (const char* want : expected) {
        const auto change = e.deleteBackward();
        ASSERT_TRUE(change);
        EXPECT_EQ(e.text(), want);
        EXPECT_EQ(change->numDeleted, 1u);
        // The change counts characters, while caret() counts bytes. After the emoji goes, the text
        // is 6 bytes long and the caret is at 6, but start is 3 and numDeleted is 1, not 4.
        EXPECT_EQ(change->start, utf8Length(want));
        EXPECT_EQ(e.caret(), e.text().size());
    }
    EXPECT_FALSE(e.deleteBackward());  // nothing left: no change
}

TEST(TextEditor, CaretMovesStepOverWholeCharacters) {
    TextEditor e = editorWith(kMixed);
    // Byte offsets where the characters of kMixed begin: "😀" at 6, "€" at 3, "é" at 1, "a" at 0.
    // The second 0 checks that a move at the start stays put, as the second 10 below does at the
    // end.
    const std::size_t stops[] = {6, 3, 1, 0, 0};
    for (std::size_t want : stops) {
        e.moveLeft();
        EXPECT_EQ(e.caret(), want);
    }
    const std::size_t forward[] = {1, 3, 6, 10, 10};
    for (std::size_t want : forward) {
        e.moveRight();
        EXPECT_EQ(e.caret(), want);
    }
}

TEST(TextEditor, DeleteForwardRemovesTheCharacterAfterTheCaret) {
    TextEditor e = editorWith(kMixed);
    e.moveTo(1);
    const auto change = e.deleteForward();
    ASSERT_TRUE(change);
    EXPECT_EQ(e.text(), "a\xE2\x82\xAC\xF0\x9F\x98\x80");
    EXPECT_EQ(change->start, 1u);
    EXPECT_EQ(change->numDeleted, 1u);
    EXPECT_EQ(e.caret(), 1u);
    e.moveTo(e.text().size());
    EXPECT_FALSE(e.deleteForward());
}

TEST(TextEditor, APositionInsideACharacterFallsBackToItsStart) {
    TextEditor e = editorWith(kMixed);
    e.moveTo(8);  // inside the emoji
    EXPECT_EQ(e.caret(), 6u);
    // "é" takes bytes 1 and 2, and "€" bytes 3 to 5, so 2 falls back to 1 and 5 to 3. Just "é"
    // remains selected.
    e.select(2, 5);  // inside "é" and inside "€"
    EXPECT_EQ(e.selectionStart(), 1u);
    EXPECT_EQ(e.selectionEnd(), 3u);
}

TEST(TextEditor, TypingReplacesTheSelection) {
    TextEditor e = editorWith("hello");
    e.selectAll();
    const auto change = e.insert("\xC3\xBC");
    ASSERT_TRUE(change);
    EXPECT_EQ(e.text(), "\xC3\xBC");
    EXPECT_EQ(change->start, 0u);
    EXPECT_EQ(change->numDeleted, 5u);
    EXPECT_EQ(change->newCharacters, "\xC3\xBC");
    EXPECT_FALSE(e.hasSelection());
    EXPECT_EQ(e.caret(), 2u);
}

TEST(TextEditor, ASelectionCollapsesOnArrowKeysAndGoesWithBackspace) {
    TextEditor e = editorWith("abcdef");
    e.select(1, 4);
    e.moveLeft();
    EXPECT_EQ(e.caret(), 1u);
    // The arrow key above dropped the selection, so it is made again for the other direction.
    e.select(1, 4);
    e.moveRight();
    EXPECT_EQ(e.caret(), 4u);
    // The ends are given in reverse, and the deletion must still start at the lower one, 1.
    e.select(4, 1);
    const auto change = e.deleteBackward();
    ASSERT_TRUE(change);
    EXPECT_EQ(e.text(), "aef");
    EXPECT_EQ(change->start, 1u);
    EXPECT_EQ(change->numDeleted, 3u);
}

TEST(TextEditor, BrokenUtf8BecomesReplacementCharacters) {
    TextEditor e;
    e.setText("ab\xC3");  // a cut-off "é"
    EXPECT_EQ(e.text(), "ab\xEF\xBF\xBD");
    // The literal is split because "c" is a hex digit and would otherwise be read as part of the
    // escape.
    const auto change = e.insert("\xFF" "c");
    ASSERT_TRUE(change);
    EXPECT_EQ(change->newCharacters, "\xEF\xBF\xBD" "c");
}

TEST(TextEditor, NewTextKeepsTheCaretsCharacterIndexAsFarAsItReaches) {
    TextEditor e = editorWith("ABCDEF");
    e.moveTo(3);
    e.setText("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9");  // four two-byte characters
    // The caret stood after three characters, and three two-byte characters end at byte 6. In "x"
    // there is one character, so the caret stops at 1.
    EXPECT_EQ(e.caret(), 6u);
    e.setText("x");
    EXPECT_EQ(e.caret(), 1u);
}
