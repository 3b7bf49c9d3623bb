// Reading the rendered frame back and saving it as PNG.
#pragma once

#include "engine/Resources.h"

#include "engine/desktop/GlApi.h"

#include <string>

namespace engine {

// The pixels of framebuffer `fbo` (0: the window's back buffer), first row at the top.
ImageData ReadFramebuffer(GLuint fbo, int w, int h);

// Writes an RGBA PNG; false with `error` set when the file cannot be written.
bool WritePng(const ImageData& image, const std::string& path, std::string& error);

} // namespace engine
