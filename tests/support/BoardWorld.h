// A play scene around the board engine, driven as the game drives it: messages to "Scripts", frames of
// 1/60 s through the headless platform, level texts written as text resources into a scratch folder.
#pragma once

#include "board/BoardScene.h"
#include "board/MakeCube.h"
#include "tests/support/LevelTexts.h"
#include "catalogue/TableName.h"
#include "engine/Store.h"
#include "engine/headless/HeadlessPlatform.h"
#include "state/Game.h"
#include "art/ArtRegistry.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace mjtest {

namespace fs = std::filesystem;

// ---- The world ----

class BoardWorld {
public:
    explicit BoardWorld(bool withArt = true)
    {
        static std::atomic<int> counter{0};
        root_ = fs::path(::testing::TempDir()) /
                ("mj_board_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        fs::create_directories(root_);
        engine::Engine& e = game.engine;
        e.GetResources().SetTextRoot(root_);
        e.SetStore(engine::Store::OpenInMemory(&e.GetLog()));
        if (withArt) mj::art::RegisterAll(e.GetResources());
        // MJ_TEST_SEED runs the suite on another random stream (the deals and reshuffles change).
        if (const char* seed = std::getenv("MJ_TEST_SEED")) e.GetRandom().Seed(static_cast<uint32_t>(std::atoi(seed)));
        mj::RegisterBoardScene(e);
        for (const char* name : {"Menu", "LevelMap"})
            e.RegisterScene(name, [name](engine::Engine& en) { en.CreateObject(std::string(name) + "Root"); });
        S().MenuScript.SelThemes = 0;
        S().MenuScript.SelStyle = 0;
        S().MenuScript.SelProgress = -1;
        e.LoadSceneNow("MainGame_Paradise");
    }
    ~BoardWorld()
    {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    mj::SharedState& S() { return game.state; }
    engine::Engine& E() { return game.engine; }
    engine::Store& Store() { return game.engine.GetStore(); }
    mj::MakeCube& Board()
    {
        engine::GameObject* scripts = E().Find("Scripts");
        EXPECT_NE(scripts, nullptr);
        return *scripts->GetScript<mj::MakeCube>();
    }

    // Writes the level and shape texts of level n of theme t (or of the tutorial).
    void WriteLevel(int t, int n, const std::string& level, const std::string& shapes)
    {
        Write(mj::TableName::LevelTextPath(t, n), level);
        Write(mj::TableName::ShapeTextPath(t, n), shapes);
    }
    void WriteDemoLevel(const std::string& level, const std::string& shapes)
    {
        Write(std::string(mj::TableName::DemoLevelTextPath), level);
        Write(std::string(mj::TableName::DemoShapeTextPath), shapes);
    }

    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) engine::HeadlessFrame(E(), 1.0f / 60.0f);
    }
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }

    // Runs frames until the build steps are done and no count, reshuffle or busy time is pending.
    void Settle()
    {
        for (int i = 0; i < 1200; ++i) {
            mj::MakeCube& b = Board();
            if (b.Model().ReadyForPick()) return;
            Frames(1);
        }
        ADD_FAILURE() << "board did not settle";
    }

    void Start(int level)
    {
        E().SendMessage("Scripts", "Start0", level);
        Settle();
    }
    // As the play screen continues a slot: the saved text over the existence string, then the message.
    void Continue(int level, const std::string& saved)
    {
        std::string& exist = S().MakeCube.RemarkCubeExistVal;
        std::copy(saved.begin(), saved.begin() + static_cast<long>(std::min(saved.size(), exist.size())),
                  exist.begin());
        E().SendMessage("Scripts", "StartContinue", level);
        Settle();
    }
    void Reload() { E().LoadSceneNow("MainGame_Paradise"); }

    void Pick(const std::string& name) { E().SendMessage("Scripts", "SeledObject", name); }
    void Pick(const Cell& c) { Pick(NameAt(c)); }

    engine::GameObject* TileAt(const Cell& c) { return Board().TileObject(Board().Model().TileAt(c.x, c.y, c.z)); }
    std::string NameAt(const Cell& c)
    {
        engine::GameObject* t = TileAt(c);
        return t ? t->Name() : std::string();
    }
    int FaceAt(const Cell& c) { return Board().Model().FaceAt(c.x, c.y, c.z); }
    void SetFace(const Cell& c, int face) { Board().Model().OverrideFace(c.x, c.y, c.z, face); }

    // Live tiles of an area: tile index -> face.
    std::map<int, int> AreaFaces(int area)
    {
        std::map<int, int> faces;
        mj::MakeCube& b = Board();
        engine::GameObject* mast = b.MastObject(area);
        if (!mast) return faces;
        for (engine::GameObject* child : mast->Children()) {
            int a, idx, face, x, y, z;
            if (std::sscanf(child->Name().c_str(), "MJ:%d:%d:%d:%d:%d:%d", &a, &idx, &face, &x, &y, &z) != 6) continue;
            faces[idx] = b.Model().FaceAt(x, y, z);
        }
        return faces;
    }

    // Gives the live tiles of an area the faces first, first + 1, ... in creation order (no two alike).
    void SetAllFaces(int area, int first)
    {
        mj::MakeCube& b = Board();
        engine::GameObject* mast = b.MastObject(area);
        if (!mast) return;
        for (engine::GameObject* child : mast->Children()) {
            int a, idx, face, x, y, z;
            if (std::sscanf(child->Name().c_str(), "MJ:%d:%d:%d:%d:%d:%d", &a, &idx, &face, &x, &y, &z) == 6)
                b.Model().OverrideFace(x, y, z, first++);
        }
    }

    // Removes the remembered pair (the free tile of it first), as a player who follows the hints would.
    bool TakeRememberedPair()
    {
        Settle();
        mj::MakeCube& b = Board();
        if (b.Model().RememberedPair().First < 0) return false;
        const std::string second = b.TileObject(b.Model().RememberedPair().Second)
                                       ? b.TileObject(b.Model().RememberedPair().Second)->Name()
                                       : "";
        const std::string first = b.TileObject(b.Model().RememberedPair().First)
                                      ? b.TileObject(b.Model().RememberedPair().First)->Name()
                                      : "";
        const int before = S().MakeCube.CardAmount;
        Pick(second);
        Pick(first);
        return S().MakeCube.CardAmount == before - 2;
    }

    mj::Game game;

private:
    void Write(const std::string& path, const std::string& text)
    {
        const fs::path file = root_ / (path + ".txt");
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    fs::path root_;
};

inline int CountNonZero(const std::string& s)
{
    int n = 0;
    for (char c : s) n += c != '0';
    return n;
}

} // namespace mjtest
