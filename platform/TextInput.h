#pragma once
// What text fields (one line) and text boxes (wrapped lines) share: the text being edited,
// its placeholder, font, colours, secure entry, input type and return key, the input
// phases, and the drawing (text, placeholder, caret and selection inside a clipped area).
//
// A field takes the keyboard through the Keyboard service (a tap on it, or
// Keyboard::setKeyboardFocus); typed text and editing keys then reach it from the stage.
// A secure field draws one dot per character: its text never reaches a text object, so
// neither the renderer nor the tree dump sees it.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Display.h"
#include "platform/TextEditor.h"

namespace platform {

class Keyboard;
class TextInputObject;
struct KeyEvent;

enum class InputPhase { Began, Editing, Submitted, Ended };
// "began", "editing", "submitted", "ended".
[[nodiscard]] const char* inputPhaseName(InputPhase p);

// The keyboard a field asks for; Number, Decimal and Phone take only the characters of theirs.
enum class InputType { Default, Email, Url, Number, Decimal, Phone };
// The return key's label. Return submits, except in a text box with the Default key, where it
// starts a new line.
enum class ReturnKey { Default, Go, Next, Search, Send, Done };

// What an input listener gets. Positions and counts are in characters (not bytes).
struct UserInputEvent {
    InputPhase phase = InputPhase::Began;
    TextInputObject* target = nullptr;
    std::string text;  // the text now
    // Editing only: the text before the change, and the change itself.
    std::string oldText;
    std::size_t startPosition = 0;
    std::size_t numDeleted = 0;
    std::string newCharacters;
};
using UserInputListener = std::function<void(const UserInputEvent&)>;

struct TextInputOptions {
    double width = 0, height = 0;
    std::string text;
    std::string placeholder;
    std::string font;  // a face name as texts take it; empty: the default face
    double fontSize = 24;
    Color textColor{0, 0, 0, 1};
    bool hasBackground = true;  // a white area behind the text
    bool isSecure = false;
    bool isEditable = true;
    InputType inputType = InputType::Default;
    ReturnKey returnKey = ReturnKey::Default;
    UserInputListener listener;
};

// A clipped area of width × height around its anchor point, like a container.
class TextInputObject : public ContainerObject {
public:
    ~TextInputObject() override;

    [[nodiscard]] const std::string& text() const { return editor_.text(); }
    // Replaces the text without an input event; the caret keeps its place as far as the text reaches.
    void setText(std::string_view text);
    [[nodiscard]] const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(std::string text);
    [[nodiscard]] const std::string& font() const { return font_; }
    [[nodiscard]] double fontSize() const { return fontSize_; }
    void setFont(std::string font);
    void setFontSize(double size);
    [[nodiscard]] Color textColor() const { return textColor_; }
    void setTextColor(Color c);
    [[nodiscard]] bool hasBackground() const { return hasBackground_; }
    void setHasBackground(bool v);
    [[nodiscard]] bool isSecure() const { return secure_; }
    void setIsSecure(bool v);
    // A field that is not editable never takes the keyboard (and gives it up when it had it).
    [[nodiscard]] bool isEditable() const { return editable_; }
    void setIsEditable(bool v);
    [[nodiscard]] InputType inputType() const { return inputType_; }
    void setInputType(InputType t) { inputType_ = t; }
    [[nodiscard]] ReturnKey returnKey() const { return returnKey_; }
    void setReturnKey(ReturnKey k) { returnKey_ = k; }
    void setInputListener(UserInputListener l) { listener_ = std::move(l); }

    [[nodiscard]] bool isFocused() const { return focused_; }
    // The selection (or the caret, when both are equal) in characters.
    [[nodiscard]] std::size_t selectionStart() const;
    [[nodiscard]] std::size_t selectionEnd() const;
    void setSelection(std::size_t start, std::size_t end);

    // The drawn parts, for tests and for laying labels over the field.
    [[nodiscard]] const TextObject& shownText() const { return *shown_; }
    [[nodiscard]] const TextObject& placeholderText() const { return *placeholderText_; }
    [[nodiscard]] const RectObject& caret() const { return *caret_; }
    [[nodiscard]] const GroupObject& selectionHighlight() const { return *selection_; }

    static constexpr double kInset = 4;        // between the area's edge and the text
    static constexpr double kCaretWidth = 2;
    static inline const Color kPlaceholderColor{0.7, 0.7, 0.72, 1};
    static inline const Color kBackgroundColor{1, 1, 1, 1};

protected:
    TextInputObject(std::shared_ptr<const Fonts> fonts, Keyboard& keyboard, const TextInputOptions& o,
                    bool multiline);
    // Makes the drawn parts; called once the object is owned by a shared pointer.
    void build(GroupObject* parent);
    // Lays the parts out again when the anchor or the size changed.
    void markDirty() override;

private:
    friend class Keyboard;
    // From the keyboard while this field has it; true when the text or key was taken.
    bool handleText(std::string_view typed);
    bool handleKey(const KeyEvent& e);
    void focusGained();
    void focusLost();
    void setCaretOn(bool on);

    [[nodiscard]] std::string accepted(std::string_view typed) const;
    [[nodiscard]] std::string normalised(std::string_view text) const;
    [[nodiscard]] std::size_t toShown(std::size_t pos) const;
    [[nodiscard]] std::size_t fromShown(std::size_t shownPos) const;
    void apply(std::optional<TextChange> change, const std::string& oldText);
    void emit(InputPhase phase, const TextChange* change = nullptr, const std::string* oldText = nullptr);
    void moveVertically(int lines);
    void moveToLineEdge(bool end);
    void placeCaretAt(double contentX, double contentY);
    void edited();  // the caret shows again at once after a change or a move
    void makeTexts();
    void refresh();
    void layoutSelection();

    std::shared_ptr<const Fonts> fonts_;
    Keyboard* keyboard_;
    std::weak_ptr<bool> keyboardAlive_;
    bool multiline_;
    TextEditor editor_;
    std::string placeholder_, font_;
    double fontSize_;
    Color textColor_;
    bool hasBackground_, secure_, editable_;
    InputType inputType_;
    ReturnKey returnKey_;
    UserInputListener listener_;
    bool focused_ = false;
    bool caretOn_ = true;
    double scrollX_ = 0, scrollY_ = 0;
    double laidAnchorX_ = -1, laidAnchorY_ = -1, laidWidth_ = -1, laidHeight_ = -1;
    bool refreshing_ = false;

    std::shared_ptr<RectObject> background_;
    std::shared_ptr<GroupObject> content_;
    std::shared_ptr<GroupObject> selection_;
    std::shared_ptr<TextObject> placeholderText_;
    std::shared_ptr<TextObject> shown_;
    std::shared_ptr<RectObject> caret_;
};

}  // namespace platform
