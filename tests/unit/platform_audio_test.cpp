/*
 * Checks desktop sound playback through SDL_mixer without needing a sound card. The fixture
 * selects SDL's dummy driver before a DesktopAudio exists and restores the variable afterwards.
 * Missing files, volume limits and a missing device are judged by the log and by the channel
 * volumes SDL_mixer reports.
 */
#include <SDL.h>
#include <SDL_mixer.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "platform/desktop/DesktopAudio.h"
#include "support/TempDir.h"

using platform::DesktopAudio;

namespace {

// A tenth of a second of silence as 16-bit mono PCM.
void writeWav(const std::filesystem::path& file) {
    // 22050 / 10 = 2205 samples of two bytes each, so 4410 bytes of data.
    const uint32_t rate = 22050, samples = rate / 10, dataBytes = samples * 2;
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out << "RIFF";
    // This size counts what follows the field itself: 36 header bytes plus the data, here 4446.
    u32(36 + dataBytes);
    out << "WAVEfmt ";
    // The format block is 16 bytes long: PCM, one channel, the rate, bytes per second, bytes per
    // sample frame and bits per sample.
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out << "data";
    u32(dataBytes);
    out << std::string(dataBytes, '\0');
}

class DesktopAudioTest : public testing::Test {
protected:
    void SetUp() override {
        const char* driver = std::getenv("SDL_AUDIODRIVER");
        savedDriver_ = driver ? driver : "";
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::filesystem::create_directories(assets_ / "sounds");
    }
    void TearDown() override {
        // An empty saved value stands for a variable that was not set, so it is removed and not
        // set to empty.
        if (savedDriver_.empty()) unsetenv("SDL_AUDIODRIVER");
        else setenv("SDL_AUDIODRIVER", savedDriver_.c_str(), 1);
    }

    TempDir assets_;
    platform::Log log_{platform::Log::Echo::quiet};
    std::string savedDriver_;
};

TEST_F(DesktopAudioTest, missingFileIsLoggedWithItsPathOnce) {
    DesktopAudio audio(assets_.path(), log_);
    audio.play("sounds/missing.mp3");
    audio.play("sounds/missing.mp3");
    const std::string path = (assets_ / "sounds/missing.mp3").string();
    int mentions = 0;
    // Looks for the path anywhere in a line, so the wording of the message may change.
    for (const auto& line : log_.lines()) mentions += line.find(path) != std::string::npos;
    EXPECT_EQ(mentions, 1) << "logged once, not on every play";
}

TEST_F(DesktopAudioTest, aPresentSoundPlaysAtTheAppVolume) {
    writeWav(assets_ / "sounds/ding.wav");
    DesktopAudio audio(assets_.path(), log_);
    audio.setVolume(0.5);  // before the device opens: applied when it does
    audio.play("sounds/ding.wav");
    EXPECT_THAT(log_.lines(), testing::IsEmpty());
    // Passing -1 asks for the volume without changing it. Half of SDL_mixer's maximum of 128 is
    // 64.
    EXPECT_EQ(Mix_Volume(0, -1), MIX_MAX_VOLUME / 2);
    audio.setVolume(3.0);
    // Values above 1 are limited to 1, in the reported volume as well as on the channels.
    EXPECT_EQ(audio.volume(), 1.0);
    EXPECT_EQ(Mix_Volume(7, -1), MIX_MAX_VOLUME);
    audio.setVolume(0.0);
    EXPECT_EQ(Mix_Volume(15, -1), 0);
}

TEST_F(DesktopAudioTest, withoutAnAudioDeviceSoundsAreOffWithOneLogLine) {
    // SDL knows no driver of this name, so opening the device fails.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    DesktopAudio audio(assets_.path(), log_);
    audio.play("sounds/missing.mp3");
    audio.play("sounds/other.mp3");
    audio.setVolume(0.3);
    // The second sound and the volume change add no line, and neither missing file is reported.
    EXPECT_EQ(log_.lines().size(), 1u);
    EXPECT_TRUE(log_.contains("no audio device"));
    EXPECT_DOUBLE_EQ(audio.volume(), 0.3);
}

}  // namespace
