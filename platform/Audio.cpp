/*
 * Plays short sounds through SDL2_mixer and opens the audio device lazily. Until the first play
 * with a known name opens the device, load only remembers the file; that opening decodes
 * everything registered so far, and later loads decode at once. The state leaves unopened once,
 * for open or unavailable, so a failed opening is not tried again.
 */
#include "platform/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

namespace platform {

SdlAudio::~SdlAudio() {
    if (state_ != State::open) return;
    Mix_HaltChannel(-1);
    for (auto& [name, sound] : sounds_) freeChunk(sound);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::load(const std::string& name, const std::filesystem::path& file) {
    Sound& sound = sounds_[name];
    freeChunk(sound);  // the mixer stops a chunk that is playing before freeing it
    sound = Sound{file};
    if (state_ == State::open) decode(sound);
}

void SdlAudio::play(const std::string& name) {
    const auto it = sounds_.find(name);
    if (it == sounds_.end() || !openDevice()) return;
    Sound& sound = it->second;
    if (!sound.tried) decode(sound);
    if (sound.chunk) Mix_PlayChannel(-1, sound.chunk, 0);  // -1 when every channel is busy: skipped
}

bool SdlAudio::openDevice() {
    if (state_ != State::unopened) return state_ == State::open;
    // Set before the attempts, so either early return below leaves the failure recorded.
    state_ = State::unavailable;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(channelCount);
    state_ = State::open;
    for (auto& [name, sound] : sounds_) decode(sound);
    return true;
}

void SdlAudio::decode(Sound& sound) {
    // Marked even when loading fails, so play does not read a missing file again.
    sound.tried = true;
    sound.chunk = Mix_LoadWAV(sound.file.c_str());
}

void SdlAudio::freeChunk(Sound& sound) {
    if (sound.chunk) Mix_FreeChunk(sound.chunk);
    sound.chunk = nullptr;
}

}  // namespace platform
