/*
 * Passes one resource table to the register function of each art module in turn; a new module
 * needs its own call in RegisterAll before its resources can be found.
 */
#include "art/ArtRegistry.h"

#include "art/Decorations.h"
#include "art/Effects.h"
#include "art/Meshes.h"
#include "art/Palette.h"
#include "art/Scenery.h"
#include "art/Sounds.h"
#include "art/TileFaces.h"
#include "art/TileObjects.h"

namespace mj::art {

void RegisterAll(engine::Resources& res)
{
    RegisterPalette(res);
    RegisterTileFaces(res);
    RegisterMeshes(res);
    RegisterTileObjects(res);
    RegisterDecorations(res);
    RegisterEffects(res);
    RegisterScenery(res);
    RegisterSounds(res);
}

} // namespace mj::art
