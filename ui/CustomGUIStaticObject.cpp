/*
 * Builds one shape or image from a layout record and wraps it in a group. The group carries the
 * record's place, scale and alpha, while the child sits at the group's origin with its own colours
 * and size. The record's type picks the child, with an image as the fallback for other types.
 * Later fades act on the group.
 */
#include "ui/CustomGUIStaticObject.h"

#include "ui/ComposerGUIHelperMethods.h"

namespace wd {
namespace {

// Layout colours are used without transparency; the fallback is returned unchanged.
platform::Color opaque(const std::optional<LayoutColor>& c, platform::Color fallback) {
    return c ? platform::Color{c->r, c->g, c->b, 1} : fallback;
}

}  // namespace

std::shared_ptr<CustomGUIStaticObject> CustomGUIStaticObject::initStaticObjectWithPlaceholderObject(
    const UIServices& ui, const std::optional<PlaceholderObject>& placeholder,
    const std::optional<std::string>& imageNameOverride) {
    if (!placeholder) return nullptr;
    const PlaceholderObject& p = *placeholder;
    auto object = std::make_shared<CustomGUIStaticObject>(ui.transitions);
    object->setName(p.id.value_or("CustomGUIStaticObject"));
    object->setPosition(ui.composer.translateDefaultXCoordinateToDeviceXCoordinate(p.x.value_or(0)),
                        ui.composer.translateDefaultYCoordinateToDeviceYCoordinate(p.y.value_or(0)));

    // An absent type becomes an empty string and so leads to the image branch.
    const std::string type = p.type.value_or("");
    if (type == "rect" || type == "circle") {
        std::shared_ptr<platform::ShapeObject> shape;
        if (type == "rect")
            shape = ui.display.newRect(object.get(), 0, 0, p.rectWidth.value_or(0), p.rectHeight.value_or(0));
        else
            shape = ui.display.newCircle(object.get(), 0, 0, p.circleRadius.value_or(0));
        shape->setFillColor(opaque(p.fillColor, platform::Color{1, 1, 1, 1}));
        shape->setStrokeColor(opaque(p.strokeColor, platform::Color{1, 1, 1, 1}));
        shape->setStrokeWidth(p.strokeWidth.value_or(0));
        object->shape_ = std::move(shape);
    } else {
        const std::string name = imageNameOverride.value_or(
            ComposerGUIHelperMethods::stippedImageFileNameForImageFile(p.imageFile.value_or("")) + ".png");
        const ImageSize size = ui.composer.imageSizeOrReport(name);
        object->shape_ = ui.display.newImageRect(object.get(), name, size.width, size.height);
    }
    // Scale and alpha go on the group, so the child keeps the size it was created with.
    object->setScale(p.xScale.value_or(1), p.yScale.value_or(1));
    object->setAlpha(p.alpha.value_or(1));
    return object;
}

void CustomGUIStaticObject::showWithFade(bool animated) {
    // Fades to full alpha, whatever alpha the record gave the object.
    fader_.fade(shared_from_this(), 1, animated ? kShowHideFadeTime : platform::Millis{0});
}

void CustomGUIStaticObject::hideWithFade(bool animated) {
    fader_.fade(shared_from_this(), 0, animated ? kShowHideFadeTime : platform::Millis{0});
}

}  // namespace wd
