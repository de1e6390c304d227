#pragma once
// Random identifiers for this device: RFC 4122 version 4 UUIDs from the system's entropy.
#include <string>

namespace platform {

// "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx" in lower-case hexadecimal; y is 8, 9, a or b.
[[nodiscard]] std::string makeUuid();
// Is `text` such a UUID (any version, lower or upper case)?
[[nodiscard]] bool isUuid(const std::string& text);

}  // namespace platform
