// The sheets beyond the atlases: skies, grounds, software-rendered meshes and the sounds.
#pragma once

#include "engine/Engine.h"

#include <filesystem>

void WriteExtraSheets(engine::Engine& engine, const std::filesystem::path& out, bool wav);
