/*
 * Slides a message banner out of a bar's lower edge, one banner at a time. A show request is
 * dropped, queued or handed to present, which builds the banner, starts its slide and sets two
 * timers; the second one calls finished, which takes the next request from the queue. current_
 * marks that a banner is out and decides between queueing and presenting. Motions and timers run
 * under scope_, so cancelling it stops everything that belongs to the banner.
 */
#include "ui/DropDownAlert.h"

#include "core/Colors.h"
#include "core/Defaults.h"
#include "core/Sounds.h"
#include "platform/Timers.h"
#include "platform/Transitions.h"
#include "ui/NavigationBar.h"

namespace wd {
namespace {

// The bar's area in its own coordinates; none for a bar that has gone or has no size.
std::optional<platform::Bounds> barArea(const platform::GroupObject& bar) {
    if (bar.isRemoved()) return std::nullopt;
    std::optional<platform::Bounds> area;
    // A navigation bar is measured by its background alone, brought into the bar's coordinates, so
    // its other children do not shift the edge the banner comes from.
    if (auto nav = dynamic_cast<const NavigationBar*>(&bar); nav && nav->background()) {
        const platform::RectObject& bg = *nav->background();
        if (auto local = bg.localBounds()) area = bg.localTransform().applyToBounds(*local);
    } else {
        area = bar.localBounds();
    }
    if (!area || area->width() <= 0 || area->height() <= 0) return std::nullopt;
    return area;
}

bool isPlayingBoardBar(const platform::GroupObject& bar) {
    auto nav = dynamic_cast<const NavigationBar*>(&bar);
    return nav && nav->barName == DropDownAlert::playingBoardBarName;
}

}  // namespace

DropDownAlert::DropDownAlert(const UiContext& ui) : ui_(ui) {}

// The pending callbacks hold a raw this, so they must be cancelled before the members go.
DropDownAlert::~DropDownAlert() { scope_.cancelAll(); }

void DropDownAlert::showWithMessageFromDisplayGroup(Text message,
                                                    const std::shared_ptr<platform::GroupObject>& displayGroup,
                                                    bool playSound) {
    // Only the message on screen is compared; one without a value is never taken as a repeat.
    if (message && currentMessage_ == message) return;
    if (!displayGroup || !barArea(*displayGroup)) return;
    Request request{std::move(message), displayGroup, playSound};
    if (current_) {
        queue_.push_back(std::move(request));
        return;
    }
    present(request);
}

bool DropDownAlert::present(const Request& request) {
    // The bar is checked again here, because a queued request may have outlived it. Until both
    // checks pass nothing is built and no sound plays.
    auto bar = request.bar.lock();
    if (!bar) return false;
    const auto area = barArea(*bar);
    if (!area) return false;
    if (request.playSound) ui_.sounds.play(Sound::magic);

    const Defaults& d = ui_.ui.defaults;
    const double width = area->width();
    auto banner = ui_.ui.display.newGroup();
    banner->setName("dropDownAlert");
    platform::TextOptions o;
    o.text = request.message.value_or("");
    o.font = d.fonts.alertViewTitleFont;
    o.fontSize = d.alertViewMessageFontSize * d.scaleMultiplier;
    o.width = width - 2 * d.alertBorderWidth;
    auto text = ui_.ui.display.newText(o);
    text->setName("message");
    text->setFillColor(ui_.ui.colors.controlColor);
    // With bar bottom 40 and h 60 the centre goes from 10 (banner bottom on the bar's bottom) to
    // 70 (banner top on it).
    const double h = text->height() + textPadding;
    auto background = ui_.ui.display.newRect(banner.get(), 0, 0, width, h);
    background->setName("background");
    background->setFillColor(ui_.ui.colors.toolBarColor);
    banner->insert(text);

    // Positions in the bar's coordinates, then in those of the group that takes the banner.
    platform::Point hidden{(area->xMin + area->xMax) / 2, area->yMax - h / 2};
    platform::Point shown{hidden.x, area->yMax + h / 2};
    // Here the banner becomes the bar's sibling, above the board, and the bar is raised over it
    // again; hence both points move to the parent's coordinates. In the other case it is the bar's
    // rearmost child.
    if (isPlayingBoardBar(*bar) && bar->parent()) {
        const platform::Affine toParent = bar->localTransform();
        hidden = toParent.apply(hidden);
        shown = toParent.apply(shown);
        bar->parent()->insert(banner);
        bar->parent()->toFront(bar.get());
    } else {
        bar->insert(0, banner);
    }
    banner->setPosition(hidden.x, hidden.y);

    current_ = banner;
    currentMessage_ = request.message;

    auto slide = [this, banner](double y) {
        platform::TransitionParams p;
        p.time = ui_.ui.defaults.dropDownAlertAnimationTime;
        p.easing = platform::Easing::spring;
        p.y = y;
        ui_.ui.transitions.to(banner, std::move(p), &scope_);
    };
    slide(shown.y);
    // Timed apart from the motions, so the banner's end comes even when its bar has gone.
    const platform::Millis motion = d.dropDownAlertAnimationTime;
    // With a motion of 500 ms and a stay of 3000 ms, the way up starts at 3500 and finished runs
    // at 4000.
    const platform::Millis upAt = motion + d.dropDownAlertAppearsForTime;
    ui_.ui.timers.performWithDelay(upAt, [slide, hiddenY = hidden.y] { slide(hiddenY); }, 1, &scope_);
    ui_.ui.timers.performWithDelay(upAt + motion, [this] { finished(); }, 1, &scope_);
    return true;
}

void DropDownAlert::finished() {
    if (current_ && !current_->isRemoved()) current_->removeSelf();
    current_.reset();
    currentMessage_.reset();
    // A waiting request whose bar has gone is dropped, and the next one gets its turn.
    while (!queue_.empty()) {
        Request next = std::move(queue_.front());
        queue_.pop_front();
        // A presented banner has its own timer for finished, so the loop stops here.
        if (present(next)) return;
    }
}

void DropDownAlert::cleanup() {
    if (!current_) return;
    // Otherwise the old timers would still fire and end a later banner too early.
    scope_.cancelAll();
    if (!current_->isRemoved()) current_->removeSelf();
    current_.reset();
    currentMessage_.reset();
}

}  // namespace wd
