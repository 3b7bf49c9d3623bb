// A small scene for the desktop tests: a camera looking along +z, a light, test cubes whose front
// face (towards the camera) is submesh 0 and whose other five faces are submesh 1, and helpers to
// read the rendered image.
#pragma once

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"

#include <cmath>
#include <string>

namespace deskfix {

using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

// A unit cube. With `ccwOutward` its triangles turn counter-clockwise seen from outside (in world
// numbers), else clockwise. Texture v counts from the top of the face.
inline engine::MeshData MakeCube(bool ccwOutward)
{
    engine::MeshData m;
    m.submeshes.resize(2);
    struct Face {
        Vec3 n, u, v;
    };
    // u x v = n for every face.
    const Face faces[] = {{{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                          {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
                          {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}};
    for (int f = 0; f < 6; ++f) {
        const Face& fc = faces[f];
        const uint32_t base = static_cast<uint32_t>(m.vertices.size());
        const Vec3 corners[4] = {fc.n - fc.u - fc.v, fc.n + fc.u - fc.v, fc.n + fc.u + fc.v, fc.n - fc.u + fc.v};
        for (const Vec3& c : corners) {
            const Vec3 p = c * 0.5f;
            // The front face is seen with +x to the right and +y up.
            m.vertices.push_back({p, fc.n, Vec2(p.x + 0.5f, 0.5f - p.y)});
        }
        auto& idx = m.submeshes[f == 0 ? 0 : 1];
        if (ccwOutward) idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        else idx.insert(idx.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    }
    return m;
}

// A cube of edge 1 with rounded edges: every face an n x n grid pushed out onto a rounded box
// (radius r). Submesh 0 is five faces, submesh 1 the face towards -z with uv over the whole face
// (v from the top), the others with their own uv. Triangles turn counter-clockwise from outside.
inline engine::MeshData MakeRoundedCube(int n, float r = 0.12f)
{
    engine::MeshData m;
    m.submeshes.resize(2);
    struct Face {
        Vec3 n, u, v;
    };
    const Face faces[] = {{{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                          {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
                          {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}};
    const float h = 0.5f, e = h - r;
    for (int f = 0; f < 6; ++f) {
        const Face& fc = faces[f];
        const uint32_t base = static_cast<uint32_t>(m.vertices.size());
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i) {
                const float a = -h + 2 * h * i / n, b = -h + 2 * h * j / n;
                const Vec3 onCube = fc.n * h + fc.u * a + fc.v * b;
                const Vec3 inner = glm::clamp(onCube, Vec3(-e), Vec3(e));
                const Vec3 dir = glm::normalize(onCube - inner);
                const Vec3 p = inner + dir * r;
                m.vertices.push_back(
                    {p, dir, Vec2(0.5f + glm::dot(p, fc.v == Vec3(1, 0, 0) ? Vec3(1, 0, 0) : fc.v), 0.5f - p.y)});
            }
        auto& idx = m.submeshes[f == 0 ? 1 : 0];
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                const uint32_t a = base + static_cast<uint32_t>(j * (n + 1) + i);
                // u x v = n: (a, a+1 (along u), a+n+2) turns counter-clockwise seen from outside.
                idx.insert(idx.end(), {a, a + 1, a + static_cast<uint32_t>(n) + 2, a, a + static_cast<uint32_t>(n) + 2,
                                       a + static_cast<uint32_t>(n) + 1});
            }
    }
    return m;
}

inline engine::MaterialPtr Mat(const Vec4& color, const std::string& texture = "", const Vec4& uvRect = {0, 0, 1, 1})
{
    auto m = std::make_shared<engine::Material>();
    m->color = color;
    m->texture = texture;
    m->uvRect = uvRect;
    return m;
}

// A camera at (0, 0, -10) looking along +z, and a light shining the same way.
inline engine::GameObject* AddCameraAndLight(engine::Engine& e, const Vec4& clear = {0.05f, 0.05f, 0.08f, 1.0f})
{
    engine::GameObject* cam = e.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->camera.emplace();
    cam->camera->clearColor = clear;
    cam->camera->fieldOfView = 50.0f;
    cam->SetPosition(Vec3(0, 0, -10));
    engine::GameObject* light = e.CreateObject("Sun");
    light->light.emplace();
    light->light->ambient = Vec3(0.3f);
    light->SetEulerAngles(Vec3(10, 10, 0));
    return cam;
}

inline engine::GameObject* AddCube(engine::Engine& e, const std::string& mesh, const Vec3& pos, float size,
                                   engine::MaterialPtr front, engine::MaterialPtr rest)
{
    engine::GameObject* o = e.CreateObject("Cube");
    o->SetPosition(pos);
    o->SetLocalScale(Vec3(size));
    o->meshRenderer.emplace();
    o->meshRenderer->mesh = mesh;
    o->meshRenderer->materials = {std::move(front), std::move(rest)};
    return o;
}

// A flat open square of side 2 * half in the plane y = 0, facing up, registered as mesh `name` and shown
// by an object of that name.
inline engine::GameObject* AddSquare(engine::Engine& e, const std::string& name, float half,
                                     engine::MaterialPtr material)
{
    e.GetResources().RegisterMesh(name, [half] {
        engine::MeshData m;
        m.submeshes.resize(1);
        for (const Vec2 c : {Vec2(-half, -half), Vec2(half, -half), Vec2(half, half), Vec2(-half, half)})
            m.vertices.push_back({Vec3(c.x, 0, c.y), Vec3(0, 1, 0), Vec2(0)});
        m.submeshes[0] = {0, 2, 1, 0, 3, 2};
        return m;
    });
    engine::GameObject* o = e.CreateObject(name);
    o->meshRenderer.emplace();
    o->meshRenderer->mesh = name;
    o->meshRenderer->materials = {std::move(material)};
    return o;
}

struct Rgb {
    int r, g, b;
};

// Pixel at screen point (x, y) with the origin at the bottom left, as the engine counts.
inline Rgb At(const engine::ImageData& img, float x, float y)
{
    const int px = std::clamp(static_cast<int>(x), 0, img.width - 1);
    const int py = std::clamp(img.height - 1 - static_cast<int>(y), 0, img.height - 1);
    const uint8_t* p = &img.rgba[(static_cast<size_t>(py) * img.width + px) * 4];
    return {p[0], p[1], p[2]};
}

inline bool Reddish(const Rgb& c) { return c.r > 90 && c.r > c.g + 50 && c.r > c.b + 50; }
inline bool Greenish(const Rgb& c) { return c.g > 90 && c.g > c.r + 50 && c.g > c.b + 50; }
inline bool Bluish(const Rgb& c) { return c.b > 90 && c.b > c.r + 50 && c.b > c.g + 50; }

inline engine::ImageData Solid(int w, int h, uint8_t r, uint8_t g, uint8_t b)
{
    engine::ImageData img;
    img.width = w;
    img.height = h;
    img.rgba.resize(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < img.rgba.size(); i += 4) {
        img.rgba[i] = r;
        img.rgba[i + 1] = g;
        img.rgba[i + 2] = b;
        img.rgba[i + 3] = 255;
    }
    return img;
}

} // namespace deskfix
