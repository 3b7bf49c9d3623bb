// levelsheet: renders a contact sheet of every level (the tutorial first, then the 203 levels in
// catalogue order), each a small steep top view with its name underneath.
//
//   SDL_VIDEODRIVER=offscreen levelsheet OUT.png [--columns N] [--cell PX]
//
// Every level is built headless in a minimal play scene (the board engine and the two objects it
// needs), through "Start0" and the board's build steps, then a camera is placed high above it so that
// every tile of every area fits, and the frame is drawn offscreen at twice the cell size and
// box-filtered down. Progress goes to stderr.
#include "art/ArtRegistry.h"
#include "art/Canvas.h"
#include "art/Fonts.h"
#include "board/BoardScene.h"
#include "board/MakeCube.h"
#include "catalogue/TableName.h"
#include "engine/Engine.h"
#include "engine/Store.h"
#include "engine/desktop/OffscreenRenderer.h"
#include "state/Game.h"

#include <stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using engine::Vec3;
using mj::art::Color;
using mj::art::Hex;
using mj::art::Vec2;

namespace {

constexpr float kPitch = 62.0f; // degrees below the horizon the camera looks
constexpr float kFov = 40.0f;
constexpr float kMargin = 0.06f; // of the frame, left free on every side

struct Job {
    int Theme, Level; // theme -1: the tutorial
};

// Box-filtered copy of `src` at 1/k of its size.
engine::ImageData Shrink(const engine::ImageData& src, int k)
{
    engine::ImageData out;
    out.width = src.width / k;
    out.height = src.height / k;
    out.rgba.assign(static_cast<size_t>(out.width) * out.height * 4, 0);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            for (int c = 0; c < 4; ++c) {
                int acc = 0;
                for (int j = 0; j < k; ++j)
                    for (int i = 0; i < k; ++i)
                        acc += src.rgba[(static_cast<size_t>(y * k + j) * src.width + x * k + i) * 4 + c];
                out.rgba[(static_cast<size_t>(y) * out.width + x) * 4 + c] = static_cast<uint8_t>(acc / (k * k));
            }
    return out;
}

// Aims `cam` at the box [lo, hi] from above at kPitch and moves it back until every corner of the box
// lies inside the frame, then centres the box's picture.
void FitCamera(engine::Engine& e, engine::GameObject& cam, const Vec3& lo, const Vec3& hi)
{
    cam.SetEulerAngles(Vec3(kPitch, 0.0f, 0.0f));
    const Vec3 forward = cam.Forward(), right = cam.Right(), up = cam.Up();
    const float w = static_cast<float>(e.ScreenWidth()), h = static_cast<float>(e.ScreenHeight());
    Vec3 target = (lo + hi) * 0.5f;
    const Vec3 corners[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z},
                             {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {lo.x, hi.y, hi.z}, {hi.x, hi.y, hi.z}};
    // Screen box of the corners seen from `distance`; false when one is behind the camera.
    auto screenBox = [&](float distance, Vec2& a, Vec2& b) {
        cam.SetPosition(target - forward * distance);
        a = Vec2(1e9f);
        b = Vec2(-1e9f);
        for (const Vec3& c : corners) {
            const Vec3 s = e.WorldToScreenPoint(cam, c);
            if (s.z <= cam.camera->nearClip) return false;
            a = glm::min(a, Vec2(s.x, s.y));
            b = glm::max(b, Vec2(s.x, s.y));
        }
        return true;
    };
    auto fits = [&](float distance) {
        Vec2 a, b;
        return screenBox(distance, a, b) && a.x >= w * kMargin && a.y >= h * kMargin && b.x <= w * (1 - kMargin) &&
               b.y <= h * (1 - kMargin);
    };
    float distance = 1.0f;
    for (int pass = 0; pass < 3; ++pass) {
        float near = 0.5f, far = 20000.0f;
        for (int i = 0; i < 40; ++i) {
            const float mid = 0.5f * (near + far);
            (fits(mid) ? far : near) = mid;
        }
        distance = far;
        // Shift the aim so the picture's middle is the frame's middle.
        Vec2 a, b;
        screenBox(distance, a, b);
        const float worldPerPixel = 2.0f * distance * std::tan(glm::radians(kFov) * 0.5f) / h;
        const Vec2 off = (a + b) * 0.5f - Vec2(w, h) * 0.5f;
        target += right * (off.x * worldPerPixel) + up * (off.y * worldPerPixel);
    }
    cam.SetPosition(target - forward * distance);
}

// Builds one level and draws it. Empty image and `error` set when it could not be built.
engine::ImageData RenderLevel(engine::OffscreenRenderer& renderer, const Job& job, int size, std::string& error)
{
    const bool demo = job.Theme < 0;
    mj::Game game;
    engine::Engine& e = game.engine;
    e.SetStore(engine::Store::OpenInMemory(&e.GetLog()));
    mj::art::RegisterAll(e.GetResources());
    e.GetRandom().Seed(1);
    e.SetScreenSize(size, size);
    mj::RegisterBoardScene(e, "MainGame_Paradise", [](engine::Engine& en) {
        engine::GameObject* cam = en.CreateObject("Main Camera");
        cam->SetTag("MainCamera");
        cam->camera.emplace();
        cam->camera->fieldOfView = kFov;
        cam->camera->clearColor = {0.16f, 0.18f, 0.22f, 1.0f};
        engine::GameObject* sun = en.CreateObject("Sun");
        sun->light.emplace();
        sun->light->ambient = Vec3(0.45f);
        sun->SetEulerAngles(Vec3(55.0f, 30.0f, 0.0f));
    });
    auto& s = game.state;
    s.MenuScript.DemoRunFlag = demo;
    s.MenuScript.SelThemes = demo ? 0 : job.Theme;
    s.MenuScript.SelLevel = demo ? 0 : job.Level;
    s.MenuScript.SelStyle = 0;
    s.MenuScript.SelProgress = -1;
    s.MenuScript.SelContinue = false;
    if (!e.LoadSceneNow("MainGame_Paradise")) {
        error = "the play scene did not load";
        return {};
    }
    e.SendMessage("Scripts", "Start0", demo ? 0 : job.Level);
    auto* board = e.Find("Scripts")->GetScript<mj::MakeCube>();
    for (int i = 0; i < 600 && board->Model().Stage() < mj::BuildStep::Playing; ++i) e.Step(1.0f / 60.0f);
    e.Step(1.0f / 60.0f);
    if (board->Model().Stage() < mj::BuildStep::Playing || !s.PlayScript.ErrorMessage.empty()) {
        error = "build did not finish:" + s.PlayScript.ErrorMessage;
        return {};
    }

    // The box around every tile, half a cell wider on each side.
    Vec3 lo(1e9f), hi(-1e9f);
    int tiles = 0;
    for (int i = 0; i < board->Model().TileIndexCount(); ++i) {
        engine::GameObject* t = board->TileObject(i);
        if (!engine::Exists(t) || !t->ActiveInHierarchy()) continue;
        lo = glm::min(lo, t->Position());
        hi = glm::max(hi, t->Position());
        ++tiles;
    }
    if (tiles == 0) {
        error = "no tiles";
        return {};
    }
    lo -= Vec3(0.5f);
    hi += Vec3(0.5f);
    FitCamera(e, *e.MainCamera(), lo, hi);
    renderer.Render(e);
    return renderer.ReadPixels();
}

bool WriteSheet(const std::string& path, const engine::ImageData& img)
{
    stbi_write_png_compression_level = 9;
    return stbi_write_png(path.c_str(), img.width, img.height, 4, img.rgba.data(), img.width * 4) != 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::string out;
    int columns = 12, cell = 160;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--columns" && i + 1 < argc) columns = std::max(1, std::atoi(argv[++i]));
        else if (a == "--cell" && i + 1 < argc) cell = std::max(32, std::atoi(argv[++i]));
        else if (a == "--help" || a == "-h") {
            std::printf("usage: levelsheet OUT.png [--columns N] [--cell PX]\n");
            return 0;
        } else if (!a.empty() && a[0] != '-' && out.empty()) out = a;
        else {
            std::fprintf(stderr, "levelsheet: unknown argument %s\n", a.c_str());
            return 2;
        }
    }
    if (out.empty()) {
        std::fprintf(stderr, "usage: levelsheet OUT.png [--columns N] [--cell PX]\n");
        return 2;
    }

    std::vector<Job> jobs{{-1, 0}};
    for (int t = 0; t < mj::TableName::Themes; ++t)
        for (int n = 0; n < mj::TableName::LevelCount(t); ++n) jobs.push_back({t, n});

    constexpr int kSupersample = 2;
    engine::OffscreenRenderer renderer;
    std::string error;
    if (!renderer.Open(cell * kSupersample, cell * kSupersample, mj::art::GameUiFont(), error)) {
        std::fprintf(stderr, "levelsheet: no offscreen renderer: %s\n", error.c_str());
        return 1;
    }

    const int label = 18, gap = 2;
    const int rows = (static_cast<int>(jobs.size()) + columns - 1) / columns;
    const int pitchX = cell + gap, pitchY = cell + label + gap;
    mj::art::Canvas sheet(columns * pitchX + gap, rows * pitchY + gap, Hex(0x101216));
    const mj::art::Font* font = mj::art::CjkFont(false);
    const auto start = std::chrono::steady_clock::now();
    int failed = 0;
    for (size_t k = 0; k < jobs.size(); ++k) {
        const Job& job = jobs[k];
        const std::string name = job.Theme < 0 ? "Tutorial" : std::string(mj::TableName::Name(job.Theme, job.Level));
        const int x = gap + static_cast<int>(k % columns) * pitchX, y = gap + static_cast<int>(k / columns) * pitchY;
        error.clear();
        const engine::ImageData shot = RenderLevel(renderer, job, cell * kSupersample, error);
        if (shot.rgba.empty()) {
            ++failed;
            std::fprintf(stderr, "[%3zu/%zu] %s FAILED: %s\n", k + 1, jobs.size(), name.c_str(), error.c_str());
            sheet.FillRect(Vec2(static_cast<float>(x), static_cast<float>(y)),
                           Vec2(static_cast<float>(x + cell), static_cast<float>(y + cell)), Hex(0x802020));
        } else {
            sheet.DrawImage(Shrink(shot, kSupersample), x, y);
            std::fprintf(stderr, "[%3zu/%zu] %s\n", k + 1, jobs.size(), name.c_str());
        }
        if (font) {
            const float size = 13.0f, advance = 7.5f;
            float gx = static_cast<float>(x) + cell * 0.5f - advance * 0.5f * static_cast<float>(name.size() - 1);
            for (char ch : name) {
                sheet.Glyph(*font, static_cast<char32_t>(ch), Vec2(gx, static_cast<float>(y + cell) + label * 0.5f),
                            size, Hex(0xE0E4EA));
                gx += advance;
            }
        }
    }
    if (!WriteSheet(out, sheet.ToImage())) {
        std::fprintf(stderr, "levelsheet: cannot write %s\n", out.c_str());
        return 1;
    }
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::fprintf(stderr, "levelsheet: wrote %s (%zu levels, %d failed, %.1f s)\n", out.c_str(), jobs.size(), failed,
                 secs);
    return failed == 0 ? 0 : 1;
}
