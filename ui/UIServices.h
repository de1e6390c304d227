#pragma once
// What the toolkit's widgets are made with: the display factory, the stage they may put
// themselves on, timers, transitions, the settings, the colours and the image sizes.
namespace platform {
class Display;
class Stage;
class TimerService;
class TransitionService;
}  // namespace platform

namespace wd {

class Colors;
class ComposerGUIHelperMethods;
class Defaults;

struct UIServices {
    platform::Display& display;
    platform::Stage& stage;
    platform::TimerService& timers;
    platform::TransitionService& transitions;
    const Defaults& defaults;
    const Colors& colors;
    const ComposerGUIHelperMethods& composer;
};

}  // namespace wd
