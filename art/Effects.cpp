/*
 * Registers two procedural particle textures and the templates for a shockwave, a looping final
 * effect and the game-over text. The textures are painted on a Canvas in white, with their shape
 * held in alpha. Each template callback creates an object, fills one component locally and then
 * assigns it to the object.
 */
#include "art/Effects.h"

#include "art/Canvas.h"
#include "engine/Engine.h"

namespace mj::art {

namespace {

engine::ImageData SoftDot()
{
    Canvas c(64, 64, Color{1, 1, 1, 0});
    // The gradient fades to zero alpha at radius 30, exactly where the disc ends, so no rim shows.
    // On 64 pixels that leaves a clear border of 2.
    c.FillCircle(Vec2(32, 32), 30, Paint::Radial(Vec2(32, 32), 30, Color{1, 1, 1, 1}, Color{1, 1, 1, 0}));
    return c.ToImage();
}

engine::ImageData Spark()
{
    Canvas c(64, 64, Color{1, 1, 1, 0});
    c.FillCircle(Vec2(32, 32), 14, Paint::Radial(Vec2(32, 32), 14, Color{1, 1, 1, 0.8f}, Color{1, 1, 1, 0}));
    std::vector<Vec2> star;
    for (int i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) * 45.0f * engine::kDeg2Rad;
        // Even points reach 30 and odd ones 5, which makes a four-pointed star along the axes;
        // point 1, at 45 degrees, lands near (35.5, 35.5).
        const float r = i % 2 ? 5.0f : 30.0f;
        star.push_back(Vec2(32, 32) + r * Vec2(std::cos(a), std::sin(a)));
    }
    // Painted after the glow so that the solid star lies on top.
    c.FillPolygon(star, Color{1, 1, 1, 1});
    return c.ToImage();
}

} // namespace

void RegisterEffects(engine::Resources& res)
{
    res.RegisterTexture("Tex/Particle", [] { return SoftDot(); });
    res.RegisterTexture("Tex/Spark", [] { return Spark(); });

    res.RegisterTemplate("Playing/MyShockwave", [](engine::Engine& engine) {
        engine::GameObject* o = engine.CreateObject("MyShockwave");
        engine::ParticleEmitter pe;
        pe.effect = "shockwave";
        pe.duration = 0.6f;
        pe.color = engine::Vec4(1.0f, 0.88f, 0.45f, 1.0f);
        pe.count = 24;
        o->particles = pe;
        return o;
    });
    res.RegisterTemplate("Particles/FinalParticles", [](engine::Engine& engine) {
        engine::GameObject* o = engine.CreateObject("FinalParticles");
        engine::ParticleEmitter pe;
        pe.effect = "final";
        pe.duration = 5.0f;
        pe.loop = true;
        pe.count = 80;
        pe.color = engine::Vec4(1.0f, 0.8f, 0.3f, 1.0f);
        pe.seed = 7;
        o->particles = pe;
        return o;
    });
    res.RegisterTemplate("Text/text_gameover", [](engine::Engine& engine) {
        engine::GameObject* o = engine.CreateObject("text_gameover");
        engine::Text t;
        t.text = "GAME OVER";
        t.fontSize = 1.0f; // world units per line
        t.color = engine::Vec4(1.0f, 1.0f, 1.0f, 1.0f);
        t.bold = true;
        t.outline = engine::Vec4(0.1f, 0.05f, 0.2f, 0.8f);
        o->text = t;
        return o;
    });
}

} // namespace mj::art
