// A camera script with short, rate-limited move, zoom and turn requests. Each kind of request runs for
// a fixed short time and is ignored while the previous one of its kind still runs.
#pragma once

#include "state/GameScript.h"

namespace mj {

class CameraProc : public GameScript {
public:
    engine::GameObject* target = nullptr; // the object to turn about
    float TargetXSpeed = 0.0f, TargetYSpeed = 0.0f;
    float CamZoomTime = 0.0f, CamRotXTime = 0.0f, CamRotYTime = 0.0f, CamMoveXTime = 0.0f, CamMoveYTime = 0.0f;
    float CamMoveXSpeed = 0.0f, CamMoveYSpeed = 0.0f, CamZoomIOSpeed = 0.0f;
    float CamZoomVal = 0.0f;
    int CamMoveXCount = 0, CamMoveYCount = 0;

    void CamMoveX(float val);
    void CamMoveY(float val);
    void CamZoom(float val);
    void CamZoom1(float val);
    void CamRotX(float val);
    // Recorded but never applied: its time is not counted down.
    void CamRotY(float val);

    void Update() override;
};

} // namespace mj
