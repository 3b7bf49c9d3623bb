/*
 * Flattens the active canvases into one draw list and finds the button under a point by walking
 * that list backwards, so what is drawn last is hit first. The list is rebuilt on each call;
 * nothing is cached between drawing and hit testing.
 */
#include "engine/Ui.h"

#include "engine/Engine.h"

#include <algorithm>
#include <cmath>

namespace engine {

std::vector<GameObject*> UiDrawOrder(const Engine& engine)
{
    std::vector<GameObject*> canvases;
    for (GameObject* root : engine.Roots())
        if (root->rect && root->rect->isCanvas && root->ActiveSelf() && !root->IsDestroyed()) canvases.push_back(root);
    // Stable, so canvases with equal sortingOrder keep the order of the engine's roots.
    std::stable_sort(canvases.begin(), canvases.end(), [](const GameObject* a, const GameObject* b) {
        return a->rect->sortingOrder < b->rect->sortingOrder;
    });
    std::vector<GameObject*> out;
    for (GameObject* root : canvases) {
        struct Walker {
            std::vector<GameObject*>& out;
            void operator()(GameObject* o)
            {
                if (o->IsDestroyed() || !o->ActiveSelf()) return;
                // An object without a rect is left out itself, but its children are still visited.
                if (o->rect) out.push_back(o);
                for (GameObject* c : o->Children()) (*this)(c);
            }
        } walk{out};
        walk(root);
    }
    return out;
}

Vec4 UiScreenRect(const GameObject& e)
{
    const Vec3 c = e.Position();
    const Vec3 s = e.LossyScale();
    // A mirrored element has a negative scale; the absolute value keeps its size positive. Centre
    // (100, 50), size 40 by 20 and scale (-2, 1) give the rectangle 60, 40, 80, 20.
    const Vec2 size = e.RectSize() * Vec2(std::fabs(s.x), std::fabs(s.y));
    return Vec4(c.x - size.x * 0.5f, c.y - size.y * 0.5f, size.x, size.y);
}

GameObject* UiButtonAt(const Engine& engine, const Vec2& p)
{
    const auto order = UiDrawOrder(engine);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        GameObject* o = *it;
        // A disabled button does not block the point: one beneath it can still be hit.
        if (!o->button || !o->button->interactable) continue;
        const Vec4 r = UiScreenRect(*o);
        if (p.x >= r.x && p.x <= r.x + r.z && p.y >= r.y && p.y <= r.y + r.w) return o;
    }
    return nullptr;
}

void UiClick(GameObject& button)
{
    if (!button.button) return;
    // Copy: a listener may load a scene or change the listeners.
    const auto listeners = button.button->onClick;
    for (const auto& f : listeners)
        if (f) f();
}

} // namespace engine
