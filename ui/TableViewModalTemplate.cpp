/*
 * Builds a full-screen sheet with a bar over a table view, and sizes the table's rows from message
 * texts. present() creates the sheet, the bar and an empty table, then shows the sheet;
 * reloadTableView() works on that table, so it needs a sheet that present() has set up. The
 * presenter and its caller share ownership of the sheet, while the callbacks hold it weakly.
 */
#include "ui/TableViewModalTemplate.h"

#include "core/Defaults.h"
#include "core/LocalizedStrings.h"
#include "platform/Stage.h"
#include "ui/NavigationBar.h"

namespace wd {

TableViewModalSheet::TableViewModalSheet(const UiContext& ui, TableViewModalTemplate&) : ModalSheet(ui) {
    setName("tableViewModalTemplate");
}

double TableViewModalSheet::rowHeightForMessage(const std::string& message) const {
    const Defaults& d = ui_.ui.defaults;
    const double bubbleMargin = d.chatHistorySpeechBubbleInternalMargin;
    platform::TextOptions o;
    o.text = message;
    o.font = d.fonts.chatHistoryMessageFont;
    o.fontSize = d.chatHistoryMessageFontSize;
    // The wrap width leaves out the edge margins and the bubble's inner margins on both sides: a
    // sheet 640 wide with margins of 20 and 10 gives 640 - 40 - 20 = 580. The label is made only
    // to measure the text wrapped at that width.
    o.width = sheetWidth() - 2 * d.chatHistorySpeechBubbleToScreenEdgeMargin - 2 * bubbleMargin;
    const double label = ui_.ui.display.newText(o)->height();
    return label + 2 * bubbleMargin + 2 * d.chatHistorySpeechBubbleToCellTopAndBottonMargin;
}

void TableViewModalSheet::reloadTableView(const std::vector<std::string>& messages) {
    // Clearing first makes a call replace the rows instead of adding to them; an empty list leaves
    // the table empty.
    tableView_->deleteAllRows();
    const platform::Color clear{0, 0, 0, 0};
    for (const std::string& message : messages) {
        platform::RowOptions row;
        row.rowHeight = rowHeightForMessage(message);
        row.rowColor = platform::RowColor{clear, clear};
        row.params = message;
        tableView_->insertRow(std::move(row));
    }
}

TableViewModalTemplate::TableViewModalTemplate(const UiContext& ui) : ui_(ui) {}

TableViewModalTemplate::~TableViewModalTemplate() { *alive_ = false; }

std::shared_ptr<TableViewModalSheet> TableViewModalTemplate::present() {
    const Defaults& d = ui_.ui.defaults;
    auto sheet = std::make_shared<TableViewModalSheet>(ui_, *this);
    sheet->build();
    // The sheet owns the bar, so a strong pointer in the bar's callback would form a cycle that
    // keeps both alive.
    std::weak_ptr<TableViewModalSheet> weak = sheet;
    sheet->bar_ = NavigationBar::create(
        ui_.ui, ui_.strings.localize("Chat"),
        [weak](const platform::ButtonEvent&) {
            if (auto s = weak.lock()) s->hide();
        },
        d.doneButtonImagePath);
    sheet->insert(sheet->bar_);
    sheet->bar_->setPosition(0, sheet->top() + d.navBarHeight / 2);

    platform::TableViewOptions o;
    o.width = sheet->sheetWidth();
    o.height = sheet->sheetHeight() - d.navBarHeight;
    o.hideBackground = true;
    o.hideScrollBar = true;
    o.listener = [](const platform::ScrollEvent&) {};     // takes every event, does nothing
    o.onRowTouch = [](const platform::RowTouchEvent&) {};
    sheet->tableView_ = platform::TableView::create({ui_.ui.stage, ui_.ui.timers, ui_.clock}, o);
    sheet->tableView_->setName("tableView");
    sheet->tableView_->setAnchor(0, 0);
    sheet->tableView_->setPosition(sheet->left(), sheet->top() + d.navBarHeight);
    sheet->insert(sheet->numChildren() - 1, sheet->tableView_);

    std::weak_ptr<bool> alive = alive_;
    sheet->setOnHidden([this, weak, alive] {
        // The caller may keep the sheet longer than this object lives; the expired flag then stops
        // the handler before it touches members.
        if (!alive.lock()) return;
        // Another present() may have replaced current_ before this sheet finished hiding, and the
        // newer sheet must stay.
        if (auto s = weak.lock(); s && s == current_) current_.reset();
    });
    current_ = sheet;
    sheet->show();
    return sheet;
}

}  // namespace wd
