#pragma once
// The game's logo: seven image layers stacked in one group whose origin is its centre.
#include <memory>

#include "core/Colors.h"
#include "platform/Display.h"

namespace wd {

class Defaults;

class WendrakeLogo {
public:
    static constexpr int layerCount = 7;

    // WendrakeLogo:newWithWidth: each layer width × (width × Defaults.wendrakeLogoRatio),
    // tinted with the logo colour of its number, layer 4 with colour 7. The caller inserts it.
    [[nodiscard]] static std::shared_ptr<platform::GroupObject> newWithWidth(platform::Display& display,
                                                                             const Defaults& defaults,
                                                                             const Colors& colors, double width);
};

}  // namespace wd
