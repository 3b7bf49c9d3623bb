// The sheets beyond the atlases. Meshes are drawn by a small software rasteriser (z-buffer,
// one directional light, textures sampled through the material's uvRect) so that decorations,
// tiles and themed scenes can be looked at without a GPU.
#include "Preview.h"

#include "art/Canvas.h"
#include "art/Decorations.h"
#include "art/Scenery.h"
#include "art/Sounds.h"
#include "art/TileFaces.h"
#include "engine/Engine.h"

#include <stb_image_write.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>

using namespace mj::art;
using engine::Vec3;
using engine::Vec4;

namespace {

// Renders the artwork that needs more than a plain atlas dump and writes it as PNG contact sheets,
// with the sounds as WAV files on request. WriteExtraSheets drives everything: it loads or
// instantiates assets through the engine's Resources, draws objects into a Raster, collects the
// resulting images and hands them to Grid and then Png. A Raster serves one picture: construct it,
// call SetView, draw any number of objects through DrawObject, then take Image. Objects drawn into
// the same Raster share its depth buffer, so they hide each other whatever their order.
// Instantiated objects are destroyed once they are drawn, since the pixels no longer depend on
// them.
bool Png(const std::filesystem::path& path, const engine::ImageData& img)
{
    const bool ok = stbi_write_png(path.string().c_str(), img.width, img.height, 4, img.rgba.data(), img.width * 4) !=
                    0;
    std::printf("%s %s (%dx%d)\n", ok ? "wrote" : "FAILED", path.string().c_str(), img.width, img.height);
    return ok;
}

// Camera for Raster::SetView, in world units. fovDeg is the vertical angle; the horizontal one
// follows from the width of the picture.
struct View {
    Vec3 eye, target;
    float fovDeg = 40.0f;
};

// Holds colour and depth at twice the output size in both directions. Image averages each 2x2
// block down to one pixel, which smooths the edges without any work in the triangle loop.
class Raster {
public:
    // The buffer sizes use w_ and h_, which works because these are declared before colour_ and
    // depth_ and are therefore initialised first. Depth starts at the largest float so that the
    // first triangle on a pixel passes the test.
    Raster(int w, int h, const engine::ImageData* background, const Color& clear)
        : w_(w * 2), h_(h * 2), outW_(w), outH_(h), colour_(static_cast<size_t>(w_ * h_), clear),
          depth_(static_cast<size_t>(w_ * h_), std::numeric_limits<float>::max())
    {
        // The background is stretched to the whole buffer by nearest sample, whatever its aspect
        // ratio. It leaves depth_ untouched, so it counts as infinitely far and any mesh covers
        // it.
        if (background) {
            for (int y = 0; y < h_; ++y)
                for (int x = 0; x < w_; ++x) {
                    const int sx = x * background->width / w_, sy = y * background->height / h_;
                    const uint8_t* p = &background->rgba[static_cast<size_t>((sy * background->width + sx) * 4)];
                    colour_[static_cast<size_t>(y * w_ + x)] = Color{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
                }
        }
    }

    // Builds an orthonormal camera basis and the focal length in supersampled pixels. A picture
    // 200 high has h_ = 400, so at 30 degrees the focal length is 200 / tan(15) = about 746. The
    // eye must differ from the target and the view must not be exactly vertical, or a normalize
    // would divide by zero.
    void SetView(const View& v)
    {
        eye_ = v.eye;
        f_ = glm::normalize(v.target - v.eye);
        r_ = glm::normalize(glm::cross(Vec3(0, 1, 0), f_)); // left-handed: x right, y up, z forward
        u_ = glm::cross(f_, r_);
        focal_ = 0.5f * static_cast<float>(h_) / std::tan(0.5f * v.fovDeg * engine::kDeg2Rad);
    }

    // Projects each submesh's triangles to the screen and passes them to Triangle. Submesh s takes
    // material s; where there is none it is drawn in magenta, so the gap stands out. The screen
    // position keeps the view depth in its z, which Triangle needs for perspective.
    void Draw(engine::Resources& res, const engine::MeshData& mesh, const std::vector<engine::MaterialPtr>& mats,
              const engine::Mat4& model)
    {
        // Using the upper 3x3 of the model matrix for normals is right for rotation and uniform
        // scale; the length is restored by the normalize below.
        const glm::mat3 nm = glm::mat3(model);
        // Points from the surface towards the light: from above, to the left and on the negative z
        // side, where the cameras used here stand.
        const Vec3 light = glm::normalize(Vec3(-0.4f, 0.8f, -0.45f));
        for (size_t s = 0; s < mesh.submeshes.size(); ++s) {
            const engine::MaterialPtr mat = s < mats.size() ? mats[s] : nullptr;
            const Color base = mat ? Color{mat->color.x, mat->color.y, mat->color.z, 1} : Color{1, 0, 1, 1};
            const engine::ImageData* tex = mat && !mat->texture.empty() ? res.LoadTexture(mat->texture) : nullptr;
            const Vec4 rect = mat ? mat->uvRect : Vec4(0, 0, 1, 1);
            const bool unlit = mat && mat->unlit;
            const auto& list = mesh.submeshes[s];
            for (size_t i = 0; i + 2 < list.size(); i += 3) {
                const engine::MeshData::Vertex* v[3] = {&mesh.vertices[list[i]], &mesh.vertices[list[i + 1]],
                                                        &mesh.vertices[list[i + 2]]};
                Vec3 sp[3];
                Vec3 wn[3];
                // There is no near-plane clipping: one corner closer than 0.05 drops the whole
                // triangle. The projected values are then discarded, so the division by a tiny or
                // negative z does no harm.
                bool behind = false;
                for (int k = 0; k < 3; ++k) {
                    const Vec3 wp = Vec3(model * Vec4(v[k]->position, 1.0f));
                    wn[k] = glm::normalize(nm * v[k]->normal);
                    const Vec3 d = wp - eye_;
                    const float z = glm::dot(d, f_);
                    if (z < 0.05f) behind = true;
                    // Screen y grows downwards while u_ points up, hence the minus sign.
                    sp[k] = Vec3(0.5f * w_ + focal_ * glm::dot(d, r_) / z, 0.5f * h_ - focal_ * glm::dot(d, u_) / z, z);
                }
                if (behind) continue;
                Triangle(sp, wn, v, base, tex, rect, light, unlit);
            }
        }
    }

    // Resolves the buffer to the output size. For output pixel (x, y), k = 0..3 visits columns 2x
    // and 2x+1 of rows 2y and 2y+1. Colours are clamped before the cast to bytes, and alpha is
    // always opaque.
    engine::ImageData Image() const
    {
        engine::ImageData img;
        img.width = outW_;
        img.height = outH_;
        img.rgba.resize(static_cast<size_t>(outW_ * outH_ * 4));
        for (int y = 0; y < outH_; ++y)
            for (int x = 0; x < outW_; ++x) {
                Color acc{0, 0, 0, 0};
                for (int k = 0; k < 4; ++k) {
                    const Color& c = colour_[static_cast<size_t>((2 * y + k / 2) * w_ + 2 * x + k % 2)];
                    acc.r += c.r * 0.25f;
                    acc.g += c.g * 0.25f;
                    acc.b += c.b * 0.25f;
                }
                uint8_t* p = &img.rgba[static_cast<size_t>((y * outW_ + x) * 4)];
                p[0] = static_cast<uint8_t>(std::clamp(acc.r, 0.0f, 1.0f) * 255);
                p[1] = static_cast<uint8_t>(std::clamp(acc.g, 0.0f, 1.0f) * 255);
                p[2] = static_cast<uint8_t>(std::clamp(acc.b, 0.0f, 1.0f) * 255);
                p[3] = 255;
            }
        return img;
    }

private:
    // Fills one projected triangle by testing each pixel centre in its bounding box. The box is
    // cut to the buffer, which also keeps the index into depth_ and colour_ in range.
    void Triangle(const Vec3 sp[3], const Vec3 wn[3], const engine::MeshData::Vertex* const v[3], const Color& base,
                  const engine::ImageData* tex, const Vec4& rect, const Vec3& light, bool unlit)
    {
        const float minX = std::max(0.0f, std::floor(std::min({sp[0].x, sp[1].x, sp[2].x})));
        const float maxX = std::min(static_cast<float>(w_ - 1), std::ceil(std::max({sp[0].x, sp[1].x, sp[2].x})));
        const float minY = std::max(0.0f, std::floor(std::min({sp[0].y, sp[1].y, sp[2].y})));
        const float maxY = std::min(static_cast<float>(h_ - 1), std::ceil(std::max({sp[0].y, sp[1].y, sp[2].y})));
        // Twice the signed area. The weights below are divided by it with its sign, so both
        // windings pass the inside test and faces are visible from either side. Nearly edge-on
        // triangles are skipped to avoid dividing by about zero.
        const float area = (sp[1].x - sp[0].x) * (sp[2].y - sp[0].y) - (sp[2].x - sp[0].x) * (sp[1].y - sp[0].y);
        if (std::fabs(area) < 1e-8f) return;
        for (int y = static_cast<int>(minY); y <= static_cast<int>(maxY); ++y) {
            for (int x = static_cast<int>(minX); x <= static_cast<int>(maxX); ++x) {
                const float px = x + 0.5f, py = y + 0.5f;
                float b0 = ((sp[1].x - px) * (sp[2].y - py) - (sp[2].x - px) * (sp[1].y - py)) / area;
                float b1 = ((sp[2].x - px) * (sp[0].y - py) - (sp[0].x - px) * (sp[2].y - py)) / area;
                float b2 = 1.0f - b0 - b1;
                // A weight of exactly zero counts as inside, so neighbours sharing an edge leave
                // no gap; the depth test settles which one keeps the pixel.
                if (b0 < 0 || b1 < 0 || b2 < 0) continue;
                // Perspective-correct weights.
                const float i0 = b0 / sp[0].z, i1 = b1 / sp[1].z, i2 = b2 / sp[2].z, sum = i0 + i1 + i2;
                // 1/z is linear across the screen, z is not. Halfway between corners at depths 2
                // and 4 the sum is 0.25 + 0.125 = 0.375, giving z = 2.67 and weights of 2/3 and
                // 1/3.
                const float z = 1.0f / sum;
                const size_t at = static_cast<size_t>(y * w_ + x);
                // At equal depth the earlier triangle stays, so draw order matters only for
                // coplanar surfaces.
                if (z >= depth_[at]) continue;
                depth_[at] = z;
                const float w0 = i0 / sum, w1 = i1 / sum, w2 = i2 / sum;
                Color c = base;
                if (tex && tex->width > 0) {
                    const engine::Vec2 uv = v[0]->uv * w0 + v[1]->uv * w1 + v[2]->uv * w2;
                    // The mesh's uv is clamped to 0..1 and then mapped into the material's
                    // rectangle (x, y, width, height), which picks one cell when the texture is an
                    // atlas.
                    const float u = rect.x + std::clamp(uv.x, 0.0f, 1.0f) * rect.z;
                    const float vv = rect.y + std::clamp(uv.y, 0.0f, 1.0f) * rect.w;
                    // Bilinear, as the GPU would filter it.
                    const float fx = u * tex->width - 0.5f, fy = vv * tex->height - 0.5f;
                    const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
                    const float ax = fx - x0, ay = fy - y0;
                    float p[3] = {0, 0, 0};
                    for (int k = 0; k < 4; ++k) {
                        const int tx = std::clamp(x0 + k % 2, 0, tex->width - 1),
                                  ty = std::clamp(y0 + k / 2, 0, tex->height - 1);
                        const float wgt = (k % 2 ? ax : 1 - ax) * (k / 2 ? ay : 1 - ay);
                        const uint8_t* q = &tex->rgba[static_cast<size_t>((ty * tex->width + tx) * 4)];
                        for (int ch = 0; ch < 3; ++ch) p[ch] += wgt * q[ch];
                    }
                    c = Color{c.r * p[0] / 255.0f, c.g * p[1] / 255.0f, c.b * p[2] / 255.0f, 1};
                }
                if (!unlit) {
                    Vec3 n = glm::normalize(wn[0] * w0 + wn[1] * w1 + wn[2] * w2);
                    // Surfaces turned away from the light keep 42 percent of their colour; one
                    // facing it squarely reaches 100.
                    const float k = 0.42f + 0.58f * std::max(0.0f, glm::dot(n, light));
                    c = Color{c.r * k, c.g * k, c.b * k, 1};
                }
                colour_[at] = c;
            }
        }
    }

    int w_, h_, outW_, outH_;
    std::vector<Color> colour_;
    std::vector<float> depth_;
    Vec3 eye_{0}, f_{0, 0, 1}, r_{1, 0, 0}, u_{0, 1, 0};
    float focal_ = 1.0f;
};

// Draws an object and, recursively, its children. An object without a renderer or a loadable mesh
// is passed over, but its children are still drawn.
void DrawObject(engine::Resources& res, Raster& r, const engine::GameObject& o)
{
    if (o.meshRenderer) {
        if (const engine::MeshData* m = res.LoadMesh(o.meshRenderer->mesh))
            r.Draw(res, *m, o.meshRenderer->materials, o.WorldMatrix());
    }
    for (const engine::GameObject* c : o.Children()) DrawObject(res, r, *c);
}

// Renders one tile with the given face. Draw pairs materials with submeshes by index, so replacing
// slot 1 changes the face and slot 0 the rest; the prefab must come with a renderer and at least
// two slots.
engine::ImageData Tile(engine::Engine& engine, const std::string& faceMaterial, const View& view)
{
    engine::Resources& res = engine.GetResources();
    Raster r(200, 200, nullptr, Hex(0x394150));
    r.SetView(view);
    engine::GameObject* tile = res.Instantiate("MjCube/MjCubeBox__space", Vec3(0), engine::EulerToQuat(270, 0, 0));
    tile->meshRenderer->materials[0] = res.LoadMaterial("Materials/Genel/mjpng_xx");
    tile->meshRenderer->materials[1] = res.LoadMaterial(faceMaterial);
    DrawObject(res, r, *tile);
    engine.Destroy(tile);
    return r.Image();
}

// Writes 16-bit mono PCM with the canonical 44-byte header. The order and width of the fields are
// the format itself, and the values are written in host byte order, so the host must be
// little-endian as RIFF requires.
void WriteWav(const std::filesystem::path& path, const engine::SoundClip& clip)
{
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const uint32_t bytes = static_cast<uint32_t>(clip.samples.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 1000 samples are 2000 data bytes, so 2036 is
    // stored.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(static_cast<uint32_t>(clip.sampleRate));
    u32(static_cast<uint32_t>(clip.sampleRate * 2));
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    out.write(reinterpret_cast<const char*>(clip.samples.data()), bytes);
    std::printf("wrote %s (%.2f s)\n", path.string().c_str(),
                static_cast<double>(clip.samples.size()) / clip.sampleRate);
}

// Waveforms of all sounds, one strip each.
engine::ImageData Waveforms(engine::Resources& res)
{
    const int w = 900, strip = 70;
    Canvas c(w, strip * kSoundCount, Hex(0x1C2028));
    for (int i = 0; i < kSoundCount; ++i) {
        const auto clip = res.LoadSound(SoundPaths()[static_cast<size_t>(i)]);
        const float y0 = static_cast<float>(i * strip) + strip * 0.5f;
        c.Line(Vec2(0, y0), Vec2(w, y0), 1, Hex(0x3A4250));
        const size_t n = clip->samples.size();
        // Every strip spans 1.5 seconds, so lengths can be compared between sounds. Longer clips
        // are cut at the right edge; shorter ones stop early and leave only the centre line.
        const float secondsPerPixel = 1.5f / w;
        for (int x = 0; x < w; ++x) {
            const size_t a = static_cast<size_t>(x * secondsPerPixel * clip->sampleRate);
            const size_t b = static_cast<size_t>((x + 1) * secondsPerPixel * clip->sampleRate);
            if (a >= n) break;
            // Starting both extremes at zero makes each bar touch the centre line. A full-scale
            // sample reaches 0.48 of the strip, about 34 of its 70 pixels, so neighbouring strips
            // don't overlap.
            int lo = 0, hi = 0;
            for (size_t k = a; k < std::min(b, n); ++k) {
                lo = std::min<int>(lo, clip->samples[k]);
                hi = std::max<int>(hi, clip->samples[k]);
            }
            c.FillRect(Vec2(x, y0 - hi / 32768.0f * strip * 0.48f), Vec2(x + 1, y0 - lo / 32768.0f * strip * 0.48f + 1),
                       Hex(0x7FD1FF));
        }
    }
    return c.ToImage();
}

// Lays images out row by row. The cell size comes from the first image, so the list must not be
// empty and the images should be of one size. The row count rounds up: 10 images in 4 columns give
// (10 + 3) / 4 = 3 rows.
engine::ImageData Grid(const std::vector<engine::ImageData>& images, int cols)
{
    const int w = images.front().width, h = images.front().height, gap = 4;
    const int rows = (static_cast<int>(images.size()) + cols - 1) / cols;
    Canvas c(cols * (w + gap) + gap, rows * (h + gap) + gap, Hex(0x15181E));
    for (size_t i = 0; i < images.size(); ++i)
        c.DrawImage(images[i], gap + static_cast<int>(i % cols) * (w + gap),
                    gap + static_cast<int>(i / cols) * (h + gap));
    return c.ToImage();
}

// Averages k by k blocks per channel. Sizes round down, so pixels left over at the right and
// bottom are dropped: a width of 10 with k = 4 gives 2.
engine::ImageData Shrink(const engine::ImageData& src, int k)
{
    engine::ImageData out;
    out.width = src.width / k;
    out.height = src.height / k;
    out.rgba.resize(static_cast<size_t>(out.width * out.height * 4));
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            for (int c = 0; c < 4; ++c) {
                int acc = 0;
                for (int j = 0; j < k; ++j)
                    for (int i = 0; i < k; ++i)
                        acc += src.rgba[static_cast<size_t>(((y * k + j) * src.width + x * k + i) * 4 + c)];
                out.rgba[static_cast<size_t>((y * out.width + x) * 4 + c)] = static_cast<uint8_t>(acc / (k * k));
            }
    return out;
}

} // namespace

void WriteExtraSheets(engine::Engine& engine, const std::filesystem::path& out, bool wav)
{
    engine::Resources& res = engine.GetResources();

    std::vector<engine::ImageData> skies, grounds, scenes;
    for (int t = 1; t <= kThemeCount; ++t) {
        const std::string n = std::to_string(t);
        skies.push_back(*res.LoadTexture("Sky/Theme" + n));
        grounds.push_back(Shrink(*res.LoadTexture("Tex/Ground_" + n), 4));
        // The sky goes in as the background; scenery and tiles then share this raster, so they
        // hide each other correctly.
        Raster r(270, 480, res.LoadTexture("Sky/Theme" + n), Hex(0));
        r.SetView(View{Vec3(0, 6, -26), Vec3(0, -1, 30), 60.0f});
        engine::GameObject* scenery = res.Instantiate("Scenery/Theme" + n);
        DrawObject(res, r, *scenery);
        // A small stack of tiles in the middle, for scale.
        for (int i = 0; i < 3; ++i) {
            // The three tiles stand side by side at x = -0.81, 0 and 0.81.
            engine::GameObject* tile = res.Instantiate("MjCube/MjCubeBox__space", Vec3(0.81f * (i - 1), 0, 0),
                                                       engine::EulerToQuat(270, 0, 0));
            tile->meshRenderer->materials[0] = res.LoadMaterial("Materials/Genel/mjpng_xx");
            tile->meshRenderer->materials[1] = res.LoadMaterial("Materials/Mahjong/mjpng_w" + std::to_string(i + 1));
            DrawObject(res, r, *tile);
            engine.Destroy(tile);
        }
        engine.Destroy(scenery);
        scenes.push_back(r.Image());
    }
    Png(out / "skies.png", Grid(skies, 8));
    Png(out / "grounds.png", Grid(grounds, 4));
    Png(out / "scenes.png", Grid(scenes, 4));

    std::vector<engine::ImageData> decos;
    for (const std::string& name : DecorationNames()) {
        engine::GameObject* o = res.Instantiate("Decoration/" + name);
        const engine::MeshData* m = res.LoadMesh(o->meshRenderer->mesh);
        // Bounds come from the mesh's own vertices, without the object's transform or children.
        // Height is measured from y = 0 rather than lo.y, so decorations are expected to stand on
        // the ground plane.
        Vec3 lo(1e9f), hi(-1e9f);
        for (const auto& v : m->vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
        Raster r(220, 220, nullptr, Hex(0xCFE3F0));
        const float size = std::max({hi.y, hi.x - lo.x, hi.z - lo.z});
        const Vec3 centre(0.5f * (lo.x + hi.x), 0.5f * hi.y, 0.5f * (lo.z + hi.z));
        // At 1.9 sizes away, a 36 degree view covers 2 * 1.9 * tan(18) = about 1.23 sizes, which
        // leaves a margin around large and small decorations alike.
        r.SetView(View{centre + glm::normalize(Vec3(0.5f, 0.35f, -1.0f)) * (size * 1.9f), centre, 36.0f});
        DrawObject(res, r, *o);
        engine.Destroy(o);
        std::printf("  %-15s height %.2f, width %.2f x %.2f, %zu triangles\n", name.c_str(), hi.y, hi.x - lo.x,
                    hi.z - lo.z, [&] {
                        size_t t = 0;
                        for (const auto& s : m->submeshes) t += s.size() / 3;
                        return t;
                    }());
        decos.push_back(r.Image());
    }
    Png(out / "decorations.png", Grid(decos, 6));

    // Tiles as the board creates them (turned 270 degrees about x), from the front and from above.
    std::vector<engine::ImageData> tiles;
    const char* faces[] = {"Materials/Mahjong/mjpng_w3", "Materials/Mahjong/mjpng_t1", "Materials/Oracle/Orpng_c10",
                           "Materials/Plant/plant_mat_05", "Materials/Genel/mp_mat_3"};
    for (const char* f : faces) {
        tiles.push_back(Tile(engine, f, View{Vec3(0.5f, 0.7f, -2.0f), Vec3(0), 30.0f}));
        // The small z offset keeps this almost vertical view valid for SetView. The two views of a
        // face are pushed together, so a row of six holds three faces.
        tiles.push_back(Tile(engine, f, View{Vec3(0.0f, 2.2f, -0.35f), Vec3(0), 30.0f}));
    }
    Png(out / "tiles3d.png", Grid(tiles, 6));

    Png(out / "waves.png", Waveforms(res));
    if (wav) {
        for (const std::string& path : SoundPaths()) {
            const auto clip = res.LoadSound(path);
            // Drops the leading folder of the sound's path. Without a slash, find returns npos and
            // npos + 1 wraps to 0, which keeps the whole name.
            WriteWav(out / (path.substr(path.find('/') + 1) + ".wav"), *clip);
        }
    }
}
