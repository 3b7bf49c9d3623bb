// The whole game set up for a play-screen test: every scene and the art registered as the game does,
// an in-memory store, the small fixture level of tests/fixtures/playscreen as level 1-1, and frames of
// 1/60 s through the headless platform. The art is registered here too, in case the game's set-up
// does not; a sound that is missing gets a silent stand-in so that what is played can be checked.
#pragma once

#include "art/ArtRegistry.h"
#include "board/MakeCube.h"
#include "engine/Store.h"
#include "engine/Ui.h"
#include "engine/headless/HeadlessPlatform.h"
#include "playscreen/PlayScript.h"
#include "app/GameSetup.h"
#include "state/Game.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace mjtest {

inline const char* const kPlaySounds[] = {"Audio/Paired",   "Audio/Dick",   "Audio/Reshuffle", "Audio/Completed",
                                          "Audio/GameOver", "Audio/Good",   "Audio/Fail",      "Audio/Start",
                                          "Audio/Hint",     "Audio/NoPair", "Audio/Change"};

class PlayWorld {
public:
    explicit PlayWorld(int width = 1080, int height = 1920, bool zh = false)
    {
        engine::Engine& e = game.engine;
        e.SetStore(engine::Store::OpenInMemory(&e.GetLog()));
        e.GetRandom().Seed(7);
        e.SetScreenSize(width, height);
        mj::RegisterGame(game);
        engine::Resources& res = e.GetResources();
        if (!res.HasTemplate("MjCube/MjCubeBox__space")) mj::art::RegisterAll(res);
        for (const char* path : kPlaySounds)
            if (!res.LoadSound(path))
                res.RegisterSound(path, [path] {
                    engine::SoundClip c;
                    c.name = path;
                    c.samples.assign(64, 0);
                    return c;
                });
        for (const char* name : {"Menu", "LevelMap"})
            if (!e.HasScene(name)) e.RegisterScene(name, [name](engine::Engine& en) { en.CreateObject(name); });
        res.SetTextRoot(MJ_TEST_DIR "/fixtures/playscreen");
        auto& s = game.state;
        s.StartScript.LangZhFlag = zh;
        s.MenuScript.SelThemes = 0;
        s.MenuScript.SelLevel = 0;
        s.MenuScript.SelProgress = -1;
        s.MenuScript.SelContinue = false;
        s.MenuScript.DemoRunFlag = false;
        s.MenuScript.MinProgressIdx = 0;
    }

    mj::SharedState& S() { return game.state; }
    engine::Engine& E() { return game.engine; }
    engine::Store& Store() { return game.engine.GetStore(); }

    void Load(const std::string& scene = "MainGame_Paradise") { ASSERT_TRUE(E().LoadSceneNow(scene)); }
    mj::PlayScript* Play()
    {
        engine::GameObject* o = E().Find("PlayScript");
        return engine::Exists(o) ? o->GetScript<mj::PlayScript>() : nullptr;
    }
    mj::MakeCube* Board()
    {
        engine::GameObject* o = E().Find("Scripts");
        return engine::Exists(o) ? o->GetScript<mj::MakeCube>() : nullptr;
    }

    void Frame(const std::function<void()>& input = {})
    {
        E().GetInput().BeginFrame();
        if (input) input();
        E().Step(1.0f / 60.0f);
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) Frame();
    }
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }
    // Runs frames until `done` holds; false after `maxFrames`.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 3000)
    {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }
    // Runs until play has opened, the board is built and nothing is pending.
    bool OpenPlay()
    {
        return RunUntil([this] {
            mj::PlayScript* p = Play();
            mj::MakeCube* b = Board();
            return p && b && p->StartRunFlag && p->BusyTime <= 0.0f && b->Model().ReadyForPick();
        });
    }

    // A tap through the pointer: move, press, hold 0.12 s, release, then one more frame.
    void TapAt(engine::Vec2 p)
    {
        Frame([&] { E().GetInput().FeedPointerMove(p); });
        Frame([&] { E().GetInput().FeedPointerButton(0, true); });
        Frames(6);
        Frame([&] { E().GetInput().FeedPointerButton(0, false); });
        Frame();
    }
    void Click(const std::string& uiPath)
    {
        engine::GameObject* o = E().Find(uiPath);
        ASSERT_TRUE(engine::Exists(o) && o->rect) << uiPath;
        const engine::Vec4 r = engine::UiScreenRect(*o);
        TapAt(engine::Vec2(r.x + r.z * 0.5f, r.y + r.w * 0.5f));
    }
    // Screen point of an object's centre through the main camera.
    engine::Vec2 ScreenOf(const engine::GameObject& o)
    {
        const engine::Vec3 s = E().WorldToScreenPoint(*E().MainCamera(), o.Position());
        return engine::Vec2(s.x, s.y);
    }
    std::string PanelText(const std::string& path)
    {
        engine::GameObject* o = E().Find(std::string(mj::PlayScript::PanelPrefix) + path);
        return engine::Exists(o) && o->text ? o->text->text : std::string("<missing " + path + ">");
    }
    // Clip names played so far.
    std::vector<std::string> Played() const
    {
        std::vector<std::string> v;
        for (const auto& p : game.engine.GetAudio().History()) v.push_back(p.clip);
        return v;
    }
    std::string ClipName(const char* path) { return E().GetResources().LoadSound(path)->name; }

    mj::Game game;
};

} // namespace mjtest
