#pragma once
// The app's image button: sized from the image size table, tinted through a remembered
// colour, darkened while pressed, guarded against a second release within 300 ms, and
// able to fade, enable and disable itself.
#include <memory>
#include <optional>
#include <string>

#include "platform/ImageButton.h"
#include "ui/Fader.h"
#include "ui/UIServices.h"

namespace wd {

// What replaces the button's defaults; every field given wins, the handlers included.
struct CustomButtonOptions {
    std::optional<std::string> id{};
    std::optional<double> x{}, y{};
    std::optional<double> width{}, height{};
    std::optional<std::string> defaultFile{}, overFile{};
    std::optional<std::string> label{}, font{};
    std::optional<double> fontSize{};
    std::optional<platform::ButtonColors> labelColor{};
    std::optional<bool> isEnabled{};
    std::optional<platform::ButtonCallback> onPress{}, onRelease{}, onEvent{};
};

class CustomButton : public platform::ImageButton {
public:
    static constexpr platform::Millis releaseGuardTime{300};
    static constexpr platform::Millis enableFadeTime{200};
    static constexpr double disabledAlpha = 0.3;
    static constexpr double pressDarkening = 0.2;
    static constexpr platform::Color pressedGrey{0.7, 0.7, 0.7, 1};

    // `onPress` gets the press event, `onRelease` the release event (target: the button).
    // The image is `imagePath` at the size of its entry in the image size table.
    [[nodiscard]] static std::shared_ptr<CustomButton> initButtonWithOptions(const UIServices& ui,
                                                                             platform::ButtonCallback onPress,
                                                                             platform::ButtonCallback onRelease,
                                                                             const std::string& imagePath,
                                                                             const CustomButtonOptions& options = {});
    // The button an event came from; null for another kind of button.
    [[nodiscard]] static CustomButton* from(const platform::ButtonEvent& event);

    CustomButton(const UIServices& ui, platform::ImageButtonOptions options, platform::ButtonCallback onPress,
                 platform::ButtonCallback onRelease);

    // Tints the image and remembers the tint.
    void setColor(double r, double g, double b, double a = 1);
    void setColor(const platform::Color& c) { setColor(c.r, c.g, c.b, c.a); }
    [[nodiscard]] const std::optional<platform::Color>& fillColor() const { return fillColor_; }

    void showWithFade(bool animated);
    void hideWithFade(bool animated);
    // Any fade of the button's alpha; replaces the running one.
    void fadeTo(double alpha, platform::Millis time);

    // Touch handling and touchEnabled, with a 200 ms fade to alpha 1 or 0.3.
    void enabled(bool flag);
    void enabledWithoutFade(bool flag);
    [[nodiscard]] bool touchEnabled() const { return touchEnabled_; }

    // Call the handlers directly with a began / ended event whose target is the button
    // (no release guard).
    void executePress();
    void executeRelease();

    [[nodiscard]] bool delayNextPress() const { return delayNextPress_; }
    void setShouldDelayNextPress(bool flag) { delayNextPress_ = flag; }
    // True during the 300 ms after a handled release.
    [[nodiscard]] bool isGuarded() const { return guarded_; }

    // Set by the bars that own the button; the callbacks tell buttons apart by it (the
    // button's name is the other mark).
    [[nodiscard]] int index() const { return index_; }
    void setIndex(int i) { index_ = i; }

private:
    void handleRelease(const platform::ButtonEvent& e);
    bool onOwnTouch(const platform::TouchEvent& e);
    void showPressTint();
    void clearPressTint();
    [[nodiscard]] platform::ButtonEvent directEvent(platform::TouchPhase phase);

    platform::TimerService& timers_;
    Fader fader_;
    platform::ButtonCallback userPress_, userRelease_;
    std::optional<platform::Color> fillColor_;
    bool touchEnabled_ = true;
    bool delayNextPress_ = true;
    bool guarded_ = false;
    bool pressTinted_ = false;
    int index_ = 0;
};

}  // namespace wd
