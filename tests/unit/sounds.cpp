/*
 * Checks the sound table against what Sounds loads and plays, and then the wave files themselves.
 * The SoundsTest cases use a recording audio backend, so they compare names and paths and need no
 * files under "/res". The last test opens the real files from the resource directory and reads
 * their headers byte by byte. Both parts run over soundCases, so a new sound needs a row there and
 * a new count in the loading test.
 */
#include "core/Sounds.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

using wd::Sound;
using wd::Sounds;
namespace fs = std::filesystem;

namespace {

fs::path resourceDir() {
    if (const char* dir = std::getenv("WD_RESOURCE_DIR"); dir && *dir) return dir;
    return fs::path(WD_SOURCE_DIR) / "resources";
}

struct SoundCase {
    Sound sound;
    std::string name, file;
};

const SoundCase soundCases[] = {
    {Sound::click, "click", "Sounds/click.wav"}, {Sound::puff, "puff", "Sounds/puff.wav"},
    {Sound::home, "home", "Sounds/home.wav"},    {Sound::magic, "magic", "magic.wav"},
    {Sound::gong, "gong", "gong.wav"},           {Sound::win, "win", "win.wav"},
    {Sound::chatMessage, "chatMessage", "chatMessage.wav"},
};

// Members are built in the order they are declared, so audio and playSounds must stand before
// sounds, which is constructed from them.
struct SoundsTest : ::testing::Test {
    platform::RecordingAudio audio;
    bool playSounds = true;
    Sounds sounds{audio, "/res", playSounds};
};

TEST_F(SoundsTest, LoadsTheSevenFilesOfTheResourceDirectory) {
    EXPECT_EQ(audio.loaded.size(), 7u);
    for (const SoundCase& c : soundCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Sounds::name(c.sound), c.name);
        EXPECT_EQ(Sounds::file(c.sound), c.file);
        EXPECT_EQ(audio.loaded[c.name], fs::path("/res") / c.file);
    }
    EXPECT_TRUE(audio.played.empty());
}

TEST_F(SoundsTest, PlaysOnlyWhileSoundsAreOn) {
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on);
        // Sounds was built before this assignment, so the case passes only if it looks at the
        // fixture's flag when play() is called.
        playSounds = on;
        audio.played.clear();
        for (const SoundCase& c : soundCases) sounds.play(c.sound);
        std::vector<std::string> expected;
        if (on)
            for (const SoundCase& c : soundCases) expected.push_back(c.name);
        EXPECT_EQ(audio.played, expected);
    }
}

TEST_F(SoundsTest, ASwitchTakesEffectAtTheNextPlay) {
    sounds.play(Sound::click);
    playSounds = false;
    sounds.play(Sound::gong);
    playSounds = true;
    sounds.play(Sound::win);
    EXPECT_EQ(audio.played, (std::vector<std::string>{"click", "win"}));
}

// The committed files: 16-bit PCM, 44.1 kHz, mono, under a second.
TEST(SoundFiles, AreShortMonoPcmWaves) {
    for (const SoundCase& c : soundCases) {
        SCOPED_TRACE(c.file);
        std::ifstream in(resourceDir() / c.file, std::ios::binary);
        ASSERT_TRUE(in);
        const std::string data(std::istreambuf_iterator<char>(in), {});
        // The fixed offsets read below reach up to byte 43, so a shorter file must stop the test
        // here.
        ASSERT_GE(data.size(), 44u);
        const auto u16 = [&](std::size_t at) {
            return static_cast<std::uint32_t>(static_cast<unsigned char>(data[at]) |
                                              static_cast<unsigned char>(data[at + 1]) << 8);
        };
        // Wave fields are little-endian: 44100 is stored as 44 AC 00 00, so the low half is 0xAC44
        // and the high half 0.
        const auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
        EXPECT_EQ(data.substr(0, 4), "RIFF");
        EXPECT_EQ(data.substr(8, 4), "WAVE");
        EXPECT_EQ(data.substr(12, 4), "fmt ");
        EXPECT_EQ(u16(20), 1u) << "PCM";
        EXPECT_EQ(u16(22), 1u) << "mono";
        EXPECT_EQ(u32(24), 44100u);
        EXPECT_EQ(u16(34), 16u) << "bits";
        EXPECT_EQ(data.substr(36, 4), "data");
        const std::uint32_t bytes = u32(40);
        // The samples must fill the rest of the file, which rules out further chunks after them.
        EXPECT_EQ(bytes, data.size() - 44);
        EXPECT_GT(bytes, 0u);
        // A mono 16-bit sample takes two bytes, so bytes / 2 is the number of samples, and 44100
        // of them last one second.
        EXPECT_LT(bytes / 2, 44100u) << "under one second";
    }
}

}  // namespace
