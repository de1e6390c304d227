/*
 * Loads every sound under its table name at construction and plays it by that same name, so
 * loading and playing cannot disagree.
 */
#include "core/Sounds.h"

#include <string>

namespace wd {
namespace {

struct Entry {
    std::string_view name;
    std::string_view file;
};

// Indexed by the enum's value, so the rows must keep the order of Sound: Sound::gong is 4 and
// picks the fifth row.
constexpr Entry entries[] = {
    {"click", "Sounds/click.wav"}, {"puff", "Sounds/puff.wav"}, {"home", "Sounds/home.wav"},
    {"magic", "magic.wav"},        {"gong", "gong.wav"},        {"win", "win.wav"},
    {"chatMessage", "chatMessage.wav"},
};

const Entry& entry(Sound sound) { return entries[static_cast<std::size_t>(sound)]; }

}  // namespace

Sounds::Sounds(platform::Audio& audio, const std::filesystem::path& resourceDir, const bool& playSounds)
    : audio_(audio), playSounds_(playSounds) {
    for (Sound sound : all) audio_.load(std::string(name(sound)), resourceDir / file(sound));
}

void Sounds::play(Sound sound) const {
    if (playSounds_) audio_.play(std::string(name(sound)));
}

std::string_view Sounds::name(Sound sound) { return entry(sound).name; }
std::string_view Sounds::file(Sound sound) { return entry(sound).file; }

}  // namespace wd
