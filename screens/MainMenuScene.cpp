/*
 * Builds the start screen from a layout file, keeps its colours and login state current and takes
 * it down again. load reads the layout and subscribes to login changes; create then makes the
 * parts in a fixed order, because the placing needs the finished tiles, and the choice of logo
 * layers needs their final position. Showing the screen restores the tiles and, after a delay,
 * refreshes the login buttons. The login manager holds a hook that points back to this scene, so
 * both destroy and the destructor remove it.
 */
#include "screens/MainMenuScene.h"

#include <cmath>

#include "core/Constants.h"
#include "core/Defaults.h"
#include "match/LoginManager.h"
#include "platform/Display.h"
#include "platform/EventBus.h"
#include "platform/Stage.h"
#include "ui/CustomGUIStaticObject.h"
#include "ui/GUIComposerReader.h"

namespace wd {

// The tile count is separate from the key's length: "account" has seven letters but 5 tiles. The
// colours are pointers to shared strings, not copies.
const std::vector<MainMenuScene::Word>& MainMenuScene::words() {
    static const std::vector<Word> list = {
        {"matches", 6, &green, "matchListScene"},
        {"options", 7, &blue, "optionsScene"},
        {"account", 5, &red, "accountScene"},
        {"new", 3, &green, "newMatchScene"},
    };
    return list;
}

int MainMenuScene::logoLayerCount(double logoToTilesDistance) {
    // Rounding up comes before the comparison, so 619.2 becomes 620 and gives 7 layers, while
    // exactly 619 gives 6.
    return std::ceil(logoToTilesDistance) < fullLogoDistance ? 6 : 7;
}

MainMenuScene::MainMenuScene(Services services) : s_(std::move(services)) {}

MainMenuScene::~MainMenuScene() {
    // target returns null if the slot is empty or holds another kind of function, and the menu
    // comparison spares a hook set by another instance. Without this removal, a later login would
    // call into a destroyed scene.
    if (auto* hook = s_.loginManager.loginWasSuccessfulForUser.target<LoginHook>(); hook && hook->menu == this)
        s_.loginManager.loginWasSuccessfulForUser = nullptr;
}

void MainMenuScene::load(const platform::SceneEvent&) {
    s_.layouts.loadGameScene(s_.layoutFile);
    addEventListener(LoginManager::loggedInUserWasUpdated, [this](const platform::Event&) { refreshLoginState(); });
    s_.loginManager.loginWasSuccessfulForUser = LoginHook{this};
}

void MainMenuScene::create(const platform::SceneEvent&) {
    makeBackground();
    boardLines_ = s_.ui.display.newImageRect(view(), s_.ui.defaults.boardLinesImagePath, 900, 1000);
    boardLines_->setName(boardLinesName);
    makeLogo();
    makeWordTiles();
    // Must follow makeWordTiles, whose group it measures, and the creation of the board lines,
    // which it moves.
    placeTilesAndLines();
    makeButtons();
    // A logo that sits close above the tiles leaves out its fourth layer.
    if (logo_ && tileGroup_ && logoLayers_.size() == 7 &&
        logoLayerCount(tileGroup_->contentBounds().yMin + tileGroup_->contentBounds().height() / 2 -
                       (logo_->contentBounds().yMin + logo_->contentBounds().height() / 2)) == 6) {
        logoLayers_[3]->removeSelf();
        logoLayers_.erase(logoLayers_.begin() + 3);
    }
    // Last, because it colours everything made above and works out from the number of layers
    // whether the fourth was removed.
    applyColors();
}

void MainMenuScene::show(platform::ScenePhase phase, const platform::SceneParams&) {
    if (phase == platform::ScenePhase::Will) {
        showAllTiles();
        return;
    }
    // Every phase other than Will ends up here. If the screen is destroyed before the delay runs
    // out, the refresh finds no buttons and does nothing.
    performWithDelay(s_.ui.defaults.mainMenuLoginButtonTimeOut, [this] { refreshLoginState(); });
}

void MainMenuScene::destroy() {
    if (auto* hook = s_.loginManager.loginWasSuccessfulForUser.target<LoginHook>(); hook && hook->menu == this)
        s_.loginManager.loginWasSuccessfulForUser = nullptr;
    tiles_.clear();
    // makeLogo appends to this list, so layers left over from an earlier create would add to the
    // seven new ones.
    logoLayers_.clear();
    background_.reset();
    boardLines_.reset();
    logo_.reset();
    tileGroup_.reset();
    loginButton_.reset();
    logoutButton_.reset();
    messageButton_.reset();
    pressing_ = false;
}

int MainMenuScene::logoLayersShown() const { return static_cast<int>(logoLayers_.size()); }

void MainMenuScene::makeBackground() {
    const double w = s_.ui.stage.width(), h = s_.ui.stage.height();
    background_ = s_.ui.display.newRect(view(), w / 2, h / 2, w, h);
    background_->setName(backgroundName);
    background_->addTouchListener([this](const platform::TouchEvent& e) { return onBackgroundTouch(e); });
}

void MainMenuScene::makeLogo() {
    const Defaults& d = s_.ui.defaults;
    // The layout's logo object gives the frame; the object itself is not shown.
    const auto frame = CustomGUIStaticObject::initStaticObjectWithPlaceholderObject(s_.ui, s_.layouts.getObjectByTag(logoTag));
    // Without a logo object in the layout there is no logo; create then skips the layer check and
    // applyColors has no layers to colour.
    if (!frame) return;
    // The frame's scale is folded into the size: 800 wide at a scale of 0.5 gives layers 400 wide.
    // All seven get the same size and lie on top of each other in the group.
    const double w = frame->width() * frame->xScale(), h = frame->height() * frame->yScale();
    logo_ = s_.ui.display.newGroup(view());
    logo_->setName(logoName);
    logo_->setPosition(frame->x(), frame->y());
    for (const std::string* path :
         {&d.wendrakeLogo_1600_1_ImagePath, &d.wendrakeLogo_1600_2_ImagePath, &d.wendrakeLogo_1600_3_ImagePath,
          &d.wendrakeLogo_1600_4_ImagePath, &d.wendrakeLogo_1600_5_ImagePath, &d.wendrakeLogo_1600_6_ImagePath,
          &d.wendrakeLogo_1600_7_ImagePath})
        logoLayers_.push_back(s_.ui.display.newImageRect(logo_.get(), *path, w, h));
}

void MainMenuScene::placeTilesAndLines() {
    if (!tileGroup_ || tileGroup_->numChildren() == 0) {
        boardLines_->setPosition(s_.ui.stage.width() / 2, s_.ui.stage.height() / 2);
        return;
    }
    // The tiles' group: centred across, its bottom edge 15 above the screen's bottom.
    const platform::Bounds b = tileGroup_->contentBounds();
    // translate moves by a difference, so each term is target minus current. On a stage 1600 high,
    // a bottom edge at 1500 moves down by 1600 - 15 - 1500 = 85.
    tileGroup_->translate(s_.ui.stage.width() / 2 - (b.xMin + b.xMax) / 2, s_.ui.stage.height() - 15 - b.yMax);
    // Measured again because b still describes the place before the move. The lines are centred on
    // the tiles, then raised by 51.
    const platform::Bounds placed = tileGroup_->contentBounds();
    boardLines_->setPosition((placed.xMin + placed.xMax) / 2, (placed.yMin + placed.yMax) / 2 - 51);
}

void MainMenuScene::applyColors() {
    const Colors& c = s_.ui.colors;
    s_.ui.stage.setBackgroundColor(c.appBackgroundColor);
    background_->setFillColor(c.appBackgroundColor);
    const platform::Color logoColors[] = {c.wendrakeLogo1Color, c.wendrakeLogo2Color, c.wendrakeLogo3Color,
                                          c.wendrakeLogo4Color, c.wendrakeLogo5Color, c.wendrakeLogo6Color,
                                          c.wendrakeLogo7Color};
    // The layers keep their own colours when the fourth is left out.
    for (std::size_t i = 0, layer = 0; i < logoLayers_.size(); ++i, ++layer) {
        // With six layers, images 0 to 2 take colours 0 to 2 and images 3 to 5 take colours 4 to
        // 6.
        if (logoLayers_.size() == 6 && layer == 3) ++layer;
        logoLayers_[i]->setFillColor(logoColors[layer]);
    }
    boardLines_->setFillColor(c.playingBoardLineColor);
    for (const auto& tile : tiles_) tile->resetColors();
    for (const auto& button : {loginButton_, logoutButton_, messageButton_})
        if (button) button->setColor(c.controlColor);
}

}  // namespace wd
