/*
 * Turns raw pointer, wheel and key events into state that stays fixed for a frame. BeginFrame
 * comes first and resets what belonged to the last frame; the Feed methods then build on it, so
 * calling it after feeding would lose those events. Buttons and keys pass through the same two
 * helpers, each on its own four parallel arrays. The key name lookups are independent of this
 * state.
 */
#include "engine/Input.h"

namespace engine {

namespace {
// Indexed by the Key value, so the order must match the enum; the assert below checks only the
// count.
const char* const kKeyNames[] = {"PageUp",    "PageDown", "UpArrow", "DownArrow", "LeftArrow", "RightArrow",
                                 "Home",      "Escape",   "Return",  "Space",     "F11",       "P",
                                 "Backspace", "Z",        "Y",       "Ctrl",      "Shift"};
static_assert(sizeof(kKeyNames) / sizeof(kKeyNames[0]) == static_cast<size_t>(Key::Count));

// One press-release state machine for a button or a key; `upNext` is a release held back to the next frame.
void Feed(bool pressed, bool& held, bool& down, bool& up, bool& upNext)
{
    if (pressed) {
        if (upNext) upNext = false; // pressed again within the frame: still the same press
        else if (!held) down = true;
        held = true;
        return;
    }
    // A release with no press before it, or a repeated one while a release is already held back,
    // changes nothing.
    if (!held || upNext) return;
    if (down) upNext = true; // released in the frame of its own press
    else {
        up = true;
        held = false;
    }
}

// Clears the edges of the last frame and delivers the releases held back from it.
template <size_t N>
void NextFrame(std::array<bool, N>& held, std::array<bool, N>& down, std::array<bool, N>& up,
               std::array<bool, N>& upNext)
{
    down.fill(false);
    // Reads upNext before it is cleared below; otherwise the button would stay held and its
    // release would be lost.
    for (size_t i = 0; i < N; ++i) {
        up[i] = upNext[i];
        if (upNext[i]) held[i] = false;
    }
    upNext.fill(false);
}
} // namespace

Key KeyFromName(const std::string& name)
{
    for (size_t i = 0; i < static_cast<size_t>(Key::Count); ++i)
        if (name == kKeyNames[i]) return static_cast<Key>(i);
    if (name == "Up") return Key::UpArrow;
    if (name == "Down") return Key::DownArrow;
    if (name == "Left") return Key::LeftArrow;
    if (name == "Right") return Key::RightArrow;
    if (name == "Back" || name == "Esc") return Key::Escape;
    return Key::Count;
}

std::vector<Key> KeysFromChord(const std::string& chord)
{
    std::vector<Key> keys;
    std::size_t from = 0;
    // The bound includes size() so that a trailing "+" yields an empty last name: "Ctrl+" is
    // rejected as unknown, not read as "Ctrl".
    while (from <= chord.size()) {
        const std::size_t plus = chord.find('+', from);
        const std::string name = chord.substr(from, plus == std::string::npos ? std::string::npos : plus - from);
        const Key k = KeyFromName(name);
        if (k == Key::Count) return {};
        keys.push_back(k);
        if (plus == std::string::npos) break;
        from = plus + 1;
    }
    return keys;
}

const char* KeyName(Key k) { return k < Key::Count ? kKeyNames[static_cast<size_t>(k)] : "?"; }

float Input::GetAxis(const std::string& name) const
{
    if (muted_) return 0.0f;
    if (name == "Mouse X") return frameDelta_.x * kPointerAxisScale;
    if (name == "Mouse Y") return frameDelta_.y * kPointerAxisScale;
    if (name == "Mouse ScrollWheel") return wheel_ * kWheelNotch;
    return 0.0f;
}

void Input::BeginFrame()
{
    NextFrame(held_, down_, up_, upNextFrame_);
    NextFrame(keyHeld_, keyDown_, keyUp_, keyUpNextFrame_);
    frameDelta_ = Vec2(0.0f);
    wheel_ = 0.0f;
}

void Input::FeedPointerMove(const Vec2& position)
{
    // The first position has nothing to be compared with, so it adds no movement. Later moves add
    // up: 300 to 310 to 325 gives 25 pixels.
    if (pointerSeen_) frameDelta_ += position - mouse_;
    mouse_ = position;
    pointerSeen_ = true;
}

void Input::FeedPointerButton(int button, bool down)
{
    if (!Valid(button)) return;
    const size_t b = static_cast<size_t>(button);
    Feed(down, held_[b], down_[b], up_[b], upNextFrame_[b]);
}

void Input::FeedWheel(float notches) { wheel_ += notches; }

void Input::FeedKey(Key k, bool down)
{
    // Key::Count, which KeyFromName returns for an unknown name, would index past the arrays.
    if (k >= Key::Count) return;
    const size_t i = Index(k);
    Feed(down, keyHeld_[i], keyDown_[i], keyUp_[i], keyUpNextFrame_[i]);
}

} // namespace engine
