/*
 * Both popups are required references, since showing one dereferences it without a check. The list
 * of objects to hide may be empty or contain unset entries.
 */
#pragma once
// Shows the complete or fail popup and hides the in-run interface.

#include <vector>

#include "host/Description.h"

class UIManager : public Vintrel::Host::ComponentOf<UIManager> {
public:
    Vintrel::Host::Ref<Vintrel::Host::GameObject> completeUI;
    Vintrel::Host::Ref<Vintrel::Host::GameObject> failUI;
    std::vector<Vintrel::Host::Ref<Vintrel::Host::GameObject>> objectsToHideOnEnd;

    void ShowCompleteUI();
    void ShowFailUI();

    static void Describe(Vintrel::Host::Description<UIManager>& d);

private:
    void ShowPopup(Vintrel::Host::GameObject& popupObject);
    void HideObjectsOnEndGame();
};
