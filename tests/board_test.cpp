// The board build: the face deal, where masters and tiles go and how they are named, the first current
// area, build errors, continuing a saved board, and a build without any art.
#include "board/model/BoardModel.h"
#include "board/model/BoardRandom.h"
#include "board/model/ProgressCheck.h"
#include "tests/support/BoardWorld.h"

#include <algorithm>

using namespace mjtest;

namespace {

// Ten tiles wide, four rows, one layer: 40 tiles.
const std::string kBlock40 = Layer({"##########", "##########", "##########", "##########"}) + "z";
// One column of two tiles in the third layer.
const std::string kTower2 = "././#-#/z";

} // namespace

TEST(BoardBuild, MastersTilesAndNamesFollowTheModel)
{
    BoardWorld w;
    // Areas 0..2: 40 tiles each; area 3: two tiles at board cells [55, 2, 60] and [55, 2, 61].
    w.WriteLevel(0, 0,
                 LevelText(0, {Area(0, 50, 0, 50, 7), Area(0, 100, 0, 50, 8), Area(0, 150, 0, 50), Area(1, 44, 0, 53),
                               Deco(3, 20, 1, 20)}),
                 kBlock40 + kTower2);
    // Continue with a string that keeps all tiles but 7 and 20 (face 1) and gives area 3 face 17.
    std::string saved(1570, '0');
    for (int i = 0; i < 120; ++i) saved[static_cast<size_t>(i)] = '1';
    saved[7] = saved[20] = '0';
    saved[120] = saved[121] = static_cast<char>('0' + 17);
    w.Continue(0, saved);

    mj::MakeCube& b = w.Board();
    auto& mc = w.S().MakeCube;
    EXPECT_EQ(mc.CardAmount, 120);
    EXPECT_EQ(mc.CardDefAmount, 120);
    EXPECT_EQ(b.Model().RecordCount(), 5);

    // Area 0 at X = 50, Y = 0, Z = 50 with world offset (500, 0, 500).
    engine::GameObject* mast0 = w.E().Find("PMjMast:0");
    ASSERT_NE(mast0, nullptr);
    EXPECT_NEAR(mast0->Position().x, 22.68f, 1e-4f);
    EXPECT_NEAR(mast0->Position().y, -1.215f, 1e-4f);
    EXPECT_NEAR(mast0->Position().z, 27.54f, 1e-4f);

    engine::GameObject* tile = w.E().Find("MJ:3:120:17:55:2:60");
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile, b.TileObject(120));
    EXPECT_EQ(tile->Parent(), b.MastObject(3));
    // Box cell [11, 2, 7] of its area: local (0.81 (11 - 11), 0.81 * 2, 0.81 (7 - 8)).
    EXPECT_NEAR(tile->LocalPosition().x, 0.0f, 1e-5f);
    EXPECT_NEAR(tile->LocalPosition().y, 1.62f, 1e-5f);
    EXPECT_NEAR(tile->LocalPosition().z, -0.81f, 1e-5f);
    EXPECT_NE(w.E().Find("MJ:3:121:17:55:2:61"), nullptr);

    // Tile 7 is [63, 0, 56]: no object, both grids -1; the next cell keeps tile index 8.
    EXPECT_EQ(b.TileObject(7), nullptr);
    EXPECT_EQ(b.Model().TileAt(63, 0, 56), -1);
    EXPECT_EQ(b.Model().FaceAt(63, 0, 56), -1);
    EXPECT_EQ(w.NameAt({64, 0, 56}), "MJ:0:8:1:64:0:56");

    // The current area shows its faces, the others their area colour in both slots.
    const auto& cur = b.TileObject(0)->meshRenderer->materials;
    ASSERT_EQ(cur.size(), 2u);
    EXPECT_EQ(cur[0]->name, "Materials/Genel/mjpng_xx");
    EXPECT_EQ(cur[1]->name, "Materials/Mahjong/mjpng_w1");
    const auto& other = b.TileObject(50)->meshRenderer->materials;
    EXPECT_EQ(other[0]->name, "Materials/Genel/mp_mat_8");
    EXPECT_EQ(other[1]->name, "Materials/Genel/mp_mat_8");

    // Switching to area 1 shows its faces and gives area 0 its colour back.
    w.Pick(b.TileObject(50)->Name());
    EXPECT_EQ(b.TileObject(50)->meshRenderer->materials[1]->name, "Materials/Mahjong/mjpng_w1");
    EXPECT_EQ(b.TileObject(0)->meshRenderer->materials[1]->name, "Materials/Genel/mp_mat_7");
}

TEST(BoardBuild, NewGameRecordsTheDealInTheExistenceString)
{
    BoardWorld w;
    w.S().MenuScript.SelStyle = 2;
    w.WriteLevel(0, 0, LevelText(0, {Area(0, 50, 0, 50), Area(0, 80, 0, 50), Deco(0)}), kBlock40);
    w.Start(0);
    mj::MakeCube& b = w.Board();
    const std::string& exist = w.S().MakeCube.RemarkCubeExistVal;
    EXPECT_EQ(w.S().MakeCube.CardAmount, 80);
    EXPECT_EQ(CountNonZero(exist), 80);
    EXPECT_EQ(exist.find_first_not_of('0', 80), std::string::npos);
    for (int area = 0; area < 2; ++area) {
        std::map<int, int> perFace;
        for (const auto& [idx, face] : w.AreaFaces(area)) {
            EXPECT_EQ(exist[static_cast<size_t>(idx)], '0' + face);
            ++perFace[face];
        }
        for (const auto& [face, n] : perFace) EXPECT_EQ(n % 2, 0) << "area " << area << " face " << face;
    }
    // Style 2 draws its faces from the Gem table.
    EXPECT_EQ(b.TileObject(0)->meshRenderer->materials[1]->name.rfind("Materials/Plant/plant_mat_", 0), 0u);
}

TEST(BoardBuild, FirstAreaAndBuildErrors)
{
    struct Case {
        const char* what;
        std::string level;
        std::string shapes;
        int firstArea; // -1: none made current
        std::vector<std::string> logLines;
        std::string error;
    };
    const std::string two = "#.#/z";
    const std::vector<Case> cases = {
        {"header names area 2",
         LevelText(2, {Area(0, 50, 0, 50), Area(0, 60, 0, 50), Area(0, 70, 0, 50), Deco(0)}),
         two,
         2,
         {},
         ""},
        {"header names an empty area: first area with tiles",
         LevelText(1, {Area(5, 50, 0, 50), Area(5, 60, 0, 50), Area(0, 70, 0, 50), Deco(0)}),
         two,
         2,
         {"GetShapeExist 0", "GetShapeExist 0", "GetShapeExist 2"},
         "\nOut of Range\nOut of Range"},
        {"current area is the last record",
         LevelText(1, {Area(0, 50, 0, 50), Area(0, 60, 0, 50)}),
         two,
         -1,
         {},
         "\n Shape not fount"},
        {"fewer than 24 fields",
         "001,000,000,000,000,000,000,000,000,500,000,500,000",
         two,
         -1,
         {},
         "\n Shape not fount"},
        {"two areas on the same cells",
         LevelText(0, {Area(0, 50, 0, 50), Area(0, 50, 0, 50), Deco(0)}),
         two,
         0,
         {},
         "Overlay 1Overlay 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoardWorld w;
        w.WriteLevel(0, 0, c.level, c.shapes);
        w.Start(0);
        EXPECT_EQ(w.S().MakeCube.TouchLocShapeo, c.firstArea);
        EXPECT_EQ(w.S().PlayScript.ErrorMessage, c.error);
        std::vector<std::string> logged;
        for (const auto& line : w.E().GetLog().Lines())
            if (line.rfind("GetShapeExist", 0) == 0) logged.push_back(line);
        EXPECT_EQ(logged, c.logLines);
        if (c.firstArea >= 0) {
            EXPECT_EQ(w.S().MakeCube.CardSeledAmount, w.Board().MastObject(c.firstArea)->ChildCount());
            EXPECT_EQ(w.E().Find("MastTargetObj")->Position().x, w.Board().MastObject(c.firstArea)->Position().x);
        }
    }
}

TEST(BoardBuild, FortyRecordsWithoutEndRecordAreAllBuilt)
{
    std::vector<Record> r;
    for (int i = 0; i < 40; ++i) r.push_back(Area(0, 20 + 4 * i, 0, 50));
    BoardWorld w;
    w.WriteLevel(0, 0, LevelText(0, r, false), "#.#/z");
    w.Start(0);
    EXPECT_EQ(w.Board().Model().RecordCount(), 40);
    EXPECT_EQ(w.S().MakeCube.CardAmount, 80);
    EXPECT_NE(w.Board().MastObject(39), nullptr);
}

TEST(BoardBuild, DecorationsTakeARecordButNoMaster)
{
    BoardWorld w;
    w.WriteLevel(0, 0, LevelText(0, {Deco(1, 10, 2, 20), Area(0, 50, 0, 50), Deco(0), Deco(18, -5, 0, 3)}), "#.#/z");
    w.Start(0);
    mj::MakeCube& b = w.Board();
    EXPECT_EQ(b.Model().RecordCount(), 4);
    EXPECT_EQ(b.MastObject(0), nullptr);
    EXPECT_EQ(w.S().MakeCube.TouchLocShapeo, 1);
    EXPECT_EQ(b.DecoraObjectMax, 2); // kind 0 places nothing
    engine::GameObject* group = w.E().Find("DecoraGroup");
    ASSERT_EQ(group->ChildCount(), 2);
    EXPECT_EQ(group->Child(0)->Name(), "Banyan");
    EXPECT_EQ(group->Child(1)->Name(), "Maple2");
    EXPECT_NEAR(group->Position().x, 0.81f * -11.0f, 1e-4f);
    EXPECT_NEAR(group->Child(0)->LocalPosition().x, 0.81f * (10 - 11), 1e-4f);
    EXPECT_NEAR(group->Child(0)->LocalPosition().y, 0.81f * (0.5f + 2 - 2), 1e-4f);
}

TEST(BoardBuild, MissingArtLeavesObjectsEmptyAndNothingBreaks)
{
    BoardWorld w(/*withArt=*/false);
    w.WriteLevel(0, 0, LevelText(0, {Area(0, 50, 0, 50), Deco(4), Deco(0)}), kBlock40);
    w.Start(0);
    EXPECT_EQ(w.S().MakeCube.CardAmount, 40); // the model has its tiles
    EXPECT_EQ(w.S().MakeCube.TouchLocShapeo, 0);
    EXPECT_EQ(w.S().MakeCube.CardSeledAmount, 40); // the model's count, whatever objects the art gave
    w.Pick("MJ:0:0:1:56:0:56");
    w.E().SendMessage("Scripts", "SetHint", 0);
    w.E().SendMessage("Scripts", "SetReshuffle", 0);
    w.Seconds(1.0f);
    w.Board().StartupRemovedCube(3);
    w.Board().CreateShakeCube(4, -1);
    w.Seconds(1.0f);
    EXPECT_EQ(w.S().MakeCube.RemarkCubeExistVal[3], '0');
}

// The board model draws through its own interface; the stream a seed gives must be the engine's, so that
// the level tools (which hand the model a SeededBoardRandom) deal exactly what the game deals.
TEST(BoardRandom, SeededStreamIsTheEngineStream)
{
    for (const uint32_t seed : {0u, 1u, 12345u, 0xdeadbeefu}) {
        engine::Random engineRandom(seed);
        mj::SeededBoardRandom boardRandom(seed);
        for (int i = 0; i < 2000; ++i) {
            const int hi = 1 + i % 300;
            ASSERT_EQ(boardRandom.Range(0, hi), engineRandom.Range(0, hi)) << "seed " << seed << ", draw " << i;
        }
        EXPECT_EQ(boardRandom.Range(5, 5), engineRandom.Range(5, 5));
    }
    mj::SeededBoardRandom byDefault;
    engine::Random engineByDefault;
    EXPECT_EQ(byDefault.Range(0, 1000000), engineByDefault.Range(0, 1000000));
}

// The play scene's board and the bare model (the level checker's) deal the same board from the same seed,
// and reshuffle it alike: the scene adds objects, not rules.
TEST(BoardModelView, SceneAndBareModelDealAndReshuffleAlike)
{
    const std::string level = LevelText(0, {Area(0, 50, 0, 50), Area(0, 80, 0, 50), Deco(0)});
    BoardWorld w;
    w.E().GetRandom().Seed(99);
    w.WriteLevel(0, 0, level, kBlock40);
    w.Start(0);

    auto model = std::make_unique<mj::BoardModel>();
    mj::SeededBoardRandom rnd(99);
    std::string errors;
    model->Build(mj::MyTrimA(level), mj::ShapeListFromResource(kBlock40), mj::BuildKind::New, rnd, errors);
    std::array<int, mj::BoardModel::RemovedQueueUsed> gone{};
    auto frame = [&] {
        model->PreRemovedCubeProc(1.0f / 60.0f, gone);
        model->Step(1.0f / 60.0f, rnd);
    };
    while (model->Stage() != mj::BuildStep::Playing || model->Timers().BusyTime > 0.0f ||
           model->Timers().MaskCanbeSelectTime > 0.0f)
        frame();
    EXPECT_EQ(errors, w.S().PlayScript.ErrorMessage);
    EXPECT_EQ(model->ExistString(), w.S().MakeCube.RemarkCubeExistVal);
    EXPECT_EQ(model->TilesLeft(), w.S().MakeCube.CardAmount);
    EXPECT_EQ(model->CurrentArea(), w.S().MakeCube.TouchLocShapeo);

    // The same reshuffle request, the same frames: the same faces.
    w.E().SendMessage("Scripts", "SetReshuffle", 0);
    ASSERT_TRUE(model->SetReshuffle());
    for (int f = 0; f < 90; ++f) {
        w.Frames(1);
        frame();
    }
    EXPECT_EQ(model->ExistString(), w.S().MakeCube.RemarkCubeExistVal);
    for (int idx = 0; idx < 80; ++idx) {
        const mj::BoardTile& t = model->Tile(idx);
        EXPECT_EQ(model->FaceAt(t.X, t.Y, t.Z), w.Board().Model().FaceAt(t.X, t.Y, t.Z)) << idx;
    }
}
