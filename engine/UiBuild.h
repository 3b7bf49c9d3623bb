// Small helpers that build retained-UI elements: a node with a RectTransform and the image, label
// and click listener put on it. Scene builders lay their screens out with these.
#pragma once

#include "engine/Components.h"
#include "engine/Math.h"
#include "engine/Script.h"

#include <functional>
#include <string>

namespace engine {

class Engine;
class GameObject;

// A new UI element under parent: a RectTransform of the given size, anchored at a point of the
// parent's rect (0,0 bottom left, 1,1 top right), at a local position from that point.
GameObject* UiNode(Engine& engine, GameObject* parent, const std::string& name, Vec2 size, Vec2 anchor = Vec2(0.5f),
                   Vec3 localPosition = Vec3(0.0f));

// Gives the element an image: a plain (optionally rounded) rectangle, or a registered sprite.
void SetImage(GameObject* element, Vec4 color, float cornerRadius = 0.0f, const std::string& sprite = {});

// Gives the element a text label.
void SetLabel(GameObject* element, const std::string& text, float fontSize, Vec4 color = Vec4(1.0f),
              TextAlign align = TextAlign::Center, bool bold = false, Vec4 outline = Vec4(0.0f));

// Makes the element a button with this one click listener.
void SetOnClick(GameObject* element, std::function<void()> listener);

// A rounded button with a centred bold label, outlined thinly in dark so it reads on any colour.
struct TextButtonLook {
    Vec4 color;
    float cornerRadius;
    float fontSize;
    Vec4 labelColor;
};
GameObject* UiTextButton(Engine& engine, GameObject* parent, const std::string& name, Vec2 size, Vec2 anchor,
                         Vec3 localPosition, const TextButtonLook& look, const std::string& label,
                         std::function<void()> listener);

// Keeps a full-screen container as large as its parent (a canvas root is sized by the engine).
class FillParentRect : public Script {
public:
    void Start() override { Fill(); }
    void Update() override { Fill(); }

private:
    void Fill();
};

// A screen-space layer: always covers the whole screen wherever its parent is, so that moving the
// layer object itself moves nothing on screen; only its elements' own moves show.
class PinToScreen : public Script {
public:
    void Start() override { Pin(); }
    void Update() override { Pin(); }

private:
    void Pin();
};

} // namespace engine
