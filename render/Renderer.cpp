#include "render/Renderer.h"

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <future>
#include <stdexcept>
#include <string>
#include <vector>

#include "render/Frustum.h"
#include "render/GlProgram.h"
#include "render/Matrix4.h"
#include "render/MipChain.h"
#include "render/ProgramCache.h"
#include "render/Shaders.h"

#include "host/media/Picture.h"
#include "host/platform/Files.h"

namespace Vintrel::Render {
namespace {

enum FlatMode { kPlain = 0, kTextured = 1, kGlyphs = 2, kDot = 3, kOutlinedGlyphs = 4 };

// The widest rim, in atlas texels: the shader looks this far past a glyph's box, which the
// font's padding between glyphs must cover twice over.
constexpr float kMaxOutlineTexels = 5;

// Attribute locations of the lit program's per-instance values (a matrix takes one per column).
constexpr GLuint kModelAttribute = 3, kNormalAttribute = 7, kColorAttribute = 10,
                 kUvOffsetAttribute = 11;
constexpr GLuint kFirstInstanceAttribute = kModelAttribute, kEndInstanceAttributes = 12;

// A software OpenGL driver allocates and frees its vertex buffers on every draw. With the C
// library's default, the freed top of the heap goes back to the system each frame and comes back
// as fresh pages to fault in, which costs about half of a busy frame. Keep it.
void KeepFreedHeap() {
    constexpr int kKeep = 64 << 20;
    static const bool done = (mallopt(M_TRIM_THRESHOLD, kKeep), true);
    (void)done;
}

// The texture is left bound.
GLuint UploadMipChain(GLenum internalFormat, GLenum format, const MipChain& chain) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    int w = chain.width, h = chain.height;
    for (std::size_t mip = 0; mip < chain.levels.size(); ++mip) {
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(mip), static_cast<GLint>(internalFormat), w,
                     h, 0, format, GL_UNSIGNED_BYTE, chain.levels[mip].data());
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return t;
}

GLuint UploadAtlas(const MipChain& atlas) {
    const GLuint t = UploadMipChain(GL_R8, GL_RED, atlas);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

// A face and its atlas's mip chain.
std::pair<Font, MipChain> BakeFace(const std::string& path) {
    Font font = Font::Load(path);
    MipChain atlas = BuildMipChain(font.AtlasWidth(), font.AtlasHeight(), 1, font.TakeAtlas());
    return {std::move(font), std::move(atlas)};
}

}  // namespace

CanvasMetrics MeasureCanvas(const CanvasSettings& s, int fw, int fh) {
    const float w = static_cast<float>(std::max(fw, 1));
    const float h = static_cast<float>(std::max(fh, 1));
    const float scale = std::min(w / s.referenceWidth, h / s.referenceHeight);
    return {scale, w / scale, h / scale};
}

// The two faces take a rasteriser's while each: the bold one bakes on a thread of its own
// meanwhile (the browser build has none to spare).
RendererFaces BakeFaces(const RendererOptions& options) {
#if defined(__EMSCRIPTEN__)
    auto bold = BakeFace(options.boldFont);
#else
    auto baking =
        std::async(std::launch::async, [path = options.boldFont] { return BakeFace(path); });
#endif
    auto regular = BakeFace(options.regularFont);
#if !defined(__EMSCRIPTEN__)
    auto bold = baking.get();
#endif
    return {std::move(regular.first), std::move(bold.first), std::move(regular.second),
            std::move(bold.second)};
}

Renderer::Renderer(const RendererOptions& options) : Renderer(BakeFaces(options)) {}

Renderer::Renderer(RendererFaces faces, const std::filesystem::path& programCache)
    : regular_(std::move(faces.regular)), bold_(std::move(faces.bold)) {
    KeepFreedHeap();
    {
        // The flat and outlined-glyph programs share their vertex shader: when both are
        // compiled, it is compiled once.
        ProgramCache programs(programCache);
        litProgram_ = programs.Program({"lit", Shaders::kLitVertex, Shaders::kLitFragment});
        flatProgram_ = programs.Program({"flat", Shaders::kFlatVertex, Shaders::kFlatFragment});
        outlineProgram_ = programs.Program(
            {"outlined glyph", Shaders::kFlatVertex, Shaders::kOutlinedGlyphFragment});
        programs.Save();
        programsFromCache_ = programs.loaded();
    }
    const auto lit = [&](const char* n) { return glGetUniformLocation(litProgram_, n); };
    const auto flat = [&](const char* n) { return glGetUniformLocation(flatProgram_, n); };
    const auto outline = [&](const char* n) { return glGetUniformLocation(outlineProgram_, n); };
    u_ = {lit("uViewProjection"),  lit("uTexture"),
          lit("uHasTexture"),      lit("uToLight"),
          lit("uLightColor"),      lit("uAmbient"),
          lit("uCameraPosition"),  lit("uFog"),
          flat("uViewProjection"), flat("uTexture"),
          flat("uMode"),           outline("uViewProjection"),
          outline("uTexture"),     outline("uOutlineColor"),
          outline("uOutlineStep")};
    // Untextured draws sample this one: with no texture on the unit, the software driver makes
    // a shader variant of its own for them, and cannot keep it in its shader cache, so it
    // compiled one afresh at every start (30 to 70 ms in the first frame). It is 2 x 2 texels
    // with a level below, sampled like the mipmapped power-of-two pictures of the interface
    // (which repeat too), so that the interface's plain quads share their shader variant
    // instead of loading one of their own in the first frame.
    whiteTexture_ = UploadMipChain(GL_RGBA8, GL_RGBA,
                                   BuildMipChain(2, 2, 4, std::vector<std::uint8_t>(16, 255)));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    regularAtlas_ = UploadAtlas(faces.regularAtlas);
    boldAtlas_ = UploadAtlas(faces.boldAtlas);

    glGenVertexArrays(1, &flatArray_);
    glGenBuffers(1, &flatBuffer_);
    glBindVertexArray(flatArray_);
    glBindBuffer(GL_ARRAY_BUFFER, flatBuffer_);
    const auto stride = static_cast<GLsizei>(sizeof(FlatVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(FlatVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(FlatVertex, r)));
    glBindVertexArray(0);

    // Built-in primitives take the first handles, in the order of the Primitive enumeration.
    for (auto p : {Primitive::Box, Primitive::Cylinder, Primitive::Cone, Primitive::Sphere,
                   Primitive::Plane, Primitive::Quad}) {
        UploadMesh(MakePrimitive(p));
    }
    // The distant and middle forms of the round ones follow.
    for (auto p : {Primitive::Cylinder, Primitive::Cone, Primitive::Sphere})
        distant_[static_cast<std::size_t>(p)] = UploadMesh(MakeDistantPrimitive(p));
    for (auto p : {Primitive::Cylinder, Primitive::Cone, Primitive::Sphere})
        middle_[static_cast<std::size_t>(p)] = UploadMesh(MakeMiddlePrimitive(p));
}

Renderer::~Renderer() {
    for (const GpuMesh& m : meshes_) {
        glDeleteBuffers(1, &m.vertexBuffer);
        glDeleteBuffers(1, &m.indexBuffer);
    }
    if (!textures_.empty()) {
        glDeleteTextures(static_cast<GLsizei>(textures_.size()), textures_.data());
    }
    glDeleteTextures(1, &regularAtlas_);
    glDeleteTextures(1, &boldAtlas_);
    glDeleteTextures(1, &whiteTexture_);
    glDeleteVertexArrays(1, &flatArray_);
    glDeleteBuffers(1, &flatBuffer_);
    for (const RunSlot& slot : slots_) {
        glDeleteVertexArrays(1, &slot.vertexArray);
        glDeleteBuffers(1, &slot.instanceBuffer);
    }
    glDeleteProgram(litProgram_);
    glDeleteProgram(flatProgram_);
    glDeleteProgram(outlineProgram_);
}

MeshHandle Renderer::UploadMesh(const MeshData& mesh) {
    for (std::uint32_t i : mesh.indices) {
        if (i >= mesh.vertices.size()) {
            throw std::invalid_argument("mesh index " + std::to_string(i) + " is past its " +
                                        std::to_string(mesh.vertices.size()) + " vertices");
        }
    }
    GpuMesh g;
    glGenBuffers(1, &g.vertexBuffer);
    glGenBuffers(1, &g.indexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, g.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(Vertex)),
                 mesh.vertices.data(), GL_STATIC_DRAW);
    // No vertex array is bound, so this does not disturb one's index buffer.
    glBindVertexArray(0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    g.indexCount = static_cast<GLsizei>(mesh.indices.size());
    for (const Vertex& v : mesh.vertices)
        g.radius = std::max(g.radius, v.position.Magnitude());
    meshes_.push_back(g);
    return {static_cast<std::uint32_t>(meshes_.size())};
}

TextureHandle Renderer::UploadTexture(int width, int height, std::span<const std::uint8_t> rgba) {
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        throw std::invalid_argument("texture of " + std::to_string(width) + " x " +
                                    std::to_string(height) + " needs " +
                                    std::to_string(std::max(width, 0) * std::max(height, 0) * 4) +
                                    " bytes of RGBA, got " + std::to_string(rgba.size()));
    }
    // Rows go in bottom first so that texture coordinate (0, 0) is the bottom-left corner.
    const auto rowBytes = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> flipped(rgba.size());
    for (int y = 0; y < height; ++y) {
        std::copy_n(rgba.data() + static_cast<std::size_t>(height - 1 - y) * rowBytes, rowBytes,
                    flipped.data() + static_cast<std::size_t>(y) * rowBytes);
    }
    // The mip chain is built here: the driver's own mipmapping compiles a blit shader at every
    // start, about 100 ms for a small picture on a software driver.
    const GLuint t =
        UploadMipChain(GL_RGBA8, GL_RGBA, BuildMipChain(width, height, 4, std::move(flipped)));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    textures_.push_back(t);
    return {static_cast<std::uint32_t>(textures_.size())};
}

TextureHandle Renderer::LoadTexture(const std::string& path) {
    const std::string bytes = Host::ReadFile(path);
    const Host::Picture picture = Host::DecodePicture(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), path);
    return UploadTexture(picture.width, picture.height, picture.rgba);
}

const Renderer::GpuMesh& Renderer::MeshFor(MeshHandle h) const {
    if (h.id == 0 || h.id > meshes_.size()) {
        throw std::invalid_argument("draw list names mesh " + std::to_string(h.id) +
                                    ", which this renderer did not make");
    }
    return meshes_[h.id - 1];
}

GLuint Renderer::TextureFor(TextureHandle h) const {
    if (h.id == 0)
        return 0;
    if (h.id > textures_.size()) {
        throw std::invalid_argument("draw list names texture " + std::to_string(h.id) +
                                    ", which this renderer did not make");
    }
    return textures_[h.id - 1];
}

void Renderer::AttachMesh(RunSlot& slot, MeshHandle mesh) {
    const GpuMesh& g = MeshFor(mesh);
    glBindVertexArray(slot.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, g.vertexBuffer);
    const auto attribute = [](GLuint location, GLint size, GLsizei stride, std::size_t offset) {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offset));
    };
    const auto vertex = static_cast<GLsizei>(sizeof(Vertex));
    attribute(0, 3, vertex, offsetof(Vertex, position));
    attribute(1, 3, vertex, offsetof(Vertex, normal));
    attribute(2, 2, vertex, offsetof(Vertex, uv));
    glBindBuffer(GL_ARRAY_BUFFER, slot.instanceBuffer);
    const auto instance = static_cast<GLsizei>(sizeof(InstanceData));
    for (GLuint c = 0; c < 4; ++c) {
        attribute(kModelAttribute + c, 4, instance, offsetof(InstanceData, model) + c * 16);
    }
    for (GLuint c = 0; c < 3; ++c) {
        attribute(kNormalAttribute + c, 3, instance, offsetof(InstanceData, normal) + c * 12);
    }
    attribute(kColorAttribute, 4, instance, offsetof(InstanceData, color));
    attribute(kUvOffsetAttribute, 2, instance, offsetof(InstanceData, uvOffset));
    for (GLuint a = kFirstInstanceAttribute; a < kEndInstanceAttributes; ++a) {
        glVertexAttribDivisor(a, 1);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indexBuffer);
    glBindVertexArray(0);
    slot.mesh = mesh;
    slot.indexCount = g.indexCount;
}

void Renderer::UploadRuns() {
    while (slots_.size() < runs_.size()) {
        RunSlot slot;
        glGenVertexArrays(1, &slot.vertexArray);
        glGenBuffers(1, &slot.instanceBuffer);
        slots_.push_back(slot);
    }
    for (std::size_t k = 0; k < runs_.size(); ++k) {
        const InstanceRun& run = runs_[k];
        RunSlot& slot = slots_[k];
        TextureFor(run.texture);  // refuses an unknown handle before anything is drawn
        if (slot.mesh != run.mesh)
            AttachMesh(slot, run.mesh);
        glBindBuffer(GL_ARRAY_BUFFER, slot.instanceBuffer);
        if (run.count > slot.capacity) {
            slot.capacity = std::max<std::size_t>(run.count, slot.capacity * 2);
            glBufferData(GL_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(slot.capacity * sizeof(InstanceData)), nullptr,
                         GL_STREAM_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0,
                        static_cast<GLsizeiptr>(run.count * sizeof(InstanceData)),
                        instances_.data() + run.first);
    }
}

void Renderer::DrawRuns(std::size_t firstRun, std::size_t endRun) {
    for (std::size_t k = firstRun; k < endRun; ++k) {
        const InstanceRun& run = runs_[k];
        const GLuint texture = TextureFor(run.texture);
        glUniform1i(u_.hasTexture, texture != 0);
        glBindTexture(GL_TEXTURE_2D, texture ? texture : whiteTexture_);
        glBindVertexArray(slots_[k].vertexArray);
        glDrawElementsInstanced(GL_TRIANGLES, slots_[k].indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(run.count));
        ++stats_.drawCalls;
        stats_.meshesDrawn += static_cast<int>(run.count);
    }
}

void Renderer::AddQuad(Vector3 o, Vector3 ax, Vector3 ay, Float2 uv0, Float2 uv1, Color c,
                       GLuint texture, int mode, bool depthTest) {
    const bool outlined = mode == kOutlinedGlyphs;
    if (batches_.empty() || batches_.back().texture != texture || batches_.back().mode != mode ||
        batches_.back().depthTest != depthTest || batches_.back().clip != clip_ ||
        (outlined && (batches_.back().outlineColor != outlineColor_ ||
                      batches_.back().outlineStep != outlineStep_))) {
        batches_.push_back({static_cast<GLint>(flat_.size()), 0, texture, mode, depthTest, clip_,
                            outlineColor_, outlineStep_});
    }
    const Vector3 p[4] = {o, o + ax, o + ax + ay, o + ay};
    const Float2 uv[4] = {uv0, {uv1.x, uv0.y}, uv1, {uv0.x, uv1.y}};
    for (int k : {0, 1, 2, 0, 2, 3}) {
        flat_.push_back({p[k].x, p[k].y, p[k].z, uv[k].x, uv[k].y, c.r, c.g, c.b, c.a});
    }
    batches_.back().count += 6;
}

void Renderer::AddPie(const Rect& r, float fill, Color c, GLuint texture) {
    const int mode = texture ? kTextured : kPlain;
    if (batches_.empty() || batches_.back().texture != texture || batches_.back().mode != mode ||
        batches_.back().depthTest) {
        batches_.push_back({static_cast<GLint>(flat_.size()), 0, texture, mode, false});
    }
    const float hw = r.width / 2, hh = r.height / 2;
    const float cx = r.x + hw, cy = r.y + hh;
    // The point of the rectangle's edge in the direction `angle`, clockwise from straight up.
    constexpr float kFar = 1e30f;
    auto edge = [&](float angle) {
        const float dx = std::sin(angle), dy = std::cos(angle);
        const float tx = std::abs(dx) > 1e-6f ? hw / std::abs(dx) : kFar;
        const float ty = std::abs(dy) > 1e-6f ? hh / std::abs(dy) : kFar;
        const float t = std::min(tx, ty);
        return Float2{cx + dx * t, cy + dy * t};
    };
    auto vertex = [&](Float2 p) {
        const float u = r.width > 0 ? (p.x - r.x) / r.width : 0;
        const float v = r.height > 0 ? (p.y - r.y) / r.height : 0;
        flat_.push_back({p.x, p.y, 0, u, v, c.r, c.g, c.b, c.a});
    };
    // Between the corners the edge is straight, so one triangle per stretch is exact.
    constexpr float kTurn = 6.28318530718f;
    const float corner = std::atan2(hw, hh);
    const float stops[] = {corner, kTurn / 2 - corner, kTurn / 2 + corner, kTurn - corner, kTurn};
    const float end = fill * kTurn;
    float from = 0;
    for (const float stop : stops) {
        const float to = std::min(stop, end);
        if (to > from) {
            // Counter-clockwise on screen, as the quads are.
            vertex({cx, cy});
            vertex(edge(to));
            vertex(edge(from));
            batches_.back().count += 3;
        }
        from = to;
        if (stop >= end)
            break;
    }
}

void Renderer::AddText(Font& font, GLuint atlas, const TextBlock& block, Vector3 origin, Vector3 ax,
                       Vector3 ay, Color c, bool depthTest, float outlineWidth,
                       Color outlineColor) {
    glyphs_.clear();
    font.Layout(block, glyphs_);
    if (outlineWidth <= 0 || outlineColor.a <= 0) {
        for (const GlyphQuad& q : glyphs_) {
            AddQuad(origin + ax * q.x0 + ay * q.y0, ax * (q.x1 - q.x0), ay * (q.y1 - q.y0),
                    {q.u0, q.v0}, {q.u1, q.v1}, c, atlas, kGlyphs, depthTest);
        }
        return;
    }
    // Every glyph of the block has the same texels per layout unit. A rim wider than the
    // padding between glyphs allows is cut to it.
    float texelsPerUnit = 0;
    for (const GlyphQuad& q : glyphs_) {
        if (q.y1 > q.y0) {
            texelsPerUnit =
                std::abs(q.v1 - q.v0) / (q.y1 - q.y0) * static_cast<float>(font.AtlasHeight());
            break;
        }
    }
    const float w =
        texelsPerUnit > 0 ? std::min(outlineWidth, kMaxOutlineTexels / texelsPerUnit) : 0;
    outlineColor_ = outlineColor;
    // Atlas texels are square: the same step across and down, in texture coordinates.
    outlineStep_ = {w * texelsPerUnit / static_cast<float>(font.AtlasWidth()),
                    w * texelsPerUnit / static_cast<float>(font.AtlasHeight())};
    for (const GlyphQuad& q : glyphs_) {
        // Texture coordinates per layout unit, signed as the quad's corners map to the atlas.
        const float du = q.x1 > q.x0 ? (q.u1 - q.u0) / (q.x1 - q.x0) : 0;
        const float dv = q.y1 > q.y0 ? (q.v1 - q.v0) / (q.y1 - q.y0) : 0;
        AddQuad(origin + ax * (q.x0 - w) + ay * (q.y0 - w), ax * (q.x1 - q.x0 + 2 * w),
                ay * (q.y1 - q.y0 + 2 * w), {q.u0 - du * w, q.v0 - dv * w},
                {q.u1 + du * w, q.v1 + dv * w}, c, atlas, kOutlinedGlyphs, depthTest);
    }
}

void Renderer::BuildWorldBatches(const DrawList& list) {
    for (const LineStrip& line : list.lines) {
        const std::size_t n = line.points.size();
        if (n < 2)
            continue;
        // Each point's sideways offset faces the camera, averaged over the segments it joins.
        const auto side = [&](std::size_t i) {
            const Vector3 dir =
                line.points[std::min(i + 1, n - 1)] - line.points[i > 0 ? i - 1 : 0];
            const Vector3 toEye = cameraPosition_ - line.points[i];
            return Vector3::Cross(dir, toEye).Normalized() * (line.width * 0.5f);
        };
        Vector3 s0 = side(0);
        for (std::size_t i = 0; i + 1 < n; ++i) {
            const Vector3 s1 = side(i + 1);
            const Vector3 a = line.points[i] - s0, b = line.points[i] + s0;
            const Vector3 c = line.points[i + 1] - s1, d = line.points[i + 1] + s1;
            if (batches_.empty() || batches_.back().mode != kPlain || !batches_.back().depthTest) {
                batches_.push_back({static_cast<GLint>(flat_.size()), 0, 0, kPlain, true, {}});
            }
            const Color k = line.color;
            for (const Vector3& p : {a, c, d, a, d, b}) {
                flat_.push_back({p.x, p.y, p.z, 0, 0, k.r, k.g, k.b, k.a});
            }
            batches_.back().count += 6;
            s0 = s1;
        }
    }
    for (const Particle& p : list.particles) {
        const Vector3 r = cameraRight_ * p.size, u = cameraUp_ * p.size;
        AddQuad(p.position - r * 0.5f - u * 0.5f, r, u, {0, 0}, {1, 1}, p.color, 0, kDot, true);
    }
    for (bool onTop : {false, true}) {
        for (const WorldText& label : list.labels) {
            if (label.alwaysOnTop != onTop || label.text.empty())
                continue;
            TextBlock block;
            block.text = label.text;
            block.size = label.size;
            if (label.minScreenSize > 0) {
                // Seen from depth d, the screen's height spans 2 d tan(fov / 2) world units.
                const float depth = Vector3::Dot(label.position - cameraPosition_, cameraForward_);
                if (depth > 0)
                    block.size =
                        std::max(block.size, label.minScreenSize * 2 * depth * tanHalfFov_);
            }
            AddText(label.bold ? bold_ : regular_, label.bold ? boldAtlas_ : regularAtlas_, block,
                    label.position, cameraRight_, cameraUp_, label.color, !onTop,
                    label.outlineWidth * block.size, label.outlineColor);
        }
    }
}

void Renderer::BuildCanvasBatches(const DrawList& list) {
    for (const CanvasItem& item : list.canvas) {
        const Rect& r = item.rect;
        clip_ = item.clip;
        if (item.kind == CanvasItemKind::Text) {
            if (item.text.empty())
                continue;
            TextBlock block{item.text,          item.fontSize, r, item.horizontalAlign,
                            item.verticalAlign, item.wrap};
            AddText(item.bold ? bold_ : regular_, item.bold ? boldAtlas_ : regularAtlas_, block,
                    {0, 0, 0}, Vector3::Right(), Vector3::Up(), item.color, false,
                    item.outlineWidth, item.outlineColor);
            continue;
        }
        const float fill = std::clamp(item.fillAmount, 0.0f, 1.0f);
        if (fill <= 0)
            continue;
        if (item.fillMethod == FillMethod::Radial360) {
            AddPie(r, fill, item.color, TextureFor(item.texture));
            continue;
        }
        const bool horizontal = item.fillMethod == FillMethod::Horizontal;
        const float w = horizontal ? r.width * fill : r.width;
        const float h = horizontal ? r.height : r.height * fill;
        const Float2 uv1 = horizontal ? Float2{fill, 1} : Float2{1, fill};
        const GLuint texture = TextureFor(item.texture);
        AddQuad({r.x, r.y, 0}, {w, 0, 0}, {0, h, 0}, {0, 0}, uv1, item.color, texture,
                texture ? kTextured : kPlain, false);
    }
    clip_.reset();
}

void Renderer::FlushFlat(const float* viewProjection) {
    if (batches_.empty())
        return;
    glUseProgram(outlineProgram_);
    glUniformMatrix4fv(u_.outlineViewProjection, 1, GL_FALSE, viewProjection);
    glUniform1i(u_.outlineTexture, 0);
    glUseProgram(flatProgram_);
    glUniformMatrix4fv(u_.flatViewProjection, 1, GL_FALSE, viewProjection);
    glUniform1i(u_.flatTexture, 0);
    GLuint program = flatProgram_;
    glBindVertexArray(flatArray_);
    glBindBuffer(GL_ARRAY_BUFFER, flatBuffer_);
    const auto bytes = static_cast<GLsizeiptr>(flat_.size() * sizeof(FlatVertex));
    if (flat_.size() > flatCapacity_) {
        flatCapacity_ = std::max(flat_.size(), flatCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(flatCapacity_ * sizeof(FlatVertex)),
                     nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, flat_.data());
    for (const Batch& b : batches_) {
        if (b.depthTest) {
            glEnable(GL_DEPTH_TEST);
        } else {
            glDisable(GL_DEPTH_TEST);
        }
        if (b.clip) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(static_cast<GLint>(std::floor(b.clip->x)),
                      static_cast<GLint>(std::floor(b.clip->y)),
                      static_cast<GLsizei>(std::ceil(b.clip->width)),
                      static_cast<GLsizei>(std::ceil(b.clip->height)));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        const GLuint wanted = b.mode == kOutlinedGlyphs ? outlineProgram_ : flatProgram_;
        if (wanted != program) {
            program = wanted;
            glUseProgram(program);
        }
        if (b.mode == kOutlinedGlyphs) {
            glUniform4f(u_.outlineColor, b.outlineColor.r, b.outlineColor.g, b.outlineColor.b,
                        b.outlineColor.a);
            glUniform2f(u_.outlineStep, b.outlineStep.x, b.outlineStep.y);
        } else {
            glUniform1i(u_.flatMode, b.mode);
        }
        glBindTexture(GL_TEXTURE_2D, b.texture ? b.texture : whiteTexture_);
        glDrawArrays(GL_TRIANGLES, b.first, b.count);
        ++stats_.drawCalls;
    }
    glDisable(GL_SCISSOR_TEST);
    flat_.clear();
    batches_.clear();
}

void Renderer::Draw(const DrawList& list, int width, int height) {
    stats_ = {};
    width = std::max(width, 1);
    height = std::max(height, 1);
    const Camera& cam = list.camera;
    const Quaternion camRotation = cam.rotation.Normalized();
    cameraRight_ = camRotation * Vector3::Right();
    cameraUp_ = camRotation * Vector3::Up();
    cameraPosition_ = cam.position;
    cameraForward_ = camRotation * Vector3::Forward();
    tanHalfFov_ = std::tan(cam.verticalFov * 0.5f * 3.14159265f / 180.0f);
    const Matrix4 viewProjection =
        Matrix4::Perspective(cam.verticalFov,
                             static_cast<float>(width) / static_cast<float>(height), cam.nearPlane,
                             cam.farPlane) *
        Matrix4::View(cam);

    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    glClearColor(cam.clearColor.r, cam.clearColor.g, cam.clearColor.b, cam.clearColor.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    // The view mirrors Z (the world's forward is +Z, OpenGL's is -Z), so outward faces whose
    // Cross(b - a, c - a) points at the viewer arrive clockwise.
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);

    opaque_.clear();
    transparent_.clear();
    depth_.resize(list.meshes.size());
    const Vector3 forward = camRotation * Vector3::Forward();
    // A mesh wholly outside the view is left out: a software driver shades every vertex of
    // every instance drawn, on the thread that draws, whether it lands on screen or not.
    const Frustum frustum(viewProjection);
    // A round primitive whose round section is under this many pixels in radius where it comes
    // nearest the camera is drawn in its distant form: its outline moves by under a third of a
    // pixel. Under twice as many it takes its middle form, whose outline moves by as little.
    // (The section is 0.5 across the Y axis, scaled; a sphere is round every way.)
    constexpr float kDistantPixels = 8, kMiddlePixels = 16;
    const float distantDepthPerUnit =
        0.5f * static_cast<float>(height) / (kDistantPixels * tanHalfFov_);
    const float middleDepthPerUnit =
        0.5f * static_cast<float>(height) / (kMiddlePixels * tanHalfFov_);
    drawn_.assign(list.meshes.begin(), list.meshes.end());
    for (std::uint32_t i = 0; i < drawn_.size(); ++i) {
        MeshInstance& m = drawn_[i];
        const Vector3 s = m.scale;
        const float reach =
            MeshFor(m.mesh).radius * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
        if (frustum.Excludes(m.position, reach))
            continue;
        (m.color.a < 1 ? transparent_ : opaque_).push_back(i);
        depth_[i] = Vector3::Dot(m.position - cam.position, forward);
        if (m.mesh.id >= distant_.size() || !distant_[m.mesh.id])
            continue;
        const float across = std::max(std::fabs(s.x), std::fabs(s.z));
        const float section =
            0.5f * (m.mesh == PrimitiveMesh(Primitive::Sphere) ? std::max(across, std::fabs(s.y))
                                                               : across);
        const float nearest = depth_[i] - reach;
        if (nearest > section * distantDepthPerUnit)
            m.mesh = distant_[m.mesh.id];
        else if (nearest > section * middleDepthPerUnit)
            m.mesh = middle_[m.mesh.id];
    }
    std::sort(transparent_.begin(), transparent_.end(),
              [&](std::uint32_t a, std::uint32_t b) { return depth_[a] > depth_[b]; });
    SortByMeshAndTexture(drawn_, opaque_);
    instances_.clear();
    runs_.clear();
    AppendRuns(drawn_, opaque_, instances_, runs_);
    const std::size_t opaqueRuns = runs_.size();
    AppendRuns(drawn_, transparent_, instances_, runs_);
    UploadRuns();

    const DirectionalLight& light = list.light;
    const Vector3 toLight = (-light.direction).Normalized();
    glUseProgram(litProgram_);
    glUniformMatrix4fv(u_.viewProjection, 1, GL_FALSE, viewProjection.m.data());
    glUniform3f(u_.toLight, toLight.x, toLight.y, toLight.z);
    glUniform3f(u_.lightColor, light.color.r, light.color.g, light.color.b);
    glUniform3f(u_.ambient, light.ambient.r, light.ambient.g, light.ambient.b);
    glUniform3f(u_.cameraPosition, cam.position.x, cam.position.y, cam.position.z);
    // Far things fade into the clear colour, so the ground and the scenery meet the sky softly
    // at the far plane instead of ending on a line.
    glUniform4f(u_.fog, cam.clearColor.r, cam.clearColor.g, cam.clearColor.b, cam.farPlane);
    glUniform1i(u_.texture, 0);
    DrawRuns(0, opaqueRuns);

    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    DrawRuns(opaqueRuns, runs_.size());

    glDisable(GL_CULL_FACE);
    BuildWorldBatches(list);
    FlushFlat(viewProjection.m.data());

    const CanvasMetrics canvas = MeasureCanvas(list.canvasSettings, width, height);
    BuildCanvasBatches(list);
    const Matrix4 ortho = Matrix4::Orthographic(0, canvas.width, 0, canvas.height);
    FlushFlat(ortho.m.data());
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

}  // namespace Vintrel::Render
