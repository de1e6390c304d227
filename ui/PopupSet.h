#pragma once
// The popups of one kind that are open at once, each in its own modal presentation. A
// popup's buttons act once: the first release runs the popup's action and starts the
// closing, and from then on every button of that popup is inert. Popups are never queued
// or read by others; each request opens one more, in front of the rest.
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "platform/Display.h"
#include "platform/ImageButton.h"
#include "ui/ModalPresentation.h"
#include "ui/UiContext.h"

namespace wd {

class PopupSet {
public:
    struct Popup {
        std::unique_ptr<ModalPresentation> modal;
        std::vector<std::weak_ptr<platform::ImageButton>> buttons;
        bool acted = false;
    };
    using Handle = std::weak_ptr<Popup>;

    explicit PopupSet(const UiContext& ui) : ui_(ui) {}
    PopupSet(const PopupSet&) = delete;
    PopupSet& operator=(const PopupSet&) = delete;

    // Puts the dimmer and `group` in front of everything; the caller lays the group out and
    // then calls open().
    Handle add(const std::shared_ptr<platform::GroupObject>& group);
    static void open(const Handle& popup);
    // Hands a button to the popup so that the popup's act makes it inert.
    static void own(const Handle& popup, const std::shared_ptr<platform::ImageButton>& button);
    // Runs `action` (when given) and then closes the popup; nothing after the first act.
    void act(const Handle& popup, const std::function<void()>& action);
    // A touch that ends on the popup's dimmer closes it without any action.
    void closeOnDimmerTouch(const Handle& popup);

    // A popup's title or message: centred, wrapped to `width`, in the control colour.
    [[nodiscard]] std::shared_ptr<platform::TextObject> newText(const std::string& text,
                                                                const std::string& font,
                                                                double fontSize, double width,
                                                                const char* name) const;

    [[nodiscard]] std::size_t size() const { return popups_.size(); }
    // The group of the popup in front; null when none is open.
    [[nodiscard]] std::shared_ptr<platform::GroupObject> front() const;

private:
    void closed(const Popup* popup);

    UiContext ui_;
    std::list<std::shared_ptr<Popup>> popups_;
};

}  // namespace wd
