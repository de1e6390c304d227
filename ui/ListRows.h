#pragma once
// The parts every list row of the game's tables shares: a section's title, the rounded
// background with its squared right end, and the red DELETE square that a left swipe slides
// in from the right edge.
#include <any>
#include <memory>
#include <string>

#include "platform/Display.h"
#include "platform/Scope.h"
#include "platform/TableView.h"
#include "ui/UIServices.h"

namespace wd {

// A section title row's text: left-aligned at x = `left`, its bottom on the row's bottom.
std::shared_ptr<platform::TextObject> drawSectionTitle(const UIServices& ui, platform::GroupObject& row,
                                                       const std::string& title, double fontSize, double left,
                                                       double rowHeight);

// The parameters of a row being drawn, or none when it has none of that kind or is a
// section's title row, which is then drawn (its `categoryTitle` set).
template <class Params>
const Params* contentRowParams(const UIServices& ui, const platform::RowRenderEvent& e, double titleFontSize,
                               double left) {
    const auto* params = std::any_cast<Params>(&e.params);
    if (!params) return nullptr;
    if (params->categoryTitle) {
        drawSectionTitle(ui, e.row, *params->categoryTitle, titleFontSize, left, e.height);
        return nullptr;
    }
    return params;
}

// The background from x = `left` to the row's right edge, `height` high and vertically
// centred, rounded on the left and squared on the right.
struct RowBackground {
    std::shared_ptr<platform::RectObject> background, squaredEnd;
    // Colors.toolBarShadeLighterColor while pressed, else Colors.toolBarColor.
    void paint(const UIServices& ui, bool pressed) const;
};
RowBackground drawRowBackground(const UIServices& ui, platform::GroupObject& row, double left, double rowWidth,
                                double rowHeight, double height, double cornerRadius);

// The hidden delete button of a row: a square of `size` with "DELETE" in white, its left
// edge on the row's right edge at `top`.
struct RowDeleteButton {
    std::shared_ptr<platform::GroupObject> group;
    std::shared_ptr<platform::RectObject> square;
    bool shown = false;
    // Slides in until its right edge meets the row's, or out and hidden, over the standard time.
    void slide(const UIServices& ui, double rowWidth, bool in, platform::Scope* scope);
    // A touch on it: darker while held, its own colour again when the finger moves or lifts;
    // true once the touch has ended on it.
    bool touched(const UIServices& ui, const platform::TouchEvent& e) const;
};
RowDeleteButton drawRowDeleteButton(const UIServices& ui, platform::GroupObject& row, const std::string& label,
                                    double rowWidth, double top, double size);

}  // namespace wd
