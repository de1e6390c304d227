#pragma once
// The match list, "matchListScene": every match of the match manager's list, online and
// pass-and-play, as rows in five sections (challenges, your move, their move, pass & play,
// completed), rebuilt on every matchListsWereUpdated while the screen is loaded. Pulling the
// list down refreshes the matches; a row opens its match, or first asks to accept or decline
// a challenge; finished and pass-and-play rows can be swiped away and deleted.
//
// One owner of the screen's state; its code is split by concern: MatchListScene.cpp
// (lifecycle, layout, rebuild, pull to refresh), MatchListSceneRows.cpp (drawing the rows),
// MatchListSceneActions.cpp (row touches, the challenge, opening and deleting a match);
// the rules of the sections are in MatchListSections.h.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/SceneManager.h"
#include "platform/TableView.h"
#include "screens/MatchListSections.h"
#include "ui/ListRows.h"

namespace platform {
class ActivityIndicator;
}

namespace wd {

class ActivitySpinner;
class AlertView;
class GameManager;
class HelperMethods;
class LoginManager;
class NavigationBar;
class ProgressHUD;
class User;
struct UiContext;

class MatchListScene final : public platform::Scene {
public:
    static constexpr const char* sceneName = "matchListScene";
    static constexpr const char* gameSceneName = "gameScene";
    static constexpr const char* newMatchSceneName = "newMatchScene";
    static constexpr double categoryRowHeight = 70;
    static constexpr double accessoryArrowSize = 80;
    static constexpr double pullArrowSize = 85;
    // Delays of the list.
    static constexpr platform::Millis refreshDelay{1000};       // armed pull → fetch
    static constexpr platform::Millis rebuildAfterDelete{1000};  // deleted row → rebuild
    static constexpr platform::Millis highlightTime{500};       // touched row keeps its highlight
    static constexpr platform::Millis openDelay{100};           // indicator on → game screen

    struct Services {
        const UiContext& ui;
        HelperMethods& helperMethods;
        AlertView& alertView;
        ProgressHUD& progressHUD;
        const User& user;
        GameManager& gameManager;
        LoginManager& loginManager;
        platform::ActivityIndicator& activityIndicator;
    };

    // A table row: a section title, or a match.
    struct RowParams {
        std::optional<std::string> categoryTitle;
        std::string objectId;
        bool allowDelete = false;
    };

    explicit MatchListScene(Services services);
    ~MatchListScene() override;

    void create(const platform::SceneEvent& event) override;
    void show(platform::ScenePhase phase, const platform::SceneParams& params) override;
    void hide(platform::ScenePhase phase) override;
    void destroy() override;

    void backAction();

    [[nodiscard]] platform::TableView* tableView() const { return table_.get(); }
    [[nodiscard]] NavigationBar* navigationBar() const { return bar_.get(); }
    [[nodiscard]] platform::ImageObject* pullArrow() const { return arrow_.get(); }
    [[nodiscard]] ActivitySpinner* spinner() const { return spinner_.get(); }
    // The row of a match id, or -1.
    [[nodiscard]] int rowOf(const std::string& objectId) const;
    // The drawn delete button of a match's row; null before it is drawn.
    [[nodiscard]] platform::GroupObject* deleteButton(const std::string& objectId) const;
    [[nodiscard]] bool refreshIsArmed() const { return armed_; }
    [[nodiscard]] double rememberedListPosition() const { return rememberedY_; }

private:
    struct DrawnRow {
        RowBackground background;
        RowDeleteButton deleteButton;
    };

    [[nodiscard]] std::optional<std::string> loggedInUsername() const;
    [[nodiscard]] std::string text(std::string_view key) const;
    // MatchListScene.cpp
    void rebuild();
    void showEmptyListAlert();
    void tableEvent(const platform::ScrollEvent& e);
    void followPull(double p);
    void putArrowBack();
    void matchWasDeleted(const std::string& objectId, int rowIndex);
    // MatchListSceneRows.cpp
    void renderRow(const platform::RowRenderEvent& e);
    // Returns the right edge of the group in the row.
    double drawPlayers(platform::GroupObject& group, const MatchState& match, double rowHeight);
    void drawTimeLeft(platform::GroupObject& row, const MatchState& match, double rowWidth, double rowHeight,
                      double playersRight);
    void paintRow(const std::string& objectId, bool pressed);
    // MatchListSceneActions.cpp
    void touchRow(const platform::RowTouchEvent& e);
    void actOnRow(const std::string& objectId, int rowIndex);
    void showChallengeAlert(const std::string& objectId, int rowIndex);
    void confirmDecline(const std::string& objectId, int rowIndex);
    void openMatch(const std::string& objectId);
    void slideDeleteButton(const std::string& objectId, bool in);
    void confirmDelete(const std::string& objectId, int rowIndex);

    Services s_;
    std::shared_ptr<NavigationBar> bar_;
    std::shared_ptr<platform::TableView> table_;
    std::shared_ptr<platform::ImageObject> arrow_;
    std::shared_ptr<ActivitySpinner> spinner_;
    std::map<std::string, DrawnRow> drawn_;  // by match id, for the rows drawn since the last rebuild
    std::map<MatchListSection, std::string> titles_;
    double rememberedY_ = 0;
    bool armed_ = false;
    platform::RowPhase lastPhase_ = platform::RowPhase::Press;
    bool emptyAlertPermitted_ = true;
    platform::ListenerId listListener_ = 0;
};

}  // namespace wd
