/*
 * Turns SDL events into pointer, wheel, key and touch calls on an Input. Each frame runs
 * BeginFrame, then Handle for every event, then EndFrame; in between, fingers_ holds the touches
 * and their phases. A lone finger also acts as pointer button 0 until a second one lands. Lifts
 * from events, from lost focus and from the check against SDL's finger list all go through Lift,
 * so the pointer is let go in one place.
 */
#include "engine/desktop/SdlInput.h"

#include <SDL2/SDL.h>

#include <algorithm>

namespace engine {

void SdlInput::SetGeometry(int windowW, int windowH, int drawableW, int drawableH)
{
    // A size of 0 is raised to 1, which keeps the divisions below finite.
    drawableW_ = std::max(1, drawableW);
    drawableH_ = std::max(1, drawableH);
    scaleX_ = static_cast<float>(drawableW_) / static_cast<float>(std::max(1, windowW));
    scaleY_ = static_cast<float>(drawableH_) / static_cast<float>(std::max(1, windowH));
}

// The half moves the point to the middle of its window pixel before scaling, and y is flipped to
// count from the bottom. With an 800 x 600 window on a 1600 x 1200 drawable, (0, 0) becomes (1,
// 1199).
Vec2 SdlInput::WindowToScreen(float x, float y) const
{
    return Vec2((x + 0.5f) * scaleX_, static_cast<float>(drawableH_) - (y + 0.5f) * scaleY_);
}

Key SdlInput::MapKey(int32_t k)
{
    switch (k) {
    case SDLK_PAGEUP: return Key::PageUp;
    case SDLK_PAGEDOWN: return Key::PageDown;
    case SDLK_UP: return Key::UpArrow;
    case SDLK_DOWN: return Key::DownArrow;
    case SDLK_LEFT: return Key::LeftArrow;
    case SDLK_RIGHT: return Key::RightArrow;
    case SDLK_HOME: return Key::Home;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return Key::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Return;
    case SDLK_SPACE: return Key::Space;
    case SDLK_F11: return Key::F11;
    case SDLK_p: return Key::P;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_z: return Key::Z;
    case SDLK_y: return Key::Y;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return Key::Ctrl;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return Key::Shift;
    default: return Key::Count;
    }
}

namespace {
// Searches the device's current fingers by id, as SDL's index is only a position in its list. A
// device with no fingers gives false, so DropLiftedFingers ends what we still hold for it.
bool SdlListsFingerDown(int64_t touchId, int64_t fingerId)
{
    const int n = SDL_GetNumTouchFingers(static_cast<SDL_TouchID>(touchId));
    for (int i = 0; i < n; ++i) {
        const SDL_Finger* f = SDL_GetTouchFinger(static_cast<SDL_TouchID>(touchId), i);
        if (f && f->id == fingerId) return true;
    }
    return false;
}
} // namespace

// Lifted fingers stay in fingers_ until a later BeginFrame, so the Down test keeps a new touch
// that reuses an SDL id from being mistaken for the old one.
SdlInput::Finger* SdlInput::FindFinger(int64_t touchId, int64_t sdlId)
{
    for (Finger& f : fingers_)
        if (f.touchId == touchId && f.sdlId == sdlId && Down(f)) return &f;
    return nullptr;
}

int SdlInput::ActiveFingers() const { return static_cast<int>(std::count_if(fingers_.begin(), fingers_.end(), Down)); }

void SdlInput::BeginFrame(Input&)
{
    // Erasing comes before the phase change: a finger with endNextFrame gets its end phase below
    // and must survive this frame to be reported once.
    fingers_.erase(
        std::remove_if(fingers_.begin(), fingers_.end(),
                       [](const Finger& f) { return f.phase == TouchPhase::Ended || f.phase == TouchPhase::Canceled; }),
        fingers_.end());
    for (Finger& f : fingers_) {
        f.phase = f.endNextFrame ? f.endPhase : TouchPhase::Stationary;
        f.endNextFrame = false;
        // Makes the frame's movement zero unless a motion event follows.
        f.previous = f.position;
    }
}

// Expects a finger that is still down. It only changes fields and leaves the entry in fingers_, so
// callers may loop over the list while lifting.
void SdlInput::Lift(Finger& f, TouchPhase how, Input& input)
{
    if (f.phase == TouchPhase::Began) {
        f.endNextFrame = true;
        f.endPhase = how;
    } else {
        f.phase = how;
    }
    // Only the finger that holds the pointer releases it, and the move goes first so that the
    // release happens where the finger left.
    if (pointerFingerHeld_ && f.touchId == pointerTouch_ && f.sdlId == pointerFinger_) {
        input.FeedPointerMove(f.position);
        input.FeedPointerButton(0, false);
        pointerFingerHeld_ = false;
    }
    // The finger just lifted no longer counts as down here. After the last one the next touch may
    // drive the pointer again.
    if (ActiveFingers() == 0) {
        touchPointerCancelled_ = false;
        pointerFinger_ = -1;
    }
}

void SdlInput::DropLiftedFingers(Input& input)
{
    for (Finger& f : fingers_) {
        if (!Down(f)) continue;
        const bool listed = fingerDown_ ? fingerDown_(f.touchId, f.sdlId) : SdlListsFingerDown(f.touchId, f.sdlId);
        if (!listed) Lift(f, TouchPhase::Ended, input);
    }
}

bool SdlInput::Handle(const SDL_Event& e, Input& input)
{
    switch (e.type) {
    case SDL_MOUSEMOTION:
        // The finger events already drive the pointer; taking SDL's made-up mouse events too would
        // feed each touch twice.
        if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
        input.FeedPointerMove(WindowToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) return false;
        int button = -1;
        if (e.button.button == SDL_BUTTON_LEFT) button = 0;
        else if (e.button.button == SDL_BUTTON_RIGHT) button = 1;
        else if (e.button.button == SDL_BUTTON_MIDDLE) button = 2;
        if (button < 0) return false;
        // The position goes ahead of the button, so a press counts where it was made even if no
        // motion event came before.
        input.FeedPointerMove(WindowToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        input.FeedPointerButton(button, e.type == SDL_MOUSEBUTTONDOWN);
        return true;
    }
    case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID) return false;
        float notches = e.wheel.preciseY;
        // SDL marks reversed ("natural") scrolling as flipped; negating gives the same sign for
        // both settings.
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
        input.FeedWheel(notches);
        return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const Key k = MapKey(e.key.keysym.sym);
        if (k == Key::Count) return false;
        // Auto-repeat counts as handled but is not fed, so a held key gives a single press.
        if (e.type == SDL_KEYDOWN && e.key.repeat) return true;
        input.FeedKey(k, e.type == SDL_KEYDOWN);
        return true;
    }
    case SDL_FINGERDOWN: {
        // SDL gives touches as fractions of the window from the top left: y = 0.25 on a 1000 pixel
        // high drawable becomes 750 from the bottom.
        const Vec2 p(e.tfinger.x * static_cast<float>(drawableW_),
                     (1.0f - e.tfinger.y) * static_cast<float>(drawableH_));
        // Takes the lowest id not in the list: with 0 and 2 in use the new finger gets 1. A finger
        // that ended this frame still keeps its id.
        int id = 0;
        while (std::any_of(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.fingerId == id; })) ++id;
        fingers_.push_back({static_cast<int64_t>(e.tfinger.touchId), static_cast<int64_t>(e.tfinger.fingerId), id, p, p,
                            TouchPhase::Began});
        // Counted after the push, so 1 means that the new finger is alone.
        const int active = ActiveFingers();
        if (active == 1 && !touchPointerCancelled_) {
            pointerTouch_ = static_cast<int64_t>(e.tfinger.touchId);
            pointerFinger_ = static_cast<int64_t>(e.tfinger.fingerId);
            pointerFingerHeld_ = true;
            input.FeedPointerMove(p);
            input.FeedPointerButton(0, true);
        } else if (active >= 2 && pointerFingerHeld_) {
            // The second finger takes the press away from the first; the flag then lasts until
            // ActiveFingers reaches 0 in Lift.
            input.FeedPointerButton(0, false);
            pointerFingerHeld_ = false;
            touchPointerCancelled_ = true;
        } else if (active >= 2) {
            touchPointerCancelled_ = true;
        }
        return true;
    }
    case SDL_FINGERMOTION: {
        Finger* f = FindFinger(static_cast<int64_t>(e.tfinger.touchId), static_cast<int64_t>(e.tfinger.fingerId));
        if (!f) return false;
        f->position = Vec2(e.tfinger.x * static_cast<float>(drawableW_),
                           (1.0f - e.tfinger.y) * static_cast<float>(drawableH_));
        // A finger that lands and moves in one frame stays Began, so its start is not hidden and
        // Lift can still tell that it is new.
        if (f->phase != TouchPhase::Began) f->phase = TouchPhase::Moved;
        if (pointerFingerHeld_ && f->touchId == pointerTouch_ && f->sdlId == pointerFinger_)
            input.FeedPointerMove(f->position);
        return true;
    }
    case SDL_FINGERUP: {
        Finger* f = FindFinger(static_cast<int64_t>(e.tfinger.touchId), static_cast<int64_t>(e.tfinger.fingerId));
        if (!f) {
            // The lift of a finger never seen: our list may be behind SDL's.
            DropLiftedFingers(input);
            return true;
        }
        f->position = Vec2(e.tfinger.x * static_cast<float>(drawableW_),
                           (1.0f - e.tfinger.y) * static_cast<float>(drawableH_));
        Lift(*f, TouchPhase::Ended, input);
        return true;
    }
    case SDL_WINDOWEVENT:
        // A window that lost the focus or went hidden gets no lift of the fingers that were down.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_HIDDEN ||
            e.window.event == SDL_WINDOWEVENT_MINIMIZED)
            for (Finger& f : fingers_)
                if (Down(f)) Lift(f, TouchPhase::Canceled, input);
        return false;
    default: return false;
    }
}

void SdlInput::EndFrame(Input& input)
{
    // Runs after the events, so a lift that did arrive has already been handled with its own
    // position.
    if (ActiveFingers() > 0) DropLiftedFingers(input);
    // An empty list is still sent once after the last finger goes, to replace the touches reported
    // before; after that nothing is sent.
    if (fingers_.empty() && report_.empty()) return;
    report_.clear();
    for (const Finger& f : fingers_) {
        Touch t;
        t.fingerId = f.fingerId;
        t.position = f.position;
        // Spans the whole frame, however many motion events it had.
        t.deltaPosition = f.position - f.previous;
        t.phase = f.phase;
        report_.push_back(t);
    }
    input.SetTouches(report_);
}

} // namespace engine
