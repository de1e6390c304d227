/*
 * Builds a sprite from a named sheet and plays its frames as one sequence. The factory loads the
 * sheet data and leaves the sprite visible but not playing; the end of a run hides it, and
 * playAnimation shows it again.
 */
#include "game/AnimatedSprite.h"

#include "game/SpriteSheetData.h"
#include "platform/Display.h"

namespace wd {

AnimatedSprite::AnimatedSprite(std::shared_ptr<const platform::SpriteSheet> sheet, std::filesystem::path file,
                               platform::SpriteSequence sequence, platform::TimerService& timers,
                               const platform::Clock& clock)
    : SpriteObject(std::move(sheet), std::move(file), std::move(sequence), timers, clock) {
    setEndListener([](SpriteObject& s) { s.setAlpha(0); });
}

std::shared_ptr<AnimatedSprite> AnimatedSprite::initNewSpriteWithSpriteSheetNameAnimationTimeAndLoopBoolean(
    const platform::Display& display, platform::TimerService& timers, const platform::Clock& clock,
    const std::string& sheetName, platform::Millis time, bool loop) {
    const auto data = SpriteSheetData::load(SpriteSheetData::modulePrefix + sheetName);
    if (!data) return nullptr;
    platform::SpriteSequence sequence;
    sequence.name = sequenceName;
    sequence.start = data->getFrameIndex(sheetName + "0001").value_or(1);
    // Counts the whole index, so the run covers the sheet only when frame "0001" comes first: 12
    // frames from start 1 play 1 to 12.
    sequence.count = static_cast<int>(data->frameIndex().size());
    sequence.time = time;
    // 0 repeats forever, so a looping sprite does not hide itself.
    sequence.loopCount = loop ? 0 : 1;
    const std::string image = SpriteSheetData::imageFolder + sheetName + ".png";
    auto sprite = std::make_shared<AnimatedSprite>(data->sharedSheet(), display.resolveImage(image),
                                                   std::move(sequence), timers, clock);
    sprite->setName(sheetName);
    sprite->setAlpha(1);
    return sprite;
}

void AnimatedSprite::playAnimation() {
    // A finished run left alpha at 0; without this a replay would be invisible.
    setAlpha(1);
    setSequence();
    play();
}

}  // namespace wd
