#include "playscreen/CameraWallClip.h"

#include "playscreen/OrbitCameraRig.h"

#include <algorithm>

namespace mj {

using engine::GameObject;
using engine::Vec3;

void CameraWallClip::Awake() { Init(); }

void CameraWallClip::Start()
{
    if (!m_Cam) Init();
}

void CameraWallClip::Init()
{
    m_Cam = FindCameraBelow(Object());
    m_Pivot = m_Cam ? m_Cam->Parent() : nullptr;
    if (!m_Cam) return;
    m_OriginalDist = glm::length(m_Cam->LocalPosition());
    m_CurrentDist = m_OriginalDist;
}

// An obstacle: a solid collider whose object does not carry the don't-clip tag.
bool CameraWallClip::Clips(const GameObject& o, bool isTrigger) const
{
    return !isTrigger && !(o.Tag() == dontClipTag);
}

void CameraWallClip::LateUpdate()
{
    if (!engine::Exists(m_Cam) || !engine::Exists(m_Pivot)) return;
    const engine::Physics& physics = GetEngine().GetPhysics();
    float targetDist = m_OriginalDist;

    engine::Ray ray;
    ray.origin = m_Pivot->Position() + m_Pivot->Forward() * sphereCastRadius;
    ray.direction = -m_Pivot->Forward();

    bool initialIntersect = false;
    for (GameObject* o : physics.OverlapSphere(ray.origin, sphereCastRadius)) {
        if (o->boxCollider && Clips(*o, o->boxCollider->isTrigger)) {
            initialIntersect = true;
            break;
        }
    }
    std::vector<engine::RaycastHit> hits;
    if (initialIntersect) {
        ray.origin += m_Pivot->Forward() * sphereCastRadius;
        hits = physics.RaycastAll(ray, m_OriginalDist - sphereCastRadius);
    } else {
        hits = physics.SphereCastAll(ray, sphereCastRadius, m_OriginalDist + sphereCastRadius);
    }
    // The physics returns hits nearest first.
    protecting = false;
    for (const engine::RaycastHit& h : hits) {
        if (!h.object || !Clips(*h.object, h.isTrigger)) continue;
        targetDist = -m_Pivot->InverseTransformPoint(h.point).z;
        protecting = true;
        break;
    }

    const float dt = DeltaTime();
    m_CurrentDist = engine::SmoothDamp(m_CurrentDist, targetDist, m_MoveVelocity,
                                       m_CurrentDist > targetDist ? clipMoveTime : returnTime, dt);
    // The shared distance is the lower bound and wins over the placed distance: with a zoom beyond the
    // scene distance the camera stands exactly at the zoom.
    m_CurrentDist = std::max(std::min(m_CurrentDist, m_OriginalDist), S().Rig.closestDistance1);
    m_Cam->SetLocalPosition(Vec3(0.0f, 0.0f, -m_CurrentDist));
}

} // namespace mj
