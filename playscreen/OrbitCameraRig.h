// The orbit camera rig of the play scenes: a rig object that follows a target point, a pivot under it
// that tilts, and the camera under the pivot looking along the pivot's forward axis. Scripts never move
// the camera themselves; they write the shared rig inputs (S().Rig.RotXVal, RotYVal) and the rig
// turns by them every frame, multiplied by the turn speed. The inputs are not reset here: a value
// written once keeps turning the camera until a script writes 0. A turn of a given size
// (S().Rig.AutoYaw, degrees) is taken smoothly over the next frames and counted down to 0.
//
// Scene layout: rig object (this script) / pivot / camera. The camera is the first camera found among
// the rig's descendants and the pivot is its parent.
#pragma once

#include "state/GameScript.h"

#include <limits>

namespace mj {

class OrbitCameraRig : public GameScript {
public:
    enum class UpdateType { FixedUpdate, LateUpdate, ManualUpdate };

    engine::GameObject* m_Target = nullptr;
    bool m_AutoTargetPlayer = true;
    UpdateType m_UpdateType = UpdateType::LateUpdate;
    float m_MoveSpeed = 1.0f;
    float m_TurnSpeed = 1.5f;
    float m_TurnSmoothing = 0.1f;
    float m_TiltMax = 75.0f;
    float m_TiltMin = 45.0f;
    bool m_LockCursor = false;
    bool m_VerticalAutoReturn = false;
    // The ground under the scene (world y) and how far above it the camera must stay: the tilt never
    // takes the camera below it, whatever the drag or the zoom. No ground: -infinity.
    float m_GroundY = -std::numeric_limits<float>::infinity();
    float m_GroundClearance = 1.0f;

    float m_LookAngle = 0.0f;
    float m_TiltAngle = 0.0f;
    engine::Vec3 m_PivotEulers{0.0f};
    engine::Quat m_PivotTargetRot = engine::QuatIdentity();
    engine::Quat m_TransformTargetRot = engine::QuatIdentity();

    engine::GameObject* Pivot() const { return m_Pivot; }
    engine::GameObject* CameraObject() const { return m_Cam; }
    // Follows the target by one step of `deltaTime`; called by the engine step chosen in
    // m_UpdateType, or by the owner when that is ManualUpdate.
    void ManualUpdate(float deltaTime) { FollowTarget(deltaTime); }
    // The lowest tilt the camera may take now: -m_TiltMin, or higher where the ground would come
    // within m_GroundClearance of the camera at its present distance.
    float LowestTilt() const;
    // Whether the cursor is currently locked and hidden (m_LockCursor).
    bool CursorLocked() const { return cursorLocked_; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;

private:
    void FindCameraAndPivot();
    void HandleRotationMovement();
    void FollowTarget(float deltaTime);

    engine::GameObject* m_Cam = nullptr;
    engine::GameObject* m_Pivot = nullptr;
    bool cursorLocked_ = false;
};

// The first object with a Camera component among the descendants of `root`, depth first.
engine::GameObject* FindCameraBelow(engine::GameObject& root);

} // namespace mj
