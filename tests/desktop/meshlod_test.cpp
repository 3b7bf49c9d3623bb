// Mesh simplification for the lighter versions of small objects.
#include "SceneFixture.h"

#include "engine/desktop/MeshLod.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <tuple>

using namespace deskfix;

namespace {

using Key = std::tuple<long, long, long>;
// Rounding to steps of 1e-4 gives keys that compare exactly, so 0.05 becomes 500. Vertices at one
// position with different normals or uv share a key.
Key At(const Vec3& p) { return {std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4)}; }

// How often each undirected edge (by position) is used.
std::map<std::pair<Key, Key>, int> Edges(const engine::MeshData& m)
{
    // Keys are positions, not indices, so an edge where two faces meet with their own vertices
    // still counts as one edge.
    std::map<std::pair<Key, Key>, int> edges;
    for (const auto& sub : m.submeshes)
        for (size_t t = 0; t + 2 < sub.size(); t += 3)
            for (int e = 0; e < 3; ++e) {
                Key a = At(m.vertices[sub[t + e]].position), b = At(m.vertices[sub[t + (e + 1) % 3]].position);
                // Neighbouring triangles run along a shared edge in opposite directions; ordering
                // the ends puts both uses under one key.
                if (b < a) std::swap(a, b);
                ++edges[{a, b}];
            }
    return edges;
}

// A unit square in z = 0 facing +z, with uv equal to x and y so that a test can check one against
// the other. It has (n + 1)² vertices and 2n² triangles: 441 and 800 for n = 20.
engine::MeshData Grid(int n)
{
    engine::MeshData m;
    m.submeshes.resize(1);
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i)
            m.vertices.push_back(
                {Vec3(float(i) / n, float(j) / n, 0), Vec3(0, 0, 1), Vec2(float(i) / n, float(j) / n)});
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            // Rows hold n + 1 vertices. With n = 20 and i = j = 1, a is 22 and the opposite corner
            // a + n + 2 is 44, giving counter-clockwise triangles 22, 23, 44 and 22, 44, 43.
            const uint32_t a = static_cast<uint32_t>(j * (n + 1) + i);
            m.submeshes[0].insert(m.submeshes[0].end(), {a, a + 1, a + n + 2, a, a + n + 2, a + n + 1});
        }
    return m;
}

TEST(MeshLodTest, FlatRegionsCollapseWhileTheOutlineStays)
{
    const engine::MeshData grid = Grid(20);
    const engine::MeshData lod = engine::SimplifyMesh(grid, 1e-4f);
    EXPECT_LT(engine::TriangleCount(lod), engine::TriangleCount(grid) / 4);
    std::set<Key> kept;
    for (const auto& v : lod.vertices) kept.insert(At(v.position));
    for (const auto& v : grid.vertices) {
        // Exact comparison works here because 0 / n and n / n give exactly 0 and 1.
        const bool border = v.position.x == 0 || v.position.x == 1 || v.position.y == 0 || v.position.y == 1;
        if (border) { EXPECT_TRUE(kept.count(At(v.position))) << "border vertex moved"; }
    }
    // Every kept vertex is one of the originals, with its own texture coordinate.
    for (const auto& v : lod.vertices) {
        EXPECT_FLOAT_EQ(v.uv.x, v.position.x);
        EXPECT_FLOAT_EQ(v.uv.y, v.position.y);
    }
    float area = 0;
    for (size_t t = 0; t + 2 < lod.submeshes[0].size(); t += 3) {
        const auto& s = lod.submeshes[0];
        // In this flat mesh n.z is twice the signed area, positive while the triangle keeps its
        // counter-clockwise turn.
        const Vec3 n = glm::cross(lod.vertices[s[t + 1]].position - lod.vertices[s[t]].position,
                                  lod.vertices[s[t + 2]].position - lod.vertices[s[t]].position);
        EXPECT_GT(n.z, 0.0f) << "a triangle turned over";
        area += 0.5f * n.z;
    }
    EXPECT_NEAR(area, 1.0f, 1e-4f) << "holes or overlaps";
}

TEST(MeshLodTest, ClosedMeshesStayClosedWithinTheError)
{
    const engine::MeshData cube = MakeRoundedCube(12, 0.2f);
    const engine::MeshData exact = engine::SimplifyMesh(cube, 0.0f);
    const engine::MeshData lod = engine::SimplifyMesh(cube, 0.02f);
    EXPECT_LT(engine::TriangleCount(lod), engine::TriangleCount(cube) / 3);
    EXPECT_LE(engine::TriangleCount(exact), engine::TriangleCount(cube));
    ASSERT_EQ(lod.submeshes.size(), 2u);
    EXPECT_FALSE(lod.submeshes[1].empty());
    // In a closed surface two triangles meet at each edge: one use means a gap, more than two a
    // fold.
    for (const auto& [edge, uses] : Edges(lod)) EXPECT_EQ(uses, 2) << "a crack or a fold";
    // Each kept vertex is an original vertex: it lies on the rounded box.
    for (const auto& v : lod.vertices) {
        // The inner box reaches 0.5 - 0.2 = 0.3, and the surface lies one radius away from it.
        const Vec3 inner = glm::clamp(v.position, Vec3(-0.3f), Vec3(0.3f));
        EXPECT_NEAR(glm::length(v.position - inner), 0.2f, 1e-4f);
    }
}

} // namespace
