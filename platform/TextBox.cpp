/*
 * Constructs the box under a shared pointer first and only then calls build() with the optional
 * parent.
 */
#include "platform/TextBox.h"

namespace platform {

std::shared_ptr<TextBox> TextBox::create(Display& display, Keyboard& keyboard, const TextInputOptions& options,
                                         GroupObject* parent) {
    std::shared_ptr<TextBox> box(new TextBox(display.fonts(), keyboard, options));
    box->build(parent);
    return box;
}

}  // namespace platform
