#pragma once
// What the toolkit's modal widgets (alerts, entry dialog, busy overlay, banner, sheets) are
// made with: the services that buttons and bars take, plus the clock, the keyboard, the
// event bus, the device, the texts, the sounds and the app-wide state. The application
// object builds one and hands it to every widget module.
#include "ui/UIServices.h"

namespace platform {
class Clock;
class EventBus;
class Keyboard;
struct DeviceInfo;
}  // namespace platform

namespace wd {

class LocalizedStrings;
class Sounds;
struct AppState;

struct UiContext {
    UIServices ui;
    const platform::Clock& clock;
    platform::Keyboard& keyboard;
    platform::EventBus& events;
    const platform::DeviceInfo& device;
    const LocalizedStrings& strings;
    const Sounds& sounds;
    AppState& appState;
};

}  // namespace wd
