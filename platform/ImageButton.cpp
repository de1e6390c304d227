/*
 * Builds a button out of display objects and turns the touches on it into press, release and event
 * callbacks. The constructor stacks an image or a rounded rectangle, then the label, then an
 * unpainted rectangle whose listener passes touches to onTouch. Two pieces of state carry a press:
 * pressing_ names the touch that holds the button, and pressedLook_ says which look is showing,
 * which differ once the finger slides off. Callbacks run in the middle of touch handling and may
 * change or remove the button.
 */
#include "platform/ImageButton.h"

#include <utility>

#include "platform/Stage.h"

namespace platform {

namespace {
constexpr double kLabelPaddingX = 20;
constexpr double kLabelPaddingY = 10;
}  // namespace

ImageButton::ImageButton(Display& display, Stage& stage, ImageButtonOptions options)
    : stage_(stage),
      id_(std::move(options.id)),
      width_(options.width),
      height_(options.height),
      fill_(options.fillColor),
      stroke_(options.strokeColor),
      labelColor_(options.labelColor),
      enabled_(options.isEnabled),
      onPress_(std::move(options.onPress)),
      onRelease_(std::move(options.onRelease)),
      onEvent_(std::move(options.onEvent)) {
    setName(id_.empty() ? "button" : id_);
    setAnchorChildren(true);

    if (!options.label.empty()) {
        // Made without a parent and inserted further down: the text has to be measured before the
        // rectangle can be sized, yet must lie over it.
        labelText_ = display.newText({.parent = nullptr, .text = options.label, .font = options.font,
                                      .fontSize = options.fontSize});
        labelText_->setName("label");
        // Width and height are each taken from the label only when not given: a text 100 wide
        // makes the button 100 + 2 * 20 = 140 wide.
        if (width_ <= 0 && options.defaultFile.empty()) width_ = labelText_->textWidth() + 2 * kLabelPaddingX;
        if (height_ <= 0 && options.defaultFile.empty()) height_ = labelText_->textHeight() + 2 * kLabelPaddingY;
    }

    if (!options.defaultFile.empty()) {
        defaultImage_ = display.newImageRect(this, options.defaultFile, width_, height_);
        defaultImage_->setName("default");
        if (!options.overFile.empty()) {
            overImage_ = display.newImageRect(this, options.overFile, width_, height_);
            overImage_->setName("over");
            overImage_->setIsVisible(false);
        }
    } else {
        shape_ = display.newRoundedRect(this, 0, 0, width_, height_, options.cornerRadius);
        shape_->setName("shape");
        shape_->setStrokeWidth(options.strokeWidth);
    }
    if (labelText_) insert(labelText_);
    fitLabel();

    hitArea_ = std::make_shared<RectObject>(width_, height_);
    hitArea_->setName("hitArea");
    // Without paint it hides nothing below it, and its full size takes touches whatever the shape
    // of the image or the rounding of the corners.
    hitArea_->setFillColor(Paint::none());
    hitArea_->addTouchListener([this](const TouchEvent& e) { return onTouch(e); });
    insert(hitArea_);

    setPressedLook(false);
    setPosition(options.x, options.y);
}

ImageButton::~ImageButton() = default;

// The button must be owned by a shared_ptr, as here, for the lock in onTouch to keep it alive
// during callbacks.
std::shared_ptr<ImageButton> ImageButton::create(Display& display, Stage& stage, ImageButtonOptions options,
                                                 GroupObject* parent) {
    auto button = std::make_shared<ImageButton>(display, stage, std::move(options));
    if (parent) parent->insert(button);
    return button;
}

void ImageButton::setEnabled(bool enabled) {
    enabled_ = enabled;
    // Since this empties pressing_, enabling the button again before the finger lifts does not
    // revive the press: the later end of that touch matches nothing.
    if (!enabled) endPress();
}

void ImageButton::endPress() {
    // The focus is given back under the touch id that took it, so this must come before the reset.
    if (pressing_) stage_.setFocus(nullptr, *pressing_);
    pressing_.reset();
    setPressedLook(false);
}

// The two overloads pass the call to each other by kind of button; their opposite tests on shape_
// keep that from looping. Images have no separate pressed tint, so the second colour is dropped
// for them.
void ImageButton::setFillColor(Color c) {
    if (shape_) {
        setFillColor(c, fill_.over);
        return;
    }
    tint_ = c;
    if (defaultImage_) defaultImage_->setFillColor(c);
    if (overImage_) overImage_->setFillColor(c);
}

void ImageButton::setFillColor(Color normal, Color over) {
    if (!shape_) {
        setFillColor(normal);
        return;
    }
    tint_ = normal;
    fill_ = {normal, over};
    // Repaints in the look now showing, so a change made during a press is seen at once.
    setPressedLook(pressedLook_);
}

void ImageButton::setStrokeColor(ButtonColors colors) {
    stroke_ = colors;
    setPressedLook(pressedLook_);
}

void ImageButton::setLabelColor(ButtonColors colors) {
    labelColor_ = colors;
    setPressedLook(pressedLook_);
}

const std::string& ImageButton::label() const {
    // Static because a reference is returned, which must stay valid after the call when there is
    // no text object.
    static const std::string none;
    return labelText_ ? labelText_->text() : none;
}

void ImageButton::setLabel(std::string text) {
    if (labelText_) labelText_->setText(std::move(text));
    fitLabel();
}

void ImageButton::fitLabel() {
    // A label button's title never runs past its rectangle: a long one is drawn smaller.
    if (!labelText_ || !shape_) return;
    const double room = width_ - 2 * kLabelPaddingX;
    const double wide = labelText_->textWidth();
    // A button 200 wide has room for 160, so a text 240 wide is scaled by 160 / 240, about 0.67.
    // Without positive room the scale stays 1, as the quotient would be zero or negative.
    labelText_->setScale(wide > room && room > 0 ? room / wide : 1);
}

void ImageButton::setPressedLook(bool pressed) {
    pressedLook_ = pressed;
    if (overImage_) {
        overImage_->setIsVisible(pressed);
        defaultImage_->setIsVisible(!pressed);
    }
    if (shape_) {
        shape_->setFillColor(pressed ? fill_.over : fill_.normal);
        shape_->setStrokeColor(pressed ? stroke_.over : stroke_.normal);
    }
    if (labelText_) labelText_->setFillColor(pressed ? labelColor_.over : labelColor_.normal);
}

bool ImageButton::contains(double x, double y) const {
    // A removed button counts as not touched, so a touch that ends after removal is no release.
    return !hitArea_->isRemoved() && hitArea_->hitsLocal(hitArea_->contentToLocal(x, y));
}

void ImageButton::emit(const ButtonCallback& fn, TouchPhase phase, const TouchEvent& e) {
    if (!fn) return;
    const ButtonCallback call = fn;  // the callback may replace itself
    call(ButtonEvent{phase, e.x, e.y, e.xStart, e.yStart, e.id, this});
}

bool ImageButton::onTouch(const TouchEvent& e) {
    auto keep = weak_from_this().lock();  // a callback may remove the button
    if (enabled_) {
        switch (e.phase) {
            case TouchPhase::Began:
                // Only the first touch is followed. Moves and ends of other touches fail the id
                // comparison below, as does any touch while pressing_ is empty.
                if (pressing_) break;  // a second finger
                pressing_ = e.id;
                stage_.setFocus(hitArea_.get(), e.id);
                setPressedLook(true);
                emit(onPress_, TouchPhase::Began, e);
                emit(onEvent_, TouchPhase::Began, e);
                break;
            case TouchPhase::Moved:
                if (pressing_ != e.id) break;
                setPressedLook(contains(e.x, e.y));
                emit(onEvent_, TouchPhase::Moved, e);
                break;
            case TouchPhase::Ended:
            case TouchPhase::Cancelled: {
                if (pressing_ != e.id) break;
                const bool released = e.phase == TouchPhase::Ended && contains(e.x, e.y);
                // Comes before the callbacks, so that they find the button at rest and the focus
                // free.
                endPress();
                if (released) emit(onRelease_, TouchPhase::Ended, e);
                // A finger that slides off and lifts there arrives as Ended but is reported as
                // Cancelled, with no onRelease.
                emit(onEvent_, released ? TouchPhase::Ended : TouchPhase::Cancelled, e);
                break;
            }
        }
    }
    // Outside the enabled test, so added listeners also hear touches on a disabled button; a
    // callback above may have removed it, hence the check.
    if (!isRemoved() && hasTouchListeners()) dispatchTouch(e);
    return true;
}

}  // namespace platform
