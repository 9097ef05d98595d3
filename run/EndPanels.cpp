/*
 * Drives the two panels that end a run and the trigger that fails it. Both panels, when enabled,
 * use PanelGrow to scale their objects up; CompletePanel also counts the currency up in a routine,
 * while FailPanel shows a reason. FailZone hands its message to the fail panel before raising
 * onFail, so a panel that a listener opens already has its text when it is enabled.
 */
#include "run/EndPanels.h"

#include <algorithm>

#include "core/Mathf.h"
#include "host/Routine.h"
#include "host/World.h"
#include "host/collision/Collider.h"
#include "run/CollectiblesPriceManager.h"
#include "run/GameplayManager.h"
#include "run/PlayerController.h"
#include "run/PlayerMovement.h"
#include "run/PlayerPrefsManager.h"

namespace Vintrel::Utilities {

namespace {
// Depth first with the parent before its children, so the panel itself lands at index 0, which
// Apply relies on.
void Collect(Host::Transform& t, std::vector<Host::Transform*>& out) {
    out.push_back(&t);
    for (Host::Transform* c : t.children())
        Collect(*c, out);
}
}  // namespace

void PanelGrow::Start(Host::Component& owner, Host::RectTransform& panel, float from,
                      float seconds) {
    if (rest_.empty()) {
        // Read once, at the first opening, so a second opening grows to the same size.
        std::vector<Host::Transform*> all;
        Collect(panel.transform(), all);
        for (Host::Transform* t : all) {
            // An entry is added even for an object with neither rectangle nor text; its empty
            // references are skipped in Apply.
            Rest r;
            if (auto* rect = t->gameObject().GetComponent<Host::RectTransform>()) {
                r.rect = rect;
                r.size = rect->sizeDelta;
                r.position = rect->anchoredPosition();
            }
            if (auto* text = t->gameObject().GetComponent<Host::Text>()) {
                r.text = text;
                r.fontSize = text->fontSize;
            }
            rest_.push_back(r);
        }
    }
    // Without a duration the panel takes its full size immediately and no tween is made.
    if (seconds <= 0)
        return Apply(1);
    Apply(from);
    // The callback holds a bare pointer to this PanelGrow, which must therefore outlive the tween;
    // the tween is started on the owner's game object. OutBack carries the scale a little past 1
    // before it settles there.
    owner.world()
        .tweens()
        .Value(owner.gameObject(), from, 1, seconds, [this](float s) { Apply(s); })
        .SetEase(Host::Ease::OutBack);
}

void PanelGrow::Apply(float s) {
    // Works from the stored rest values, not the current ones, so repeated calls do not add up. At
    // 0.6 a width of 500 becomes 300, a child's offset of 100 becomes 60 and a font size of 40
    // becomes 24.
    for (std::size_t i = 0; i < rest_.size(); ++i) {
        const Rest& r = rest_[i];
        if (Host::RectTransform* rect = r.rect.get()) {
            rect->sizeDelta = r.size * s;
            if (i > 0)  // the panel itself stays where it is
                rect->SetAnchoredPosition(r.position * s);
        }
        if (Host::Text* text = r.text.get())
            text->fontSize = r.fontSize * s;
    }
}

void CompletePanel::OnEnable() {
    if (Host::RectTransform* p = panel.get())
        grow_.Start(*this, *p, 0.6f, growSeconds);
    StartRoutine(Count());
}

Host::Routine CompletePanel::Count() {
    // The panel opens before the run's price reaches the currency: read both a frame later.
    co_await Host::NextFrame{};
    const std::int32_t price =
        world().RequireObjectOfType<CollectiblesPriceManager>().GetCurrentPrice();
    // Held in 64 bits so that the subtraction below cannot overflow. With a price of 30 and a
    // currency of 130 the count starts at 100.
    const std::int64_t total =
        world().RequireObjectOfType<PlayerPrefs::PlayerPrefsManager>().GetCurrentCurrency();
    const std::int64_t from = total - price;
    if (Host::Text* t = earnedText.get())
        t->text = "+$" + std::to_string(price);
    if (Host::GameObject* burst = burstPrefab.get()) {
        // The burst is optional: it needs both a prefab and a runner, and appears 1.5 units above
        // the runner.
        if (auto* runner = world().FindObjectOfType<PlayerController>())
            world().Instantiate(*burst, runner->transform().position() + Vector3{0, 1.5f, 0},
                                burst->transform().rotation());
    }
    float t = 0;
    while (true) {
        // With countSeconds at 0 or below, k is 1 on the first pass, so the total appears at once
        // and the loop ends.
        const float k = countSeconds > 0 ? Mathf::Clamp01(t / countSeconds) : 1;
        // From 100 to 130, half the time shows 115. Double represents these amounts exactly, where
        // float would start to skip whole numbers above about 16.7 million.
        const auto shown = from + static_cast<std::int64_t>(static_cast<double>(total - from) *
                                                            static_cast<double>(k));
        // The reference is resolved on each pass, since the text may have gone while the routine
        // waited.
        if (Host::Text* text = totalText.get())
            text->text = std::to_string(k >= 1 ? total : shown);
        // Tested after the text is written, so the exact total is on screen before the routine
        // ends.
        if (k >= 1)
            break;
        co_await Host::NextFrame{};
        t += world().time().deltaTime;
    }
}

void CompletePanel::Describe(Host::Description<CompletePanel>& d) {
    d.Heading("Panel");
    d.Field("panel", &CompletePanel::panel);
    d.Field("earnedText", &CompletePanel::earnedText);
    d.Field("totalText", &CompletePanel::totalText);
    d.Heading("Timing");
    d.Field("growSeconds", &CompletePanel::growSeconds);
    d.Field("countSeconds", &CompletePanel::countSeconds);
    d.Heading("Effects");
    d.Field("burstPrefab", &CompletePanel::burstPrefab);
}

void FailPanel::OnEnable() {
    // An empty reason falls back to the panel's default text.
    if (Host::Text* t = reasonText.get())
        t->text = reason_.empty() ? defaultReason : reason_;
    if (Host::RectTransform* p = panel.get())
        grow_.Start(*this, *p, 0.6f, growSeconds);
}

void FailPanel::Describe(Host::Description<FailPanel>& d) {
    d.Field("panel", &FailPanel::panel);
    d.Field("reasonText", &FailPanel::reasonText);
    d.Field("defaultReason", &FailPanel::defaultReason);
    d.Field("growSeconds", &FailPanel::growSeconds);
    d.Method("SetReason", &FailPanel::SetReason);
}

void FailZone::OnTriggerEnter(Host::Collider& other) {
    // The runner's body is the steering object, which moves sideways; the root under it keeps
    // to the centre line, so its collider would fall into a gap the runner steered round.
    if (!other.gameObject().GetComponent<PlayerMovement>())
        return;
    auto* gameplay = world().FindObjectOfType<GameplayManager>();
    // Only a game that has started and not yet ended can be failed; at other times entering the
    // zone does nothing.
    if (!gameplay || !gameplay->IsGameStarted() || gameplay->IsGameEnded())
        return;
    if (auto* panel = world().FindObjectOfType<FailPanel>(true))
        panel->SetReason(message);
    onFail.Raise();
    // The drop needs both a depth and a duration above 0. A body at height 2 with a depth of 3
    // ends at -1, gaining speed on the way through InQuad.
    if (dropDepth > 0 && dropSeconds > 0) {
        Host::Transform& body = other.transform();
        world()
            .tweens()
            .MoveY(body, body.position().y - dropDepth, dropSeconds)
            .SetEase(Host::Ease::InQuad);
    }
}

void FailZone::Describe(Host::Description<FailZone>& d) {
    d.Field("message", &FailZone::message);
    d.Field("onFail", &FailZone::onFail);
    d.Field("dropDepth", &FailZone::dropDepth);
    d.Field("dropSeconds", &FailZone::dropSeconds);
}

}  // namespace Vintrel::Utilities
