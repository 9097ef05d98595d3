/*
 * Builds meshes from text files and copies them. Load walks the text once, collecting positions,
 * texture coordinates and normals in separate lists, and each face line joins entries from them
 * into mesh vertices. Since faces are resolved as they are read, the entries they use must come
 * earlier in the file. Corners with the same three indices share one vertex.
 */
#include "host/media/Mesh.h"

#include "core/TextParsing.h"

#include <charconv>
#include <map>
#include <stdexcept>
#include <tuple>

namespace Vintrel::Host {

std::unique_ptr<Mesh> Mesh::Copy() const {
    auto m = std::make_unique<Mesh>();
    m->vertices = vertices;
    m->normals = normals;
    m->uv = uv;
    m->triangles = triangles;
    m->SetAssetPath(assetPath());
    return m;
}

namespace {

using Text::Words;
template <class T>
bool Number(std::string_view w, T& out) {
    return Text::ParseNumber(w, out);
}

}  // namespace

std::unique_ptr<Mesh> Mesh::Load(const std::string& path, std::string_view bytes) {
    std::vector<Vector3> positions, normals;
    std::vector<Vector2> uvs;
    auto mesh = std::make_unique<Mesh>();
    mesh->SetAssetPath(path);
    // Maps a resolved position, texture coordinate and normal triple to its mesh vertex. A
    // position used with two different normals becomes two vertices, which keeps hard edges.
    std::map<std::tuple<int, int, int>, std::uint32_t> corners;
    int lineNumber = 0;
    std::size_t start = 0;
    // The <= lets a last line without a newline through: end becomes the size, start passes it and
    // the loop stops. Empty input is read as one blank line and fails at the end for having no
    // faces.
    while (start <= bytes.size()) {
        const std::size_t end = std::min(bytes.find('\n', start), bytes.size());
        std::string_view line = bytes.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        auto fail = [&](const std::string& what) {
            throw std::runtime_error(path + ":" + std::to_string(lineNumber) + ": " + what);
        };
        if (const auto hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        const auto w = Words(line);
        if (w.empty())
            continue;
        auto floats = [&](std::size_t n) {
            // Unread components stay 0, as the third does for "vt". Numbers beyond the first n on
            // the line are ignored.
            float v[3] = {0, 0, 0};
            if (w.size() < n + 1)
                fail("\"" + std::string(w[0]) + "\" needs " + std::to_string(n) + " numbers");
            for (std::size_t i = 0; i < n; ++i) {
                if (!Number(w[i + 1], v[i]))
                    fail("\"" + std::string(w[i + 1]) + "\" is not a number");
            }
            return Vector3{v[0], v[1], v[2]};
        };
        if (w[0] == "v") {
            positions.push_back(floats(3));
        } else if (w[0] == "vn") {
            normals.push_back(floats(3));
        } else if (w[0] == "vt") {
            const Vector3 t = floats(2);
            uvs.push_back({t.x, t.y});
        } else if (w[0] == "f") {
            if (w.size() < 4)
                fail("a face needs at least three corners");
            std::vector<std::uint32_t> face;
            for (std::size_t i = 1; i < w.size(); ++i) {
                int idx[3] = {0, 0, 0};
                std::string_view rest = w[i];
                // "5//2" gives 5, 0, 2 and "7" gives 7, 0, 0; an index left at 0 means absent.
                for (int k = 0; k < 3 && !rest.empty(); ++k) {
                    const auto slash = rest.find('/');
                    const std::string_view part = rest.substr(0, slash);
                    if (!part.empty() && !Number(part, idx[k]))
                        fail("corner \"" + std::string(w[i]) + "\" is not v/vt/vn");
                    rest = slash == std::string_view::npos ? "" : rest.substr(slash + 1);
                }
                const std::size_t sizes[3] = {positions.size(), uvs.size(), normals.size()};
                for (int k = 0; k < 3; ++k) {
                    // Negative indices count back from the latest entry read so far: with 8
                    // positions, -1 becomes 8 and -8 becomes 1.
                    if (idx[k] < 0)
                        idx[k] += static_cast<int>(sizes[k]) + 1;
                    // A corner must have a position, but its texture coordinate and normal may be
                    // absent.
                    if ((k == 0 || idx[k] != 0) &&
                        (idx[k] < 1 || static_cast<std::size_t>(idx[k]) > sizes[k])) {
                        fail("corner \"" + std::string(w[i]) + "\" refers to a missing entry");
                    }
                }
                // The key is made after negative indices are resolved, so -1 and 8 can find the
                // same vertex.
                const auto key = std::make_tuple(idx[0], idx[1], idx[2]);
                auto [it, added] =
                    corners.emplace(key, static_cast<std::uint32_t>(mesh->vertices.size()));
                // The three lists grow together to stay one entry per vertex; absent data is
                // filled with a default value.
                if (added) {
                    mesh->vertices.push_back(positions[static_cast<std::size_t>(idx[0] - 1)]);
                    mesh->uv.push_back(idx[1] ? uvs[static_cast<std::size_t>(idx[1] - 1)]
                                              : Vector2{});
                    mesh->normals.push_back(idx[2] ? normals[static_cast<std::size_t>(idx[2] - 1)]
                                                   : Vector3{});
                }
                face.push_back(it->second);
            }
            // Fans the polygon from its first corner, keeping the file's winding: corners 0 1 2 3
            // become 0 1 2 and 0 2 3.
            for (std::size_t i = 1; i + 1 < face.size(); ++i)
                mesh->triangles.insert(mesh->triangles.end(), {face[0], face[i], face[i + 1]});
        }
        // Other statements (objects, groups, materials, smoothing) carry nothing a mesh keeps.
    }
    // Vertices are created only by faces, so a file with nothing but positions ends here.
    if (mesh->vertices.empty())
        throw std::runtime_error(path + ": the mesh has no faces");
    return mesh;
}

}  // namespace Vintrel::Host
