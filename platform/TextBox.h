#pragma once
// A multi-line text box: the text wraps at the box's width and scrolls up and down to keep
// the caret in view; Up and Down move between lines. Return starts a new line with the
// Default return key and submits ("submitted") with any other. See TextInput.h.
#include <memory>

#include "platform/TextInput.h"

namespace platform {

class TextBox final : public TextInputObject {
public:
    // A box of options.width × options.height; the parent, when given, owns it.
    [[nodiscard]] static std::shared_ptr<TextBox> create(Display& display, Keyboard& keyboard,
                                                         const TextInputOptions& options,
                                                         GroupObject* parent = nullptr);

private:
    TextBox(std::shared_ptr<const Fonts> fonts, Keyboard& keyboard, const TextInputOptions& options)
        : TextInputObject(std::move(fonts), keyboard, options, true) {}
};

}  // namespace platform
