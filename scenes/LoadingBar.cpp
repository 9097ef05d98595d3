#include "scenes/LoadingBar.h"

#include <cmath>

#include "host/World.h"

namespace Vintrel::Utilities {

void LoadingBar::Awake() {
    StartRoutine(StartLoading());
}

void LoadingBar::Update() {
    UpdateFill(GetTimeRemainingFraction());
}

Host::Routine LoadingBar::StartLoading() {
    co_await Host::WaitForSeconds{1};
    const double now = world().time().timeSinceLevelLoad;
    timeToFinish = static_cast<float>(now + world().random().Range(minWaitingTime, maxWaitingTime));
    isLoading = true;
}

float LoadingBar::GetTimeRemainingFraction() const {
    const double elapsed = world().time().timeSinceLevelLoad;
    if (std::isinf(timeToFinish) && timeToFinish > 0)
        return 0;  // not armed yet
    // A finish moment at or before the scene's start (waiting times that add up to 0 or less,
    // or overflow) would divide into NaN or a negative share that never ends the bar: the time
    // is simply over.
    if (!(timeToFinish > 0))
        return 1;
    return static_cast<float>(elapsed / timeToFinish);
}

void LoadingBar::UpdateFill(float progress) {
    if (!isLoading || std::isnan(progress))
        return;
    fillImage->fillAmount = progress;
    if (progress >= 1) {
        isLoading = false;
        onLoadingDone.Raise();
    }
}

void LoadingBar::Describe(Host::Description<LoadingBar>& d) {
    d.Field("fillImage", &LoadingBar::fillImage).Required();
    d.Field("minWaitingTime", &LoadingBar::minWaitingTime);
    d.Field("maxWaitingTime", &LoadingBar::maxWaitingTime);
    d.Field("onLoadingDone", &LoadingBar::onLoadingDone);
    d.Method("UpdateFill", &LoadingBar::UpdateFill);
}

}  // namespace Vintrel::Utilities
