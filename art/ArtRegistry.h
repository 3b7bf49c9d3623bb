// Registers every piece of procedural art under the resource paths the scripts load: tile faces
// and their atlases, the tile body, area colours, meshes and tile templates, decorations, effects,
// scenery and skies, and the sounds. Registration only stores generators; nothing is drawn or
// synthesised until a resource is first loaded.
#pragma once

namespace engine {
class Resources;
}

namespace mj::art {

void RegisterAll(engine::Resources& res);

} // namespace mj::art
