#pragma once
// App-wide constants: the player colours and the match types.
#include <array>
#include <string>

namespace wd {

inline const std::string red = "Red";
inline const std::string yellow = "Yellow";
inline const std::string blue = "Blue";
inline const std::string green = "Green";
inline const std::string noColor = "none";  // a square or zone without an owner

// The turn order: Red, Yellow, Blue, Green.
inline const std::array<std::string, 4> allColors = {red, yellow, blue, green};

inline const std::string turnBasedPlay = "turnBasedPlay";  // online, kept on the backend
inline const std::string passAndPlay = "passAndPlay";      // one device, kept in the local store

}  // namespace wd
