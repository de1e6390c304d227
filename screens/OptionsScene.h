#pragma once
// The options screen, "optionsScene": the user's preferences and the app's information in a
// table of categorised rows: check boxes for the game options and account preferences, rows
// that open the text documents, the statistics card, the feedback mail, the store review page
// and the outside links. One owner of the screen's state; its code is split by concern:
// OptionsScene.cpp (lifecycle, table and row drawing), OptionsSceneRows.cpp (which rows
// exist), OptionsSceneActions.cpp (row actions and check boxes).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "match/UserRecord.h"
#include "platform/SceneManager.h"
#include "platform/TableView.h"
#include "ui/UIServices.h"

namespace platform {
class Analytics;
class Clock;
class Files;
class LinkOpener;
class MailComposer;
}  // namespace platform

namespace wd {

class AlertView;
class AlertViewPlayerStats;
class AppState;
class CheckBoxSwitch;
class DatabaseManager;
class HelperMethods;
class LocalizedStrings;
class NavigationBar;
class Parse;
class Toolbar;
class User;
struct UiContext;

struct OptionCellInfo {
    std::string title;          // the localised text of the id
    std::string accessoryType;  // "checkbox" or "disclosure"
    std::string id;
    std::optional<bool> currentValue;  // check boxes only
    std::string category;              // the localised category text
    std::optional<std::string> textFile;
    std::optional<std::string> destinationSceneName;
    std::optional<std::string> url;
};

// What decides which rows exist.
struct OptionRowInputs {
    const UserRecord& user;
    bool soundsOn;  // the user default "sounds" is "true"
    const AppState& appState;
    const Defaults& defaults;
    const LocalizedStrings& strings;
};

// The rows in table order, chosen once from the user record at that moment.
[[nodiscard]] std::vector<OptionCellInfo> optionCellsFor(const OptionRowInputs& in);

class OptionsScene final : public platform::Scene {
public:
    static constexpr const char* sceneName = "optionsScene";
    static constexpr const char* checkbox = "checkbox";
    static constexpr const char* disclosure = "disclosure";
    static constexpr double categoryRowHeight = 70;
    static constexpr double accessoryArrowSize = 80;

    struct Services {
        const UiContext& ui;
        AlertView& alertView;
        Parse& parse;
        User& user;
        DatabaseManager& database;
        HelperMethods& helperMethods;
        const platform::Files& files;  // the documents
        platform::Analytics& analytics;
        platform::MailComposer& mailComposer;
        platform::LinkOpener& linkOpener;
        std::string platformName;  // "Android", "iOS", "linux", ...
    };

    // A table row: a category title, a cell (index into the cells), or the final spacer.
    struct RowParams {
        std::optional<std::string> categoryTitle;
        std::optional<std::size_t> cell;
    };

    explicit OptionsScene(Services services);
    ~OptionsScene() override;

    void create(const platform::SceneEvent& event) override;
    void show(platform::ScenePhase phase, const platform::SceneParams& params) override;
    void hide(platform::ScenePhase phase) override;
    void destroy() override;

    void backAction();

    [[nodiscard]] const std::vector<OptionCellInfo>& cells() const { return cells_; }
    [[nodiscard]] platform::TableView* tableView() const { return table_.get(); }
    [[nodiscard]] NavigationBar* navigationBar() const { return bar_.get(); }
    [[nodiscard]] Toolbar* toolbar() const { return toolbar_.get(); }
    // The check box drawn for a row id; null before it is drawn or for another row.
    [[nodiscard]] CheckBoxSwitch* checkBox(const std::string& id) const;
    // The row index of a cell id, or -1.
    [[nodiscard]] int rowOf(const std::string& id) const;

private:
    struct DrawnCell {
        std::shared_ptr<platform::RectObject> background, squaredEnd;
        std::shared_ptr<CheckBoxSwitch> checkBox;
    };

    // OptionsScene.cpp
    void fillTable();
    void renderRow(const platform::RowRenderEvent& e);
    void touchRow(const platform::RowTouchEvent& e);
    void paintCell(std::size_t cell, bool pressed);
    // OptionsSceneActions.cpp
    void runAction(const OptionCellInfo& cell);
    void openDocument(const OptionCellInfo& cell);
    void sendFeedback();
    void openLink(const std::string& url);
    void checkBoxPressed(const std::string& id, CheckBoxSwitch& box);
    void preferenceNotSaved();

    Services s_;
    std::unique_ptr<AlertViewPlayerStats> statsCard_;
    std::vector<OptionCellInfo> cells_;
    std::vector<DrawnCell> drawn_;
    std::shared_ptr<NavigationBar> bar_;
    std::shared_ptr<Toolbar> toolbar_;
    std::shared_ptr<platform::TableView> table_;
    std::optional<platform::RowPhase> previousPhase_;
};

}  // namespace wd
