/*
 * Projects candidate points around an object's centre to the screen and casts a ray back through
 * each to see whether it still meets that object. BestTapPoint chooses the settings, FindTapPoint
 * tests the candidates, and PickedBody supplies the object the ray must report. Nothing is cached,
 * so a result holds only for the current camera and scene.
 */
#include "engine/TapPoint.h"

#include "engine/Engine.h"
#include "engine/Ui.h"

namespace engine {

const GameObject* PickedBody(const GameObject& target)
{
    // A disabled collider doesn't end the walk; the search goes on to the parent.
    for (const GameObject* o = &target; o; o = o->Parent())
        if (o->boxCollider && o->boxCollider->enabled) return o;
    return nullptr;
}

std::optional<Vec2> FindTapPoint(Engine& engine, const GameObject& camera, const GameObject& target, float reach,
                                 float margin)
{
    const GameObject* body = PickedBody(target);
    if (!body) return std::nullopt;
    const float w = static_cast<float>(engine.ScreenWidth()), h = static_cast<float>(engine.ScreenHeight());
    const Vec3 offsets[] = {{0, 0, 0},      {0, reach, 0}, {-reach, 0, 0}, {reach, 0, 0},
                            {0, 0, -reach}, {0, 0, reach}, {0, -reach, 0}};
    const auto hits = [&](Vec2 p) {
        if (p.x < 0.0f || p.y < 0.0f || p.x >= w || p.y >= h) return false;
        RaycastHit hit;
        return engine.GetPhysics().Raycast(engine.ScreenPointToRay(camera, p), 2000.0f, hit) && hit.object == body;
    };
    for (const Vec3& d : offsets) {
        // Offsets start from the target, even when the collider belongs to an ancestor.
        const Vec3 s = engine.WorldToScreenPoint(camera, target.Position() + d);
        if (s.z <= 0.0f) continue;
        const Vec2 p(s.x, s.y);
        if (!hits(p) || UiButtonAt(engine, p)) continue;
        // For p (100, 50) and margin 2 the corners are (98, 48), (102, 48), (98, 52) and (102,
        // 52); one off the screen rejects p.
        if (margin > 0.0f && !(hits(p + Vec2(-margin, -margin)) && hits(p + Vec2(margin, -margin)) &&
                               hits(p + Vec2(-margin, margin)) && hits(p + Vec2(margin, margin))))
            continue;
        return p;
    }
    return std::nullopt;
}

std::optional<Vec2> BestTapPoint(Engine& engine, const GameObject& camera, const GameObject& target, bool firmFirst,
                                 bool* firm)
{
    std::optional<Vec2> p;
    if (firmFirst) p = FindTapPoint(engine, camera, target, 0.25f, 2.0f);
    // Set before the fallback, so a point found there reports false.
    if (firm) *firm = p.has_value();
    if (!p) p = FindTapPoint(engine, camera, target, 0.36f, 0.0f);
    return p;
}

} // namespace engine
