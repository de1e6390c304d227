#include "app/Application.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

namespace wd {
namespace {

namespace fs = std::filesystem;

std::optional<std::string> readWholeFile(const fs::path& file) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return std::move(text).str();
}

fs::path resourceDirectoryFor(const Options& o) {
    return o.resourceDir.empty() ? defaultResourceDirectory() : o.resourceDir;
}

// The game's title and version in the middle of the content area.
class TitleScene final : public platform::Scene {
public:
    TitleScene(platform::Display& display, const Defaults& defaults, const Colors& colors,
               const platform::DisplayConfig& config)
        : display_(display), defaults_(defaults), colors_(colors), config_(config) {}

    void create(const platform::SceneEvent&) override {
        const double cx = config_.contentWidth / 2, cy = config_.contentHeight / 2;
        text("title", "Wendrake", defaults_.navigationBarTitleFontSize * 2, cx, cy);
        text("version", defaults_.wendrakeVersion, defaults_.optionsVersionLabelFontSize, cx,
             cy + defaults_.navigationBarTitleFontSize * 1.5);
    }

private:
    void text(const std::string& name, const std::string& content, double size, double x, double y) {
        platform::TextOptions o;
        o.parent = view();
        o.text = content;
        o.font = defaults_.fonts.titles;
        o.fontSize = size;
        o.x = x;
        o.y = y;
        auto t = display_.newText(o);
        t->setName(name);
        t->setFillColor(colors_.controlColor);
    }

    platform::Display& display_;
    const Defaults& defaults_;
    const Colors& colors_;
    const platform::DisplayConfig& config_;
};

}  // namespace

std::unique_ptr<Application> Application::create(const Options& options, std::string* error) {
    platform::Settings settings = platform::Settings::load(resourceDirectoryFor(options));
    if (options.configFile) {
        const auto text = readWholeFile(*options.configFile);
        // The file may hold secrets: the message names the path only.
        if (!text) {
            if (error) *error = std::string("cannot read the configuration file ") + options.configFile->string();
            return nullptr;
        }
        if (!settings.mergeJson(*text)) {
            if (error) *error = std::string("the configuration file ") + options.configFile->string() +
                                " is not a flat JSON object of settings";
            return nullptr;
        }
    }
    settings.set("profile", options.profile);
    for (const auto& [key, value] : options.settings) settings.set(key, value);
    return std::make_unique<Application>(options, std::move(settings));
}

std::unique_ptr<platform::Clock> Application::makeClock(const Options& options) {
    if (options.manualClock) return std::make_unique<platform::ManualClock>();
    return std::make_unique<platform::RealClock>();
}

fs::path Application::documentsDirectory(const Options& options) {
    return options.documentsDir.empty() ? platform::Files::defaultDocumentsDirectory(options.profile)
                                        : options.documentsDir;
}

Application::Application(const Options& options, platform::Settings settings)
    : options_(options),
      settings_(std::move(settings)),
      device_(platform::DeviceInfo::fromSettings(settings_)),
      clock_(makeClock(options)),
      manualClock_(dynamic_cast<platform::ManualClock*>(clock_.get())),
      timers_(*clock_),
      transitions_(*clock_),
      eventLoop_(*clock_, timers_, transitions_),
      random_(0),
      files_(resourceDirectoryFor(options), documentsDirectory(options)),
      display_(device_.display, device_, files_.resourceDirectory()),
      stage_(device_.display, *clock_),
      renderer_(stage_, device_.display, files_.resourceDirectory()),
      keyboard_(stage_, timers_),
      activityIndicator_(stage_, timers_) {
    if (options.silentAudio)
        audio_ = std::make_unique<platform::RecordingAudio>();
    else
        audio_ = std::make_unique<platform::SdlAudio>();
    if (options.memorySecrets)
        secrets_ = std::make_unique<platform::MemorySecureStorage>();
    else
        secrets_ = platform::makeSecureStorage();
    startUp();
}

Application::~Application() {
    // The scenes go first: they hold on to the modules below them.
    sceneManager_.reset();
}

// The start-up sequence as far as the modules that exist today reach; the
// backend client, the push service, the managers and the main menu join it later.
void Application::startUp() {
    const fs::path& resources = files_.resourceDirectory();
    // The colour constants and match types are core/Constants.h; no match is loaded.
    appState_.currentlyLoadedMatchObjectId.reset();

    // The alert's modules come first (the palette and the seven sounds), then the
    // texts with the locale, the settings table, the local store and the word list.
    sounds_ = std::make_unique<Sounds>(*audio_, resources, appState_.playSounds);
    localizedStrings_ = std::make_unique<LocalizedStrings>(resources / "strings.json", device_.locale);
    defaults_ = std::make_unique<Defaults>(device_, settings_, localizedStrings_->deviceLocale());
    databaseManager_ = std::make_unique<DatabaseManager>(files_.documentsDirectory(), *secrets_);
    dictionary_ = std::make_unique<Dictionary>(resources / "wordDictionary.txt");
    // The busy overlay's helpers, with the scene navigation they drive.
    sceneManager_ = std::make_unique<platform::SceneManager>(
        platform::SceneServices{stage_, timers_, transitions_, eventBus_});
    navigator_ = std::make_unique<SceneManagerNavigator>(*sceneManager_);
    helperMethods_ = std::make_unique<HelperMethods>(HelperMethods::Services{
        .defaults = *defaults_,
        .colors = colors_,
        .clock = *clock_,
        .timers = timers_,
        .navigator = *navigator_,
        .random = random_,
        .files = files_,
        .displayConfig = device_.display,
        .display = display_,
        .deviceLocale = localizedStrings_->deviceLocale(),
    });

    // The app-wide values start as AppState's defaults. The store opens (or is created)
    // and seeds its defaults.
    databaseManager_->load();
    // Sound effects follow the stored preference.
    appState_.playSounds = databaseManager_->userDefaultsValueForKey(userDefaultKeys::sounds) == "true";
    // The default palette.
    colors_.setColorsToDefault();
    // The display background, the random seed; the lifecycle and keys come through
    // suspend(), resume(), exit() and key().
    stage_.setBackgroundColor(colors_.appBackgroundColor);
    random_.seed(static_cast<std::uint64_t>(clock_->unixTime()));
    // The first screen, at once and without a transition.
    showFirstScene();
}

void Application::showFirstScene() {
    sceneManager_->registerScene(firstSceneName, [this] {
        return std::make_unique<TitleScene>(display_, *defaults_, colors_, device_.display);
    });
    sceneManager_->gotoScene(firstSceneName, {.effect = "", .time = platform::Millis{0}, .params = {}});
}

void Application::runFrame() { eventLoop_.runFrame(); }

bool Application::advance(platform::Millis by) {
    if (!manualClock_) return false;
    const platform::Millis step = platform::EventLoop::frameInterval();
    while (by > platform::Millis{0}) {
        const platform::Millis now = std::min(step, by);
        manualClock_->advance(now);
        runFrame();
        by -= now;
    }
    return true;
}

bool Application::key(const platform::KeyEvent& event) {
    if (stage_.key(event)) return true;
    if (event.phase != platform::KeyPhase::Down || event.keyName != "back") return false;
    // A copy: the action may replace the slot while it runs.
    auto back = appState_.methodToExecuteOnAndroidHardwareBackButtonPress;
    if (!back) return false;
    back();
    return true;
}

bool Application::textInput(const std::string& text) {
    if (text.empty()) return false;
    return stage_.textInput(platform::TextInputEvent{text});
}

void Application::suspend() {
    if (suspended_ || exited_) return;
    suspended_ = true;
    stage_.cancelAllTouches();
}

void Application::resume() {
    if (!suspended_ || exited_) return;
    suspended_ = false;
    // The store reopens its database before anything reads the user defaults.
    databaseManager_->applicationDidResume();
}

void Application::exit() {
    if (exited_) return;
    exited_ = true;
    stage_.cancelAllTouches();
}

}  // namespace wd
