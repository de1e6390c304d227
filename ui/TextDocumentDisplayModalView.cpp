/*
 * Lays out a long text as paragraphs in a scroll view under a bar, and ties the sheet's closing to
 * the presenter, the caller and the back key. presentWithTextAndTitle() builds the sheet, has
 * layout() fill it, installs the hide handlers and the back action, and only then shows it. The
 * sheet refers back to its presenter through a plain pointer guarded by a weak flag, since a
 * caller can hold the sheet after the presenter is gone.
 */
#include "ui/TextDocumentDisplayModalView.h"

#include "core/AppState.h"
#include "core/Colors.h"
#include "core/Defaults.h"
#include "core/HelperMethods.h"
#include "core/LocalizedStrings.h"
#include "platform/DeviceInfo.h"
#include "platform/Stage.h"
#include "ui/NavigationBar.h"
#include "ui/ParagraphColumn.h"

namespace wd {
TextDocumentSheet::TextDocumentSheet(const UiContext& ui, TextDocumentDisplayModalView& owner)
    : ModalSheet(ui), owner_(&owner), ownerAlive_(owner.alive_) {
    setName("textDocumentDisplayModalView");
}

bool TextDocumentSheet::playDemoVideo() {
    // The flag is tested first because owner_ dangles once the presenter is destroyed. The result
    // is true even when no player is set.
    if (ownerAlive_.lock() && owner_->videoPlayer_) owner_->videoPlayer_(ui_.ui.defaults.DemoVideoPath);
    return true;
}

TextDocumentDisplayModalView::TextDocumentDisplayModalView(const UiContext& ui) : ui_(ui) {}

TextDocumentDisplayModalView::~TextDocumentDisplayModalView() { *alive_ = false; }

std::shared_ptr<TextDocumentSheet> TextDocumentDisplayModalView::presentWithTextAndTitle(
    const std::string& text, const std::string& title, std::function<void(bool)> onHide) {
    auto sheet = std::make_shared<TextDocumentSheet>(ui_, *this);
    sheet->build();
    layout(*sheet, text, title);
    current_ = sheet;

    // Passes true when closing starts, before the hidden handler below drops current_; an empty
    // onHide installs nothing.
    if (onHide) sheet->setOnHideStarted([onHide = std::move(onHide)] { onHide(true); });
    std::weak_ptr<TextDocumentSheet> weak = sheet;
    std::weak_ptr<bool> alive = alive_;
    sheet->setOnHidden([this, weak, alive] {
        if (!alive.lock()) return;
        if (auto s = weak.lock(); s && s == current_) current_.reset();
    });
    // This replaces the app-wide back action and nothing here restores the previous one, so that
    // is left to onHide. Once the sheet is gone, the weak pointer makes a leftover action do
    // nothing.
    ui_.appState.methodToExecuteOnAndroidHardwareBackButtonPress = [weak] {
        if (auto s = weak.lock()) s->hide();
    };
    sheet->show();
    return sheet;
}

void TextDocumentDisplayModalView::layout(TextDocumentSheet& sheet, const std::string& text, const std::string& title) {
    const Defaults& d = ui_.ui.defaults;
    const double width = sheet.sheetWidth();
    const double height = sheet.sheetHeight();
    std::weak_ptr<platform::DisplayObject> weak = sheet.weak_from_this();
    // Turns a sheet method into a button callback that does nothing after the sheet is destroyed.
    // The method must take no arguments and return bool, which is ignored; hide and playDemoVideo
    // both fit.
    auto onSheet = [weak](bool (TextDocumentSheet::*method)()) {
        return [weak, method](const platform::ButtonEvent&) {
            if (auto s = std::static_pointer_cast<TextDocumentSheet>(weak.lock())) ((*s).*method)();
        };
    };

    // The rules are recognised by their title, so a caller must pass exactly the localized text;
    // other titles get no video callback.
    const bool isRules = title == ui_.strings.localize("wendrakeRules");
    sheet.bar_ =
        NavigationBar::create(ui_.ui, title, onSheet(&ModalSheet::hide), d.doneButtonImagePath,
                              isRules ? onSheet(&TextDocumentSheet::playDemoVideo) : platform::ButtonCallback{},
                              isRules ? d.buttonPlayVideoImagePath : std::string{});
    sheet.insert(sheet.bar_);
    sheet.bar_->setPosition(0, sheet.top() + d.navBarHeight / 2);

    // The paragraphs, stacked from the top with no gap.
    const double columnWidth = width - 2 * d.textDocumentLeftMargin;
    // The column is built before the scroll view because its height becomes the scrollable height.
    ParagraphColumn column = makeParagraphColumn(ui_.ui, ui_.device, text, columnWidth, platform::TextAlign::Left);
    sheet.column_ = column.group;
    sheet.paragraphs_ = std::move(column.paragraphs);
    const double y = column.height;

    platform::ScrollViewOptions so;
    so.width = width;
    so.height = height - d.navBarHeight;
    so.scrollWidth = width;
    so.scrollHeight = y;
    so.horizontalScrollDisabled = true;
    so.hideBackground = true;
    sheet.scrollView_ = platform::ScrollView::create({ui_.ui.stage, ui_.ui.timers, ui_.clock}, so);
    sheet.scrollView_->setName("scrollView");
    sheet.scrollView_->setAnchor(0, 0);
    sheet.scrollView_->setPosition(sheet.left(), sheet.top() + d.navBarHeight);
    // Under the bar: the bar stays on top of a text pulled past the top.
    sheet.insert(sheet.numChildren() - 1, sheet.scrollView_);
    sheet.scrollView_->insert(sheet.column_);
    // The offset comes to one and a half margins: with width 640 and margin 20, columnWidth is 600
    // and x is 20 + 10 = 30.
    sheet.column_->setPosition((width - columnWidth) / 2 + d.textDocumentLeftMargin / 2, 0);
}

}  // namespace wd
