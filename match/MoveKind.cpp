/*
 * One table pairs each kind with its JSON text and both directions search it, so a text written by
 * moveKindText reads back as the same kind.
 */
#include "match/MoveKind.h"

#include <array>
#include <utility>

namespace wd {

namespace {

// A new kind needs a row here and the array size raised with it; without a row moveKindText gives
// empty text.
constexpr std::array<std::pair<MoveKind, std::string_view>, 10> kTexts{{
    {MoveKind::played, "played"},
    {MoveKind::swapped, "swapped"},
    {MoveKind::passed, "passed"},
    {MoveKind::forfeited, "forfeited"},
    {MoveKind::resigned, "resigned"},
    {MoveKind::declined, "declined"},
    {MoveKind::expired, "expired"},
    {MoveKind::challenged, "challenged"},
    {MoveKind::nextGame, "nextGame"},
    {MoveKind::chat, "chat"},
}};

}  // namespace

std::string_view moveKindText(MoveKind kind) {
    for (const auto& [k, text] : kTexts)
        if (k == kind) return text;
    return {};
}

std::optional<MoveKind> moveKindFromText(std::string_view text) {
    for (const auto& [k, t] : kTexts)
        if (t == text) return k;
    return std::nullopt;
}

}  // namespace wd
