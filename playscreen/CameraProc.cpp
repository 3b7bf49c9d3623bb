/*
 * Turns camera requests into motion in two halves: a request method stores a speed and starts a
 * timer, and Update moves or turns the object while that timer runs. Each axis has its own timer,
 * so different kinds of motion can overlap. The step counters and the zoom total outlive a request
 * and limit later ones.
 */
#include "playscreen/CameraProc.h"

#include <algorithm>
#include <sstream>

namespace mj {

using engine::Vec3;

void CameraProc::CamMoveX(float val)
{
    if (CamMoveXTime > 0.0f) return;
    // The counter is a net one: after 30 accepted steps one way, only an opposite step makes room
    // again. A val of 0 counts as negative.
    if (val > 0.0f) {
        if (CamMoveXCount >= 30) return;
        ++CamMoveXCount;
    } else {
        if (CamMoveXCount <= -30) return;
        --CamMoveXCount;
    }
    CamMoveXSpeed = val * 0.4f;
    CamMoveXTime = 0.01f;
}

void CameraProc::CamMoveY(float val)
{
    if (CamMoveYTime > 0.0f) return;
    if (val > 0.0f) {
        if (CamMoveYCount > 34) return;
        ++CamMoveYCount;
    } else {
        if (CamMoveYCount < -34) return;
        --CamMoveYCount;
    }
    CamMoveYSpeed = val * 0.6f;
    CamMoveYTime = 0.01f;
}

void CameraProc::CamZoom(float val)
{
    if (CamZoomTime > 0.0f) return;
    // Tested before the add, so the total can pass its limit: at 29 a val of 5 adds 3 and gives
    // 32.
    if (val > 0.0f ? CamZoomVal >= 30.0f : CamZoomVal <= -70.0f) return;
    const float v = std::clamp(val, -5.0f, 5.0f);
    const float b = v > 0.0f ? v * 0.6f : v * 0.5f;
    CamZoomIOSpeed = b;
    CamZoomVal += b;
    CamZoomTime = 0.02f;
}

void CameraProc::CamZoom1(float val)
{
    if (CamZoomTime > 0.0f) return;
    CamZoomIOSpeed = val;
    CamZoomVal += val;
    CamZoomTime = 0.12f;
}

void CameraProc::CamRotX(float val)
{
    if (CamRotXTime > 0.0f) return;
    TargetXSpeed = val * 10.0f;
    CamRotXTime = 0.15f;
}

void CameraProc::CamRotY(float val)
{
    std::ostringstream line;
    line << "YYY " << val;
    Log(line.str());
    if (CamRotYTime > 0.0f) return;
    TargetYSpeed = val * 10.0f;
    CamRotYTime = 0.15f;
}

void CameraProc::Update()
{
    const float dt = DeltaTime();
    engine::GameObject& o = Object();
    if (CamRotXTime > 0.0f) {
        CamRotXTime -= dt;
        if (engine::Exists(target)) o.RotateAround(target->Position(), Vec3(0.0f, 1.0f, 0.0f), TargetXSpeed * dt);
    }
    if (CamZoomTime > 0.0f) {
        CamZoomTime -= dt;
        o.TranslateLocalAxes(Vec3(0.0f, 0.0f, CamZoomIOSpeed * dt));
    }
    if (CamMoveXTime > 0.0f) {
        // The step uses the whole frame time even when less remains, so this 0.01 timer lasts one
        // full frame at 60 frames a second.
        CamMoveXTime -= dt;
        o.TranslateLocalAxes(Vec3(-CamMoveXSpeed * dt, 0.0f, 0.0f));
    }
    if (CamMoveYTime > 0.0f) {
        CamMoveYTime -= dt;
        o.TranslateLocalAxes(Vec3(0.0f, -CamMoveYSpeed * dt, 0.0f));
    }
}

} // namespace mj
