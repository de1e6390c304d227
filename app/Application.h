#pragma once
// The application object: one instance of every module, built in start-up order and
// handed to what needs it. The window (app/Window.h) and the headless script player
// (app/ScriptPlayer.h) drive it; a test builds a fresh one with a manual clock.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/Options.h"
#include "core/AppState.h"
#include "core/Colors.h"
#include "core/DatabaseManager.h"
#include "core/Defaults.h"
#include "core/Dictionary.h"
#include "core/HelperMethods.h"
#include "core/LocalizedStrings.h"
#include "core/SceneManagerNavigator.h"
#include "core/Sounds.h"
#include "platform/ActivityIndicator.h"
#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/DeviceInfo.h"
#include "platform/Display.h"
#include "platform/EventBus.h"
#include "platform/EventLoop.h"
#include "platform/Files.h"
#include "platform/Keyboard.h"
#include "platform/Random.h"
#include "platform/Renderer.h"
#include "platform/SceneManager.h"
#include "platform/SecureStorage.h"
#include "platform/Settings.h"
#include "platform/Stage.h"
#include "platform/Timers.h"
#include "platform/Transitions.h"

namespace wd {

class Application {
public:
    // Builds the settings from the options (built-in file, --config, the environment, the
    // command line) and then the application; none, with the reason in *error, when the
    // configuration file cannot be used.
    [[nodiscard]] static std::unique_ptr<Application> create(const Options& options, std::string* error);
    Application(const Options& options, platform::Settings settings);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // One frame of the event loop: pollers, timers, transitions. Drawing is the caller's.
    void runFrame();
    // Moves the manual clock on by `by` in frame intervals, running a frame at each step.
    // Only with a manual clock (headless and tests); false otherwise.
    bool advance(platform::Millis by);

    // A key from the window or a script: the stage's key listeners first; a "back" key
    // going down that none of them handled runs the back action of the screen in front.
    bool key(const platform::KeyEvent& event);
    // Typed or pasted text, for the text field that has the keyboard.
    bool textInput(const std::string& text);

    // Lifecycle: the window was minimised, restored or closed.
    void suspend();
    void resume();
    void exit();
    [[nodiscard]] bool isSuspended() const { return suspended_; }

    [[nodiscard]] const Options& options() const { return options_; }
    [[nodiscard]] const platform::Settings& settings() const { return settings_; }
    [[nodiscard]] const platform::DeviceInfo& device() const { return device_; }
    [[nodiscard]] const platform::Clock& clock() const { return *clock_; }
    // The manual clock, or null for the real one.
    [[nodiscard]] platform::ManualClock* manualClock() const { return manualClock_; }
    [[nodiscard]] platform::TimerService& timers() { return timers_; }
    [[nodiscard]] platform::TransitionService& transitions() { return transitions_; }
    [[nodiscard]] platform::EventBus& eventBus() { return eventBus_; }
    [[nodiscard]] platform::EventLoop& eventLoop() { return eventLoop_; }
    [[nodiscard]] platform::Random& random() { return random_; }
    [[nodiscard]] const platform::Files& files() const { return files_; }
    [[nodiscard]] platform::Display& display() { return display_; }
    [[nodiscard]] platform::Stage& stage() { return stage_; }
    [[nodiscard]] platform::Renderer& renderer() { return renderer_; }
    [[nodiscard]] platform::Keyboard& keyboard() { return keyboard_; }
    [[nodiscard]] platform::ActivityIndicator& activityIndicator() { return activityIndicator_; }
    [[nodiscard]] platform::SceneManager& sceneManager() { return *sceneManager_; }
    [[nodiscard]] platform::Audio& audio() { return *audio_; }
    [[nodiscard]] platform::SecureStorage& secureStorage() { return *secrets_; }

    [[nodiscard]] AppState& appState() { return appState_; }
    [[nodiscard]] const Colors& colors() const { return colors_; }
    [[nodiscard]] const Sounds& sounds() const { return *sounds_; }
    [[nodiscard]] const LocalizedStrings& localizedStrings() const { return *localizedStrings_; }
    [[nodiscard]] Defaults& defaults() { return *defaults_; }
    [[nodiscard]] DatabaseManager& databaseManager() { return *databaseManager_; }
    [[nodiscard]] const Dictionary& dictionary() const { return *dictionary_; }
    [[nodiscard]] HelperMethods& helperMethods() { return *helperMethods_; }

    // The scene shown at start-up: the title over the app background until the main menu exists.
    static constexpr const char* firstSceneName = "titleScene";

private:
    static std::unique_ptr<platform::Clock> makeClock(const Options& options);
    static std::filesystem::path documentsDirectory(const Options& options);
    void startUp();
    void showFirstScene();

    Options options_;
    platform::Settings settings_;
    platform::DeviceInfo device_;
    std::unique_ptr<platform::Clock> clock_;
    platform::ManualClock* manualClock_ = nullptr;
    platform::TimerService timers_;
    platform::TransitionService transitions_;
    platform::EventBus eventBus_;
    platform::EventLoop eventLoop_;
    platform::Random random_;
    platform::Files files_;
    platform::Display display_;
    platform::Stage stage_;
    platform::Renderer renderer_;
    platform::Keyboard keyboard_;
    platform::ActivityIndicator activityIndicator_;
    std::unique_ptr<platform::Audio> audio_;
    std::unique_ptr<platform::SecureStorage> secrets_;

    // Made in start-up order by startUp().
    AppState appState_;
    Colors colors_;
    std::unique_ptr<Sounds> sounds_;
    std::unique_ptr<LocalizedStrings> localizedStrings_;
    std::unique_ptr<Defaults> defaults_;
    std::unique_ptr<DatabaseManager> databaseManager_;
    std::unique_ptr<Dictionary> dictionary_;
    std::unique_ptr<platform::SceneManager> sceneManager_;
    std::unique_ptr<SceneManagerNavigator> navigator_;
    std::unique_ptr<HelperMethods> helperMethods_;
    bool suspended_ = false;
    bool exited_ = false;
};

}  // namespace wd
