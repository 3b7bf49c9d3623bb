#include "engine/Input.h"

namespace engine {

namespace {
const char* const kKeyNames[] = {"PageUp", "PageDown", "UpArrow", "DownArrow", "LeftArrow", "RightArrow",
                                 "Home",   "Escape",   "Return",  "Space",     "F11"};
static_assert(sizeof(kKeyNames) / sizeof(kKeyNames[0]) == static_cast<size_t>(Key::Count));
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
    down_.fill(false);
    up_.fill(false);
    keyDown_.fill(false);
    keyUp_.fill(false);
    frameDelta_ = Vec2(0.0f);
    wheel_ = 0.0f;
}

void Input::FeedPointerMove(const Vec2& position)
{
    if (pointerSeen_) frameDelta_ += position - mouse_;
    mouse_ = position;
    pointerSeen_ = true;
}

void Input::FeedPointerButton(int button, bool down)
{
    if (!Valid(button)) return;
    if (down && !held_[button]) down_[button] = true;
    if (!down && held_[button]) up_[button] = true;
    held_[button] = down;
}

void Input::FeedWheel(float notches) { wheel_ += notches; }

void Input::FeedKey(Key k, bool down)
{
    if (k >= Key::Count) return;
    const size_t i = Index(k);
    if (down && !keyHeld_[i]) keyDown_[i] = true;
    if (!down && keyHeld_[i]) keyUp_[i] = true;
    keyHeld_[i] = down;
}

} // namespace engine
