/*
 * Builds meshes triangle by triangle in mesh_, in the index list that current_ picks. Solid shapes
 * are broken into Tri and Quad calls, which turn normals away from a point inside the solid;
 * leaves, discs, end caps and undersides have no such point and hand TriN a normal directly. Both
 * routes end in TriN, which adds three new vertices per triangle, so neighbours share no normals
 * and the facets look flat. Take ends a build by handing the mesh over and leaving an empty one
 * for the next.
 */
#include "art/MeshKit.h"

#include <array>
#include <cmath>
#include <map>
#include <tuple>

namespace mj::art {

namespace {

constexpr float kPi = 3.14159265f;

// Two unit vectors perpendicular to `axis` and to each other.
void Basis(const Vec3& axis, Vec3& u, Vec3& v)
{
    const Vec3 a = glm::normalize(axis);
    // The reference must not be nearly parallel to the axis, or the cross product shrinks to zero
    // and cannot be normalised. An upright axis therefore uses x: (0, 2, 0) gives u = (0, 0, 1)
    // and v = (1, 0, 0).
    const Vec3 ref = std::fabs(a.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
    u = glm::normalize(glm::cross(ref, a));
    v = glm::cross(a, u);
}

Vec2 PlanarUv(const Vec3& p, const Vec3& n)
{
    const Vec3 an = glm::abs(n);
    // Projects along the normal's largest component, with ties going to y and then x. The result
    // is in mesh units, not 0..1, so a larger shape repeats its texture instead of stretching it:
    // (2, 3, 4) on an upward face maps to (2, 4).
    if (an.y >= an.x && an.y >= an.z) return Vec2(p.x, p.z);
    if (an.x >= an.z) return Vec2(p.z, -p.y);
    return Vec2(p.x, -p.y);
}

} // namespace

MeshKit::MeshKit(int submeshes) { mesh_.submeshes.resize(static_cast<size_t>(std::max(submeshes, 1))); }

uint32_t MeshKit::Vertex(const Vec3& p, const Vec3& n, const Vec2& uv)
{
    mesh_.vertices.push_back(engine::MeshData::Vertex{p, n, uv});
    // The index counts through one vertex list common to all submeshes, so it stays valid after
    // Use switches to another.
    return static_cast<uint32_t>(mesh_.vertices.size() - 1);
}

void MeshKit::Index(uint32_t a, uint32_t b, uint32_t c)
{
    // Use just stores the number, so the list grows here: Use(3) on a one-submesh kit makes four
    // at the first triangle. The number must not be negative.
    if (static_cast<size_t>(current_) >= mesh_.submeshes.size())
        mesh_.submeshes.resize(static_cast<size_t>(current_) + 1);
    auto& list = mesh_.submeshes[static_cast<size_t>(current_)];
    list.push_back(a);
    list.push_back(b);
    list.push_back(c);
}

void MeshKit::TriN(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& normal)
{
    const Vec3 n = glm::normalize(normal);
    const uint32_t i = Vertex(a, n, PlanarUv(a, n));
    const uint32_t j = Vertex(b, n, PlanarUv(b, n));
    const uint32_t k = Vertex(c, n, PlanarUv(c, n));
    Index(i, j, k);
}

void MeshKit::Tri(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& inside)
{
    Vec3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    // The length is twice the area. Collapsed triangles are dropped before the division, and other
    // shapes rely on this where corners coincide.
    if (len < 1e-10f) return;
    n /= len;
    // With `inside` at the origin, a triangle at z = 1 whose normal came out as (0, 0, -1) gives
    // -1 and is flipped. The vertex order stays as it was.
    if (glm::dot(n, (a + b + c) / 3.0f - inside) < 0.0f) n = -n;
    TriN(a, b, c, n);
}

void MeshKit::Quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& inside)
{
    // Corners must run round the outline, since the split follows a-c. The halves get separate
    // normals, so a bent quad shows a crease.
    Tri(a, b, c, inside);
    Tri(a, c, d, inside);
}

void MeshKit::Frustum(const Vec3& base, const Vec3& top, float r0, float r1, int sides, bool caps, float twistDeg)
{
    const Vec3 axis = top - base;
    const float h = glm::length(axis);
    if (h < 1e-6f) return;
    const Vec3 dir = axis / h;
    Vec3 u, v;
    Basis(axis, u, v);
    sides = std::max(sides, 3);
    std::vector<Vec3> lo(static_cast<size_t>(sides)), hi(static_cast<size_t>(sides));
    for (int i = 0; i < sides; ++i) {
        const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(sides);
        // The twist turns the top ring alone, which skews the side facets.
        const float b = a + twistDeg * engine::kDeg2Rad;
        lo[static_cast<size_t>(i)] = base + r0 * (std::cos(a) * u + std::sin(a) * v);
        hi[static_cast<size_t>(i)] = top + r1 * (std::cos(b) * u + std::sin(b) * v);
    }
    for (int i = 0; i < sides; ++i) {
        const size_t a = static_cast<size_t>(i), b = static_cast<size_t>((i + 1) % sides);
        const Vec3 centroid = (lo[a] + lo[b] + hi[a] + hi[b]) * 0.25f;
        // The reference point slides along the axis to the facet's own height, so the test looks
        // straight outwards whatever the taper.
        const Vec3 inside = base + dir * glm::dot(centroid - base, dir);
        // At a cone's tip the upper ring falls onto one point, so one triangle per side is enough.
        if (r1 > 1e-6f) {
            Quad(lo[a], lo[b], hi[b], hi[a], inside);
        } else {
            Tri(lo[a], lo[b], top, inside);
        }
    }
    if (!caps) return;
    // Fans out from corner 0, giving sides - 2 triangles per end: 4 for a hexagon. An end of zero
    // radius gets no cap.
    for (int i = 1; i + 1 < sides; ++i) {
        if (r0 > 1e-6f) TriN(lo[0], lo[static_cast<size_t>(i)], lo[static_cast<size_t>(i) + 1], -dir);
        if (r1 > 1e-6f) TriN(hi[0], hi[static_cast<size_t>(i)], hi[static_cast<size_t>(i) + 1], dir);
    }
}

void MeshKit::Tube(const std::vector<Vec3>& pts, const std::vector<float>& radii, int sides)
{
    // Needs a radius for each point. Fewer than two points add nothing, and adding to i rather
    // than subtracting from size() avoids wrapping on an empty list.
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        // Each piece runs a little into the next so that bends leave no gap.
        const Vec3 d = pts[i + 1] - pts[i];
        const Vec3 end = i + 2 < pts.size() ? pts[i + 1] + d * 0.08f : pts[i + 1];
        Frustum(pts[i], end, radii[i], radii[i + 1], sides, i == 0 || i + 2 == pts.size());
    }
}

void MeshKit::Blob(const Vec3& centre, const Vec3& radii, int detail, float jitter, uint32_t seed)
{
    // The golden ratio places the 12 corners of a regular icosahedron, which are then pulled onto
    // the unit sphere.
    const float t = (1.0f + std::sqrt(5.0f)) * 0.5f;
    std::vector<Vec3> v = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                           {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
    for (Vec3& p : v) p = glm::normalize(p);
    std::vector<std::array<uint32_t, 3>> f = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                              {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                              {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                              {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    // A pass splits each face into four, so detail 2 gives 20 * 16 = 320 faces.
    for (int d = 0; d < detail; ++d) {
        // Keyed by the unordered pair, so two faces sharing an edge get the same midpoint.
        // Separate copies would receive different jitter and open cracks.
        std::map<std::pair<uint32_t, uint32_t>, uint32_t> mid;
        auto midpoint = [&](uint32_t a, uint32_t b) {
            const auto key = std::minmax(a, b);
            auto it = mid.find(key);
            if (it != mid.end()) return it->second;
            v.push_back(glm::normalize(v[a] + v[b]));
            const uint32_t idx = static_cast<uint32_t>(v.size() - 1);
            mid.emplace(key, idx);
            return idx;
        };
        std::vector<std::array<uint32_t, 3>> next;
        for (const auto& tri : f) {
            const uint32_t ab = midpoint(tri[0], tri[1]), bc = midpoint(tri[1], tri[2]), ca = midpoint(tri[2], tri[0]);
            next.push_back({tri[0], ab, ca});
            next.push_back({tri[1], bc, ab});
            next.push_back({tri[2], ca, bc});
            next.push_back({ab, bc, ca});
        }
        f.swap(next);
    }
    Rng rng(seed);
    std::vector<Vec3> pos(v.size());
    // Jitter 0.2 scales a vertex by 0.8 to 1.2. Keep it below 1 so that no vertex reaches or
    // crosses the centre.
    for (size_t i = 0; i < v.size(); ++i) pos[i] = centre + v[i] * radii * (1.0f + jitter * rng.Range(-1.0f, 1.0f));
    for (const auto& tri : f) Tri(pos[tri[0]], pos[tri[1]], pos[tri[2]], centre);
}

void MeshKit::Box(const Vec3& centre, const Vec3& half, const Quat& rot)
{
    // Scaling comes before the turn, so `half` is measured along the box's own axes.
    auto corner = [&](float sx, float sy, float sz) { return centre + rot * (half * Vec3(sx, sy, sz)); };
    const Vec3 c[8] = {corner(-1, -1, -1), corner(1, -1, -1), corner(1, 1, -1), corner(-1, 1, -1),
                       corner(-1, -1, 1),  corner(1, -1, 1),  corner(1, 1, 1),  corner(-1, 1, 1)};
    Quad(c[0], c[1], c[2], c[3], centre);
    Quad(c[4], c[5], c[6], c[7], centre);
    Quad(c[0], c[1], c[5], c[4], centre);
    Quad(c[3], c[2], c[6], c[7], centre);
    Quad(c[0], c[3], c[7], c[4], centre);
    Quad(c[1], c[2], c[6], c[5], centre);
}

void MeshKit::Blade(const Vec3& root, const Vec3& dir, const Vec3& up, float length, float width, float droop,
                    int segments)
{
    const Vec3 d = glm::normalize(dir);
    Vec3 side = glm::cross(d, up);
    // A leaf pointing along `up` has no sideways direction from the cross product, so x stands in.
    if (glm::length(side) < 1e-5f) side = glm::cross(d, Vec3(1, 0, 0));
    side = glm::normalize(side);
    const Vec3 faceUp = glm::normalize(glm::cross(side, d));
    segments = std::max(segments, 1);
    // The sag grows with the square of t and follows world y, not `up`: length 2 and droop 0.5
    // lower the middle by 0.25 and the tip by 1.
    auto centreAt = [&](float t) { return root + d * (length * t) - Vec3(0, 1, 0) * (droop * length * t * t); };
    // Widest a third of the way out, pointed at the tip.
    auto halfWidth = [&](float t) {
        // The inner power moves the sine's peak from t = 0.5 to about 0.4. At the tip the rounded
        // pi can make the sine slightly negative, and a fractional power of that would be NaN,
        // hence the clamp to zero.
        return 0.5f * width *
               std::pow(std::max(0.0f, std::sin(kPi * std::pow(std::clamp(t, 0.0f, 1.0f), 0.75f))), 0.7f);
    };
    for (int i = 0; i < segments; ++i) {
        const float t0 = static_cast<float>(i) / static_cast<float>(segments);
        const float t1 = static_cast<float>(i + 1) / static_cast<float>(segments);
        const Vec3 p0 = centreAt(t0), p1 = centreAt(t1);
        const float w0 = halfWidth(t0), w1 = halfWidth(t1);
        // The blade folds slightly along its midrib.
        const Vec3 rib0 = p0 + faceUp * (w0 * 0.45f), rib1 = p1 + faceUp * (w1 * 0.45f);
        auto face = [&](const Vec3& a, const Vec3& b, const Vec3& c) {
            Vec3 n = glm::cross(b - a, c - a);
            // Width is zero at root and tip, so some triangles there collapse and are skipped.
            if (glm::length(n) < 1e-10f) return;
            n = glm::normalize(n);
            if (glm::dot(n, faceUp) < 0.0f) n = -n;
            TriN(a, b, c, n);
        };
        face(p0 - side * w0, rib0, rib1);
        face(p0 - side * w0, rib1, p1 - side * w1);
        face(rib0, p0 + side * w0, p1 + side * w1);
        face(rib0, p1 + side * w1, rib1);
    }
}

void MeshKit::Disc(const Vec3& centre, float radius, int sides, bool faceUp)
{
    // `sides` is not raised to a minimum here as it is in Frustum, so pass at least 3.
    const Vec3 n = faceUp ? Vec3(0, 1, 0) : Vec3(0, -1, 0);
    for (int i = 0; i < sides; ++i) {
        const float a0 = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(sides);
        const float a1 = 2.0f * kPi * static_cast<float>(i + 1) / static_cast<float>(sides);
        TriN(centre, centre + radius * Vec3(std::cos(a0), 0, std::sin(a0)),
             centre + radius * Vec3(std::cos(a1), 0, std::sin(a1)), n);
    }
}

void MeshKit::GableRoof(const Vec3& base, float halfX, float halfZ, float height, float overhang)
{
    // The overhang widens the slopes and ridge but not the gable walls: halfX 2 and overhang 0.5
    // put the roof's ends at 2.5 and the walls at 2.
    const float x = halfX + overhang, z = halfZ + overhang;
    const Vec3 inside = base + Vec3(0, height * 0.3f, 0);
    const Vec3 r0 = base + Vec3(-x, height, 0), r1 = base + Vec3(x, height, 0);
    const Vec3 a = base + Vec3(-x, 0, -z), b = base + Vec3(x, 0, -z), c = base + Vec3(x, 0, z),
               d = base + Vec3(-x, 0, z);
    Quad(a, b, r1, r0, inside);
    Quad(d, c, r1, r0, inside);
    Tri(base + Vec3(-halfX, 0, -halfZ), base + Vec3(-halfX, 0, halfZ), base + Vec3(-halfX, height, 0), inside);
    Tri(base + Vec3(halfX, 0, -halfZ), base + Vec3(halfX, 0, halfZ), base + Vec3(halfX, height, 0), inside);
    // Underside of the eaves.
    TriN(a, b, c, Vec3(0, -1, 0));
    TriN(a, c, d, Vec3(0, -1, 0));
}

void MeshKit::HipRoof(const Vec3& base, float half, float height, float overhang, int sides)
{
    sides = std::max(sides, 3);
    // Starting at 45 degrees sets a square's edges parallel to x and z, and the factor 1.4142
    // turns half a side into the distance to a corner. For other counts `half` is the corner
    // radius itself.
    const float start = sides == 4 ? 45.0f * engine::kDeg2Rad : 0.0f;
    const float outer = (half + overhang) * (sides == 4 ? 1.4142f : 1.0f);
    // The middle ring makes the flare. With half 1, height 1 and overhang 0.3, the lower band
    // climbs 0.37 over 0.68 and the upper 0.55 over 0.62, so the roof flattens towards the eaves.
    const float inner = half * 0.62f * (sides == 4 ? 1.4142f : 1.0f);
    const Vec3 apex = base + Vec3(0, height, 0);
    const Vec3 inside = base + Vec3(0, height * 0.2f, 0);
    std::vector<Vec3> eave, mid;
    for (int i = 0; i < sides; ++i) {
        const float a = start + 2.0f * kPi * static_cast<float>(i) / static_cast<float>(sides);
        const Vec3 dir(std::cos(a), 0, std::sin(a));
        eave.push_back(base + dir * outer + Vec3(0, height * 0.08f, 0)); // upturned tips
        mid.push_back(base + dir * inner + Vec3(0, height * 0.45f, 0));
    }
    for (int i = 0; i < sides; ++i) {
        const size_t a = static_cast<size_t>(i), b = static_cast<size_t>((i + 1) % sides);
        Quad(eave[a], eave[b], mid[b], mid[a], inside);
        Tri(mid[a], mid[b], apex, inside);
        // The eaves sit slightly above `base`, so this underside is a shallow cone, yet it is lit
        // as if level.
        TriN(base, eave[a], eave[b], Vec3(0, -1, 0));
    }
}

engine::MeshData MeshKit::Take()
{
    engine::MeshData out = std::move(mesh_);
    mesh_ = engine::MeshData{};
    // The submesh count carries over, including any growth, and current_ is untouched. Vertex
    // numbering restarts at 0, so earlier indices no longer apply.
    mesh_.submeshes.resize(out.submeshes.size());
    return out;
}

} // namespace mj::art
