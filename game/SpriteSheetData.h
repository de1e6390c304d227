#pragma once
// The sprite-sheet data modules: each sheet's frame rectangles and frame names, loaded by the
// module name "Assets.SpriteSheets." + sheet name (+ "@2x" or "@low" for the doubled and
// halved numbers of those image variants).
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/SpriteSheet.h"

namespace wd {

class SpriteSheetData {
public:
    static constexpr const char* modulePrefix = "Assets.SpriteSheets.";
    static constexpr const char* imageFolder = "Assets/SpriteSheets/";

    // None for a module name that holds no sheet.
    [[nodiscard]] static std::optional<SpriteSheetData> load(const std::string& moduleName);

    [[nodiscard]] const platform::SpriteSheet& getSheet() const { return *sheet_; }
    [[nodiscard]] std::shared_ptr<const platform::SpriteSheet> sharedSheet() const { return sheet_; }
    // The frame number (from 1) of a frame name; none for a name not in the sheet.
    [[nodiscard]] std::optional<int> getFrameIndex(const std::string& name) const;
    [[nodiscard]] const std::map<std::string, int>& frameIndex() const { return frameIndex_; }

private:
    std::shared_ptr<const platform::SpriteSheet> sheet_;
    std::map<std::string, int> frameIndex_;
};

}  // namespace wd
