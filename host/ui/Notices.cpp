/*
 * Builds the banner's tree when a message comes and there is none yet; later messages only change
 * its text and switch it on again. Show() sets the deadline hideAt_, and the late phase compares
 * it with real time and hides the banner. The tree is made of dormant objects and activated once
 * it is complete.
 */
#include "host/ui/Notices.h"

#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"

namespace Vintrel::Host {

void Notices::Build() {
    // Kept with the objects that outlive scene loads: the level that follows still shows it.
    GameObject& root = world_.CreateDormantObject("Host Notices", world_.persistentScene());
    Canvas& canvas = root.AddComponent<Canvas>();
    canvas.sortOrder = 32000;  // over every interface a level has
    GameObject& banner =
        world_.CreateDormantObject("Banner", world_.persistentScene(), &root.transform());
    auto& rect = banner.AddComponent<RectTransform>();
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 0};
    rect.pivot = {0.5f, 0};
    // With the pivot at the middle of the bottom edge, a canvas 1080 wide gives a banner 1080 - 80
    // = 1000 wide and 280 high, from x 40 to 1040 and y 60 to 340.
    rect.sizeDelta = {-80, 280};
    rect.SetAnchoredPosition({0, 60});
    auto& back = banner.AddComponent<Image>();
    back.color = Color{0.55f, 0.08f, 0.1f, 0.92f};
    back.raycastTarget = false;
    GameObject& label =
        world_.CreateDormantObject("Message", world_.persistentScene(), &banner.transform());
    auto& labelRect = label.AddComponent<RectTransform>();
    labelRect.anchorMin = {0, 0};
    labelRect.anchorMax = {1, 1};
    labelRect.sizeDelta = {-60, -40};
    Text& text = label.AddComponent<Text>();
    text.fontSize = 38;
    text.alignment = TextAnchor::MiddleCenter;
    text.richText = false;  // a file name is not markup
    banner_ = &banner;
    text_ = &text;
    world_.Activate(root);
}

void Notices::Show(std::string_view message) {
    if (!banner_)
        Build();
    text_->text = std::string(message);
    banner_->SetActive(true);
    // A message shown at 100 s is due to go at 112; another at 105 moves that to 117.
    hideAt_ = world_.time().realtimeSinceStartup + kShownSeconds;
}

const Text* Notices::shown() const {
    return banner_ && banner_->activeInHierarchy() ? text_.get() : nullptr;
}

void Notices::LateUpdatePhase(World& world) {
    if (banner_ && banner_->activeSelf() && world.time().realtimeSinceStartup >= hideAt_)
        banner_->SetActive(false);
}

}  // namespace Vintrel::Host
