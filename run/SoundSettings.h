#pragma once
// The game's sound switch and button click: sets the click every button plays and the mute
// that the player's choice keeps across launches (the preference "SoundMuted").

#include <string>

#include "host/Description.h"
#include "host/media/AudioClip.h"
#include "host/ui/Text.h"

namespace Vintrel::Utilities {

class SoundSettings : public Host::ComponentOf<SoundSettings> {
public:
    static constexpr const char* kMutedKey = "SoundMuted";

    Host::Ref<Host::AudioClip> clickSound;
    // Shows the switch's state; none when not set.
    Host::Ref<Host::Text> stateText;
    std::string onText = "Sound on";
    std::string offText = "Sound off";

    void ToggleMute();
    void SetMuted(bool muted);
    bool IsMuted() const;

    static void Describe(Host::Description<SoundSettings>& d);

protected:
    void Awake() override;

private:
    void ShowState();
};

}  // namespace Vintrel::Utilities
