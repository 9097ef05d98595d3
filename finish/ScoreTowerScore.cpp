/*
 * Fills in one tower floor's label and body, and turns its high-score look on and off. SetupHigh
 * and ResetNonHigh both go through Setup with the stored score, so marking or unmarking a floor
 * changes its look but not its amount.
 */
#include "finish/ScoreTowerScore.h"

#include "host/GameObject.h"

using namespace Vintrel;

Host::Material& ScoreTowerScore::GetMaterial() {
    return meshRenderer->material();
}

void ScoreTowerScore::Setup(std::int32_t newScore, Host::Material* material) {
    score = newScore;
    text->text = "$" + std::to_string(newScore);
    if (material)
        meshRenderer->SetMaterial(*material);
}

void ScoreTowerScore::SetupRank(std::int32_t newScore, Host::Material* material,
                                const std::string& rankName) {
    score = newScore;
    text->text = rankName;
    if (material)
        meshRenderer->SetMaterial(*material);
    text->alignment = Host::TextAnchor::MiddleCenter;
}

void ScoreTowerScore::SetupHigh(Host::Material* material) {
    // The body's own instance stays alive with its renderer, so it can be given back later.
    originalMaterial = &GetMaterial();
    // Runs after the current material is saved, since it may replace it. It also rewrites the
    // label, so a rank name gives way to the amount.
    Setup(score, material);
    text->alignment = Host::TextAnchor::MiddleRight;
    highScoreText->gameObject().SetActive(true);
}

void ScoreTowerScore::ResetNonHigh() {
    highScoreText->gameObject().SetActive(false);
    // Without an earlier SetupHigh the saved material is null, and the body keeps its look.
    Setup(score, originalMaterial.get());
}

void ScoreTowerScore::Describe(Host::Description<ScoreTowerScore>& d) {
    d.Field("text", &ScoreTowerScore::text);
    d.Field("highScoreText", &ScoreTowerScore::highScoreText);
    d.Field("meshRenderer", &ScoreTowerScore::meshRenderer);
    d.Field("score", &ScoreTowerScore::score);
}
