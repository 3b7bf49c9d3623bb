// Lighter versions of a mesh for when it is small on screen: edge collapses ordered by quadric
// error (each collapse moves a vertex onto a neighbour, so every kept vertex keeps its own
// normal and texture coordinates). A collapse is refused when it would move the surface by more
// than the allowed error, turn a triangle over, pinch the surface, tear a texture seam, join two
// vertices whose normals are further apart than `sameNormal` allows (a cosine; 0.94 is 20 degrees:
// big triangles between such normals would shade flat parts as curved), or move a vertex on a submesh's border or on a hard edge; so the
// outline, the seams between submeshes and sharp corners stay where they were.
#pragma once

#include "engine/Resources.h"

namespace engine {

// Simplifies every submesh of `mesh` with surface error at most `maxError` (world units of the
// mesh). Returns the reduced mesh; its submeshes are in the same order. Submesh i with bit i of
// `seamFreeSubmeshes` set may have its texture seams closed up (for a plain or nearly uniform
// texture, where a stretched corner cannot be seen).
// A lower `sameNormal` suits versions for a few pixels on screen, where a rounded edge may turn into
// a bevelled one.
MeshData SimplifyMesh(const MeshData& mesh, float maxError, uint32_t seamFreeSubmeshes = 0, float sameNormal = 0.94f);

size_t TriangleCount(const MeshData& mesh);

} // namespace engine
