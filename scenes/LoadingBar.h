#pragma once
// The start-up scene's loading bar. One second after it wakes it arms itself with a random
// running time; from then on it shows each progress value it is given (its own elapsed share
// of that time every frame, and a level load's progress), until the first value of 1 or more
// ends it and raises onLoadingDone once.

#include <limits>

#include "core/Notification.h"
#include "host/Description.h"
#include "host/ui/Image.h"

namespace Vintrel::Utilities {

class LoadingBar : public Host::ComponentOf<LoadingBar> {
public:
    Host::Ref<Host::Image> fillImage;  // its fill amount shows the progress
    float minWaitingTime = 6;          // seconds
    float maxWaitingTime = 10;         // seconds
    DesignerEvent onLoadingDone;

    // Runtime: the moment (seconds since the scene loaded, scaled) at which the time-driven
    // fill reaches 1; infinite until the bar is armed, so that its share is 0.
    float timeToFinish = std::numeric_limits<float>::infinity();
    bool isLoading = false;

    // Shown unchanged while the bar is loading; the first value of 1 or more ends the loading.
    void UpdateFill(float progress);

    static void Describe(Host::Description<LoadingBar>& d);

protected:
    void Awake() override;
    void Update() override;

private:
    Host::Routine StartLoading();
    float GetTimeRemainingFraction() const;
};

}  // namespace Vintrel::Utilities
