// The procedural art: every resource path the scripts load is registered and loads, the
// templates have the structure the board relies on, the tile mesh shows its pictures upright,
// faces, colours and sounds are distinct, and scenery keeps clear of the play area.
#include "art/ArtRegistry.h"
#include "art/Decorations.h"
#include "art/AppIcon.h"
#include "art/Fonts.h"
#include "art/Meshes.h"
#include "art/Palette.h"
#include "art/Scenery.h"
#include "art/Sounds.h"
#include "art/TileFaces.h"
#include "engine/Engine.h"

#include <gtest/gtest.h>

#include <array>
#include <numeric>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <tuple>
#include <utility>

namespace {

using engine::Vec3;
using mj::art::FaceStyle;

// Gives each test an engine of its own with the whole art registered, so a material or object
// changed by one test cannot affect the next.
class ArtTest : public ::testing::Test {
protected:
    void SetUp() override { mj::art::RegisterAll(engine_.GetResources()); }
    engine::Resources& Res() { return engine_.GetResources(); }

    engine::Engine engine_;
};

// Lists the paths of the faces of all three styles (34 + 36 + 34), three shared materials and the
// 79 area colours: 186 in all. The faces come from the art's own tables, so a few names are also
// written out by hand in the test below.
std::vector<std::string> AllMaterialPaths()
{
    std::vector<std::string> v;
    for (FaceStyle s : {FaceStyle::Mahjong, FaceStyle::Oracle, FaceStyle::Gem})
        for (const std::string& n : mj::art::FaceNames(s)) v.push_back(mj::art::FaceMaterialFolder(s) + n);
    v.push_back("Materials/Genel/mjpng_xx");
    v.push_back("Materials/Genel/mask_select");
    v.push_back("Materials/Genel/mask_hint");
    for (int n = 0; n < 79; ++n) v.push_back("Materials/Genel/mp_mat_" + std::to_string(n));
    return v;
}

TEST_F(ArtTest, EveryPathIsRegistered)
{
    // The face tables, spelled out where the names are easy to get wrong.
    for (const char* p : {"Materials/Mahjong/mjpng_w1", "Materials/Mahjong/mjpng_t9", "Materials/Mahjong/mjpng_ee",
                          "Materials/Mahjong/mjpng_bb", "Materials/Oracle/Orpng_c1", "Materials/Oracle/Orpng_c36",
                          "Materials/Plant/plant_mat_01", "Materials/Plant/plant_mat_23",
                          "Materials/Plant/plant_mat_25", "Materials/Plant/plant_mat_36"})
        EXPECT_NE(Res().LoadMaterial(p), nullptr) << p;
    // Names that must stay unknown: two gaps in the plant numbers (24 and 33), a number without
    // its leading zero, and the first number past the end of two series. The gaps fit the 34 gem
    // names counted below, whose numbers run to 36.
    for (const char* p : {"Materials/Plant/plant_mat_24", "Materials/Plant/plant_mat_33", "Materials/Plant/plant_mat_1",
                          "Materials/Oracle/Orpng_c37", "Materials/Genel/mp_mat_79"})
        EXPECT_EQ(Res().LoadMaterial(p), nullptr) << p;
    EXPECT_EQ(mj::art::FaceNames(FaceStyle::Mahjong).size(), 34u);
    EXPECT_EQ(mj::art::FaceNames(FaceStyle::Oracle).size(), 36u);
    EXPECT_EQ(mj::art::FaceNames(FaceStyle::Gem).size(), 34u);

    for (const std::string& p : AllMaterialPaths()) EXPECT_NE(Res().LoadMaterial(p), nullptr) << p;

    std::vector<std::string> templates = {
        "MjCube/MjCubeBox__space", "MjCube/MjCubeBox__hint",   "MjCube/MjCubeBox__mask", "Playing/MjMastObj",
        "Playing/MyShockwave",     "Particles/FinalParticles", "Text/text_gameover"};
    for (const std::string& n : mj::art::DecorationNames()) templates.push_back("Decoration/" + n);
    for (int t = 1; t <= 8; ++t) templates.push_back("Scenery/Theme" + std::to_string(t));
    for (const std::string& p : templates) EXPECT_TRUE(Res().HasTemplate(p)) << p;

    std::vector<std::string> textures = {"Atlas/Mahjong", "Atlas/Oracle", "Atlas/Gem", "Tex/TileBody"};
    for (int t = 1; t <= 8; ++t) textures.push_back("Sky/Theme" + std::to_string(t));
    for (const std::string& p : textures) EXPECT_TRUE(Res().HasTexture(p)) << p;

    for (const char* p : {"MjCube", "MjCubeShell"}) EXPECT_NE(Res().LoadMesh(p), nullptr) << p;
}

TEST_F(ArtTest, FaceMaterialsPointAtTheirOwnCell)
{
    for (FaceStyle s : {FaceStyle::Mahjong, FaceStyle::Oracle, FaceStyle::Gem}) {
        std::set<std::pair<float, float>> cells;
        for (const std::string& n : mj::art::FaceNames(s)) {
            const engine::MaterialPtr m = Res().LoadMaterial(mj::art::FaceMaterialFolder(s) + n);
            ASSERT_NE(m, nullptr);
            EXPECT_EQ(m->texture, mj::art::AtlasPath(s)) << n;
            // x and y are the cell's corner and z and w its size, as fractions of the atlas. The
            // small tolerance lets a cell in the last column or row end at 1 despite float
            // rounding.
            const engine::Vec4 r = m->uvRect;
            EXPECT_GE(r.x, 0.0f);
            EXPECT_GE(r.y, 0.0f);
            EXPECT_LE(r.x + r.z, 1.0f + 1e-6f) << n;
            EXPECT_LE(r.y + r.w, 1.0f + 1e-6f) << n;
            // The fractions are turned back into pixels before they are compared, since equal
            // fractions mean a square only when the atlas itself is square.
            EXPECT_NEAR(r.z * mj::art::kAtlasWidth, r.w * mj::art::kAtlasHeight, 1e-3f) << "cells are square";
            // The set keeps one entry per cell corner, so two faces pointing at the same cell
            // leave it smaller than the list of names.
            cells.insert({r.x, r.y});
        }
        EXPECT_EQ(cells.size(), mj::art::FaceNames(s).size()) << "two faces share a cell";
    }
}

TEST_F(ArtTest, TemplatesHaveTheStructureTheBoardUses)
{
    engine::GameObject* space = Res().Instantiate("MjCube/MjCubeBox__space");
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(space->Name(), "MjCubeBox__space");
    ASSERT_TRUE(space->meshRenderer.has_value());
    EXPECT_EQ(space->meshRenderer->mesh, "MjCube");
    // One material for each submesh of the tile mesh: slot 0 for the body and slot 1 for the six
    // pictures.
    ASSERT_EQ(space->meshRenderer->materials.size(), 2u);
    ASSERT_TRUE(space->boxCollider.has_value());
    // The collider is centred and a little larger than the visible tile, 0.81 against 0.78. The
    // mask shell has to be larger than both.
    EXPECT_EQ(space->boxCollider->center, Vec3(0.0f));
    EXPECT_EQ(space->boxCollider->size, Vec3(0.81f));

    // The pairing crosses over: the __hint template wears mask_select and the __mask template
    // wears mask_hint. Matching them up by name would break what is expected here.
    const struct {
        const char* path;
        const char* material;
    } masks[] = {{"MjCube/MjCubeBox__hint", "Materials/Genel/mask_select"},
                 {"MjCube/MjCubeBox__mask", "Materials/Genel/mask_hint"}};
    for (const auto& m : masks) {
        engine::GameObject* o = Res().Instantiate(m.path);
        ASSERT_NE(o, nullptr) << m.path;
        ASSERT_TRUE(o->meshRenderer.has_value());
        EXPECT_EQ(o->meshRenderer->mesh, "MjCubeShell");
        ASSERT_EQ(o->meshRenderer->materials.size(), 1u);
        // Compares pointers, not contents. Both instances must use the registered material itself,
        // so a change made to it reaches each object that wears it.
        EXPECT_EQ(o->meshRenderer->materials[0], Res().LoadMaterial(m.material)) << "shared, not a copy";
        EXPECT_TRUE(o->meshRenderer->materials[0]->transparent);
        EXPECT_TRUE(o->meshRenderer->materials[0]->unlit);
        // The alpha has to stay in the middle: too low and the mask cannot be seen, too high and
        // the picture of the tile beneath it is lost.
        EXPECT_GT(o->meshRenderer->materials[0]->color.w, 0.2f);
        EXPECT_LT(o->meshRenderer->materials[0]->color.w, 0.8f);
        EXPECT_FALSE(o->boxCollider.has_value()) << "a mask must not catch picks";
    }

    engine::GameObject* master = Res().Instantiate("Playing/MjMastObj");
    ASSERT_NE(master, nullptr);
    // An empty parent object: it draws nothing, and without a collider it cannot be hit by a pick
    // meant for the tiles.
    EXPECT_FALSE(master->meshRenderer || master->boxCollider);

    engine::GameObject* shock = Res().Instantiate("Playing/MyShockwave");
    ASSERT_TRUE(shock && shock->particles);
    EXPECT_EQ(shock->particles->effect, "shockwave");
    EXPECT_FLOAT_EQ(shock->particles->duration, 0.6f);
    EXPECT_FALSE(shock->particles->loop);

    engine::GameObject* final = Res().Instantiate("Particles/FinalParticles");
    ASSERT_TRUE(final && final->particles);
    EXPECT_EQ(final->particles->effect, "final");
    EXPECT_FLOAT_EQ(final->particles->duration, 5.0f);
    EXPECT_TRUE(final->particles->loop);
    EXPECT_GE(final->particles->count, 60);

    engine::GameObject* text = Res().Instantiate("Text/text_gameover");
    ASSERT_TRUE(text && text->text);
    EXPECT_EQ(text->text->text, "GAME OVER");
    EXPECT_FALSE(text->rect.has_value()) << "a scene text, not a UI label";
}

TEST_F(ArtTest, DecorationsStandOnTheGroundWithOneMaterialPerSubmesh)
{
    // Triangle counts serve as a cheap fingerprint of shape. Some decorations may share a count,
    // but fewer than 15 different values would mean that many are the same model.
    std::set<size_t> triangleCounts;
    for (const std::string& name : mj::art::DecorationNames()) {
        engine::GameObject* o = Res().Instantiate("Decoration/" + name);
        ASSERT_NE(o, nullptr) << name;
        EXPECT_EQ(o->Name(), name);
        EXPECT_FALSE(o->boxCollider.has_value()) << name;
        ASSERT_TRUE(o->meshRenderer.has_value()) << name;
        const engine::MeshData* mesh = Res().LoadMesh(o->meshRenderer->mesh);
        ASSERT_NE(mesh, nullptr) << name;
        ASSERT_EQ(o->meshRenderer->materials.size(), mesh->submeshes.size()) << name;
        size_t triangles = 0;
        // Each submesh is a list of indices, three to a triangle, and is drawn with the material
        // in the slot of the same number. An empty submesh would waste a slot, and an index past
        // the vertices would read outside the mesh.
        for (size_t s = 0; s < mesh->submeshes.size(); ++s) {
            EXPECT_NE(o->meshRenderer->materials[s], nullptr) << name << " slot " << s;
            EXPECT_FALSE(mesh->submeshes[s].empty()) << name << " submesh " << s;
            for (uint32_t i : mesh->submeshes[s]) ASSERT_LT(i, mesh->vertices.size()) << name;
            triangles += mesh->submeshes[s].size() / 3;
        }
        float lo = 1e9f, hi = -1e9f;
        for (const auto& v : mesh->vertices) {
            lo = std::min(lo, v.position.y);
            hi = std::max(hi, v.position.y);
            EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-3f) << name;
        }
        // The origin must lie at the foot, within 0.15, because an object placed at ground height
        // would otherwise float or sink. The height limits keep the decorations in scale with one
        // another.
        EXPECT_NEAR(lo, 0.0f, 0.15f) << name << " base";
        EXPECT_GE(hi, 1.5f) << name;
        EXPECT_LE(hi, 6.5f) << name;
        triangleCounts.insert(triangles);
    }
    EXPECT_GE(triangleCounts.size(), 15u) << "decorations look too alike";
}

TEST_F(ArtTest, TileCubeShowsItsPicturesUprightAfterTheBoardsTurn)
{
    const engine::MeshData* cube = Res().LoadMesh("MjCube");
    ASSERT_NE(cube, nullptr);
    ASSERT_EQ(cube->submeshes.size(), 2u);
    float extent = 0.0f;
    for (const auto& v : cube->vertices) {
        // The largest coordinate on any axis is half the edge of a cube centred on its origin:
        // 0.39 here gives the edge of 0.78. For the same reason a normal that points outwards has
        // a positive dot product with its position.
        extent = std::max({extent, std::fabs(v.position.x), std::fabs(v.position.y), std::fabs(v.position.z)});
        EXPECT_GT(glm::dot(v.normal, v.position), 0.0f) << "normals point outwards";
    }
    EXPECT_NEAR(extent * 2.0f, 0.78f, 1e-4f);

    // Closed: with corners welded by position, every edge of body and faces together belongs to exactly
    // two triangles (a gap would show the background through the tile).
    std::map<std::pair<std::tuple<long, long, long>, std::tuple<long, long, long>>, int> edges;
    // Vertices are doubled where normals or picture coordinates differ, so indices cannot tell
    // which corners meet. Positions rounded to a ten-thousandth can: 0.39 becomes 3900 for each
    // copy of the corner.
    const auto key = [&](uint32_t i) {
        const Vec3 p = cube->vertices[i].position * 1e4f;
        return std::make_tuple(std::lround(p.x), std::lround(p.y), std::lround(p.z));
    };
    for (const auto& sub : cube->submeshes)
        for (size_t t = 0; t + 2 < sub.size(); t += 3)
            for (size_t k = 0; k < 3; ++k) {
                auto a = key(sub[t + k]), b = key(sub[t + (k + 1) % 3]);
                // Neighbouring triangles run along their common edge in opposite directions.
                // Sorting the two ends gives both the same key, so a closed seam counts to 2.
                if (b < a) std::swap(a, b);
                ++edges[{a, b}];
            }
    for (const auto& [edge, uses] : edges) EXPECT_EQ(uses, 2) << "an open edge";

    // Submesh 1: six quads. Gather, per face, where its picture's corners land in the world.
    const auto& faces = cube->submeshes[1];
    // Six faces of two triangles each make 36 indices, and the loop below relies on each group of
    // six in a row being one face.
    ASSERT_EQ(faces.size(), 36u);
    // The tile is authored for a quarter-circle family of turns about x, so positions and normals
    // are checked after this rotation, in the pose the board gives them.
    const engine::Quat turn = engine::EulerToQuat(270.0f, 0.0f, 0.0f);
    int checked = 0;
    std::set<std::tuple<int, int, int>> normals;
    for (size_t q = 0; q < 6; ++q) {
        Vec3 topLeft(0), bottomRight(0), normal(0);
        for (size_t k = 0; k < 6; ++k) {
            const auto& v = cube->vertices[faces[q * 6 + k]];
            EXPECT_GE(v.uv.x, 0.0f);
            EXPECT_LE(v.uv.x, 1.0f);
            normal = turn * v.normal;
            // Picture coordinates start at the top left, so (0, 0) marks that corner and (1, 1)
            // the bottom right. Corners shared by a face's two triangles come up twice, which only
            // stores the same value again.
            if (v.uv.x < 0.01f && v.uv.y < 0.01f) topLeft = turn * v.position;
            if (v.uv.x > 0.99f && v.uv.y > 0.99f) bottomRight = turn * v.position;
        }
        // Rounding turns each normal into a whole-number direction such as (0, 1, 0), so that six
        // different entries mean six different sides.
        normals.insert({static_cast<int>(std::lround(normal.x)), static_cast<int>(std::lround(normal.y)),
                        static_cast<int>(std::lround(normal.z))});
        const Vec3 d = topLeft - bottomRight; // from the picture's bottom right to its top left
        if (normal.z < -0.9f) {               // the side facing the camera: top left is up and to the left
            EXPECT_LT(d.x, -0.3f);
            EXPECT_GT(d.y, 0.3f);
            ++checked;
        }
        if (normal.y > 0.9f) { // the top, seen from above and in front: top left is far and to the left
            EXPECT_LT(d.x, -0.3f);
            EXPECT_GT(d.z, 0.3f);
            ++checked;
        }
    }
    // Exactly the front and the top must have been examined. Without this count a mesh lacking one
    // of those faces would skip its checks and pass.
    EXPECT_EQ(checked, 2);
    EXPECT_EQ(normals.size(), 6u) << "one picture on each side";

    const engine::MeshData* shell = Res().LoadMesh("MjCubeShell");
    ASSERT_NE(shell, nullptr);
    ASSERT_EQ(shell->submeshes.size(), 1u);
    float shellExtent = 0.0f;
    for (const auto& v : shell->vertices) shellExtent = std::max(shellExtent, std::fabs(v.position.x));
    // Larger than the 0.78 tile and its 0.81 collider, so the mask's surface lies clear of the
    // tile's and the two do not flicker against each other.
    EXPECT_GT(shellExtent * 2.0f, 0.81f) << "the mask must enclose the tile";
}

// Mean absolute difference per channel between two cells of an atlas.
double CellDifference(const engine::ImageData& img, int a, int b)
{
    // Cells lie eight to a row, so cell 10 is column 2, row 1, and starts at x = 2 * cs, y = cs.
    // The result is on the 0 to 255 scale of the colour channels; alpha is left out.
    const int cs = mj::art::kCellSize;
    const int ax = (a % 8) * cs, ay = (a / 8) * cs, bx = (b % 8) * cs, by = (b / 8) * cs;
    long long sum = 0;
    for (int y = 0; y < cs; ++y)
        for (int x = 0; x < cs; ++x)
            for (int c = 0; c < 3; ++c)
                sum += std::abs(img.rgba[static_cast<size_t>(((ay + y) * img.width + ax + x) * 4 + c)] -
                                img.rgba[static_cast<size_t>(((by + y) * img.width + bx + x) * 4 + c)]);
    return static_cast<double>(sum) / (cs * cs * 3);
}

// Share of the inner part of a cell (inside any frame) whose pixels differ clearly from the panel.
double InkShare(const engine::ImageData& img, int cell)
{
    // An eighth of the cell is cut off on each side, so a frame common to all faces cannot count
    // as ink. What remains is three quarters of the cell's width and height, or 9/16 of its area.
    const int cs = mj::art::kCellSize, cx = (cell % 8) * cs, cy = (cell / 8) * cs, margin = cs / 8;
    const mj::art::Color panel = mj::art::kFacePanel;
    int ink = 0;
    for (int y = margin; y < cs - margin; ++y)
        for (int x = margin; x < cs - margin; ++x) {
            const uint8_t* p = &img.rgba[static_cast<size_t>(((cy + y) * img.width + cx + x) * 4)];
            // The three channel distances are added up, so the limit of 90 means an average of
            // more than 30 per channel. This keeps soft shading of the panel from counting as a
            // drawing.
            const int d = std::abs(p[0] - static_cast<int>(panel.r * 255)) +
                          std::abs(p[1] - static_cast<int>(panel.g * 255)) +
                          std::abs(p[2] - static_cast<int>(panel.b * 255));
            if (d > 90) ++ink;
        }
    return static_cast<double>(ink) / ((cs - 2 * margin) * (cs - 2 * margin));
}

TEST_F(ArtTest, FacesAreDrawnAndPairwiseDistinct)
{
    // Stops here with the font error when a font is missing, before the loops below report it as
    // many blank or identical faces.
    ASSERT_EQ(mj::art::CheckFonts(), std::nullopt);
    for (FaceStyle s : {FaceStyle::Mahjong, FaceStyle::Oracle, FaceStyle::Gem}) {
        const engine::ImageData* atlas = Res().LoadTexture(mj::art::AtlasPath(s));
        ASSERT_NE(atlas, nullptr);
        ASSERT_EQ(atlas->width, mj::art::kAtlasWidth);
        ASSERT_EQ(atlas->height, mj::art::kAtlasHeight);
        ASSERT_EQ(atlas->rgba.size(), static_cast<size_t>(atlas->width * atlas->height * 4));
        const int n = mj::art::FaceCount(s);
        for (int i = 0; i < n; ++i) EXPECT_GT(InkShare(*atlas, i), 0.04) << mj::art::FaceNames(s)[i] << " is blank";
        // Remembers the closest pair as well as its distance, so that a failure names the two
        // faces to look at. The first comparison replaces the large starting value.
        double closest = 1e9;
        std::string pair;
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j) {
                const double d = CellDifference(*atlas, i, j);
                if (d < closest) {
                    closest = d;
                    pair = mj::art::FaceNames(s)[i] + " / " + mj::art::FaceNames(s)[j];
                }
            }
        EXPECT_GT(closest, 7.0) << "closest faces: " << pair;
    }
}

// Faces as the resting camera sees them: at 540 x 960 a tile is about 20 pixels across there and the
// renderer draws mip level 3 of the atlas (cells of 16 pixels). At that level every face keeps its
// ink dark against the panel (the art's own levels keep the contrast a plain box filter loses), every
// face stays apart from every other of its style, and gems of one cut stay apart in grey alone, by
// their numerals, for players who cannot tell the colours apart.
TEST_F(ArtTest, FacesStayReadableAndApartAtTheRestingCamera)
{
    // Each mip level halves the size, so level 3 divides the cell by 8. Faces keep their place in
    // the grid of eight columns, only with smaller cells.
    constexpr int kLevel = 3, kCs = mj::art::kCellSize >> kLevel;
    const mj::art::Color panel = mj::art::kFacePanel;
    const int pr = static_cast<int>(panel.r * 255), pg = static_cast<int>(panel.g * 255),
              pb = static_cast<int>(panel.b * 255);
    auto pixel = [](const engine::ImageData& img, int cell, int x, int y) {
        return &img.rgba[static_cast<size_t>((((cell / 8) * kCs + y) * img.width + (cell % 8) * kCs + x) * 4)];
    };
    // Mean distance from the panel of the darkest eighth of a cell's inner pixels (the ink).
    auto inkContrast = [&](const engine::ImageData& img, int cell) {
        // Leaves out two pixels on each side to avoid the frame. A cell of 16 pixels gives 12 x 12
        // = 144 distances, and the largest 18 of them are averaged. Taking a share instead of one
        // pixel keeps a single dark dot from passing for a readable face.
        std::vector<int> d;
        for (int y = 2; y < kCs - 2; ++y)
            for (int x = 2; x < kCs - 2; ++x) {
                const uint8_t* p = pixel(img, cell, x, y);
                d.push_back(std::abs(p[0] - pr) + std::abs(p[1] - pg) + std::abs(p[2] - pb));
            }
        // Sorting through reverse iterators puts the largest distances first, which is where the
        // average below takes its values.
        std::sort(d.rbegin(), d.rend());
        const size_t k = d.size() / 8;
        return std::accumulate(d.begin(), d.begin() + static_cast<long>(k), 0.0) / static_cast<double>(k);
    };
    for (FaceStyle s : {FaceStyle::Mahjong, FaceStyle::Oracle, FaceStyle::Gem}) {
        const engine::ImageData* atlas = Res().LoadTexture(mj::art::AtlasPath(s));
        ASSERT_NE(atlas, nullptr);
        ASSERT_GE(atlas->mips.size(), static_cast<size_t>(kLevel));
        for (size_t l = 0; l < atlas->mips.size(); ++l) {
            // The list starts at half size, without the full picture, so entry l is level l + 1
            // and level 3 is entry 2. The lower limit of 1 covers the last levels, where one side
            // of an oblong atlas would otherwise shrink to 0.
            EXPECT_EQ(atlas->mips[l].width, std::max(1, atlas->width >> (l + 1)));
            EXPECT_EQ(atlas->mips[l].height, std::max(1, atlas->height >> (l + 1)));
        }
        EXPECT_EQ(atlas->mips.back().width * atlas->mips.back().height, 1) << "the levels go down to one pixel";
        const engine::ImageData& rest = atlas->mips[kLevel - 1];
        const int n = mj::art::FaceCount(s);
        double weakest = 1e9, closest = 1e9;
        std::string weakFace, pair;
        for (int i = 0; i < n; ++i) {
            const double c = inkContrast(rest, i);
            if (c < weakest) weakest = c, weakFace = mj::art::FaceNames(s)[i];
            for (int j = i + 1; j < n; ++j) {
                long long sum = 0;
                for (int y = 0; y < kCs; ++y)
                    for (int x = 0; x < kCs; ++x)
                        for (int ch = 0; ch < 3; ++ch)
                            sum += std::abs(pixel(rest, i, x, y)[ch] - pixel(rest, j, x, y)[ch]);
                const double d = static_cast<double>(sum) / (kCs * kCs * 3);
                if (d < closest) closest = d, pair = mj::art::FaceNames(s)[i] + " / " + mj::art::FaceNames(s)[j];
            }
        }
        // A plain box filter of the earlier faces gave 310, 548 and 444 for the weakest ink and 8.1, 21 and 10
        // for the closest pair of the three styles.
        EXPECT_GT(weakest, 360.0) << mj::art::AtlasPath(s) << ": " << weakFace << " fades into its panel at rest";
        EXPECT_GT(closest, 11.0) << mj::art::AtlasPath(s) << ": " << pair << " look alike at rest";
        // The remaining check is about telling colours apart, so only the gems go on to it.
        if (s != FaceStyle::Gem) continue;
        // Grey only, each cell's brightness and contrast evened out: what is left is the cut and the numeral.
        auto grey = [&](int cell) {
            // Weights the channels roughly as the eye sees brightness, then shifts and scales the
            // cell to mean 0 and deviation 1. Two gems that are merely lighter or darker versions
            // of each other come out the same and so count as alike.
            std::vector<double> v;
            for (int y = 0; y < kCs; ++y)
                for (int x = 0; x < kCs; ++x) {
                    const uint8_t* p = pixel(rest, cell, x, y);
                    v.push_back(0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2]);
                }
            const double mean = std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
            double var = 0;
            for (double& x : v) var += (x - mean) * (x - mean);
            // The tiny addition prevents a division by zero when a cell is one flat grey.
            const double sd = std::sqrt(var / static_cast<double>(v.size())) + 1e-9;
            for (double& x : v) x = (x - mean) / sd;
            return v;
        };
        double sameCutClosest = 1e9;
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j) {
                // Gems of different cut can be told apart by outline, so only pairs of the same
                // cut have to rely on their numerals.
                if (mj::art::GemTable()[static_cast<size_t>(i)].shape !=
                    mj::art::GemTable()[static_cast<size_t>(j)].shape)
                    continue;
                const auto a = grey(i), b = grey(j);
                double d = 0;
                for (size_t k = 0; k < a.size(); ++k) d += std::fabs(a[k] - b[k]);
                sameCutClosest = std::min(sameCutClosest, d / static_cast<double>(a.size()));
            }
        // The earlier, smaller numerals gave 0.037.
        EXPECT_GT(sameCutClosest, 0.09) << "two gems of one cut look alike in grey at rest";
    }
}

TEST_F(ArtTest, GemsDifferInCutAndColourAndShowTheirColour)
{
    const auto& gems = mj::art::GemTable();
    std::set<std::pair<int, int>> shapeColour, shapeMark;
    for (const auto& g : gems) {
        // insert reports false for a pair that is already there, so a repeated combination is
        // caught at the gem that repeats it. Cut with colour and cut with numeral must each be
        // enough to identify a gem.
        EXPECT_TRUE(shapeColour.insert({g.shape, g.colour}).second) << "two gems share cut and colour";
        EXPECT_TRUE(shapeMark.insert({g.shape, g.mark}).second) << "two gems share cut and numeral";
        EXPECT_GE(g.shape, 0);
        EXPECT_LT(g.shape, mj::art::kGemShapeCount);
    }
    // The drawn gem's most saturated pixels are nearest to its own colour among the five.
    const engine::ImageData* atlas = Res().LoadTexture("Atlas/Gem");
    ASSERT_NE(atlas, nullptr);
    for (int i = 0; i < mj::art::kGemFaceCount; ++i) {
        const int cs = mj::art::kCellSize, cx = (i % 8) * cs, cy = (i / 8) * cs;
        double acc[3] = {0, 0, 0};
        int count = 0;
        for (int y = 0; y < cs; ++y)
            for (int x = 0; x < cs; ++x) {
                const uint8_t* p = &atlas->rgba[static_cast<size_t>(((cy + y) * atlas->width + cx + x) * 4)];
                const int hi = std::max({p[0], p[1], p[2]}), lo = std::min({p[0], p[1], p[2]});
                // The gap between the strongest and weakest channel measures how colourful a pixel
                // is: (200, 60, 40) has 160 and counts, while a pale (240, 230, 210) has 30 and is
                // skipped. Panel and highlights would otherwise wash out the mean.
                if (hi - lo < 110) continue;
                for (int c = 0; c < 3; ++c) acc[c] += p[c] / 255.0;
                ++count;
            }
        // Asks for enough coloured pixels to make the mean meaningful, and also keeps the
        // divisions below from having a count of zero.
        ASSERT_GT(count, 200) << "gem " << i;
        const mj::art::Color mean{static_cast<float>(acc[0] / count), static_cast<float>(acc[1] / count),
                                  static_cast<float>(acc[2] / count), 1};
        int nearest = -1;
        float best = 1e9f;
        for (int c = 0; c < mj::art::kGemColourCount; ++c) {
            // Distance is taken in Oklab, where equal steps look about equally large to the eye,
            // so nearest means most similar in appearance.
            const float d = mj::art::OklabDistance(mean, mj::art::GemColour(c));
            if (d < best) {
                best = d;
                nearest = c;
            }
        }
        EXPECT_EQ(nearest, gems[static_cast<size_t>(i)].colour) << "gem " << i;
    }
}

TEST_F(ArtTest, AreaColoursAreFarApart)
{
    std::vector<mj::art::Color> colours;
    for (int n = 0; n < 79; ++n) {
        const engine::MaterialPtr m = Res().LoadMaterial("Materials/Genel/mp_mat_" + std::to_string(n));
        ASSERT_NE(m, nullptr);
        // Area materials are plain opaque colours. A texture or transparency would change what is
        // seen and make the comparison of the bare colours below meaningless.
        EXPECT_TRUE(m->texture.empty());
        EXPECT_FALSE(m->transparent);
        colours.push_back(mj::art::Color{m->color.x, m->color.y, m->color.z, 1});
    }
    // Compares all 3081 pairs of the 79 colours and keeps the smallest distance, because two areas
    // that look alike are enough to confuse a player.
    float closest = 1e9f;
    for (size_t i = 0; i < colours.size(); ++i) {
        for (size_t j = i + 1; j < colours.size(); ++j)
            closest = std::min(closest, mj::art::OklabDistance(colours[i], colours[j]));
        // A plain area must not look like the current area's ivory tiles.
        EXPECT_GT(mj::art::OklabDistance(colours[i], mj::art::kTileIvory), 0.09f) << "mp_mat_" << i;
    }
    EXPECT_GE(closest, 0.08f) << "Oklab distance of the two closest area colours";
}

TEST_F(ArtTest, SoundsAreShortCleanAndDistinct)
{
    std::vector<std::shared_ptr<const engine::SoundClip>> clips;
    for (const std::string& path : mj::art::SoundPaths()) {
        auto clip = Res().LoadSound(path);
        ASSERT_NE(clip, nullptr) << path;
        EXPECT_EQ(clip->sampleRate, 44100);
        // Counts one sample per time step, so at 44100 samples a second the limits of 0.1 and 1.5
        // s allow between 4410 and 66150 samples.
        const double seconds = static_cast<double>(clip->samples.size()) / clip->sampleRate;
        EXPECT_GE(seconds, 0.1) << path;
        EXPECT_LE(seconds, 1.5) << path;
        int peak = 0;
        for (int16_t s : clip->samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
        // A peak at the end of the 16-bit range suggests a waveform cut off flat, so the loudest
        // sample has to stay below it.
        EXPECT_LT(peak, 32767) << path;
        EXPECT_GT(peak, 12000) << path << " is nearly silent";
        // A clip that starts or ends far from zero makes the speaker jump, which is heard as a
        // click. Both ends must lie within 200 of silence.
        EXPECT_LT(std::abs(clip->samples.front()), 200) << path << " starts with a click";
        EXPECT_LT(std::abs(clip->samples.back()), 200) << path << " ends with a click";
        clips.push_back(clip);
    }
    ASSERT_EQ(clips.size(), 11u);
    for (size_t i = 0; i < clips.size(); ++i)
        for (size_t j = i + 1; j < clips.size(); ++j) {
            const auto& a = clips[i]->samples;
            const auto& b = clips[j]->samples;
            const size_t n = std::min(a.size(), b.size());
            double diff = 0.0;
            for (size_t k = 0; k < n; ++k) diff += std::abs(static_cast<int>(a[k]) - static_cast<int>(b[k]));
            // Clips of different length already count as distinct. Only for equal lengths does the
            // mean difference per sample decide, and then the shared length n covers both clips
            // completely.
            EXPECT_TRUE(a.size() != b.size() || diff / static_cast<double>(n) > 500.0)
                << mj::art::SoundPaths()[i] << " and " << mj::art::SoundPaths()[j] << " sound alike";
        }
}

TEST_F(ArtTest, SceneryKeepsClearOfThePlayArea)
{
    std::set<std::vector<uint8_t>> skies;
    for (int t = 1; t <= mj::art::kThemeCount; ++t) {
        const std::string n = std::to_string(t);
        engine::GameObject* root = Res().Instantiate("Scenery/Theme" + n);
        ASSERT_NE(root, nullptr);
        engine::GameObject* ground = root->FindChild("Ground");
        engine::GameObject* props = root->FindChild("Props");
        ASSERT_TRUE(ground && ground->meshRenderer && props && props->meshRenderer) << n;
        const engine::MeshData* g = Res().LoadMesh(ground->meshRenderer->mesh);
        ASSERT_NE(g, nullptr);
        float reach = 0.0f;
        for (const auto& v : g->vertices) {
            // Distance from the middle on the ground plane, height left out. Within 80 units the
            // ground must be flat at -4, so that what stands there rests level; farther out it may
            // rise and fall.
            const float r = std::hypot(v.position.x, v.position.z);
            reach = std::max(reach, r);
            if (r < 80.0f) { EXPECT_FLOAT_EQ(v.position.y, -4.0f) << "theme " << t; }
            EXPECT_GE(v.uv.x, 0.0f);
            EXPECT_LE(v.uv.x, 1.0f);
        }
        EXPECT_GT(reach, 200.0f);
        const engine::MeshData* p = Res().LoadMesh(props->meshRenderer->mesh);
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(props->meshRenderer->materials.size(), p->submeshes.size());
        for (const auto& m : props->meshRenderer->materials) EXPECT_NE(m, nullptr);
        float nearest = 1e9f;
        // Measures single vertices, not the centres of props, so a wide prop whose edge reaches
        // inwards is caught as well.
        for (const auto& v : p->vertices) nearest = std::min(nearest, std::hypot(v.position.x, v.position.z));
        EXPECT_GT(nearest, mj::art::kPropMinRadius) << "theme " << t << " has a prop in the play area";

        const engine::ImageData* sky = Res().LoadTexture("Sky/Theme" + n);
        ASSERT_NE(sky, nullptr);
        EXPECT_EQ(sky->width, mj::art::kSkyWidth);
        EXPECT_EQ(sky->height, mj::art::kSkyHeight);
        // Stores whole pictures, so two themes with the same sky to the last pixel would leave
        // fewer than eight entries.
        skies.insert(sky->rgba);
    }
    EXPECT_EQ(skies.size(), 8u);
}

// The camera looks at the ground within a few dozen units of the middle: that is where a theme must
// show itself. The mean colour of each theme's ground there, and how much it varies, sets every theme
// apart from every other (a lake is not a meadow, a night court is not a dark lawn).
TEST_F(ArtTest, EveryThemeShowsItsOwnGroundWhereTheCameraLooks)
{
    // The mean colour of the visible ground, and the average distance of its samples from that
    // mean as a measure of pattern. All four values are on the 0 to 255 channel scale, so they can
    // be added up when two themes are compared.
    struct Look {
        float r = 0, g = 0, b = 0, spread = 0;
    };
    std::vector<Look> looks;
    for (int t = 1; t <= mj::art::kThemeCount; ++t) {
        const engine::MeshData* mesh = Res().LoadMesh("Ground_" + std::to_string(t));
        const engine::ImageData* tex = Res().LoadTexture("Tex/Ground_" + std::to_string(t));
        ASSERT_TRUE(mesh && tex) << t;
        // Texels between the ground's vertices within 40 units of the middle.
        std::vector<std::array<float, 3>> samples;
        for (const auto& v : mesh->vertices) {
            if (std::hypot(v.position.x, v.position.z) > 40.0f) continue;
            // Reads a 5 x 5 grid of texels around the vertex, three texels apart, so a pattern
            // finer than the mesh is noticed. At 25 samples a vertex, the minimum below needs more
            // than 20 vertices near the middle.
            for (int dy = -6; dy <= 6; dy += 3)
                for (int dx = -6; dx <= 6; dx += 3) {
                    // Picture coordinates may lie on the edge of the texture, so the shifted
                    // position is held inside it before it is used as an index.
                    const int x = std::clamp(static_cast<int>(v.uv.x * tex->width) + dx, 0, tex->width - 1);
                    const int y = std::clamp(static_cast<int>(v.uv.y * tex->height) + dy, 0, tex->height - 1);
                    const uint8_t* p = &tex->rgba[(static_cast<size_t>(y) * tex->width + x) * 4];
                    samples.push_back({float(p[0]), float(p[1]), float(p[2])});
                }
        }
        ASSERT_GT(samples.size(), 500u) << t;
        Look l;
        // The mean has to be complete before the second loop can measure distances from it, so the
        // samples are walked twice.
        for (const auto& c : samples) {
            l.r += c[0] / samples.size();
            l.g += c[1] / samples.size();
            l.b += c[2] / samples.size();
        }
        for (const auto& c : samples)
            l.spread += (std::fabs(c[0] - l.r) + std::fabs(c[1] - l.g) + std::fabs(c[2] - l.b)) / samples.size();
        // Not a bare plane: something is painted on the ground where the camera looks.
        EXPECT_GT(l.spread, 12.0f) << "theme " << t << " is a bare plane under the board";
        looks.push_back(l);
    }
    for (size_t i = 0; i < looks.size(); ++i)
        for (size_t j = i + 1; j < looks.size(); ++j) {
            const Look &a = looks[i], &b = looks[j];
            // Differences in colour and in pattern add up: themes 8 apart in each channel and 7 in
            // spread reach 31 and just pass. Two grounds of similar mean colour can thus still
            // differ through their pattern.
            const float d = std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) +
                            std::fabs(a.spread - b.spread);
            EXPECT_GT(d, 30.0f) << "themes " << i + 1 << " and " << j + 1 << " look alike under the board";
        }
}

TEST(ArtFonts, TheCjkFontIsFoundWithItsFaceIndex)
{
    // Regular and bold are looked up separately. A font file may hold several faces, so the path
    // alone does not pick one and the index has to come with it.
    for (bool bold : {false, true}) {
        const mj::art::FontFile f = mj::art::FindCjkFont(bold);
        ASSERT_FALSE(f.path.empty()) << mj::art::CheckFonts().value_or("");
        EXPECT_TRUE(std::filesystem::exists(f.path)) << f.path;
        EXPECT_GE(f.index, 0);
        ASSERT_NE(mj::art::CjkFont(bold), nullptr);
    }
    EXPECT_EQ(mj::art::CheckFonts(), std::nullopt);
    // The platforms get both faces and the characters of the game's texts.
    const engine::UiFont ui = mj::art::GameUiFont();
    EXPECT_EQ(ui.regular.path, mj::art::FindCjkFont(false).path);
    EXPECT_EQ(ui.bold.path, mj::art::FindCjkFont(true).path);
    for (const std::string text : {"萬發", "鎖定", "春日花園", "Level complete!", "0123456789", "「」"})
        for (size_t i = 0; i < text.size();) {
            const auto lead = static_cast<unsigned char>(text[i]);
            // Steps through the text by whole UTF-8 characters, whose first byte gives their
            // length: 萬 starts with 0xE8 and takes three bytes, while L takes one. Searching for
            // single bytes could match parts of other characters.
            const size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            EXPECT_NE(ui.glyphs.find(text.substr(i, n)), std::string::npos) << text.substr(i, n) << " of " << text;
            i += n;
        }
}

} // namespace

// The web app's icon: opaque to its edges, both tiles (ivory faces, the red 中) inside the circle a phone
// may cut the icon to (80 % of its width), and the same picture at every size.
TEST(AppIcon, IsOpaqueAndKeepsItsTilesInsideTheMaskSafeCircle)
{
    // The red character is drawn from a font, so a missing font is reported here and not as a
    // missing shape further down.
    ASSERT_EQ(mj::art::CheckFonts(), std::nullopt);
    for (int size : {192, 512}) {
        const engine::ImageData img = mj::art::DrawAppIcon(size);
        ASSERT_EQ(img.width, size);
        ASSERT_EQ(img.height, size);
        int ivoryInside = 0, ivoryOutside = 0, red = 0, clear = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const uint8_t* p = &img.rgba[(static_cast<size_t>(y) * size + x) * 4];
                if (p[3] != 255) ++clear;
                const bool ivory = p[0] > 200 && p[1] > 190 && p[2] > 150;
                // Takes the centre of the pixel as a fraction of the icon, measured from its
                // middle. The radius 0.4 is the circle of 80 % of the width: at size 192, pixel
                // (96, 20) lies about 0.393 away and is just inside.
                const float dx = (x + 0.5f) / size - 0.5f, dy = (y + 0.5f) / size - 0.5f;
                const bool inside = dx * dx + dy * dy < 0.4f * 0.4f;
                if (ivory) ++(inside ? ivoryInside : ivoryOutside);
                if (p[0] > 150 && p[1] < 80 && p[2] < 80) ++red;
            }
        EXPECT_EQ(clear, 0) << size;
        EXPECT_EQ(ivoryOutside, 0) << size << ": a tile reaches outside the safe circle";
        // The limits are shares of the area, so they mean the same at both sizes: more than 3686
        // ivory pixels at 192 and 26214 at 512, and for the red more than 184 and 1310.
        EXPECT_GT(ivoryInside, size * size / 10) << size << ": the tiles are missing";
        EXPECT_GT(red, size * size / 200) << size << ": the red 中 is missing";
    }
}
