// Building low-poly meshes: flat-shaded triangles and quads, frusta (cylinders, cones), lumpy
// blobs, boxes, leaf blades and rings of fronds, each into the current submesh.
//
// Normals point away from the solid: every primitive passes the point it is built around, and a
// triangle whose winding-derived normal points towards that point is flipped. The renderer does
// not cull, so the winding itself does not matter.
#pragma once

#include "art/Rng.h"
#include "engine/Math.h"
#include "engine/Resources.h"

#include <cstdint>

namespace mj::art {

using engine::Quat;
using engine::Vec2;
using engine::Vec3;

class MeshKit {
public:
    explicit MeshKit(int submeshes = 1);

    void Use(int submesh) { current_ = submesh; }
    int Current() const { return current_; }

    // One flat triangle; its normal is turned away from `inside`.
    void Tri(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& inside);
    // One flat triangle with an explicit normal (blades, discs).
    void TriN(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& normal);
    void Quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& inside);
    // A vertex with its own normal and uv, then indexed triangles over the vertices added.
    uint32_t Vertex(const Vec3& p, const Vec3& n, const Vec2& uv);
    void Index(uint32_t a, uint32_t b, uint32_t c);

    // A frustum from `base` to `top` with radii r0 and r1 (r1 = 0: a cone), `sides` facets,
    // capped at the ends when asked.
    void Frustum(const Vec3& base, const Vec3& top, float r0, float r1, int sides, bool caps = true,
                 float twistDeg = 0.0f);
    // A bent tube through points (radius per point): trunks, palm stems.
    void Tube(const std::vector<Vec3>& pts, const std::vector<float>& radii, int sides);
    // An icosahedron (subdivided `detail` times) scaled to `radii`, each vertex pushed in or out by
    // up to `jitter` of its radius.
    void Blob(const Vec3& centre, const Vec3& radii, int detail, float jitter, uint32_t seed);
    // A box turned by `rot`.
    void Box(const Vec3& centre, const Vec3& half, const Quat& rot = engine::QuatIdentity());
    // A flat leaf from `root` along `dir` with length and width, drooping by `droop` (0..1) at its
    // tip; `up` orients the blade's face.
    void Blade(const Vec3& root, const Vec3& dir, const Vec3& up, float length, float width, float droop,
               int segments = 3);
    // A horizontal disc (a polygon of `sides`) with its face up or down.
    void Disc(const Vec3& centre, float radius, int sides, bool faceUp = true);
    // A gabled roof (a prism) over a rectangle, ridge along x.
    void GableRoof(const Vec3& base, float halfX, float halfZ, float height, float overhang);
    // A four-sided pyramid roof with flared eaves over a square.
    void HipRoof(const Vec3& base, float half, float height, float overhang, int sides = 4);

    engine::MeshData Take();

private:
    engine::MeshData mesh_;
    int current_ = 0;
};

} // namespace mj::art
