#include "art/Meshes.h"

#include <cmath>
#include <utility>
#include <vector>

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
    // A chamfered cube kept light on purpose: boards draw well over a thousand of these, and a
    // software rasteriser pays for every triangle and vertex. Each face is one picture quad; the bevel
    // is a strip along each edge and a triangle at each corner, shaded round by the faces' normals.
    // Body and pictures share the 24 corner vertices (the body's faint grain takes the pictures'
    // texture coordinates).
    engine::MeshData mesh;
    mesh.submeshes.resize(2);
    const float h = kTileEdge * 0.5f, e = kFacePanelHalf;
    const Vec2 corners[4] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}}; // (right, up) signs, picture order
    uint32_t body[6][4];
    for (int f = 0; f < 6; ++f) {
        const Vec3 n = kNormals[f];
        const Vec3 up = FaceUp(n);
        const Vec3 right = glm::cross(n, up); // seen from outside, in the left-handed world
        const uint32_t first = static_cast<uint32_t>(mesh.vertices.size());
        for (int k = 0; k < 4; ++k) {
            const Vec3 p = n * h + right * (corners[k].x * e) + up * (corners[k].y * e);
            const Vec2 uv((corners[k].x + 1.0f) * 0.5f, (1.0f - corners[k].y) * 0.5f); // (0, 0) at the top left
            mesh.vertices.push_back({p, n, uv});
            body[f][k] = first + static_cast<uint32_t>(k); // the bevels start at the picture's corners
        }
        AddTri(mesh.submeshes[1], first, first + 1, first + 2);
        AddTri(mesh.submeshes[1], first, first + 2, first + 3);
    }
    // Every triangle is wound counter-clockwise seen from outside, like the pictures above.
    const auto outward = [&mesh](uint32_t a, uint32_t b, uint32_t c) {
        const Vec3 &pa = mesh.vertices[a].position, &pb = mesh.vertices[b].position, &pc = mesh.vertices[c].position;
        if (glm::dot(glm::cross(pb - pa, pc - pa), pa + pb + pc) < 0.0f) std::swap(b, c);
        AddTri(mesh.submeshes[0], a, b, c);
    };
    // Body corners of face f that lie on the side of direction d (two per edge, one per corner).
    const auto near = [&](int f, const Vec3& d, float limit) {
        std::vector<uint32_t> found;
        for (uint32_t id : body[f])
            if (glm::dot(mesh.vertices[id].position, d) > limit) found.push_back(id);
        return found;
    };
    for (int a = 0; a < 6; ++a)
        for (int b = a + 1; b < 6; ++b) {
            if (glm::dot(kNormals[a], kNormals[b]) < -0.5f) continue; // opposite faces share no edge
            // The edge strip: face a's two corners towards face b, and face b's towards face a.
            const std::vector<uint32_t> pa = near(a, kNormals[b], e * 0.5f), pb = near(b, kNormals[a], e * 0.5f);
            // Pair each corner of a with the corner of b at the same place along the edge.
            const Vec3 along = glm::cross(kNormals[a], kNormals[b]);
            const auto at = [&](uint32_t id) { return glm::dot(mesh.vertices[id].position, along); };
            const uint32_t a0 = at(pa[0]) < at(pa[1]) ? pa[0] : pa[1], a1 = a0 == pa[0] ? pa[1] : pa[0];
            const uint32_t b0 = at(pb[0]) < at(pb[1]) ? pb[0] : pb[1], b1 = b0 == pb[0] ? pb[1] : pb[0];
            outward(a0, a1, b1);
            outward(a0, b1, b0);
        }
    for (int sx = -1; sx <= 1; sx += 2)
        for (int sy = -1; sy <= 1; sy += 2)
            for (int sz = -1; sz <= 1; sz += 2) {
                const Vec3 d(sx, sy, sz);
                uint32_t tri[3];
                int k = 0;
                for (int f = 0; f < 6; ++f)
                    if (glm::dot(kNormals[f], d) > 0.5f) tri[k++] = near(f, d, e * 1.5f)[0];
                outward(tri[0], tri[1], tri[2]);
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
