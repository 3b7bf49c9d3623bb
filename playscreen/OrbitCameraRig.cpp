#include "playscreen/OrbitCameraRig.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace mj {

using engine::GameObject;
using engine::Quat;
using engine::Vec3;

GameObject* FindCameraBelow(GameObject& root)
{
    for (GameObject* c : root.Children()) {
        // A destroyed child is skipped with its whole subtree.
        if (c->IsDestroyed()) continue;
        if (c->camera) return c;
        if (GameObject* deeper = FindCameraBelow(*c)) return deeper;
    }
    return nullptr;
}

void OrbitCameraRig::Awake() { FindCameraAndPivot(); }

void OrbitCameraRig::FindCameraAndPivot()
{
    m_Cam = FindCameraBelow(Object());
    m_Pivot = m_Cam ? m_Cam->Parent() : nullptr;
    if (m_Pivot) {
        m_PivotEulers = m_Pivot->LocalEulerAngles();
        m_PivotTargetRot = m_Pivot->LocalRotation();
    }
    m_TransformTargetRot = Object().LocalRotation();
}

void OrbitCameraRig::Start()
{
    // The scene may have added the camera after the rig script; look again.
    if (!m_Cam) FindCameraAndPivot();
    cursorLocked_ = m_LockCursor;
}

void OrbitCameraRig::Update()
{
    HandleRotationMovement();
    if (m_UpdateType == UpdateType::FixedUpdate) FollowTarget(DeltaTime());
}

void OrbitCameraRig::LateUpdate()
{
    if (m_UpdateType == UpdateType::LateUpdate) FollowTarget(DeltaTime());
}

void OrbitCameraRig::HandleRotationMovement()
{
    if (GetEngine().GetTime().timeScale < std::numeric_limits<float>::denorm_min()) return;
    const float x = S().Rig.RotXVal;
    const float y = S().Rig.RotYVal;

    m_LookAngle += x * m_TurnSpeed;
    // A turn the play screen asked for: most of what is left at first, easing out, at least 60 degrees
    // a second at the end, so that even half a turn is done in about two thirds of a second.
    if (float& left = S().Rig.AutoYaw; left != 0.0f) {
        const float dt = DeltaTime();
        float step = left * std::min(1.0f, 6.0f * dt);
        if (std::fabs(step) < 60.0f * dt) step = std::copysign(std::min(60.0f * dt, std::fabs(left)), left);
        m_LookAngle += step;
        left -= step;
    }
    m_TransformTargetRot = engine::EulerToQuat(0.0f, m_LookAngle, 0.0f);

    if (m_VerticalAutoReturn) {
        m_TiltAngle = y > 0.0f ? -std::min(y, 1.0f) * m_TiltMin : std::min(-y, 1.0f) * m_TiltMax;
    } else {
        m_TiltAngle = std::clamp(m_TiltAngle - y * m_TurnSpeed, -m_TiltMin, m_TiltMax);
    }
    m_TiltAngle = std::max(m_TiltAngle, LowestTilt());
    m_PivotTargetRot = engine::EulerToQuat(m_TiltAngle, m_PivotEulers.y, m_PivotEulers.z);

    if (m_TurnSmoothing > 0.0f) {
        const float t = m_TurnSmoothing * DeltaTime();
        if (m_Pivot) m_Pivot->SetLocalRotation(engine::Slerp(m_Pivot->LocalRotation(), m_PivotTargetRot, t));
        Object().SetLocalRotation(engine::Slerp(Object().LocalRotation(), m_TransformTargetRot, t));
    } else {
        if (m_Pivot) m_Pivot->SetLocalRotation(m_PivotTargetRot);
        Object().SetLocalRotation(m_TransformTargetRot);
    }

    // With the cursor lock on, a release of the left button locks the cursor again; like the turn,
    // this waits while the clock is stopped.
    if (m_LockCursor && GetEngine().GetInput().GetMouseButtonUp(0)) cursorLocked_ = true;
}

float OrbitCameraRig::LowestTilt() const
{
    const float lowest = -m_TiltMin;
    if (!std::isfinite(m_GroundY) || !engine::Exists(m_Pivot) || !engine::Exists(m_Cam)) return lowest;
    // The camera stands at distance d behind the pivot along its forward axis, so at tilt t it is
    // d * sin(t) above the pivot.
    const float d = glm::length(m_Cam->LocalPosition());
    if (d <= 0.0f) return lowest;
    const float s = (m_GroundY + m_GroundClearance - m_Pivot->Position().y) / d;
    const float t = glm::degrees(std::asin(std::clamp(s, -1.0f, 1.0f)));
    return std::min(std::max(lowest, t), m_TiltMax);
}

void OrbitCameraRig::FollowTarget(float deltaTime)
{
    // A target that is only inactive is still followed when no player is found; a destroyed one
    // ends the step below.
    if ((!engine::Exists(m_Target) || !m_Target->ActiveInHierarchy()) && m_AutoTargetPlayer) {
        if (GameObject* player = GetEngine().FindWithTag("Player")) m_Target = player;
    }
    if (!engine::Exists(m_Target)) return;
    // Clamped so that a long frame lands on the target instead of passing it; at speed 1 a frame
    // of 0.1 s covers a tenth of the gap.
    const float f = std::clamp(deltaTime * m_MoveSpeed, 0.0f, 1.0f);
    const Vec3 from = Object().Position();
    Object().SetPosition(from + (m_Target->Position() - from) * f);
}

} // namespace mj
