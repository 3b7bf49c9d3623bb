// The offscreen renderer draws what the engine's cameras see: checked on the pixels.
#include "SceneFixture.h"

#include "art/Fonts.h"
#include "engine/Ui.h"
#include "engine/desktop/GlRenderer.h"
#include "engine/desktop/OffscreenRenderer.h"
#include "engine/desktop/Particles.h"
#include "engine/desktop/Screenshot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>

using namespace deskfix;
using engine::Engine;
using engine::GameObject;
using engine::ImageData;

namespace {

constexpr int kW = 270, kH = 480;

// Every test runs twice: on a desktop OpenGL 3.3 core context and on an OpenGL ES 3.0 one, the
// web build's WebGL2 (same shaders with the ES version line, nothing desktop-only). One context of
// each kind for the whole file; opening one costs more than a frame.
class RendererTest : public ::testing::TestWithParam<bool> {
protected:
    static void TearDownTestSuite()
    {
        for (auto& r : renderers) r.reset();
    }

    void SetUp() override
    {
        const int kind = GetParam() ? 1 : 0;
        if (!renderers[kind] && openErrors[kind].empty()) {
            renderers[kind] = std::make_unique<engine::OffscreenRenderer>();
            if (!renderers[kind]->Open(kW, kH, mj::art::GameUiFont(), openErrors[kind], {}, GetParam()))
                renderers[kind].reset();
        }
        renderer = renderers[kind].get();
        if (!renderer) {
            // Where desktop GL works the driver has ES 3 too (Mesa does): a refused ES context or
            // shader is a fault of ours.
            if (GetParam() && engine::OffscreenRenderer().Open(kW, kH, mj::art::GameUiFont(), openErrors[0]))
                FAIL() << "no ES 3.0 renderer: " << openErrors[kind];
            GTEST_SKIP() << "no offscreen GL: " << openErrors[kind];
        }
        renderer->Settings() = engine::RenderSettings{};
        renderer->Settings().checkErrors = true;
        renderer->ForgetResources(); // a new engine for every test; makes this context current
        e.GetResources().RegisterMesh("CubeCcw", [] { return MakeCube(true); });
        e.GetResources().RegisterMesh("CubeCw", [] { return MakeCube(false); });
        e.SetScreenSize(kW, kH);
    }

    ImageData Draw()
    {
        renderer->Render(e);
        ImageData img = renderer->ReadPixels();
        // Nothing the context refused in the scene and UI passes (a desktop-only enum on ES, say).
        EXPECT_EQ(renderer->LastStats().glError, 0u);
        // MJ_DESKTOP_TEST_IMAGES=DIR keeps the frames for a look.
        if (const char* dir = std::getenv("MJ_DESKTOP_TEST_IMAGES")) {
            const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
            std::string name = info->name();
            for (char& c : name)
                if (c == '/') c = '_';
            std::string err;
            engine::WritePng(img, std::string(dir) + "/" + name + std::to_string(++shots) + ".png", err);
        }
        return img;
    }
    int shots = 0;
    Vec3 Screen(const GameObject* o) { return e.WorldToScreenPoint(*e.MainCamera(), o->Position()); }

    static std::unique_ptr<engine::OffscreenRenderer> renderers[2];
    static std::string openErrors[2];
    engine::OffscreenRenderer* renderer = nullptr;
    Engine e;
};

std::unique_ptr<engine::OffscreenRenderer> RendererTest::renderers[2];
std::string RendererTest::openErrors[2];

TEST_P(RendererTest, CubesAppearWhereTheCameraProjectsThemShowingTheirNearFace)
{
    AddCameraAndLight(e);
    const auto blue = Mat({0.2f, 0.3f, 1.0f, 1.0f});
    // Both windings: the face towards the camera (submesh 0) must be the one drawn.
    GameObject* left = AddCube(e, "CubeCcw", Vec3(-2.2f, 1.5f, 0), 1.6f, Mat({1, 0.15f, 0.1f, 1}), blue);
    GameObject* right = AddCube(e, "CubeCw", Vec3(2.2f, 1.5f, 0), 1.6f, Mat({1, 0.15f, 0.1f, 1}), blue);
    // Turned and mirrored: still its near face.
    GameObject* mirrored = AddCube(e, "CubeCcw", Vec3(0, -2.5f, 0), 1.6f, Mat({0.1f, 1, 0.15f, 1}), blue);
    mirrored->SetLocalScale(Vec3(-1.6f, 1.6f, 1.6f));
    mirrored->SetEulerAngles(Vec3(0, 20, 0));

    const ImageData img = Draw();
    ASSERT_EQ(img.width, kW);
    ASSERT_EQ(img.height, kH);
    std::set<uint32_t> colours;
    for (size_t i = 0; i < img.rgba.size(); i += 4 * 7)
        colours.insert(img.rgba[i] << 16 | img.rgba[i + 1] << 8 | img.rgba[i + 2]);
    EXPECT_GT(colours.size(), 4u) << "blank or one-colour frame";

    for (GameObject* o : {left, right}) {
        const Vec3 s = Screen(o);
        EXPECT_TRUE(Reddish(At(img, s.x, s.y))) << "near face missing at " << s.x << "," << s.y;
    }
    const Vec3 m = Screen(mirrored);
    EXPECT_TRUE(Greenish(At(img, m.x, m.y)));
    // The clear colour around them.
    const Rgb corner = At(img, 2, kH - 3);
    EXPECT_LT(corner.r + corner.g + corner.b, 60);
}

TEST_P(RendererTest, MaterialUvRectPicksTheAtlasCellTheRightWayUp)
{
    AddCameraAndLight(e);
    // 2 x 2 cells: red, green / blue, white (row 0 at the top of the image).
    e.GetResources().RegisterTexture("Atlas/Test", [] {
        ImageData img = Solid(64, 64, 0, 0, 0);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                uint8_t* p = &img.rgba[(y * 64 + x) * 4];
                const int cell = (y >= 32) * 2 + (x >= 32);
                const uint8_t c[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
                p[0] = c[cell][0], p[1] = c[cell][1], p[2] = c[cell][2];
            }
        return img;
    });
    const auto rest = Mat({0.5f, 0.5f, 0.5f, 1});
    GameObject* topRight = AddCube(e, "CubeCcw", Vec3(-1.5f, 0, 0), 2.0f,
                                   Mat({1, 1, 1, 1}, "Atlas/Test", {0.5f, 0, 0.5f, 0.5f}), rest);
    GameObject* bottomLeft = AddCube(e, "CubeCcw", Vec3(1.5f, 0, 0), 2.0f,
                                     Mat({1, 1, 1, 1}, "Atlas/Test", {0, 0.5f, 0.5f, 0.5f}), rest);
    GameObject* whole = AddCube(e, "CubeCcw", Vec3(0, 3.0f, 0), 2.0f, Mat({1, 1, 1, 1}, "Atlas/Test"), rest);

    const ImageData img = Draw();
    const Vec3 a = Screen(topRight), b = Screen(bottomLeft);
    EXPECT_TRUE(Greenish(At(img, a.x, a.y)));
    EXPECT_TRUE(Bluish(At(img, b.x, b.y)));
    // The whole atlas on one face (z = -1): its top-left cell, red, at the face's top left.
    const auto onFace = [&](float x, float y) {
        return e.WorldToScreenPoint(*e.MainCamera(), whole->Position() + Vec3(x, y, -1.0f));
    };
    const Vec3 tl = onFace(-0.5f, 0.5f), bl = onFace(-0.5f, -0.5f), br = onFace(0.5f, -0.5f);
    EXPECT_TRUE(Reddish(At(img, tl.x, tl.y)));
    EXPECT_TRUE(Bluish(At(img, bl.x, bl.y)));
    const Rgb w = At(img, br.x, br.y);
    EXPECT_TRUE(w.r > 150 && w.g > 150 && w.b > 150);
}

TEST_P(RendererTest, MipLevelsThatTheArtDrewAreTheOnesDrawnSmall)
{
    AddCameraAndLight(e);
    // Red at full size, green in every smaller level: a face drawn large shows red, one drawn a few
    // pixels across shows the art's own green level (a generated level would stay red).
    e.GetResources().RegisterTexture("Mipped", [] {
        ImageData img = Solid(64, 64, 255, 0, 0);
        for (int y = 0; y < 64; y += 8) // dark rows, so that the renderer does not take it for a flat colour
            for (int x = 0; x < 64; ++x) img.rgba[static_cast<size_t>((y * 64 + x) * 4)] = 140;
        for (int s = 32; s >= 1; s /= 2) img.mips.push_back(Solid(s, s, 0, 255, 0));
        return img;
    });
    const auto rest = Mat({0.5f, 0.5f, 0.5f, 1});
    GameObject* near = AddCube(e, "CubeCcw", Vec3(-1.5f, 0, 0), 3.0f, Mat({1, 1, 1, 1}, "Mipped"), rest);
    GameObject* far = AddCube(e, "CubeCcw", Vec3(12, 8, 60), 3.0f, Mat({1, 1, 1, 1}, "Mipped"), rest);
    const ImageData img = Draw();
    const Vec3 a = Screen(near), b = Screen(far);
    EXPECT_TRUE(Reddish(At(img, a.x, a.y)));
    EXPECT_TRUE(Greenish(At(img, b.x, b.y))) << At(img, b.x, b.y).r << "," << At(img, b.x, b.y).g;
}

TEST_P(RendererTest, CompressiblePicturesDrawLikeTheirPixelsNearAndFar)
{
    AddCameraAndLight(e);
    // 2 x 2 cells: red, green / blue, white; once as plain RGBA, once allowed to be block-compressed.
    // Each is drawn large (one cell on a face, the right way up) and a few pixels across (its small
    // levels: a missing or misplaced level draws black or a wrong colour).
    const auto picture = [](bool compressible) {
        ImageData img = Solid(64, 64, 0, 0, 0);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                uint8_t* p = &img.rgba[(y * 64 + x) * 4];
                const int cell = (y >= 32) * 2 + (x >= 32);
                const uint8_t c[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
                p[0] = c[cell][0], p[1] = c[cell][1], p[2] = c[cell][2];
            }
        img.compressible = compressible;
        return img;
    };
    e.GetResources().RegisterTexture("Cells/Plain", [&] { return picture(false); });
    e.GetResources().RegisterTexture("Cells/Packed", [&] { return picture(true); });
    const auto rest = Mat({0.5f, 0.5f, 0.5f, 1});
    Rgb seen[2][3];
    for (int i = 0; i < 2; ++i) {
        const std::string name = i ? "Cells/Packed" : "Cells/Plain";
        GameObject* topRight = AddCube(e, "CubeCcw", Vec3(-1.5f, 0, 0), 2.0f,
                                       Mat({1, 1, 1, 1}, name, {0.5f, 0, 0.5f, 0.5f}), rest);
        GameObject* bottomLeft = AddCube(e, "CubeCcw", Vec3(1.5f, 0, 0), 2.0f,
                                         Mat({1, 1, 1, 1}, name, {0, 0.5f, 0.5f, 0.5f}), rest);
        GameObject* far = AddCube(e, "CubeCcw", Vec3(12, 8, 60), 3.0f, Mat({1, 1, 1, 1}, name), rest);
        const ImageData img = Draw();
        const Vec3 a = Screen(topRight), b = Screen(bottomLeft), c = Screen(far);
        seen[i][0] = At(img, a.x, a.y);
        seen[i][1] = At(img, b.x, b.y);
        seen[i][2] = At(img, c.x, c.y);
        EXPECT_TRUE(Greenish(seen[i][0])) << name;
        EXPECT_TRUE(Bluish(seen[i][1])) << name;
        // Small: the four cells' mean, light grey, not black.
        EXPECT_GT(seen[i][2].r + seen[i][2].g + seen[i][2].b, 150) << name;
        e.Destroy(topRight);
        e.Destroy(bottomLeft);
        e.Destroy(far);
    }
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(seen[0][k].r, seen[1][k].r, 24) << k;
        EXPECT_NEAR(seen[0][k].g, seen[1][k].g, 24) << k;
        EXPECT_NEAR(seen[0][k].b, seen[1][k].b, 24) << k;
    }
}

TEST_P(RendererTest, SharedMeshAndTextureDrawInstancedAndMatchTheOneByOneBaseline)
{
    AddCameraAndLight(e);
    e.MainCamera()->SetPosition(Vec3(0, 0, -30));
    const auto rest = Mat({0.9f, 0.9f, 0.8f, 1});
    int n = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 10; ++x, ++n) {
            // Every tile its own material (own colour) on the shared mesh.
            const Vec4 col(0.2f + 0.08f * x, 0.1f + 0.04f * y, 0.5f, 1.0f);
            AddCube(e, "CubeCcw", Vec3(-6.75f + 1.5f * x, -14.25f + 1.5f * y, 0), 1.2f, Mat(col), rest);
        }
    const ImageData instanced = Draw();
    const engine::DrawStats s = renderer->LastStats();
    EXPECT_EQ(s.instances, 2 * n);
    EXPECT_LE(s.drawCalls - s.uiDrawCalls, 4) << "two submeshes should take two draws (plus a shadow pass)";
    EXPECT_GE(s.triangles, 12LL * n);

    renderer->Settings().instancing = false;
    const ImageData single = Draw();
    const engine::DrawStats b = renderer->LastStats();
    EXPECT_GE(b.drawCalls - b.uiDrawCalls, 2 * n);
    ASSERT_EQ(single.rgba.size(), instanced.rgba.size());
    size_t differ = 0;
    for (size_t i = 0; i < single.rgba.size(); ++i)
        if (std::abs(single.rgba[i] - instanced.rgba[i]) > 8) ++differ;
    EXPECT_LT(differ, single.rgba.size() / 1000) << "instances carry the wrong matrix or colour";
}

TEST_P(RendererTest, StillChildrenDrawAsOneStaticBatchThatFollowsTheirChanges)
{
    AddCameraAndLight(e);
    GameObject* stack = e.CreateObject("Stack");
    const auto red = Mat({0.9f, 0.1f, 0.1f, 1}), green = Mat({0.1f, 0.9f, 0.1f, 1}), blue = Mat({0.1f, 0.1f, 0.9f, 1});
    std::vector<GameObject*> cubes;
    for (int i = 0; i < 12; ++i) {
        GameObject* c = AddCube(e, "CubeCcw", Vec3(0), 0.8f, i == 0 ? red : blue, i == 0 ? red : blue);
        c->SetParent(stack, false);
        c->SetLocalPosition(Vec3(-1.2f + 1.2f * (i % 3), -1.8f + 1.2f * (i / 3), 0));
        cubes.push_back(c);
    }
    ImageData img = Draw();
    EXPECT_EQ(renderer->LastStats().batched, 24) << "both submeshes of all twelve, baked";
    EXPECT_LE(renderer->LastStats().drawCalls - renderer->LastStats().uiDrawCalls, 4);
    EXPECT_TRUE(Reddish(At(img, Screen(cubes[0]).x, Screen(cubes[0]).y)));

    // The parent turns: the batch follows it as a whole.
    stack->SetLocalEulerAngles(Vec3(0, 180, 0));
    img = Draw();
    EXPECT_EQ(renderer->LastStats().batched, 24);
    EXPECT_TRUE(Reddish(At(img, Screen(cubes[0]).x, Screen(cubes[0]).y))) << "the red cube moved with the stack";
    EXPECT_TRUE(Bluish(At(img, Screen(cubes[2]).x, Screen(cubes[2]).y)));

    // One cube moves, one changes colour, one is replaced in place: each shows at once.
    const Vec3 oldSpot = Screen(cubes[3]);
    cubes[3]->SetLocalPosition(Vec3(0, 3.2f, 0));
    cubes[5]->meshRenderer->materials = {green, green};
    e.Destroy(cubes[7]);
    GameObject* replacement = AddCube(e, "CubeCcw", Vec3(0), 0.8f, red, red);
    replacement->SetParent(stack, false);
    replacement->SetLocalPosition(cubes[7]->LocalPosition());
    img = Draw();
    EXPECT_TRUE(Bluish(At(img, Screen(cubes[3]).x, Screen(cubes[3]).y))) << "the moved cube at its new place";
    const Rgb old = At(img, oldSpot.x, oldSpot.y);
    EXPECT_LT(old.r + old.g + old.b, 120) << "nothing left where it was";
    EXPECT_TRUE(Greenish(At(img, Screen(cubes[5]).x, Screen(cubes[5]).y)));
    EXPECT_TRUE(Reddish(At(img, Screen(replacement).x, Screen(replacement).y)));
    EXPECT_EQ(renderer->LastStats().batched, 20) << "the two that changed are drawn on their own for now";

    // Once they keep still they join the batch again.
    for (int i = 0; i < 25; ++i) renderer->Render(e);
    EXPECT_EQ(renderer->LastStats().batched, 24);
    img = Draw();
    EXPECT_TRUE(Greenish(At(img, Screen(cubes[5]).x, Screen(cubes[5]).y)));
    EXPECT_TRUE(Bluish(At(img, Screen(cubes[3]).x, Screen(cubes[3]).y)));
}

// A batch whose members share one colour carries it on its instance, with an ordinary mesh's vertices;
// once a member takes another colour the batch is baked with a colour per vertex, and back again.
TEST_P(RendererTest, AStackOfOneColourKeepsItsColourBakedAndWhenAMemberChanges)
{
    AddCameraAndLight(e);
    GameObject* stack = e.CreateObject("Stack");
    const auto red = Mat({0.9f, 0.1f, 0.1f, 1}), green = Mat({0.1f, 0.9f, 0.1f, 1});
    std::vector<GameObject*> cubes;
    for (int i = 0; i < 6; ++i) {
        GameObject* c = AddCube(e, "CubeCcw", Vec3(0), 0.8f, green, green);
        c->SetParent(stack, false);
        c->SetLocalPosition(Vec3(-1.2f + 1.2f * (i % 3), -0.6f + 1.2f * (i / 3), 0));
        cubes.push_back(c);
    }
    const auto settle = [&] {
        for (int i = 0; i < 25; ++i) renderer->Render(e);
        return Draw();
    };
    ImageData img = settle();
    EXPECT_EQ(renderer->LastStats().batched, 12);
    for (GameObject* c : cubes) EXPECT_TRUE(Greenish(At(img, Screen(c).x, Screen(c).y)));
    cubes[4]->meshRenderer->materials = {red, red};
    img = settle();
    EXPECT_EQ(renderer->LastStats().batched, 12);
    EXPECT_TRUE(Reddish(At(img, Screen(cubes[4]).x, Screen(cubes[4]).y)));
    EXPECT_TRUE(Greenish(At(img, Screen(cubes[1]).x, Screen(cubes[1]).y)));
    cubes[4]->meshRenderer->materials = {green, green};
    img = settle();
    EXPECT_EQ(renderer->LastStats().batched, 12);
    for (GameObject* c : cubes) EXPECT_TRUE(Greenish(At(img, Screen(c).x, Screen(c).y)));
}

TEST_P(RendererTest, StillAndMovingCastersShadowTheGroundWhereTheLightFallsFromThem)
{
    GameObject* cam = AddCameraAndLight(e);
    cam->SetPosition(Vec3(0, 12, 0));
    cam->SetEulerAngles(Vec3(90, 0, 0)); // looking down
    GameObject* sun = e.Find("Sun");
    sun->SetEulerAngles(Vec3(60, 0, 0));
    AddSquare(e, "Ground", 10, Mat({0.8f, 0.8f, 0.8f, 1}));
    const auto grey = Mat({0.5f, 0.5f, 0.5f, 1});
    GameObject* still = AddCube(e, "CubeCcw", Vec3(-1.5f, 3, -2), 1.0f, grey, grey);
    GameObject* moving = AddCube(e, "CubeCcw", Vec3(1.5f, 3, -2), 1.0f, grey, grey);
    // Where the light through a point meets the ground, and how bright the ground is there.
    const Vec3 towardLight = -sun->Forward();
    const auto shade = [&](const ImageData& img, const Vec3& above) {
        const Vec3 p = above - towardLight * (above.y / towardLight.y);
        const Vec3 s = e.WorldToScreenPoint(*cam, p);
        const Rgb c = At(img, s.x, s.y);
        return c.r + c.g + c.b;
    };
    ImageData img = Draw();
    const int open = shade(img, Vec3(0, 3, -2));
    EXPECT_LT(shade(img, still->Position()), open * 3 / 4) << "the still cube's shadow";
    EXPECT_LT(shade(img, moving->Position()), open * 3 / 4);

    // The moving cube goes along, a step each frame: its shadow follows, and the ground it left is lit.
    const Vec3 start = moving->Position();
    for (int i = 1; i <= 6; ++i) {
        moving->SetPosition(start + Vec3(0, 0, 0.8f * static_cast<float>(i)));
        img = Draw();
    }
    EXPECT_LT(shade(img, moving->Position()), open * 3 / 4) << "the shadow where the cube is now";
    EXPECT_GT(shade(img, start), open * 9 / 10) << "no shadow left where it was";
    EXPECT_LT(shade(img, still->Position()), open * 3 / 4) << "the still cube's shadow stays";
}

// An open surface (a leaf, a flag, a roof's underside) is drawn from both sides and lit on the side
// the light falls on: seen from below with the light below, it is as bright as from above with the
// light above, not left in its ambient shade.
TEST_P(RendererTest, AnOpenSurfaceIsLitOnTheSideTheLightFallsOn)
{
    GameObject* cam = AddCameraAndLight(e);
    GameObject* sun = e.Find("Sun");
    renderer->Settings().shadows = false;
    AddSquare(e, "Sheet", 4, Mat({0.8f, 0.8f, 0.8f, 1}));
    const auto brightness = [&](float side) { // +1: camera and light above, -1: both below
        cam->SetPosition(Vec3(0, 10 * side, 0));
        cam->SetEulerAngles(Vec3(90 * side, 0, 0));
        sun->SetEulerAngles(Vec3(90 * side, 0, 0));
        const ImageData img = Draw();
        const Rgb c = At(img, kW / 2.0f, kH / 2.0f);
        return c.r + c.g + c.b;
    };
    const int above = brightness(1), below = brightness(-1);
    EXPECT_GT(above, 300) << "lit from above";
    EXPECT_NEAR(below, above, above / 10) << "the underside, with the light below";
}

// The shadow map spends its texels on what the camera sees: a huge caster beside the view (a ring
// of scenery) must not spread them so thin that a small cube's shadow turns into blocks. Its edge,
// seen across, goes from lit to shadowed within a few pixels (a map stretched over the huge caster
// makes that ramp, or staircase, a dozen pixels wide here).
TEST_P(RendererTest, ShadowEdgesStaySharpBesideAHugeCaster)
{
    GameObject* cam = AddCameraAndLight(e);
    cam->SetPosition(Vec3(0, 12, 0));
    cam->SetEulerAngles(Vec3(90, 0, 0)); // looking down
    e.Find("Sun")->SetEulerAngles(Vec3(60, 0, 0));
    AddSquare(e, "Ground", 400, Mat({0.8f, 0.8f, 0.8f, 1}));
    const auto grey = Mat({0.5f, 0.5f, 0.5f, 1});
    // The cube's shadow falls towards -z; a huge block stands off to the side, its corner in view.
    AddCube(e, "CubeCcw", Vec3(0, 2, 0), 2.0f, grey, grey);
    AddCube(e, "CubeCcw", Vec3(210, 100, 0), 400.0f, grey, grey);
    const ImageData img = Draw();
    // Across the shadow of the cube's top, which lies beside the cube on screen: lit, the shadow,
    // lit again; the widest run of in-between shades at the shadow's two sides.
    const Vec3 towardLight = -e.Find("Sun")->Forward();
    const Vec3 top(0, 3, 0);
    const float y = e.WorldToScreenPoint(*cam, top - towardLight * (top.y / towardLight.y)).y;
    int darkest = 1000, brightest = 0;
    std::vector<int> row;
    for (int x = 0; x < kW; ++x) {
        const Rgb c = At(img, static_cast<float>(x), y);
        row.push_back(c.r + c.g + c.b);
        darkest = std::min(darkest, row.back());
        brightest = std::max(brightest, row.back());
    }
    ASSERT_GT(brightest - darkest, 150) << "a shadow on the ground";
    int ramp = 0, widest = 0;
    for (const int v : row) {
        const bool between = v > darkest + (brightest - darkest) / 5 && v < brightest - (brightest - darkest) / 5;
        ramp = between ? ramp + 1 : 0;
        widest = std::max(widest, ramp);
    }
    EXPECT_LE(widest, 4) << "pixels from lit to shadowed";
}

TEST_P(RendererTest, EveryMeshShaderVariantBuildsWithAndWithoutTheHardwareHighlight)
{
    // The software rasteriser here never asks for the highlight, so build what hardware would use too.
    ASSERT_EQ(engine::GlIsEs(), GetParam()) << "the context asked for";
    for (int v = 0; v < engine::GlRenderer::kMeshVariants; ++v)
        for (bool specular : {false, true}) {
            engine::GlProgram program;
            std::string error;
            EXPECT_TRUE(engine::GlRenderer::BuildMeshProgram(v, specular, program, error))
                << "variant " << v << (specular ? " with" : " without") << " the highlight: " << error;
        }
}

TEST_P(RendererTest, SmallObjectsUseLighterMeshesThatLookTheSame)
{
    AddCameraAndLight(e);
    e.MainCamera()->SetPosition(Vec3(0, 0, -28));
    e.GetResources().RegisterMesh("Rounded", [] { return MakeRoundedCube(16); });
    e.GetResources().RegisterTexture("Halves", [] {
        ImageData img = Solid(16, 16, 220, 30, 30);
        for (int y = 0; y < 16; ++y)
            for (int x = 8; x < 16; ++x) img.rgba[(y * 16 + x) * 4] = 30, img.rgba[(y * 16 + x) * 4 + 1] = 200;
        return img;
    });
    const auto body = Mat({0.9f, 0.85f, 0.6f, 1});
    const auto face = Mat({1, 1, 1, 1}, "Halves");
    std::vector<GameObject*> cubes;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 6; ++x) {
            GameObject* c = AddCube(e, "Rounded", Vec3(-6.25f + 2.5f * x, -11.25f + 2.5f * y, 0), 2.0f, body, face);
            c->meshRenderer->materials = {body, face};
            c->SetEulerAngles(Vec3(10.0f * (y % 3), 15.0f * (x % 3), 0));
            cubes.push_back(c);
        }
    renderer->Settings().lod = false;
    const ImageData full = Draw();
    const long long fullTriangles = renderer->LastStats().triangles;
    renderer->Settings().lod = true;
    const ImageData light = Draw();
    EXPECT_LT(renderer->LastStats().triangles * 3, fullTriangles);

    // Outlines may move by a pixel or two; inside the shapes the picture must be the same.
    const auto px = [](const ImageData& img, int x, int y) {
        return &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
    };
    const auto apart = [](const uint8_t* a, const uint8_t* b) {
        return std::abs(a[0] - b[0]) > 40 || std::abs(a[1] - b[1]) > 40 || std::abs(a[2] - b[2]) > 40;
    };
    int inside = 0, differ = 0;
    for (int y = 2; y < kH - 2; ++y)
        for (int x = 2; x < kW - 2; ++x) {
            bool edge = false;
            for (int d = -2; d <= 2 && !edge; ++d)
                edge = apart(px(full, x, y), px(full, x + d, y)) || apart(px(full, x, y), px(full, x, y + d));
            if (edge) continue;
            ++inside;
            if (apart(px(full, x, y), px(light, x, y))) ++differ;
        }
    EXPECT_LT(differ, inside * 3 / 100) << "lighter meshes change the picture";
    // The textured face keeps its mapping: red on its left, green on its right.
    for (GameObject* c : {cubes[0], cubes[7], cubes[59]}) {
        const Vec3 l = e.WorldToScreenPoint(*e.MainCamera(), c->TransformPoint(Vec3(-0.25f, 0, -0.5f)));
        const Vec3 r = e.WorldToScreenPoint(*e.MainCamera(), c->TransformPoint(Vec3(0.25f, 0, -0.5f)));
        EXPECT_TRUE(Reddish(At(light, l.x, l.y)));
        EXPECT_TRUE(Greenish(At(light, r.x, r.y)));
    }
}

TEST_P(RendererTest, FrustumCullingDropsObjectsBehindTheCamera)
{
    AddCameraAndLight(e);
    AddCube(e, "CubeCcw", Vec3(0, 0, 0), 1, Mat({1, 0, 0, 1}), Mat({1, 0, 0, 1}));
    AddCube(e, "CubeCcw", Vec3(0, 0, -30), 1, Mat({1, 0, 0, 1}), Mat({1, 0, 0, 1}));
    Draw();
    EXPECT_EQ(renderer->LastStats().instances, 2);
    EXPECT_EQ(renderer->LastStats().culled, 2);
}

TEST_P(RendererTest, SkyImageFillsTheBackgroundTopRowUp)
{
    GameObject* cam = AddCameraAndLight(e);
    e.GetResources().RegisterTexture("Sky/Test", [] {
        ImageData img = Solid(4, 8, 0, 0, 255);
        for (int i = 0; i < 4 * 4 * 4; i += 4) img.rgba[i] = 255, img.rgba[i + 2] = 0; // top half red
        return img;
    });
    cam->camera->sky = "Sky/Test";
    const ImageData img = Draw();
    EXPECT_TRUE(Reddish(At(img, kW / 2.0f, kH - 10.0f)));
    EXPECT_TRUE(Bluish(At(img, kW / 2.0f, 10.0f)));
}

// Once a picture is on the GPU the resources let go of their copy; a renderer that forgets its
// textures has the picture made again, and draws it as before.
TEST_P(RendererTest, UploadedPicturesLeaveTheResourcesAndAreMadeAgainWhenNeeded)
{
    GameObject* cam = AddCameraAndLight(e);
    int made = 0;
    e.GetResources().RegisterTexture("Sky/Made", [&made] {
        ++made;
        return Solid(4, 4, 0, 0, 255);
    });
    cam->camera->sky = "Sky/Made";
    EXPECT_TRUE(Bluish(At(Draw(), kW / 2.0f, kH / 2.0f)));
    EXPECT_TRUE(Bluish(At(Draw(), kW / 2.0f, kH / 2.0f)));
    EXPECT_EQ(made, 1) << "made once, uploaded once";
    // The resources' copy is gone: asking for it makes it again.
    ASSERT_NE(e.GetResources().LoadTexture("Sky/Made"), nullptr);
    EXPECT_EQ(made, 2);
    renderer->ForgetResources();
    EXPECT_TRUE(Bluish(At(Draw(), kW / 2.0f, kH / 2.0f)));
    EXPECT_EQ(made, 2) << "the copy asked for above was the one uploaded";
    renderer->ForgetResources();
    EXPECT_TRUE(Bluish(At(Draw(), kW / 2.0f, kH / 2.0f)));
    EXPECT_EQ(made, 3);
}

// Once a new scene has settled (no uploads for a while), the textures only the scene before used are
// let go: they are made again if a later scene asks for them; what the new scene shows stays.
TEST_P(RendererTest, TexturesOnlyTheSceneBeforeUsedGoOnceTheNewSceneSettles)
{
    int made[2] = {0, 0};
    const char* const names[2] = {"Sky/SceneA", "Sky/SceneB"};
    const char* const scenes[2] = {"SceneA", "SceneB"};
    for (int i = 0; i < 2; ++i) {
        e.GetResources().RegisterTexture(names[i], [&made, i] {
            ++made[i];
            return i ? Solid(4, 4, 0, 0, 255) : Solid(4, 4, 255, 0, 0);
        });
        e.RegisterScene(scenes[i], [name = names[i]](Engine& en) { AddCameraAndLight(en)->camera->sky = name; });
    }
    const auto settle = [&] {
        int dropped = 0;
        for (int f = 0; f < 40; ++f) {
            renderer->Render(e);
            dropped += renderer->LastStats().texturesDropped;
        }
        return dropped;
    };
    e.LoadSceneNow("SceneA");
    EXPECT_TRUE(Reddish(At(Draw(), kW / 2.0f, kH / 2.0f)));
    EXPECT_EQ(settle(), 0) << "nothing before the first scene";
    e.LoadSceneNow("SceneB");
    EXPECT_TRUE(Bluish(At(Draw(), kW / 2.0f, kH / 2.0f)));
    EXPECT_EQ(settle(), 1) << "scene A's sky";
    EXPECT_EQ(settle(), 0) << "once per scene";
    EXPECT_TRUE(Bluish(At(Draw(), kW / 2.0f, kH / 2.0f)));
    EXPECT_EQ(made[1], 1) << "scene B's sky stays uploaded";
    e.LoadSceneNow("SceneA");
    EXPECT_TRUE(Reddish(At(Draw(), kW / 2.0f, kH / 2.0f)));
    EXPECT_EQ(made[0], 2) << "made again when asked for again";
}

TEST_P(RendererTest, UiImagesTextsAndGuiLabelsLandOnTheirRects)
{
    AddCameraAndLight(e);
    GameObject* canvas = e.CreateObject("Canvas");
    canvas->rect.emplace();
    canvas->rect->isCanvas = true;
    GameObject* button = e.CreateObject("OkButton", canvas);
    button->rect.emplace();
    button->rect->size = Vec2(500, 240);
    button->SetLocalPosition(Vec3(-150, 500, 0));
    button->image.emplace();
    button->image->color = Vec4(1, 0, 1, 1);
    button->button.emplace();
    GameObject* label = e.CreateObject("Label", button);
    label->rect.emplace();
    label->rect->size = Vec2(500, 240);
    label->text.emplace();
    label->text->text = "確定 OK";
    label->text->fontSize = 110;
    label->text->color = Vec4(0, 0, 0, 1);
    e.SetScreenSize(kW, kH);
    e.Step(1.0f / 60.0f);
    e.GetGui().Label(Vec4(10, 20, 120, 30), "Level 3", engine::GuiStyle{20.0f, Vec4(1, 1, 1, 1), Vec4(0, 0.8f, 0, 1)});

    const ImageData img = Draw();
    const Vec4 r = engine::UiScreenRect(*button);
    // Magenta near the rect's corners, black text inside, and something else just outside.
    const auto magenta = [](const Rgb& c) { return c.r > 200 && c.b > 200 && c.g < 60; };
    EXPECT_TRUE(magenta(At(img, r.x + 3, r.y + 3)));
    EXPECT_TRUE(magenta(At(img, r.x + r.z - 3, r.y + r.w - 3)));
    EXPECT_FALSE(magenta(At(img, r.x - 3, r.y + r.w * 0.5f)));
    EXPECT_FALSE(magenta(At(img, r.x + r.z * 0.5f, r.y + r.w + 3)));
    int dark = 0;
    for (float x = r.x; x < r.x + r.z; x += 1)
        for (float y = r.y; y < r.y + r.w; y += 1) {
            const Rgb c = At(img, x, y);
            if (c.r < 60 && c.b < 60) ++dark;
        }
    EXPECT_GT(dark, 40) << "the button's text was not drawn";
    // The label's box counts y from the top of the screen.
    EXPECT_TRUE(Greenish(At(img, 12, kH - 22.0f)));
    EXPECT_FALSE(Greenish(At(img, 12, 22.0f)));
}

// A phone of many pixels draws its scene at a lower resolution, stretched over the screen: the
// objects stay where the camera projects them, and the UI on top keeps the screen's own resolution.
TEST_P(RendererTest, ASceneAtAShareOfTheResolutionFillsTheScreenUnderASharpUi)
{
    AddCameraAndLight(e);
    GameObject* left = AddCube(e, "CubeCcw", Vec3(-2.2f, 1.5f, 0), 1.6f, Mat({1, 0.15f, 0.1f, 1}), Mat({1, 1, 1, 1}));
    GameObject* low = AddCube(e, "CubeCcw", Vec3(1.5f, -3.0f, 0), 1.6f, Mat({0.1f, 1, 0.15f, 1}), Mat({1, 1, 1, 1}));
    GameObject* canvas = e.CreateObject("Canvas");
    canvas->rect.emplace();
    canvas->rect->isCanvas = true;
    GameObject* label = e.CreateObject("Label", canvas);
    label->rect.emplace();
    label->rect->size = Vec2(900, 200);
    label->SetLocalPosition(Vec3(0, 700, 0));
    label->image.emplace();
    label->image->color = Vec4(0.1f, 0.1f, 0.6f, 1);
    label->text.emplace();
    label->text->text = "OK 88";
    label->text->fontSize = 90;
    label->text->color = Vec4(1, 1, 1, 1);
    e.Step(1.0f / 60.0f);

    const ImageData full = Draw();
    renderer->SetSceneScale(0.5f);
    const ImageData half = Draw();
    renderer->SetSceneScale(1.0f);
    ASSERT_EQ(half.width, kW);
    ASSERT_EQ(half.height, kH);
    EXPECT_TRUE(Reddish(At(half, Screen(left).x, Screen(left).y)));
    EXPECT_TRUE(Greenish(At(half, Screen(low).x, Screen(low).y)));
    const Rgb corner = At(half, 2, kH - 3);
    EXPECT_LT(corner.r + corner.g + corner.b, 60) << "the clear colour reaches the screen's corner";
    // The label's pixels, its text's edges included, are those of the full-resolution frame.
    const Vec4 r = engine::UiScreenRect(*label);
    size_t differ = 0, lit = 0;
    for (float y = r.y + 1; y < r.y + r.w - 1; ++y)
        for (float x = r.x + 1; x < r.x + r.z - 1; ++x) {
            const Rgb a = At(full, x, y), b = At(half, x, y);
            differ += a.r != b.r || a.g != b.g || a.b != b.b;
            lit += b.r > 200;
        }
    EXPECT_GT(lit, 40u) << "the label's text";
    EXPECT_EQ(differ, 0u) << "UI pixels unlike the full-resolution frame's";
    // And the scene drawn at half its pixels differs from the full one only in its edges' detail.
    size_t changed = 0;
    for (size_t i = 0; i < full.rgba.size(); i += 4)
        changed += std::abs(static_cast<int>(full.rgba[i]) - static_cast<int>(half.rgba[i])) > 60;
    EXPECT_LT(changed, full.rgba.size() / 4 / 20);
}

// Font sizes are baked as texts ask for them: a scene's first frame with a text in a size the atlas does
// not hold yet is drawn again once it is baked, so that it shows the text as every later frame does
// (not a smaller size stretched).
TEST_P(RendererTest, ATextInASizeNotBakedYetIsDrawnAtItsSizeInTheFirstFrame)
{
    const auto labelScene = [](float size) {
        return [size](Engine& en) {
            AddCameraAndLight(en);
            GameObject* canvas = en.CreateObject("Canvas");
            canvas->rect.emplace();
            canvas->rect->isCanvas = true;
            GameObject* label = en.CreateObject("Label", canvas);
            label->rect.emplace();
            label->rect->size = Vec2(1000, 300);
            label->text.emplace();
            label->text->text = "OK 88";
            label->text->fontSize = size; // the canvas is drawn at a quarter here
        };
    };
    e.RegisterScene("Small", labelScene(60));
    e.RegisterScene("Large", labelScene(300));
    e.LoadSceneNow("Small");
    Draw();
    Draw(); // the sizes the small scene does not use are dropped
    e.LoadSceneNow("Large");
    const ImageData first = Draw();
    const ImageData second = Draw();
    ASSERT_EQ(first.rgba.size(), second.rgba.size());
    size_t differ = 0, lit = 0;
    for (size_t i = 0; i < first.rgba.size(); i += 4) {
        if (first.rgba[i] != second.rgba[i] || first.rgba[i + 1] != second.rgba[i + 1]) ++differ;
        if (second.rgba[i] > 200 && second.rgba[i + 1] > 200) ++lit;
    }
    EXPECT_GT(lit, 500u) << "the large text";
    EXPECT_EQ(differ, 0u) << "pixels of the first frame unlike the next";
}

TEST_P(RendererTest, TextInASceneIsDrawnAtItsProjectedPoint)
{
    AddCameraAndLight(e);
    GameObject* t = e.CreateObject("Sign");
    t->SetPosition(Vec3(1.5f, -2.0f, 0));
    t->text.emplace();
    t->text->text = "區88";
    t->text->fontSize = 1.5f;
    const ImageData img = Draw();
    const Vec3 s = Screen(t);
    int bright = 0, elsewhere = 0;
    for (int dy = -20; dy <= 20; ++dy)
        for (int dx = -40; dx <= 40; ++dx) {
            if (At(img, s.x + dx, s.y + dy).g > 180) ++bright;
            if (At(img, s.x + dx, s.y + 120 + dy).g > 180) ++elsewhere;
        }
    EXPECT_GT(bright, 50);
    EXPECT_EQ(elsewhere, 0);
}

TEST_P(RendererTest, ParticleEffectsDrawWhileAliveAndNotAfter)
{
    AddCameraAndLight(e, Vec4(0, 0, 0, 1));
    GameObject* fx = e.CreateObject("Shockwave");
    fx->particles.emplace();
    fx->particles->effect = "shockwave";
    fx->particles->duration = 0.6f;
    fx->particles->color = Vec4(1, 0.9f, 0.4f, 1);
    const auto brightPixels = [&] {
        const ImageData img = Draw();
        int n = 0;
        for (size_t i = 0; i < img.rgba.size(); i += 4)
            if (img.rgba[i] > 100) ++n;
        return n;
    };
    fx->particles->age = 0.2f;
    EXPECT_GT(brightPixels(), 200);
    fx->particles->age = 0.7f;
    EXPECT_EQ(brightPixels(), 0);

    // The final effect loops: still alive long after its period.
    std::vector<engine::ParticleQuad> quads;
    engine::ParticleEmitter fin;
    fin.effect = "final";
    fin.loop = true;
    fin.duration = 3.0f;
    fin.age = 123.4f;
    engine::AppendParticles(fin, engine::Mat4(1.0f), quads);
    EXPECT_GT(quads.size(), 40u);
}

INSTANTIATE_TEST_SUITE_P(Contexts, RendererTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Es30" : "Gl33"; });

} // namespace
