// WAV files in and out, the committed clips, and the silent audio device.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "render/AudioDevice.h"
#include "render/Wav.h"

namespace Vintrel::Render {
namespace {

// OpenAL Soft's no-output backend stands in for a sound card, so playing is tested everywhere.
// It reads this once, at its first call.
const bool kNoOutputBackend = setenv("ALSOFT_DRIVERS", "null", 1) == 0;

// Includes both ends of the 16-bit range and serves as the base that other tests patch byte by
// byte.
std::vector<std::uint8_t> ValidWav() {
    SoundClip clip;
    clip.sampleRate = 8000;
    clip.samples = {0, 1000, -1000, 32767, -32768};
    return EncodeWav(clip);
}

TEST(WavTest, EncodedClipReadsBackTheSame) {
    const SoundClip clip = DecodeWav(ValidWav(), "clip.wav");
    EXPECT_EQ(clip.sampleRate, 8000);
    EXPECT_EQ(clip.samples, (std::vector<std::int16_t>{0, 1000, -1000, 32767, -32768}));
}

// Whatever PCM the host accepts, the device gets 16-bit mono.
TEST(WavTest, OtherSampleSizesAndChannelsBecome16BitMono) {
    const auto wav = [](std::uint16_t channels, std::uint16_t bits,
                        std::vector<std::uint8_t> data) {
        // Keeps the 44 header bytes, drops the samples and patches the channel count, frame size,
        // bit depth and data length. These fields are little-endian, and writing the low byte is
        // enough because all the values used stay below 256.
        std::vector<std::uint8_t> b = ValidWav();
        b.resize(44);
        // Bytes for one sample of every channel: 16-bit stereo gives 2 * 16 / 8 = 4, so its 8 data
        // bytes hold two frames.
        const std::uint16_t frame = static_cast<std::uint16_t>(channels * bits / 8);
        b[22] = static_cast<std::uint8_t>(channels);
        b[32] = static_cast<std::uint8_t>(frame);
        b[34] = static_cast<std::uint8_t>(bits);
        b[40] = static_cast<std::uint8_t>(data.size());
        b.insert(b.end(), data.begin(), data.end());
        return b;
    };
    // 8-bit samples are unsigned around 128, so 255 becomes (255 - 128) * 256. Stereo is averaged:
    // 1000 and 3000 give 2000. Wider samples keep their top 16 bits: the bytes 99 34 12 are
    // 0x123499 and become 0x1234.
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::vector<std::int16_t> samples;
    } cases[] = {
        {"8-bit", wav(1, 8, {128, 255, 0}), {0, 127 * 256, -128 * 256}},
        // 1000 and 3000, then -2 and -4
        {"16-bit stereo", wav(2, 16, {0xE8, 0x03, 0xB8, 0x0B, 0xFE, 0xFF, 0xFC, 0xFF}), {2000, -3}},
        {"24-bit", wav(1, 24, {0x99, 0x34, 0x12, 0x00, 0x00, 0x80}), {0x1234, -32768}},
        {"32-bit", wav(1, 32, {0x11, 0x22, 0xFF, 0x7F}), {32767}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodeWav(c.bytes, "clip.wav").samples, c.samples) << c.name;
}

TEST(WavTest, BrokenFilesAreRefusedWithTheirName) {
    std::vector<std::uint8_t> b = ValidWav();
    b[20] = 3;  // floating point samples
    try {
        DecodeWav(b, "sounds/bad.wav");
        // Reached only if decoding did not throw. It records a failure without throwing, so the
        // catch below cannot swallow it.
        ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
        // An rfind limited to position 0 tests for a prefix, so the message has to begin with the
        // file's name.
        EXPECT_EQ(std::string(e.what()).rfind("sounds/bad.wav: format 3 is not PCM", 0), 0u)
            << e.what();
    }
    EXPECT_THROW(ReadWavFile("/nonexistent/pop.wav"), std::runtime_error);
}

TEST(WavTest, CommittedClipsAreShortSmallMonoSounds) {
    for (const char* name : {"pop", "coin", "win", "fail"}) {
        const std::string path =
            std::string(VINTREL_SOURCE_DIR) + "/content/sounds/" + name + ".wav";
        EXPECT_LT(std::filesystem::file_size(path), 100u * 1024) << name;
        const SoundClip clip = ReadWavFile(path);
        EXPECT_GT(clip.Seconds(), 0.05) << name;
        EXPECT_LT(clip.Seconds(), 2.0) << name;
        // Compares by magnitude, since the loudest sample may be negative. The 8000 required below
        // is about a quarter of full scale.
        const auto loudest = *std::max_element(
            clip.samples.begin(), clip.samples.end(),
            [](std::int16_t a, std::int16_t b) { return std::abs(a) < std::abs(b); });
        EXPECT_GT(std::abs(loudest), 8000) << name << " is nearly silent";
    }
}

TEST(AudioDeviceTest, MissingDeviceRunsSilentAndSaysSoOnce) {
    std::vector<std::string> log;
    AudioDevice audio([&](std::string_view line) { log.emplace_back(line); },
                      "no such sound device");
    ASSERT_TRUE(audio.IsSilent());
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("sound is off"), std::string::npos);
    // Loading still reads the file and returns a usable handle without a device, so callers need
    // no separate path for silence.
    const SoundHandle pop =
        audio.LoadFile(std::string(VINTREL_SOURCE_DIR) + "/content/sounds/pop.wav");
    EXPECT_TRUE(pop);
    audio.Play(pop);
    audio.Play(pop);
    EXPECT_EQ(audio.PlayingCount(), 0);
    EXPECT_EQ(log.size(), 1u);
    // Being silent does not hide mistakes: an unknown handle and a missing file still throw.
    EXPECT_THROW(audio.Play(SoundHandle{42}), std::invalid_argument);
    EXPECT_THROW(audio.LoadFile("/nonexistent/pop.wav"), std::runtime_error);
}

TEST(AudioDeviceTest, SeveralClipsPlayAtOnce) {
    ASSERT_TRUE(kNoOutputBackend);
    std::vector<std::string> log;
    AudioDevice audio([&](std::string_view line) { log.emplace_back(line); });
    // The message is evaluated only when the assertion fails, so log.at(0) does not throw on the
    // empty log of a good run.
    ASSERT_FALSE(audio.IsSilent()) << log.at(0);
    const SoundHandle pop =
        audio.LoadFile(std::string(VINTREL_SOURCE_DIR) + "/content/sounds/pop.wav");
    audio.Play(pop);
    audio.Play(pop);
    EXPECT_EQ(audio.PlayingCount(), 2);
    const SoundHandle win =
        audio.LoadFile(std::string(VINTREL_SOURCE_DIR) + "/content/sounds/win.wav");
    // With the two pops this makes 22 requests for 16 voices, so six sounds give way. The empty
    // log below shows that this is not reported.
    for (int i = 0; i < 20; ++i)
        audio.Play(win);
    EXPECT_EQ(audio.PlayingCount(), 16);  // every voice busy; the oldest were cut off
    EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace Vintrel::Render
