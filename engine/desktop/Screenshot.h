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

class Log;
// Saves the window's back buffer of w x h as PNG `file` and logs "screenshot: FILE" (or the error).
bool WriteWindowFrame(int w, int h, const std::string& file, Log& log);

} // namespace engine
