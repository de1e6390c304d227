#pragma once
// The start screen, "mainMenuScene": the logo over a pattern of board lines and, below it,
// the menu words spelled in letter tiles, each a button that opens a screen; the login or
// logout button at the bottom left and the message button at the bottom right. Laid out
// from its scene layout file. One owner of the screen's state; its code is split by
// concern: MainMenuScene.cpp (lifecycle and layout), MainMenuWords.cpp (the word tiles and
// their touches), MainMenuLogin.cpp (the buttons and the login state).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/LetterTile.h"
#include "platform/SceneManager.h"
#include "ui/CustomButton.h"
#include "ui/UIServices.h"

namespace platform {
class ActivityIndicator;
class EventBus;
class ImageObject;
}  // namespace platform

namespace wd {

class GUIComposerReader;
class HelperMethods;
class LoginManager;
class Parse;
class User;
struct UserRecord;

class MainMenuScene final : public platform::Scene {
public:
    static constexpr const char* sceneName = "mainMenuScene";
    static constexpr const char* layoutFile = "mainMenuScene.ccscene";
    static constexpr const char* logoTag = "wnedrakeLogo";
    // Names in the display tree.
    static constexpr const char* backgroundName = "menuBackground";
    static constexpr const char* boardLinesName = "boardLines";
    static constexpr const char* logoName = "wendrakeLogo";
    static constexpr const char* tilesName = "menuTiles";
    static constexpr const char* loginButtonName = "loginButton";
    static constexpr const char* logoutButtonName = "logoutButton";
    static constexpr const char* messageButtonName = "messageButton";
    static constexpr const char* messagingScene = "messagingScene";

    // A menu word: the key its tiles carry as their name, its tile count, colour and screen.
    struct Word {
        const char* key;
        int tiles;
        const std::string* color;
        const char* scene;
    };
    static const std::vector<Word>& words();

    // The logo keeps its fourth layer only when it sits at least this far above the tiles.
    static constexpr double fullLogoDistance = 620;
    [[nodiscard]] static int logoLayerCount(double logoToTilesDistance);

    struct Services {
        const UIServices& ui;
        GUIComposerReader& layouts;
        platform::EventBus& events;
        LoginManager& loginManager;
        const User& user;
        const Parse& parse;
        HelperMethods& helperMethods;
        platform::ActivityIndicator& activityIndicator;
        LetterTileStyle tileStyle;
        // The app-wide refresh of the stored user (before the options screen opens).
        std::function<void()> updateLoggedInUser;
        // Whether a screen of that name exists yet; a word whose screen does not opens nothing.
        std::function<bool(const std::string& scene)> sceneExists;
        // The layout file read at load; one that is missing keeps the layout already read.
        std::string layoutFile = MainMenuScene::layoutFile;
    };

    explicit MainMenuScene(Services services);
    ~MainMenuScene() override;

    void load(const platform::SceneEvent& event) override;
    void create(const platform::SceneEvent& event) override;
    void show(platform::ScenePhase phase, const platform::SceneParams& params) override;
    void destroy() override;

    // The menu's login predicate: a user with a username and a session token held.
    [[nodiscard]] bool userIsLoggedIn() const;
    [[nodiscard]] bool wordIsBeingPressed() const { return pressing_; }
    [[nodiscard]] const std::vector<std::shared_ptr<LetterTile>>& wordTiles() const { return tiles_; }
    [[nodiscard]] int logoLayersShown() const;
    [[nodiscard]] CustomButton* loginButton() const { return loginButton_.get(); }
    [[nodiscard]] CustomButton* logoutButton() const { return logoutButton_.get(); }
    [[nodiscard]] CustomButton* messageButton() const { return messageButton_.get(); }

private:
    // The hook slot's filler, so that destroy can tell whether the slot still holds ours.
    struct LoginHook {
        MainMenuScene* menu;
        void operator()(const UserRecord&) const { menu->refreshLoginState(); }
    };

    // MainMenuScene.cpp
    void makeBackground();
    void makeLogo();
    void placeTilesAndLines();
    void applyColors();
    // MainMenuWords.cpp
    void makeWordTiles();
    bool onWordTouch(const std::shared_ptr<LetterTile>& tile, const platform::TouchEvent& e);
    bool onBackgroundTouch(const platform::TouchEvent& e);
    void showAllTiles();
    void openWord(const std::string& key);
    // MainMenuLogin.cpp
    void makeButtons();
    void refreshLoginState();
    void openMessaging();

    Services s_;
    std::shared_ptr<platform::RectObject> background_;
    std::shared_ptr<platform::ImageObject> boardLines_;
    std::shared_ptr<platform::GroupObject> logo_;
    std::vector<std::shared_ptr<platform::ImageObject>> logoLayers_;
    std::shared_ptr<platform::GroupObject> tileGroup_;
    std::vector<std::shared_ptr<LetterTile>> tiles_;
    std::shared_ptr<CustomButton> loginButton_, logoutButton_, messageButton_;
    bool pressing_ = false;
};

}  // namespace wd
