/*
 * Keeps open popups in a list that owns them, while callers and listeners hold only weak handles.
 * A popup enters through add(), is given its buttons through own(), and leaves when act() has run
 * its action and the closing has finished. Handles are locked on each use, so a call for a popup
 * already gone does nothing.
 */
#include "ui/PopupSet.h"

#include <algorithm>

#include "core/Colors.h"
#include "ui/CustomButton.h"

namespace wd {

PopupSet::Handle PopupSet::add(const std::shared_ptr<platform::GroupObject>& group) {
    auto popup = std::make_shared<Popup>();
    popup->modal = std::make_unique<ModalPresentation>(ui_, group);
    popups_.push_back(popup);
    return popup;
}

void PopupSet::open(const Handle& handle) {
    if (auto popup = handle.lock()) popup->modal->open();
}

void PopupSet::own(const Handle& handle, const std::shared_ptr<platform::ImageButton>& button) {
    if (auto popup = handle.lock()) popup->buttons.push_back(button);
}

// The locked pointer keeps the popup alive for the whole call, even if the action leads to its
// removal from the list.
void PopupSet::act(const Handle& handle, const std::function<void()>& action) {
    auto popup = handle.lock();
    if (!popup || popup->acted || popup->modal->isClosing()) return;
    // Set before the action runs, so an act() on the same popup from inside the action returns at
    // the test above.
    popup->acted = true;
    for (const auto& weak : popup->buttons) {
        auto button = weak.lock();
        // The popup does not own its buttons; one destroyed earlier is skipped.
        if (!button) continue;
        if (auto custom = dynamic_cast<CustomButton*>(button.get()))
            custom->enabledWithoutFade(false);
        else
            button->setEnabled(false);
    }
    if (action) {
        const std::function<void()> call = action;  // the action may close this popup's owner
        call();
    }
    // The raw pointer serves only as a key: closed() compares it with the list's entries and never
    // dereferences it.
    const Popup* key = popup.get();
    popup->modal->close([this, key] { closed(key); });
}

void PopupSet::closeOnDimmerTouch(const Handle& handle) {
    auto popup = handle.lock();
    if (!popup) return;
    auto dimmer = popup->modal->dimmer();
    if (!dimmer) return;
    // Captures the weak handle, so the listener does not keep the popup alive. The empty action
    // makes act() go straight to closing.
    dimmer->addTouchListener([this, handle](const platform::TouchEvent& e) {
        if (e.phase == platform::TouchPhase::Ended) act(handle, {});
        return true;
    });
}

// Searches from the newest popup backwards and passes over one whose modal no longer has a group.
std::shared_ptr<platform::GroupObject> PopupSet::front() const {
    for (auto it = popups_.rbegin(); it != popups_.rend(); ++it)
        if (auto group = (*it)->modal->group()) return group;
    return nullptr;
}

void PopupSet::closed(const Popup* popup) {
    // Erasing destroys the presentation whose closing timer runs this; that timer touches
    // nothing after calling back.
    auto it = std::find_if(popups_.begin(), popups_.end(), [popup](const auto& p) { return p.get() == popup; });
    if (it == popups_.end()) return;
    popups_.erase(it);
}

// No parent is set here, so the caller has to insert the text into its group.
std::shared_ptr<platform::TextObject> PopupSet::newText(const std::string& text,
                                                       const std::string& font, double fontSize,
                                                       double width, const char* name) const {
    platform::TextOptions o;
    o.text = text;
    o.font = font;
    o.fontSize = fontSize;
    o.width = width;
    o.align = platform::TextAlign::Center;
    auto t = ui_.ui.display.newText(o);
    t->setFillColor(ui_.ui.colors.controlColor);
    t->setName(name);
    return t;
}

}  // namespace wd
