/*
 * Makes a group holding one rounded rectangle whose fill and stroke share a colour, so the border
 * does not stand out as an outline.
 */
#include "ui/WendrakeTextFieldPlaceholder.h"

#include "core/Colors.h"
#include "core/Defaults.h"

namespace wd {

std::shared_ptr<platform::GroupObject> WendrakeTextFieldPlaceholder::newWithWidthHeightAndCorderRadii(
    const UIServices& ui, double width, double height, double /*cornerRadius*/) {
    auto group = ui.display.newGroup();
    group->setName("textFieldPlaceholder");
    // Sits at the group's origin, so positioning the returned group places the shape.
    auto shape = ui.display.newRoundedRect(group.get(), 0, 0, width, height, ui.defaults.textFieldCornerRadii);
    shape->setStrokeWidth(ui.defaults.textFieldBorderWidth);
    shape->setFillColor(ui.colors.textFieldColor);
    shape->setStrokeColor(ui.colors.textFieldColor);
    return group;
}

}  // namespace wd
