// The tile's object templates and looks: the tile cell, the selection mask and the hint box,
// the area master, the ivory body material and its grain texture.
#pragma once

namespace engine {
class Resources;
}

namespace mj::art {

inline constexpr float kTileColliderSize = 0.81f; // one cell of the board

void RegisterTileObjects(engine::Resources& res);

} // namespace mj::art
