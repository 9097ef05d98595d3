#pragma once
// Draws a DrawList with OpenGL ES 3.0: lit meshes, then unlit ribbons, particles and labels in the
// world, then the interface canvas on top. Owns every GPU object it hands out a handle for.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <GLES3/gl3.h>

#include "render/DrawList.h"
#include "render/Font.h"
#include "render/InstanceBatches.h"
#include "render/Mesh.h"
#include "render/MipChain.h"

namespace Vintrel::Render {

struct RendererOptions {
    std::string regularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::string boldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
};

// The two faces baked, with their atlases' mip chains: CPU work that needs no OpenGL context, so
// it may run on any thread (the front end bakes them while its window opens).
struct RendererFaces {
    Font regular, bold;
    MipChain regularAtlas, boldAtlas;
};
RendererFaces BakeFaces(const RendererOptions& options = {});

// How the canvas maps to a framebuffer: canvas pixel * scale = framebuffer pixel.
struct CanvasMetrics {
    float scale = 1;
    float width = 0, height = 0;  // of the canvas, in canvas pixels
};
CanvasMetrics MeasureCanvas(const CanvasSettings& settings, int framebufferWidth,
                            int framebufferHeight);

struct RenderStats {
    int drawCalls = 0;
    int meshesDrawn = 0;
};

class Renderer {
public:
    // Needs the current OpenGL ES 3.0 context of a Window, which must outlive the Renderer.
    // Throws std::runtime_error when a font or a shader cannot be made.
    explicit Renderer(const RendererOptions& options = {});
    // With a program cache file (ProgramCache.h), the programs linked at an earlier start are
    // taken from it, and it is written when one had to be compiled.
    explicit Renderer(RendererFaces faces, const std::filesystem::path& programCache = {});
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Throws std::invalid_argument when an index points past the vertices.
    MeshHandle UploadMesh(const MeshData& mesh);
    // RGBA8 pixels, top row first; texture coordinate (0, 0) is the image's bottom-left corner.
    // Throws std::invalid_argument when the pixel count does not match the size.
    TextureHandle UploadTexture(int width, int height, std::span<const std::uint8_t> rgba);
    // Reads a PNG file (Host::DecodePicture); throws std::runtime_error naming the file when it
    // cannot.
    TextureHandle LoadTexture(const std::string& path);

    // Draws into the current framebuffer of the given size. Throws std::invalid_argument for a
    // handle this renderer did not make.
    void Draw(const DrawList& list, int framebufferWidth, int framebufferHeight);
    const RenderStats& LastStats() const { return stats_; }
    // Of the renderer's programs, how many came from the program cache.
    int ProgramsFromCache() const { return programsFromCache_; }

    Font& RegularFont() { return regular_; }
    Font& BoldFont() { return bold_; }

private:
    struct GpuMesh {
        GLuint vertexBuffer = 0, indexBuffer = 0;
        GLsizei indexCount = 0;
        float radius = 0;  // of the sphere round the mesh's origin that holds its vertices
    };
    // Where the k-th run of a frame draws from: a vertex array reading one mesh and an instance
    // buffer of its own. GL ES 3.0 has no base instance, and re-pointing attributes makes the
    // driver rebuild its vertex fetch, so a steady frame finds each slot already set up.
    struct RunSlot {
        GLuint vertexArray = 0, instanceBuffer = 0;
        std::size_t capacity = 0;  // instances the buffer holds
        MeshHandle mesh;           // the mesh the vertex array reads
        GLsizei indexCount = 0;
    };
    struct FlatVertex {
        float x, y, z, u, v, r, g, b, a;
    };
    // A run of flat vertices drawn with one texture and mode.
    struct Batch {
        GLint first;
        GLsizei count;
        GLuint texture;
        int mode;
        bool depthTest;
        std::optional<Rect> clip;  // scissor rectangle in framebuffer pixels
        Color outlineColor;        // outlined glyphs: the rim's colour
        Float2 outlineStep;        // and its width in atlas texture coordinates
    };

    const GpuMesh& MeshFor(MeshHandle h) const;
    GLuint TextureFor(TextureHandle h) const;
    void AttachMesh(RunSlot& slot, MeshHandle mesh);
    void UploadRuns();
    void DrawRuns(std::size_t firstRun, std::size_t endRun);
    void AddQuad(Vector3 origin, Vector3 ax, Vector3 ay, Float2 uv0, Float2 uv1, Color c,
                 GLuint texture, int mode, bool depthTest);
    // Triangles from the centre of r to its edge, covering `fill` of a clockwise turn from
    // twelve o'clock; texture coordinates follow the position within r.
    void AddPie(const Rect& r, float fill, Color c, GLuint texture);
    // With outlineWidth > 0 (layout units) every glyph's quad grows by that much on each side and
    // the shader draws a rim of outlineColor round the glyph's coverage, in one layer, so that a
    // fading text fades its rim with it.
    void AddText(Font& font, GLuint atlas, const TextBlock& block, Vector3 origin, Vector3 ax,
                 Vector3 ay, Color c, bool depthTest, float outlineWidth = 0,
                 Color outlineColor = {});
    void BuildWorldBatches(const DrawList& list);
    void BuildCanvasBatches(const DrawList& list);
    void FlushFlat(const float* viewProjection);

    Font regular_, bold_;
    GLuint regularAtlas_ = 0, boldAtlas_ = 0, whiteTexture_ = 0;
    GLuint litProgram_ = 0, flatProgram_ = 0, outlineProgram_ = 0;
    GLuint flatArray_ = 0, flatBuffer_ = 0;
    std::size_t flatCapacity_ = 0;  // vertices the buffer holds
    std::vector<RunSlot> slots_;
    std::vector<GpuMesh> meshes_;  // handle id - 1
    // By built-in primitive: the meshes drawn for it far away and at a middle distance (none for
    // the flat ones).
    std::array<MeshHandle, static_cast<std::size_t>(Primitive::Quad) + 1> distant_{}, middle_{};
    std::vector<GLuint> textures_;  // handle id - 1
    // Scratch kept across frames so that a steady frame does not allocate.
    std::vector<FlatVertex> flat_;
    std::vector<Batch> batches_;
    std::vector<GlyphQuad> glyphs_;
    std::vector<std::uint32_t> opaque_, transparent_;
    std::vector<float> depth_;
    std::vector<MeshInstance> drawn_;  // the list's meshes, distant ones in their distant form
    std::vector<InstanceData> instances_;
    std::vector<InstanceRun> runs_;
    Vector3 cameraRight_, cameraUp_, cameraPosition_, cameraForward_;
    float tanHalfFov_ = 1;
    std::optional<Rect> clip_;  // the canvas item being added is cut to this
    Color outlineColor_;        // of the outlined glyphs being added
    Float2 outlineStep_;
    RenderStats stats_;
    int programsFromCache_ = 0;
    struct Uniforms {
        GLint viewProjection, texture, hasTexture, toLight, lightColor, ambient, cameraPosition,
            fog;
        GLint flatViewProjection, flatTexture, flatMode;
        GLint outlineViewProjection, outlineTexture, outlineColor, outlineStep;
    } u_{};
};

}  // namespace Vintrel::Render
