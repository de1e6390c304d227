#pragma once
// The application object: one instance of every module, built in start-up order and
// handed to what needs it. The window (app/Window.h) and the headless script player
// (app/ScriptPlayer.h) drive it; a test builds a fresh one with a manual clock.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/MoveReminder.h"
#include "app/Options.h"
#include "app/PushRegistration.h"
#include "app/PushRouter.h"
#include "app/UserRefresh.h"
#include "core/AppState.h"
#include "core/Colors.h"
#include "core/DatabaseManager.h"
#include "core/Defaults.h"
#include "core/Dictionary.h"
#include "core/HelperMethods.h"
#include "core/LocalizedStrings.h"
#include "core/SceneManagerNavigator.h"
#include "core/Sounds.h"
#include "game/screen/GameScene.h"
#include "match/GameManager.h"
#include "match/LoginManager.h"
#include "match/Parse.h"
#include "match/User.h"
#include "platform/ActivityIndicator.h"
#include "platform/Analytics.h"
#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/Connectivity.h"
#include "platform/DesktopLauncher.h"
#include "platform/DeviceInfo.h"
#include "platform/Display.h"
#include "platform/EventBus.h"
#include "platform/EventLoop.h"
#include "platform/Files.h"
#include "platform/Http.h"
#include "platform/Keyboard.h"
#include "platform/LocalNotifications.h"
#include "platform/MailComposer.h"
#include "platform/PushService.h"
#include "platform/Random.h"
#include "platform/Renderer.h"
#include "platform/SceneManager.h"
#include "platform/SecureStorage.h"
#include "platform/Settings.h"
#include "platform/SocialNetwork.h"
#include "platform/Stage.h"
#include "platform/Timers.h"
#include "platform/Transitions.h"
#include "ui/AddPlayerModalView.h"
#include "ui/AlertView.h"
#include "ui/AlertViewChatCompose.h"
#include "ui/AlertViewMatchStats.h"
#include "ui/AlertViewLogin.h"
#include "ui/AlertViewPlayerStats.h"
#include "ui/ComposerGUIHelperMethods.h"
#include "ui/DropDownAlert.h"
#include "ui/GUIComposerReader.h"
#include "ui/InGameChatModalView.h"
#include "ui/MatchModals.h"
#include "ui/MoreButtonBar.h"
#include "ui/ProgressHUD.h"
#include "ui/TableViewModalTemplate.h"
#include "ui/TextDocumentDisplayModalView.h"
#include "screens/AccountScene.h"
#include "game/screen/GameSceneEndGame.h"
#include "game/screen/GameSceneTurnsAndLoading.h"
#include "screens/MainMenuScene.h"
#include "screens/MatchListScene.h"
#include "screens/MessagingScene.h"
#include "screens/NewMatchScene.h"
#include "ui/UiContext.h"

namespace wd {

struct GameSceneServices;

class Application {
public:
    // The backend's transport and connectivity test, when a test or tool brings its own;
    // absent ones are the network's.
    struct Backend {
        std::unique_ptr<platform::HttpTransport> transport;
        std::unique_ptr<platform::Connectivity> connectivity;
    };

    // The match manager's operations that start-up and the lifecycle call; each one is
    // handed in here, so that a test can bring its own.
    struct MatchManagerSeams {
        // GameManager:fetchAllMatchesWithProgressHUD(false). Until it is given, the screens
        // hear that the (unchanged) list is current.
        std::function<void()> fetchAllMatchesWithProgressHUD;
        // GameManager:numberOfSecondsLeftToMoveForMatchState. Until it is given, no match
        // qualifies for the move reminder.
        SecondsLeftToMove numberOfSecondsLeftToMoveForMatchState;
        // GameManager:resignFromMatchWithMatchStateAndProgressHUD(match, false), calling `landed`
        // once its save has answered (the account deletion waits for it). Until it is given,
        // the deletion resigns from nothing.
        AccountScene::ResignFromMatch resignFromMatch;
    };

    // The events the user refresh raises; neither carries fields.
    static constexpr const char* updateVisibleGameBoard = UserRefresh::updateVisibleGameBoard;
    static constexpr const char* loggedInUserWasUpdated = LoginManager::loggedInUserWasUpdated;

    // Builds the settings from the options (built-in file, --config, the environment, the
    // command line) and then the application; none, with the reason in *error, when the
    // configuration file cannot be used.
    [[nodiscard]] static std::unique_ptr<Application> create(const Options& options, std::string* error,
                                                             Backend backend = {});
    Application(const Options& options, platform::Settings settings, Backend backend = {});
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // One frame of the event loop: pollers, timers, transitions. Drawing is the caller's.
    void runFrame();
    // Moves the manual clock on by `by` in frame intervals, running a frame at each step.
    // Only with a manual clock (headless and tests); false otherwise. While a network request
    // is in flight each step also waits up to its own length in real time for the answer.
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

    // Refreshes the stored user from the backend; the outcome arrives as the events
    // updateVisibleGameBoard (when a match shows and no advance is under way) and
    // loggedInUserWasUpdated.
    void updateLoggedInUser();

    [[nodiscard]] MatchManagerSeams& matchManagerSeams() { return seams_; }
    // The app icon's badge number, set on suspend and exit (the window shows it in its title).
    [[nodiscard]] int appIconBadge() const { return appIconBadge_; }
    // This profile's installation id, made once and kept in the local store.
    [[nodiscard]] const std::string& installationId() const { return installationId_; }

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

    [[nodiscard]] platform::HttpTransport& http() { return *http_; }
    [[nodiscard]] Parse& parse() { return *parse_; }
    [[nodiscard]] platform::Connectivity& connectivity() { return *connectivity_; }
    [[nodiscard]] const UiContext& uiContext() const { return *ui_; }
    [[nodiscard]] const ComposerGUIHelperMethods& composer() const { return *composer_; }
    [[nodiscard]] const GUIComposerReader& composerReader() const { return *composerReader_; }
    [[nodiscard]] AlertView& alertView() { return *alertView_; }
    [[nodiscard]] ProgressHUD& progressHUD() { return *progressHUD_; }
    [[nodiscard]] AlertViewLogin& alertViewLogin() { return *alertViewLogin_; }
    [[nodiscard]] MatchModals& matchModals() { return *matchModals_; }
    [[nodiscard]] User& user() { return *user_; }
    [[nodiscard]] GameManager& gameManager() { return *gameManager_; }
    [[nodiscard]] LoginManager& loginManager() { return *loginManager_; }
    [[nodiscard]] DropDownAlert& dropDownAlert() { return *dropDownAlert_; }
    [[nodiscard]] TextDocumentDisplayModalView& textDocumentDisplayModalView() { return *textDocument_; }
    [[nodiscard]] TableViewModalTemplate& tableViewModalTemplate() { return *tableViewModal_; }
    [[nodiscard]] MoreButtonBar& moreButtonBar() { return *moreButtonBar_; }
    [[nodiscard]] AddPlayerModalView& addPlayerModalView() { return *addPlayerModalView_; }
    [[nodiscard]] AlertViewPlayerStats& finderStatsCard() { return *finderStatsCard_; }
    [[nodiscard]] platform::Analytics& analytics() { return analytics_; }
    [[nodiscard]] platform::SocialNetwork& socialNetwork() { return socialNetwork_; }
    [[nodiscard]] platform::LocalNotifications& localNotifications() { return *localNotifications_; }
    [[nodiscard]] platform::PushService& pushService() { return *pushService_; }
    [[nodiscard]] PushRegistration& pushRegistration() { return *pushRegistration_; }
    // Routes the kept pushes, oldest first, once the first fetch of all matches has landed;
    // from then on each push as it arrives.
    [[nodiscard]] PushRouter& pushRouter() { return *pushRouter_; }
    // What the game screen is made with (its scene is registered as "gameScene").
    [[nodiscard]] GameSceneServices gameSceneServices();
    // The game screen's seams, filled with the app's modals and match manager.
    [[nodiscard]] GameSceneSeams gameSceneSeams();
    // What the game screen's turns and loading are made with.
    [[nodiscard]] TurnAndLoadingServices turnAndLoadingServices();
    // The desktop's mail client, browser and video player (recorders and the outbox on the
    // manual clock of tests and scripts).
    [[nodiscard]] platform::MailComposer& mailComposer() { return *mailComposer_; }
    [[nodiscard]] platform::LinkOpener& linkOpener() { return *linkOpener_; }
    [[nodiscard]] platform::VideoPlayer& videoPlayer() { return *videoPlayer_; }
    // Where mails go when no mail client is set up.
    [[nodiscard]] std::filesystem::path outboxDirectory() const { return files_.documentsDirectory() / "outbox"; }
    // What the game screen's end of a game and more-menu are made with.
    [[nodiscard]] EndGameServices endGameServices();
    [[nodiscard]] AlertViewMatchStats& matchStats() { return *matchStats_; }
    // The in-game chat and its compose dialog.
    [[nodiscard]] InGameChatModalView& inGameChat() { return *inGameChat_; }
    [[nodiscard]] AlertViewChatCompose& chatCompose() { return *chatCompose_; }

    // What the tile-messaging screen is made with, and where it shares its picture (mail
    // is empty until a mail composer is wired in; photos go to the pictures folder).
    [[nodiscard]] MessagingSceneServices messagingSceneServices();
    [[nodiscard]] MessagingShareTargets& messagingShareTargets() { return messagingShare_; }

    // The scene shown at start-up.
    static constexpr const char* firstSceneName = MainMenuScene::sceneName;
    // What the main menu is made with.
    [[nodiscard]] MainMenuScene::Services mainMenuServices();
    // What the new-match screen is made with.
    [[nodiscard]] NewMatchScene::Services newMatchServices();
    // What the match list is made with.
    [[nodiscard]] MatchListScene::Services matchListServices();

private:
    static std::unique_ptr<platform::Clock> makeClock(const Options& options);
    static std::filesystem::path documentsDirectory(const Options& options);
    void startUp(Backend backend);
    void makeInstallationId();
    void showFirstScene();
    void registerSideScreens();
    void makeInGameChat();
    // Start and resume: the user refresh, the keyboard dropped, the app-opened report.
    void applicationDidStart();
    // Suspend and exit: the move reminder, then the icon badge.
    void applicationWillStop();
    void fetchAllMatches();
    // The push router's services, and the drain of the kept pushes.
    void startPushRouting();
    void routeKeptPushes();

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
    platform::Analytics analytics_;
    platform::SocialNetwork socialNetwork_;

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
    // The widgets, made with one UiContext; all of them go before the stage.
    std::unique_ptr<ComposerGUIHelperMethods> composer_;
    std::unique_ptr<UiContext> ui_;
    std::unique_ptr<GUIComposerReader> composerReader_;
    std::unique_ptr<AlertView> alertView_;
    std::unique_ptr<AlertViewMatchStats> matchStats_;
    std::unique_ptr<ProgressHUD> progressHUD_;
    std::unique_ptr<AlertViewLogin> alertViewLogin_;
    std::unique_ptr<MatchModals> matchModals_;
    // The backend client over its transport, then the managers that use it.
    std::unique_ptr<platform::HttpTransport> http_;
    platform::PollerId httpPoller_ = 0;
    std::unique_ptr<Parse> parse_;
    std::unique_ptr<platform::Connectivity> connectivity_;
    std::unique_ptr<User> user_;
    std::unique_ptr<GameManager> gameManager_;
    std::unique_ptr<LoginManager> loginManager_;
    std::unique_ptr<DropDownAlert> dropDownAlert_;
    std::unique_ptr<TextDocumentDisplayModalView> textDocument_;
    std::unique_ptr<TableViewModalTemplate> tableViewModal_;
    std::unique_ptr<MoreButtonBar> moreButtonBar_;
    std::unique_ptr<AlertViewChatCompose> chatCompose_;
    std::unique_ptr<InGameChatModalView> inGameChat_;
    // The opponent finder and the statistics card its rows open.
    std::unique_ptr<AlertViewPlayerStats> finderStatsCard_;
    std::unique_ptr<AddPlayerModalView> addPlayerModalView_;
    std::unique_ptr<UserRefresh> userRefresh_;
    std::unique_ptr<platform::LocalNotifications> localNotifications_;
    std::unique_ptr<platform::PushService> pushService_;
    platform::PollerId pushPoller_ = 0;
    std::unique_ptr<PushRegistration> pushRegistration_;
    std::unique_ptr<PushRouter> pushRouter_;
    bool allMatchesFetched_ = false;  // the first fetch of all matches has landed
    bool routingPushes_ = false;
    std::unique_ptr<platform::MailComposer> mailComposer_;
    std::unique_ptr<platform::LinkOpener> linkOpener_;
    std::unique_ptr<platform::VideoPlayer> videoPlayer_;
    MatchManagerSeams seams_;
    MessagingShareTargets messagingShare_{
        .composeMail = {},
        .saveToPhotos = [](const std::filesystem::path& picture) { (void)saveIntoPicturesFolder(picture); },
        .canShowShareSheet = [](const std::string&) { return false; },
        .showShareSheet = {}};
    std::string installationId_;
    int appIconBadge_ = 0;
    bool suspended_ = false;
    bool exited_ = false;
    platform::Scope scope_;  // declared last: guards every pending answer
};

}  // namespace wd
