/*
 * Runs the account form's life cycle: load() hooks into the login manager, create() builds the
 * bars and fields, show() fills them for a logged-in user and starts a per-frame poller, and
 * destroy() undoes this. Login state decides which toolbar buttons are enabled and how the labels
 * read. The back button, the hardware back key and a successful login all leave through
 * backAction(). The poller and the handlers capture this, so they must not be called once the
 * screen is gone.
 */
#include "screens/AccountScene.h"

#include <cmath>

#include "core/AppState.h"
#include "core/Colors.h"
#include "core/Defaults.h"
#include "core/HelperMethods.h"
#include "core/LocalizedStrings.h"
#include "match/LoginManager.h"
#include "match/User.h"
#include "platform/Keyboard.h"
#include "platform/Stage.h"
#include "ui/CustomButton.h"
#include "ui/NavigationBar.h"
#include "ui/Toolbar.h"
#include "ui/UiContext.h"

namespace wd {

AccountScene::AccountScene(Services services)
    : s_(std::move(services)), self_(std::make_shared<AccountScene*>(this)) {}

AccountScene::~AccountScene() {
    *self_ = nullptr;
    // Covers a screen deleted without destroy(), which otherwise has removed the poller and set
    // the id to 0.
    if (visibilityPoller_) s_.eventLoop.removePoller(visibilityPoller_);
}

void AccountScene::load(const platform::SceneEvent&) {
    // The shared slot: the handler stays after the screen is gone and then does nothing.
    std::weak_ptr<AccountScene*> weak = self_;
    s_.loginManager.loginWasSuccessfulForUser = [weak](const UserRecord& user) {
        if (auto self = weak.lock(); self && *self) (*self)->loginHook(user);
    };
}

void AccountScene::create(const platform::SceneEvent&) {
    buildForm();
    refreshForLoginState();
}

void AccountScene::buildForm() {
    const UIServices& ui = s_.ui.ui;
    const Defaults& d = ui.defaults;
    const double width = ui.stage.width(), height = ui.stage.height();

    bar_ = NavigationBar::create(
        ui, localize("Account"), [this](const platform::ButtonEvent&) { backAction(); }, d.backButtonImagePath,
        [this](const platform::ButtonEvent&) {
            s_.ui.keyboard.setKeyboardFocus(nullptr);
            if (bar_) bar_->hideRightBarButton();
        },
        d.keyboardButtonImagePath);
    if (auto* right = bar_->rightButton()) right->setAlpha(0);
    toolbar_ = Toolbar::initToolbarWithTypeAndCallbackMethod(ui, ToolbarType::accountToolbar,
                                                             [this](const platform::ButtonEvent& e) {
                                                                 const auto* b = dynamic_cast<CustomButton*>(e.target);
                                                                 if (b) toolbarPressed(b->index());
                                                             });

    const double barBottom = d.rackTileWidthAndHeight;
    platform::ScrollViewOptions so;
    so.width = width;
    // The form gets what is left between two strips of one tile height each, at the top and the
    // bottom.
    so.height = height - barBottom - d.rackTileWidthAndHeight;
    so.horizontalScrollDisabled = true;
    so.hideBackground = true;
    so.hideScrollBar = true;
    scrollView_ = platform::ScrollView::create({ui.stage, ui.timers, s_.ui.clock}, so);
    scrollView_->setName("accountScrollView");
    scrollView_->setAnchor(0, 0);
    scrollView_->setPosition(0, barBottom);
    // A tap on the form's background drops the keyboard.
    scrollView_->setListener([this](const platform::ScrollEvent& e) {
        // Movement under 10 units on both axes counts as a tap: from (100, 200) to (106, 203)
        // does, while 12 units sideways does not.
        if (e.phase == platform::TouchPhase::Ended && std::abs(e.x - e.xStart) < 10 && std::abs(e.y - e.yStart) < 10)
            s_.ui.keyboard.setKeyboardFocus(nullptr);
    });
    view()->insert(scrollView_);
    view()->insert(toolbar_);
    view()->insert(bar_);
    bar_->setPosition(width / 2, d.rackTileWidthAndHeight / 2);

    const auto& descriptors = accountFormFields();
    fields_.reserve(descriptors.size());
    // Indices start at 1. The fields are made at top 0 and placed below, once a group's height can
    // be measured.
    for (std::size_t i = 0; i < descriptors.size(); ++i) makeField(descriptors[i], static_cast<int>(i) + 1, 0);
    // Spacing from the first group's height.
    const double h = fields_.front().displayGroup->contentBounds().yMax - fields_.front().displayGroup->contentBounds().yMin;
    // Makes the pitch h + gap_ a fifth of the visible height. With a height of 1000 and h = 80,
    // the gap is 120, the groups sit at 60, 260, 460, 660 and 860, and the scroll height is 800 +
    // 60 + 80 = 940.
    gap_ = so.height / 5 - h;
    for (auto& f : fields_) f.displayGroup->setPosition(width / 2, (f.index - 1) * (h + gap_) + gap_ / 2);
    scrollView_->setScrollSize(width, 4 * (h + gap_) + gap_ / 2 + h);
}

// Creating is offered only when logged out, updating and deleting only when logged in. Logged in,
// every label but the username's gets the "NEW" prefix, as those fields then take replacement
// values.
void AccountScene::refreshForLoginState() {
    const bool loggedIn = s_.user.loggedInUser.isLoggedIn();
    if (auto* b = toolbar_->button(createButton)) b->enabled(!loggedIn);
    if (auto* b = toolbar_->button(updateButton)) b->enabled(loggedIn);
    if (auto* b = toolbar_->button(deleteButton)) b->enabled(loggedIn);
    for (auto& f : fields_) {
        const std::string& label = localize(f.descriptor->name);
        const bool isUsername = std::string_view(f.descriptor->propertyName) == "username";
        f.textFieldLabel->setText(loggedIn && !isUsername ? localize("NEW") + " " + label : label);
    }
}

void AccountScene::loginHook(const UserRecord& user) {
    // The handler stays installed after the visit, so a login made while another scene is current
    // must not fill this form or pop the scene.
    if (s_.scenes.currentSceneName() != sceneName) return;
    fillFormFromUser(user);
    refreshForLoginState();
    backAction();
}

void AccountScene::show(platform::ScenePhase phase, const platform::SceneParams&) {
    if (phase == platform::ScenePhase::Will) {
        if (s_.user.loggedInUser.isLoggedIn()) {
            refreshForLoginState();
            fillFormFromUser(s_.user.loggedInUser);
        }
        return;
    }
    s_.ui.appState.methodToExecuteOnAndroidHardwareBackButtonPress = [this] { backAction(); };
    const auto band = scrollView_->contentBounds();
    bandTop_ = band.yMin;
    bandBottom_ = band.yMax;
    // The check keeps a repeated Did phase from adding a second poller, whose id would overwrite
    // the first and leave that one impossible to remove.
    if (!visibilityPoller_) visibilityPoller_ = s_.eventLoop.addPoller([this] { checkVisibility(); });
}

void AccountScene::hide(platform::ScenePhase phase) {
    // The handler captures this screen, so it is cleared as soon as leaving begins.
    if (phase == platform::ScenePhase::Will) s_.ui.appState.methodToExecuteOnAndroidHardwareBackButtonPress = nullptr;
}

void AccountScene::destroy() {
    // The poller goes first, so that no visibility check can run on fields that are being torn
    // down.
    if (visibilityPoller_) s_.eventLoop.removePoller(visibilityPoller_);
    visibilityPoller_ = 0;
    // Focus is dropped while the field still exists, before its group is removed and fields_
    // releases it.
    for (auto& f : fields_)
        if (f.field && f.field->isFocused()) s_.ui.keyboard.setKeyboardFocus(nullptr);
    for (platform::DisplayObject* o : {static_cast<platform::DisplayObject*>(bar_.get()),
                                       static_cast<platform::DisplayObject*>(toolbar_.get()),
                                       static_cast<platform::DisplayObject*>(scrollView_.get())})
        if (o) o->removeSelf();
    fields_.clear();
    bar_.reset();
    toolbar_.reset();
    scrollView_.reset();
}

void AccountScene::backAction() {
    s_.ui.keyboard.setKeyboardFocus(nullptr);
    leaving_ = true;
    s_.helperMethods.popToScene({.sceneName = "mainMenuScene", .effect = "slideRight", .sceneToRemove = sceneName});
}

// The pointer leads into fields_ and is valid only until destroy() clears it; an unknown name
// gives null.
AccountScene::FormField* AccountScene::field(const std::string& propertyName) {
    for (auto& f : fields_)
        if (propertyName == f.descriptor->propertyName) return &f;
    return nullptr;
}

const std::string& AccountScene::localize(const char* key) const { return s_.ui.strings.localize(key); }

}  // namespace wd
