#pragma once
// One floor of the score tower: its amount, shown as "$N" on its label, the body's look, and
// the high-score badge shown only on the floor of the best run.

#include <cstdint>
#include <string>

#include "host/Description.h"
#include "host/media/Material.h"
#include "host/media/MeshRenderer.h"
#include "host/ui/TextLabel.h"

class ScoreTowerScore : public Vintrel::Host::ComponentOf<ScoreTowerScore> {
public:
    Vintrel::Host::Ref<Vintrel::Host::TextLabel> text;
    Vintrel::Host::Ref<Vintrel::Host::TextLabel> highScoreText;  // the badge
    Vintrel::Host::Ref<Vintrel::Host::MeshRenderer> meshRenderer;
    std::int32_t score = 0;

    std::int32_t GetScore() const { return score; }
    // The body's own material instance.
    Vintrel::Host::Material& GetMaterial();

    // A null material leaves the body's look as it is.
    void Setup(std::int32_t newScore, Vintrel::Host::Material* material);
    void SetupRank(std::int32_t newScore, Vintrel::Host::Material* material,
                   const std::string& rankName);
    // Marks this floor as the high score, remembering the look it had.
    void SetupHigh(Vintrel::Host::Material* material);
    // Takes the mark away again; the label stays aligned right.
    void ResetNonHigh();

    Vintrel::Host::Material* OriginalMaterial() const { return originalMaterial.get(); }

    static void Describe(Vintrel::Host::Description<ScoreTowerScore>& d);

private:
    Vintrel::Host::Ref<Vintrel::Host::Material> originalMaterial;
};
