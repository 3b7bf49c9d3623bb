#include "art/Meshes.h"

#include <cmath>

namespace mj::art {

using engine::Vec2;
using engine::Vec3;

namespace {

const Vec3 kNormals[6] = {{0, 0, 1}, {0, 1, 0}, {0, 0, -1}, {0, -1, 0}, {1, 0, 0}, {-1, 0, 0}};

void AddTri(std::vector<uint32_t>& list, uint32_t a, uint32_t b, uint32_t c)
{
    list.push_back(a);
    list.push_back(b);
    list.push_back(c);
}

} // namespace

Vec3 FaceUp(const Vec3& n)
{
    if (n.z > 0.5f) return Vec3(0, -1, 0);
    if (n.z < -0.5f) return Vec3(0, 1, 0);
    return Vec3(0, 0, 1);
}

engine::MeshData BuildTileCube()
{
    engine::MeshData mesh;
    mesh.submeshes.resize(2);
    const float h = kTileEdge * 0.5f, r = kTileBevel, e = h - r, q = kFacePanelHalf;
    // Grid lines across a face: bevel steps of 15 degrees, the flat frame, the panel.
    const float t15 = std::tan(15.0f * engine::kDeg2Rad) * r, t30 = std::tan(30.0f * engine::kDeg2Rad) * r;
    const float grid[10] = {-h, -(e + t30), -(e + t15), -e, -q, q, e, e + t15, e + t30, h};
    for (const Vec3& n : kNormals) {
        const Vec3 up = FaceUp(n);
        const Vec3 right = glm::cross(n, up); // seen from outside, in the left-handed world
        // Body: every grid cell but the middle one, as a rounded-cube mapping of a cube face.
        const uint32_t first = static_cast<uint32_t>(mesh.vertices.size());
        for (int j = 0; j < 10; ++j) {
            for (int i = 0; i < 10; ++i) {
                const Vec3 onCube = n * h + right * grid[i] + up * grid[j];
                const Vec3 inner = glm::clamp(onCube, Vec3(-e), Vec3(e));
                const Vec3 dir = glm::normalize(onCube - inner);
                const Vec3 p = inner + dir * r;
                mesh.vertices.push_back({p, dir, Vec2((grid[i] + h) / (2 * h), (h - grid[j]) / (2 * h))});
            }
        }
        for (int j = 0; j < 9; ++j) {
            for (int i = 0; i < 9; ++i) {
                if (i == 4 && j == 4) continue;
                const uint32_t a = first + static_cast<uint32_t>(j * 10 + i);
                AddTri(mesh.submeshes[0], a, a + 1, a + 11);
                AddTri(mesh.submeshes[0], a, a + 11, a + 10);
            }
        }
        // The face panel: uv (0, 0) at the picture's top left.
        const uint32_t f = static_cast<uint32_t>(mesh.vertices.size());
        const Vec3 c = n * h;
        mesh.vertices.push_back({c - right * q + up * q, n, Vec2(0, 0)});
        mesh.vertices.push_back({c + right * q + up * q, n, Vec2(1, 0)});
        mesh.vertices.push_back({c + right * q - up * q, n, Vec2(1, 1)});
        mesh.vertices.push_back({c - right * q - up * q, n, Vec2(0, 1)});
        AddTri(mesh.submeshes[1], f, f + 1, f + 2);
        AddTri(mesh.submeshes[1], f, f + 2, f + 3);
    }
    return mesh;
}

engine::MeshData BuildShellBox(float edge)
{
    engine::MeshData mesh;
    mesh.submeshes.resize(1);
    const float h = edge * 0.5f;
    for (const Vec3& n : kNormals) {
        const Vec3 up = FaceUp(n);
        const Vec3 right = glm::cross(n, up);
        const uint32_t f = static_cast<uint32_t>(mesh.vertices.size());
        const Vec3 c = n * h;
        mesh.vertices.push_back({c - right * h + up * h, n, Vec2(0, 0)});
        mesh.vertices.push_back({c + right * h + up * h, n, Vec2(1, 0)});
        mesh.vertices.push_back({c + right * h - up * h, n, Vec2(1, 1)});
        mesh.vertices.push_back({c - right * h - up * h, n, Vec2(0, 1)});
        AddTri(mesh.submeshes[0], f, f + 1, f + 2);
        AddTri(mesh.submeshes[0], f, f + 2, f + 3);
    }
    return mesh;
}

void RegisterMeshes(engine::Resources& res)
{
    res.RegisterMesh("MjCube", [] { return BuildTileCube(); });
    res.RegisterMesh("MjCubeShell", [] { return BuildShellBox(kShellEdge); });
}

} // namespace mj::art
