// The board model on its own, as the model's tests drive it: built from level texts in memory, a seeded
// stream, frames of 1/60 s (the removal clock, then the model's step), faces set by hand where a case
// needs them.
#pragma once

#include "board/model/BoardModel.h"
#include "tests/support/BoardCases.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <string>

namespace mjtest {

inline constexpr float kFrame = 1.0f / 60.0f;

// A model, the texts it is built from, a seeded stream and the frames it has run.
class ModelBoard {
public:
    explicit ModelBoard(uint32_t seed = 1) : rnd(seed) {}

    void Build(const std::string& level, const std::string& shapes, mj::BuildKind kind = mj::BuildKind::New)
    {
        m->Build(mj::MyTrimA(level), mj::ShapeListFromResource(shapes), kind, rnd, errors);
        Settle();
    }
    // One frame: the removal clock, then the timers and build steps.
    mj::StepResult Frame()
    {
        std::array<int, mj::BoardModel::RemovedQueueUsed> gone{};
        goneLast = m->PreRemovedCubeProc(kFrame, gone);
        const mj::StepResult r = m->Step(kFrame, rnd);
        if (r.PairCount >= 0) pairCount = r.PairCount;
        return r;
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) Frame();
    }
    void Settle()
    {
        for (int i = 0; i < 1200; ++i) {
            if (m->ReadyForPick()) return;
            Frame();
        }
        ADD_FAILURE() << "board did not settle";
    }
    int IdxAt(const Cell& c) const { return m->TileAt(c.x, c.y, c.z); }
    void SetFace(const Cell& c, int face) { m->OverrideFace(c.x, c.y, c.z, face); }
    mj::PickResult Pick(const Cell& c) { return m->Pick(IdxAt(c)); }
    // Gives the standing tiles of an area the faces first, first + 1, ... in build order.
    void SetAllFaces(int area, int first)
    {
        for (int idx = m->FirstTile(area); idx < m->FirstTile(area) + m->TileCells(area); ++idx) {
            const mj::BoardTile& t = m->Tile(idx);
            if (t.Listed) m->OverrideFace(t.X, t.Y, t.Z, first++);
        }
    }
    // Listed tiles of an area: tile index -> face in the grid.
    std::map<int, int> AreaFaces(int area) const
    {
        std::map<int, int> faces;
        for (int idx = m->FirstTile(area); idx < m->FirstTile(area) + m->TileCells(area); ++idx) {
            const mj::BoardTile& t = m->Tile(idx);
            if (t.Listed) faces[idx] = m->FaceAt(t.X, t.Y, t.Z);
        }
        return faces;
    }

    std::unique_ptr<mj::BoardModel> m = std::make_unique<mj::BoardModel>();
    mj::SeededBoardRandom rnd;
    std::string errors;
    int pairCount = -1;
    int goneLast = 0;
};

inline void BuildRowLevel(ModelBoard& b) { b.Build(RowLevelText(), RowLevelShapes()); }
inline void SetRowFaces(ModelBoard& b, const std::array<int, 8>& faces)
{
    for (size_t i = 0; i < kRowTiles.size(); ++i) b.SetFace(RowCell(kRowTiles[i]), faces[i]);
}

} // namespace mjtest
