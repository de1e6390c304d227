#pragma once
// The presentation that every modal of the app follows: a black dimmer over the whole
// content area that swallows every touch, the modal's group centred in front of it, opening
// from scale 0.8 with the spring and closing to scale 0.5 and alpha 0 while the dimmer
// fades out; plus the box and the dialog buttons that the dialogs draw on it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Display.h"
#include "platform/ImageButton.h"
#include "platform/Scope.h"
#include "platform/TextInput.h"
#include "platform/Transitions.h"
#include "ui/UiContext.h"

namespace wd {

class ModalPresentation {
public:
    static constexpr double dimmerAlpha = 0.7;
    static constexpr double openingScale = 0.8;
    static constexpr double closingScale = 0.5;
    static constexpr double boxCornerRadius = 15;
    static constexpr double buttonCornerRadius = 10;
    static constexpr double pressedDarkening = 0.05;

    // Puts the dimmer and then `group` on top of the stage, the group centred in the content
    // area; nothing moves until open().
    ModalPresentation(const UiContext& ui, std::shared_ptr<platform::GroupObject> group);
    // Cancels what is pending and takes off the stage what is still there.
    ~ModalPresentation();
    ModalPresentation(const ModalPresentation&) = delete;
    ModalPresentation& operator=(const ModalPresentation&) = delete;

    // The dimmer fades in and the group grows from 0.8 to full size with the spring.
    void open();
    // The dimmer fades out while the group shrinks and fades; when that has ended both are
    // removed and then `onClosed` runs. Only the first call counts.
    void close(std::function<void()> onClosed = {});
    [[nodiscard]] bool isClosing() const { return closing_; }
    // On phone-scale screens (Defaults.scaleMultiplier above 1) the group keeps clear of the
    // keyboard of a text field in it: "began" lifts it to
    // Defaults.alertViewYPositionWhenKeyboardDisplayedOnPhone and "ended" brings it back to the
    // centre unless `stayUp`, each over the alert time. Other phases and screens change nothing.
    void followKeyboard(platform::InputPhase phase, bool stayUp);

    // Null once removed.
    [[nodiscard]] std::shared_ptr<platform::GroupObject> group() const { return group_.lock(); }
    [[nodiscard]] std::shared_ptr<platform::RectObject> dimmer() const { return dimmer_.lock(); }

    // Makes an object take every touch and tap on it, so nothing beneath reacts.
    static void swallowTouches(platform::DisplayObject& object);
    // The modal's box: a rounded rectangle centred on the parent's origin that swallows touches.
    static std::shared_ptr<platform::RectObject> newBox(const UiContext& ui, platform::GroupObject& parent,
                                                        double width, double height);
    // A dialog button of that width, its centre at (x, y); the release calls `onRelease`.
    static std::shared_ptr<platform::ImageButton> newDialogButton(const UiContext& ui, platform::GroupObject& parent,
                                                                  const std::string& label, double width, double x,
                                                                  double y, platform::ButtonCallback onRelease);
    // The width and the horizontal centres of a row of one or two dialog buttons under a box.
    struct ButtonRow {
        double width = 0;
        std::vector<double> centres;
    };
    [[nodiscard]] static ButtonRow dialogButtonRow(const Defaults& defaults, double boxWidth, int count);

private:
    UiContext ui_;
    std::weak_ptr<platform::GroupObject> group_;
    std::weak_ptr<platform::RectObject> dimmer_;
    bool closing_ = false;
    platform::TransitionId move_ = 0;
    platform::Scope scope_;
};

}  // namespace wd
