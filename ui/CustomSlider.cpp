/*
 * Moves a thumb along a bar and converts its centre into a value, either while it is dragged or
 * through a timed glide. Dragging reports "moved" at each step; a release with segments picks a
 * snap value and hands it to setValue, whose glide ends in motionEnded, where value and position
 * are settled and "ended" is reported. Positions are measured from the middle of the bar. The
 * range, stops and segments are public fields read afresh at each use, so they must be set before
 * the first move. The two motion ids are 0 when nothing is gliding.
 */
#include "ui/CustomSlider.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/Stage.h"
#include "ui/ComposerGUIHelperMethods.h"

namespace wd {

std::shared_ptr<CustomSlider> CustomSlider::initWithSliderBarAndThumbImagePaths(const UIServices& ui,
                                                                               std::string_view barImagePath,
                                                                               std::string_view thumbImagePath) {
    if (barImagePath.empty() || thumbImagePath.empty()) return nullptr;
    return std::make_shared<CustomSlider>(ui, std::string(barImagePath), std::string(thumbImagePath));
}

CustomSlider::CustomSlider(const UIServices& ui, const std::string& barImagePath, const std::string& thumbImagePath)
    : stage_(ui.stage),
      transitions_(ui.transitions),
      fader_(ui.transitions),
      thumbImageName_(ComposerGUIHelperMethods::stippedImageFileNameForImageFile(thumbImagePath)) {
    const ImageSize barSize = ui.composer.imageSizeOrReport(barImagePath);
    const ImageSize thumbSize = ui.composer.imageSizeOrReport(thumbImagePath);
    bar_ = ui.display.newImageRect(this, barImagePath, barSize.width, barSize.height);
    bar_->setName("sliderBar");
    thumb_ = ui.display.newImageRect(this, thumbImagePath, thumbSize.width, thumbSize.height);
    thumb_->setName("thumbImage");
    // The listener lives on the thumb, a child of this slider: it runs only while both live.
    thumb_->addTouchListener([this](const platform::TouchEvent& e) { return onThumbTouch(e); });
}

// Keeps the whole thumb on the bar: a bar of 400, a thumb of 40 and a minStop of 10 give -200 + 20
// + 10 = -170.
double CustomSlider::travelMin() const { return -bar_->width() / 2 + thumb_->width() / 2 + minStop; }

double CustomSlider::travelMax() const { return bar_->width() / 2 - thumb_->width() / 2 - maxStop; }

// Nested min and max also cope with a travel whose ends are reversed, as with a thumb wider than
// the bar; travelMax then wins, whereas std::clamp would be undefined.
double CustomSlider::clampToTravel(double x) const { return std::min(std::max(x, travelMin()), travelMax()); }

// Measured over the whole bar, not the thumb's travel. On a bar of 400, x = 100 gives 0.75, and x
// = 180 gives 0.95. A bar without width gives 0 instead of a division by zero.
double CustomSlider::fractionAt(double x) const {
    const double w = bar_->width();
    return w > 0 ? (x + w / 2) / w : 0;
}

double CustomSlider::valueAtThumbX(double x) const { return fractionAt(x) * (maxValue - minValue) + minValue; }

// Half the width of all children is added, or of the bar when there are no bounds. With a width of
// 400, a thumb of 40 and thumbX = 100, the mask goes to 100 + 200 + 20 + 3 = 323.
double CustomSlider::maskXFor(double thumbX) const {
    const auto bounds = childrenBounds();
    const double sliderWidth = bounds ? bounds->width() : bar_->width();
    return thumbX + sliderWidth / 2 + thumb_->width() / 2 + maskOffset;
}

void CustomSlider::stopMotion() {
    if (thumbMotion_ != 0) transitions_.cancel(thumbMotion_);
    if (maskMotion_ != 0) transitions_.cancel(maskMotion_);
    thumbMotion_ = maskMotion_ = 0;
}

void CustomSlider::setValue(double value, bool animated) {
    stopMotion();  // a newer target replaces a glide still under way
    const double range = maxValue - minValue;
    // NaN has to be replaced first, because clamp would let it through and it would become the
    // thumb's x.
    if (std::isnan(value)) value = minValue;
    // Ordering the two limits keeps clamp valid when minValue is above maxValue.
    const double clamped = std::clamp(value, std::min(minValue, maxValue), std::max(minValue, maxValue));
    const double fraction = range != 0 ? (clamped - minValue) / range : 0;
    // The travel can stop the thumb short of the value. For a range of 0 to 10, a bar of 400, a
    // thumb of 40 and no stops, setValue(10) aims at 200 but ends at 180, and value() then reads
    // 9.5.
    const double targetX = clampToTravel(-bar_->width() / 2 + fraction * bar_->width());
    const platform::Millis time = animated ? glideTime : platform::Millis{0};

    // The completion holds a weak handle, so a glide does not keep a removed slider alive.
    std::weak_ptr<DisplayObject> self = weak_from_this();
    platform::TransitionParams thumbMove;
    thumbMove.time = time;
    thumbMove.x = targetX;
    thumbMove.onComplete = [self] {
        if (auto slider = std::static_pointer_cast<CustomSlider>(self.lock())) slider->motionEnded();
    };
    thumbMotion_ = transitions_.to(thumb_, std::move(thumbMove));

    // The mask gets the same duration as the thumb, so the two glide together.
    if (selectedLabelGroup && selectedLabelGroup->mask()) {
        platform::TransitionParams maskMove;
        maskMove.time = time;
        maskMove.maskX = maskXFor(targetX);
        maskMotion_ = transitions_.to(selectedLabelGroup, std::move(maskMove));
    }
}

void CustomSlider::motionEnded() {
    thumbMotion_ = maskMotion_ = 0;
    const double f = fractionAt(thumb_->x());
    value_ = f * (maxValue - minValue) + minValue;
    const double segment = f * barSegments / (maxValue - minValue);
    // A thumb exactly on a boundary counts for the segment below it, whatever the rounding.
    position_ = barSegments > 0 && std::isfinite(segment) ? static_cast<int>(std::ceil(segment - 1e-9)) : 0;
    // Reported before previousPosition_ is updated, so a listener can compare the old segment with
    // the new one.
    report("ended");
    previousPosition_ = *position_;
}

void CustomSlider::report(const char* phase) {
    const auto keepAlive = shared_from_this();  // a listener may remove the slider
    events_.dispatchEvent(platform::Event(sliderDidSlide)
                              .with("target", this)
                              .with("value", value_.value_or(minValue))
                              .with("phase", phase));
}

double CustomSlider::snapTarget(double v) const {
    // Divides by the segment count, which is why onThumbTouch checks for segments before calling.
    const double w = (maxValue - minValue) / barSegments;
    std::vector<double> candidates;
    if (snapToMinAndMax) candidates = {minValue, maxValue};
    if (snapToSegmentsCenters) {
        // Four segments over 0 to 1 have the centres 0.125, 0.375, 0.625 and 0.875; the other
        // branch gives 0.25, 0.5 and 0.75.
        for (int i = 1; i <= barSegments; ++i) candidates.push_back(minValue + w * i - w / 2);
    } else {
        for (int i = 1; i <= barSegments - 1; ++i) candidates.push_back(minValue + w * i);
    }
    // Reached, for example, with one segment, no centres and snapToMinAndMax off: the value stays
    // as it is.
    if (candidates.empty()) return v;
    double best = candidates.front();
    for (double c : candidates) {
        // Later means later in the list, where the two ends come first. With boundaries at
        // quarters, 0.875 lies equally far from 1 and 0.75 and goes to 0.75.
        if (std::abs(c - v) <= std::abs(best - v)) best = c;  // a tie goes to the later one
    }
    return best;
}

bool CustomSlider::onThumbTouch(const platform::TouchEvent& e) {
    if (!touchEnabled_) return false;
    // A listener called by report may drop the last owner, yet members are still used after it
    // returns.
    const auto keepAlive = shared_from_this();
    stage_.setFocus(thumb_.get(), e.id);
    // Converted to slider coordinates, so it can be compared with the thumb's x wherever the
    // slider stands.
    const double fingerX = contentToLocal(e.x, e.y).x;
    switch (e.phase) {
        case platform::TouchPhase::Began:
            // Ends a glide still under way, which would otherwise pull the thumb against the
            // finger.
            stopMotion();
            // Keeps the thumb from jumping to the finger: with the thumb at 50 and the finger at
            // 58 the offset is -8, so moving the finger to 98 puts the thumb at 90.
            grabOffset_ = thumb_->x() - fingerX;
            break;
        case platform::TouchPhase::Moved: {
            const double x = clampToTravel(fingerX + grabOffset_);
            thumb_->setX(x);
            // Dragging updates the value only; the segment position waits for motionEnded.
            value_ = valueAtThumbX(x);
            report("moved");
            if (selectedLabelGroup && selectedLabelGroup->mask()) selectedLabelGroup->setMaskX(maskXFor(x));
            break;
        }
        case platform::TouchPhase::Ended:
        case platform::TouchPhase::Cancelled:
            stage_.setFocus(nullptr, e.id);
            // Without segments the thumb stays where it was let go, and no "ended" event follows.
            if (barSegments > 0) setValue(snapTarget(valueAtThumbX(thumb_->x())), true);
            break;
    }
    return true;
}

void CustomSlider::enabled(bool flag) {
    // Affects touches only; setValue still works on a disabled slider, and a glide under way runs
    // on.
    touchEnabled_ = flag;
    fader_.fade(shared_from_this(), flag ? 1 : disabledAlpha, enableFadeTime);
}

void CustomSlider::showWithFade(bool animated) {
    fader_.fade(shared_from_this(), 1, animated ? kShowHideFadeTime : platform::Millis{0});
}

void CustomSlider::hideWithFade(bool animated) {
    // Changes only the alpha; touchEnabled_ keeps its state.
    fader_.fade(shared_from_this(), 0, animated ? kShowHideFadeTime : platform::Millis{0});
}

}  // namespace wd
