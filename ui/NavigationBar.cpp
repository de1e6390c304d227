/*
 * Lays out a top bar in coordinates measured from its centre, which is why the background sits at
 * 0, 0 and the buttons at plus and minus half the width. create() builds the parts in one pass and
 * keeps each in a field of the bar. A part left out stays null there, so the fade methods test the
 * right button before they touch it.
 */
#include "ui/NavigationBar.h"

#include "core/Colors.h"
#include "core/Defaults.h"
#include "platform/Stage.h"
#include "ui/CustomButton.h"

namespace wd {

std::shared_ptr<NavigationBar> NavigationBar::create(const UIServices& ui, const std::string& title,
                                                     platform::ButtonCallback leftCallback,
                                                     const std::string& leftImagePath,
                                                     platform::ButtonCallback rightCallback,
                                                     const std::string& rightImagePath) {
    auto bar = std::make_shared<NavigationBar>(ui);
    bar->setName("NavigationBar");
    const Defaults& d = ui.defaults;
    const Colors& colors = ui.colors;
    const double width = ui.stage.width();
    const double statusBar = d.iPhoneNavBarAdjustment;

    bar->background_ = ui.display.newRect(bar.get(), 0, 0, width, d.navBarHeight);
    bar->background_->setName("background");
    bar->background_->setFillColor(
        platform::Paint::verticalGradient(colors.toolBarTopGradientColor, colors.toolBarBottomGradientColor));

    // The title and the buttons sit half the status bar below the centre.
    const double rowY = statusBar / 2;
    // With an empty title no text object is made and title() returns null.
    if (!title.empty()) {
        platform::TextOptions o;
        o.parent = bar.get();
        o.text = title;
        o.font = d.fonts.navigationBarTitleFont;
        o.fontSize = d.navigationBarTitleFontSize;
        o.x = 0;
        o.y = rowY;
        bar->title_ = ui.display.newText(o);
        bar->title_->setName("title");
        bar->title_->setFillColor(colors.controlColor);
    }

    // Captures locals by reference, which holds because it runs only before create() returns.
    auto makeButton = [&](const std::string& image, platform::ButtonCallback callback, const char* name, double x) {
        CustomButtonOptions o;
        o.width = buttonSize;
        o.height = buttonSize;
        o.x = x;
        o.y = rowY;
        auto button = CustomButton::initButtonWithOptions(ui, {}, std::move(callback), image, o);
        button->setName(name);
        button->setColor(colors.controlColor);
        bar->insert(button);
        return button;
    };
    // The image path decides, not the callback: a callback given without an image is dropped. For
    // a width of 640 the centre is at -320 + 50 = -270, so the 80-wide button spans -310 to -230.
    if (!leftImagePath.empty())
        bar->leftButton_ = makeButton(leftImagePath, std::move(leftCallback), "leftButton", -width / 2 + buttonInset);
    if (!rightImagePath.empty())
        bar->rightButton_ =
            makeButton(rightImagePath, std::move(rightCallback), "rightButton", width / 2 - buttonInset);
    return bar;
}

// Only the alpha is animated; the button stays in the bar and rightButton() still returns it.
void NavigationBar::hideRightBarButton() {
    if (rightButton_) rightButton_->fadeTo(0, ui_.defaults.standardAnimationTime);
}

void NavigationBar::showRightBarButton() {
    if (rightButton_) rightButton_->fadeTo(1, ui_.defaults.standardAnimationTime);
}

}  // namespace wd
