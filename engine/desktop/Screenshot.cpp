/*
 * Copies a framebuffer's pixels into an ImageData and writes it as PNG; WriteWindowFrame chains
 * the two and logs the outcome. Reading needs a current GL context, and the window's frame must be
 * read before the buffers are swapped, since the back buffer is undefined afterwards.
 */
#include "engine/desktop/Screenshot.h"

#include "engine/Log.h"

#include <stb_image_write.h>

#include <cstring>

namespace engine {

// Leaves `fbo` bound for reading and the pack alignment at 1. A size of zero or less gives an
// empty image, which WritePng then refuses.
ImageData ReadFramebuffer(GLuint fbo, int w, int h)
{
    ImageData img;
    if (w <= 0 || h <= 0) return img;
    img.width = w;
    img.height = h;
    img.rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    // GL_BACK names a buffer of the window only; a framebuffer object keeps its own read buffer.
    if (fbo == 0) glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
    // GL's first row is the bottom one.
    const size_t row = static_cast<size_t>(w) * 4;
    std::vector<uint8_t> tmp(row);
    // Swaps rows from both ends inwards; with h = 5, rows 0 and 4, then 1 and 3, and row 2 stays.
    for (int y = 0; y < h / 2; ++y) {
        uint8_t* a = img.rgba.data() + static_cast<size_t>(y) * row;
        uint8_t* b = img.rgba.data() + static_cast<size_t>(h - 1 - y) * row;
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
    // The window may keep an alpha channel the compositor never sees; a saved frame is opaque.
    for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
    return img;
}

bool WritePng(const ImageData& image, const std::string& path, std::string& error)
{
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() < static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
        error = "no image to write to " + path;
        return false;
    }
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

bool WriteWindowFrame(int w, int h, const std::string& file, Log& log)
{
    std::string err;
    if (!WritePng(ReadFramebuffer(0, w, h), file, err)) {
        log.Write("screenshot: " + err);
        return false;
    }
    log.Write("screenshot: " + file);
    return true;
}

} // namespace engine
