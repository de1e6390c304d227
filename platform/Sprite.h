#pragma once
// A sprite: shows one frame of a sprite sheet at a time and plays one sequence of its frames
// on the timers, all of them spread evenly over the sequence's time.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/Clock.h"
#include "platform/DisplayObject.h"
#include "platform/SpriteSheet.h"
#include "platform/Timers.h"

namespace platform {

class Display;

struct SpriteSequence {
    std::string name;
    int start = 1;        // the sheet's frame number of the first frame (1-based)
    int count = 1;        // frames in the sequence
    Millis time{1000};    // for the whole sequence
    int loopCount = 1;    // runs before it ends; 0 repeats forever
};

class SpriteObject : public DisplayObject {
public:
    // `file` is the sheet image's variant on disk (empty draws nothing); its pixel size may be any
    // multiple of the sheet's content size.
    SpriteObject(std::shared_ptr<const SpriteSheet> sheet, std::filesystem::path file, SpriteSequence sequence,
                 TimerService& timers, const Clock& clock);
    [[nodiscard]] Kind kind() const override { return Kind::Sprite; }

    // The untrimmed size of the frame shown.
    [[nodiscard]] double width() const override;
    [[nodiscard]] double height() const override;

    [[nodiscard]] const SpriteSheet& sheet() const { return *sheet_; }
    [[nodiscard]] const std::filesystem::path& file() const { return file_; }
    [[nodiscard]] const SpriteSequence& sequence() const { return sequence_; }
    // The frame shown, 1-based within the sequence, and its number in the sheet.
    [[nodiscard]] int frame() const { return frame_; }
    [[nodiscard]] int sheetFrame() const { return sequence_.start + frame_ - 1; }
    [[nodiscard]] const SpriteFrame* currentFrame() const;

    // Back to the sequence's first frame, stopped.
    void setSequence();
    // Plays from the frame shown; a sprite that ended plays again from its first frame.
    void play();
    void pause();
    [[nodiscard]] bool isPlaying() const { return playing_; }
    // Called once each time the sequence ends (never for one that repeats forever); not after
    // the sprite is removed.
    void setEndListener(std::function<void(SpriteObject&)> fn) { onEnd_ = std::move(fn); }

protected:
    // A removed sprite stops at once, without its end listener.
    void markRemoved() override;

private:
    void showFrame(int frame);
    void schedule();
    void tick();
    [[nodiscard]] Millis frameStart(long long k) const;  // offset of frame k (0-based) from a run's start

    std::shared_ptr<const SpriteSheet> sheet_;
    std::filesystem::path file_;
    SpriteSequence sequence_;
    TimerService& timers_;
    const Clock& clock_;
    int frame_ = 1;
    bool playing_ = false;
    bool ended_ = false;
    Millis runStart_{0};  // clock time at which the current run showed its first frame
    int runsDone_ = 0;
    TimerId timer_ = 0;
    std::function<void(SpriteObject&)> onEnd_;
};

// Makes a sprite of the sheet image at `imagePath` (variant chosen by the display's scale);
// the parent, when given, owns it.
std::shared_ptr<SpriteObject> newSprite(const Display& display, GroupObject* parent, const std::string& imagePath,
                                        std::shared_ptr<const SpriteSheet> sheet, SpriteSequence sequence,
                                        TimerService& timers, const Clock& clock);

}  // namespace platform
