#include "engine/desktop/TextureCache.h"

#include "engine/Resources.h"
#include "engine/desktop/GlProgram.h"

#include <algorithm>

namespace engine {

TextureCache::~TextureCache() { Clear(); }

TextureCache::Texture TextureCache::Upload(const ImageData& image, float anisotropy, bool mipmaps, bool trilinear)
{
    Texture t;
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() < static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4)
        return t;
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Row 0 of the image is texture row t = 0, so texture coordinates count v from the top.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (mipmaps && !image.mips.empty()) {
        // Levels the art drew itself (they keep the contrast a plain box filter loses).
        int level = 0;
        for (const ImageData& m : image.mips) {
            if (m.rgba.size() < static_cast<size_t>(m.width) * static_cast<size_t>(m.height) * 4) break;
            glTexImage2D(GL_TEXTURE_2D, ++level, GL_RGBA8, m.width, m.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         m.rgba.data());
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, level);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                        trilinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST);
    } else if (mipmaps) {
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                        trilinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    if (mipmaps && anisotropy > 1.0f &&
        (GlHasExtension("GL_EXT_texture_filter_anisotropic") || GlHasExtension("GL_ARB_texture_filter_anisotropic"))) {
        GLfloat maxLevel = 1.0f;
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maxLevel);
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::min(anisotropy, maxLevel));
    }
    t.width = image.width;
    t.height = image.height;
    // Plain: opaque, and every channel within a few percent of its mean (sampled).
    const size_t pixels = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
    const size_t step = std::max<size_t>(1, pixels / 4096);
    double sum[3] = {0, 0, 0}, sq[3] = {0, 0, 0};
    size_t n = 0;
    bool opaque = true;
    for (size_t i = 0; i < pixels; i += step, ++n) {
        const uint8_t* p = &image.rgba[i * 4];
        opaque = opaque && p[3] >= 250;
        for (int c = 0; c < 3; ++c) {
            sum[c] += p[c];
            sq[c] += static_cast<double>(p[c]) * p[c];
        }
    }
    t.plain = opaque;
    for (int c = 0; c < 3 && n > 0; ++c) {
        const double mean = sum[c] / static_cast<double>(n);
        const double var = sq[c] / static_cast<double>(n) - mean * mean;
        if (var > 8.0 * 8.0) t.plain = false; // standard deviation above 8 of 255
    }
    return t;
}

const TextureCache::Texture* TextureCache::Get(Resources& resources, const std::string& name)
{
    if (name.empty()) return nullptr;
    auto it = textures_.find(name);
    if (it == textures_.end()) {
        const ImageData* image = resources.LoadTexture(name);
        it = textures_.emplace(name, image ? Upload(*image, anisotropy_, true, trilinear_) : Texture{}).first;
        // The GPU holds the picture now (on a software rasteriser, in this process's memory too).
        if (it->second.id) resources.ReleaseTexture(name);
        ++uploads_;
    }
    return it->second.id ? &it->second : nullptr;
}

GLuint TextureCache::White()
{
    if (!white_) {
        ImageData w;
        w.width = w.height = 1;
        w.rgba = {255, 255, 255, 255};
        white_ = Upload(w, 1.0f, false).id;
    }
    return white_;
}

void TextureCache::ForgetMissing()
{
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.id == 0) it = textures_.erase(it);
        else ++it;
    }
}

void TextureCache::Clear()
{
    for (auto& [name, t] : textures_)
        if (t.id) glDeleteTextures(1, &t.id);
    textures_.clear();
    if (white_) glDeleteTextures(1, &white_);
    white_ = 0;
}

} // namespace engine
