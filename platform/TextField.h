#pragma once
// A single-line text field: the text scrolls sideways to keep the caret in view, and Return
// submits ("submitted"). See TextInput.h for what it shares with the text box.
#include <memory>

#include "platform/TextInput.h"

namespace platform {

class TextField final : public TextInputObject {
public:
    // A field of options.width × options.height; the parent, when given, owns it.
    [[nodiscard]] static std::shared_ptr<TextField> create(Display& display, Keyboard& keyboard,
                                                           const TextInputOptions& options,
                                                           GroupObject* parent = nullptr);

private:
    TextField(std::shared_ptr<const Fonts> fonts, Keyboard& keyboard, const TextInputOptions& options)
        : TextInputObject(std::move(fonts), keyboard, options, false) {}
};

}  // namespace platform
