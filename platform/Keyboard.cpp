/*
 * Routes the stage's text and key events to the focused field and toggles its caret from a
 * repeating timer. The focus is held weakly, and a field that is gone or removed counts as no
 * focus. Focus changes run field callbacks that may change the focus again, so a counter tells the
 * outer call that it has been overtaken.
 */
#include "platform/Keyboard.h"

#include "platform/TextInput.h"

namespace platform {

Keyboard::Keyboard(Stage& stage, TimerService& timers) : stage_(stage), timers_(timers) {
    stage_.setTextInputHandler([this](const TextInputEvent& e) { return onText(e); });
    stage_.setTextKeyHandler([this](const KeyEvent& e) { return onKey(e); });
}

// The hooks capture this, so they are taken off the stage before the object goes.
Keyboard::~Keyboard() {
    *alive_ = false;
    stopBlink();
    stage_.setTextInputHandler(nullptr);
    stage_.setTextKeyHandler(nullptr);
}

std::shared_ptr<TextInputObject> Keyboard::focused() const {
    auto f = focus_.lock();
    return f && !f->isRemoved() ? f : nullptr;
}

TextInputObject* Keyboard::keyboardFocus() const { return focused().get(); }

void Keyboard::setKeyboardFocus(TextInputObject* field) {
    std::shared_ptr<TextInputObject> next;
    if (field) {
        if (field->isRemoved() || !field->isEditable() || field->keyboard_ != this) return;
        next = std::static_pointer_cast<TextInputObject>(field->shared_from_this());
    }
    auto previous = focused();
    if (previous == next) return;
    focus_ = next;
    // If focusLost calls back into this method, the counter moves on and the outer call stops,
    // leaving the newer focus in place. The check after focusGained likewise keeps an outdated
    // call from starting the blink.
    const std::uint64_t generation = ++generation_;
    stopBlink();
    if (previous) previous->focusLost();
    if (generation != generation_ || !next) return;  // the "ended" listener moved the focus itself
    next->focusGained();
    if (generation == generation_ && focused() == next) startBlink();
}

bool Keyboard::onText(const TextInputEvent& e) {
    auto f = focused();
    return f && f->handleText(e.text);
}

bool Keyboard::onKey(const KeyEvent& e) {
    // The up of a key whose down a field took is the field's too, even once it lost the keyboard.
    if (e.phase == KeyPhase::Up && held_.erase(e.keyName)) return true;
    auto f = focused();
    if (!f || !f->handleKey(e)) return false;
    // Noted after handleKey, so a key that made the field give up focus still has its up event
    // taken.
    if (e.phase == KeyPhase::Down) held_.insert(e.keyName);
    return true;
}

void Keyboard::startBlink() {
    // Starts with the caret shown, so a restart keeps it visible for a full interval.
    caretOn_ = true;
    if (auto f = focused()) f->setCaretOn(true);
    blink_ = timers_.performWithDelay(
        kCaretBlinkInterval,
        [this, alive = std::weak_ptr<bool>(alive_)] {
            if (auto a = alive.lock(); !a || !*a) return;
            auto f = focused();
            if (!f) {
                stopBlink();
                return;
            }
            caretOn_ = !caretOn_;
            f->setCaretOn(caretOn_);
        },
        0);
}

void Keyboard::stopBlink() {
    if (blink_) timers_.cancel(blink_);
    blink_ = 0;
}

void Keyboard::restartBlink() {
    if (!focused()) return;
    stopBlink();
    startBlink();
}

}  // namespace platform
