// Input state of one frame: the primary pointer, the wheel, touches and keys.
//
// Screen positions are in pixels with the origin at the bottom left. The axes "Mouse X" and
// "Mouse Y" are the pointer movement of the frame in pixels times 0.1; "Mouse ScrollWheel" is
// 0.1 per wheel notch (positive away from the player). Platforms feed events between frames;
// BeginFrame clears the edges and the axes of the previous frame.
//
// A press and its release always show on different frames. A release fed in the frame of its own
// press (a quick tap, or a slow frame) is held back: that frame shows the press with the button held,
// and the next BeginFrame delivers the release. So a script that handles the release before the
// press, or asks whether the button is held on the frame of the press, sees a quick tap whole. Keys
// behave the same. A press fed again before a held-back release was delivered joins the first one.
#pragma once

#include "engine/Math.h"

#include <array>
#include <string>
#include <vector>

namespace engine {

enum class Key {
    PageUp,
    PageDown,
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    Home,
    Escape,
    Return,
    Space,
    F11,
    P,
    Backspace,
    Z,
    Y,
    Ctrl,  // either Control key
    Shift, // either Shift key
    Count
};

// Name used by scripted input ("PageUp", "Escape", ...); Key::Count when unknown.
Key KeyFromName(const std::string& name);
// A chord of scripted input, keys joined by "+" ("Ctrl+Z", "Ctrl+Shift+Z"); empty when a key is unknown.
std::vector<Key> KeysFromChord(const std::string& chord);
const char* KeyName(Key k);

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position{0.0f};
    Vec2 deltaPosition{0.0f};
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    static constexpr float kPointerAxisScale = 0.1f;
    static constexpr float kWheelNotch = 0.1f;

    // Queries (scripts). While muted (a full-screen overlay holds the input) they report no button,
    // movement, wheel, touch or key; the pointer position stays.
    bool GetMouseButton(int button) const { return !muted_ && Valid(button) && held_[button]; }
    bool GetMouseButtonDown(int button) const { return !muted_ && RawMouseButtonDown(button); }
    bool GetMouseButtonUp(int button) const { return !muted_ && RawMouseButtonUp(button); }
    Vec2 MousePosition() const { return mouse_; }
    float GetAxis(const std::string& name) const;
    int TouchCount() const { return muted_ ? 0 : static_cast<int>(touches_.size()); }
    const Touch& GetTouch(int i) const { return touches_.at(static_cast<size_t>(i)); }
    bool GetKeyDown(Key k) const { return !muted_ && keyDown_[Index(k)]; }
    bool GetKey(Key k) const { return !muted_ && keyHeld_[Index(k)]; }
    bool GetKeyUp(Key k) const { return !muted_ && keyUp_[Index(k)]; }

    // The pointer edges whether muted or not: the engine's UI pass, which serves the overlay's buttons.
    bool RawMouseButtonDown(int button) const { return Valid(button) && down_[button]; }
    bool RawMouseButtonUp(int button) const { return Valid(button) && up_[button]; }
    void SetMuted(bool muted) { muted_ = muted; }
    bool Muted() const { return muted_; }

    // Feeding (platforms and the scripted-input runner).
    void BeginFrame();
    void FeedPointerMove(const Vec2& position);
    void FeedPointerButton(int button, bool down);
    void FeedWheel(float notches);
    void FeedKey(Key k, bool down);
    void SetTouches(std::vector<Touch> touches) { touches_ = std::move(touches); }

private:
    static bool Valid(int b) { return b >= 0 && b < 3; }
    static size_t Index(Key k) { return static_cast<size_t>(k); }

    Vec2 mouse_{0.0f};
    Vec2 frameDelta_{0.0f};
    float wheel_ = 0.0f;
    bool pointerSeen_ = false;
    std::array<bool, 3> held_{}, down_{}, up_{}, upNextFrame_{};
    std::array<bool, static_cast<size_t>(Key::Count)> keyHeld_{}, keyDown_{}, keyUp_{}, keyUpNextFrame_{};
    std::vector<Touch> touches_;
    bool muted_ = false;
};

} // namespace engine
