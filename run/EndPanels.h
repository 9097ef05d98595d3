#pragma once
// The end-of-run panels as a player sees them: each grows in when shown; the complete panel
// shows the run's price ("+$25") and counts it into the currency total, with a burst at the
// runner; the fail panel says what ended the run.

#include <cstdint>
#include <string>

#include "host/Description.h"
#include "host/TemplateRef.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"

namespace Vintrel::Utilities {

// Grows a panel (its rectangles and texts) from `from` to full size over `seconds`.
class PanelGrow {
public:
    void Start(Host::Component& owner, Host::RectTransform& panel, float from, float seconds);

private:
    struct Rest {
        Host::Ref<Host::RectTransform> rect;
        Host::Vector2 size, position;
        Host::Ref<Host::Text> text;
        float fontSize = 0;
    };
    void Apply(float s);
    std::vector<Rest> rest_;
};

class CompletePanel : public Host::ComponentOf<CompletePanel> {
public:
    Host::Ref<Host::RectTransform> panel;
    Host::Ref<Host::Text> earnedText;
    Host::Ref<Host::Text> totalText;
    float growSeconds = 0.35f;
    float countSeconds = 0.9f;
    // Played at the runner when the panel opens; none when not set.
    Host::TemplateRef burstPrefab;

    static void Describe(Host::Description<CompletePanel>& d);

protected:
    void OnEnable() override;

private:
    Host::Routine Count();
    PanelGrow grow_;
};

class FailPanel : public Host::ComponentOf<FailPanel> {
public:
    Host::Ref<Host::RectTransform> panel;
    Host::Ref<Host::Text> reasonText;
    std::string defaultReason = "The run is over";
    float growSeconds = 0.35f;

    // What ended the run, shown when the panel opens; empty: the default reason.
    void SetReason(const std::string& reason) { reason_ = reason; }

    static void Describe(Host::Description<FailPanel>& d);

protected:
    void OnEnable() override;

private:
    std::string reason_;
    PanelGrow grow_;
};

// An edge or a gap the runner can run into: the runner's steering body (the collider beside its
// PlayerMovement) entering it during a run says why on the fail panel and raises onFail (wired
// in the scene to GameplayManager.FailGame).
class FailZone : public Host::ComponentOf<FailZone> {
public:
    std::string message = "You fell off the track!";
    DesignerEvent onFail;
    // How far the runner drops, speeding up, once it has fallen in (none at 0), for the eye.
    float dropDepth = 0;
    float dropSeconds = 0.6f;

    static void Describe(Host::Description<FailZone>& d);

protected:
    void OnTriggerEnter(Host::Collider& other) override;
};

}  // namespace Vintrel::Utilities
