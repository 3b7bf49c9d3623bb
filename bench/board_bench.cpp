// The board engine: building the largest level (1570 tiles in 8 areas) in the play scene and on the board
// model alone, the pair search and the 20-attempt reshuffle loop on an area of 300 tiles (on the model),
// the per-frame step during play, and the memory of one board (counted by the allocator below while a
// board is made and built).
#include "art/ArtRegistry.h"
#include "board/BoardScene.h"
#include "board/MakeCube.h"
#include "board/model/BoardModel.h"
#include "board/model/ProgressCheck.h"
#include "catalogue/TableName.h"
#include "engine/Store.h"
#include "engine/headless/HeadlessPlatform.h"
#include "state/Game.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <vector>

// ---- Counting allocator: live and peak bytes while counting is on ----

namespace {
std::atomic<bool> gCounting{false};
std::atomic<long long> gLive{0};
std::atomic<long long> gPeak{0};

void Count(void* p, bool alloc)
{
    if (!p || !gCounting.load(std::memory_order_relaxed)) return;
    const auto n = static_cast<long long>(malloc_usable_size(p));
    if (alloc) {
        const long long live = gLive.fetch_add(n, std::memory_order_relaxed) + n;
        long long peak = gPeak.load(std::memory_order_relaxed);
        while (live > peak && !gPeak.compare_exchange_weak(peak, live, std::memory_order_relaxed)) {}
    } else {
        gLive.fetch_sub(n, std::memory_order_relaxed);
    }
}

void* Allocate(std::size_t n)
{
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    Count(p, true);
    return p;
}
void* AllocateAligned(std::size_t n, std::align_val_t a)
{
    const auto align = static_cast<std::size_t>(a);
    void* p = std::aligned_alloc(align, (std::max<std::size_t>(n, 1) + align - 1) / align * align);
    if (!p) throw std::bad_alloc();
    Count(p, true);
    return p;
}
void Release(void* p)
{
    Count(p, false);
    std::free(p);
}
} // namespace

void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
void* operator new(std::size_t n, std::align_val_t a) { return AllocateAligned(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return AllocateAligned(n, a); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { Release(p); }

namespace {

namespace fs = std::filesystem;

std::string Field3(int v)
{
    std::string s = std::to_string(v);
    while (s.size() < 3) s.insert(s.begin(), '0');
    return s;
}

// Level text: header with world offset (500, 0, 500), tile-area records at board cells (x, 0, z), a
// decoration, the end record.
std::string LevelText(const std::vector<std::pair<int, std::pair<int, int>>>& areas)
{
    std::vector<int> f = {1, 0, 0, 0, 0, 0, 0, 0, 0, 500, 0, 500};
    for (size_t i = 0; i < areas.size(); ++i) {
        const auto& [shape, xz] = areas[i];
        const int turn = 15 * static_cast<int>(i), colour = static_cast<int>(i);
        const std::vector<int> rec = {0, 0, shape, xz.first + 50, 0, xz.second + 50, 0, turn, 0, colour, 0, 0};
        f.insert(f.end(), rec.begin(), rec.end());
    }
    for (int v : {800, 0, 3, 40, 0, 40, 100, 100, 100, 0, 0, 0}) f.push_back(v);
    std::string s;
    for (int v : f) s += Field3(v) + ",";
    return s + "999";
}

// A shape of `layers` equal layers, the cell at (a, r) a tile when pred(a, r).
template <class Pred>
std::string Shape(int w, int rows, int layers, Pred pred)
{
    std::string layer;
    for (int r = 0; r < rows; ++r) {
        if (r) layer += "-";
        for (int a = 0; a < w; ++a) layer += pred(a, r) ? '#' : '.';
    }
    std::string s;
    for (int l = 0; l < layers; ++l) s += layer + "/";
    return s + "z";
}

// The bench levels (level text, shape text). Level 0: 1570 tiles, seven areas of 7 x 7 x 4 and one of
// 11 x 9 x 2. Level 1: one area of 300 tiles, 15 x 10 x 2 (few free tiles); level 2: a 20 x 15
// checkerboard of two layers (every tile free, the search's worst case).
std::pair<std::string, std::string> BenchLevel(int n)
{
    auto all = [](int, int) { return true; };
    if (n == 0) {
        std::vector<std::pair<int, std::pair<int, int>>> big;
        for (int i = 0; i < 8; ++i) big.push_back({i == 7 ? 1 : 0, {10 + 25 * (i % 4), 20 + 25 * (i / 4)}});
        return {LevelText(big), Shape(7, 7, 4, all) + Shape(11, 9, 2, all)};
    }
    if (n == 1) return {LevelText({{0, {50, 50}}}), Shape(15, 10, 2, all)};
    return {LevelText({{0, {50, 50}}}), Shape(20, 15, 2, [](int a, int r) { return (a + r) % 2 == 0; })};
}

// A saved game of a 300-tile area whose faces are 150 shuffled pairs.
std::string Saved300()
{
    std::vector<int> faces;
    for (int i = 0; i < 300; ++i) faces.push_back(mj::FaceTypes[(i / 2) % mj::FaceTypeCount]);
    std::shuffle(faces.begin(), faces.end(), std::mt19937(7));
    std::string exist(1570, '0');
    for (int i = 0; i < 300; ++i)
        exist[static_cast<size_t>(i)] = static_cast<char>('0' + faces[static_cast<size_t>(i)]);
    return exist;
}

// The board model alone, built from a bench level and run through its build steps.
struct ModelBench {
    std::unique_ptr<mj::BoardModel> model = std::make_unique<mj::BoardModel>();
    mj::SeededBoardRandom rnd{1};
    std::string errors;

    void Build(int level, mj::BuildKind kind)
    {
        const auto [levelText, shapeText] = BenchLevel(level);
        model->Build(levelText, mj::ShapeListFromResource(shapeText), kind, rnd, errors);
    }
    void Continue300(int level)
    {
        model->LoadSaved(Saved300());
        Build(level, mj::BuildKind::Continue);
        Settle();
    }
    void Settle()
    {
        std::array<int, mj::BoardModel::RemovedQueueUsed> gone{};
        for (int i = 0; i < 1200; ++i) {
            if (model->ReadyForPick()) return;
            model->PreRemovedCubeProc(1.0f / 60.0f, gone);
            model->Step(1.0f / 60.0f, rnd);
        }
    }
};

// A play scene with the board, its level texts in a scratch folder and the game's art.
class Bench {
public:
    Bench()
    {
        root_ = fs::temp_directory_path() / ("mj_board_bench_" + std::to_string(::getpid()));
        fs::create_directories(root_);
        E().GetResources().SetTextRoot(root_);
        E().SetStore(engine::Store::OpenInMemory());
        mj::art::RegisterAll(E().GetResources());
        mj::RegisterBoardScene(E());
        E().RegisterScene("Empty", [](engine::Engine& en) { en.CreateObject("Nothing"); });
        game_.state.MenuScript.SelThemes = 0;

        for (int n = 0; n < 3; ++n) Write(n, BenchLevel(n).first, BenchLevel(n).second);
    }
    ~Bench()
    {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    engine::Engine& E() { return game_.engine; }
    mj::SharedState& S() { return game_.state; }
    mj::MakeCube& Board() { return *E().Find("Scripts")->GetScript<mj::MakeCube>(); }
    void ClearTextCache() { E().GetResources().SetTextRoot(root_); }

    void NewBoard() { E().LoadSceneNow("MainGame_Paradise"); }
    void Settle()
    {
        for (int i = 0; i < 1200; ++i) {
            mj::MakeCube& b = Board();
            if (b.Model().ReadyForPick()) return;
            engine::HeadlessFrame(E(), 1.0f / 60.0f);
        }
    }
    // A continued 300-tile area whose faces are 150 shuffled pairs.

private:
    void Write(int n, const std::string& level, const std::string& shapes)
    {
        for (const auto& [path, text] : {std::pair{mj::TableName::LevelTextPath(0, n), level},
                                         std::pair{mj::TableName::ShapeTextPath(0, n), shapes}}) {
            const fs::path file = root_ / (path + ".txt");
            fs::create_directories(file.parent_path());
            std::ofstream(file, std::ios::binary) << text;
        }
    }
    mj::Game game_;
    fs::path root_;
};

Bench& TheBench()
{
    static Bench bench;
    return bench;
}

// Making the board object: the three grids and the tables (every play scene load pays it once).
void BM_CreateBoard(benchmark::State& state)
{
    Bench& b = TheBench();
    for (auto _ : state) {
        b.NewBoard();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CreateBoard)->Unit(benchmark::kMillisecond);

// "Start0" of the 1570-tile level: texts read from disk, shapes parsed, faces dealt, tiles made.
void BM_BuildLevel1570(benchmark::State& state)
{
    Bench& b = TheBench();
    for (auto _ : state) {
        state.PauseTiming();
        b.NewBoard();
        b.ClearTextCache();
        state.ResumeTiming();
        b.E().SendMessage("Scripts", "Start0", 0);
    }
    if (b.S().MakeCube.CardAmount != 1570) state.SkipWithError("the level did not build 1570 tiles");
    state.counters["tiles"] = b.S().MakeCube.CardAmount;
}
BENCHMARK(BM_BuildLevel1570)->Unit(benchmark::kMillisecond);

// The board model alone: the build of "Start0" without the scene (texts in memory, shapes parsed, faces
// dealt, tiles placed).
void BM_ModelBuild1570(benchmark::State& state)
{
    int tiles = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto b = std::make_unique<ModelBench>();
        state.ResumeTiming();
        b->Build(0, mj::BuildKind::New);
        tiles = b->model->TilesLeft();
        state.PauseTiming(); // the model's grids are freed outside the timing
        b.reset();
        state.ResumeTiming();
    }
    if (tiles != 1570) state.SkipWithError("the level did not build 1570 tiles");
    state.counters["tiles"] = tiles;
}
BENCHMARK(BM_ModelBuild1570)->Unit(benchmark::kMillisecond);

// The pair search and the reshuffle loop run on the board model (the play scene runs the same model).
void BM_PairSearch300(benchmark::State& state)
{
    ModelBench b;
    b.Continue300(static_cast<int>(state.range(0)));
    mj::BoardModel& board = *b.model;
    if (static_cast<int>(board.AreaList().size()) != 300) state.SkipWithError("the area does not hold 300 tiles");
    int pairs = 0;
    for (auto _ : state) benchmark::DoNotOptimize(pairs = board.CheckAllEnPair());
    state.counters["free"] = board.MaskCanbeSelectProc();
    state.counters["pairs"] = pairs;
}
BENCHMARK(BM_PairSearch300)->ArgName("level")->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// Undo and redo of one pair on the 300-tile area of level 2 (every tile free, 150 pairs): each iteration
// puts the pair back, takes it again and ends its removal animation (an undo waits for that, as a frame
// would end it). Compare with the pair search on the same board.
void BM_UndoRedoPair300(benchmark::State& state)
{
    ModelBench b;
    b.Continue300(2);
    mj::BoardModel& board = *b.model;
    board.CheckAllEnPair();
    const mj::BoardMove pair = board.RememberedPair();
    board.Pick(pair.Second);
    if (board.Pick(pair.First).Outcome != mj::PickOutcome::Paired) state.SkipWithError("the pair was not taken");
    std::array<int, mj::BoardModel::RemovedQueueUsed> gone{};
    board.PreRemovedCubeProc(1.0f, gone);
    long refused = 0;
    for (auto _ : state) {
        refused += board.Undo().Outcome == mj::HistoryOutcome::Refused;
        refused += board.Redo().Outcome == mj::HistoryOutcome::Refused;
        benchmark::DoNotOptimize(board.PreRemovedCubeProc(1.0f, gone));
    }
    if (refused > 0 || board.UndoSteps() != 1 || board.TilesLeft() != 298)
        state.SkipWithError("undo and redo did not keep step");
    state.SetItemsProcessed(2 * state.iterations()); // one undo and one redo each
}
BENCHMARK(BM_UndoRedoPair300)->Unit(benchmark::kMicrosecond);

// Undo and redo of a reshuffle of the same 300 tiles: every face goes back and comes again.
void BM_UndoRedoReshuffle300(benchmark::State& state)
{
    ModelBench b;
    b.Continue300(2);
    mj::BoardModel& board = *b.model;
    if (!board.SetReshuffle()) state.SkipWithError("the reshuffle was refused");
    b.Settle();
    long refused = 0;
    for (auto _ : state) {
        refused += board.Undo().Outcome == mj::HistoryOutcome::Refused;
        refused += board.Redo().Outcome == mj::HistoryOutcome::Refused;
    }
    if (refused > 0 || board.UndoSteps() != 1) state.SkipWithError("undo and redo did not keep step");
    state.SetItemsProcessed(2 * state.iterations());
}
BENCHMARK(BM_UndoRedoReshuffle300)->Unit(benchmark::kMicrosecond);

// Twenty reshuffles and pair searches: the loop's longest run (no attempt finds a pair).
void BM_ReshuffleLoop300(benchmark::State& state)
{
    ModelBench b;
    b.Continue300(static_cast<int>(state.range(0)));
    mj::BoardModel& board = *b.model;
    for (auto _ : state) {
        for (int attempt = 0; attempt < 20; ++attempt) {
            board.RandomStartup(b.rnd);
            benchmark::DoNotOptimize(board.CheckAllEnPair());
        }
    }
}
BENCHMARK(BM_ReshuffleLoop300)->ArgName("level")->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// MakeCube's step on the 1570-tile board: idle, and with ten tiles shrinking and ten shaking.
void BM_FrameStep(benchmark::State& state)
{
    Bench& b = TheBench();
    b.NewBoard();
    b.E().SendMessage("Scripts", "Start0", 0);
    b.Settle();
    mj::MakeCube& board = b.Board();
    const bool busy = state.range(0) != 0;
    for (auto _ : state) {
        if (busy) {
            for (int k = 0; k < 10; ++k) {
                const int tile = 1400 + k; // tiles of another area, kept alive by a long removal time
                board.Model().OverrideRemovalSlot(k, tile, 100.0f);
                board.TileObject(tile)->SetLocalScale(engine::Vec3(1.0f));
                board.ShakeCubeExist[static_cast<size_t>(k)] = true;
                board.ShakeCubeIdx[static_cast<size_t>(k)] = 10 + k;
                board.ShakeCubeCount[static_cast<size_t>(k)] = 0;
            }
        }
        board.Update();
    }
    for (int k = 0; k < 10; ++k) board.Model().OverrideRemovalSlot(k, -1, 0.0f);
}
BENCHMARK(BM_FrameStep)->ArgName("busy")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A whole headless engine frame on that board, for comparison (the engine's own walk over the scene).
void BM_HeadlessFrameWithBoard(benchmark::State& state)
{
    Bench& b = TheBench();
    b.NewBoard();
    b.E().SendMessage("Scripts", "Start0", 0);
    b.Settle();
    for (auto _ : state) engine::HeadlessFrame(b.E(), 1.0f / 60.0f);
}
BENCHMARK(BM_HeadlessFrameWithBoard)->Unit(benchmark::kMicrosecond);

// Memory of one board: making it and building the 1570-tile level on it, then settling.
//  - peak_MB / retained_MB: the counting operator new above (peak while it happens, what stays), plus the
//    three grids, which come from calloc (the counter does not see them) and live the whole time;
//  - mallinfo_retained_MB: malloc's own in-use growth (arena plus mapped blocks), a cross-check.
// These are allocated bytes: the grids' pages become resident only where cells are written.
void BM_BoardMemory(benchmark::State& state)
{
    Bench& b = TheBench();
    auto inUse = [] {
        const struct mallinfo2 mi = mallinfo2();
        return static_cast<double>(mi.uordblks + mi.hblkhd);
    };
    const double grids = static_cast<double>(mj::TileIndexGrid::Bytes() + mj::FaceTypeGrid::Bytes() +
                                             mj::AreaGrid::Bytes());
    double peak = 0, retained = 0, mallinfoRetained = 0;
    for (auto _ : state) {
        b.E().LoadSceneNow("Empty");
        b.ClearTextCache();
        const double before = inUse();
        gLive = 0;
        gPeak = 0;
        gCounting = true;
        b.NewBoard();
        b.E().SendMessage("Scripts", "Start0", 0);
        b.Settle();
        gCounting = false;
        peak = static_cast<double>(gPeak.load()) + grids;
        retained = static_cast<double>(gLive.load()) + grids;
        mallinfoRetained = inUse() - before;
    }
    constexpr double MB = 1024.0 * 1024.0;
    state.counters["peak_MB"] = peak / MB;
    state.counters["retained_MB"] = retained / MB;
    state.counters["mallinfo_retained_MB"] = mallinfoRetained / MB;
    state.counters["grids_MB"] = grids / MB;
}
BENCHMARK(BM_BoardMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
