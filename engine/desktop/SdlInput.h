// SDL events to the engine's input: the mouse is the primary pointer (in drawable pixels, origin at
// the bottom left), the wheel is "Mouse ScrollWheel", a single touch drives the primary pointer too,
// and all touches are reported with Input::SetTouches (two of them make the pinch). When a second
// finger lands, the pointer held by the first is let go in that same frame (a frame in which the
// game sees two touches and so takes no pick) and stays free until every finger is lifted. Mouse
// events that SDL makes up from touches are ignored.
//
// A finger lifted in the frame it landed shows as Began in that frame and as Ended in the next, as
// the pointer's press and release do (Input holds the release back a frame). A lift can get lost (the
// window loses focus mid-touch, an event never arrives): fingers are dropped on focus loss and when
// the window is hidden (reported as Canceled), and after each frame's events, or on a lift of a finger
// never seen, every finger that SDL no longer lists as down is taken as lifted. Otherwise a lost lift
// would leave a finger down for good and every later touch would count as a second finger: a pinch,
// never a tap.
#pragma once

#include "engine/Input.h"

#include <cstdint>
#include <functional>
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

    // Whether SDL still lists a finger of a touch device as down; SDL's own finger list by default.
    // Tests that feed made-up events, which SDL's list never sees, give their own.
    using FingerDownQuery = std::function<bool(int64_t touchId, int64_t fingerId)>;
    void SetFingerDownQuery(FingerDownQuery query) { fingerDown_ = std::move(query); }

private:
    struct Finger {
        int64_t touchId;
        int64_t sdlId;
        int fingerId;
        Vec2 position;
        Vec2 previous;
        TouchPhase phase;
        // Lifted in the frame it landed: reported as Began now, as `endPhase` in the next frame.
        bool endNextFrame = false;
        TouchPhase endPhase = TouchPhase::Ended;
    };
    static bool Down(const Finger& f)
    {
        return f.phase != TouchPhase::Ended && f.phase != TouchPhase::Canceled && !f.endNextFrame;
    }
    Finger* FindFinger(int64_t touchId, int64_t sdlId);
    int ActiveFingers() const;
    // The finger is up (`how`: Ended for a lift, Canceled for a touch taken away); lets the pointer go.
    void Lift(Finger& f, TouchPhase how, Input& input);
    // Every finger that SDL no longer lists as down is taken as lifted.
    void DropLiftedFingers(Input& input);

    float scaleX_ = 1.0f, scaleY_ = 1.0f;
    int drawableW_ = 1, drawableH_ = 1;
    std::vector<Finger> fingers_;
    int64_t pointerTouch_ = 0, pointerFinger_ = -1;
    bool pointerFingerHeld_ = false;
    bool touchPointerCancelled_ = false;
    std::vector<Touch> report_;
    FingerDownQuery fingerDown_;
};

} // namespace engine
