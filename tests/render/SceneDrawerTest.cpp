// What a world becomes in the draw list: the main camera, drawn meshes and their materials,
// uploaded meshes kept, interface rectangles in framebuffer pixels, and a steady frame that
// allocates nothing.

#include <gtest/gtest.h>

#include <optional>

#include "host/World.h"
#include "host/input/InputService.h"
#include "host/media/Camera.h"
#include "host/media/LineRenderer.h"
#include "host/media/Material.h"
#include "host/media/Mesh.h"
#include "host/media/MeshFilter.h"
#include "host/media/MeshRenderer.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/InterfaceLayout.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Register.h"
#include "host/ui/ScrollRect.h"
#include "host/ui/Text.h"
#include "host/ui/TextLabel.h"
#include "render/Renderer.h"
#include "render/SceneDrawer.h"
#include "render/Window.h"
#include "tests/render/AllocationCounter.h"

namespace Vintrel::Render {
namespace {

class SceneDrawerTest : public ::testing::Test {
protected:
    // One window and one renderer serve the whole suite. Teardown resets them in the reverse
    // order, so the renderer does not outlive the window it was created under.
    static void SetUpTestSuite() {
        WindowOptions o;
        o.width = 270;
        o.height = 480;
        o.visible = false;
        o.samples = 0;
        window_.emplace(o);
        renderer_.emplace();
    }
    static void TearDownTestSuite() {
        renderer_.reset();
        window_.reset();
    }

    SceneDrawerTest() {
        Host::AddUiServices(world);
        // The same size as the last two numbers of screen below. The framebuffer there is 540 x
        // 960, so one game unit is half a framebuffer pixel, and the expected rectangles depend on
        // that.
        world.Service<Host::InputService>().SetScreenSize(1080, 1920);
    }
    Host::GameObject& Shape(const char* name, Host::Mesh& mesh, Color color) {
        Host::GameObject& o = world.CreateObject(name);
        o.AddComponent<Host::MeshFilter>().SetMesh(&mesh);
        o.AddComponent<Host::MeshRenderer>().material().color = color;
        return o;
    }
    Host::GameObject& CameraAt(Vector3 p, int depth) {
        Host::GameObject& o = world.CreateObject("Camera");
        o.transform().SetPosition(p);
        o.AddComponent<Host::Camera>().depth = depth;
        return o;
    }
    // Changes a test makes to the world reach the list only through this call. The step has to
    // come first, because the drawer reads the poses and layout it leaves behind. The same list is
    // refilled each time, so references into it should be taken after the last Build.
    void Build() {
        world.Step(1.0f / 60);  // starts components, lays out the interface
        drawer.Build(world, screen, list);
    }

    // Optional, so that construction waits for SetUpTestSuite instead of happening during static
    // initialisation.
    static inline std::optional<Window> window_;
    static inline std::optional<Renderer> renderer_;
    Host::World world;
    // Dereferences the shared renderer for each test, which is valid only because SetUpTestSuite
    // has filled it by then. It is declared before drawer, which is constructed from it. The
    // callback drops the text it is given.
    SceneResources resources{*renderer_, VINTREL_SOURCE_DIR, [](std::string_view) {}};
    SceneDrawer drawer{resources};
    // The expected rectangles follow from these numbers and not from the 270 x 480 window, since
    // the tests look at the draw list and not at a picture.
    ScreenMapping screen{540, 960, 1080, 1920};
    DrawList list;
    std::unique_ptr<Host::Mesh> cone = Host::Mesh::Builtin("builtin:cone");
};

TEST_F(SceneDrawerTest, TheDeepestActiveCameraDrawsSoSwitchingTheHandCameraOnSwitchesTheView) {
    CameraAt({0, 7, -8}, 0);
    Host::GameObject& hand = CameraAt({0, 2, -1}, 5);
    // With the depth 5 camera inactive, the depth 0 camera is the only candidate. Once it is
    // active again, the higher depth wins although both are active.
    hand.SetActive(false);
    Build();
    EXPECT_EQ(list.camera.position, (Vector3{0, 7, -8}));
    hand.SetActive(true);
    Build();
    EXPECT_EQ(list.camera.position, (Vector3{0, 2, -1}));
}

TEST_F(SceneDrawerTest, ActiveRenderersAreDrawnAtTheirWorldPoseWithTheirMaterial) {
    Host::GameObject& parent = world.CreateObject("Stack");
    parent.transform().SetPosition({1, 0, 5});
    parent.transform().SetLocalScale({2, 2, 2});
    Host::GameObject& shown = Shape("Shown", *cone, {1, 0, 0, 1});
    // The child's local scale stays 1 under the parent, so its world scale becomes the parent's 2.
    // Were its world size kept instead, the scale check below would see 1.
    shown.transform().SetParent(&parent.transform(), false);
    // The parent's scale applies to this offset before its position is added: y is 0 + 2 * 1 = 2,
    // which gives the expected (1, 2, 5).
    shown.transform().SetLocalPosition({0, 1, 0});
    // Two separate ways to be left out: here the object is inactive, and on the next line the
    // object is active but its renderer is disabled.
    Shape("Hidden", *cone, {0, 1, 0, 1}).SetActive(false);
    Shape("Off", *cone, {0, 0, 1, 1}).GetComponent<Host::MeshRenderer>()->SetEnabled(false);
    Build();
    ASSERT_EQ(list.meshes.size(), 1u);
    const MeshInstance& m = list.meshes[0];
    // A builtin mesh resolves to the renderer's own primitive.
    EXPECT_EQ(m.mesh, PrimitiveMesh(Primitive::Cone));
    EXPECT_EQ(m.position, (Vector3{1, 2, 5}));
    EXPECT_EQ(m.scale, (Vector3{2, 2, 2}));
    EXPECT_EQ(m.color, (Color{1, 0, 0, 1}));
}

TEST_F(SceneDrawerTest, AMeshFromAFileIsUploadedOnceAndAgainWhenItsOwnCopyChangesSize) {
    Host::Mesh tri;
    tri.SetAssetPath("meshes/tri.obj");
    tri.vertices = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    tri.triangles = {0, 1, 2};
    Host::GameObject& a = Shape("A", tri, Color::White());
    Shape("B", tri, Color::White());
    Build();
    // The second build shows that the upload outlives a frame: two objects over two builds still
    // count as one uploaded mesh.
    Build();
    ASSERT_EQ(list.meshes.size(), 2u);
    EXPECT_EQ(resources.uploadedMeshCount(), 1u);
    EXPECT_EQ(list.meshes[0].mesh, list.meshes[1].mesh);
    EXPECT_NE(list.meshes[0].mesh, PrimitiveMesh(Primitive::Cone));
    // Asking the filter for its mesh this way gives A a copy of its own, so the edits below leave
    // B on the shared upload. That is why the two handles differ at the end.
    Host::Mesh& own = a.GetComponent<Host::MeshFilter>()->mesh();
    own.vertices.push_back({1, 1, 0});
    // Index 3 is the vertex just pushed. The copy goes from 3 vertices and 3 indices to 4 and 6,
    // and this change of size is what leads to the second upload.
    own.triangles.insert(own.triangles.end(), {1, 3, 2});
    Build();
    EXPECT_EQ(resources.uploadedMeshCount(), 2u);
    EXPECT_NE(list.meshes[0].mesh, list.meshes[1].mesh);
}

TEST_F(SceneDrawerTest, InterfaceElementsLandInFramebufferPixelsInDrawingOrder) {
    Host::GameObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<Host::Canvas>();
    canvas.AddComponent<Host::RectTransform>();
    Host::GameObject& bar = world.CreateObject("Bar", &canvas.transform());
    auto& barRect = bar.AddComponent<Host::RectTransform>();
    barRect.sizeDelta = {400, 100};
    // The centre lies 500 units above the middle of the canvas, at 480 + 250 = 730 framebuffer
    // pixels. Half of the 50 pixel height below that puts the bottom edge at 705.
    barRect.SetAnchoredPosition({0, 500});
    auto& image = bar.AddComponent<Host::Image>();
    image.type = Host::ImageType::Filled;
    image.fillAmount = 1.7f;  // drawn clamped
    auto& button = bar.AddComponent<Host::Button>();
    button.targetGraphic = &image;
    button.interactable = false;
    Host::GameObject& label = world.CreateObject("Label", &bar.transform());
    label.AddComponent<Host::RectTransform>().sizeDelta = {400, 100};
    auto& text = label.AddComponent<Host::Text>();
    text.text = "<b>$12</b>";
    text.fontSize = 60;
    text.alignment = Host::TextAnchor::UpperRight;
    text.outlineWidth = 6;
    text.outlineColor = {0, 0, 0.4f, 0.5f};
    // The outline's own alpha of 0.5 is multiplied by this one, giving the 0.25 expected below.
    text.color.a = 0.5f;
    Build();
    // The canvas object has no graphic and adds no item. The bar comes before its child label, so
    // the label is drawn on top.
    ASSERT_EQ(list.canvas.size(), 2u);
    const CanvasItem& i = list.canvas[0];
    EXPECT_EQ(i.kind, CanvasItemKind::Image);
    // 1080 x 1920 reference on a 540 x 960 framebuffer: half size, centred, 500 units up.
    EXPECT_EQ(i.rect, (Rect{170, 705, 200, 50}));
    EXPECT_FLOAT_EQ(i.fillAmount, 1);
    EXPECT_LT(i.color.a, 1) << "a button that does not click fades its graphic";
    const CanvasItem& t = list.canvas[1];
    EXPECT_EQ(t.kind, CanvasItemKind::Text);
    EXPECT_EQ(t.text, "$12");
    EXPECT_TRUE(t.bold);
    EXPECT_FLOAT_EQ(t.fontSize, 30);
    EXPECT_FLOAT_EQ(t.outlineWidth, 3) << "the outline scales with the canvas";
    EXPECT_FLOAT_EQ(t.outlineColor.b, 0.4f);
    EXPECT_FLOAT_EQ(t.outlineColor.a, 0.25f) << "the outline fades with its text";
    EXPECT_EQ(t.horizontalAlign, HorizontalAlign::Right);
    EXPECT_EQ(t.verticalAlign, VerticalAlign::Top);
    // The items are already in framebuffer pixels, so the reference width is the framebuffer's 540
    // and not the game's 1080. With 1080 they would be scaled a second time.
    EXPECT_EQ(list.canvasSettings.referenceWidth, 540);
}

// Everything below a scroll view carries its viewport as the clip; the view itself and its
// siblings do not.
TEST_F(SceneDrawerTest, AScrollViewsContentIsClippedToItsViewport) {
    Host::GameObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<Host::Canvas>();
    canvas.AddComponent<Host::RectTransform>();
    Host::GameObject& view = world.CreateObject("View", &canvas.transform());
    view.AddComponent<Host::RectTransform>().sizeDelta = {400, 200};
    view.AddComponent<Host::Image>();
    // No separate viewport is assigned, so the clip expected below is the view's own rectangle.
    auto& scroll = view.AddComponent<Host::ScrollRect>();
    Host::GameObject& content = world.CreateObject("Content", &view.transform());
    auto& contentRect = content.AddComponent<Host::RectTransform>();
    contentRect.sizeDelta = {400, 1000};
    scroll.content = &contentRect;
    content.AddComponent<Host::Image>();
    Host::GameObject& beside = world.CreateObject("Beside", &canvas.transform());
    beside.AddComponent<Host::RectTransform>().sizeDelta = {100, 100};
    beside.AddComponent<Host::Image>();
    Build();
    // The order is view, content, beside. The last is created after the content but outside the
    // view, which shows that the clip ends with the view's subtree.
    ASSERT_EQ(list.canvas.size(), 3u);
    EXPECT_FALSE(list.canvas[0].clip.has_value()) << "the view's own background";
    ASSERT_TRUE(list.canvas[1].clip.has_value());
    // The 400 x 200 view centred on a 540 x 960 framebuffer at half scale.
    EXPECT_EQ(*list.canvas[1].clip, (Rect{170, 430, 200, 100}));
    EXPECT_EQ(list.canvas[1].rect.height, 500) << "the content keeps its size, only clipped";
    EXPECT_FALSE(list.canvas[2].clip.has_value());
}

TEST_F(SceneDrawerTest, ASteadyFrameBuildsWithoutAllocating) {
    CameraAt({0, 7, -8}, 0);
    for (int i = 0; i < 50; ++i)
        Shape("Cone", *cone, Color::White()).transform().SetPosition({0, 0, static_cast<float>(i)});
    Host::GameObject& gate = world.CreateObject("Gate");
    // Long enough not to fit a string's internal buffer in common libraries, so a fresh copy in
    // each frame would show up in the allocation count.
    gate.AddComponent<Host::TextLabel>().text = "a label longer than a short string";
    auto& line = gate.AddComponent<Host::LineRenderer>();
    line.useWorldSpace = false;
    line.positions = {{0, 0, 0}, {0, 0, 10}, {1, 0, 20}};
    Host::GameObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<Host::Canvas>();
    canvas.AddComponent<Host::RectTransform>();
    Host::GameObject& price = world.CreateObject("Price", &canvas.transform());
    price.AddComponent<Host::RectTransform>();
    price.AddComponent<Host::Text>().text = "<color=#00ff00>a price text in a tag</color>";
    Build();
    // The builds before the count let the list and the drawer's caches grow to their working size,
    // so that only a repeated frame is measured.
    drawer.Build(world, screen, list);
    const std::size_t before = AllocationCount();
    // Calls the drawer directly, which keeps any allocations of the world's step out of the count.
    drawer.Build(world, screen, list);
    EXPECT_EQ(AllocationCount() - before, 0u);
    // These sizes show that the zero above was reached with every kind of item present and not
    // with an empty list.
    EXPECT_EQ(list.meshes.size(), 50u);
    ASSERT_EQ(list.lines.size(), 1u);
    EXPECT_EQ(list.lines[0].points.size(), 3u);
    EXPECT_EQ(list.labels.size(), 1u);
    EXPECT_EQ(list.canvas.size(), 1u);
}

}  // namespace
}  // namespace Vintrel::Render
