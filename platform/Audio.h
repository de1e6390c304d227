#pragma once
// Short sound effects: each file is loaded once under a name and played without
// blocking. A missing file, or no audio device, plays nothing.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace platform {

class Audio {
public:
    virtual ~Audio() = default;
    // Registers (or replaces) the sound under name.
    virtual void load(const std::string& name, const std::filesystem::path& file) = 0;
    // Starts the sound and returns at once; an unknown name does nothing.
    virtual void play(const std::string& name) = 0;
};

// Plays through SDL2_mixer. The device is opened on the first play; when it cannot be
// opened every play stays silent. One per program (the mixer is process-wide).
class SdlAudio final : public Audio {
public:
    SdlAudio() = default;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;
    ~SdlAudio() override;

    void load(const std::string& name, const std::filesystem::path& file) override;
    void play(const std::string& name) override;
    // True once the device has been opened (after a play).
    [[nodiscard]] bool deviceOpen() const { return state_ == State::open; }

    static constexpr int channelCount = 16;  // sounds that may overlap

private:
    enum class State { unopened, open, unavailable };
    struct Sound {
        std::filesystem::path file;
        Mix_Chunk* chunk = nullptr;  // null until decoded, or when the file is missing
        bool tried = false;
    };

    bool openDevice();
    void decode(Sound& sound);
    void freeChunk(Sound& sound);

    State state_ = State::unopened;
    std::map<std::string, Sound> sounds_;
};

// Records what is played; for tests.
class RecordingAudio final : public Audio {
public:
    void load(const std::string& name, const std::filesystem::path& file) override { loaded[name] = file; }
    void play(const std::string& name) override { played.push_back(name); }

    std::map<std::string, std::filesystem::path> loaded;
    std::vector<std::string> played;
};

}  // namespace platform
