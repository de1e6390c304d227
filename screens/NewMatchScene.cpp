/*
 * Runs the new-match screen from load to play. load fixes the login state and slider rows, create
 * builds bars, seats and rows in that order because the rows fill the space left between the other
 * two, and show and hide install and clear the hardware back handler. Choices collect in setup_,
 * which reset replaces whole and play turns into a match. A pass-and-play match opens at once,
 * while an online one waits for the game manager's answer, with playing_ blocking a second request
 * meanwhile. Callbacks that may run late go through scope().guard or hold only app-wide objects.
 */
#include "screens/NewMatchScene.h"

#include <any>

#include "core/AppState.h"
#include "core/Defaults.h"
#include "core/HelperMethods.h"
#include "core/LocalizedStrings.h"
#include "core/DatabaseManager.h"
#include "match/GameManager.h"
#include "match/LoginManager.h"
#include "match/MatchState.h"
#include "match/Parse.h"
#include "match/User.h"
#include "platform/ActivityIndicator.h"
#include "platform/Display.h"
#include "platform/Files.h"
#include "platform/Keyboard.h"
#include "platform/Stage.h"
#include "platform/Timers.h"
#include "ui/AlertView.h"
#include "ui/CustomButton.h"
#include "ui/CustomSlider.h"
#include "ui/NavigationBar.h"
#include "ui/TextDocumentDisplayModalView.h"
#include "ui/MailReport.h"
#include "ui/Toolbar.h"
#include "core/TextFormat.h"
#include "platform/MailComposer.h"
#include "platform/SocialNetwork.h"

namespace wd {

NewMatchScene::NewMatchScene(Services services)
    : s_(std::move(services)), colorPopup_(s_.ui), sharePopup_(s_.ui) {}

NewMatchScene::~NewMatchScene() = default;

bool NewMatchScene::loggedIn() const { return s_.user.loggedInUser.isLoggedIn(); }

// The result can be empty even when someone is logged in, because the record's username is itself
// optional.
std::optional<std::string> NewMatchScene::loggedInUsername() const {
    return loggedIn() ? s_.user.loggedInUser.username : std::nullopt;
}

std::string NewMatchScene::text(std::string_view key) const { return s_.ui.strings.localize(key); }

void NewMatchScene::load(const platform::SceneEvent&) {
    // The login state is sampled once here, so the rows built now and the setup made by create and
    // reset are chosen from the same answer.
    loggedInAtLoad_ = loggedIn();
    rows_ = sliderInfo(s_.ui.strings, loggedInAtLoad_);
}

void NewMatchScene::create(const platform::SceneEvent&) {
    setup_ = NewMatchSceneSetup::starting(s_.ui.strings, loggedInAtLoad_ ? s_.user.loggedInUser : UserRecord{});
    const Defaults& d = s_.ui.ui.defaults;
    const double w = s_.ui.ui.stage.width(), h = s_.ui.ui.stage.height();
    auto background = s_.ui.ui.display.newRect(view(), w / 2, h / 2, w, h);
    background->setFillColor(s_.ui.ui.colors.appBackgroundColor);
    // Order matters from here on: refreshSeats dereferences what buildSeats makes, and buildRows
    // needs the bounds of both the seat group and the toolbar.
    buildBars();
    buildSeats();
    refreshSeats();
    const double stripTop = seatGroup_->contentBounds().yMax + d.gameStatsGradientHeight;
    const double toolbarTop = toolbar_->contentBounds().yMin;
    buildRows(stripTop, toolbarTop);
    // Has to follow buildRows, which creates the sliders. The forfeit slider is usable only for an
    // online match.
    setForfeitSliderEnabled(setup_.isOnline());
    // The bars stay over the rows.
    view()->insert(navBar_);
    view()->insert(toolbar_);
}

void NewMatchScene::show(platform::ScenePhase phase, const platform::SceneParams&) {
    // The handler is installed only in the Did phase, so the back button does not call goBack
    // while the screen is still arriving.
    if (phase != platform::ScenePhase::Did) return;
    s_.ui.appState.methodToExecuteOnAndroidHardwareBackButtonPress = scope().guard([this] { goBack(); });
    showFirstVisitHint();
}

void NewMatchScene::hide(platform::ScenePhase phase) {
    // Cleared at the start of leaving, so a back press during the transition cannot call goBack a
    // second time.
    if (phase == platform::ScenePhase::Will) s_.ui.appState.methodToExecuteOnAndroidHardwareBackButtonPress = {};
}

// Releases the display objects but keeps setup_ and rows_. Afterwards the seat accessors,
// toolbar() and navigationBar() return null.
void NewMatchScene::destroy() {
    sliderRows_.clear();
    seats_ = {};
    rowGroup_.reset();
    seatGroup_.reset();
    navBar_.reset();
    toolbar_.reset();
}

void NewMatchScene::buildBars() {
    const Defaults& d = s_.ui.ui.defaults;
    navBar_ = NavigationBar::create(
        s_.ui.ui, text("New Match"),
        [this](const platform::ButtonEvent& e) {
            // Presses from other parts of the bar, or without a target, are ignored.
            if (e.target != nullptr && e.target->name() == "leftButton") goBack();
        },
        d.backButtonImagePath);
    navBar_->setName("newMatchNavigationBar");
    navBar_->setPosition(s_.ui.ui.stage.width() / 2, d.navBarHeight / 2);
    view()->insert(navBar_);
    toolbar_ = Toolbar::initToolbarWithTypeAndCallbackMethod(
        s_.ui.ui, ToolbarType::newGameToolbar, [this](const platform::ButtonEvent& e) {
            // The pressed button is matched by pointer, and its map key becomes the index that
            // toolbarPressed switches on. toolbar_ is read at press time, so the lambda may be
            // created before the member is assigned.
            for (const auto& [index, button] : *toolbar_->buttons())
                if (button.get() == e.target) toolbarPressed(index);
        });
    toolbar_->setName("newGameToolbar");
    view()->insert(toolbar_);
}

void NewMatchScene::goBack() {
    s_.ui.keyboard.setKeyboardFocus(nullptr);
    s_.helperMethods.popToScene({.sceneName = "mainMenuScene", .effect = "slideRight", .sceneToRemove = sceneName});
}

void NewMatchScene::toolbarPressed(int index) {
    switch (index) {
        case 1: reset(); break;
        case 2: showHelp(); break;
        case 3: invite(); break;
        case 4: play(); break;
        default: break;
    }
}

void NewMatchScene::reset() {
    // sliderRows_ and rows_ are paired by index, so both must keep the same order. The text row
    // has no default position and is skipped.
    for (std::size_t i = 0; i < sliderRows_.size(); ++i)
        if (sliderRows_[i].slider && rows_[i].defaultPosition) sliderRows_[i].slider->setValue(*rows_[i].defaultPosition, true);
    // Replacing the setup after the setValue calls means that a report raised inside one of them
    // cannot leave its value behind. Picked opponents, typed names and the chosen colour are
    // dropped too.
    setup_ = NewMatchSceneSetup::starting(s_.ui.strings, loggedInAtLoad_ ? s_.user.loggedInUser : UserRecord{});
    setForfeitSliderEnabled(setup_.isOnline());
    refreshSeats();
}

void NewMatchScene::showHelp() {
    // The locale is part of the file name: "en" reads newMatchHelp_en.txt. If no such document can
    // be read, the button does nothing.
    const auto help = s_.files.readDocument("newMatchHelp_" + s_.ui.strings.deviceLocale() + ".txt");
    if (!help) return;
    // The callback installs this screen's back handler again, in case the document view has
    // replaced it while open.
    s_.textDocument.presentWithTextAndTitle(*help, text("newMatchHelpTitle"), scope().guard([this](bool) {
        s_.ui.appState.methodToExecuteOnAndroidHardwareBackButtonPress = scope().guard([this] { goBack(); });
    }));
}

std::string NewMatchScene::invitationText() const {
    const auto username = loggedInUsername();
    return username ? formatText(text("pleaseDownloadWendrakeWithUsername"), {*username})
                    : text("pleaseDownloadWendrake");
}

void NewMatchScene::invite() {
    const Defaults& d = s_.ui.ui.defaults;
    // targets and images run in parallel: each entry added to one needs its partner in the other
    // at the same position, since the popup reports only a position.
    std::vector<std::string> targets{"mail"};
    std::vector<std::string> images{d.buttonEmailImagePath};
    if (s_.canShowShareSheet && s_.canShowShareSheet("twitter")) {
        targets.emplace_back("twitter");
        images.push_back(d.buttonTwitterImagePath);
    }
    targets.emplace_back("facebook");
    images.push_back(d.buttonFacebookImagePath);
    // The popup's index counts from 1. With twitter available, 3 means facebook; without it,
    // facebook is 2. An index outside the list does nothing. targets is captured by value because
    // the local vector is gone when the choice arrives.
    sharePopup_.show(text("sharePopupInviteTitle"), std::nullopt, images, scope().guard([this, targets](int index) {
                         if (index >= 1 && index <= static_cast<int>(targets.size())) inviteBy(targets[index - 1]);
                     }));
}

void NewMatchScene::inviteBy(const std::string& target) {
    const Defaults& d = s_.ui.ui.defaults;
    if (target == "mail") {
        // The composer is optional, so its absence is reported to the player before any message is
        // built.
        if (!s_.mailComposer) {
            s_.alertView.show(text("ERROR!"), text("mailUnavailable"), std::nullopt, text("OK"));
            return;
        }
        platform::MailMessage mail;
        mail.subject = d.emailSubjectInvite;
        mail.body = d.emailBody + "\n" + invitationText();
        mail.attachments = {s_.files.resourcePath(d.challengeMessageImagePath)};
        reportMailResult(s_.alertView, s_.ui.strings, s_.mailComposer->compose(mail));
        return;
    }
    if (target == "facebook") {
        // Without a network the phase stays empty, which leads to the same error alert as a failed
        // login.
        const std::string phase =
            s_.socialNetwork ? s_.socialNetwork->login(d.facebookAppId, {"user_friends", "email"}) : std::string();
        // Only a login that reaches its "login" phase could open the request dialog; no network here does.
        if (phase != "login") s_.alertView.show(text("ERROR!"), text("facebookLoginErrorMessage"), std::nullopt, text("OK"));
    }
}

void NewMatchScene::play() {
    // Stops a second press from creating another online match while the first request is
    // unanswered.
    if (playing_) return;
    auto players = setup_.playersForMatch();
    // Checked before the indicator starts, so nothing has to be undone. Online, a logged-in player
    // who has picked nobody yields one entry, and Play has no effect.
    if (players.size() < 2) return;
    s_.activityIndicator.setActive(true);
    const auto username = loggedInUsername();
    // The match is shared because the creation callback, the delayed push and the game screen's
    // parameters all hold it after this method returns.
    auto match = std::make_shared<MatchState>(MatchState::newWithPlayersAndOptions(
        std::move(players), setup_.options(username), s_.ui.clock, username));
    HelperMethods& helpers = s_.helperMethods;
    if (!setup_.isOnline()) {
        // No server takes part in a pass-and-play match, so its id is generated locally from the
        // device id and the clock.
        match->objectId = MatchState::generateMatchObjectId(s_.deviceId, s_.ui.clock);
        helpers.pushToScene({.sceneName = gameSceneName,
                             .effect = "slideLeft",
                             .params = {{"matchState", match}},
                             .sceneToRemove = sceneName});
        return;
    }
    // The answer may come after the screen has gone: it still opens the match, so it holds
    // only app-wide objects.
    playing_ = true;
    // These references bind to the app-wide objects themselves. Going through s_ in the callbacks
    // would read a member of a screen that may be gone.
    GameManager& manager = s_.gameManager;
    platform::TimerService& timers = s_.ui.ui.timers;
    platform::ActivityIndicator& indicator = s_.activityIndicator;
    const User& user = s_.user;
    const platform::Millis delay = s_.ui.ui.defaults.sceneTransitionTime;
    manager.createNewOnlineMatchWithMatchState(
        match, [this, alive = scope().guard([this] { playing_ = false; }), match, &manager, &timers, &indicator,
                &user, &helpers, delay](const std::string& objectId) mutable {
            // Clears playing_ through the guard, the only screen state that the answer touches.
            alive();
            // The id must be set before the next line, which stores the match's current value in
            // the list under that id.
            match->objectId = objectId;
            manager.listOfMatches[objectId] = *match;
            timers.performWithDelay(delay, [match, &indicator, &user, &helpers] {
                // The login is tested again because the player may log out during the delay. The
                // match then stays in the list but is not opened.
                if (!user.loggedInUser.isLoggedIn()) {
                    indicator.setActive(false);
                    return;
                }
                // A refused push stops the indicator here, since no game screen will follow.
                if (!helpers.pushToScene({.sceneName = gameSceneName,
                                          .effect = "slideLeft",
                                          .params = {{"matchState", match}},
                                          .sceneToRemove = sceneName}))
                    indicator.setActive(false);
            });
        });
    // A refused or unreachable creation leaves the screen as it was, ready for another Play.
    if (!s_.activityIndicator.isActive()) playing_ = false;
}

void NewMatchScene::showFirstVisitHint() {
    // The hint is for players without a session token, and only until the key has been stored
    // once.
    if (s_.parse.getSessionToken() || s_.database.userDefaultsValueForKey(viewedHelperKey)) return;
    // Stored before the alert appears, so the hint counts as seen however the player leaves it.
    s_.database.userDefaultsUpdateValueWithKey(std::string("true"), viewedHelperKey);
    LoginManager& login = s_.loginManager;
    platform::TimerService& timers = s_.ui.ui.timers;
    const platform::Millis delay = s_.ui.ui.defaults.alertViewAnimationTime;
    s_.alertView.show(text("ALERT!"), text("newMatchHelperMessage"), text("LOGIN"), text("OK"),
                      scope().guard([this, &login, &timers, delay](const platform::ButtonEvent&) {
                          goBack();
                          // goBack has already started leaving this screen, so the timer's
                          // callback captures only the login manager.
                          timers.performWithDelay(delay, [&login] { login.displayLoginDialog(); });
                      }));
}

}  // namespace wd
