/*
 * Runs the SDL sound player on SDL's own drivers and counts busy mixer channels to see what is
 * playing. The fixture writes real wave files into a temporary directory, and each test picks the
 * driver through SDL_AUDIODRIVER. That must happen before the first play, because the device opens
 * only then.
 */
#include "platform/Audio.h"

#include <gtest/gtest.h>

#include <SDL_mixer.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;

namespace {

struct SdlAudioTest : ::testing::Test {
    // The process id keeps test processes running side by side out of each other's files.
    fs::path dir = fs::path(::testing::TempDir()) / ("audio-" + std::to_string(::getpid()));

    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override {
        ::unsetenv("SDL_AUDIODRIVER");
        fs::remove_all(dir);
    }

    // A quiet 16-bit mono wave long enough to be still playing whatever the test's pace.
    fs::path longWave(const std::string& name) {
        // Two bytes per sample for 20 seconds: 44100 * 2 * 20 = 1764000 bytes.
        const std::uint32_t rate = 44100, bytes = rate * 2 * 20;
        const auto le = [](std::ofstream& out, std::uint32_t v, int n) {
            for (int i = 0; i < n; ++i) out.put(static_cast<char>(v >> (8 * i)));
        };
        const fs::path file = dir / name;
        std::ofstream out(file, std::ios::binary);
        out << "RIFF";
        // The RIFF size leaves out its own first 8 bytes: 8 for "WAVEfmt ", 4 + 16 for the format
        // chunk and 8 for the data header make 36.
        le(out, 36 + bytes, 4);
        out << "WAVEfmt ";
        le(out, 16, 4);        // fmt size
        le(out, 1, 2);         // PCM
        le(out, 1, 2);         // mono
        le(out, rate, 4);
        le(out, rate * 2, 4);  // bytes per second
        le(out, 2, 2);         // bytes per frame
        le(out, 16, 2);        // bits
        out << "data";
        le(out, bytes, 4);
        for (std::uint32_t i = 0; i < bytes; ++i) out.put(0);
        return file;
    }
};

TEST_F(SdlAudioTest, WithoutAnAudioDeviceEveryPlayIsSilent) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    platform::SdlAudio audio;
    audio.load("tone", longWave("tone.wav"));
    audio.play("tone");
    audio.play("tone");
    audio.play("unknown");
    EXPECT_FALSE(audio.deviceOpen());
}

TEST_F(SdlAudioTest, PlaysLoadedSoundsWithoutWaitingAndSkipsMissingFiles) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);  // SDL's silent device: a real mixer, no speaker
    platform::SdlAudio audio;
    audio.load("tone", longWave("tone.wav"));
    audio.load("missing", dir / "none.wav");
    EXPECT_FALSE(audio.deviceOpen()) << "opened on the first play, not before";

    audio.play("missing");
    ASSERT_TRUE(audio.deviceOpen()) << SDL_GetError();
    // Channel -1 asks for the number of all playing channels.
    EXPECT_EQ(Mix_Playing(-1), 0);

    audio.play("tone");
    EXPECT_EQ(Mix_Playing(-1), 1) << "play returned while the sound plays";
    audio.play("unknown");
    EXPECT_EQ(Mix_Playing(-1), 1);

    audio.load("late", longWave("late.wav"));  // after the device opened
    audio.play("late");
    EXPECT_EQ(Mix_Playing(-1), 2);
    audio.load("tone", dir / "none.wav");  // replacing a playing sound stops it
    // Of "tone" and "late" only "late" is left, and "tone" now has nothing to play.
    EXPECT_EQ(Mix_Playing(-1), 1);
    audio.play("tone");
    EXPECT_EQ(Mix_Playing(-1), 1);
}

}  // namespace
