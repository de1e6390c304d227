#pragma once
// The keyboard focus: at most one text field or text box has the keyboard at a time. It
// takes the stage's typed text (typing and pasting) and is offered every key before the
// stage's key listeners; the editing keys it uses do not reach them while a field has it.
// It also blinks the focused field's caret on the timers.
#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "platform/Stage.h"
#include "platform/Timers.h"

namespace platform {

class TextInputObject;

class Keyboard {
public:
    // Installs itself as the stage's text-input and text-key hooks until destroyed.
    Keyboard(Stage& stage, TimerService& timers);
    ~Keyboard();
    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;

    // Gives the keyboard to a field ("ended" on the one that had it, then "began" on this one);
    // nullptr drops it. A removed or non-editable field, or one made for another keyboard, is refused.
    void setKeyboardFocus(TextInputObject* field);
    [[nodiscard]] TextInputObject* keyboardFocus() const;

    static constexpr Millis kCaretBlinkInterval{500};

private:
    friend class TextInputObject;
    [[nodiscard]] std::shared_ptr<TextInputObject> focused() const;
    bool onText(const TextInputEvent& e);
    bool onKey(const KeyEvent& e);
    void startBlink();
    void stopBlink();
    void restartBlink();

    Stage& stage_;
    TimerService& timers_;
    std::weak_ptr<TextInputObject> focus_;
    std::uint64_t generation_ = 0;  // moves on with every focus change
    TimerId blink_ = 0;
    bool caretOn_ = true;
    std::set<std::string> held_;  // keys down whose down a field took
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace platform
