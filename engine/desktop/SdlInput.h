// SDL events to the engine's input: the mouse is the primary pointer (in drawable pixels, origin at
// the bottom left), the wheel is "Mouse ScrollWheel", a single touch drives the primary pointer too,
// and all touches are reported with Input::SetTouches (two of them make the pinch). When a second
// finger lands, the pointer held by the first is let go in that same frame (a frame in which the
// game sees two touches and so takes no pick) and stays free until every finger is lifted. Mouse
// events that SDL makes up from touches are ignored.
#pragma once

#include "engine/Input.h"

#include <cstdint>
#include <vector>

union SDL_Event;

namespace engine {

class SdlInput {
public:
    // Window size in points and drawable size in pixels (they differ on high-DPI screens).
    void SetGeometry(int windowW, int windowH, int drawableW, int drawableH);

    // Before the frame's events: ended touches go, the others become stationary.
    void BeginFrame(Input& input);
    // Feeds one event; true when it was input.
    bool Handle(const SDL_Event& e, Input& input);
    // After the frame's events: reports the touches.
    void EndFrame(Input& input);

    // The engine key of an SDL key code, Key::Count for the others.
    static Key MapKey(int32_t sdlKey);
    Vec2 WindowToScreen(float x, float y) const;

private:
    struct Finger {
        int64_t sdlId;
        int fingerId;
        Vec2 position;
        Vec2 previous;
        TouchPhase phase;
    };
    Finger* FindFinger(int64_t sdlId);
    int ActiveFingers() const;

    float scaleX_ = 1.0f, scaleY_ = 1.0f;
    int drawableW_ = 1, drawableH_ = 1;
    std::vector<Finger> fingers_;
    int64_t pointerFinger_ = -1;
    bool pointerFingerHeld_ = false;
    bool touchPointerCancelled_ = false;
    std::vector<Touch> report_;
};

} // namespace engine
