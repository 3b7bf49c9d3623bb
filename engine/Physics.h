// Physics queries against the box colliders of active objects. Results come nearest first.
#pragma once

#include "engine/Math.h"

#include <vector>

namespace engine {

class Engine;
class GameObject;

struct Ray {
    Vec3 origin{0.0f};
    Vec3 direction{0.0f, 0.0f, 1.0f}; // unit length
};

struct RaycastHit {
    GameObject* object = nullptr;
    float distance = 0.0f;
    Vec3 point{0.0f};
    bool isTrigger = false;
};

class Physics {
public:
    explicit Physics(Engine& engine) : engine_(engine) {}

    bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const;
    std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance) const;
    // A sphere of `radius` swept from ray.origin along ray.direction.
    std::vector<RaycastHit> SphereCastAll(const Ray& ray, float radius, float maxDistance) const;
    std::vector<GameObject*> OverlapSphere(const Vec3& center, float radius) const;

private:
    template <class Fn>
    void ForEachCollider(Fn&& fn) const;
    Engine& engine_;
};

} // namespace engine
