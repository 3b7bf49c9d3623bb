/*
 * Polls the board each late frame step while frames are held, and releases them on a tile count.
 * Every early exit of the count returns zero tiles, which the caller reads as not ready yet.
 */
#include "playscreen/OpeningHold.h"

#include "board/MakeCube.h"

namespace mj {

void OpeningHold::LateUpdate()
{
    engine::Engine& e = GetEngine();
    if (!e.PresentHeld()) return;
    const View v = CurrentAreaInView();
    // Without the first test an empty count would pass, as 0 >= 0. Doubling avoids integer
    // division: of 5 tiles, 2 inside fail (4 < 5) and 3 pass.
    if (v.tiles > 0 && 2 * v.inside >= v.tiles) e.ReleasePresent();
}

OpeningHold::View OpeningHold::CurrentAreaInView() const
{
    View v;
    engine::Engine& e = GetEngine();
    engine::GameObject* scripts = e.Find("Scripts");
    const MakeCube* board = scripts ? scripts->GetScript<MakeCube>() : nullptr;
    // The board's build steps end (1004 and on) once the first area is current and shows its faces.
    if (!board || board->Model().Stage() < BuildStep::Playing) return v;
    const int area = S().MakeCube.TouchLocShape;
    if (area < 0 || area >= board->Model().RecordCount()) return v;
    engine::GameObject* master = board->MjMastObj[static_cast<size_t>(area)];
    const engine::GameObject* cam = e.MainCamera();
    if (!engine::Exists(master) || !cam || !cam->camera) return v;
    const engine::Vec4 rect = e.CameraPixelRect(*cam->camera);
    for (engine::GameObject* tile : master->Children()) {
        const std::string& name = tile->Name();
        if (name.size() < 3 || name[2] != ':') continue; // tiles only
        ++v.tiles;
        const engine::Vec3 p = e.WorldToScreenPoint(*cam, tile->Position());
        // The depth test is needed because a point behind the camera can still project into the
        // rectangle, whose z and w are width and height.
        if (p.z > cam->camera->nearClip && p.x >= rect.x && p.x <= rect.x + rect.z && p.y >= rect.y &&
            p.y <= rect.y + rect.w)
            ++v.inside;
    }
    return v;
}

} // namespace mj
