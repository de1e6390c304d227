#pragma once
// An eight-frame image spinner: frames step every 80 ms while it runs, and it fades in and
// out over 200 ms. Made invisible and not running; the caller inserts and places it.
#include <array>
#include <memory>

#include "platform/Display.h"
#include "platform/Scope.h"
#include "platform/Timers.h"
#include "ui/Fader.h"
#include "ui/UIServices.h"

namespace wd {

class ActivitySpinner : public platform::GroupObject {
public:
    static constexpr int frameCount = 8;
    static constexpr double frameSize = 64;
    static constexpr platform::Millis frameInterval{80};
    static constexpr platform::Millis fadeTime{200};

    [[nodiscard]] static std::shared_ptr<ActivitySpinner> create(const UIServices& ui);
    explicit ActivitySpinner(const UIServices& ui);

    // Visible and running, from frame 1 on the first show; a second show restarts the frames' timer.
    void show();
    // Fades out, then stops and leaves every frame invisible.
    void hide();
    // Stops and hides at once (its owner is going).
    void stop();

    [[nodiscard]] bool isRunning() const { return timer_ != 0; }
    // The frame shown, 1 to 8; 0 before the first show.
    [[nodiscard]] int shownFrame() const { return shown_; }
    [[nodiscard]] const platform::ImageObject* frame(int number) const;

private:
    void makeFrames();
    void step();
    void stopTimer();

    UIServices ui_;
    std::array<std::shared_ptr<platform::ImageObject>, frameCount> frames_{};
    int shown_ = 0;
    platform::TimerId timer_ = 0;
    Fader fader_;
    platform::Scope scope_;
};

}  // namespace wd
