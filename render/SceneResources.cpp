/*
 * Resolves host meshes, materials and sprites to renderer handles, doing the costly upload or file
 * read on first use and answering from a cache afterwards. MeshOf tries the built-in primitives
 * first for shared meshes, then its list of uploads, and converts with ToMeshData when it has to
 * upload. Textures all go through TextureFile, keyed by path. Failed first attempts are cached as
 * empty handles, so they are neither repeated nor logged every frame.
 */
#include "render/SceneResources.h"

#include <optional>
#include <stdexcept>

#include "host/media/Material.h"
#include "host/media/Mesh.h"
#include "host/media/MeshFilter.h"
#include "host/media/Sprite.h"
#include "render/Renderer.h"

namespace Vintrel::Render {

namespace {

// An unknown shape name after the prefix gives no primitive, just like a path without the prefix;
// MeshOf then treats the mesh as an ordinary one to upload.
std::optional<Primitive> BuiltinPrimitive(std::string_view path) {
    if (!path.starts_with(Host::Mesh::kBuiltinPrefix))
        return std::nullopt;
    const std::string_view shape = path.substr(Host::Mesh::kBuiltinPrefix.size());
    if (shape == "cube")
        return Primitive::Box;
    if (shape == "sphere")
        return Primitive::Sphere;
    if (shape == "cylinder")
        return Primitive::Cylinder;
    if (shape == "cone")
        return Primitive::Cone;
    if (shape == "plane")
        return Primitive::Plane;
    return std::nullopt;
}

}  // namespace

MeshData ToMeshData(const Host::Mesh& mesh) {
    MeshData out;
    out.vertices.resize(mesh.vertices.size());
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        out.vertices[i].position = mesh.vertices[i];
        // The uv list may be shorter than the vertex list; the remaining vertices keep their
        // default coordinates.
        if (i < mesh.uv.size())
            out.vertices[i].uv = {mesh.uv[i].x, mesh.uv[i].y};
    }
    out.indices = mesh.triangles;
    // The mesh's own normals count only when there is one per vertex. With any other number they
    // are all ignored and computed from the faces.
    if (mesh.normals.size() == mesh.vertices.size()) {
        for (std::size_t i = 0; i < mesh.normals.size(); ++i)
            out.vertices[i].normal = mesh.normals[i];
        return out;
    }
    // The bound t + 2 leaves out one or two stray indices at the end that do not form a triangle.
    for (std::size_t t = 0; t + 2 < out.indices.size(); t += 3) {
        const std::uint32_t a = out.indices[t], b = out.indices[t + 1], c = out.indices[t + 2];
        if (a >= out.vertices.size() || b >= out.vertices.size() || c >= out.vertices.size())
            continue;  // the renderer refuses the mesh with a message
        const Vector3 pa = out.vertices[a].position;
        // The cross product is left unnormalised, so its length, twice the triangle's area,
        // weights the average: right-angled legs of 2 and 1 contribute a vector of length 2, legs
        // of 1 and 1 one of length 1.
        const Vector3 n =
            Vector3::Cross(out.vertices[b].position - pa, out.vertices[c].position - pa);
        for (std::uint32_t v : {a, b, c})
            out.vertices[v].normal = out.vertices[v].normal + n;
    }
    // A zero sum, as when opposite faces cancel out, has no direction to normalise, so it becomes
    // up.
    for (Vertex& v : out.vertices)
        v.normal = v.normal.SqrMagnitude() > 0 ? v.normal.Normalized() : Vector3::Up();
    return out;
}

SceneResources::SceneResources(Renderer& renderer, std::filesystem::path contentRoot, Log log)
    : renderer_(renderer), contentRoot_(std::move(contentRoot)), log_(std::move(log)) {}

const std::string& SceneResources::AssetPathOf(const Host::Sprite& sprite) {
    return sprite.assetPath();
}

MeshHandle SceneResources::MeshOf(Host::MeshFilter& filter) {
    Host::Mesh* mesh = filter.hasOwnMesh() ? &filter.mesh() : filter.sharedMesh.get();
    if (!mesh)
        return {};
    // A filter's own mesh skips the primitive lookup, since its geometry may have been edited
    // whatever its path says.
    if (!filter.hasOwnMesh()) {
        if (auto p = BuiltinPrimitive(mesh->assetPath()))
            return PrimitiveMesh(*p);
    }
    // Entries match by address. The reference reads as empty once its mesh is gone, so a new mesh
    // that lands on the same address is not mistaken for the old one.
    for (Uploaded& u : uploaded_) {
        if (u.mesh.get() != mesh)
            continue;
        // An object's own mesh may be edited: a changed size is uploaded again.
        if (u.vertexCount == mesh->vertices.size() && u.indexCount == mesh->triangles.size())
            return u.handle;
        u.vertexCount = mesh->vertices.size();
        u.indexCount = mesh->triangles.size();
        u.handle = renderer_.UploadMesh(ToMeshData(*mesh));
        return u.handle;
    }
    // Forget meshes that are gone before remembering a new one, so the list stays short.
    std::erase_if(uploaded_, [](const Uploaded& u) { return !u.mesh; });
    MeshHandle handle;
    try {
        handle = renderer_.UploadMesh(ToMeshData(*mesh));
    } catch (const std::invalid_argument& e) {
        log_("mesh '" + mesh->assetPath() + "' cannot be drawn: " + e.what());
    }
    // Stored even when the upload was refused: later calls find the entry and return its empty
    // handle, and another upload is tried only after the vertex or index count changes.
    uploaded_.push_back(
        {Host::Ref<Host::Mesh>(mesh), mesh->vertices.size(), mesh->triangles.size(), handle});
    return handle;
}

TextureHandle SceneResources::TextureOf(const Host::Material& material) {
    // A sprite takes precedence over texturePath, even when the sprite's own path is empty.
    if (const Host::Sprite* s = material.mainTexture.get())
        return TextureFile(s->assetPath());
    return TextureFile(material.texturePath);
}

TextureHandle SceneResources::TextureFile(const std::string& path) {
    if (path.empty())
        return {};
    // The key is the path exactly as given, so two spellings of one file are loaded separately.
    if (auto it = textures_.find(path); it != textures_.end())
        return it->second;
    TextureHandle handle;
    try {
        handle = renderer_.LoadTexture((contentRoot_ / path).string());
    } catch (const std::exception& e) {
        log_(std::string("texture drawn as plain colour: ") + e.what());
    }
    // A failed load is remembered too, so the file is not tried again during this object's
    // lifetime.
    textures_.emplace(path, handle);
    return handle;
}

}  // namespace Vintrel::Render
