#pragma once
// A layout text record made into a label, placed by the size of the record's text in the
// bold system font, so that it lines up with the layout whatever face the label uses.
#include <memory>
#include <optional>
#include <string>

#include "platform/Display.h"
#include "platform/EventBus.h"
#include "ui/Fader.h"
#include "ui/GUIComposerReader.h"
#include "ui/UIServices.h"

namespace wd {

class CustomGUILabel : public platform::TextObject {
public:
    // Raised on events() with the field "target" (CustomGUILabel*) while touchEnabled.
    static constexpr const char* touchesBegan = "touchesBegan";
    static constexpr const char* touchesEnded = "touchesEnded";
    static constexpr platform::Millis enableFadeTime{200};
    static constexpr double disabledAlpha = 0.5;
    static constexpr platform::Color pressedColor{0.7, 0.7, 0.7, 1};
    // The face of the measuring text.
    static constexpr const char* measuringFont = "Sans-Bold";

    // None for an absent record. `width` absent or 0: one line; `font` absent: the
    // default face; `fontSize` absent: the record's `size`; `align` absent: left for the
    // lines and centred placement.
    [[nodiscard]] static std::shared_ptr<CustomGUILabel> initLabelWithPlaceholderObject(
        const UIServices& ui, const std::optional<PlaceholderObject>& placeholder,
        const std::optional<std::string>& font = std::nullopt,
        const std::optional<platform::TextAlign>& align = std::nullopt, std::optional<double> width = std::nullopt,
        std::optional<double> fontSize = std::nullopt, bool anchorTop = false);

    CustomGUILabel(const UIServices& ui, std::string text, std::string font, double fontSize, double width,
                   platform::TextAlign align, platform::Color textColor);

    void showWithFade(bool animated);
    void hideWithFade(bool animated);

    [[nodiscard]] bool touchEnabled() const { return touchEnabled_; }
    // Sets touchEnabled and fades to alpha 1 (true) or 0.5 (false) over 200 ms.
    void enabled(bool flag);

    [[nodiscard]] platform::EventBus& events() { return events_; }
    // The size of the record's text in the measuring face, which placed the label.
    [[nodiscard]] double measuredWidth() const { return measuredW_; }
    [[nodiscard]] double measuredHeight() const { return measuredH_; }

private:
    bool onTouch(const platform::TouchEvent& e);

    Fader fader_;
    platform::Color textColor_;
    bool touchEnabled_ = false;
    double measuredW_ = 0, measuredH_ = 0;
    platform::EventBus events_;
};

}  // namespace wd
