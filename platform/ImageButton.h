#pragma once
// The button control: a default and a pressed image, or a rounded rectangle with a label
// (an image button may carry a label too). The pressed look shows while the finger is on
// the button; a touch that leaves the button and ends outside is no release. The button
// takes the stage's focus for the touch that pressed it and consumes every touch on it,
// also while disabled.
//
// Touch listeners added to the button itself (addTouchListener) see every touch on it,
// after the button's own handling, whatever they return.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/Display.h"

namespace platform {

class Stage;
class ImageButton;

// Began on a press, Moved while the finger moves, Ended for a release on the button and
// Cancelled for a touch that ended off it or was cancelled.
struct ButtonEvent {
    TouchPhase phase = TouchPhase::Began;
    double x = 0, y = 0, xStart = 0, yStart = 0;
    TouchId id = 0;
    ImageButton* target = nullptr;
};
using ButtonCallback = std::function<void(const ButtonEvent&)>;

// A colour at rest and while pressed.
struct ButtonColors {
    Color normal{1, 1, 1, 1};
    Color over{1, 1, 1, 1};
};

struct ImageButtonOptions {
    std::string id;
    double x = 0, y = 0;
    // The button's size; a label button without one fits its label.
    double width = 0, height = 0;
    // An image button: the pressed image is optional (the default one stays while pressed).
    std::string defaultFile, overFile;
    // A label button when no default image is given: a rounded rectangle.
    double cornerRadius = 10;
    ButtonColors fillColor{{1, 1, 1, 1}, {0.8, 0.8, 0.8, 1}};
    ButtonColors strokeColor{{0, 0, 0, 1}, {0, 0, 0, 1}};
    double strokeWidth = 0;
    // A label over the button, centred.
    std::string label;
    std::string font;
    double fontSize = 24;
    ButtonColors labelColor{{0, 0, 0, 1}, {0, 0, 0, 1}};
    bool isEnabled = true;
    ButtonCallback onPress;    // a touch began on the button
    ButtonCallback onRelease;  // a touch ended on the button
    ButtonCallback onEvent;    // every phase, after onPress and onRelease
};

class ImageButton : public GroupObject {
public:
    ImageButton(Display& display, Stage& stage, ImageButtonOptions options);
    ~ImageButton() override;
    [[nodiscard]] static std::shared_ptr<ImageButton> create(Display& display, Stage& stage,
                                                             ImageButtonOptions options,
                                                             GroupObject* parent = nullptr);

    [[nodiscard]] double width() const override { return width_; }
    [[nodiscard]] double height() const override { return height_; }
    [[nodiscard]] const std::string& id() const { return id_; }

    // A disabled button shows its rest look, calls nothing and still consumes touches;
    // disabling it during a press ends the press without a release.
    [[nodiscard]] bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Whether the pressed look shows (a finger pressed the button and is on it).
    [[nodiscard]] bool isPressed() const { return pressedLook_; }

    // Image buttons: tints both images. Label buttons: the rest fill (and the pressed one).
    void setFillColor(Color c);
    void setFillColor(Color normal, Color over);
    [[nodiscard]] Color tint() const { return tint_; }
    void setStrokeColor(ButtonColors colors);
    void setLabelColor(ButtonColors colors);
    [[nodiscard]] const std::string& label() const;
    void setLabel(std::string text);

    void setOnPress(ButtonCallback fn) { onPress_ = std::move(fn); }
    void setOnRelease(ButtonCallback fn) { onRelease_ = std::move(fn); }
    void setOnEvent(ButtonCallback fn) { onEvent_ = std::move(fn); }
    [[nodiscard]] const ButtonCallback& onPress() const { return onPress_; }
    [[nodiscard]] const ButtonCallback& onRelease() const { return onRelease_; }
    [[nodiscard]] const ButtonCallback& onEvent() const { return onEvent_; }

    // The parts, for tests and for widgets built on the button; null when absent.
    [[nodiscard]] ImageObject* defaultImage() const { return defaultImage_.get(); }
    [[nodiscard]] ImageObject* overImage() const { return overImage_.get(); }
    [[nodiscard]] RectObject* shape() const { return shape_.get(); }
    [[nodiscard]] TextObject* labelText() const { return labelText_.get(); }

private:
    void fitLabel();
    bool onTouch(const TouchEvent& e);
    void endPress();
    void setPressedLook(bool pressed);
    [[nodiscard]] bool contains(double x, double y) const;
    void emit(const ButtonCallback& fn, TouchPhase phase, const TouchEvent& e);

    Stage& stage_;
    std::string id_;
    double width_ = 0, height_ = 0;
    std::shared_ptr<ImageObject> defaultImage_, overImage_;
    std::shared_ptr<RectObject> shape_;
    std::shared_ptr<TextObject> labelText_;
    std::shared_ptr<RectObject> hitArea_;  // on top: takes the touches and the focus
    ButtonColors fill_, stroke_, labelColor_;
    Color tint_{1, 1, 1, 1};
    bool enabled_ = true;
    bool pressedLook_ = false;
    std::optional<TouchId> pressing_;  // the touch that pressed the button
    ButtonCallback onPress_, onRelease_, onEvent_;
};

}  // namespace platform
