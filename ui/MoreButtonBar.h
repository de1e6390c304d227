#pragma once
// The pop-over row of icon buttons that opens under the button that asked for it, points
// at it, and closes on the next touch elsewhere. It puts itself in front of everything.
#include <memory>
#include <string>
#include <vector>

#include "platform/Display.h"
#include "platform/ImageButton.h"
#include "platform/Scope.h"
#include "ui/UIServices.h"

namespace wd {

class CustomButton;

struct MoreButtonItem {
    std::string imagePath;
    std::string name;
};

class MoreButtonBar;

// One open pop-over bar: the box, its pointer and the buttons, right to left.
class MoreButtonBarView : public platform::GroupObject {
public:
    // Closes the bar (once; later calls change nothing) and returns true.
    bool dismissBar();

    [[nodiscard]] const std::vector<std::shared_ptr<CustomButton>>& buttons() const { return buttons_; }
    [[nodiscard]] platform::RectObject* box() const { return box_.get(); }
    [[nodiscard]] platform::ContainerObject* pointer() const { return pointer_.get(); }
    // The touch catcher laid under the bar once it has opened; null before and after.
    [[nodiscard]] platform::RectObject* touchCatcher() const { return catcher_.get(); }
    [[nodiscard]] bool isOpen() const { return catcher_ != nullptr && !dismissing_; }
    [[nodiscard]] bool isDismissing() const { return dismissing_; }

    MoreButtonBarView(const UIServices& ui, std::weak_ptr<bool> owner, MoreButtonBar* module)
        : ui_(ui), owner_(std::move(owner)), module_(module) {}

private:
    friend class MoreButtonBar;
    void opened();
    void closed();

    UIServices ui_;
    std::weak_ptr<bool> owner_;  // the module's lifetime token
    MoreButtonBar* module_;
    std::vector<std::shared_ptr<CustomButton>> buttons_;
    std::shared_ptr<platform::RectObject> box_;
    std::shared_ptr<platform::ContainerObject> pointer_;
    std::shared_ptr<platform::RectObject> catcher_;
    bool dismissing_ = false;
};

class MoreButtonBar {
public:
    static constexpr double buttonSize = 85;
    static constexpr double cornerRadius = 15;
    static constexpr double pointerSize = 35;
    static constexpr double rightInset = 50;    // the bar's right edge from the content's
    static constexpr double overlap = 10;       // the bar's top above the item's bottom edge
    static constexpr double catcherAlpha = 0.01;

    explicit MoreButtonBar(const UIServices& ui) : ui_(ui) {}
    MoreButtonBar(const MoreButtonBar&) = delete;
    MoreButtonBar& operator=(const MoreButtonBar&) = delete;

    // Opens a bar with one button per item pointing at `fromItem` and makes it the current
    // bar (replacing any); every button's release calls `callback` with the release event,
    // whose target is named after the item.
    std::shared_ptr<MoreButtonBarView> showWithButtonPressCallbackFromItemWithButtonArray(
        platform::ButtonCallback callback, const platform::DisplayObject& fromItem,
        const std::vector<MoreButtonItem>& items);

    // The bar on screen, or null (also once it has been removed by anyone).
    [[nodiscard]] std::shared_ptr<MoreButtonBarView> currentButtonBar() const;

private:
    friend class MoreButtonBarView;
    UIServices ui_;
    std::shared_ptr<MoreButtonBarView> current_;
    platform::Scope scope_;
};

}  // namespace wd
