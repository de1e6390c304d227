#pragma once
// The in-game chat of an online match: a full-screen sheet that slides up over the game
// screen with a bar ("Chat", done on the left, compose on the right) over a table of the
// match's messages as speech bubbles. Opening fetches the chat record and marks it read for
// the viewer; every later update does the same with the chat sound. A failed fetch keeps the
// list as it is.
//
// A bubble is in the colour of the seat of its sender; a sender who no longer holds a seat
// is drawn in Blue. The viewer's own messages (told by the sender's username against the
// logged-in one, never by colour) stand on the right, everyone else's on the left.
//
// One app-wide chat: `currentView` is the open sheet from the opening to the end of its
// slide out. InGameChatModalView.cpp opens, updates and closes it; InGameChatRows.cpp
// measures the messages and draws the rows.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "match/InGameChat.h"
#include "match/MatchState.h"
#include "platform/Display.h"
#include "platform/Scope.h"
#include "platform/TableView.h"
#include "ui/ModalSheet.h"
#include "ui/UiContext.h"

namespace wd {

class AlertViewChatCompose;
class DropDownAlert;
class HelperMethods;
class InGameChatModalView;
class NavigationBar;

// What the chat is made with: the banner and the compose dialog, the player colours and the
// date labels, and the match manager's chat operations.
struct InGameChatServices {
    DropDownAlert& dropDownAlert;
    AlertViewChatCompose& compose;
    const HelperMethods& helperMethods;
    std::function<std::optional<std::string>()> loggedInUsername;
    // GameManager::getChatHistoryForMatchState: the record, none when the read failed, no
    // answer at all without a connection.
    std::function<void(const MatchState&, std::function<void(const std::optional<InGameChat>&)>)> getChatHistory;
    // GameManager::markInGameChatAsReadForMatchState.
    std::function<void(InGameChat&, const MatchState&)> markInGameChatAsRead;
    // GameManager::updateChatHistoryAndForwardLatestMessageToOtherPlayersForMatchState.
    std::function<void(const MatchState&, const std::string& text)> sendMessage;
    // Fills GameManager.newMessageWasAddedToTheChatHistory.
    std::function<void(std::function<void(const InGameChat&)>)> setNewMessageHook;
};

// Where a message's parts stand in its row (the row's origin is its top left corner).
struct ChatBubbleLayout {
    std::string color;  // the bubble's player colour
    bool own = false;   // on the right
    double textWidth = 0, textHeight = 0;
    double bubbleLeft = 0, bubbleTop = 0, bubbleWidth = 0, bubbleHeight = 0;
    double rowHeight = 0;
};

class InGameChatView : public ModalSheet {
public:
    InGameChatView(const UiContext& ui, InGameChatModalView& owner, std::shared_ptr<const MatchState> match);

    // show() and hide() are the sheet's: hide() runs the opening's on-hide action at once.
    // Opens the compose dialog; its SEND hands the text to the match manager.
    void compose();
    // Fetches the chat record: its messages replace the list, the record is marked read, and
    // every update but the first plays the chat sound.
    void update();
    // One transparent row per message, then the newest in view.
    void reloadTableView();
    // A banner with sound under the chat's own bar.
    void showDropDownWithMessage(const std::string& message);

    [[nodiscard]] const std::vector<InGameChatMessage>& messages() const { return messages_; }
    [[nodiscard]] const std::shared_ptr<const MatchState>& loadedMatchState() const { return match_; }
    [[nodiscard]] NavigationBar* bar() const { return bar_.get(); }
    [[nodiscard]] platform::TableView* tableView() const { return tableView_.get(); }
    [[nodiscard]] bool hasFinishedFirstUpdate() const { return firstUpdateDone_; }

    // Row names: "chatRow<i>" holds "bubble", "pointer", "messageText" and "caption".
    static constexpr const char* bubbleName = "bubble";
    static constexpr const char* pointerName = "pointer";
    static constexpr const char* messageTextName = "messageText";
    static constexpr const char* captionName = "caption";

private:
    friend class InGameChatModalView;
    void build();
    void renderRow(const platform::RowRenderEvent& e);
    void replaceMessages(const std::vector<InGameChatMessage>& messages);

    InGameChatModalView* owner_;
    std::weak_ptr<bool> ownerAlive_;
    std::shared_ptr<const MatchState> match_;
    std::vector<InGameChatMessage> messages_;
    bool firstUpdateDone_ = false;
    std::shared_ptr<NavigationBar> bar_;
    std::shared_ptr<platform::TableView> tableView_;
};

class InGameChatModalView {
public:
    InGameChatModalView(const UiContext& ui, InGameChatServices services);
    ~InGameChatModalView();
    InGameChatModalView(const InGameChatModalView&) = delete;
    InGameChatModalView& operator=(const InGameChatModalView&) = delete;

    // Builds the sheet for a copy of the match, slides it up, makes its hide the back key's
    // action, fills the match manager's new-message hook and runs the first update. `onHide`
    // gets true as soon as the sheet starts to close. A chat already open stays and is returned.
    std::shared_ptr<InGameChatView> presentForMatchState(const MatchState& match, std::function<void(bool)> onHide = {});

    // The open sheet, until it has slid out; null when none.
    [[nodiscard]] std::shared_ptr<InGameChatView> currentView() const { return current_; }

    // The text's width and height in that face and size: its natural width, wrapped at two
    // thirds of the screen less the bubble's inner margins when it is wider.
    [[nodiscard]] std::pair<double, double> labelWidthAndHeightForTextWithFontAndFontSize(const std::string& text,
                                                                                        const std::string& font,
                                                                                        double fontSize) const;
    // The seat colour of a sender: the first seat still held under that username; Blue when none.
    [[nodiscard]] static std::string colorOfSender(const MatchState& match, const std::string& sender);
    // Where a message's bubble stands in a row of that width.
    [[nodiscard]] ChatBubbleLayout bubbleLayout(const InGameChatMessage& message, const MatchState& match,
                                                double rowWidth) const;
    // Row height for a message: its text's height plus the bubble's and the row's margins.
    [[nodiscard]] double rowHeightForMessage(const InGameChatMessage& message) const;
    // The pointer's side in content units.
    [[nodiscard]] double pointerSize() const;

private:
    friend class InGameChatView;

    UiContext ui_;
    InGameChatServices s_;
    std::shared_ptr<InGameChatView> current_;
    platform::Scope scope_;  // its token tells the views and hooks that this is still there
};

}  // namespace wd
