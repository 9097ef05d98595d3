#pragma once
// The score tower at the end of a level: when the runner reaches its foot it stops, takes the
// money stack along and climbs to the floor whose amount is nearest the run price; that floor
// slides out, becomes the high score if the run beat the stored one, the hand approves, and
// the run is completed. The best run price is kept in the preference store and its floor is
// marked when the level opens.

#include <cstdint>
#include <string>

#include "host/Description.h"
#include "host/media/Material.h"

class PlayerController;
class ScoreTowerScore;

class ScoreTowerController : public Vintrel::Host::ComponentOf<ScoreTowerController> {
public:
    float climbSpeed = 3;  // world units a second
    Vintrel::Host::Ref<Vintrel::Host::Material> highScoreMaterial;
    Vintrel::Host::TransformRef moneyStack;
    std::string highScorePrefsKey = "highscore";

    // The floor marked as high score (at wake, or by a record of this run), if any.
    ScoreTowerScore* CurrentHighScore() const;

    static void Describe(Vintrel::Host::Description<ScoreTowerController>& d);

protected:
    void Awake() override;
    void OnTriggerEnter(Vintrel::Host::Collider& other) override;

private:
    Vintrel::Host::Routine GameFinishCoroutine(Vintrel::Host::Ref<PlayerController> player);
    // The active floor nearest `score`, the earlier one in hierarchy order on a tie; null when
    // the tower has no floor.
    ScoreTowerScore* GetScoreTowerScore(std::int32_t score);
    void InitializeHighScore();

    Vintrel::Host::Ref<ScoreTowerScore> currentHighScore;
};
