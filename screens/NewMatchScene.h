#pragma once
// The new-match screen, "newMatchScene": the four seats over a column of sliders (players,
// match type, board size, guesses, days) and the toolbar (reset, help, invite, play). Play
// makes the match and opens it in the game screen. One owner of the screen's state; its
// code is split by concern: NewMatchScene.cpp (lifecycle, layout, toolbar, play),
// NewMatchSceneSeats.cpp (the seats and their taps), NewMatchSceneSliders.cpp (the slider
// rows and their reports), NewMatchSceneSetup.cpp (the configuration's rules).
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/SceneManager.h"
#include "screens/NewMatchSceneSetup.h"
#include "ui/ColorSelectionPopup.h"
#include "ui/SharePopup.h"
#include "ui/UiContext.h"

namespace platform {
class ActivityIndicator;
class Clock;
class Files;
class MailComposer;
class SocialNetwork;
class GroupObject;
class ImageObject;
class TextObject;
}  // namespace platform

namespace wd {

class AlertView;
class AlertViewLogin;
class CustomButton;
class CustomSlider;
class DatabaseManager;
class GameManager;
class HelperMethods;
class LoginManager;
class NavigationBar;
class Parse;
class TextDocumentDisplayModalView;
class Toolbar;
class User;

class NewMatchScene final : public platform::Scene {
public:
    static constexpr const char* sceneName = "newMatchScene";
    static constexpr const char* gameSceneName = "gameScene";
    static constexpr const char* viewedHelperKey = "userViewedNewMatchHelper";
    // Names in the display tree.
    static constexpr const char* seatGroupName = "seats";
    static constexpr const char* rowsName = "sliderRows";

    // Picks an opponent for a seat and hands back the seat and the picked user.
    using OpponentPicked = std::function<void(int seat, const UserRecord& user)>;

    struct Services {
        const UiContext& ui;
        HelperMethods& helperMethods;
        AlertView& alertView;
        AlertViewLogin& alertViewLogin;
        const User& user;
        GameManager& gameManager;
        LoginManager& loginManager;
        const Parse& parse;
        DatabaseManager& database;
        TextDocumentDisplayModalView& textDocument;
        platform::ActivityIndicator& activityIndicator;
        const platform::Files& files;
        std::string deviceId;
        // The opponent finder for a seat; none yet: the seat's tap does nothing.
        std::function<void(int seat, OpponentPicked picked)> showOpponentFinder;
        // The invitation's ways out: mail, and the social network (whose login may fail).
        platform::MailComposer* mailComposer = nullptr;
        platform::SocialNetwork* socialNetwork = nullptr;
        // Whether the platform's share sheet can show a service ("twitter").
        std::function<bool(const std::string& service)> canShowShareSheet;
    };

    // One slider row; `positions` and `defaultPosition` are absent for the text row.
    struct SliderInfo {
        std::string sliderName;
        std::string sliderTitle;
        std::vector<std::string> sliderPositions;
        std::optional<double> defaultPosition;
    };
    // The rows for the login state, texts localised.
    [[nodiscard]] static std::vector<SliderInfo> sliderInfo(const LocalizedStrings& strings, bool loggedIn);

    explicit NewMatchScene(Services services);
    ~NewMatchScene() override;

    void load(const platform::SceneEvent& event) override;
    void create(const platform::SceneEvent& event) override;
    void show(platform::ScenePhase phase, const platform::SceneParams& params) override;
    void hide(platform::ScenePhase phase) override;
    void destroy() override;

    [[nodiscard]] const NewMatchSceneSetup& setup() const { return setup_; }
    [[nodiscard]] const std::vector<SliderInfo>& rows() const { return rows_; }
    [[nodiscard]] CustomSlider* slider(const std::string& name) const;
    [[nodiscard]] CustomButton* seatButton(int seat) const;
    [[nodiscard]] platform::TextObject* seatLabel(int seat) const;
    [[nodiscard]] platform::ImageObject* plusSymbol(int seat) const;
    [[nodiscard]] Toolbar* toolbar() const { return toolbar_.get(); }
    [[nodiscard]] NavigationBar* navigationBar() const { return navBar_.get(); }
    [[nodiscard]] const ColorSelectionPopup& colorPopup() const { return colorPopup_; }
    [[nodiscard]] const SharePopup& sharePopup() const { return sharePopup_; }

    // The play button's work; also what a test calls without the toolbar.
    void play();
    void goBack();

private:
    struct Seat {
        std::shared_ptr<CustomButton> button;
        std::shared_ptr<platform::TextObject> label;
        std::shared_ptr<platform::ImageObject> plus;
    };
    struct Row {
        std::shared_ptr<platform::GroupObject> group;
        std::shared_ptr<CustomSlider> slider;
        std::shared_ptr<platform::TextObject> title;
    };

    [[nodiscard]] bool loggedIn() const;
    [[nodiscard]] std::optional<std::string> loggedInUsername() const;
    [[nodiscard]] std::string text(std::string_view key) const;
    // NewMatchScene.cpp
    void buildBars();
    void toolbarPressed(int index);
    void reset();
    void showHelp();
    void invite();
    void inviteBy(const std::string& target);
    [[nodiscard]] std::string invitationText() const;
    void showFirstVisitHint();
    // NewMatchSceneSeats.cpp
    void buildSeats();
    void refreshSeats();
    void seatPressed(int seat);
    void opponentPicked(int seat, const UserRecord& user);
    bool seatLabelTouched(int seat, const platform::TouchEvent& e);
    // NewMatchSceneSliders.cpp
    void buildRows(double top, double bottom);
    void buildSliderRow(Row& row, const SliderInfo& info, double rowTop, double rowHeight);
    void sliderReported(CustomSlider& slider, const std::string& phase);
    void setForfeitSliderEnabled(bool on);

    Services s_;
    NewMatchSceneSetup setup_;
    std::vector<SliderInfo> rows_;
    bool loggedInAtLoad_ = false;
    std::shared_ptr<NavigationBar> navBar_;
    std::shared_ptr<Toolbar> toolbar_;
    std::shared_ptr<platform::GroupObject> seatGroup_;
    std::array<Seat, NewMatchSceneSetup::seatCount> seats_{};
    std::shared_ptr<platform::GroupObject> rowGroup_;
    std::vector<Row> sliderRows_;
    ColorSelectionPopup colorPopup_;
    SharePopup sharePopup_;
    bool playing_ = false;
};

}  // namespace wd
