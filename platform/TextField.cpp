/*
 * Makes a single-line input, calling build() only once a shared pointer owns the object, as
 * build() needs that.
 */
#include "platform/TextField.h"

namespace platform {

std::shared_ptr<TextField> TextField::create(Display& display, Keyboard& keyboard, const TextInputOptions& options,
                                             GroupObject* parent) {
    std::shared_ptr<TextField> field(new TextField(display.fonts(), keyboard, options));
    field->build(parent);
    return field;
}

}  // namespace platform
