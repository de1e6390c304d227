/*
 * Shows message boxes one at a time and keeps further requests waiting. A request goes from show()
 * to present(), which creates the state in current_, has layout() size the box and wire its
 * buttons, and opens the modal. A button leads to released(), which runs the callback and starts
 * the closing; closed() then brings up the next request. current_ stays set until the closing has
 * ended, and that alone decides whether a new request has to wait.
 */
#include "ui/AlertView.h"

#include <pango/pango.h>

#include <algorithm>

#include "core/Colors.h"
#include "core/Defaults.h"
#include "platform/EventBus.h"
#include "platform/Keyboard.h"
#include "platform/Stage.h"

namespace wd {

namespace {
// The height of the text's first lines that fit whole into `limit` (at least the first line's).
double wholeLinesHeight(const platform::TextObject& text, double limit) {
    PangoLayout* layout = text.layout();
    // Without a layout there are no lines to measure, so the whole limit is used.
    if (!layout) return limit;
    double fit = 0, first = 0;
    PangoLayoutIter* it = pango_layout_get_iter(layout);
    do {
        int top = 0, bottom = 0;
        pango_layout_iter_get_line_yrange(it, &top, &bottom);
        // Pango gives line positions in units of 1/PANGO_SCALE. With lines ending at 30, 60 and 90
        // and a limit of 70, the result is 60.
        const double b = static_cast<double>(bottom) / PANGO_SCALE;
        if (first == 0) first = b;
        if (b <= limit) fit = b;
        else break;
    } while (pango_layout_iter_next_line(it));
    pango_layout_iter_free(it);
    // When not even the first line fits, fit is still 0 and the smaller of that line and the limit
    // is used: a first line of 30 under a limit of 20 gives 20.
    return std::max(fit, std::min(first, limit));
}
}  // namespace

AlertView::AlertView(const UiContext& ui) : ui_(ui) {}

std::shared_ptr<platform::GroupObject> AlertView::show(Text title, Text message, Text negativeActionTitle,
                                                       Text positiveActionTitle, Callback negativeCallback,
                                                       Callback positiveCallback) {
    // Compares with the alert on screen, not with the queue, so the same message can wait there
    // twice. Alerts without a message are not compared at all.
    if (message && current_ && current_->message == message) return nullptr;
    // An absent message is allowed and gives an alert without message text; a present but empty
    // one is dropped.
    if (message && message->empty()) return nullptr;
    Request request{std::move(title),
                    std::move(message),
                    std::move(negativeActionTitle),
                    std::move(positiveActionTitle),
                    std::move(negativeCallback),
                    std::move(positiveCallback)};
    if (current_) {
        queue_.push_back(std::move(request));
        return nullptr;
    }
    present(std::move(request));
    return currentAlertView();
}

void AlertView::present(Request request) {
    ui_.keyboard.setKeyboardFocus(nullptr);
    auto group = ui_.ui.display.newGroup();
    group->setName("alertView");
    // Set before the event below goes out, so a listener that calls show() gets its request queued
    // instead of opening a second alert.
    current_ = std::make_shared<Showing>();
    current_->message = request.message;
    current_->modal = std::make_unique<ModalPresentation>(ui_, group);
    ui_.events.dispatchEvent(platform::Event(alertViewWillShow));
    layout(*current_, *group, request);
    current_->modal->open();
}

void AlertView::layout(Showing& showing, platform::GroupObject& group, const Request& request) {
    const Defaults& d = ui_.ui.defaults;
    const Colors& colors = ui_.ui.colors;
    const double sm = d.scaleMultiplier;
    const double b = d.alertBorderWidth;
    const double B = d.alertButtonHeight;
    const double width = d.alertViewWidth;
    const double textWidth = width - 2 * b;

    auto text = [&](const std::string& s, const std::string& font, double size, double height) {
        platform::TextOptions o;
        o.text = s;
        o.font = font;
        o.fontSize = size * sm;
        o.width = textWidth;
        o.height = height;
        o.align = platform::TextAlign::Center;
        auto t = ui_.ui.display.newText(o);
        t->setFillColor(colors.controlColor);
        return t;
    };

    auto titleText = text(request.title.value_or(""), d.fonts.alertViewTitleFont, d.alertViewTitleFontSize, 0);
    titleText->setName("title");
    std::shared_ptr<platform::TextObject> messageText;
    if (request.message) {
        messageText = text(*request.message, d.fonts.alertViewMessageFont, d.alertViewMessageFontSize, 0);
        messageText->setName("message");
    }

    const bool hasTitle = request.title.has_value();
    // T, M, B and G add up to the box height. With a border of 10, a title of 40, a message of 100
    // and buttons of 80, H is 240: the title spans -110 to -70, the message -60 to 40, and the
    // last 80 are left for the buttons. Without a title, T falls back to one border.
    const double T = hasTitle ? titleText->height() : b;
    double M = messageText ? messageText->height() : 0;
    const double G = hasTitle ? 2 * b : b;
    const double cap = ui_.ui.stage.height() - 2 * d.alertViewsMarginToScreenTop;
    const double H = std::min(T + M + B + G, cap);
    // With those numbers and a cap of 200, 60 remain for the message; lines of 25 make that 50.
    // The text was first made to measure it and is replaced by one of the fixed height. The box
    // keeps the capped height.
    if (messageText && T + M + B + G > cap) {
        // The message is cut to the whole lines that fit in the height the cap leaves, so no
        // line is cut through the middle.
        M = wholeLinesHeight(*messageText, std::max(1.0, H - (T + B + G)));
        messageText->removeSelf();
        messageText = text(*request.message, d.fonts.alertViewMessageFont, d.alertViewMessageFontSize, M);
        messageText->setName("message");
    }

    ModalPresentation::newBox(ui_, group, width, H);
    const double titleY = -H / 2 + T / 2 + b;
    group.insert(titleText);
    titleText->setPosition(0, titleY);
    if (messageText) {
        group.insert(messageText);
        messageText->setPosition(0, titleY + T / 2 + M / 2 + (hasTitle ? b : 0));
    }

    const int count = (request.negativeActionTitle ? 1 : 0) + (request.positiveActionTitle ? 1 : 0);
    const auto row = ModalPresentation::dialogButtonRow(d, width, count);
    // Relies on current_ already being the alert laid out here, as present() ensures.
    std::weak_ptr<Showing> weak = current_;
    // Advances per button made, so a lone button takes the first centre of a row computed for one.
    std::size_t next = 0;
    auto button = [&](const std::string& label, Callback callback, const char* name) {
        auto made =
            ModalPresentation::newDialogButton(ui_, group, label, row.width, row.centres[next++], H / 2,
                                               [this, weak, callback = std::move(callback)](
                                                   const platform::ButtonEvent& e) { released(weak, callback, e); });
        made->setName(name);
        return made;
    };
    if (request.negativeActionTitle)
        showing.negative = button(*request.negativeActionTitle, request.negativeCallback, "negativeButton");
    if (request.positiveActionTitle)
        showing.positive = button(*request.positiveActionTitle, request.positiveCallback, "positiveButton");
}

void AlertView::released(const std::weak_ptr<Showing>& weak, const Callback& callback, const platform::ButtonEvent& e) {
    auto showing = weak.lock();
    if (!showing || showing->acted) return;
    // One act per alert: a second tap during the closing does nothing.
    showing->acted = true;
    // Disabled before the callback runs, so the buttons are inert even if it takes long. The
    // callback runs while current_ is still set: an alert it requests is queued and comes up after
    // this one has closed.
    for (const auto& b : {showing->negative.lock(), showing->positive.lock()})
        if (b) b->setEnabled(false);
    if (callback) {
        const Callback call = callback;  // the callback may end this alert's state
        call(e);
    }
    // Checked after the callback and again after the event, since either may run code that ends
    // this alert; its closing must then not be started here.
    if (current_ != showing) return;
    ui_.events.dispatchEvent(platform::Event(alertViewWillHide));
    if (current_ != showing) return;
    showing->modal->close([this] { closed(); });
}

void AlertView::closed() {
    // Must come before show(), which would otherwise put the request back into the queue. It also
    // lets a waiting request with the message just closed appear.
    current_.reset();
    if (queue_.empty()) return;
    Request next = std::move(queue_.front());
    queue_.pop_front();
    show(std::move(next.title), std::move(next.message), std::move(next.negativeActionTitle),
         std::move(next.positiveActionTitle), std::move(next.negativeCallback), std::move(next.positiveCallback));
}

std::shared_ptr<platform::GroupObject> AlertView::currentAlertView() const {
    return current_ ? current_->modal->group() : nullptr;
}

// The shared empty value keeps the reference valid when no alert is up. A reference to a real
// message lasts only as long as that alert's state.
const AlertView::Text& AlertView::currentAlertViewMessage() const {
    static const Text none;
    return current_ ? current_->message : none;
}

// The pointer does not own the button, so it should not be kept beyond the immediate use.
platform::ImageButton* AlertView::negativeButton() const {
    return current_ ? current_->negative.lock().get() : nullptr;
}

platform::ImageButton* AlertView::positiveButton() const {
    return current_ ? current_->positive.lock().get() : nullptr;
}

}  // namespace wd
