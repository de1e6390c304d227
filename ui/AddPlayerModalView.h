#pragma once
// The opponent finder: a full-screen view that slides up over the new-match screen to choose
// the user for one seat of an online match. It offers a search by username or e-mail, the
// user's recently played opponents and a few random opponents; a row shows a username, a
// backer badge and a button for the user's statistics card. Releasing a row hands the user
// to the caller and closes the view; recently played rows can be swiped away.
//
// One opening serves one seat: its loads run while it is open, and an answer that comes
// after it closed, or a search answer for a text older than the newest, changes nothing.
// While it is open the back key closes it (and only then reaches the screen under it).
// Code by concern: AddPlayerModalView.cpp (opening, closing, the loads),
// AddPlayerModalViewRows.cpp (the rows and their touches); AddPlayerQueries.h (the queries).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "match/UserRecord.h"
#include "platform/Scope.h"
#include "platform/TableView.h"
#include "ui/ListRows.h"
#include "ui/UiContext.h"

namespace platform {
class TextField;
struct UserInputEvent;
}  // namespace platform

namespace wd {

class AlertViewPlayerStats;
class NavigationBar;
class Parse;
class User;

class AddPlayerModalView {
public:
    using Selected = std::function<void(int seat, const UserRecord& user)>;
    enum class Section { searchResults, recentlyPlayed, randomPlayers };
    static constexpr double categoryRowHeight = 70;
    static constexpr double statsButtonSize = 85;

    struct Services {
        const UiContext& ui;
        Parse& parse;
        User& user;
        AlertViewPlayerStats& statsCard;
    };

    // A table row: a section's title, or a user of a section.
    struct RowParams {
        std::optional<std::string> categoryTitle;
        Section section = Section::searchResults;
        std::size_t userIndex = 0;
        bool allowDelete = false;
    };

    explicit AddPlayerModalView(Services services);
    ~AddPlayerModalView();
    AddPlayerModalView(const AddPlayerModalView&) = delete;
    AddPlayerModalView& operator=(const AddPlayerModalView&) = delete;

    // Builds the view for the seat, starts its loads and slides it in; a second call while
    // one is open is ignored (null).
    std::shared_ptr<platform::GroupObject> show(int seat, Selected selected);
    // Slides the view out and removes it.
    void hide();
    void closeKeyboard();
    void reloadTableView();

    // The open view group (also while it slides out), or null.
    [[nodiscard]] platform::GroupObject* currentView() const { return view_.get(); }
    [[nodiscard]] platform::TableView* tableView() const { return table_.get(); }
    [[nodiscard]] platform::TextField* searchField() const { return field_.get(); }
    [[nodiscard]] NavigationBar* navigationBar() const { return bar_.get(); }
    [[nodiscard]] const std::vector<UserRecord>& users(Section section) const;
    [[nodiscard]] bool statsCardIsShowing() const { return statsShowing_; }
    // The row showing a username, or -1.
    [[nodiscard]] int rowOf(const std::string& username) const;
    // The drawn parts of a row, null before it is drawn.
    [[nodiscard]] platform::DisplayObject* statsButton(int row) const;
    [[nodiscard]] platform::GroupObject* deleteButton(int row) const;
    [[nodiscard]] platform::DisplayObject* backerBadge(int row) const;

private:
    struct DrawnRow {
        RowBackground background;
        RowDeleteButton deleteButton;
        std::shared_ptr<platform::DisplayObject> statsButton, badge;
    };

    [[nodiscard]] std::string text(std::string_view key) const;
    [[nodiscard]] std::vector<UserRecord>& list(Section section);
    // AddPlayerModalView.cpp
    void build();
    void searchInput(const platform::UserInputEvent& e);
    void loadRecentlyPlayed();
    void loadRandomPlayers();
    void removeView();
    // AddPlayerModalViewRows.cpp
    void renderRow(const platform::RowRenderEvent& e);
    void touchRow(const platform::RowTouchEvent& e);
    void paintRow(int row, bool pressed);
    void slideDeleteButton(int row, bool in);
    void deleteRecentlyPlayed(int row);
    void openStatsCard(const UserRecord& user);
    [[nodiscard]] const RowParams* paramsOf(int row) const;
    [[nodiscard]] const DrawnRow* drawnOf(int row) const;

    Services s_;
    int seat_ = 0;
    Selected selected_;
    std::shared_ptr<platform::GroupObject> view_;
    std::shared_ptr<NavigationBar> bar_;
    std::shared_ptr<platform::TextField> field_;
    std::shared_ptr<platform::TableView> table_;
    std::vector<UserRecord> searchResults_, recentlyPlayed_, randomPlayers_;
    // Drawn rows by their group (rows move when one is deleted).
    std::vector<std::pair<platform::GroupObject*, DrawnRow>> drawn_;
    std::uint64_t searchesSent_ = 0;
    bool statsShowing_ = false;
    bool closing_ = false;
    platform::RowPhase lastPhase_ = platform::RowPhase::Press;
    std::function<void()> backUnder_;  // the back action of the screen under the view
    platform::Scope opening_;          // this opening's answers, timers and transitions
};

}  // namespace wd
