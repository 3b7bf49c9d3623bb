// The wall clip and distance guard of the orbit camera rig: each late frame step it pulls the camera
// in front of anything that stands between pivot and camera, and keeps it at least at the shared rig
// camera distance S().Rig.closestDistance1 from the pivot. Because that lower bound wins over the
// placed distance, the shared distance is how every zoom of the game places the camera.
//
// Lives on the rig object, next to OrbitCameraRig; the camera and the pivot are found the same way.
#pragma once

#include "state/GameScript.h"

#include <string>

namespace mj {

class CameraWallClip : public GameScript {
public:
    float clipMoveTime = 0.05f;
    float returnTime = 0.4f;
    float sphereCastRadius = 0.1f;
    float closestDistance = 0.5f; // kept for the scene; the shared closestDistance1 bounds the camera
    std::string dontClipTag = "Player";

    float m_OriginalDist = 0.0f;
    float m_CurrentDist = 0.0f;
    float m_MoveVelocity = 0.0f;
    bool protecting = false;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

private:
    void Init();
    bool Clips(const engine::GameObject& o, bool isTrigger) const;

    engine::GameObject* m_Cam = nullptr;
    engine::GameObject* m_Pivot = nullptr;
};

} // namespace mj
