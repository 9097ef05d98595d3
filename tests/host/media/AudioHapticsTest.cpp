/*
 * Checks loading of sound clips, the queue of sound plays and the record of haptics. The clip test
 * feeds whole, cut and foreign bytes to the loaders and compares one error text in full. The
 * service tests put the service into a World before anything uses it, drive it through an
 * AudioSource or directly, and read the outcome back from the service.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/World.h"
#include "host/media/AudioService.h"
#include "host/media/AudioSource.h"
#include "host/media/HapticsService.h"
#include "host/media/Sprite.h"

using namespace Vintrel::Host;

namespace {

// Binary mode keeps the bytes as they are on platforms that translate line ends. A file that
// cannot be opened gives an empty string, so the failure shows in the caller's checks.
std::string ReadContent(const char* relative) {
    std::ifstream in(std::filesystem::path(VINTREL_SOURCE_DIR) / relative, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(AudioClipTest, ReadsTheGamesSoundsAndRefusesOtherFiles) {
    const auto clip = AudioClip::Load("sounds/pop.wav", ReadContent("content/sounds/pop.wav"));
    EXPECT_GT(clip->sampleRate, 0);
    EXPECT_GT(clip->length, 0);
    EXPECT_LT(clip->length, 10);

    // The cut keeps the start of a file that loads, so the refusal comes from what follows the
    // signature.
    std::string truncated = ReadContent("content/sounds/pop.wav").substr(0, 60);
    EXPECT_THROW(AudioClip::Load("cut.wav", truncated), std::runtime_error);
    try {
        AudioClip::Load("sounds/readme.wav", "hello");
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "sounds/readme.wav: not a WAV file (no RIFF/WAVE header)");
    }
    EXPECT_THROW(Sprite::Load("sprites/x.png", "GIF89a..."), std::runtime_error);
}

TEST(AudioSourceTest, PlaysAreQueuedInOrderUntilDrained) {
    World world;
    auto& audio = world.AddService<AudioService>();
    AudioClip win, pop;
    win.SetAssetPath("sounds/win.wav");
    pop.SetAssetPath("sounds/pop.wav");
    auto& source = world.CreateObject("Speaker").AddComponent<AudioSource>();
    source.volume = 0.5f;
    source.Play();  // no clip: nothing
    source.clip = &win;
    source.Play();
    // The one-shot's factor multiplies the source's volume: 0.5 * 0.5 = 0.25, exact in a float, so
    // plain equality holds.
    source.PlayOneShot(pop, 0.5f);
    const std::vector<AudioPlay> plays = audio.Drain();
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].clipPath, "sounds/win.wav");
    EXPECT_EQ(plays[0].volume, 0.5f);
    EXPECT_EQ(plays[1].clip.get(), &pop);
    EXPECT_EQ(plays[1].volume, 0.25f);
    EXPECT_EQ(source.clip.get(), &win) << "a one-shot leaves the clip";
    EXPECT_TRUE(audio.pending().empty());
}

TEST(HapticsServiceTest, RecordsAndAnnouncesEachHapticWithItsTime) {
    World world;
    auto& haptics = world.AddService<HapticsService>(world);
    std::vector<HapticPlay> heard;
    haptics.onHapticPlayed.Subscribe([&](const HapticPlay& p) { heard.push_back(p); });
    world.Step(0.5f);
    haptics.PlayContinuous(0.8f, 0, 0.09f);
    ASSERT_EQ(haptics.played().size(), 1u);
    EXPECT_EQ(haptics.played()[0].intensity, 0.8f);
    EXPECT_EQ(haptics.played()[0].duration, 0.09f);
    // The step before the call moved the clock to 0.5.
    EXPECT_DOUBLE_EQ(haptics.played()[0].time, 0.5);
    ASSERT_EQ(heard.size(), 1u);
}

}  // namespace
