// The retained UI: elements are objects with a RectTransform under a canvas root; their world
// position is in screen pixels (origin bottom left). They are drawn in hierarchy order, so later
// elements lie on top; hit tests run the other way.
#pragma once

#include "engine/Math.h"

#include <vector>

namespace engine {

class Engine;
class GameObject;

// Elements of every active canvas, in draw order.
std::vector<GameObject*> UiDrawOrder(const Engine& engine);
// Screen rectangle (x, y of the bottom-left corner, width, height) of a UI element.
Vec4 UiScreenRect(const GameObject& element);
// The topmost active, interactable button under a screen point, or nullptr.
GameObject* UiButtonAt(const Engine& engine, const Vec2& screen);
// Invokes a button's click listeners (what a press and release on it does).
void UiClick(GameObject& button);

} // namespace engine
