#pragma once
// An image slider (a bar and a thumb) over a range of values, optionally divided into
// segments to which the thumb snaps when released. Every change is reported by the event
// "sliderDidSlide" raised on the slider's own events().
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Display.h"
#include "platform/EventBus.h"
#include "platform/Transitions.h"
#include "ui/Fader.h"
#include "ui/UIServices.h"

namespace wd {

class CustomSlider : public platform::GroupObject {
public:
    // Fields: "target" (CustomSlider*), "value" (double), "phase" (std::string: "moved" while
    // the thumb is dragged, "ended" once a setValue motion has finished).
    static constexpr const char* sliderDidSlide = "sliderDidSlide";
    static constexpr platform::Millis glideTime{200};
    static constexpr platform::Millis enableFadeTime{200};
    static constexpr double disabledAlpha = 0.3;
    // The selected-label mask sits this much right of the thumb's x, besides the half widths.
    static constexpr double maskOffset = 3;

    // None when either path is empty. Both images take their size from the image size table.
    [[nodiscard]] static std::shared_ptr<CustomSlider> initWithSliderBarAndThumbImagePaths(
        const UIServices& ui, std::string_view barImagePath, std::string_view thumbImagePath);

    CustomSlider(const UIServices& ui, const std::string& barImagePath, const std::string& thumbImagePath);

    // Set by the owner before the first setValue.
    double minValue = 0;
    double maxValue = 1;
    double minStop = 0;  // extra inset of the thumb's travel at the left, in design units
    double maxStop = 0;
    int barSegments = 0;  // 0: no snapping
    bool snapToMinAndMax = true;
    bool snapToSegmentsCenters = false;  // else the inner segment boundaries
    // Owner's groups: the selected labels (masked, the mask following the thumb) and the others.
    std::shared_ptr<platform::GroupObject> selectedLabelGroup;
    std::shared_ptr<platform::GroupObject> nonSelectedLabelGroup;
    std::string sliderName;

    // Moves the thumb to `value` (clamped to the range and the travel) over 200 ms, or in a
    // motion of 0 ms; when it has ended, updates value and position and reports "ended".
    void setValue(double value, bool animated);
    // Touch handling, with a 200 ms fade to alpha 1 or 0.3.
    void enabled(bool flag);
    void showWithFade(bool animated);
    void hideWithFade(bool animated);

    // The value at the thumb's position; none before the first move or setValue.
    [[nodiscard]] std::optional<double> value() const { return value_; }
    // The segment (from 1) of the last setValue, 0 without segments; none before one ended.
    [[nodiscard]] std::optional<int> position() const { return position_; }
    // The position before the last setValue (still the old one during its "ended" event).
    [[nodiscard]] int previousPosition() const { return previousPosition_; }
    [[nodiscard]] bool touchEnabled() const { return touchEnabled_; }
    [[nodiscard]] platform::ImageObject& sliderBar() const { return *bar_; }
    [[nodiscard]] platform::ImageObject& thumbImage() const { return *thumb_; }
    // The thumb's image path without ".png" and the resolution markers.
    [[nodiscard]] const std::string& thumbImageName() const { return thumbImageName_; }
    [[nodiscard]] platform::EventBus& events() { return events_; }

    // The thumb's centre may run from travelMin() to travelMax() (slider coordinates).
    [[nodiscard]] double travelMin() const;
    [[nodiscard]] double travelMax() const;
    // The value at a thumb centre x (slider coordinates).
    [[nodiscard]] double valueAtThumbX(double x) const;
    // The value a release at `v` snaps to (barSegments above 0).
    [[nodiscard]] double snapTarget(double v) const;

private:
    bool onThumbTouch(const platform::TouchEvent& e);
    [[nodiscard]] double fractionAt(double x) const;
    [[nodiscard]] double clampToTravel(double x) const;
    [[nodiscard]] double maskXFor(double thumbX) const;
    void motionEnded();
    void report(const char* phase);
    void stopMotion();

    platform::Stage& stage_;
    platform::TransitionService& transitions_;
    Fader fader_;
    std::shared_ptr<platform::ImageObject> bar_;
    std::shared_ptr<platform::ImageObject> thumb_;
    std::string thumbImageName_;
    std::optional<double> value_;
    std::optional<int> position_;
    int previousPosition_ = 1;
    bool touchEnabled_ = true;
    double grabOffset_ = 0;
    platform::TransitionId thumbMotion_ = 0;
    platform::TransitionId maskMotion_ = 0;
    platform::EventBus events_;
};

}  // namespace wd
