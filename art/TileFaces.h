// The tile faces of the three styles, each drawn into an atlas texture of square cells, and the
// face materials that point at the cells.
//
// Atlas layout: kAtlasColumns x kAtlasRows cells of kCellSize pixels; face i of a style lies in
// column i % kAtlasColumns, row i / kAtlasColumns (row 0 at the top of the image). A material's
// uvRect is (x, y, width, height) in 0..1 with y measured from the top row of the image, the same
// order as ImageData's rows. Every face is drawn in a 100 x 100 design space on the face panel
// colour, so that neighbouring cells bleed only panel colour into each other when filtered.
#pragma once

#include "art/Canvas.h"
#include "engine/Math.h"
#include "engine/Resources.h"

#include <array>
#include <string>
#include <vector>

namespace mj::art {

enum class FaceStyle { Mahjong, Oracle, Gem };

inline constexpr int kCellSize = 128;
inline constexpr int kAtlasColumns = 8;
inline constexpr int kAtlasRows = 5;
inline constexpr int kAtlasWidth = kCellSize * kAtlasColumns;
inline constexpr int kAtlasHeight = kCellSize * kAtlasRows;

inline constexpr int kMahjongFaceCount = 34;
inline constexpr int kOracleFaceCount = 36;
inline constexpr int kGemFaceCount = 34;

// Material names of a style in face-table order ("mjpng_w1", "Orpng_c1", "plant_mat_01", ...).
const std::vector<std::string>& FaceNames(FaceStyle style);
// "Materials/Mahjong/", "Materials/Oracle/", "Materials/Plant/".
std::string FaceMaterialFolder(FaceStyle style);
// "Atlas/Mahjong", "Atlas/Oracle", "Atlas/Gem".
std::string AtlasPath(FaceStyle style);
int FaceCount(FaceStyle style);
engine::Vec4 CellRect(int cell);

// Draws every face of a style into a fresh atlas.
engine::ImageData DrawAtlas(FaceStyle style);
// The atlas's mip levels down to 1 x 1: each the box-filtered half of the plain level above, the
// levels whose cells are 8 pixels or more sharpened within each cell, so that the faces keep their
// contrast at the resting camera (where a tile is about 20 pixels across and level 3 is drawn).
std::vector<engine::ImageData> FaceAtlasMips(const engine::ImageData& atlas);

// One face in the 100 x 100 design space of the canvas's current view (panel already painted).
void DrawMahjongFace(Canvas& c, int index);
void DrawOracleFace(Canvas& c, int index);
void DrawGemFace(Canvas& c, int index);

// A gem is a cut (silhouette), a colour and a numeral mark. Cut and mark together are unique, so
// the cut and the numeral alone tell every gem apart; the colour follows the mark.
struct GemSpec {
    int shape;  // 0 round, 1 cushion, 2 trillion, 3 heart, 4 pear, 5 lozenge, 6 brilliant profile
    int colour; // 0 ruby, 1 amber, 2 emerald, 3 sapphire, 4 amethyst
    int mark;   // the numeral 1..5 in the table of the gem
};
inline constexpr int kGemShapeCount = 7;
inline constexpr int kGemColourCount = 5;
const std::array<GemSpec, kGemFaceCount>& GemTable();
Color GemColour(int colour);

void RegisterTileFaces(engine::Resources& res);

} // namespace mj::art
