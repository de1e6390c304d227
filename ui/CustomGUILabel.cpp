/*
 * Turns a layout text record into a label whose position comes from a second, invisible text
 * measured in a fixed face. The record's centre is moved into the content area, then the measured
 * width gives the edge from which left- or right-aligned text starts. Touches change the colour
 * and are announced on the label's own event bus, but only after the label has been enabled.
 * Showing, hiding and enabling all fade through one fader and need a shared_ptr owner.
 */
#include "ui/CustomGUILabel.h"

#include "ui/ComposerGUIHelperMethods.h"

namespace wd {

CustomGUILabel::CustomGUILabel(const UIServices& ui, std::string text, std::string font, double fontSize,
                               double width, platform::TextAlign align, platform::Color textColor)
    : platform::TextObject(ui.display.fonts(), std::move(text), std::move(font), fontSize, width, 0, align),
      fader_(ui.transitions),
      textColor_(textColor) {
    setFillColor(textColor_);
    addTouchListener([this](const platform::TouchEvent& e) { return onTouch(e); });
}

std::shared_ptr<CustomGUILabel> CustomGUILabel::initLabelWithPlaceholderObject(
    const UIServices& ui, const std::optional<PlaceholderObject>& placeholder, const std::optional<std::string>& font,
    const std::optional<platform::TextAlign>& align, std::optional<double> width, std::optional<double> fontSize,
    bool anchorTop) {
    if (!placeholder) return nullptr;
    const PlaceholderObject& p = *placeholder;
    const std::string text = p.text.value_or("");
    const double recordSize = p.size.value_or(24);
    // The record's coordinates are design coordinates, and a missing one counts as 0 before the
    // shift.
    const double x = ui.composer.translateDefaultXCoordinateToDeviceXCoordinate(p.x.value_or(0));
    const double y = ui.composer.translateDefaultYCoordinateToDeviceYCoordinate(p.y.value_or(0));

    // Only the measuring text's size is used; it never joins the display.
    const platform::TextObject measuring(ui.display.fonts(), text, measuringFont, recordSize);
    const double mw = measuring.width(), mh = measuring.height();

    // The record's text colour is taken as opaque; transparency comes from the record's alpha,
    // applied to the whole label below.
    const platform::Color color =
        p.textColor ? platform::Color{p.textColor->r, p.textColor->g, p.textColor->b, 1} : platform::Color{1, 1, 1, 1};
    // A given fontSize changes only the visible text. With a record size of 24 and a fontSize of
    // 30, the measured extents still belong to size 24.
    auto label = std::make_shared<CustomGUILabel>(ui, text, font.value_or(""), fontSize.value_or(recordSize),
                                                  width.value_or(0), align.value_or(platform::TextAlign::Left), color);
    label->setName(p.id.value_or("CustomGUILabel"));
    label->measuredW_ = mw;
    label->measuredH_ = mh;

    // An absent align equals neither value, so it reaches the centred branch although the text
    // lines themselves are set left.
    if (align == platform::TextAlign::Left) {
        label->setAnchorX(0);
        // The edge is where the measured text would begin if centred on x: with x = 400 and a
        // measured width of 120 it lies at 340, and a wider face grows to the right from there.
        label->setX(x - mw / 2);
    } else if (align == platform::TextAlign::Right) {
        label->setAnchorX(1);
        // The mirror case: the same numbers put the right edge at 460, and the text grows to the
        // left.
        label->setX(x + mw / 2);
    } else {
        label->setX(x);
    }
    if (anchorTop) {
        label->setAnchorY(0);
        label->setY(y - mh);
    } else {
        label->setY(y);
    }
    label->setScale(p.xScale.value_or(1), p.yScale.value_or(1));
    label->setAlpha(p.alpha.value_or(1));
    return label;
}

void CustomGUILabel::showWithFade(bool animated) {
    fader_.fade(shared_from_this(), 1, animated ? kShowHideFadeTime : platform::Millis{0});
}

void CustomGUILabel::hideWithFade(bool animated) {
    fader_.fade(shared_from_this(), 0, animated ? kShowHideFadeTime : platform::Millis{0});
}

void CustomGUILabel::enabled(bool flag) {
    // Takes effect before the fade ends. Since touchEnabled_ starts out false, a new label raises
    // no touch events until this is called with true.
    touchEnabled_ = flag;
    fader_.fade(shared_from_this(), flag ? 1 : disabledAlpha, enableFadeTime);
}

bool CustomGUILabel::onTouch(const platform::TouchEvent& e) {
    if (!touchEnabled_) return false;
    if (e.phase == platform::TouchPhase::Began) {
        setFillColor(pressedColor);
        // The event carries a plain pointer, which does not keep the label alive for a listener
        // that stores it.
        events_.dispatchEvent(platform::Event(touchesBegan).with("target", this));
    } else if (e.phase == platform::TouchPhase::Ended) {
        setFillColor(textColor_);
        events_.dispatchEvent(platform::Event(touchesEnded).with("target", this));
    }
    return false;  // the label never takes a touch from what lies beneath
}

}  // namespace wd
