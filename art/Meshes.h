// The tile meshes.
//
// "MjCube": a cube of edge kTileEdge with bevelled edges, centred at the origin. Submesh 0 is the
// body (the bevels, shaded round), submesh 1 the six flat faces,
// each with uv 0..1 (v = 0 at the image's top row). Panels are oriented so that a tile turned
// 270 degrees about x shows its picture upright from the front and from above: on the local +z
// face the picture's up points to local -y, on the local +y face to local +z, on the -y and +-x
// faces to local +z, and on the -z face to local +y.
// "MjCubeShell": a plain box of edge kShellEdge (masks and hint boxes), one submesh.
#pragma once

#include "engine/Resources.h"

namespace mj::art {

inline constexpr float kTileEdge = 0.78f;
inline constexpr float kTileBevel = 0.07f;                             // how far the bevel cuts into each face
inline constexpr float kFacePanelHalf = kTileEdge * 0.5f - kTileBevel; // half the edge of a flat face
inline constexpr float kShellEdge = 0.86f;

engine::MeshData BuildTileCube();
engine::MeshData BuildShellBox(float edge);

// The picture's up direction on each of the six faces, by outward normal (local axes).
engine::Vec3 FaceUp(const engine::Vec3& normal);

void RegisterMeshes(engine::Resources& res);

} // namespace mj::art
