/*
 * Assembles the whole game around one Application object and drives it afterwards. create() layers
 * the settings and calls the constructor, which makes the platform modules and then lets startUp()
 * build the store, backend client, dialogs, managers and push handling, each after the modules it
 * is given. The functions that return services or seams bundle those modules for the scenes; the
 * scene factories call them when a scene is made, so everything they dereference must exist before
 * the first scene is shown. From then on the host calls runFrame() or advance() for time, key()
 * and textInput() for input, and suspend(), resume() and exit() for the lifecycle. Incoming pushes
 * are queued and are routed only after a first fetch of the match list.
 */
#include "app/Application.h"

#include "game/screen/GameScene.h"
#include "game/screen/GameSceneTurnsAndLoading.h"

#include <algorithm>
#include <ctime>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <system_error>

#include "platform/Uuid.h"
#include "screens/OptionsScene.h"
#include "screens/TextDocumentDisplayScene.h"
#include "ui/MailReport.h"

namespace wd {
namespace {

namespace fs = std::filesystem;

// Gives nullopt when the path is not a regular file or cannot be opened, and an empty string when
// the file is merely empty, so callers can tell the two apart. The error_code overload turns a
// failed file check into false instead of an exception, and binary mode keeps the bytes unchanged.
std::optional<std::string> readWholeFile(const fs::path& file) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return std::move(text).str();
}

// Used by create() for the settings and by the constructor for files_, so both read from the same
// directory for the same options.
fs::path resourceDirectoryFor(const Options& o) {
    return o.resourceDir.empty() ? defaultResourceDirectory() : o.resourceDir;
}

}  // namespace

// Applies the settings in layers: those of the resource directory, the optional configuration
// file, the profile, and last the single settings in options. An entry "profile" in
// options.settings is therefore set after options.profile. Returns null when the configuration
// file cannot be read or merged, and fills error only if the caller passed a pointer.
std::unique_ptr<Application> Application::create(const Options& options, std::string* error, Backend backend) {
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
    // Last on purpose, so that settings given one by one are applied over those from the files.
    for (const auto& [key, value] : options.settings) settings.set(key, value);
    return std::make_unique<Application>(options, std::move(settings), std::move(backend));
}

// The manual clock moves only when advance() moves it. The constructor recognises it again by its
// type, so a new kind of clock made here must be considered there too.
std::unique_ptr<platform::Clock> Application::makeClock(const Options& options) {
    if (options.manualClock) return std::make_unique<platform::ManualClock>();
    return std::make_unique<platform::RealClock>();
}

// An explicit directory wins; otherwise the default depends on options.profile. It reads the
// options and not the merged settings, so a "profile" entry in a configuration file does not move
// the documents.
fs::path Application::documentsDirectory(const Options& options) {
    return options.documentsDir.empty() ? platform::Files::defaultDocumentsDirectory(options.profile)
                                        : options.documentsDir;
}

// Members are initialised in the order in which the class declares them, whatever the order of
// this list. That declaration order must keep settings_ before device_, clock_ before the timers,
// transitions, loop and stage, and device_ and files_ before display_ and renderer_. manualClock_
// does not own anything: it points into clock_, and is null when the clock is real.
Application::Application(const Options& options, platform::Settings settings, Backend backend)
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
    // Audio and secret storage are chosen before startUp() because the sounds and the local store
    // are built on references to them.
    if (options.silentAudio)
        audio_ = std::make_unique<platform::RecordingAudio>();
    else
        audio_ = std::make_unique<platform::SdlAudio>();
    if (options.memorySecrets)
        secrets_ = std::make_unique<platform::MemorySecureStorage>();
    else
        secrets_ = platform::makeSecureStorage();
    startUp(std::move(backend));
}

Application::~Application() {
    // Pending answers go first, then the scenes: they hold on to the modules below them.
    scope_.cancelAll();
    sceneManager_.reset();
    // The poller callbacks reach http_ and pushService_ through this object, so they leave the
    // loop while both still exist. A handle that tests false means that start-up did not get as
    // far as adding that poller.
    if (httpPoller_) eventLoop_.removePoller(httpPoller_);
    if (pushPoller_) eventLoop_.removePoller(pushPoller_);
}

// The start-up sequence, in its order.
void Application::startUp(Backend backend) {
    const fs::path& resources = files_.resourceDirectory();
    // The colour constants and match types are core/Constants.h; no match is loaded.
    appState_.currentlyLoadedMatchObjectId.reset();

    // The alert's modules come first (the palette and the seven sounds), then the
    // texts with the locale, the settings table, the local store and the word list.
    sounds_ = std::make_unique<Sounds>(*audio_, resources, appState_.playSounds);
    localizedStrings_ = std::make_unique<LocalizedStrings>(resources / "strings.json", device_.locale);
    // Takes its locale from localizedStrings_, which therefore has to be made first.
    defaults_ = std::make_unique<Defaults>(device_, settings_, localizedStrings_->deviceLocale());
    databaseManager_ = std::make_unique<DatabaseManager>(files_.documentsDirectory(), *secrets_);
    dictionary_ = std::make_unique<Dictionary>(resources / "wordDictionary.txt");
    // The busy overlay's helpers, with the scene navigation they drive.
    sceneManager_ = std::make_unique<platform::SceneManager>(
        platform::SceneServices{stage_, timers_, transitions_, eventBus_});
    // The helpers change scenes through this wrapper, so the scene manager and the navigator both
    // come before helperMethods_. No scene is registered yet; showFirstScene() does that once all
    // services exist.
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
    // Needs the store loaded just above, and must come before the backend client and the push
    // registration, which are both given the id.
    makeInstallationId();
    // The analytics client starts with its key.
    analytics_.init(defaults_->flurryAPIKey);
    // Sound effects follow the stored preference.
    appState_.playSounds = databaseManager_->userDefaultsValueForKey(userDefaultKeys::sounds) == "true";

    // The backend client over its transport, which the event loop polls every frame.
    http_ = backend.transport ? std::move(backend.transport) : std::make_unique<platform::HttpClient>();
    // The callback looks up http_ on each frame and so must not run before http_ is set. The
    // handle is kept for the destructor, which removes the poller.
    httpPoller_ = eventLoop_.addPoller([this] { http_->poll(); });
    parse_ = std::make_unique<Parse>(*http_, ParseConfig::fromSettings(settings_));
    // Every request carries this device's installation id (the backend ties the session to it).
    parse_->setInstallationId(installationId_);
    // A backend passed to create() may bring its own transport, its own connectivity, or both;
    // each one left null is replaced by the real module on its own.
    connectivity_ = backend.connectivity ? std::move(backend.connectivity)
                                         : std::make_unique<platform::NetworkConnectivity>(
                                               platform::ConnectivitySettings::fromSettings(settings_), timers_);

    // The alert, the busy overlay and the entry dialog, all made with one context.
    composer_ = std::make_unique<ComposerGUIHelperMethods>(files_, *defaults_, stage_.width(), stage_.height());
    // The dialogs and views below take this one context instead of a list of modules. Each module
    // named in it has to exist by now, which is why composer_ is made just before.
    ui_ = std::make_unique<UiContext>(UiContext{
        .ui = UIServices{display_, stage_, timers_, transitions_, *defaults_, colors_, *composer_},
        .clock = *clock_,
        .keyboard = keyboard_,
        .events = eventBus_,
        .device = device_,
        .strings = *localizedStrings_,
        .sounds = *sounds_,
        .appState = appState_,
    });
    composerReader_ = std::make_unique<GUIComposerReader>(files_);
    alertView_ = std::make_unique<AlertView>(*ui_);
    matchStats_ = std::make_unique<AlertViewMatchStats>(*ui_);
    progressHUD_ = std::make_unique<ProgressHUD>(*ui_, *alertView_);
    alertViewLogin_ = std::make_unique<AlertViewLogin>(*ui_);
    // One object fills several roles: it is passed on as the alerts and the busy overlay of the
    // game manager and the login manager, as the login manager's entry dialogs and as the alerts
    // of the push router. A change to it reaches all of them.
    matchModals_ = std::make_unique<MatchModals>(*alertView_, *alertViewLogin_, *progressHUD_);

    // The user model and the managers.
    user_ = std::make_unique<User>(User::Services{*parse_, *databaseManager_, *defaults_});
    // Comes after user_ and connectivity_, which it is given, and before the login manager, the
    // chat and the push router, which all use it. testsConnectionByTcp is true only when the
    // device settings name the platform "Android".
    gameManager_ = std::make_unique<GameManager>(GameManager::Services{
        .parse = *parse_,
        .database = *databaseManager_,
        .defaults = *defaults_,
        .strings = *localizedStrings_,
        .clock = *clock_,
        .timers = timers_,
        .events = eventBus_,
        .appState = appState_,
        .user = *user_,
        .alerts = *matchModals_,
        .connectivity = *connectivity_,
        .busyOverlay = *matchModals_,
        .helperMethods = *helperMethods_,
        .activityIndicator = activityIndicator_,
        .testsConnectionByTcp = device_.platformName == "Android",
    });
    // The start-up refresh and the move reminder reach the match manager (a test may put
    // its own in their place).
    seams_.fetchAllMatchesWithProgressHUD = [this] { gameManager_->fetchAllMatchesWithProgressHUD(false); };
    // Handed to scheduleMoveReminder() in applicationWillStop(), which reads this slot at the time
    // of stopping; a replacement set after start-up is therefore used.
    seams_.numberOfSecondsLeftToMoveForMatchState = [this](const MatchState& match) {
        return gameManager_->numberOfSecondsLeftToMoveForMatchState(match);
    };
    // The manager answers with a bool, but this slot promises only that the request has ended: the
    // flag is dropped and landed runs for either value. An empty landed is allowed. The false
    // argument leaves out the progress overlay, unlike the resignation offered in
    // endGameServices().
    seams_.resignFromMatch = [this](const MatchState& match, std::function<void()> landed) {
        gameManager_->resignFromMatchWithMatchStateAndProgressHUD(match, false, [landed = std::move(landed)](bool) {
            if (landed) landed();
        });
    };
    // The fetch is passed as a call to fetchAllMatches() and not as the seam itself, so a seam
    // replaced later is still the one that runs.
    loginManager_ = std::make_unique<LoginManager>(LoginManager::Services{
        .parse = *parse_,
        .user = *user_,
        .gameManager = *gameManager_,
        .database = *databaseManager_,
        .defaults = *defaults_,
        .strings = *localizedStrings_,
        .timers = timers_,
        .events = eventBus_,
        .alerts = *matchModals_,
        .entryDialogs = *matchModals_,
        .busyOverlay = *matchModals_,
        .fetchAllMatches = [this] { fetchAllMatches(); },
    });
    userRefresh_ = std::make_unique<UserRefresh>(UserRefresh::Services{
        .parse = *parse_,
        .user = *user_,
        .database = *databaseManager_,
        .defaults = *defaults_,
        .appState = appState_,
        .events = eventBus_,
        .fetchAllMatches = [this] { fetchAllMatches(); },
    });
    dropDownAlert_ = std::make_unique<DropDownAlert>(*ui_);
    textDocument_ = std::make_unique<TextDocumentDisplayModalView>(*ui_);
    // Mail, links and the video go to the desktop's programs; tests and scripts record them.
    if (options_.manualClock) {
        mailComposer_ = std::make_unique<platform::OutboxMailComposer>(outboxDirectory());
        linkOpener_ = std::make_unique<platform::RecordingLinkOpener>();
        videoPlayer_ = std::make_unique<platform::RecordingVideoPlayer>();
    } else {
        mailComposer_ = std::make_unique<platform::XdgMailComposer>(outboxDirectory());
        linkOpener_ = std::make_unique<platform::XdgLinkOpener>();
        videoPlayer_ = std::make_unique<platform::XdgVideoPlayer>();
    }
    // The view names the video relative to the resources, and the full path is worked out here at
    // the moment of playing.
    textDocument_->setVideoPlayer([this](const std::string& path) { videoPlayer_->play(files_.resourcePath(path)); });
    // A tile message shared by mail carries its picture.
    messagingShare_.composeMail = [this](const MessagingShareTargets::Mail& mail) {
        (void)mailComposer_->compose(platform::MailMessage{
            .recipients = {}, .subject = mail.subject, .body = mail.body, .attachments = {mail.picture}});
    };
    tableViewModal_ = std::make_unique<TableViewModalTemplate>(*ui_);
    moreButtonBar_ = std::make_unique<MoreButtonBar>(ui_->ui);
    // Needs gameManager_, dropDownAlert_ and ui_, and must be done before the game scene, whose
    // services ask the chat whether its view is open.
    makeInGameChat();
    finderStatsCard_ = std::make_unique<AlertViewPlayerStats>(*ui_);
    addPlayerModalView_ = std::make_unique<AddPlayerModalView>(
        AddPlayerModalView::Services{.ui = *ui_, .parse = *parse_, .user = *user_, .statsCard = *finderStatsCard_});
    // The push service, and the local notifications shown by the desktop's notification
    // service (recorded instead on the manual clock of tests and scripts).
    localNotifications_ = std::make_unique<platform::LocalNotifications>(
        *clock_, timers_,
        options_.manualClock ? std::unique_ptr<platform::NotificationPresenter>(
                                   std::make_unique<platform::RecordingNotificationPresenter>())
                             : platform::makeDesktopNotificationPresenter("Wendrake", resources.string()));
    pushService_ = std::make_unique<platform::PushService>(files_, settings_.getOr("pushDir", ""), timers_);
    // The social network hears of the install; the default palette.
    socialNetwork_.publishInstall(defaults_->facebookAppId);
    // Has to precede the stage background below, which reads appBackgroundColor, and the first
    // scene, which draws with these colours.
    colors_.setColorsToDefault();

    // The push listener; pushes that waited in the inbox launched the app and go to it at once.
    pushRegistration_ = std::make_unique<PushRegistration>(*parse_, *databaseManager_, *defaults_,
                                                           device_.platformName, installationId_);
    // Comes before the push listener is set, because that listener may route at once through
    // pushRouter_. It also comes before the first fetch is started, so that the event ending that
    // fetch is not missed.
    startPushRouting();
    // The registration sees each event first and puts pushes that need routing in its queue; the
    // queue is then tried. Before the first fetch the second call returns at once and the push
    // stays queued.
    pushService_->setListener([this](const platform::PushEvent& e) {
        pushRegistration_->handle(e);
        routeKeptPushes();
    });
    // These are only handed to the registration and not routed here, since no fetch has finished
    // yet. Polling starts after them, so a push that arrives later is queued behind those that
    // launched the app.
    for (const auto& push : pushService_->takeLaunchPushes()) pushRegistration_->handle(push);
    pushPoller_ = eventLoop_.addPoller([this] { pushService_->poll(); });

    // The display background, the random seed (the setting randomSeed fixes it, so that a
    // test or script deals the same racks every run); the lifecycle and keys come through
    // suspend(), resume(), exit() and key().
    stage_.setBackgroundColor(colors_.appBackgroundColor);
    // Must run before the first scene, because the game scene and the helpers draw from this same
    // generator, which held the fixed seed 0 until now. With randomSeed set to 42 the seed is 42
    // on every run; without it the seed is the clock's time in seconds.
    random_.seed(static_cast<std::uint64_t>(settings_.getInt("randomSeed", clock_->unixTime())));
    // Registration for pushes, then the main menu at once and without a transition; then
    // the lifecycle's start.
    pushService_->registerForPushNotifications();
    // The scene goes first and the lifecycle second: applicationDidStart() begins the user refresh
    // and drops the keyboard focus, and both then act on an app that already has a scene.
    showFirstScene();
    applicationDidStart();
}

// A random UUID made once per profile and kept in the local store; a store that cannot be
// written keeps it for this run only.
void Application::makeInstallationId() {
    // A stored value is reused only if it has the form of a UUID. A missing entry or a text such
    // as "abc" leads to a new id, which overwrites what was stored.
    if (auto stored = databaseManager_->userDefaultsValueForKey(userDefaultKeys::installationId);
        stored && platform::isUuid(*stored)) {
        installationId_ = *stored;
        return;
    }
    installationId_ = platform::makeUuid();
    databaseManager_->userDefaultsUpdateValueWithKey(installationId_, userDefaultKeys::installationId);
}

// Makes the router and the one listener that opens the gate for it. The user name, the current
// scene and the match list are passed as callbacks because they change between one push and the
// next. The listener belongs to scope_, so the destructor's cancelAll() ends it before the router
// goes away.
void Application::startPushRouting() {
    pushRouter_ = std::make_unique<PushRouter>(PushRouter::Services{
        .strings = *localizedStrings_,
        .alerts = *matchModals_,
        .database = *databaseManager_,
        .events = eventBus_,
        .appState = appState_,
        .activityIndicator = activityIndicator_,
        .currentSceneName = [this] { return helperMethods_->currentSceneName(); },
        .loggedInUsername = [this] { return user_->loggedInUser.username; },
        .listedMatch = [this](const std::string& id) -> const MatchState* {
            // The pointer leads into listOfMatches itself, and null means that the match is not
            // listed. It is to be used at once and not kept across a fetch, which may remove the
            // entry.
            const auto it = gameManager_->listOfMatches.find(id);
            return it == gameManager_->listOfMatches.end() ? nullptr : &it->second;
        },
        .fetchAllMatches = [this] { fetchAllMatches(); },
        .fetchAndOpenMatch =
            [this](const std::string& id, bool busyOverlay) {
                // The final true lets the manager go on to the playing board once the match has
                // arrived; the end-of-game services make the same call with false and take the
                // match through a callback.
                gameManager_->fetchMatchStateWithObjectIdAndProgressHUDThenOptionallyLoadPlayingBoard(id, busyOverlay,
                                                                                                     true);
            },
        .displayLoginDialog = [this] { loginManager_->displayLoginDialog(); },
        .playPushSound = [this] { sounds_->play(Sound::magic); },
        .playsPushSound = device_.platformName != "Android",
    });
    // The pushes that launched the app, and those that came before the list was fetched,
    // wait for the first fetch: routed earlier, every one of them would find no match.
    eventBus_.addEventListener(
        GameManager::allMatchesWereFetched,
        [this](const platform::Event&) {
            // Nothing here sets the flag back, so after the first fetch a push is routed as soon
            // as it arrives. Later fetches also pass through here and find the queue empty unless
            // something was left waiting.
            allMatchesFetched_ = true;
            routeKeptPushes();
        },
        &scope_);
}

// One push at a time, oldest first, each once: a push leaves the queue before it is routed,
// and a push that arrives while one is routed waits for the loop below.
void Application::routeKeptPushes() {
    // Routing can dispatch events or start work that leads back here, and the second flag makes
    // such a nested call return at once. With A and B queued, A is taken out and routed; if C
    // arrives meanwhile it goes to the back, and the outer loop continues with B and then C.
    if (!allMatchesFetched_ || routingPushes_) return;
    routingPushes_ = true;
    auto& kept = pushRegistration_->keptPushes();
    while (!kept.empty()) {
        // The value is moved out before pop_front(), which destroys the element that front()
        // refers to. kept is a reference to the live queue, so the loop condition also sees pushes
        // added during routing.
        const nlohmann::json push = std::move(kept.front());
        kept.pop_front();
        pushRouter_->route(push);
    }
    routingPushes_ = false;
}

// Built anew for each main menu, so the tile style is read from the defaults at that time.
// sceneExists asks the scene manager when it is called, and so knows every scene registered by
// then.
MainMenuScene::Services Application::mainMenuServices() {
    return MainMenuScene::Services{
        .ui = ui_->ui,
        .layouts = *composerReader_,
        .events = eventBus_,
        .loginManager = *loginManager_,
        .user = *user_,
        .parse = *parse_,
        .helperMethods = *helperMethods_,
        .activityIndicator = activityIndicator_,
        .tileStyle = LetterTileStyle::fromDefaults(*defaults_),
        .updateLoggedInUser = [this] { updateLoggedInUser(); },
        .sceneExists = [this](const std::string& name) { return sceneManager_->isRegistered(name); },
    };
}

// Registers every scene before going to the first, so that the menu can already ask which scenes
// exist and move to any of them. Only factories are stored: the services are put together when a
// scene is made, not here.
void Application::showFirstScene() {
    sceneManager_->registerScene(MainMenuScene::sceneName,
                                 [this] { return std::make_unique<MainMenuScene>(mainMenuServices()); });
    sceneManager_->registerScene(NewMatchScene::sceneName,
                                 [this] { return std::make_unique<NewMatchScene>(newMatchServices()); });
    sceneManager_->registerScene(MatchListScene::sceneName,
                                 [this] { return std::make_unique<MatchListScene>(matchListServices()); });
    sceneManager_->registerScene(GameScene::sceneName,
                                 [this] { return std::make_unique<GameScene>(gameSceneServices(), gameSceneSeams()); });
    registerSideScreens();
    sceneManager_->registerScene(MessagingScene::sceneName,
                                 [this] { return std::make_unique<MessagingScene>(messagingSceneServices()); });
    sceneManager_->gotoScene(firstSceneName, {.effect = "", .time = platform::Millis{0}, .params = {}});
}

// The connection is passed as a question and not as a value, because it can change while the scene
// is open. messagingShare_ received its mail action in startUp(), before any scene could be made.
MessagingSceneServices Application::messagingSceneServices() {
    return MessagingSceneServices{
        .ui = *ui_,
        .defaults = *defaults_,
        .helpers = *helperMethods_,
        .alertView = *alertView_,
        .moreButtonBar = *moreButtonBar_,
        .textDocument = *textDocument_,
        .activityIndicator = activityIndicator_,
        .analytics = analytics_,
        .files = files_,
        .renderer = &renderer_,
        .platformName = device_.platformName,
        .internetIsAvailable = [this] { return gameManager_->internetIsAvailable(); },
        .share = messagingShare_,
    };
}

// The opponent finder is a view owned by the Application, and the scene only hands it the seat and
// the callback for the player picked. canShowShareSheet answers false for every name it is asked
// about.
NewMatchScene::Services Application::newMatchServices() {
    return NewMatchScene::Services{
        .ui = *ui_,
        .helperMethods = *helperMethods_,
        .alertView = *alertView_,
        .alertViewLogin = *alertViewLogin_,
        .user = *user_,
        .gameManager = *gameManager_,
        .loginManager = *loginManager_,
        .parse = *parse_,
        .database = *databaseManager_,
        .textDocument = *textDocument_,
        .activityIndicator = activityIndicator_,
        .files = files_,
        .deviceId = device_.deviceId,
        .showOpponentFinder =
            [this](int seat, NewMatchScene::OpponentPicked picked) {
                addPlayerModalView_->show(seat, std::move(picked));
            },
        .mailComposer = mailComposer_.get(),
        .socialNetwork = &socialNetwork_,
        .canShowShareSheet = [](const std::string&) { return false; },
    };
}

MatchListScene::Services Application::matchListServices() {
    return MatchListScene::Services{
        .ui = *ui_,
        .helperMethods = *helperMethods_,
        .alertView = *alertView_,
        .progressHUD = *progressHUD_,
        .user = *user_,
        .gameManager = *gameManager_,
        .loginManager = *loginManager_,
        .activityIndicator = activityIndicator_,
    };
}

// The generator is the shared one seeded in startUp(), which is what makes a fixed randomSeed
// repeat the same deals. The user name is a callback, since a login can change it during the life
// of the scene. loadDictionary is left as an empty function; the ready dictionary is passed next
// to it.
GameSceneServices Application::gameSceneServices() {
    return GameSceneServices{
        .ui = ui_->ui,
        .clock = *clock_,
        .random = random_,
        .defaults = *defaults_,
        .strings = *localizedStrings_,
        .sounds = *sounds_,
        .appState = appState_,
        .database = *databaseManager_,
        .dictionary = *dictionary_,
        .helpers = *helperMethods_,
        .alertView = *alertView_,
        .dropDownAlert = *dropDownAlert_,
        .activityIndicator = activityIndicator_,
        .files = files_,
        .renderer = &renderer_,
        .platformName = device_.platformName,
        .loggedInUsername = [this] { return user_->loggedInUser.username; },
        .loadDictionary = {},
    };
}

// Called from showFirstScene(), after the mail composer, link opener and video player have been
// chosen, because the factories dereference them.
void Application::registerSideScreens() {
    sceneManager_->registerScene(TextDocumentDisplayScene::sceneName, [this] {
        return std::make_unique<TextDocumentDisplayScene>(TextDocumentDisplayScene::Services{
            .ui = ui_->ui,
            .clock = *clock_,
            .strings = *localizedStrings_,
            .appState = appState_,
            .helperMethods = *helperMethods_,
            .device = device_,
            .videoPlayer = *videoPlayer_,
            .alertView = *alertView_,
            .resourceDirectory = files_.resourceDirectory(),
        });
    });
    sceneManager_->registerScene(OptionsScene::sceneName, [this] {
        return std::make_unique<OptionsScene>(OptionsScene::Services{
            .ui = *ui_,
            .alertView = *alertView_,
            .parse = *parse_,
            .user = *user_,
            .database = *databaseManager_,
            .helperMethods = *helperMethods_,
            .files = files_,
            .analytics = analytics_,
            .mailComposer = *mailComposer_,
            .linkOpener = *linkOpener_,
            .platformName = device_.platformName,
        });
    });
    sceneManager_->registerScene(AccountScene::sceneName, [this] {
        return std::make_unique<AccountScene>(AccountScene::Services{
            .ui = *ui_,
            .alertView = *alertView_,
            .alertViewLogin = *alertViewLogin_,
            .parse = *parse_,
            .user = *user_,
            .loginManager = *loginManager_,
            .gameManager = *gameManager_,
            .database = *databaseManager_,
            .helperMethods = *helperMethods_,
            .eventLoop = eventLoop_,
            .scenes = *sceneManager_,
            .resignFromMatch =
                [this](const MatchState& match, std::function<void()> landed) {
                    // The slot is read when a resignation is asked for, not when the scene is
                    // made. If it is empty there is no request to wait for, so landed is called at
                    // once; otherwise a caller that counts its finished resignations would wait
                    // for ever.
                    if (seams_.resignFromMatch)
                        seams_.resignFromMatch(match, std::move(landed));
                    else if (landed)
                        landed();
                },
            .platformName = device_.platformName,
        });
    });
}

// Connects the chat view to the game manager through callbacks, so that the view needs no
// knowledge of the manager. The compose dialog is made first because the view takes a reference to
// it.
void Application::makeInGameChat() {
    chatCompose_ = std::make_unique<AlertViewChatCompose>(*ui_);
    // The callbacks below keep this reference to the manager and not the local name. It stays good
    // because gameManager_ is set once, in startUp(), before this function runs.
    GameManager& gm = *gameManager_;
    inGameChat_ = std::make_unique<InGameChatModalView>(
        *ui_, InGameChatServices{
                  .dropDownAlert = *dropDownAlert_,
                  .compose = *chatCompose_,
                  .helperMethods = *helperMethods_,
                  .loggedInUsername = [this] { return user_->loggedInUser.username; },
                  .getChatHistory =
                      [&gm](const MatchState& match, std::function<void(const std::optional<InGameChat>&)> answered) {
                          gm.getChatHistoryForMatchState(match, std::move(answered));
                      },
                  .markInGameChatAsRead = [&gm](InGameChat& chat,
                                                const MatchState& match) { gm.markInGameChatAsReadForMatchState(chat, match); },
                  .sendMessage =
                      [&gm](const MatchState& match, const std::string& text) {
                          gm.updateChatHistoryAndForwardLatestMessageToOtherPlayersForMatchState(match, text);
                      },
                  .setNewMessageHook =
                      [&gm](std::function<void(const InGameChat&)> hook) {
                          // There is one slot for this hook, so setting it replaces the previous
                          // hook, and passing an empty function clears it.
                          gm.newMessageWasAddedToTheChatHistory = std::move(hook);
                      },
              });
}

// Each part receives a function that makes its services instead of a finished bundle, so the
// services are put together only when that part asks for them.
GameSceneSeams Application::gameSceneSeams() {
    GameSceneSeams seams;
    // The end of a game first: the turns wrap its end popup.
    GameSceneEndGame::fillSeams(seams, [this] { return endGameServices(); });
    GameSceneTurnsAndLoading::fillSeams(seams, [this] { return turnAndLoadingServices(); });
    return seams;
}

// Serves both the seams of the game scene and the end-of-game services, which reach dealing and
// loading through it. Everything that can change during a match, such as the user name, the
// connection or the open chat, is a callback that looks at the present state.
TurnAndLoadingServices Application::turnAndLoadingServices() {
    return TurnAndLoadingServices{
        .alertView = *alertView_,
        .dropDownAlert = *dropDownAlert_,
        .strings = *localizedStrings_,
        .timers = timers_,
        .database = *databaseManager_,
        .appState = appState_,
        .defaults = *defaults_,
        .loggedInUsername = [this] { return user_->loggedInUser.username; },
        .showBusyOverlay = [this](const std::string& message) { progressHUD_->newWithMessage(message); },
        .hideBusyOverlay =
            [this] {
                // There may be no overlay, for instance when it was already closed; hiding is then
                // a no-op, so callers need not keep track of it.
                if (auto overlay = progressHUD_->currentProgressHUD()) overlay->hide();
            },
        .nextPlayerColor =
            [this](const MatchState& match) {
                return gameManager_->nextPlayerColorForMatchState(match, user_->loggedInUser.username);
            },
        .internetIsAvailable = [this] { return gameManager_->internetIsAvailable(); },
        .updateMatchWithAllLetterTiles =
            [this](TilesForSave tiles, const std::shared_ptr<MatchState>& match, bool advancing,
                   std::function<void(bool)> done) {
                gameManager_->updateMatchWithAllLetterTilesForMatchState(std::move(tiles), match, advancing,
                                                                         std::move(done));
            },
        .fetchMatch =
            [this](const std::string& objectId, bool, std::function<void(const MatchState&)> answered) {
                // The bool is left unnamed because this fetch has no use for it: the match is
                // simply handed to answered.
                gameManager_->fetchAndReturnMatchWithNoAction(objectId, std::move(answered));
            },
        .alertUserNoInternetConnection = [this] { gameManager_->alertUserNoInternetConnection(); },
        // Nobody logged in (pass-and-play on a fresh device) still hears the greeting.
        .homeMessageWanted = [this] { return user_->loggedInUser.wantsHomeMessage.value_or(true); },
        .playHomeSound = [this] { sounds_->play(Sound::home); },
        .incrementStats = [this](const nlohmann::json& params) { parse_->run("incrementStats", params); },
        .matchStatsPopupIsShowing = [this] { return matchStats_->currentAlertView() != nullptr; },
        .chatViewIsOpen = [this] { return inGameChat_->currentView() != nullptr; },
        .chatViewShowDropDown =
            [this](const std::string& text) {
                // With no chat open the text is dropped. chatViewIsOpen above lets the caller find
                // that out first and show the message in another way.
                if (auto chat = inGameChat_->currentView()) chat->showDropDownWithMessage(text);
            },
    };
}

// The modules are filled in at once and the actions are assigned one by one after them. The
// actions capture this object or its game manager, so the bundle must not be used after the
// Application is gone.
EndGameServices Application::endGameServices() {
    EndGameServices s{.matchStats = *matchStats_,
                      .alertView = *alertView_,
                      .moreButtonBar = *moreButtonBar_,
                      .textDocument = *textDocument_,
                      .sounds = *sounds_,
                      .strings = *localizedStrings_,
                      .appState = appState_,
                      .defaults = *defaults_,
                      .timers = timers_,
                      .transitions = transitions_,
                      .files = files_};
    s.loggedInUsername = [this] { return user_->loggedInUser.username; };
    GameManager& gm = *gameManager_;
    s.internetIsAvailable = [&gm] { return gm.internetIsAvailable(); };
    s.alertUserNoInternetConnection = [&gm] { gm.alertUserNoInternetConnection(); };
    s.showBusyOverlay = [this](const std::string& message) { matchModals_->showWithMessage(message); };
    s.updateMatchState = [&gm](const std::shared_ptr<MatchState>& match, std::function<void(bool)> done) {
        gm.updateMatchState(match, false, std::move(done));
    };
    // Makes the same save as the turns do, but with advancing false and without a callback, so the
    // caller does not learn when it has finished.
    s.saveWithAllTiles = [&gm](GameScene& scene) {
        gm.updateMatchWithAllLetterTilesForMatchState(GameSceneEndGame::tilesForSave(scene), scene.state().matchState,
                                                      false);
    };
    s.advanceToNextOnlineGame = [&gm](GameScene& scene, std::function<void(const MatchState&)> handler) {
        // The answer comes back through this single slot, so the handler has to be in place before
        // the request starts. A second call replaces the handler of the first. The line below
        // dereferences the scene's match, which must therefore be set.
        gm.finishedAdvancingToNextGameAndReturnedMatchState = std::move(handler);
        gm.advanceToNextOnlineGameForMatchStateWithTiles(*scene.state().matchState,
                                                         GameSceneEndGame::tilesForSave(scene));
    };
    s.fetchMatch = [&gm](const std::string& objectId, bool showBusyOverlay,
                         std::function<void(const MatchState&)> callback) {
        gm.fetchMatchStateWithObjectIdAndProgressHUDThenOptionallyLoadPlayingBoard(objectId, showBusyOverlay, false,
                                                                                   std::move(callback));
    };
    s.resignFromMatch = [&gm](const MatchState& match) { gm.resignFromMatchWithMatchStateAndProgressHUD(match, true); };
    s.numberOfPlayersLeftInTheMatch = [&gm](const MatchState& match) { return gm.numberOfPlayersLeftInTheMatch(match); };
    s.getChatHistory = [&gm](const MatchState& match, std::function<void(const std::optional<InGameChat>&)> cb) {
        gm.getChatHistoryForMatchState(match, std::move(cb));
    };
    // Dealing and loading are the turns' own; the end of a game reaches them on its screen.
    const auto loading = [this](GameScene& scene) -> GameSceneLoading& {
        // Fetches the scene's own loading part on each call instead of keeping a reference, so the
        // three actions below work on whichever scene they are given.
        return GameSceneTurnsAndLoading::of(scene, [this] { return turnAndLoadingServices(); }).loading();
    };
    // loading is captured by copy here and in the next two actions: it is a local of this
    // function, while the actions run long after it has returned.
    s.dealNewGame = [loading](GameScene& scene, bool resetScores, bool showRack) {
        loading(scene).dealNewGameResettingScoresAndShowingRack(resetScores, showRack);
    };
    s.adoptFetchedMatchState = [loading](GameScene& scene, const MatchState& match) {
        loading(scene).adoptFetchedMatchState(match);
    };
    s.clearAllBoardTileLetters = [loading](GameScene& scene) { loading(scene).clearAllBoardTileLetters(); };
    s.presentChat = [this](GameScene& scene, std::function<void()> onHide) {
        // A scene without a match has no chat to show; nothing opens then, and onHide is not
        // called. When the chat does open, its bool is dropped on hiding, and an empty onHide is
        // allowed.
        if (const auto& match = scene.state().matchState)
            inGameChat_->presentForMatchState(*match, [onHide = std::move(onHide)](bool) {
                if (onHide) onHide();
            });
    };
    s.chatViewIsOpen = [this] { return inGameChat_->currentView() != nullptr; };
    s.updateChatView = [this] {
        if (auto chat = inGameChat_->currentView()) chat->update();
    };
    // The debug report goes to the developers through the desktop's mail composer.
    s.openMailComposer = [this](const std::vector<std::string>& attachments) {
        platform::MailMessage mail;
        mail.recipients = defaults_->debugEmailRecipients;
        mail.subject = "Debug Game State";
        // The game's clock, so that a run on the manual clock writes the same report each time.
        const std::time_t now = static_cast<std::time_t>(clock_->unixTime());
        std::tm local{};
        // Writes into the local tm and not into the buffer shared by std::localtime. The text
        // follows the time zone of the machine, so a repeated manual run gives the same report
        // only in the same zone.
        localtime_r(&now, &local);
        std::ostringstream when;
        when << std::put_time(&local, "%c");
        mail.body = "Game state recorded on " + when.str();
        // Callers give bare file names, which are looked up in the documents directory.
        // saveScreenShot below resolves its name in the same way, so a screenshot can be attached
        // under the name it was saved with.
        for (const std::string& name : attachments) mail.attachments.push_back(files_.documentPath(name));
        const platform::MailResult result = mailComposer().compose(mail);
        reportMailResult(alertView(), localizedStrings(), result);
        // Only an unavailable mail program counts as failure; every other outcome returns true.
        // The result has been reported by then, so the caller has no message of its own to show
        // for it.
        return result.outcome != platform::MailResult::Outcome::unavailable;
    };
    s.saveScreenShot = [this](const std::string& fileName) {
        return renderer().writeStageJpeg(files_.documentPath(fileName));
    };
    // Eight entries in a fixed order: the platform name is at index 1, the model at 2, the device
    // id at 4 and the version at 6. Taking out or adding an entry shifts all those after it.
    s.deviceValues = [this] {
        return std::vector<std::string>{"", device_.platformName, device_.model, "", device_.deviceId, "",
                                        defaults_->wendrakeVersion, ""};
    };
    return s;
}

// Runs one pass of the event loop, including the pollers added in startUp(). On the manual clock
// this alone does not move time; advance() does that before each call.
void Application::runFrame() { eventLoop_.runFrame(); }

// Works only on the manual clock and returns false, having done nothing, on the real one. The time
// is cut into frames so that timers and transitions see the same small steps as in normal running:
// with a frame of 16 ms, 40 ms becomes steps of 16, 16 and 8. Zero or a negative time runs no
// frame and still returns true.
bool Application::advance(platform::Millis by) {
    if (!manualClock_) return false;
    const platform::Millis step = platform::EventLoop::frameInterval();
    while (by > platform::Millis{0}) {
        const platform::Millis now = std::min(step, by);
        // A real request in flight gets up to a frame of real time to answer, so that manual
        // time does not run ahead of the network.
        if (auto* client = dynamic_cast<platform::HttpClient*>(http_.get()); client && client->busy())
            client->waitForActivity(now);
        // The clock moves before the frame runs, so what falls due at the new time is handled in
        // this frame and not in the next one.
        manualClock_->advance(now);
        runFrame();
        by -= now;
    }
    return true;
}

// The stage has the first say, so a focused field or an open view can take the key before the back
// action does. True means that the key was used.
bool Application::key(const platform::KeyEvent& event) {
    if (stage_.key(event)) return true;
    // Only the press counts and not the release, otherwise one touch of the back key would run the
    // action twice.
    if (event.phase != platform::KeyPhase::Down || event.keyName != "back") return false;
    // A copy: the action may replace the slot while it runs.
    auto back = appState_.methodToExecuteOnAndroidHardwareBackButtonPress;
    // With no action set the press is returned as unused, which leaves it to the host to decide
    // what the back key does.
    if (!back) return false;
    back();
    return true;
}

// Empty text is refused here, so the stage does not receive an event that carries no characters.
bool Application::textInput(const std::string& text) {
    if (text.empty()) return false;
    return stage_.textInput(platform::TextInputEvent{text});
}

// Repeated calls, and calls after exit(), do nothing. Touches are cancelled first, because the
// release of a finger held down now may never arrive, and a button would otherwise still be
// pressed on return.
void Application::suspend() {
    if (suspended_ || exited_) return;
    suspended_ = true;
    stage_.cancelAllTouches();
    applicationWillStop();
}

// Acts only after a suspend(), so it cannot repeat the start work that startUp() has already done.
void Application::resume() {
    if (!suspended_ || exited_) return;
    suspended_ = false;
    // The store reopens its database before anything reads the user defaults.
    databaseManager_->applicationDidResume();
    applicationDidStart();
}

// Runs at the end of startUp() and again on each resume(), so whatever is added here must bear
// being repeated. The refresh goes through userRefresh_, which on resume needs the store to be
// open again.
void Application::applicationDidStart() {
    updateLoggedInUser();
    keyboard_.setKeyboardFocus(nullptr);
    // Nobody reads the answer.
    parse_->appOpened();
    analytics_.logEvent("App Opened");
}

// Called by suspend() and exit() while the match list and the user are still in memory, since the
// reminder is worked out from both. The seconds left come through the seam, so a test can decide
// when a move is due.
void Application::applicationWillStop() {
    scheduleMoveReminder(*localNotifications_, clock_->unixTime(), gameManager_->listOfMatches,
                         user_->loggedInUser.username, seams_.numberOfSecondsLeftToMoveForMatchState,
                         defaults_->maxDays, localizedStrings_->localize("oneHourLeftToPlay"));
    // Takes over the count as it stands at this moment; later changes to appState_.iconBadge show
    // here only at the next stop.
    appIconBadge_ = appState_.iconBadge;
}

void Application::updateLoggedInUser() { userRefresh_->updateLoggedInUser(); }

// The single way in for the login manager, the user refresh and the push router. With the seam
// emptied no request is made, but the event is still sent, so that listeners waiting for the lists
// can go on.
void Application::fetchAllMatches() {
    if (seams_.fetchAllMatchesWithProgressHUD) {
        seams_.fetchAllMatchesWithProgressHUD();
        return;
    }
    eventBus_.dispatchEvent(platform::Event(GameManager::matchListsWereUpdated));
}

// Does the stop work once and closes the lifecycle: after it suspend() and resume() return at
// once. It also works while suspended, as only exited_ is checked. Nothing is destroyed here; that
// is left to the destructor.
void Application::exit() {
    if (exited_) return;
    exited_ = true;
    stage_.cancelAllTouches();
    applicationWillStop();
}

}  // namespace wd
