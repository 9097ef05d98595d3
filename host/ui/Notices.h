#pragma once
// Messages from the host that the player has to see, such as records that could not be saved:
// a banner at the bottom of the screen, over every interface and kept across scene loads, for a
// few seconds. It takes no presses, so the buttons beneath it still work.

#include <string>
#include <string_view>

#include "host/Ref.h"
#include "host/World.h"

namespace Vintrel::Host {

class GameObject;
class Text;

class Notices : public WorldService {
public:
    static constexpr double kShownSeconds = 12;

    // Shows `message` (replacing one still shown) for kShownSeconds of real time.
    void Show(std::string_view message);
    // The banner's text while one is shown, else nullptr.
    const Text* shown() const;

    void LateUpdatePhase(World& world) override;

    explicit Notices(World& world) : world_(world) {}

private:
    void Build();

    World& world_;
    Ref<GameObject> banner_;
    Ref<Text> text_;
    double hideAt_ = 0;
};

}  // namespace Vintrel::Host
