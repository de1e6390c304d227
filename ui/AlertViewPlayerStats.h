#pragma once
// The card with a user's game statistics (won, drawn, lost, resigned, timed out) and one
// "OK" button, in the modal presentation. Touches on the dimmer do nothing. Each call opens
// one card, in front of any still open.
#include <memory>

#include "platform/Display.h"
#include "platform/ImageButton.h"
#include "ui/PopupSet.h"
#include "ui/UiContext.h"

namespace wd {

struct UserRecord;

class AlertViewPlayerStats {
public:
    static constexpr double iconWidth = 92;
    static constexpr double iconHeight = 85;
    static constexpr double iconSpacing = 20;
    static constexpr double figureGap = 10;  // icon bottom to figure box top
    static constexpr double figureHeight = 40;
    static constexpr double figureCornerRadius = 10;
    static constexpr double figureInset = 6;  // a figure's ink stays this far inside its box

    explicit AlertViewPlayerStats(const UiContext& ui) : ui_(ui), popups_(ui) {}

    // Shows the card; "OK" calls `okCallback` (when given) with its release event and then
    // closes the card. Returns the card's group.
    std::shared_ptr<platform::GroupObject> newViewForUser(const UserRecord& user,
                                                          platform::ButtonCallback okCallback = {});

    [[nodiscard]] std::size_t openCount() const { return popups_.size(); }
    // The card in front; null when none is open.
    [[nodiscard]] std::shared_ptr<platform::GroupObject> frontView() const { return popups_.front(); }

private:
    UiContext ui_;
    PopupSet popups_;
};

}  // namespace wd
