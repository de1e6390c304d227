#pragma once
// The bar across the top of every screen and full-screen modal: gradient background,
// optional title, optional left and right buttons. The caller inserts and places it
// (its origin is the bar's centre).
#include <memory>
#include <string>

#include "platform/Display.h"
#include "platform/ImageButton.h"
#include "ui/UIServices.h"

namespace wd {

class CustomButton;

class NavigationBar : public platform::GroupObject {
public:
    static constexpr double buttonSize = 80;
    static constexpr double buttonInset = 50;  // button centre from the bar's edge

    // A button exists only when its image path is given; its release calls the callback
    // with the release event, whose target is named "leftButton" or "rightButton".
    [[nodiscard]] static std::shared_ptr<NavigationBar> create(const UIServices& ui, const std::string& title,
                                                               platform::ButtonCallback leftCallback,
                                                               const std::string& leftImagePath,
                                                               platform::ButtonCallback rightCallback = {},
                                                               const std::string& rightImagePath = {});

    explicit NavigationBar(const UIServices& ui) : ui_(ui) {}

    // Fade the right button to alpha 0 or 1 over Defaults.standardAnimationTime.
    void hideRightBarButton();
    void showRightBarButton();

    [[nodiscard]] CustomButton* leftButton() const { return leftButton_.get(); }
    [[nodiscard]] CustomButton* rightButton() const { return rightButton_.get(); }
    [[nodiscard]] platform::TextObject* title() const { return title_.get(); }
    [[nodiscard]] platform::RectObject* background() const { return background_.get(); }

    // "playingBoard" on the game screen (banners then appear under it).
    std::string barName;

private:
    UIServices ui_;
    std::shared_ptr<platform::RectObject> background_;
    std::shared_ptr<platform::TextObject> title_;
    std::shared_ptr<CustomButton> leftButton_, rightButton_;
};

}  // namespace wd
