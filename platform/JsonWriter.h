#pragma once
// A fast writer of nlohmann::json as compact text, for the big records the local store
// writes at every move. It gives byte for byte what nlohmann's dump(-1, ' ', false,
// error_handler_t::replace) gives (keys in the object's order, UTF-8 kept as it is, the
// same escapes and numbers), at about three times its speed: strings are copied in runs
// and whole numbers written with to_chars. The rare values it does not write itself (a
// fraction, a string that is not valid UTF-8, binary) are handed to nlohmann.
#include <string>

#include <nlohmann/json.hpp>

namespace platform {

[[nodiscard]] std::string writeJson(const nlohmann::json& value);

}  // namespace platform
