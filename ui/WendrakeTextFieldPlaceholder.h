#pragma once
// The rounded shape drawn behind every text field of the app; the caller lays the field over it.
#include <memory>

#include "platform/Display.h"
#include "ui/UIServices.h"

namespace wd {

class WendrakeTextFieldPlaceholder {
public:
    // A group holding one rounded rectangle of width x height centred on the group's position,
    // in the text-field colour with the text-field corner radius (`cornerRadius` is not used:
    // every caller passes that same setting).
    [[nodiscard]] static std::shared_ptr<platform::GroupObject> newWithWidthHeightAndCorderRadii(
        const UIServices& ui, double width, double height, double cornerRadius);
};

}  // namespace wd
