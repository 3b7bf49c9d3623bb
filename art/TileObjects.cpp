/*
 * Registers what a tile is made of: a grain texture computed from noise, an ivory body material,
 * two glow materials and the templates that create the objects. Everything is linked by string
 * names, so a renamed asset must be renamed wherever it is used. The texture is drawn and the
 * materials are filled in inside callbacks, and the mask templates look up their material only
 * when an object is made, so it must be registered by then.
 */
#include "art/TileObjects.h"

#include "art/MeshKit.h"
#include "art/Palette.h"
#include "engine/Engine.h"

#include <cmath>

namespace mj::art {

namespace {

// A faint, seamless grain: two octaves of value noise plus fine horizontal fibres, light grey to
// white, so that the ivory material colour shows through almost unchanged.
engine::ImageData DrawTileBody()
{
    constexpr int size = 128;
    // Each lattice point seeds its own generator, so the same point gives the same value from all
    // the squares that share it, and the noise has no jumps. The modulo makes the values repeat
    // after `period` points.
    auto lattice = [](int x, int y, int period, uint32_t seed) {
        Rng r(static_cast<uint32_t>(x % period) * 73856093u ^ static_cast<uint32_t>(y % period) * 19349663u ^ seed);
        return r.Uniform();
    };
    auto noise = [&](float x, float y, int period, uint32_t seed) {
        const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
        const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
        // Smoothstep weights (0.25 becomes about 0.156) flatten the blend at the lattice points,
        // which would otherwise show as creases.
        const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
        const float a = lattice(x0, y0, period, seed), b = lattice(x0 + 1, y0, period, seed);
        const float c = lattice(x0, y0 + 1, period, seed), d = lattice(x0 + 1, y0 + 1, period, seed);
        return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
    };
    engine::ImageData img;
    img.width = img.height = size;
    img.rgba.resize(size * size * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float fx = static_cast<float>(x), fy = static_cast<float>(y);
            float v = 0.6f * noise(fx / 16.0f, fy / 16.0f, 8, 11u) + 0.4f * noise(fx / 4.0f, fy / 4.0f, 32, 23u);
            // One lattice step covers 32 pixels in x but only 2 in y, which stretches the noise
            // into streaks. Subtracting 0.17 offsets about half of the 0.35 weight, so the fibres
            // darken as well as lighten.
            v += 0.35f * noise(fx / 32.0f, fy * 0.5f, 64, 37u) - 0.17f; // fibres along x
            // The clamp holds the brightness to 0.94..1.0, that is bytes 240 to 255.
            const float lum = 0.94f + 0.06f * std::clamp(v, 0.0f, 1.0f);
            uint8_t* p = &img.rgba[static_cast<size_t>((y * size + x) * 4)];
            p[0] = p[1] = p[2] = static_cast<uint8_t>(lum * 255.0f + 0.5f);
            p[3] = 255;
        }
    }
    return img;
}

engine::Material Glow(float r, float g, float b, float a)
{
    engine::Material m;
    m.color = engine::Vec4(r, g, b, a);
    m.transparent = true;
    m.unlit = true;
    return m;
}

// Masks get neither a collider nor a shadow here, unlike the tile template, which sets a
// BoxCollider.
engine::GameObject* MakeMaskObject(engine::Engine& engine, const char* name, const char* material)
{
    engine::GameObject* o = engine.CreateObject(name);
    engine::MeshRenderer mr;
    mr.mesh = "MjCubeShell";
    mr.materials.push_back(engine.GetResources().LoadMaterial(material));
    mr.castShadow = false;
    o->meshRenderer = mr;
    return o;
}

} // namespace

void RegisterTileObjects(engine::Resources& res)
{
    res.RegisterTexture("Tex/TileBody", [] { return DrawTileBody(); });
    res.RegisterMaterial("Materials/Genel/mjpng_xx", [] {
        engine::Material m;
        m.color = engine::Vec4(kTileIvory.r, kTileIvory.g, kTileIvory.b, 1.0f);
        m.texture = "Tex/TileBody";
        return m;
    });
    res.RegisterMaterial("Materials/Genel/mask_select", [] { return Glow(1.0f, 0.84f, 0.28f, 0.45f); });
    res.RegisterMaterial("Materials/Genel/mask_hint", [] { return Glow(0.25f, 0.95f, 0.8f, 0.5f); });

    res.RegisterTemplate("MjCube/MjCubeBox__space", [](engine::Engine& engine) {
        engine::GameObject* o = engine.CreateObject("MjCubeBox__space");
        engine::MeshRenderer mr;
        mr.mesh = "MjCube";
        mr.materials.resize(2); // body and face, filled in by the board
        o->meshRenderer = mr;
        engine::BoxCollider box;
        box.center = engine::Vec3(0.0f);
        box.size = engine::Vec3(kTileColliderSize);
        o->boxCollider = box;
        return o;
    });
    res.RegisterTemplate("MjCube/MjCubeBox__hint", [](engine::Engine& engine) {
        // The names cross here: this object wears the golden mask_select, while MjCubeBox__mask
        // below wears the turquoise mask_hint. Recolouring one material therefore changes the
        // object with the other name.
        return MakeMaskObject(engine, "MjCubeBox__hint", "Materials/Genel/mask_select");
    });
    res.RegisterTemplate("MjCube/MjCubeBox__mask", [](engine::Engine& engine) {
        return MakeMaskObject(engine, "MjCubeBox__mask", "Materials/Genel/mask_hint");
    });
    // A bare object, with no mesh or collider set here.
    res.RegisterTemplate("Playing/MjMastObj", [](engine::Engine& engine) { return engine.CreateObject("MjMastObj"); });
}

} // namespace mj::art
