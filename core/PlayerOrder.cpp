#include "core/PlayerOrder.h"

#include "core/Constants.h"

namespace wd {

namespace {

struct OrderRow {
    const std::string* first;
    std::array<const std::string*, 4> order;  // the four-player order; fewer players take a pick of it
};

// Two players: the first colour and the one opposite it; three: the first three of the four.
const std::array<OrderRow, 4>& orderRows() {
    static const std::array<OrderRow, 4> rows = {{
        {&blue, {&blue, &green, &red, &yellow}},
        {&green, {&green, &red, &yellow, &blue}},
        {&red, {&red, &yellow, &blue, &green}},
        {&yellow, {&yellow, &blue, &green, &red}},
    }};
    return rows;
}

}  // namespace

std::vector<std::string> playerOrder(std::string_view color) {
    for (std::size_t i = 0; i < allColors.size(); ++i) {
        if (allColors[i] != color) continue;
        std::vector<std::string> order;
        for (std::size_t j = 0; j < allColors.size(); ++j) order.push_back(allColors[(i + j) % allColors.size()]);
        return order;
    }
    return {};
}

std::vector<std::string> playerOrderByColorAndNumberOfPlayers(std::string_view firstColor, int numberOfPlayers) {
    for (const auto& row : orderRows()) {
        if (*row.first != firstColor) continue;
        switch (numberOfPlayers) {
            case 2: return {*row.order[0], *row.order[2]};
            case 3: return {*row.order[0], *row.order[1], *row.order[2]};
            case 4: return {*row.order[0], *row.order[1], *row.order[2], *row.order[3]};
            default: return {};
        }
    }
    return {};
}

}  // namespace wd
