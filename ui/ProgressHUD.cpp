/*
 * Runs a single busy overlay from opening to removal. newWithMessage() creates the view and its
 * modal, lays them out and starts the time-out. A caller's hide() and the time-out both end in
 * ProgressHUD::hide(), which starts the modal's closing; closed() then drops the view and the
 * modal. Until that point current_ stays set, and this is what turns new requests away.
 */
#include "ui/ProgressHUD.h"

#include "platform/Stage.h"

#include "core/AppState.h"
#include "core/Colors.h"
#include "core/Defaults.h"
#include "core/LocalizedStrings.h"
#include "platform/EventBus.h"
#include "ui/AlertView.h"

namespace wd {

// The raw owner pointer is used only after the weak token has been locked, so a view that outlives
// its ProgressHUD does nothing.
ProgressHUDView::ProgressHUDView(ProgressHUD& owner, std::string message)
    : owner_(&owner), ownerAlive_(owner.alive_), message_(std::move(message)) {
    setName("progressHUD");
}

void ProgressHUDView::hide() {
    if (ownerAlive_.lock()) owner_->hide(*this);
}

void ProgressHUDView::timeOutOccurred() {
    if (ownerAlive_.lock()) owner_->timeOutOccurred(*this);
}

ProgressHUD::ProgressHUD(const UiContext& ui, AlertView& alertView) : ui_(ui), alertView_(alertView) {}

ProgressHUD::~ProgressHUD() {
    *alive_ = false;
    scope_.cancelAll();
}

std::shared_ptr<ProgressHUDView> ProgressHUD::newWithMessage(const std::string& message) {
    if (current_) return nullptr;
    current_ = std::make_shared<ProgressHUDView>(*this, message);
    modal_ = std::make_unique<ModalPresentation>(ui_, current_);
    // Must precede the next line, since layout() creates the spinner.
    layout(*current_);
    current_->spinner_->show();
    modal_->open();
    // A weak reference, so the pending timer does not keep the view alive.
    std::weak_ptr<ProgressHUDView> weak = current_;
    current_->timeOutTimer_ = ui_.ui.timers.performWithDelay(
        ui_.ui.defaults.progressHUDTimeOut,
        [weak] {
            if (auto view = weak.lock()) {
                // The timer has fired, so its id is cleared before hide() could pass it to cancel.
                view->timeOutTimer_ = 0;
                view->timeOutOccurred();
            }
        },
        1, &scope_);
    return current_;
}

void ProgressHUD::layout(ProgressHUDView& view) {
    const Defaults& d = ui_.ui.defaults;
    const double m = d.progressHUDMargin;
    const double s = ActivitySpinner::frameSize;

    platform::TextOptions o;
    o.text = view.message();
    o.font = d.fonts.progressHUDFont;
    o.fontSize = d.progressHUDFontSize * d.scaleMultiplier;
    auto message = ui_.ui.display.newText(o);  // one line: no width, so it never wraps
    message->setName("message");
    message->setFillColor(ui_.ui.colors.controlColor);

    // A message too long for the screen is shrunk to fit, still on one line.
    const double room = ui_.ui.stage.width() - 2 * m - (s + 3 * m);
    // With a stage of 640, a margin of 20 and a spinner of 50, room is 640 - 40 - 110 = 490. A
    // message 980 wide is scaled by 0.5, and the box becomes 50 + 490 + 60 = 600, leaving 20 on
    // each side. The test for positive room prevents a zero or negative scale.
    if (message->width() > room && room > 0) message->setScale(room / message->width());
    const double messageWidth = message->width() * message->xScale();
    const double width = s + messageWidth + 3 * m;
    const double height = s + 2 * m;
    ModalPresentation::newBox(ui_, view, width, height);

    view.spinner_ = ActivitySpinner::create(ui_.ui);
    view.insert(view.spinner_);
    view.spinner_->setPosition(-width / 2 + m + s / 2, 0);
    view.insert(message);
    // Positions are centres, hence the half width. In the example above, -300 + 20 + 50 + 20 + 245
    // = 35, so the text ends at 280, one margin inside the box.
    message->setPosition(-width / 2 + m + s + m + messageWidth / 2, 0);
}

void ProgressHUD::hide(ProgressHUDView& view) {
    // Comparing identity keeps a view left over from an earlier overlay from closing the current
    // one.
    if (&view != current_.get() || view.closing_) return;
    view.closing_ = true;
    ui_.ui.timers.cancel(view.timeOutTimer_);
    view.timeOutTimer_ = 0;
    modal_->close([this] { closed(); });
}

void ProgressHUD::closed() {
    if (current_ && current_->spinner_) current_->spinner_->stop();
    ui_.appState.userIsCurrentlyMovingToNextGame = false;  // every end of the overlay ends an advance
    auto modal = std::move(modal_);
    current_.reset();
    // `modal` goes last, with the callback that is running now.
}

void ProgressHUD::timeOutOccurred(ProgressHUDView& view) {
    if (&view != current_.get() || view.closing_) return;
    const LocalizedStrings& strings = ui_.strings;
    // The view holds text that is already localised, so it is compared with the localised form of
    // the key.
    if (view.message() == strings.localize("Sending Move..."))
        ui_.events.dispatchEvent(platform::Event(updateServerFailed));
    // If a listener of the event has already hidden the overlay, this call returns at its guard
    // and the alert still appears.
    hide(view);
    alertView_.show(strings.localize("serverTimeOutTitle"), strings.localize("serverTimeOutMessage"), std::nullopt,
                    strings.localize("OK"));
}

}  // namespace wd
