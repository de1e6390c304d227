#pragma once
// The two turn-order tables: the cycle of colours started at a colour, and the
// colours that start the games of a match by first colour and number of players.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace wd {

// The four colours in turn order starting at `color` (Red → Yellow → Blue → Green);
// empty for a text that is not one of the four colours.
[[nodiscard]] std::vector<std::string> playerOrder(std::string_view color);

// The colours that take part, in the order in which they start the games, for a
// first colour and 2, 3 or 4 players; empty for any other colour or count.
[[nodiscard]] std::vector<std::string> playerOrderByColorAndNumberOfPlayers(std::string_view firstColor,
                                                                            int numberOfPlayers);

}  // namespace wd
