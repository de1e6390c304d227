#pragma once
// A layout record made into a rectangle, a circle or an image, placed in the content area.
#include <memory>
#include <optional>
#include <string>

#include "platform/Display.h"
#include "ui/Fader.h"
#include "ui/GUIComposerReader.h"
#include "ui/UIServices.h"

namespace wd {

// A group at the record's place holding the one shape or image at its origin; width and
// height are the shape's.
class CustomGUIStaticObject : public platform::GroupObject {
public:
    // None for an absent record. The image is `imageNameOverride`, else the record's
    // `imageFile` cleaned of ".png" and the markers, followed by ".png"; its size is that
    // name's entry in the image size table (0 x 0, reported, without an entry).
    [[nodiscard]] static std::shared_ptr<CustomGUIStaticObject> initStaticObjectWithPlaceholderObject(
        const UIServices& ui, const std::optional<PlaceholderObject>& placeholder,
        const std::optional<std::string>& imageNameOverride = std::nullopt);

    explicit CustomGUIStaticObject(platform::TransitionService& transitions) : fader_(transitions) {}

    void showWithFade(bool animated);
    void hideWithFade(bool animated);

    [[nodiscard]] double width() const override { return shape_ ? shape_->width() : 0; }
    [[nodiscard]] double height() const override { return shape_ ? shape_->height() : 0; }
    // The rectangle, circle or image itself.
    [[nodiscard]] platform::DisplayObject* shape() const { return shape_.get(); }

private:
    std::shared_ptr<platform::DisplayObject> shape_;
    Fader fader_;
};

}  // namespace wd
