// GL textures of the registered images, uploaded once on first use (with mipmaps); the image the
// resources made is let go once uploaded (made again should the texture be needed after Clear).
#pragma once

#include "engine/desktop/GlApi.h"

#include <string>
#include <unordered_map>

namespace engine {

class Resources;
struct ImageData;

class TextureCache {
public:
    struct Texture {
        GLuint id = 0;
        int width = 0, height = 0;
        bool plain = false;     // nearly one opaque colour: distortions of its mapping cannot be seen
        long long lastUsed = 0; // the frame it was last asked for in
    };

    TextureCache() = default;
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // Anisotropic filtering for textures uploaded from now on (1 = off).
    void SetAnisotropy(float level) { anisotropy_ = level; }
    // Blends two mipmap levels (trilinear) for textures uploaded from now on; else the nearest level.
    void SetTrilinear(bool on) { trilinear_ = on; }

    // The texture registered under `name`, uploaded on first use; nullptr when there is none.
    // A missing name is remembered until ForgetMissing(), so it costs one lookup per frame.
    const Texture* Get(Resources& resources, const std::string& name);
    // A 1 x 1 white texture for untextured materials.
    GLuint White();
    // Names that were missing are looked up again (a new scene may have registered them).
    void ForgetMissing();
    void Clear();
    // Frames are counted for DropUnusedSince; call once at the start of each.
    void NextFrame() { ++frame_; }
    long long Frame() const { return frame_; }
    // Lets go of the textures not asked for since `frame` (what a previous scene alone used); they are
    // made and uploaded again should they be asked for later. Returns how many went.
    int DropUnusedSince(long long frame);
    // Textures uploaded so far.
    long long Uploads() const { return uploads_; }

    static Texture Upload(const ImageData& image, float anisotropy, bool mipmaps, bool trilinear = true);

private:
    std::unordered_map<std::string, Texture> textures_;
    GLuint white_ = 0;
    float anisotropy_ = 1.0f;
    bool trilinear_ = true;
    long long uploads_ = 0;
    long long frame_ = 0;
};

} // namespace engine
