/*
 * Runs the three host registration functions on one registry and looks types and fields up by
 * their text names, as the table lists them. No world or object is created, so this tests the
 * descriptions alone.
 */
#include <gtest/gtest.h>

#include "host/Description.h"
#include "host/input/Register.h"
#include "host/media/Register.h"
#include "host/ui/Register.h"

using namespace Vintrel::Host;

namespace {

TEST(RegisterTest, EveryWidgetAndMediaComponentIsRegisteredWithItsFields) {
    ComponentRegistry registry;
    RegisterInputComponents(registry);
    RegisterMediaComponents(registry);
    RegisterUiComponents(registry);
    const std::pair<const char*, const char*> fields[] = {
        {"Vintrel.Host.Ui.Canvas", "referenceResolution"},
        {"Vintrel.Host.Ui.RectTransform", "anchoredPosition"},
        {"Vintrel.Host.Ui.Text", "alignment"},
        {"Vintrel.Host.Ui.Image", "fillAmount"},
        {"Vintrel.Host.Ui.Image", "color"},
        {"Vintrel.Host.Ui.Button", "onClick"},
        {"Vintrel.Host.Ui.ScrollRect", "content"},
        {"Vintrel.Host.Ui.VerticalLayoutGroup", "padding"},
        {"Vintrel.Host.Ui.TextLabel", "text"},
        {"Vintrel.Host.Ui.ActiveSwitch", "target"},
        {"Vintrel.Host.Media.Camera", "fieldOfView"},
        {"Vintrel.Host.Media.MeshFilter", "mesh"},
        {"Vintrel.Host.Media.MeshRenderer", "material"},
        {"Vintrel.Host.Media.LineRenderer", "positions"},
        {"Vintrel.Host.Media.ParticleSystem", "startLifetime"},
        {"Vintrel.Host.Media.AudioSource", "clip"},
        {"Vintrel.Host.Media.Animator", "controller"},
    };
    for (auto [type, field] : fields) {
        const ComponentTypeDesc* desc = registry.FindComponent(type);
        // The assertion ends the test on a missing type, because the next line dereferences desc.
        // A missing field only records a failure, so one run reports them all.
        ASSERT_NE(desc, nullptr) << type;
        EXPECT_NE(desc->FindField(field), nullptr) << type << "." << field;
    }
    // Finding the field is not enough here: its described type must also carry this exact name.
    EXPECT_EQ(registry.FindComponent("Vintrel.Host.Ui.Text")->FindField("alignment")->type->name,
              "Vintrel.Host.Ui.TextAnchor");
    // Methods are looked up apart from fields, so the onClick row above does not cover Click.
    EXPECT_NE(registry.FindComponent("Vintrel.Host.Ui.Button")->FindMethod("Click"), nullptr);
}

}  // namespace
