/*
 * Splits a text into paragraphs and stacks one wrapped text object per paragraph in a new group,
 * using the running column height as the next paragraph's top.
 */
#include "ui/ParagraphColumn.h"

#include "core/Colors.h"
#include "core/Defaults.h"
#include "core/HelperMethods.h"
#include "platform/DeviceInfo.h"

namespace wd {

ParagraphColumn makeParagraphColumn(const UIServices& ui, const platform::DeviceInfo& device, const std::string& text,
                                    double width, platform::TextAlign align) {
    const Defaults& d = ui.defaults;
    // An Android device that reports an empty system font name gets the document font like the
    // other platforms.
    const std::string& font = device.platformName == "Android" && !device.systemFont.empty()
                                  ? device.systemFont
                                  : d.fonts.textDocumentModalViewFont;
    ParagraphColumn column;
    column.group = ui.display.newGroup();
    column.group->setName("column");
    for (const std::string& paragraph : HelperMethods::splitIntoParagraphsFromString(text)) {
        platform::TextOptions o;
        o.parent = column.group.get();
        o.text = paragraph;
        o.font = font;
        o.fontSize = d.fonts.textDocumentModalViewFontSize;
        o.width = width;
        o.align = align;
        auto t = ui.display.newText(o);
        t->setName("paragraph");
        t->setFillColor(ui.colors.controlColor);
        // Anchoring at the top left makes the y position the paragraph's top edge. After
        // paragraphs 40 and 60 high, the third goes to y = 100.
        t->setAnchor(0, 0);
        t->setPosition(0, column.height);
        column.height += t->height();
        column.paragraphs.push_back(std::move(t));
    }
    return column;
}

}  // namespace wd
