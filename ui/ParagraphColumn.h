#pragma once
// A text document as a column of wrapped paragraphs, stacked from the top with no gap: one
// text per line of the document (LF or CR LF), in the document font (the platform's system
// font on Android) and the control colour.
#include <memory>
#include <string>
#include <vector>

#include "platform/Display.h"
#include "ui/UIServices.h"

namespace platform {
struct DeviceInfo;
}

namespace wd {

struct ParagraphColumn {
    std::shared_ptr<platform::GroupObject> group;  // its origin at the top left
    std::vector<std::shared_ptr<platform::TextObject>> paragraphs;
    double height = 0;
};

[[nodiscard]] ParagraphColumn makeParagraphColumn(const UIServices& ui, const platform::DeviceInfo& device,
                                                  const std::string& text, double width, platform::TextAlign align);

}  // namespace wd
