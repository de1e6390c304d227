#pragma once
// The game's seven sound effects; they play only while the app-wide sound flag is on.
#include <array>
#include <filesystem>
#include <string_view>

#include "platform/Audio.h"

namespace wd {

enum class Sound { click, puff, home, magic, gong, win, chatMessage };

class Sounds {
public:
    // Loads the seven files from resourceDir. playSounds is the application's flag, read at
    // every play, so a change takes effect at once.
    Sounds(platform::Audio& audio, const std::filesystem::path& resourceDir, const bool& playSounds);
    Sounds(platform::Audio&, const std::filesystem::path&, const bool&&) = delete;  // would dangle

    // Plays the sound while playSounds is true; otherwise does nothing.
    void play(Sound sound) const;

    // The field name ("click") and the file in the resource directory ("Sounds/click.wav").
    [[nodiscard]] static std::string_view name(Sound sound);
    [[nodiscard]] static std::string_view file(Sound sound);

    static constexpr std::array<Sound, 7> all = {Sound::click, Sound::puff, Sound::home, Sound::magic,
                                                 Sound::gong,  Sound::win,  Sound::chatMessage};

private:
    platform::Audio& audio_;
    const bool& playSounds_;
};

}  // namespace wd
