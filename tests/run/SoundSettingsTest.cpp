// The sound switch: buttons click through the world's audio, and the mute outlives the scene
// in the preference store.

#include <gtest/gtest.h>

#include "host/media/AudioService.h"
#include "host/ui/Button.h"
#include "run/SoundSettings.h"
#include "tests/run/RunFixture.h"

namespace Vintrel::Testing {
namespace {

using Utilities::SoundSettings;

// Adds an audio service and a click clip to the run fixture. The level is not built, since the
// switch needs only the services.
class SoundSwitch : public RunFixture {
protected:
    SoundSwitch() {
        audio = world.FindService<Host::AudioService>();
        // Adds the service only if the world does not have one yet.
        if (!audio)
            audio = &world.AddService<Host::AudioService>();
        click.SetAssetPath("sounds/click.wav");
    }
    // Wakes the switch only after its fields are set, because waking is when it applies the stored
    // mute and writes the label. Each call adds another switch to the same world.
    SoundSettings& MakeSettings() {
        GameObject& o = world.CreateDormantObject("Sound", world.activeScene());
        auto& label = o.AddComponent<Host::Text>();
        auto& s = o.AddComponent<SoundSettings>();
        s.clickSound = &click;
        s.stateText = &label;
        world.Activate(o);
        return s;
    }

    Host::AudioService* audio = nullptr;
    Host::AudioClip click;
};

TEST_F(SoundSwitch, AMuteIsRememberedAndShownAndUndone) {
    SoundSettings& s = MakeSettings();
    EXPECT_FALSE(audio->muted);
    EXPECT_EQ(s.stateText->text, "Sound on");
    s.ToggleMute();
    EXPECT_TRUE(audio->muted);
    EXPECT_EQ(s.stateText->text, "Sound off");
    // The default is the opposite of the expected value, here and in the last check, so a missing
    // record fails the test.
    EXPECT_EQ(Host::PreferencesOf(world).GetInt(SoundSettings::kMutedKey, 0), 1);
    // A later scene (a fresh switch, a fresh audio state) reads the choice back.
    audio->muted = false;
    SoundSettings& again = MakeSettings();
    EXPECT_TRUE(audio->muted);
    EXPECT_EQ(again.stateText->text, "Sound off");
    again.ToggleMute();
    EXPECT_FALSE(audio->muted);
    EXPECT_EQ(Host::PreferencesOf(world).GetInt(SoundSettings::kMutedKey, 1), 0);
}

TEST_F(SoundSwitch, ButtonsThatClickSoundAndOthersDoNot) {
    // The button gets no clip of its own; the sound comes from these settings.
    MakeSettings();
    auto& button = world.CreateObject("Button").AddComponent<Host::Button>();
    int clicks = 0;
    button.onClick.Subscribe([&] { ++clicks; });
    button.Click();
    button.interactable = false;
    button.Click();
    EXPECT_EQ(clicks, 1);
    // The second click came while the button was not interactable, so one play is expected,
    // matching the one event.
    const std::vector<Host::AudioPlay> plays = audio->Drain();
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].clip.get(), &click);
}

}  // namespace
}  // namespace Vintrel::Testing
