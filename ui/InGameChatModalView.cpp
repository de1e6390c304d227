// The chat sheet's opening, updates, compose, banner and closing.
#include "ui/InGameChatModalView.h"

#include "core/AppState.h"
#include "core/Defaults.h"
#include "core/LocalizedStrings.h"
#include "core/Sounds.h"
#include "platform/Stage.h"
#include "ui/AlertViewChatCompose.h"
#include "ui/DropDownAlert.h"
#include "ui/NavigationBar.h"

namespace wd {

// owner_ is a raw pointer, and ownerAlive_ tells whether it may still be used: each method here
// that reaches through owner_ locks the token first. The match is shared, so a compose dialog
// still open can hold it after the view has gone.
InGameChatView::InGameChatView(const UiContext& ui, InGameChatModalView& owner, std::shared_ptr<const MatchState> match)
    : ModalSheet(ui), owner_(&owner), ownerAlive_(owner.scope_.token()), match_(std::move(match)) {
    setName("inGameChatModalView");
}

// Kept apart from the constructor because weak_from_this is empty until a shared_ptr owns the
// view; it must run after make_shared.
void InGameChatView::build() {
    ModalSheet::build();
    const Defaults& d = ui_.ui.defaults;
    std::weak_ptr<platform::DisplayObject> weak = weak_from_this();
    // Wraps a method as a button handler. The weak pointer avoids a cycle in which the view holds
    // its bar and the bar's handler holds the view.
    auto onView = [weak](void (InGameChatView::*method)()) {
        return [weak, method](const platform::ButtonEvent&) {
            if (auto v = std::static_pointer_cast<InGameChatView>(weak.lock())) ((*v).*method)();
        };
    };
    bar_ = NavigationBar::create(
        ui_.ui, ui_.strings.localize("Chat"),
        [weak](const platform::ButtonEvent&) {
            if (auto v = std::static_pointer_cast<InGameChatView>(weak.lock())) v->hide();
        },
        d.doneButtonImagePath, onView(&InGameChatView::compose), d.composeButtonImagePath);
    insert(bar_);
    bar_->setPosition(0, top() + d.navBarHeight / 2);

    // The list takes what the bar leaves: a sheet 480 high with a bar of 50 gives a list of 430,
    // starting 50 below the sheet's top.
    platform::TableViewOptions o;
    o.width = sheetWidth();
    o.height = sheetHeight() - d.navBarHeight;
    o.hideBackground = true;
    o.hideScrollBar = true;
    o.listener = [](const platform::ScrollEvent&) {};  // scrolling is all a touch does
    o.onRowTouch = [](const platform::RowTouchEvent&) {};
    o.onRowRender = [weak](const platform::RowRenderEvent& e) {
        if (auto v = std::static_pointer_cast<InGameChatView>(weak.lock())) v->renderRow(e);
    };
    tableView_ = platform::TableView::create({ui_.ui.stage, ui_.ui.timers, ui_.clock}, o);
    tableView_->setName("tableView");
    tableView_->setAnchor(0, 0);
    tableView_->setPosition(left(), top() + d.navBarHeight);
    // Under the bar, which stays in front of the list.
    insert(numChildren() - 1, tableView_);
}

void InGameChatView::update() {
    if (!match_ || !ownerAlive_.lock() || isHiding()) return;
    const InGameChatServices& s = owner_->s_;
    if (!s.getChatHistory) return;
    std::weak_ptr<platform::DisplayObject> weak = weak_from_this();
    s.getChatHistory(*match_, [weak](const std::optional<InGameChat>& chat) {
        auto v = std::static_pointer_cast<InGameChatView>(weak.lock());
        // The answer may come late, so the view and its owner are checked again. A failed read
        // ends here, before the list, the sound or the read mark is touched.
        if (!v || !chat || v->isRemoved() || !v->ownerAlive_.lock()) return;
        v->replaceMessages(chat->messages);
        // Tested before the flag is set: with three answers, the second and third sound. The
        // new-message hook does not touch the flag.
        if (v->firstUpdateDone_) v->ui_.sounds.play(Sound::chatMessage);
        v->firstUpdateDone_ = true;
        const InGameChatServices& s = v->owner_->s_;
        if (s.markInGameChatAsRead) {
            // The service takes a mutable record while the answer is const, so it gets a copy.
            InGameChat read = *chat;
            s.markInGameChatAsRead(read, *v->match_);
        }
    });
}

void InGameChatView::replaceMessages(const std::vector<InGameChatMessage>& messages) {
    messages_ = messages;
    // Rows carry their own copies of the messages, so a change to messages_ shows only after a
    // reload.
    reloadTableView();
}

void InGameChatView::compose() {
    if (!ownerAlive_.lock() || isHiding()) return;
    const InGameChatServices& s = owner_->s_;
    // The message goes to this chat's match also when the sheet has been closed meanwhile (the
    // back key closes the sheet under the dialog). The manager refreshes the seats' push ids
    // for the message's pushes itself.
    s.compose.show(ui_.strings.localize("CANCEL"), ui_.strings.localize("SEND"), {},
                   [owner = owner_, alive = ownerAlive_, match = match_](const std::string& text) {
                       // The dialog can outlast the chat's owner; the token is tested before the
                       // raw pointer is used.
                       if (!alive.lock() || !match) return;
                       if (const auto& send = owner->s_.sendMessage) send(*match, text);
                   });
}

void InGameChatView::showDropDownWithMessage(const std::string& message) {
    if (!ownerAlive_.lock() || !bar_) return;
    owner_->s_.dropDownAlert.showWithMessageFromDisplayGroup(message, bar_, true);
}

InGameChatModalView::InGameChatModalView(const UiContext& ui, InGameChatServices services)
    : ui_(ui), s_(std::move(services)) {}

// scope_ is declared last and so destroyed first: its token has expired before current_ lets go of
// the view.
InGameChatModalView::~InGameChatModalView() = default;

std::shared_ptr<InGameChatView> InGameChatModalView::presentForMatchState(const MatchState& match,
                                                                          std::function<void(bool)> onHide) {
    // For an open chat the given match and onHide are not used; the view keeps those it was opened
    // with.
    if (current_ && !current_->isHiding()) return current_;
    if (current_) {
        // The one sliding out goes at once for the new one.
        if (!current_->isRemoved()) current_->removeSelf();
        current_.reset();
    }
    // The view gets its own copy of the match, so it does not depend on how long the caller's
    // object lives.
    auto view = std::make_shared<InGameChatView>(ui_, *this, std::make_shared<const MatchState>(match));
    view->build();
    current_ = view;

    if (onHide) view->setOnHideStarted([onHide = std::move(onHide)] { onHide(true); });
    std::weak_ptr<InGameChatView> weak = view;
    std::weak_ptr<bool> alive = scope_.token();
    view->setOnHidden([this, weak, alive] {
        if (!alive.lock()) return;
        // The comparison keeps a late end of a replaced view from clearing the newer one.
        if (auto v = weak.lock(); v && v == current_) current_.reset();
    });
    // Held weakly, so a handler left behind by a closed chat finds no view and does nothing.
    ui_.appState.methodToExecuteOnAndroidHardwareBackButtonPress = [weak] {
        if (auto v = weak.lock()) v->hide();
    };
    view->show();
    view->update();
    // A sent message shows at once, before it is saved; one that comes back after the chat
    // has closed (or for another chat) does nothing.
    if (s_.setNewMessageHook)
        s_.setNewMessageHook([weak, alive](const InGameChat& chat) {
            auto v = weak.lock();
            // An empty record is ignored and does not clear the list.
            if (!alive.lock() || !v || v->isHiding() || v->isRemoved() || chat.messages.empty()) return;
            const auto& id = v->match_->inGameChatObjectId;
            // Ids are compared only when both are known. Chat "A" is refused by a match with "B",
            // but a match copied before it had a chat id accepts either.
            if (chat.objectId && id && *chat.objectId != *id) return;
            v->replaceMessages(chat.messages);
        });
    return view;
}

}  // namespace wd
