/*
 * Shows a small box of image buttons below a given item, with a pointer aimed at it. The bar fades
 * in, and when that ends `opened` lays a nearly full-stage-sized catcher beneath it, whose first
 * touch or tap calls `dismissBar`. That fades the bar out and ends in `closed`, which removes both
 * objects and clears the module's `current_`. The module keeps the bar in `current_`, while
 * callbacks hold it weakly.
 */
#include "ui/MoreButtonBar.h"

#include <cmath>

#include "core/Colors.h"
#include "core/Defaults.h"
#include "platform/Stage.h"
#include "platform/Transitions.h"
#include "ui/CustomButton.h"

namespace wd {

std::shared_ptr<MoreButtonBarView> MoreButtonBar::showWithButtonPressCallbackFromItemWithButtonArray(
    platform::ButtonCallback callback, const platform::DisplayObject& fromItem,
    const std::vector<MoreButtonItem>& items) {
    const Defaults& d = ui_.defaults;
    const Colors& colors = ui_.colors;
    auto bar = std::make_shared<MoreButtonBarView>(ui_, scope_.token(), this);
    bar->setName("MoreButtonBar");
    bar->setAlpha(0);
    current_ = bar;

    // Local coordinates: the origin is the box's top-right corner.
    const double margin = d.moreButtonBarMargin, spacing = d.moreButtonBarSpacingBetweenButtons;
    const auto n = static_cast<double>(items.size());
    // Three buttons of 40 with a spacing of 10 and a margin of 8 give a row of 140 and a box of
    // 156 by 56. The max keeps an empty list from counting a negative gap.
    const double rowWidth = n * buttonSize + std::max(0.0, n - 1) * spacing;
    const double boxW = rowWidth + 2 * margin, boxH = buttonSize + 2 * margin;

    bar->box_ = ui_.display.newRoundedRect(bar.get(), -boxW / 2, boxH / 2, boxW, boxH, cornerRadius);
    bar->box_->setName("box");
    bar->box_->setFillColor(colors.toolBarColor);
    bar->box_->setStrokeColor(colors.controlColor);
    bar->box_->setStrokeWidth(d.alertStrokeWidth);
    // Touches on the box between the buttons stop here, so they don't reach the catcher and close
    // the bar.
    bar->box_->addTouchListener([](const platform::TouchEvent&) { return true; });
    bar->box_->addTapListener([](const platform::TapEvent&) { return true; });

    // Only the upper half of the turned square shows; its base covers the box's top stroke.
    const double diagonal = pointerSize * std::sqrt(2.0);
    const platform::Bounds item = fromItem.contentBounds();
    const double barX = ui_.stage.width() - rightInset;
    const double barTop = item.yMax - overlap;
    bar->pointer_ = ui_.display.newContainer(bar.get(), diagonal, pointerSize);
    bar->pointer_->setName("pointer");
    bar->pointer_->setAnchor(0.5, 1);
    // The item's bounds are in stage coordinates, so `barX` is subtracted to get a place inside
    // the bar: an item centred at 250 with the bar at 310 puts the pointer at -60.
    bar->pointer_->setPosition((item.xMin + item.xMax) / 2 - barX, d.alertStrokeWidth / 2);
    auto square = ui_.display.newRect(bar->pointer_.get(), 0, 0, pointerSize, pointerSize);
    square->setRotation(45);
    square->setFillColor(colors.toolBarColor);
    square->setStrokeColor(colors.controlColor);
    square->setStrokeWidth(d.alertStrokeWidth);

    // Buttons run from right to left, so the first item is the rightmost. With the sizes above
    // their centres are -28, -78 and -128, and the last one's left edge at -148 leaves the margin
    // of 8 inside the box.
    double x = -margin - buttonSize / 2;
    for (const auto& entry : items) {
        CustomButtonOptions o;
        o.width = buttonSize;
        o.height = buttonSize;
        o.x = x;
        o.y = boxH / 2;
        auto button = CustomButton::initButtonWithOptions(ui_, {}, callback, entry.imagePath, o);
        button->setName(entry.name);
        button->setColor(colors.controlColor);
        bar->insert(button);
        bar->buttons_.push_back(button);
        x -= buttonSize + spacing;
    }

    // The pointer's tip is the bar's top edge.
    const double tip = d.alertStrokeWidth / 2 - diagonal / 2;
    bar->setPosition(barX, barTop - tip);
    ui_.stage.insert(bar);

    platform::TransitionParams p;
    p.time = d.alertViewAnimationTime;
    p.alpha = 1;
    p.easing = platform::Easing::spring;
    std::weak_ptr<MoreButtonBarView> weak = bar;
    p.onComplete = scope_.guard([weak] {
        if (auto b = weak.lock()) b->opened();
    });
    ui_.transitions.to(bar, std::move(p), &scope_);
    return bar;
}

std::shared_ptr<MoreButtonBarView> MoreButtonBar::currentButtonBar() const {
    // `current_` can still hold a bar that was taken off the stage without `dismissBar`, so
    // removal is checked too.
    return current_ && !current_->isRemoved() ? current_ : nullptr;
}

void MoreButtonBarView::opened() {
    // The fade-in may end after a dismissal has begun or the bar has gone, and a catcher added
    // then would be left behind. A second catcher is refused as well.
    if (dismissing_ || isRemoved() || catcher_) return;
    auto* stage = &ui_.stage;
    catcher_ = std::make_shared<platform::RectObject>(stage->width(), stage->height());
    catcher_->setName("MoreButtonBarTouchCatcher");
    catcher_->setPosition(stage->width() / 2, stage->height() / 2);
    catcher_->setFillColor(platform::Color{0, 0, 0, 1});
    catcher_->setAlpha(MoreButtonBar::catcherAlpha);
    // Closes the bar and lets the touch go on to what lies beneath; a catcher whose bar
    // was removed by someone else takes itself away.
    std::weak_ptr<MoreButtonBarView> weak = std::static_pointer_cast<MoreButtonBarView>(shared_from_this());
    // Weak because the catcher owns the listeners that hold this; a strong pointer would keep it
    // alive through itself.
    std::weak_ptr<platform::DisplayObject> self = catcher_;
    auto onAny = [weak, self] {
        auto bar = weak.lock();
        if (bar && !bar->isRemoved()) {
            bar->dismissBar();
        } else if (auto catcher = self.lock()) {
            catcher->removeSelf();
        }
    };
    catcher_->addTouchListener([onAny](const platform::TouchEvent&) {
        onAny();
        return false;
    });
    catcher_->addTapListener([onAny](const platform::TapEvent&) {
        onAny();
        return false;
    });
    // Inserting at the bar's own index puts the catcher directly beneath it, so the buttons still
    // get their touches first. If the bar isn't a direct child of the stage, the catcher goes on
    // top.
    const int below = stage->indexOf(this);
    stage->insert(below < 0 ? stage->numChildren() : below, catcher_);
}

bool MoreButtonBarView::dismissBar() {
    // One press can reach the catcher as both a touch and a tap, so repeated calls must do
    // nothing.
    if (dismissing_) return true;
    dismissing_ = true;
    // A bar already off the stage has nothing to fade, but its catcher and `current_` still need
    // clearing.
    if (isRemoved()) {
        closed();
        return true;
    }
    platform::TransitionParams p;
    p.time = ui_.defaults.alertViewAnimationTime;
    p.alpha = 0;
    p.easing = platform::Easing::spring;
    std::weak_ptr<MoreButtonBarView> weak = std::static_pointer_cast<MoreButtonBarView>(shared_from_this());
    p.onComplete = [weak] {
        if (auto bar = weak.lock()) bar->closed();
    };
    // Stops a fade-in that is still running, which would otherwise work against the fade-out on
    // the same alpha.
    ui_.transitions.cancelAll(*this);
    // No scope is given, so the fade-out isn't tied to the module and may finish after it has
    // gone.
    ui_.transitions.to(shared_from_this(), std::move(p));
    return true;
}

void MoreButtonBarView::closed() {
    if (catcher_) catcher_->removeSelf();
    catcher_.reset();
    if (!isRemoved()) removeSelf();
    const auto alive = owner_.lock();
    // `module_` is a plain pointer, so it is used only once `owner_` shows the module is alive.
    // The comparison leaves a newer bar in `current_` alone. The reset comes last because it may
    // release the last reference to this bar.
    if (alive && *alive && module_->current_.get() == this) module_->current_.reset();
}

}  // namespace wd
