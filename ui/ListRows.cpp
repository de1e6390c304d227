/*
 * Builds the pieces of a table row inside a group the caller supplies, in the row's own
 * coordinates with x running from 0 to `rowWidth`. The draw functions create the objects and hand
 * back shared pointers, so the caller can later recolour the background with `paint`, move the
 * delete button with `slide` and pass its touches to `touched`. The delete button starts hidden
 * beyond the right edge, and `shown` records which way it was last sent.
 */
#include "ui/ListRows.h"

#include "core/Colors.h"
#include "core/Defaults.h"
#include "core/HelperMethods.h"
#include "platform/Stage.h"
#include "platform/Transitions.h"

namespace wd {

namespace {
constexpr double squaredEndWidth = 20;
constexpr double labelInset = 10;
}  // namespace

std::shared_ptr<platform::TextObject> drawSectionTitle(const UIServices& ui, platform::GroupObject& row,
                                                       const std::string& title, double fontSize, double left,
                                                       double rowHeight) {
    platform::TextOptions o;
    o.parent = &row;
    o.text = title;
    o.font = ui.defaults.fonts.titles;
    o.fontSize = fontSize;
    o.align = platform::TextAlign::Left;
    auto t = ui.display.newText(o);
    t->setName("categoryTitle");
    t->setFillColor(ui.colors.controlColor);
    // Anchor (0, 1) makes the position the text's bottom-left corner, so a larger font grows
    // upwards from the row's bottom edge.
    t->setAnchor(0, 1);
    t->setPosition(left, rowHeight);
    return t;
}

void RowBackground::paint(const UIServices& ui, bool pressed) const {
    const Color& c = pressed ? ui.colors.toolBarShadeLighterColor : ui.colors.toolBarColor;
    // Either shape may be null, as in a default-constructed RowBackground, and is then skipped.
    // Both take the same colour, otherwise the squared end would show as a separate strip.
    if (background) background->setFillColor(c);
    if (squaredEnd) squaredEnd->setFillColor(c);
}

RowBackground drawRowBackground(const UIServices& ui, platform::GroupObject& row, double left, double rowWidth,
                                double rowHeight, double height, double cornerRadius) {
    RowBackground b;
    // Shapes are placed by their centres. With `left` 10 and `rowWidth` 320 the width is 310 and
    // the centre 165, so the background spans 10 to 320, while the squared end spans 300 to 320
    // and fills the rounded right corners.
    const double width = rowWidth - left;
    b.squaredEnd = ui.display.newRect(&row, rowWidth - squaredEndWidth / 2, rowHeight / 2, squaredEndWidth, height);
    b.background = ui.display.newRoundedRect(&row, left + width / 2, rowHeight / 2, width, height, cornerRadius);
    b.background->setName("cellBackground");
    b.paint(ui, false);
    return b;
}

RowDeleteButton drawRowDeleteButton(const UIServices& ui, platform::GroupObject& row, const std::string& label,
                                    double rowWidth, double top, double size) {
    RowDeleteButton d;
    d.group = ui.display.newGroup(&row);
    d.group->setName("deleteButton");
    // The square's centre is at half its size, which puts the group's origin on its top-left
    // corner. `slide` relies on this when it works out x from the row's width.
    d.square = ui.display.newRect(d.group.get(), size / 2, size / 2, size, size);
    d.square->setFillColor(ui.colors.tableViewCellDeleteButtonColor);
    platform::TextOptions o;
    o.parent = d.group.get();
    o.text = label;
    o.font = ui.defaults.fonts.buttonTitles;
    o.fontSize = ui.defaults.tableViewDeleteButtonFontSize;
    o.x = o.y = size / 2;
    auto text = ui.display.newText(o);
    text->setFillColor(platform::Color{1, 1, 1, 1});
    // A longer word (another language) is shrunk to stay inside the square.
    if (text->textWidth() > size - labelInset) text->setScale((size - labelInset) / text->textWidth());
    d.group->setPosition(rowWidth, top);
    d.group->setIsVisible(false);
    return d;
}

void RowDeleteButton::slide(const UIServices& ui, double rowWidth, bool in, platform::Scope* scope) {
    // `shown` changes when a slide starts, not when it ends, so repeating a request during the
    // motion does nothing.
    if (!group || shown == in) return;
    shown = in;
    const platform::Millis time = ui.defaults.standardAnimationTime;
    auto button = group;
    if (in) {
        button->setIsVisible(true);
        // A 60 wide square in a 320 wide row stops at x = 260, its right edge on 320.
        ui.transitions.to(button, {.time = time, .x = rowWidth - square->width()}, scope);
        return;
    }
    // The callback holds the group itself and not `this`, so it doesn't depend on the struct
    // staying in place. Hiding waits for the end so that the button stays visible on its way out.
    ui.transitions.to(button, {.time = time, .x = rowWidth, .onComplete = [button] { button->setIsVisible(false); }},
                      scope);
}

bool RowDeleteButton::touched(const UIServices& ui, const platform::TouchEvent& e) const {
    if (!square) return false;
    const Color& color = ui.colors.tableViewCellDeleteButtonColor;
    switch (e.phase) {
        case platform::TouchPhase::Began:
            HelperMethods::dimColorForObjectWithColor(square.get(), color);
            // Focus ties the rest of this touch to the target, so the lift or cancel that restores
            // the colour and releases the focus still arrives when the finger has left the square.
            ui.stage.setFocus(e.target, e.id);
            return false;
        case platform::TouchPhase::Moved: square->setFillColor(color); return false;
        case platform::TouchPhase::Cancelled:
            square->setFillColor(color);
            ui.stage.setFocus(nullptr, e.id);
            return false;
        case platform::TouchPhase::Ended:
            square->setFillColor(color);
            ui.stage.setFocus(nullptr, e.id);
            return true;
    }
    return false;
}

}  // namespace wd
