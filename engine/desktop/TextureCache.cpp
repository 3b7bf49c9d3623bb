#include "engine/desktop/TextureCache.h"

#include "engine/Resources.h"
#include "engine/desktop/GlProgram.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#ifndef __EMSCRIPTEN__
// From stb's compiled library (the web build has none and keeps every texture as RGBA).
extern "C" void stb_compress_dxt_block(unsigned char* dest, const unsigned char* src, int alpha, int mode);
#endif

namespace engine {

namespace {

#ifndef __EMSCRIPTEN__
// The next mip level: each texel the mean of a 2 x 2 block (sizes are even where this is used).
ImageData HalfSize(const ImageData& src)
{
    ImageData half;
    half.width = std::max(1, src.width / 2);
    half.height = std::max(1, src.height / 2);
    half.rgba.resize(static_cast<size_t>(half.width) * static_cast<size_t>(half.height) * 4);
    for (int y = 0; y < half.height; ++y)
        for (int x = 0; x < half.width; ++x)
            for (int c = 0; c < 4; ++c) {
                const auto at = [&](int sx, int sy) {
                    return static_cast<int>(src.rgba[(static_cast<size_t>(sy) * src.width + sx) * 4 + c]);
                };
                const int sum = at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) +
                                at(2 * x + 1, 2 * y + 1);
                half.rgba[(static_cast<size_t>(y) * half.width + x) * 4 + c] = static_cast<uint8_t>((sum + 2) / 4);
            }
    return half;
}

// DXT1 blocks of an opaque picture whose sides are multiples of 4: 8 bytes for each 4 x 4 texels.
std::vector<uint8_t> Dxt1Blocks(const ImageData& image)
{
    std::vector<uint8_t> out(static_cast<size_t>(image.width / 4) * static_cast<size_t>(image.height / 4) * 8);
    uint8_t block[64];
    uint8_t* dest = out.data();
    for (int by = 0; by < image.height; by += 4)
        for (int bx = 0; bx < image.width; bx += 4, dest += 8) {
            for (int y = 0; y < 4; ++y)
                std::copy_n(&image.rgba[(static_cast<size_t>(by + y) * image.width + bx) * 4], 16, &block[y * 16]);
            stb_compress_dxt_block(dest, block, 0, 2); // 2: the compressor's higher-quality search
        }
    return out;
}

// A picture the art allows to be compressed, opaque, with sides that halve evenly down to 4 texels.
bool UseBlockCompression(const ImageData& image)
{
    if (!image.compressible || image.width < 4 || image.height < 4 || image.width % 4 || image.height % 4) return false;
    for (size_t i = 3; i < image.rgba.size(); i += 4)
        if (image.rgba[i] != 255) return false;
    return GlHasExtension("GL_EXT_texture_compression_s3tc");
}

// Uploads the picture and a box-filtered chain of its levels, each as DXT1 blocks, down to the last
// level that is still a whole block wide and high; returns that level.
int UploadBlockCompressed(const ImageData& image, bool mipmaps)
{
    ImageData level = image;
    int index = 0;
    for (;;) {
        const std::vector<uint8_t> blocks = Dxt1Blocks(level);
        glCompressedTexImage2D(GL_TEXTURE_2D, index, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, level.width, level.height, 0,
                               static_cast<GLsizei>(blocks.size()), blocks.data());
        if (!mipmaps || level.width < 8 || level.height < 8 || level.width % 8 || level.height % 8) break;
        level = HalfSize(level);
        ++index;
    }
    return index;
}
#else
bool UseBlockCompression(const ImageData&) { return false; }
int UploadBlockCompressed(const ImageData&, bool) { return 0; }
#endif

} // namespace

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
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const bool blocks = image.mips.empty() && UseBlockCompression(image);
    if (blocks) {
        // On a software rasteriser textures live in this process's memory: a 1024 x 1024 ground with
        // its levels holds 5.6 MB as RGBA, 0.7 MB as DXT1.
        const int last = UploadBlockCompressed(image, mipmaps);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, last);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                        !mipmaps    ? GL_LINEAR
                        : trilinear ? GL_LINEAR_MIPMAP_LINEAR
                                    : GL_LINEAR_MIPMAP_NEAREST);
    } else {
        // Row 0 of the image is texture row t = 0, so texture coordinates count v from the top.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     image.rgba.data());
    }
    if (blocks) {
        // Levels made above.
    } else if (mipmaps && !image.mips.empty()) {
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
    it->second.lastUsed = frame_;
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

int TextureCache::DropUnusedSince(long long frame)
{
    int dropped = 0;
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.id && it->second.lastUsed < frame) {
            glDeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
            ++dropped;
        } else {
            ++it;
        }
    }
    return dropped;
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
