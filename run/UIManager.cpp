/*
 * Opens the popup for the run's outcome, then hides the listed in-run objects; both outcomes share
 * the same two steps.
 */
#include "run/UIManager.h"

void UIManager::ShowCompleteUI() {
    ShowPopup(*completeUI);
    HideObjectsOnEndGame();
}

void UIManager::ShowFailUI() {
    ShowPopup(*failUI);
    HideObjectsOnEndGame();
}

void UIManager::ShowPopup(Vintrel::Host::GameObject& popupObject) {
    popupObject.SetActive(true);
}

void UIManager::HideObjectsOnEndGame() {
    for (auto& o : objectsToHideOnEnd) {
        // Unset entries are skipped, so one empty slot does not stop the rest.
        if (o)
            o->SetActive(false);
    }
}

void UIManager::Describe(Vintrel::Host::Description<UIManager>& d) {
    d.Heading("UI Elements");
    d.Field("completeUI", &UIManager::completeUI).Required();
    d.Field("failUI", &UIManager::failUI).Required();
    d.Field("objectsToHideOnEnd", &UIManager::objectsToHideOnEnd);
}
