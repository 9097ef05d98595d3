/*
 * Ties the interface to the host in two independent steps. One fills a component registry with the
 * names of the widgets and their enums; the other gives a world the services that lay the widgets
 * out and answer presses. The first touches only the registry and the second only the world, so
 * they share no state.
 */
#include "host/ui/Register.h"

#include "host/Description.h"
#include "host/World.h"
#include "host/input/InputService.h"
#include "host/ui/ActiveSwitch.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/InterfaceLayout.h"
#include "host/ui/RectTransform.h"
#include "host/ui/ScrollRect.h"
#include "host/ui/Text.h"
#include "host/ui/TextLabel.h"
#include "host/ui/VerticalLayoutGroup.h"

namespace Vintrel::Host {

void RegisterUiComponents(ComponentRegistry& registry) {
    // The strings are separate from the C++ names: renaming an enumerator leaves its registered
    // name as it was, and a new enumerator has no name here until a pair is added.
    registry.AddEnum<TextAnchor>("Vintrel.Host.Ui.TextAnchor",
                                 {{"UpperLeft", TextAnchor::UpperLeft},
                                  {"UpperCenter", TextAnchor::UpperCenter},
                                  {"UpperRight", TextAnchor::UpperRight},
                                  {"MiddleLeft", TextAnchor::MiddleLeft},
                                  {"MiddleCenter", TextAnchor::MiddleCenter},
                                  {"MiddleRight", TextAnchor::MiddleRight},
                                  {"LowerLeft", TextAnchor::LowerLeft},
                                  {"LowerCenter", TextAnchor::LowerCenter},
                                  {"LowerRight", TextAnchor::LowerRight}});
    registry.AddEnum<FontStyle>("Vintrel.Host.Ui.FontStyle",
                                {{"Normal", FontStyle::Normal}, {"Bold", FontStyle::Bold}});
    registry.AddEnum<ImageType>("Vintrel.Host.Ui.ImageType",
                                {{"Simple", ImageType::Simple}, {"Filled", ImageType::Filled}});
    registry.AddEnum<FillMethod>("Vintrel.Host.Ui.FillMethod",
                                 {{"Horizontal", FillMethod::Horizontal},
                                  {"Vertical", FillMethod::Vertical},
                                  {"Radial360", FillMethod::Radial360}});
    registry.Add<Canvas>("Vintrel.Host.Ui.Canvas");
    registry.Add<RectTransform>("Vintrel.Host.Ui.RectTransform");
    registry.Add<Text>("Vintrel.Host.Ui.Text");
    registry.Add<Image>("Vintrel.Host.Ui.Image");
    registry.Add<Button>("Vintrel.Host.Ui.Button");
    registry.Add<ScrollRect>("Vintrel.Host.Ui.ScrollRect");
    registry.Add<VerticalLayoutGroup>("Vintrel.Host.Ui.VerticalLayoutGroup");
    registry.Add<TextLabel>("Vintrel.Host.Ui.TextLabel");
    registry.Add<ActiveSwitch>("Vintrel.Host.Ui.ActiveSwitch");
}

void AddUiServices(World& world) {
    // The input service comes first because the layout's constructor takes it by reference and the
    // layout keeps that reference; one the world already has is used as it is.
    InputService* input = world.FindService<InputService>();
    if (!input)
        input = &world.AddService<InputService>();
    // Checked separately, so a world with only an input service still gets its layout, and a
    // second call adds nothing.
    if (!world.FindService<InterfaceLayout>())
        world.AddService<InterfaceLayout>(*input);
}

}  // namespace Vintrel::Host
