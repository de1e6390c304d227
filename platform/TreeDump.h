#pragma once
// The display tree as JSON, for tests and the headless mode.
#include <nlohmann/json.hpp>

#include "platform/DisplayObject.h"

namespace platform {

// {name, kind, bounds {xMin, yMin, xMax, yMax} in content units, isVisible, alpha,
//  text (texts), image (images), children (groups)}.
[[nodiscard]] nlohmann::json dumpTree(const DisplayObject& object);

}  // namespace platform
