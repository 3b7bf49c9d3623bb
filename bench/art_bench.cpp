// Start-up cost of the procedural art: drawing the face atlases (the font is loaded before the
// first iteration) and their mip levels, and registering everything.
#include "art/ArtRegistry.h"
#include "art/Fonts.h"
#include "art/TileFaces.h"
#include "engine/Engine.h"

#include <benchmark/benchmark.h>

namespace {

void BM_DrawAtlas(benchmark::State& state)
{
    const auto style = static_cast<mj::art::FaceStyle>(state.range(0));
    mj::art::CjkFont(true);
    for (auto _ : state) benchmark::DoNotOptimize(mj::art::DrawAtlas(style));
}
BENCHMARK(BM_DrawAtlas)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The atlas's own mip levels, made once with the atlas.
void BM_FaceAtlasMips(benchmark::State& state)
{
    const engine::ImageData atlas = mj::art::DrawAtlas(mj::art::FaceStyle::Oracle);
    for (auto _ : state) benchmark::DoNotOptimize(mj::art::FaceAtlasMips(atlas));
}
BENCHMARK(BM_FaceAtlasMips)->Unit(benchmark::kMillisecond);

void BM_RegisterAll(benchmark::State& state)
{
    for (auto _ : state) {
        engine::Engine engine;
        mj::art::RegisterAll(engine.GetResources());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RegisterAll)->Unit(benchmark::kMicrosecond);

} // namespace
