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

std::vector<std::uint8_t> ValidWav() {
    SoundClip clip;
    clip.sampleRate = 8000;
    clip.samples = {0, 1000, -1000, 32767, -32768};
    return EncodeWav(clip);
}

TEST(WavTest, EncodedClipReadsBackTheSame) {
    const SoundClip clip = ParseWav(ValidWav(), "clip.wav");
    EXPECT_EQ(clip.sampleRate, 8000);
    EXPECT_EQ(clip.samples, (std::vector<std::int16_t>{0, 1000, -1000, 32767, -32768}));
}

TEST(WavTest, SkipsUnknownChunksIncludingOddSizedOnes) {
    std::vector<std::uint8_t> b = ValidWav();
    // Insert a 3-byte "LIST" chunk (padded to 4) after the format chunk.
    const std::vector<std::uint8_t> extra = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    b.insert(b.begin() + 36, extra.begin(), extra.end());
    EXPECT_EQ(ParseWav(b, "clip.wav").samples.size(), 5u);
}

TEST(WavTest, MalformedFilesSayWhatIsWrong) {
    const auto with = [](std::size_t at, std::vector<std::uint8_t> bytes) {
        std::vector<std::uint8_t> b = ValidWav();
        std::copy(bytes.begin(), bytes.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
        return b;
    };
    std::vector<std::uint8_t> truncated = ValidWav();
    truncated.resize(truncated.size() - 3);
    std::vector<std::uint8_t> noData = ValidWav();
    noData.resize(36);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* message;
    } cases[] = {
        {"empty", {}, "not a WAV file"},
        {"mp3", with(0, {'I', 'D', '3', 4}), "not a WAV file"},
        {"float", with(20, {3, 0}), "format 3 is not PCM"},
        {"stereo", with(22, {2, 0}), "2 channels, need mono"},
        {"8-bit", with(34, {8, 0}), "8-bit samples, need 16-bit"},
        {"truncated", truncated, "chunk 'data' at byte 36 runs past the end"},
        {"no data", noData, "no data chunk"},
        {"data first", with(12, {'d', 'a', 't', 'a'}), "data chunk comes before the format"},
    };
    for (const Case& c : cases) {
        try {
            ParseWav(c.bytes, "sounds/bad.wav");
            ADD_FAILURE() << c.name << " was accepted";
        } catch (const std::runtime_error& e) {
            const std::string what = e.what();
            EXPECT_EQ(what.rfind("sounds/bad.wav: ", 0), 0u) << c.name << ": " << what;
            EXPECT_NE(what.find(c.message), std::string::npos) << c.name << ": " << what;
        }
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
    const SoundHandle pop =
        audio.LoadFile(std::string(VINTREL_SOURCE_DIR) + "/content/sounds/pop.wav");
    EXPECT_TRUE(pop);
    audio.Play(pop);
    audio.Play(pop);
    EXPECT_EQ(audio.PlayingCount(), 0);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_THROW(audio.Play(SoundHandle{42}), std::invalid_argument);
    EXPECT_THROW(audio.LoadFile("/nonexistent/pop.wav"), std::runtime_error);
}

TEST(AudioDeviceTest, SeveralClipsPlayAtOnce) {
    ASSERT_TRUE(kNoOutputBackend);
    std::vector<std::string> log;
    AudioDevice audio([&](std::string_view line) { log.emplace_back(line); });
    ASSERT_FALSE(audio.IsSilent()) << log.at(0);
    const SoundHandle pop =
        audio.LoadFile(std::string(VINTREL_SOURCE_DIR) + "/content/sounds/pop.wav");
    audio.Play(pop);
    audio.Play(pop);
    EXPECT_EQ(audio.PlayingCount(), 2);
    const SoundHandle win =
        audio.LoadFile(std::string(VINTREL_SOURCE_DIR) + "/content/sounds/win.wav");
    for (int i = 0; i < 20; ++i)
        audio.Play(win);
    EXPECT_EQ(audio.PlayingCount(), 16);  // every voice busy; the oldest were cut off
    EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace Vintrel::Render
