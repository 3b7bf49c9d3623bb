// The random-level browser, on the object "LevelRandScript" of its scene: nine preview slots in a
// 3 x 3 grid over pages of 50 levels, picked by touch (or the mouse), world-space page, home and
// random buttons at fixed places, the page kept in MenuScript.SelPageC and the pick in SelLevelC.
#pragma once

#include "engine/Math.h"
#include "state/GameScript.h"

#include <array>
#include <optional>

namespace mj {

class LevelRandScript : public GameScript {
public:
    static constexpr int SlotCount = 9;
    static constexpr int RecordReadMax = 100;
    static constexpr float ButtonPlaneZ = -2.9f;
    static constexpr const char* PlayScene = "MainGame";
    static constexpr const char* MenuScene = "Menu";
    // Slot centres in world units, slots 1 to 9; a slot covers its centre +- SlotHalf.
    static constexpr std::array<engine::Vec2, SlotCount> SlotCentre{{{-2.0f, 2.0f},
                                                                     {0.0f, 2.0f},
                                                                     {2.0f, 2.0f},
                                                                     {-2.0f, -0.4f},
                                                                     {0.0f, -0.4f},
                                                                     {2.0f, -0.4f},
                                                                     {-2.0f, -2.7f},
                                                                     {0.0f, -2.7f},
                                                                     {2.0f, -2.7f}}};
    static constexpr engine::Vec2 SlotHalf{0.85f, 1.0f};
    static constexpr engine::Vec2 LeftPos{-2.0f, -4.7f};
    static constexpr engine::Vec2 RightPos{2.0f, -4.7f};
    static constexpr engine::Vec2 HomePos{0.5f, -4.7f};
    static constexpr engine::Vec2 RandomPos{-0.5f, -4.7f};

    void Awake() override;
    void Start() override;
    void Update() override;

    void ReadRecord();
    // The title and the four buttons of the page.
    void CreatePage();
    void CreateAllCube(int page);
    void RemoveAllCube();
    // Acts on a touch at a screen point: a slot, then the page buttons, then home and random.
    void TouchOneProc(const engine::Vec2& screen);
    // The point of the buttons' plane under a screen point, seen through _camPlayer.
    std::optional<engine::Vec2> ScreenToWorld(const engine::Vec2& screen) const;

    std::array<engine::GameObject*, SlotCount> LCamManager{};
    int SelPage = 0;
    float StepCount = 0.0f;
    engine::GameObject* _camPlayer = nullptr;

private:
    void Play(int level);
};

} // namespace mj
