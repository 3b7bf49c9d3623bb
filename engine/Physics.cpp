/*
 * Answers ray, sphere-cast and overlap queries by testing every active object's enabled box
 * collider in turn. Each query is carried into the box's own frame, where the box is axis-aligned,
 * and the result is brought back to world space so that distances are in world units. Raycast
 * keeps just the nearest solid hit, while the other queries also return triggers and sort their
 * results nearest first.
 */
#include "engine/Physics.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

template <class Fn>
void Physics::ForEachCollider(Fn&& fn) const
{
    engine_.ForEachActiveObject([&](GameObject& o) {
        if (o.boxCollider && o.boxCollider->enabled) fn(o, *o.boxCollider);
    });
}

namespace {

// Slab test of a ray against an axis-aligned box in the box's own frame; returns the entry
// parameter (0 when the origin is inside) or a negative value for a miss.
float RayBox(const Vec3& o, const Vec3& d, const Vec3& lo, const Vec3& hi)
{
    // Starting tmin at 0 rejects boxes wholly behind the origin, because their tmax is negative.
    // For origin -5, direction 1 and a slab from -1 to 1, the entry is 4 and the exit 6.
    float tmin = 0.0f, tmax = std::numeric_limits<float>::max();
    for (int a = 0; a < 3; ++a) {
        // A ray parallel to this slab never crosses its planes, so it misses unless the origin
        // already lies between them; dividing here could produce NaN.
        if (std::fabs(d[a]) < 1e-12f) {
            if (o[a] < lo[a] || o[a] > hi[a]) return -1.0f;
            continue;
        }
        float t1 = (lo[a] - o[a]) / d[a];
        float t2 = (hi[a] - o[a]) / d[a];
        if (t1 > t2) std::swap(t1, t2);
        tmin = std::max(tmin, t1);
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return -1.0f;
    }
    return tmin;
}

bool CastAgainst(const GameObject& o, const BoxCollider& c, const Ray& ray, float radius, float maxDistance,
                 RaycastHit& hit)
{
    const Mat4 world = o.WorldMatrix();
    const Mat4 inv = glm::inverse(world);
    const Vec3 lo0 = c.center - c.size * 0.5f;
    const Vec3 hi0 = c.center + c.size * 0.5f;
    // Grow the box by the sphere radius expressed in the box's frame (an approximation of the
    // rounded Minkowski sum that is exact on the faces).
    Vec3 grow(0.0f);
    if (radius > 0.0f) {
        const Vec3 s = o.LossyScale();
        // A world radius of 1 on an axis scaled by 2 is 0.5 in the box's frame. The lower bound
        // avoids dividing by a zero scale.
        for (int a = 0; a < 3; ++a) grow[a] = radius / std::max(1e-6f, std::fabs(s[a]));
    }
    const Vec3 lo = lo0 - grow, hi = hi0 + grow;
    const Vec3 lo_ = Vec3(inv * Vec4(ray.origin, 1.0f));
    // The w of 0 keeps translation out of the direction. It is left unnormalised, and the distance
    // is measured between world points below, so ray.direction need not have unit length.
    const Vec3 ld = Vec3(inv * Vec4(ray.direction, 0.0f));
    const float t = RayBox(lo_, ld, lo, hi);
    if (t < 0.0f) return false;
    const Vec3 localPoint = lo_ + ld * t;
    const Vec3 worldPoint = Vec3(world * Vec4(localPoint, 1.0f));
    const float dist = glm::length(worldPoint - ray.origin);
    if (dist > maxDistance) return false;
    hit.object = const_cast<GameObject*>(&o);
    hit.distance = dist;
    hit.point = worldPoint;
    hit.isTrigger = c.isTrigger;
    return true;
}

// Hits at equal distance keep the order in which the objects were visited.
void SortHits(std::vector<RaycastHit>& hits)
{
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
}

} // namespace

bool Physics::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const
{
    bool any = false;
    ForEachCollider([&](GameObject& o, const BoxCollider& c) {
        if (c.isTrigger) return;
        RaycastHit h;
        // The any flag is tested first because hit may still hold the caller's old contents. On a
        // miss hit is left untouched, and on a tie the first object visited wins.
        if (CastAgainst(o, c, ray, 0.0f, maxDistance, h) && (!any || h.distance < hit.distance)) {
            hit = h;
            any = true;
        }
    });
    return any;
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance) const
{
    std::vector<RaycastHit> hits;
    ForEachCollider([&](GameObject& o, const BoxCollider& c) {
        RaycastHit h;
        if (CastAgainst(o, c, ray, 0.0f, maxDistance, h)) hits.push_back(h);
    });
    SortHits(hits);
    return hits;
}

std::vector<RaycastHit> Physics::SphereCastAll(const Ray& ray, float radius, float maxDistance) const
{
    std::vector<RaycastHit> hits;
    ForEachCollider([&](GameObject& o, const BoxCollider& c) {
        RaycastHit h;
        // The distance is how far the sphere's centre travels, and the point is where that centre
        // stops: radius 1 towards a face 5 away reports 4. A sphere that already touches the box
        // at the start reports 0.
        if (CastAgainst(o, c, ray, radius, maxDistance, h)) hits.push_back(h);
    });
    SortHits(hits);
    return hits;
}

std::vector<GameObject*> Physics::OverlapSphere(const Vec3& center, float radius) const
{
    std::vector<std::pair<float, GameObject*>> found;
    ForEachCollider([&](GameObject& o, const BoxCollider& c) {
        const Mat4 world = o.WorldMatrix();
        const Vec3 local = Vec3(glm::inverse(world) * Vec4(center, 1.0f));
        const Vec3 lo = c.center - c.size * 0.5f, hi = c.center + c.size * 0.5f;
        // A centre inside the box is unchanged by the clamp, so its distance comes out as about 0
        // and the object sorts to the front.
        const Vec3 closestLocal = glm::clamp(local, lo, hi);
        const Vec3 closest = Vec3(world * Vec4(closestLocal, 1.0f));
        const float d = glm::length(closest - center);
        if (d <= radius) found.emplace_back(d, &o);
    });
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<GameObject*> out;
    for (auto& [_, o] : found) out.push_back(o);
    return out;
}

} // namespace engine
