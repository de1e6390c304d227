#pragma once
// A full-screen sheet that slides up from below over the current screen and back down:
// a group as large as the content area in the app background colour, put in front of
// everything. It takes every touch on it, so nothing of the screen beneath reacts.
#include <functional>
#include <memory>

#include "platform/Display.h"
#include "platform/Scope.h"
#include "platform/Transitions.h"
#include "ui/UiContext.h"

namespace wd {

class ModalSheet : public platform::GroupObject {
public:
    explicit ModalSheet(const UiContext& ui);

    // Puts the sheet on top of the stage at its starting place, its top edge on the bottom
    // of the screen; the caller fills it, then calls show().
    void build();
    // Slides the sheet to the centre of the content area; returns true.
    bool show();
    // Slides it out; `onHideStarted` runs at once, `onHidden` once the sheet has been removed.
    // Returns true; harmless while already hiding or gone.
    bool hide();
    [[nodiscard]] bool isHiding() const { return hiding_; }

    void setOnHideStarted(std::function<void()> fn) { onHideStarted_ = std::move(fn); }
    void setOnHidden(std::function<void()> fn) { onHidden_ = std::move(fn); }

    [[nodiscard]] double sheetWidth() const { return width_; }
    [[nodiscard]] double sheetHeight() const { return height_; }
    // The sheet's top left corner in its own coordinates (its origin is its centre).
    [[nodiscard]] double left() const { return -width_ / 2; }
    [[nodiscard]] double top() const { return -height_ / 2; }

protected:
    UiContext ui_;

private:
    void slideTo(double y);

    double width_ = 0, height_ = 0;
    bool hiding_ = false;
    platform::TransitionId slide_ = 0;
    std::function<void()> onHideStarted_, onHidden_;
    platform::Scope scope_;
};

}  // namespace wd
