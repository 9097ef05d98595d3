#pragma once
// The renderer's copies of the scene's meshes and textures: built-in meshes map to the
// renderer's primitives, other meshes are uploaded on first sight and kept, textures are read
// from the content folder once per file. A file that cannot be read is logged once and drawn
// without a texture.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/Ref.h"
#include "render/DrawList.h"
#include "render/Mesh.h"

namespace Vintrel::Host {
class Mesh;
class MeshFilter;
class Material;
class Sprite;
}  // namespace Vintrel::Host

namespace Vintrel::Render {

class Renderer;

// A host mesh as renderer vertices; normals are averaged from the faces when the mesh has none.
MeshData ToMeshData(const Host::Mesh& mesh);

class SceneResources {
public:
    using Log = std::function<void(std::string_view)>;
    SceneResources(Renderer& renderer, std::filesystem::path contentRoot, Log log);

    // The mesh a filter shows; none without a mesh.
    MeshHandle MeshOf(Host::MeshFilter& filter);
    TextureHandle TextureOf(const Host::Material& material);
    TextureHandle TextureOf(const Host::Sprite& sprite) { return TextureFile(AssetPathOf(sprite)); }
    // A texture by its path below the content folder; none for an empty path.
    TextureHandle TextureFile(const std::string& path);

    std::size_t uploadedMeshCount() const { return uploaded_.size(); }

private:
    static const std::string& AssetPathOf(const Host::Sprite& sprite);
    struct Uploaded {
        Host::Ref<Host::Mesh> mesh;  // reads as empty once the mesh is gone
        std::size_t vertexCount = 0, indexCount = 0;
        MeshHandle handle;
    };

    Renderer& renderer_;
    std::filesystem::path contentRoot_;
    Log log_;
    std::vector<Uploaded> uploaded_;
    std::unordered_map<std::string, TextureHandle> textures_;
};

}  // namespace Vintrel::Render
