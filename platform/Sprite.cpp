/*
 * Plays a sequence by keeping the clock time at which the current run began and working out the
 * frame from the time elapsed, so late timers skip frames rather than slow the animation. play()
 * sets that time and schedule() asks for one timer, whose tick() shows the due frame and schedules
 * the next. At most one timer is pending, with its id in timer_. The timers and the clock are held
 * by reference and must outlive the sprite.
 */
#include "platform/Sprite.h"

#include <algorithm>

#include "platform/Display.h"

namespace platform {

SpriteObject::SpriteObject(std::shared_ptr<const SpriteSheet> sheet, std::filesystem::path file,
                           SpriteSequence sequence, TimerService& timers, const Clock& clock)
    : sheet_(sheet ? std::move(sheet) : std::make_shared<const SpriteSheet>()),
      file_(std::move(file)),
      sequence_(std::move(sequence)),
      timers_(timers),
      clock_(clock) {
    // count and time are divisors later, and a time of zero would keep the loop in tick() from
    // ending.
    sequence_.start = std::max(1, sequence_.start);
    sequence_.count = std::max(1, sequence_.count);
    sequence_.time = std::max(Millis{1}, sequence_.time);
    sequence_.loopCount = std::max(0, sequence_.loopCount);
}

const SpriteFrame* SpriteObject::currentFrame() const {
    // With start 5, the sequence's frame 3 is sheet frame 7, at index 6. A number outside the
    // sheet gives null, and the size is then 0.
    const int i = sheetFrame() - 1;
    if (i < 0 || i >= static_cast<int>(sheet_->frames.size())) return nullptr;
    return &sheet_->frames[static_cast<std::size_t>(i)];
}

double SpriteObject::width() const {
    const SpriteFrame* f = currentFrame();
    return f ? f->sourceWidth : 0;
}

double SpriteObject::height() const {
    const SpriteFrame* f = currentFrame();
    return f ? f->sourceHeight : 0;
}

void SpriteObject::showFrame(int frame) {
    frame = std::clamp(frame, 1, sequence_.count);
    if (frame == frame_) return;
    frame_ = frame;
    markDirty();
}

Millis SpriteObject::frameStart(long long k) const {
    const long long n = sequence_.count, t = sequence_.time.count();
    // Rounded up so that a tick at this time already falls in frame k. For 3 frames in 1000 ms,
    // frame 1 starts at 334: 334 * 3 / 1000 is 1, while 333 would still give 0.
    return Millis{(k * t + n - 1) / n};
}

void SpriteObject::setSequence() {
    pause();
    ended_ = false;
    runsDone_ = 0;
    showFrame(1);
}

void SpriteObject::play() {
    if (isRemoved()) return;
    if (playing_) return;
    if (ended_) {
        ended_ = false;
        runsDone_ = 0;
        showFrame(1);
    }
    // Dates the run back so the frame shown gets its full time. Resuming at frame 3 of 4 in 1000
    // ms puts the start 500 ms ago, and frame 4 is due in 250 ms.
    runStart_ = clock_.now() - frameStart(frame_ - 1);
    playing_ = true;
    schedule();
}

void SpriteObject::pause() {
    playing_ = false;
    if (timer_) timers_.cancel(timer_);
    timer_ = 0;
}

void SpriteObject::markRemoved() {
    pause();
    DisplayObject::markRemoved();
}

void SpriteObject::schedule() {
    const int next = frame_;  // 0-based index of the following frame
    const Millis due = runStart_ + (next < sequence_.count ? frameStart(next) : sequence_.time);
    const Millis delay = std::max(Millis{1}, due - clock_.now());
    // The weak pointer keeps a waiting timer from holding the sprite alive or reaching a destroyed
    // one.
    timer_ = timers_.performWithDelay(delay, [weak = weak_from_this()] {
        if (auto self = weak.lock()) static_cast<SpriteObject&>(*self).tick();
    });
}

void SpriteObject::tick() {
    timer_ = 0;
    if (!playing_ || isRemoved()) {
        playing_ = false;
        return;
    }
    Millis elapsed = clock_.now() - runStart_;
    // One late tick may cover several runs: 2300 ms into a 1000 ms sequence counts two and leaves
    // 300. Moving the start by whole runs keeps lateness from adding up.
    while (elapsed >= sequence_.time) {
        ++runsDone_;
        if (sequence_.loopCount > 0 && runsDone_ >= sequence_.loopCount) {
            showFrame(sequence_.count);
            playing_ = false;
            ended_ = true;
            // The state is final before the call, so the listener may call play() again. The copy
            // stays alive even if the listener replaces itself.
            if (auto fn = onEnd_) fn(*this);
            return;
        }
        runStart_ += sequence_.time;
        elapsed -= sequence_.time;
    }
    const long long k = elapsed.count() * sequence_.count / sequence_.time.count();
    showFrame(static_cast<int>(k) + 1);
    schedule();
}

std::shared_ptr<SpriteObject> newSprite(const Display& display, GroupObject* parent, const std::string& imagePath,
                                        std::shared_ptr<const SpriteSheet> sheet, SpriteSequence sequence,
                                        TimerService& timers, const Clock& clock) {
    auto sprite = std::make_shared<SpriteObject>(std::move(sheet), display.resolveImage(imagePath),
                                                 std::move(sequence), timers, clock);
    if (parent) parent->insert(sprite);
    return sprite;
}

}  // namespace platform
