#pragma once
// A full-screen sheet of the text-document kind holding an empty table view under a bar
// titled "Chat"; a template that no screen opens yet. Its done button hides it.
#include <memory>
#include <string>
#include <vector>

#include "platform/TableView.h"
#include "ui/ModalSheet.h"
#include "ui/UiContext.h"

namespace wd {

class NavigationBar;
class TableViewModalTemplate;

class TableViewModalSheet : public ModalSheet {
public:
    TableViewModalSheet(const UiContext& ui, TableViewModalTemplate& owner);

    // Empties the table and inserts one transparent row per message, each as high as the
    // message's label plus the speech bubble's margins.
    void reloadTableView(const std::vector<std::string>& messages = {});

    [[nodiscard]] NavigationBar* bar() const { return bar_.get(); }
    [[nodiscard]] platform::TableView* tableView() const { return tableView_.get(); }
    // The height of the row for a message.
    [[nodiscard]] double rowHeightForMessage(const std::string& message) const;

private:
    friend class TableViewModalTemplate;
    std::shared_ptr<NavigationBar> bar_;
    std::shared_ptr<platform::TableView> tableView_;
};

class TableViewModalTemplate {
public:
    explicit TableViewModalTemplate(const UiContext& ui);
    ~TableViewModalTemplate();
    TableViewModalTemplate(const TableViewModalTemplate&) = delete;
    TableViewModalTemplate& operator=(const TableViewModalTemplate&) = delete;

    // Builds the sheet and slides it in.
    std::shared_ptr<TableViewModalSheet> present();
    // The sheet on screen, until it has slid out; null when none.
    [[nodiscard]] std::shared_ptr<TableViewModalSheet> currentView() const { return current_; }

private:
    UiContext ui_;
    std::shared_ptr<TableViewModalSheet> current_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace wd
