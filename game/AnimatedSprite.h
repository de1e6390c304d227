#pragma once
// A sprite that plays its sheet's frames as one sequence "animation" and hides itself
// (alpha 0) whenever that sequence ends.
#include <memory>
#include <string>

#include "platform/Sprite.h"

namespace platform {
class Display;
}

namespace wd {

class AnimatedSprite : public platform::SpriteObject {
public:
    static constexpr const char* sequenceName = "animation";

    // AnimatedSprite:initNewSpriteWithSpriteSheetNameAnimationTimeAndLoopBoolean: all the sheet's
    // frames from sheet name + "0001" in `time`, repeating forever when `loop` is true. Starts
    // visible on its first frame, not playing; none when no sheet has that name. The caller inserts it.
    [[nodiscard]] static std::shared_ptr<AnimatedSprite> initNewSpriteWithSpriteSheetNameAnimationTimeAndLoopBoolean(
        const platform::Display& display, platform::TimerService& timers, const platform::Clock& clock,
        const std::string& sheetName, platform::Millis time, bool loop);

    // Makes the sprite visible and plays "animation" from its start.
    void playAnimation();

    AnimatedSprite(std::shared_ptr<const platform::SpriteSheet> sheet, std::filesystem::path file,
                   platform::SpriteSequence sequence, platform::TimerService& timers, const platform::Clock& clock);
};

}  // namespace wd
