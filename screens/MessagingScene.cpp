/*
 * Runs the tile-messaging screen from creation to removal: it builds the bars, rack, board and
 * buttons, swaps boards of different sizes, clears them, shares a picture of the board and leaves.
 * create() sets everything up, show() and hide() attach and release the back button, and destroy()
 * takes the objects down. The current board lives in board_, a board that is fading away in
 * fadingBoard_, and tiles_ holds the tiles by key. Callbacks that may fire later go through
 * scope(), which destroy() cancels before it removes the objects they use.
 */
#include "screens/MessagingScene.h"

#include <cstdlib>
#include <fstream>
#include <system_error>

#include "core/AppState.h"
#include "core/Defaults.h"
#include "core/HelperMethods.h"
#include "core/LocalizedStrings.h"
#include "core/Sounds.h"
#include "platform/ActivityIndicator.h"
#include "platform/Analytics.h"
#include "platform/Files.h"
#include "platform/Stage.h"
#include "ui/AlertView.h"
#include "ui/TextDocumentDisplayModalView.h"

namespace wd {

namespace {

// Both zoom buttons share one centre line. At a content width of 640 they are placed at x = 640 -
// 50 = 590 and the more button at 590 - 100 = 490.
constexpr double kZoomButtonSize = 80;
constexpr double kZoomButtonInset = 50;
constexpr double kMoreButtonSize = 70;
constexpr double kMoreButtonOffset = 100;

// The value of KEY in a user-dirs.dirs file, with $HOME expanded; none when absent.
std::optional<std::filesystem::path> userDirsEntry(const std::filesystem::path& file, const std::string& key,
                                                   const std::filesystem::path& home) {
    // A file that cannot be opened needs no test of its own: the first getline fails and the
    // result is none.
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        // The key must start the line and be followed directly by "=", which passes over lines
        // commented out with "#".
        if (line.rfind(key + "=", 0) != 0) continue;
        std::string value = line.substr(key.size() + 1);
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        // For "$HOME/Pictures" the rest is "/Pictures". relative_path() drops its leading slash,
        // since joining an absolute path to home would replace home altogether.
        if (value.rfind("$HOME", 0) == 0) return home / std::filesystem::path(value.substr(5)).relative_path();
        // A value that is neither under $HOME nor absolute is ignored, and the search goes on with
        // the next line.
        if (!value.empty() && value.front() == '/') return std::filesystem::path(value);
    }
    return std::nullopt;
}

}  // namespace

// Copies the picture into the user's pictures folder and returns the new path, or none on failure.
// The folder comes from XDG_PICTURES_DIR in the environment, then from user-dirs.dirs in the
// configuration folder, then from "Pictures" under the home folder. A relative path in either
// environment variable is ignored. HOME must be set even when the folder comes from elsewhere.
std::optional<std::filesystem::path> saveIntoPicturesFolder(const std::filesystem::path& picture) {
    const char* homeEnv = std::getenv("HOME");
    if (homeEnv == nullptr || *homeEnv == '\0') return std::nullopt;
    const std::filesystem::path home = homeEnv;
    std::filesystem::path folder;
    if (const char* xdg = std::getenv("XDG_PICTURES_DIR"); xdg != nullptr && *xdg == '/') {
        folder = xdg;
    } else {
        const char* config = std::getenv("XDG_CONFIG_HOME");
        const std::filesystem::path configDir =
            config != nullptr && *config == '/' ? std::filesystem::path(config) : home / ".config";
        folder = userDirsEntry(configDir / "user-dirs.dirs", "XDG_PICTURES_DIR", home).value_or(home / "Pictures");
    }
    std::error_code ec;
    // The result of the creation is not used; the directory test after it decides, so a folder
    // that already exists is as good as a new one.
    std::filesystem::create_directories(folder, ec);
    if (!std::filesystem::is_directory(folder, ec)) return std::nullopt;
    const std::string stem = picture.stem().string(), ext = picture.extension().string();
    std::filesystem::path target = folder / picture.filename();
    // Looks for a free name so that earlier pictures stay: "board.png" becomes "board 2.png", then
    // "board 3.png". If the existence test itself fails it yields false, which ends the loop and
    // leaves the error to the copy.
    for (int n = 2; std::filesystem::exists(target, ec); ++n) target = folder / (stem + " " + std::to_string(n) + ext);
    // Without an overwrite option copy_file refuses an existing target, so a file that appears
    // after the name was chosen is not replaced.
    if (!std::filesystem::copy_file(picture, target, ec)) return std::nullopt;
    return target;
}

// s_ has to be initialised before the two other members, because both read from it.
MessagingScene::MessagingScene(MessagingSceneServices services)
    : s_(std::move(services)), sharePopup_(s_.ui), sets_(messaging::tileSets(s_.defaults)) {}

// The two layers hang on the stage and not on the scene's view, so they have to be removed by
// hand. After destroy() both pointers are null and nothing happens here.
MessagingScene::~MessagingScene() {
    if (dragLayer_) dragLayer_->removeSelf();
    if (flightLayer_) flightLayer_->removeSelf();
}

double MessagingScene::contentWidth() const { return s_.ui.ui.stage.width(); }
double MessagingScene::contentHeight() const { return s_.ui.ui.stage.height(); }

// Runs fn once after the delay. Both the guard and the timer are tied to the scene's scope, so
// that a late call does not reach a scene that has been taken down.
void MessagingScene::after(platform::Millis delay, std::function<void()> fn) {
    s_.ui.ui.timers.performWithDelay(delay, scope().guard(std::move(fn)), 1, &scope());
}

// ---- Phases -------------------------------------------------------------------------

void MessagingScene::create(const platform::SceneEvent&) {
    const UIServices& ui = s_.ui.ui;
    // This match exists only for the screen: it carries the board size that buildBoard() reads, so
    // the size must be set before the first board is built.
    match_ = std::make_shared<MatchState>(MatchState::create(s_.ui.clock));
    match_->boardSize = firstBoardSize;

    background_ = ui.display.newRect(view(), contentWidth() / 2, contentHeight() / 2, contentWidth(), contentHeight());
    background_->setName("messagingBackground");
    background_->setFillColor(ui.colors.backgroundColor);
    buildNavigationBar();
    toolbar_ = Toolbar::initToolbarWithTypeAndCallbackMethod(ui, ToolbarType::messagingToolbar,
                                                             [this](const platform::ButtonEvent& e) {
                                                                 // The event may not come from a CustomButton, in
                                                                 // which case the press is dropped.
                                                                 if (auto* b = CustomButton::from(e))
                                                                     toolbarButtonWasPressed(b->index());
                                                             });
    toolbar_->setName("messagingToolbar");
    view()->insert(toolbar_);
    puff_ = AnimatedSprite::initNewSpriteWithSpriteSheetNameAnimationTimeAndLoopBoolean(
        ui.display, ui.timers, s_.ui.clock, "puffAnimation", puffTime, false);
    // The sprite can be null, so each use of puff_ in this scene tests it first. It starts
    // invisible.
    if (puff_) {
        puff_->setName("puff");
        puff_->setAlpha(0);
    }

    buildStrip();
    buildPanel();
    // The board has to exist before the board buttons, since buildBoardButtons() hands its buttons
    // to board_ at its end.
    buildBoard();
    buildBoardButtons();
    // Back to front: background, board, bar, rack, panel, the three buttons, toolbar.
    navBar_->DisplayObject::toFront();
    // Each call puts its object above everything raised before it, so the order of the calls is
    // the order of the layers. Moving one line changes what covers what.
    stripBar_->DisplayObject::toFront();
    strip_->DisplayObject::toFront();
    panel_->DisplayObject::toFront();
    for (CustomButton* b : {fullBoardButton_.get(), restoreButton_.get(), moreButton_.get()}) b->DisplayObject::toFront();
    toolbar_->DisplayObject::toFront();
    if (puff_) view()->insert(puff_);

    // The layer above the whole screen that carries the dragged tile.
    dragLayer_ = ui.display.newGroup(&ui.stage);
    dragLayer_->setName("messagingDragLayer");
    flightLayer_ = ui.display.newGroup(&ui.stage);
    flightLayer_->setName("messagingFlightLayer");
}

void MessagingScene::show(platform::ScenePhase phase, const platform::SceneParams&) {
    // Acts only once the screen has fully appeared; the earlier phase would log the view and take
    // the back button too soon.
    if (phase != platform::ScenePhase::Did) return;
    s_.activityIndicator.setActive(false);
    s_.analytics.logEvent("SIWW Viewed");
    s_.ui.appState.methodToExecuteOnAndroidHardwareBackButtonPress = scope().guard([this] { exitAction(); });
}

void MessagingScene::hide(platform::ScenePhase phase) {
    if (phase != platform::ScenePhase::Will) return;
    // Gives up the back button as soon as the screen starts to go, so that a press during the
    // change or on the next screen does not run exitAction() here.
    s_.ui.appState.methodToExecuteOnAndroidHardwareBackButtonPress = {};
    cancelDrag();
}

// Drags and scoped callbacks are stopped first, then the tiles go, then the layers and the other
// objects. Turned round, a running callback or transition could still reach an object that has
// already been removed.
void MessagingScene::destroy() {
    cancelDrag(false);
    scope().cancelAll();
    for (const auto& [key, tile] : tiles_) {
        // The tile's own movements are ended before it is removed, so none of them goes on working
        // on a tile that has left the display.
        s_.ui.ui.transitions.cancelAll(*tile);
        s_.ui.ui.transitions.stopChannel(*tile);
        tile->removeSelf();
    }
    tiles_.clear();
    waiting_.clear();
    for (const auto& layer : {dragLayer_, flightLayer_})
        if (layer) layer->removeSelf();
    dragLayer_.reset();
    flightLayer_.reset();
    for (const std::shared_ptr<platform::DisplayObject>& o : std::initializer_list<std::shared_ptr<platform::DisplayObject>>{
             background_, navBar_, toolbar_, stripBar_, strip_, panel_, puff_, fullBoardButton_, restoreButton_,
             moreButton_})
        if (o) o->removeSelf();
    // Both boards are checked because the screen can be destroyed in the middle of a change of
    // size, while the old board is still fading.
    if (board_) board_->scrollView()->removeSelf();
    if (fadingBoard_) fadingBoard_->scrollView()->removeSelf();
    board_.reset();
    fadingBoard_.reset();
}

// ---- Bars and buttons ---------------------------------------------------------------

void MessagingScene::buildNavigationBar() {
    const Defaults& d = s_.defaults;
    navBar_ = NavigationBar::create(
        s_.ui.ui, s_.ui.strings.localize("wendrakeMessagingTitle"),
        [this](const platform::ButtonEvent& e) {
            // The bar reports its presses through one callback, so the name tells the left button
            // from other sources.
            if (e.target != nullptr && e.target->name() == "leftButton") exitAction();
        },
        d.backButtonImagePath);
    navBar_->setName("messagingNavigationBar");
    navBar_->setPosition(contentWidth() / 2, d.navBarHeight / 2);
    view()->insert(navBar_);
}

void MessagingScene::buildBoardButtons() {
    const Defaults& d = s_.defaults;
    const double y = d.navBarHeight / 2 + d.iPhoneNavBarAdjustment / 2;
    const double x = contentWidth() - kZoomButtonInset;
    auto activate = [this](const platform::ButtonEvent&) {
        // Reads board_ at the time of the press, so the same two buttons go on working after
        // buildBoard() has put in another board.
        if (board_) board_->fullBoardButtonActivated();
    };
    CustomButtonOptions o;
    o.width = o.height = kZoomButtonSize;
    o.x = x;
    o.y = y;
    fullBoardButton_ = CustomButton::initButtonWithOptions(s_.ui.ui, {}, activate, d.zoomOutButtonImagePath, o);
    restoreButton_ = CustomButton::initButtonWithOptions(s_.ui.ui, {}, activate, d.zoomInButtonImagePath, o);
    fullBoardButton_->setName("fullBoardButton");
    restoreButton_->setName("restoreBoardButton");
    // The two zoom buttons lie on the same spot and take turns: the full-board button starts
    // visible and this one hidden.
    restoreButton_->setAlpha(0);
    CustomButtonOptions m;
    m.width = m.height = kMoreButtonSize;
    m.x = x - kMoreButtonOffset;
    m.y = y;
    moreButton_ = CustomButton::initButtonWithOptions(
        s_.ui.ui, {},
        [this](const platform::ButtonEvent&) {
            // A press while a bar is already open is ignored, so that a second bar is not laid
            // over the first.
            if (s_.moreButtonBar.currentButtonBar() || !moreButton_) return;
            const Defaults& dd = s_.defaults;
            s_.moreButtonBar.showWithButtonPressCallbackFromItemWithButtonArray(
                [this](const platform::ButtonEvent& e) {
                    // The name is copied before the bar is dismissed, so it does not depend on the
                    // button outliving its bar.
                    const std::string name = e.target != nullptr ? e.target->name() : std::string();
                    if (auto bar = s_.moreButtonBar.currentButtonBar()) bar->dismissBar();
                    moreBarItemPressed(name);
                },
                *moreButton_,
                {{dd.buttonBoard15ImagePath, "board15"},
                 {dd.buttonBoard13ImagePath, "board13"},
                 {dd.buttonBoard11ImagePath, "board11"},
                 {dd.buttonBoard9ImagePath, "board9"},
                 {dd.buttonBoard7ImagePath, "board7"},
                 {dd.buttonToggleQwertyImagePath, "qwerty"}});
        },
        d.moreButtonImagePath, m);
    moreButton_->setName("moreButton");
    for (CustomButton* b : {fullBoardButton_.get(), restoreButton_.get(), moreButton_.get()}) {
        b->setColor(s_.ui.ui.colors.controlColor);
        view()->insert(std::static_pointer_cast<platform::DisplayObject>(b->shared_from_this()));
    }
    // The board gets the buttons themselves, besides their presses being routed to it. A later
    // board needs the same two calls, which buildBoard() makes once its fade is over.
    board_->setFullBoardButton(fullBoardButton_);
    board_->setRestoreBoardButton(restoreButton_);
}

void MessagingScene::moreBarItemPressed(const std::string& name) {
    if (name == "qwerty") {
        toggleQwertyPanel();
        return;
    }
    // Compares the name with "board15", "board13" and so on, so "board11" chooses size 11 and an
    // unknown name changes nothing. The sizes must match the names given to the more-button bar.
    for (int size : {15, 13, 11, 9, 7})
        if (name == "board" + std::to_string(size)) chooseBoardSize(size);
}

void MessagingScene::chooseBoardSize(int size) {
    const LocalizedStrings& t = s_.ui.strings;
    s_.alertView.show(t.localize("changeBoardSizeTitle"), t.localize("changeBoardSizeMessage"), t.localize("NO"),
                      t.localize("YES"), {}, scope().guard([this, size](const platform::ButtonEvent&) {
                          // The drag is ended while the old board is still in place. The new size
                          // is stored next, because buildBoard() takes it from match_.
                          cancelDrag();
                          match_->boardSize = size;
                          buildBoard();
                      }));
}

// ---- The board ----------------------------------------------------------------------

void MessagingScene::buildBoard() {
    // Builds a board for the size in match_ and puts it on the screen. The first one appears at
    // once; a later one cross-fades with its predecessor, while the tiles still waiting in the
    // rack are kept.
    const Defaults& d = s_.defaults;
    const UIServices& ui = s_.ui.ui;
    BoardLayoutParameters parameters = BoardLayoutParameters::forBoard(
        match_->boardSize, contentWidth(), d.rackTileWidthAndHeight, d.scrollViewHeight, match_);
    parameters.drawCornerLogo = true;
    BoardViewServices services{ui.display, ui.stage, ui.timers, ui.transitions, s_.ui.clock, s_.defaults,
                               ui.colors,  s_.files, s_.renderer, s_.platformName,
                               [this] { s_.ui.sounds.play(Sound::click); }, {}};
    auto board = PlayingBoardView::initBoardInstanceWithParameters(services, parameters);
    // Leaves before board_ and tiles_ are touched, so a board that could not be built does not
    // disturb the one on show.
    if (!board || !board->scrollView()) return;
    auto& scroll = *board->scrollView();
    scroll.setAlpha(0);
    view()->insert(board->scrollView());
    // The board goes to the very back and the background then goes behind it, which leaves the
    // board just above the background and below the bars and the rack.
    scroll.DisplayObject::toBack();
    if (background_) background_->DisplayObject::toBack();
    if (!board_) {
        scroll.setAlpha(1);
        board_ = std::move(board);
        return;
    }
    // A new size: the old board and its tiles fade out while the new one fades in.
    if (fadingBoard_) fadingBoard_->scrollView()->removeSelf();
    // The old board must stay owned during the fade; board_ already means the new one, so presses
    // and clearing no longer reach the old board.
    fadingBoard_ = std::move(board_);
    board_ = std::move(board);
    for (auto it = tiles_.begin(); it != tiles_.end();) {
        // Waiting tiles belong to the rack and survive a change of size. The others are dropped
        // from tiles_ only, so they stay visible on the old board until its fade ends.
        if (tileIsWaiting(*it->second)) {
            ++it;
            continue;
        }
        it = tiles_.erase(it);  // the tiles on the old board go with it
    }
    platform::TransitionParams out;
    out.time = boardCrossFadeTime;
    out.alpha = 0;
    // Copied from the fade-out so that both run for the same time; only the target alpha differs.
    platform::TransitionParams in = out;
    in.alpha = 1;
    ui.transitions.to(board_->scrollView(), in, &scope());
    ui.transitions.run(platform::Step::sequence({platform::Step::tween(fadingBoard_->scrollView(), out),
                                                 platform::Step::call([this] {
                                                     // Runs after the fade-out tween: the old board
                                                     // leaves the display, and only then are the zoom
                                                     // buttons connected to the new board.
                                                     if (fadingBoard_) fadingBoard_->scrollView()->removeSelf();
                                                     fadingBoard_.reset();
                                                     board_->setFullBoardButton(fullBoardButton_);
                                                     board_->setRestoreBoardButton(restoreButton_);
                                                 })}),
                       &scope());
    // Brings the zoom buttons back to their starting state, full-board visible and restore hidden,
    // whatever zoom the old board was left in.
    if (fullBoardButton_) fullBoardButton_->fadeTo(1, d.standardAnimationTime);
    if (restoreButton_) restoreButton_->fadeTo(0, d.standardAnimationTime);
}

// Takes the played tiles off the board and empties the model. Tiles waiting in the rack are not in
// playedLetterTiles and stay.
void MessagingScene::clearBoard() {
    if (!board_) return;
    PlayingBoard& model = board_->model();
    for (const auto& [key, data] : model.playedLetterTiles) {
        // A key without a tile object is tolerated: the display steps are skipped and the erase
        // does nothing.
        if (auto tile = tileWithKey(key)) {
            s_.ui.ui.transitions.cancelAll(*tile);
            s_.ui.ui.transitions.stopChannel(*tile);
            tile->removeSelf();
        }
        tiles_.erase(key);
    }
    // Emptied only after the loop, which is still walking through this map while the tiles are
    // removed.
    model.playedLetterTiles.clear();
    // The squares keep their own tile and score besides the map, so both have to be reset or the
    // board would still count as occupied there.
    for (BoardSquare& square : model.squares()) {
        square.letterTile.reset();
        square.score.reset();
    }
}

// ---- Toolbar ------------------------------------------------------------------------

void MessagingScene::toolbarButtonWasPressed(int index) {
    const LocalizedStrings& t = s_.ui.strings;
    switch (index) {
        case helpButton: {
            // The help text is chosen by locale: for "en" the file is messagingHelp_en.txt.
            // Without such a document the button does nothing.
            const auto text = s_.files.readDocument("messagingHelp_" + t.deviceLocale() + ".txt");
            if (!text) return;
            s_.textDocument.presentWithTextAndTitle(*text, t.localize("wendrakeMessagingHelpTitle"),
                                                    scope().guard([this](bool) {
                                                        // Puts the back-button action in place again when
                                                        // the text closes, so the button leads to
                                                        // exitAction() whatever it was set to in the
                                                        // meantime.
                                                        s_.ui.appState.methodToExecuteOnAndroidHardwareBackButtonPress =
                                                            scope().guard([this] { exitAction(); });
                                                    }));
            return;
        }
        case clearButton:
            // An empty board has nothing to delete, so no question is asked.
            if (!board_ || board_->model().playedLetterTiles.empty()) return;
            s_.alertView.show(t.localize("deleteAllTilesTitle"), t.localize("deleteAllTilesMessage"), t.localize("NO"),
                              t.localize("YES"), {},
                              scope().guard([this](const platform::ButtonEvent&) { clearBoard(); }));
            return;
        case nextSetButton:
            nextTileSet();
            return;
        case nextColorButton:
            nextColor();
            return;
        case shareButton:
            share();
            return;
        default:
            return;
    }
}

// ---- Sharing ------------------------------------------------------------------------

void MessagingScene::share() {
    // Offers the ways to share and starts the snapshot. images and services are parallel lists and
    // must grow together, because the popup reports only a position. With only Facebook available
    // besides the two fixed entries, position 3 means "facebook"; with both networks it means
    // "twitter".
    if (!board_) return;
    const Defaults& d = s_.defaults;
    std::vector<std::string> images = {d.buttonEmailImagePath, d.buttonPhotosImagePath};
    std::vector<std::string> services = {"mail", "photos"};
    const auto can = [this](const char* service) {
        // The function itself may be unset, which counts as the service not being available.
        return s_.share.canShowShareSheet && s_.share.canShowShareSheet(service);
    };
    if (can("twitter")) {
        images.push_back(d.buttonTwitterImagePath);
        services.emplace_back("twitter");
    }
    if (can("facebook")) {
        images.push_back(d.buttonFacebookImagePath);
        services.emplace_back("facebook");
    }
    // The earlier picture goes first, so that a choice made before the new one is written
    // shares nothing rather than an old message.
    std::error_code ec;
    std::filesystem::remove(s_.files.documentPath(d.boardSnapshotImageFileName), ec);
    // The handler gets its own copy of services, since the local list is gone by the time a choice
    // is made.
    sharePopup_.show(s_.ui.strings.localize("sharePopupTitle"), std::nullopt, images,
                     scope().guard([this, services](int index) { shareTargetChosen(index, services); }));
    board_->snapshotBoard();
}

void MessagingScene::shareTargetChosen(int index, const std::vector<std::string>& services) {
    const Defaults& d = s_.defaults;
    // Positions count from 1, so 0 or a number past the end is no choice and does nothing.
    if (index < 1 || index > static_cast<int>(services.size())) return;
    // share() deletes the earlier picture, so a missing file means the new snapshot is not written
    // yet and there is nothing to send.
    if (!s_.helpers.fileExists(d.boardSnapshotImageFileName, BaseDirectory::Documents)) return;
    const std::filesystem::path picture = s_.files.documentPath(d.boardSnapshotImageFileName);
    const std::string& service = services[index - 1];
    if (service == "mail") {
        if (s_.share.composeMail) s_.share.composeMail({d.emailSubject, d.emailBody, picture});
        s_.analytics.logEvent("SIWW Email Pressed");
        return;
    }
    if (service == "photos") {
        if (s_.share.saveToPhotos) s_.share.saveToPhotos(picture);
        return;
    }
    // The availability is asked again, as it may have changed since the popup was put together.
    if (!s_.share.canShowShareSheet || !s_.share.canShowShareSheet(service) || !s_.share.showShareSheet) return;
    s_.analytics.logEvent(service == "twitter" ? "SIWW Twitter Pressed" : "SIWW Facebook Pressed");
    s_.share.showShareSheet({service, d.emailSubject, picture, {d.linkWeb, d.linkFacebook}},
                            scope().guard([this](const std::string& action) {
                                // Success is reported only for the action "sent" and with a
                                // working connection; a missing connection test counts as no
                                // connection. Other outcomes end without a message.
                                if (action != "sent" || !s_.internetIsAvailable || !s_.internetIsAvailable()) return;
                                const LocalizedStrings& t = s_.ui.strings;
                                s_.alertView.show(t.localize("SUCCESS"), t.localize("socialMessageSuccess"),
                                                  std::nullopt, t.localize("OK"));
                            }));
}

// ---- Leaving ------------------------------------------------------------------------

void MessagingScene::exitAction() {
    // The question comes only when the model finds words on the board; otherwise the screen is
    // left straight away. The navigation bar and the back button both lead here.
    if (board_ && !board_->model().allWordsOnBoard().empty()) {
        const LocalizedStrings& t = s_.ui.strings;
        s_.alertView.show(t.localize("exitQuestionTitle"), t.localize("exitQuestionMessage"), t.localize("NO"),
                          t.localize("YES"), {}, scope().guard([this](const platform::ButtonEvent&) { leave(); }));
        return;
    }
    leave();
}

void MessagingScene::leave() {
    // Ends a drag before the scene change starts, so that no tile is left in the hand while the
    // screen slides away.
    cancelDrag();
    SceneChange change;
    change.sceneName = returnSceneName;
    change.effect = "slideRight";
    // The scene names itself for removal, so the board and its tiles are not kept for another
    // visit.
    change.sceneToRemove = sceneName;
    s_.helpers.popToScene(change);
}

}  // namespace wd
