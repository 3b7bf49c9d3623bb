// Render benchmark: a synthetic board of 1570 tiles in 8 areas, with a themed ground, props, sky
// and a play-screen UI, drawn offscreen at phone sizes. Prints frames per second and draw calls
// with instancing (still tiles baked into one static batch per stack), with instancing alone, and
// with one tile per draw call (the baseline), and the time from process start to the first
// presented frame. The game's own levels (1-1 and the largest, 8-18) are each measured in a
// process of their own, so that their resident memory is the game's alone, beside a bare SDL2
// window with a GL 3.3 context (also a process of its own, doing nothing but clear and swap): the
// ratio of the two is what the game adds to what any window on this driver costs.
//
//   mj_render_bench [--frames N] [--save DIR] [--stand-in-tiles] [--no-scenery] [--draw-enclosed] [--no-shadows] [--no-lod] [--anisotropy N] [--only 540|1080] [--runs N]
// (--stand-in-tiles: plain 24-triangle cubes instead of the art's tile, to see the mesh's share.)
// Needs a display or SDL_VIDEODRIVER=offscreen.
#include "art/ArtRegistry.h"
#include "art/Fonts.h"
#include "art/TileFaces.h"
#include "board/model/BoardGrids.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/desktop/DesktopPlatform.h"
#include "engine/desktop/FrameRenderer.h"
#include "engine/desktop/GlWindow.h"
#include "engine/desktop/OffscreenRenderer.h"
#include "engine/desktop/Screenshot.h"
#include "engine/Store.h"
#include "engine/headless/HeadlessPlatform.h"
#include "app/GameSetup.h"
#include "state/Game.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <ctime>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

using engine::Engine;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

namespace {

constexpr int kAreas = 8;
constexpr int kTiles = 1570;
constexpr float kPitch = 0.81f;
constexpr int kLargestTheme = 7, kLargestLevel = 17; // 8-18, counted from 0

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

std::string Fixed(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof(buf), "%.1f", v);
    return buf;
}

// CPU time of this thread (the one that feeds the rasteriser), and of the whole process (the
// rasteriser's threads too), seconds. The sum over all threads measures the work of a frame even
// when other programs compete for the cores.
double CpuTime(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}
double ThreadCpu() { return CpuTime(CLOCK_THREAD_CPUTIME_ID); }
double ProcessCpu() { return CpuTime(CLOCK_PROCESS_CPUTIME_ID); }

// This process's resident memory now, MB (VmRSS: what it holds in RAM, the driver's share included).
double ResidentMb()
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return 0.0;
}

// Stand-ins for when the art's tile is not there: a plain cube, body and face slots.
void RegisterStandIns(engine::Resources& res)
{
    res.RegisterMesh("Bench/Cube", [] {
        engine::MeshData m;
        m.submeshes.resize(2);
        const Vec3 n[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        for (int f = 0; f < 6; ++f) {
            const Vec3 u = std::fabs(n[f].y) > 0.5f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
            const Vec3 v = glm::cross(n[f], u);
            for (int s = 0; s < 2; ++s) {
                const float h = s == 0 ? 0.39f : 0.3f, out = s == 0 ? 0.39f : 0.391f;
                const uint32_t b = static_cast<uint32_t>(m.vertices.size());
                const Vec2 c[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
                for (const Vec2& k : c)
                    m.vertices.push_back({n[f] * out + u * (k.x * h) + v * (k.y * h), n[f], (k + 1.0f) * 0.5f});
                m.submeshes[s].insert(m.submeshes[s].end(), {b, b + 1, b + 2, b, b + 2, b + 3});
            }
        }
        return m;
    });
    res.RegisterTexture("Bench/Atlas", [] {
        engine::ImageData img;
        img.width = 1024;
        img.height = 640;
        img.rgba.resize(static_cast<size_t>(img.width) * img.height * 4);
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
                const int cell = (y / 128) * 8 + x / 128;
                const bool ink = ((x % 128) - 64) * ((x % 128) - 64) + ((y % 128) - 64) * ((y % 128) - 64) < 40 * 40;
                p[0] = ink ? static_cast<uint8_t>(40 + cell * 5) : 250;
                p[1] = ink ? static_cast<uint8_t>(200 - cell * 4) : 245;
                p[2] = ink ? 90 : 230;
                p[3] = 255;
            }
        return img;
    });
}

struct Board {
    bool artTiles = false;
    int drawnTiles = 0;
    GameObject* camera = nullptr;
    GameObject* pivot = nullptr;
    std::vector<GameObject*> areas;
};

GameObject* UiBox(Engine& e, GameObject* parent, const char* name, Vec2 anchor, Vec2 pos, Vec2 size, Vec4 color,
                  const char* text = nullptr, float fontSize = 44.0f)
{
    GameObject* o = e.CreateObject(name, parent);
    o->rect.emplace();
    o->rect->anchor = anchor;
    o->rect->size = size;
    o->SetLocalPosition(Vec3(pos, 0.0f));
    if (color.w > 0.0f) {
        o->image.emplace();
        o->image->color = color;
        o->image->cornerRadius = 18.0f;
    }
    if (text) {
        o->text.emplace();
        o->text->text = text;
        o->text->fontSize = fontSize;
        o->text->outline = Vec4(0, 0, 0, 0.6f);
    }
    return o;
}

Board BuildBoard(Engine& e, bool standIns, bool scenery, bool drawEnclosed)
{
    engine::Resources& res = e.GetResources();
    mj::art::RegisterAll(res);
    Board b;
    b.artTiles = !standIns && res.HasTemplate("MjCube/MjCubeBox__space");
    if (!b.artTiles) RegisterStandIns(res);
    if (scenery) res.Instantiate("Scenery/Theme1");

    GameObject* sun = e.CreateObject("Sun");
    sun->light.emplace();
    sun->SetEulerAngles(Vec3(50, -30, 0));

    // The orbit rig: the camera turns about the board's centre.
    b.pivot = e.CreateObject("Cameras");
    b.camera = e.CreateObject("Main Camera", b.pivot);
    b.camera->SetTag("MainCamera");
    b.camera->camera.emplace();
    b.camera->camera->fieldOfView = 60.0f;
    b.camera->camera->sky = scenery && res.HasTexture("Sky/Theme1") ? "Sky/Theme1" : "";
    b.camera->SetLocalPosition(Vec3(0, 0, -40)); // the whole board in view

    const std::vector<std::string>& faces = mj::art::FaceNames(mj::art::FaceStyle::Mahjong);
    const std::string faceFolder = mj::art::FaceMaterialFolder(mj::art::FaceStyle::Mahjong);
    int made = 0;
    // The board's grids, to leave out the tiles enclosed on all six sides as the game does.
    auto cells = std::make_unique<mj::TileIndexGrid>(-1, -1);
    auto cellAreas = std::make_unique<mj::AreaGrid>(0, -1);
    const auto cell = [](int a, int i) { return std::array<int, 3>{a * 10 + i % 7, i / 49, (i / 7) % 7}; };
    std::vector<std::pair<GameObject*, std::array<int, 3>>> placed;
    for (int a = 0; a < kAreas; ++a) {
        GameObject* area = e.CreateObject("Area" + std::to_string(a));
        area->SetPosition(Vec3((a % 2) * 7.5f - 3.75f, 10.5f - (a / 2) * 7.0f, 0.0f));
        b.areas.push_back(area);
        engine::MaterialPtr body = res.LoadMaterial("Materials/Genel/mp_mat_" + std::to_string((a * 9) % 79));
        if (!body) body = res.LoadMaterial("Materials/Genel/mjpng_xx");
        const int inArea = a == 0 ? kTiles - 196 * (kAreas - 1) : 196;
        for (int i = 0; i < inArea; ++i, ++made) {
            const int x = i % 7, y = (i / 7) % 7, z = i / 49;
            GameObject* t = b.artTiles ? res.Instantiate("MjCube/MjCubeBox__space") : e.CreateObject("Tile");
            t->SetParent(area, false);
            t->SetLocalPosition(Vec3((x - 3) * kPitch, (y - 3) * kPitch, (z - 1.5f) * kPitch));
            t->SetLocalEulerAngles(Vec3(270, 0, 0));
            t->SetName("M:" + std::to_string(a) + ":" + std::to_string(i));
            const std::array<int, 3> c = cell(a, i);
            cells->Set(c[0], c[1], c[2], made);
            cellAreas->Set(c[0], c[1], c[2], a);
            placed.push_back({t, c});
            if (!t->meshRenderer) t->meshRenderer.emplace();
            if (b.artTiles) {
                t->meshRenderer->materials = {body,
                                              res.LoadMaterial(faceFolder + faces[(made * 7 + a) % faces.size()])};
            } else {
                t->meshRenderer->mesh = "Bench/Cube";
                auto bodyMat = std::make_shared<engine::Material>();
                bodyMat->color = Vec4(0.9f, 0.85f, 0.7f, 1);
                auto faceMat = std::make_shared<engine::Material>();
                faceMat->texture = "Bench/Atlas";
                const int cell = (made * 7 + a) % 34;
                faceMat->uvRect = Vec4((cell % 8) / 8.0f, (cell / 8) / 5.0f, 1 / 8.0f, 1 / 5.0f);
                t->meshRenderer->materials = {bodyMat, faceMat};
            }
        }
    }

    for (auto& [t, c] : placed) {
        if (!drawEnclosed && mj::TileEnclosed(*cells, *cellAreas, c[0], c[1], c[2])) t->meshRenderer->enabled = false;
        else ++b.drawnTiles;
    }

    // The play screen's UI: a top bar with four texts, three buttons at the bottom.
    GameObject* canvas = e.CreateObject("UiPanel");
    canvas->rect.emplace();
    canvas->rect->isCanvas = true;
    GameObject* bar = UiBox(e, canvas, "Top", Vec2(0.5f, 1.0f), Vec2(0, -100), Vec2(1040, 180), Vec4(0, 0, 0, 0.45f));
    UiBox(e, bar, "Level", Vec2(0.5f, 0.5f), Vec2(-300, 32), Vec2(400, 60), Vec4(0), "關卡 12");
    UiBox(e, bar, "Tiles", Vec2(0.5f, 0.5f), Vec2(200, 32), Vec2(400, 60), Vec4(0), "方塊 1570");
    UiBox(e, bar, "Time", Vec2(0.5f, 0.5f), Vec2(-300, -35), Vec2(400, 60), Vec4(0), "時間 01:23");
    UiBox(e, bar, "Best", Vec2(0.5f, 0.5f), Vec2(200, -35), Vec2(400, 60), Vec4(0), "最佳 00:59");
    const char* labels[] = {"提示 5", "重排 3", "鎖定"};
    for (int i = 0; i < 3; ++i)
        UiBox(e, canvas, labels[i], Vec2(0.5f, 0.0f), Vec2(-340.0f + 340.0f * i, 130), Vec2(300, 140),
              Vec4(0.95f, 0.6f, 0.2f, 0.95f), labels[i], 52.0f);
    return b;
}

struct Row {
    std::string size, mode;
    double fps = 0, meanMs = 0, p95Ms = 0, mainCpuMs = 0, allCpuMs = 0;
    double fpsLow = 0, fpsHigh = 0; // over the runs
    double residentMb = 0;          // rows measured in a process of their own
    engine::DrawStats stats;
};

// Frames stepped by `step` (frame number from 0, warm-up included), rendered, presented and finished.
Row Measure(engine::OffscreenRenderer& r, Engine& e, const engine::RenderSettings& s, int frames,
            const std::function<void(int)>& step, const char* mode)
{
    r.Settings() = s;
    std::vector<double> ms;
    ms.reserve(static_cast<size_t>(frames));
    engine::DrawStats stats;
    const int warmUp = 15;
    double cpu = 0, all = 0;
    for (int i = -warmUp; i < frames; ++i) {
        const auto t0 = Clock::now();
        const double c0 = ThreadCpu(), p0 = ProcessCpu();
        step(i + warmUp);
        r.Render(e);
        r.Present();
        r.Finish();
        if (i >= 0) {
            ms.push_back(Since(t0) * 1000.0);
            cpu += ThreadCpu() - c0;
            all += ProcessCpu() - p0;
            stats = r.LastStats();
        }
    }
    Row row;
    row.size = std::to_string(r.Width()) + "x" + std::to_string(r.Height());
    row.mode = mode;
    double sum = 0;
    for (double v : ms) sum += v;
    row.meanMs = sum / static_cast<double>(ms.size());
    row.fps = 1000.0 / row.meanMs;
    row.mainCpuMs = cpu * 1000.0 / static_cast<double>(ms.size());
    row.allCpuMs = all * 1000.0 / static_cast<double>(ms.size());
    std::sort(ms.begin(), ms.end());
    row.p95Ms = ms[static_cast<size_t>(0.95 * static_cast<double>(ms.size() - 1))];
    row.stats = stats;
    return row;
}

// Frames of a slowly orbiting camera; with `moving` one area turns, so its tiles cast shadows
// through the per-frame layer of the shadow map.
Row MeasureBoard(engine::OffscreenRenderer& r, Engine& e, Board& b, const engine::RenderSettings& s, int frames,
                 bool moving, const char* mode)
{
    const Row row = Measure(
        r, e, s, frames,
        [&](int frame) {
            const float k = static_cast<float>(frame);
            b.pivot->SetLocalEulerAngles(Vec3(20.0f + 8.0f * std::sin(k * 0.013f), 30.0f * std::sin(k * 0.02f), 0.0f));
            if (moving) b.areas[3]->SetLocalEulerAngles(Vec3(0, k * 0.7f, 0));
            e.Step(1.0f / 60.0f);
        },
        mode);
    b.areas[3]->SetLocalEulerAngles(Vec3(0));
    return row;
}

// The largest level as a player sees it: the game's own play scene, board, scenery and HUD, after
// the camera's flight in. Renders into `r` (whose meshes are forgotten before and after).
Row MeasureLevel(engine::OffscreenRenderer& r, int theme, int level, int frames, int& tiles, bool memory = false)
{
    auto game = std::make_unique<mj::Game>();
    Engine& e = game->engine;
    e.SetStore(engine::Store::OpenInMemory(&e.GetLog()));
    e.GetRandom().Seed(1);
    e.SetScreenSize(r.Width(), r.Height());
    mj::RegisterGame(*game);
    game->state.StartScript.LangZhFlag = false;
    game->state.MenuScript.SelThemes = theme;
    game->state.MenuScript.SelLevel = level;
    game->state.MenuScript.SelProgress = -1;
    r.ForgetResources();
    e.LoadSceneNow("MainGame_Paradise");
    for (int i = 0; i < 300; ++i) engine::HeadlessFrame(e, 1.0f / 60.0f); // five seconds: built and flown in
    tiles = 0;
    e.ForEachActiveObject([&](GameObject& o) { tiles += o.Name().rfind("MJ:", 0) == 0; });
    const std::string mode = "level " + std::to_string(theme + 1) + "-" + std::to_string(level + 1) + ", play screen";
    Row row = Measure(
        r, e, r.Settings(), frames, [&](int) { engine::HeadlessFrame(e, 1.0f / 60.0f); }, mode.c_str());
    if (memory) row.residentMb = ResidentMb(); // with the level still on screen
    r.ForgetResources();
    return row;
}

void Print(const Row& r, double bareMb = 0)
{
    const std::string range = r.fpsHigh > r.fpsLow ? Fixed(r.fpsLow) + "-" + Fixed(r.fpsHigh) : "";
    std::string memory;
    if (r.residentMb > 0) {
        char buf[64];
        std::snprintf(buf, sizeof(buf), "%6.0f %6.2fx", r.residentMb, bareMb > 0 ? r.residentMb / bareMb : 0.0);
        memory = buf;
    }
    std::printf("%-10s %-34s %8.1f %11s %9.2f %9.2f %9.2f %9.1f %8d %8d %10lld %s\n", r.size.c_str(), r.mode.c_str(),
                r.fps, range.c_str(), r.meanMs, r.p95Ms, r.mainCpuMs, r.allCpuMs, r.stats.drawCalls, r.stats.instances,
                r.stats.triangles, memory.c_str());
}

// The path of this program, to run parts of the benchmark in processes of their own.
std::string SelfPath()
{
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

// Runs this program with `args` and reads the line it prints that starts with "result ".
bool RunChild(const std::string& args, std::string& result)
{
    std::string command = "'";
    command += SelfPath();
    command += "' ";
    command += args;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return false;
    char line[1024];
    result.clear();
    while (std::fgets(line, sizeof(line), p))
        if (std::strncmp(line, "result ", 7) == 0) result = line + 7;
    return pclose(p) == 0 && !result.empty();
}

// A bare SDL2 window with a GL 3.3 core context of w x h that clears and swaps a few frames:
// the memory any window on this driver holds. Prints "result <MB>".
int BareWindowChild(int w, int h)
{
    engine::GlWindow window;
    engine::GlWindowOptions wo;
    wo.width = w;
    wo.height = h;
    wo.hidden = true;
    wo.resizable = false;
    wo.fitToDisplay = false;
    wo.vsync = false;
    std::string err;
    if (!window.Open(wo, err)) {
        std::fprintf(stderr, "mj_render_bench: %s\n", err.c_str());
        return 1;
    }
    for (int i = 0; i < 30; ++i) {
        glClearColor(0.2f, 0.3f, 0.4f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        window.Swap();
    }
    glFinish();
    std::printf("result %.1f\n", ResidentMb());
    return 0;
}

// One level's row in this process alone: prints "result" and the row's figures.
int LevelChild(int theme, int level, int w, int h, int frames, const engine::RenderSettings& settings)
{
    engine::OffscreenRenderer r;
    std::string err;
    if (!r.Open(w, h, mj::art::GameUiFont(), err, settings)) {
        std::fprintf(stderr, "mj_render_bench: %s\n", err.c_str());
        return 1;
    }
    int tiles = 0;
    const Row row = MeasureLevel(r, theme, level, frames, tiles, true);
    std::printf("result %f %f %f %f %f %d %d %lld %d %f\n", row.fps, row.meanMs, row.p95Ms, row.mainCpuMs, row.allCpuMs,
                row.stats.drawCalls, row.stats.instances, row.stats.triangles, tiles, row.residentMb);
    return 0;
}

std::string SettingsArgs(const engine::RenderSettings& s)
{
    std::string a;
    if (!s.shadows) a += " --no-shadows";
    if (!s.lod) a += " --no-lod";
    a += " --anisotropy " + std::to_string(s.anisotropy);
    return a;
}

// A level's row measured in a process of its own; false when that process failed.
bool MeasureLevelApart(int theme, int level, int w, int h, int frames, const engine::RenderSettings& s, Row& row,
                       int& tiles)
{
    std::string out;
    const std::string args = "--child-level " + std::to_string(theme) + " " + std::to_string(level) + " " +
                             std::to_string(w) + " " + std::to_string(h) + " --frames " + std::to_string(frames) +
                             SettingsArgs(s);
    if (!RunChild(args, out)) return false;
    row = Row{};
    row.size = std::to_string(w) + "x" + std::to_string(h);
    row.mode = "level " + std::to_string(theme + 1) + "-" + std::to_string(level + 1) + ", play screen";
    return std::sscanf(out.c_str(), "%lf %lf %lf %lf %lf %d %d %lld %d %lf", &row.fps, &row.meanMs, &row.p95Ms,
                       &row.mainCpuMs, &row.allCpuMs, &row.stats.drawCalls, &row.stats.instances, &row.stats.triangles,
                       &tiles, &row.residentMb) == 10;
}

// The median of each figure over repeated measurements of one row, with the range of its fps.
Row Median(const std::vector<Row>& runs)
{
    const auto median = [&](double Row::*field) {
        std::vector<double> v;
        for (const Row& r : runs) v.push_back(r.*field);
        std::sort(v.begin(), v.end());
        return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) * 0.5;
    };
    Row m = runs.back();
    m.fps = median(&Row::fps);
    m.meanMs = median(&Row::meanMs);
    m.p95Ms = median(&Row::p95Ms);
    m.mainCpuMs = median(&Row::mainCpuMs);
    m.allCpuMs = median(&Row::allCpuMs);
    m.residentMb = median(&Row::residentMb);
    m.fpsLow = m.fpsHigh = runs.front().fps;
    for (const Row& r : runs) {
        m.fpsLow = std::min(m.fpsLow, r.fps);
        m.fpsHigh = std::max(m.fpsHigh, r.fps);
    }
    return m;
}

} // namespace

int main(int argc, char** argv)
{
    engine::KeepHeapSmall(); // as the game does
    int frames = 300;
    int runs = 1;
    std::string saveDir;
    bool standIns = false, scenery = true, drawEnclosed = false;
    engine::RenderSettings base;
    std::string only; // "540" or "1080": one size only
    int childLevel[4] = {-1, -1, 0, 0}, bare[2] = {0, 0};
    for (int i = 1; i < argc; ++i) {
        // The parts run in processes of their own.
        if (!std::strcmp(argv[i], "--child-level") && i + 4 < argc) {
            for (int k = 0; k < 4; ++k) childLevel[k] = std::atoi(argv[++i]);
            continue;
        }
        if (!std::strcmp(argv[i], "--child-bare-window") && i + 2 < argc) {
            bare[0] = std::atoi(argv[++i]);
            bare[1] = std::atoi(argv[++i]);
            continue;
        }
        if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) frames = std::max(10, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--save") && i + 1 < argc) saveDir = argv[++i];
        else if (!std::strcmp(argv[i], "--stand-in-tiles")) standIns = true;
        else if (!std::strcmp(argv[i], "--no-shadows")) base.shadows = false;
        else if (!std::strcmp(argv[i], "--no-lod")) base.lod = false;
        else if (!std::strcmp(argv[i], "--no-scenery")) scenery = false;
        else if (!std::strcmp(argv[i], "--draw-enclosed")) drawEnclosed = true;
        else if (!std::strcmp(argv[i], "--anisotropy") && i + 1 < argc)
            base.anisotropy = static_cast<float>(std::atof(argv[++i]));
        else if (!std::strcmp(argv[i], "--only") && i + 1 < argc) only = argv[++i];
        else if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
        else {
            std::fprintf(stderr,
                         "usage: mj_render_bench [--frames N] [--save DIR] [--stand-in-tiles] [--no-scenery] "
                         "[--draw-enclosed] [--no-shadows] [--no-lod] [--anisotropy N] [--only 540|1080] [--runs N]\n");
            return 2;
        }
    }

    if (bare[0] > 0) return BareWindowChild(bare[0], bare[1]);
    if (childLevel[0] >= 0) return LevelChild(childLevel[0], childLevel[1], childLevel[2], childLevel[3], frames, base);

    // The start-up path of a real launch: window, GL, font, scene, first frame on screen.
    const auto start = Clock::now();
    engine::OffscreenRenderer r;
    std::string err;
    if (!r.Open(1080, 1920, mj::art::GameUiFont(), err, base)) {
        std::fprintf(stderr, "mj_render_bench: %s\n", err.c_str());
        return 1;
    }
    const double openS = Since(start);
    Engine e;
    e.SetScreenSize(1080, 1920);
    const auto buildStart = Clock::now();
    Board board = BuildBoard(e, standIns, scenery, drawEnclosed);
    const double buildS = Since(buildStart);
    // The art's pictures and meshes are made on first use; make them here to tell their share.
    const auto artStart = Clock::now();
    e.ForEachActiveObject([&](GameObject& o) {
        if (!o.meshRenderer) return;
        e.GetResources().LoadMesh(o.meshRenderer->mesh);
        for (const auto& m : o.meshRenderer->materials)
            if (m && !m->texture.empty()) e.GetResources().LoadTexture(m->texture);
    });
    if (board.camera->camera->sky.size()) e.GetResources().LoadTexture(board.camera->camera->sky);
    const double artS = Since(artStart);
    const auto firstStart = Clock::now();
    e.Step(1.0f / 60.0f);
    r.Render(e);
    r.Present();
    r.Finish();
    const double firstS = Since(firstStart);
    const double sinceProcess = engine::SecondsSinceProcessStart();

    std::printf("render benchmark on %s, %d tiles in %d areas (%s), %d frames per row, %d run(s): medians\n",
                engine::GlRendererName().c_str(), kTiles, kAreas,
                board.artTiles ? "the art's MjCube/MjCubeBox__space tiles" : "stand-in tiles", frames, runs);
    std::printf("%d tiles drawn: %s\n", board.drawnTiles,
                drawEnclosed ? "all of them (--draw-enclosed)"
                             : "as in the game, tiles enclosed on all six sides are left out until a neighbour goes");
    std::printf("first frame presented %.0f ms after process start (window, GL and font atlas %.0f ms, "
                "scene build %.0f ms, the art's textures and meshes %.0f ms, first frame %.0f ms)\n\n",
                sinceProcess * 1000.0, openS * 1000.0, buildS * 1000.0, artS * 1000.0, firstS * 1000.0);
    if (!saveDir.empty()) { engine::WritePng(r.ReadPixels(), saveDir + "/bench_1080x1920.png", err); }

    std::printf("(the level rows and the bare window each ran in a process of their own; MB: its resident memory "
                "after the frames, x: that over the bare window's)\n");
    std::printf("%-10s %-34s %8s %11s %9s %9s %9s %9s %8s %8s %10s %6s %7s\n", "size", "mode", "fps", "fps range",
                "ms/frame", "p95 ms", "main cpu", "all cpu", "draws", "objects", "triangles", "MB", "x bare");
    engine::RenderSettings instanced = base;
    engine::RenderSettings unbatched = base;
    unbatched.staticBatches = false;
    engine::RenderSettings single = base;
    single.instancing = false;
    for (const auto& [w, h] : {std::pair{540, 960}, std::pair{1080, 1920}}) {
        if (!only.empty() && std::to_string(w) != only) continue;
        if (r.Width() != w) {
            if (!r.Open(w, h, mj::art::GameUiFont(), err, base)) {
                std::fprintf(stderr, "mj_render_bench: %s\n", err.c_str());
                return 1;
            }
        }
        // The rows one after another, `runs` times over, so that a busy spell of the machine is spread
        // over all of them; each figure is the median of its runs.
        std::vector<Row> as, ms, us, ss, ls, fs, bs;
        int levelTiles = 0, firstTiles = 0;
        for (int run = 0; run < runs; ++run) {
            as.push_back(MeasureBoard(r, e, board, instanced, frames, false, "instanced"));
            ms.push_back(MeasureBoard(r, e, board, instanced, frames / 2, true, "instanced, one area turning"));
            us.push_back(MeasureBoard(r, e, board, unbatched, frames / 2, false, "instanced, no static batches"));
            ss.push_back(MeasureBoard(r, e, board, single, frames / 2, false, "one tile per draw (baseline)"));
            Row level, first, bareRow;
            if (!MeasureLevelApart(kLargestTheme, kLargestLevel, w, h, frames / 2, base, level, levelTiles) ||
                !MeasureLevelApart(0, 0, w, h, frames / 2, base, first, firstTiles)) {
                std::fprintf(stderr, "mj_render_bench: a level's process failed\n");
                return 1;
            }
            ls.push_back(level);
            fs.push_back(first);
            std::string out;
            if (!RunChild("--child-bare-window " + std::to_string(w) + " " + std::to_string(h), out)) {
                std::fprintf(stderr, "mj_render_bench: the bare window's process failed\n");
                return 1;
            }
            bareRow.residentMb = std::atof(out.c_str());
            bs.push_back(bareRow);
        }
        const Row a = Median(as), m = Median(ms), u = Median(us), s = Median(ss), l = Median(ls), f = Median(fs);
        const double bareMb = Median(bs).residentMb;
        Print(a);
        Print(m);
        Print(u);
        Print(s);
        Print(f, bareMb);
        Print(l, bareMb);
        std::printf("%-10s %-34s %79s %6.0f %6.2fx\n", a.size.c_str(), "bare SDL2 window, GL 3.3 core", "", bareMb,
                    1.0);
        std::printf("%-10s %-34s %7.2fx fps, %.0fx fewer draws\n", a.size.c_str(), "instanced / baseline",
                    a.fps / s.fps, static_cast<double>(s.stats.drawCalls) / std::max(1, a.stats.drawCalls));
        std::printf("%-10s %-34s %d tiles on the board (level 1-1: %d)\n\n", l.size.c_str(), "largest level",
                    levelTiles, firstTiles);
        if (!saveDir.empty()) engine::WritePng(r.ReadPixels(), saveDir + "/bench_" + a.size + ".png", err);
    }
    return 0;
}
