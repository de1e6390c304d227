// The chat's rows: measuring a message, where its bubble stands, and drawing it.
#include <algorithm>

#include "core/Colors.h"
#include "core/Constants.h"
#include "core/Defaults.h"
#include "core/HelperMethods.h"
#include "platform/Stage.h"
#include "ui/InGameChatModalView.h"

namespace wd {

namespace {

// The colour's user id field of an online match.
const std::optional<std::string>& seatId(const MatchState& match, const std::string& color) {
    if (color == green) return match.greenPlayerObjectId;
    if (color == red) return match.redPlayerObjectId;
    if (color == yellow) return match.yellowPlayerObjectId;
    // Blue and any unknown colour both end here.
    return match.bluePlayerObjectId;
}

}  // namespace

std::pair<double, double> InGameChatModalView::labelWidthAndHeightForTextWithFontAndFontSize(const std::string& text,
                                                                                           const std::string& font,
                                                                                           double fontSize) const {
    const Defaults& d = ui_.ui.defaults;
    // The limit applies to the text alone, so the bubble with its two margins is at most two
    // thirds of the screen: width 300 and margin 10 give 180 for the text and 200 for the bubble.
    const double max = ui_.ui.stage.width() * 2 / 3 - 2 * d.chatHistorySpeechBubbleInternalMargin;
    platform::TextOptions o;
    o.text = text;
    o.font = font;
    o.fontSize = fontSize;
    o.align = platform::TextAlign::Left;
    const auto natural = ui_.ui.display.newText(o);
    // A text no wider than the limit lays out the same wrapped: one layout does.
    if (natural->width() <= max) return {natural->width(), natural->height()};
    o.width = max;
    const auto wrapped = ui_.ui.display.newText(o);
    // A text of 400 by 20 that wraps to 180 by 60 gives 180 by 60. The bounds keep the result from
    // being wider or lower than the unwrapped text.
    return {std::min(natural->width(), wrapped->width()), std::max(natural->height(), wrapped->height())};
}

std::string InGameChatModalView::colorOfSender(const MatchState& match, const std::string& sender) {
    // The order decides when several seats carry the name. A sender who left green, its id now
    // empty, and holds red is passed over at green and found at red. In other match types the id
    // is not looked at and the first seat with the name wins.
    for (const std::string& color : {blue, green, red, yellow}) {
        const MatchPlayer* seat = match.player(color);
        if (!seat || seat->username != sender) continue;
        // Online a seat is held while its colour's id field names a user; a player who has
        // left keeps no seat, whatever the record still says of them.
        if (match.matchType == turnBasedPlay) {
            const auto& id = seatId(match, color);
            if (!id || id->empty()) continue;
        }
        return color;
    }
    return blue;
}

double InGameChatModalView::pointerSize() const { return 18 * ui_.ui.defaults.scaleMultiplier; }

// The table reserves this height before a row is drawn, while bubbleLayout computes its own
// rowHeight for placing the parts. Both must use the same font, size and margins, or bubbles would
// sit off their rows.
double InGameChatModalView::rowHeightForMessage(const InGameChatMessage& message) const {
    const Defaults& d = ui_.ui.defaults;
    const double textHeight = labelWidthAndHeightForTextWithFontAndFontSize(
                                  message.messageText, d.fonts.chatHistoryMessageFont, d.chatHistoryMessageFontSize)
                                  .second;
    return textHeight + 2 * d.chatHistorySpeechBubbleInternalMargin +
           2 * d.chatHistorySpeechBubbleToCellTopAndBottonMargin;
}

ChatBubbleLayout InGameChatModalView::bubbleLayout(const InGameChatMessage& message, const MatchState& match,
                                                   double rowWidth) const {
    const Defaults& d = ui_.ui.defaults;
    const double inner = d.chatHistorySpeechBubbleInternalMargin;
    ChatBubbleLayout l;
    l.color = colorOfSender(match, message.sender);
    const auto viewer = s_.loggedInUsername ? s_.loggedInUsername() : std::nullopt;
    // Without a logged-in name nothing counts as own; the empty check keeps a message with an
    // empty sender from matching an empty login.
    l.own = viewer && !viewer->empty() && message.sender == *viewer;
    std::tie(l.textWidth, l.textHeight) = labelWidthAndHeightForTextWithFontAndFontSize(
        message.messageText, d.fonts.chatHistoryMessageFont, d.chatHistoryMessageFontSize);
    // With text 20 high, inner margin 10 and cell margin 15, the row is 70 and the bubble 40 high.
    // Its top is 35 + 10 - 20 = 25 and its bottom 65, which leaves 25 above for the caption and 5
    // below.
    l.rowHeight = l.textHeight + 2 * inner + 2 * d.chatHistorySpeechBubbleToCellTopAndBottonMargin;
    l.bubbleWidth = l.textWidth + 2 * inner;
    l.bubbleHeight = l.textHeight + 2 * inner;
    // Its centre line lies an inner margin below the row's middle: the caption has the room above.
    l.bubbleTop = l.rowHeight / 2 + inner - l.bubbleHeight / 2;
    const double edge = d.chatHistorySpeechBubbleToScreenEdgeMargin;
    // In a row 300 wide with edge margin 12, an own bubble 100 wide starts at 188 and ends at 288;
    // another sender's starts at 12.
    l.bubbleLeft = l.own ? rowWidth - edge - l.bubbleWidth : edge;
    return l;
}

// Rebuilds the whole table from messages_; before build has made the table it does nothing.
void InGameChatView::reloadTableView() {
    if (!tableView_ || !ownerAlive_.lock()) return;
    tableView_->deleteAllRows();
    const platform::Color clear{0, 0, 0, 0};
    for (const InGameChatMessage& message : messages_) {
        platform::RowOptions row;
        row.rowHeight = owner_->rowHeightForMessage(message);
        row.rowColor = platform::RowColor{clear, clear};
        // The row carries a copy of the message, which renderRow gets back by exactly this type;
        // storing another type would leave the rows blank.
        row.params = message;
        tableView_->insertRow(std::move(row));
    }
    // Five rows jump to index 4 without animation. The check keeps an empty table from asking for
    // a row before the first.
    if (tableView_->getNumRows() > 0) tableView_->scrollToIndex(tableView_->getNumRows() - 1, platform::Millis{0});
}

void InGameChatView::renderRow(const platform::RowRenderEvent& e) {
    // The pointer form of any_cast gives null for another type and does not throw.
    const auto* message = std::any_cast<InGameChatMessage>(&e.params);
    if (!message || !match_ || !ownerAlive_.lock()) return;
    const InGameChatModalView& owner = *owner_;
    const Defaults& d = ui_.ui.defaults;
    const HelperMethods& helpers = owner.s_.helperMethods;
    const double inner = d.chatHistorySpeechBubbleInternalMargin;
    // Colour and side are worked out at drawing time, from the match copy taken when the chat
    // opened and the name logged in now.
    const ChatBubbleLayout l = owner.bubbleLayout(*message, *match_, e.width);
    e.row.setName("chatRow" + std::to_string(e.index));
    const Color fill = helpers.fillColorForPlayerWithColor(l.color).value_or(ui_.ui.colors.blueColor);

    // The rectangle is placed by its centre, so half its size is added: left 188 and width 100
    // give 238. It is created first, so that the text lies over it.
    auto bubble = ui_.ui.display.newRoundedRect(&e.row, l.bubbleLeft + l.bubbleWidth / 2,
                                                l.bubbleTop + l.bubbleHeight / 2, l.bubbleWidth, l.bubbleHeight,
                                                d.chatHistorySpeechBubbleRadii);
    bubble->setName(bubbleName);
    bubble->setFillColor(fill);

    // The pointer's bottom edge on the bubble's, its centre on the bubble's outer edge.
    const double p = owner.pointerSize();
    const double outerEdge = l.own ? l.bubbleLeft + l.bubbleWidth : l.bubbleLeft;
    auto pointer = ui_.ui.display.newImageRect(
        &e.row, l.own ? d.chatBubblePointerRightImagePath : d.chatBubblePointerLeftImagePath, p, p);
    pointer->setName(pointerName);
    // With the bubble's bottom at 65 and a pointer of 18, the centre is at 56. Half of the
    // pointer's width reaches past the bubble.
    pointer->setPosition(outerEdge, l.bubbleTop + l.bubbleHeight - p / 2);
    pointer->setFillColor(fill);

    platform::TextOptions o;
    o.parent = &e.row;
    o.text = message->messageText;
    o.font = d.fonts.chatHistoryMessageFont;
    o.fontSize = d.chatHistoryMessageFontSize;
    // Font, size and width must be those of the measurement; otherwise the lines could break
    // elsewhere and outgrow the bubble.
    o.width = l.textWidth;
    o.align = platform::TextAlign::Left;
    auto text = ui_.ui.display.newText(o);
    text->setName(messageTextName);
    helpers.setTextColorForLabelForPlayerColor(text.get(), l.color);
    text->setAnchor(0, 0);
    text->setPosition(l.bubbleLeft + inner, l.bubbleTop + inner);

    platform::TextOptions c;
    c.parent = &e.row;
    c.text = message->sender + " - " + helpers.dateStringFromUnixTime(message->unixTime);
    c.font = d.fonts.chatHistoryMessageFont;
    c.fontSize = d.chatHistoryUsernameFontSize;
    c.align = l.own ? platform::TextAlign::Right : platform::TextAlign::Left;
    auto caption = ui_.ui.display.newText(c);
    caption->setName(captionName);
    caption->setFillColor(ui_.ui.colors.controlColor);
    // The caption ends at the outer edge for own messages and starts there for the others, so it
    // grows towards the middle of the row.
    caption->setAnchor(l.own ? 1 : 0, 0.5);
    // The caption's lower edge is 5 above the bubble: with the top at 25 and a caption 12 high,
    // its centre is at 14 and it covers 8 to 20.
    caption->setPosition(outerEdge, l.bubbleTop - 5 - caption->height() / 2);
}

}  // namespace wd
