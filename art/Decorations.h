// The 18 decorations that levels place around their areas: low-poly trees, palms and bushes,
// registered as templates "Decoration/<name>" (one object, no collider) with the mesh
// "Deco/<name>" whose submeshes take the materials "Materials/Deco/<look>".
#pragma once

#include "engine/Resources.h"

#include <array>
#include <string>
#include <vector>

namespace mj::art {

inline constexpr int kDecorationCount = 18;
// In decoration-kind order (kind 1 is entry 0).
const std::array<std::string, kDecorationCount>& DecorationNames();

engine::MeshData BuildDecoration(const std::string& name);
// The material paths of the decoration's submeshes, in submesh order.
std::vector<std::string> DecorationMaterials(const std::string& name);

void RegisterDecorations(engine::Resources& res);

} // namespace mj::art
