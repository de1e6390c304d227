/*
 * Builds the logo as a group of equally sized images, one per layer. Two parallel arrays supply
 * the image path and the tint, so entry i of one must belong to entry i of the other.
 */
#include "game/WendrakeLogo.h"

#include <array>

#include "core/Defaults.h"

namespace wd {

std::shared_ptr<platform::GroupObject> WendrakeLogo::newWithWidth(platform::Display& display,
                                                                 const Defaults& defaults, const Colors& colors,
                                                                 double width) {
    // The arrays hold pointers into defaults and colors, which are used only during this call.
    // Their order is the order in which the layers are created.
    const std::array<const std::string*, layerCount> paths = {
        &defaults.wendrakeLogo_580_1_ImagePath, &defaults.wendrakeLogo_580_2_ImagePath,
        &defaults.wendrakeLogo_580_3_ImagePath, &defaults.wendrakeLogo_580_4_ImagePath,
        &defaults.wendrakeLogo_580_5_ImagePath, &defaults.wendrakeLogo_580_6_ImagePath,
        &defaults.wendrakeLogo_580_7_ImagePath};
    // The fourth layer is drawn in the seventh colour: there is no fourth colour on the logo.
    const std::array<const Color*, layerCount> tints = {
        &colors.wendrakeLogo1Color, &colors.wendrakeLogo2Color, &colors.wendrakeLogo3Color,
        &colors.wendrakeLogo7Color, &colors.wendrakeLogo5Color, &colors.wendrakeLogo6Color,
        &colors.wendrakeLogo7Color};
    auto logo = display.newGroup();
    logo->setName("WendrakeLogo");
    // The ratio is height over width: a width of 300 and a ratio of 0.5 give layers of 300 × 150.
    const double height = width * defaults.wendrakeLogoRatio;
    for (int i = 0; i < layerCount; ++i)
        display.newImageRect(logo.get(), *paths[static_cast<std::size_t>(i)], width, height)
            ->setFillColor(*tints[static_cast<std::size_t>(i)]);
    return logo;
}

}  // namespace wd
