// The main menu's decorative 3D view: on the view's camera, which looks at a target point from below
// and in front and swings slowly back and forth around it without end. At start it also builds a pile
// of tiles with random faces from a grid text: "#" or "@" a tile ("@" half a step to the left), "-"
// ends a row, "+" ends a layer, "z" ends the text, anything else is an empty cell.
#pragma once

#include "state/GameScript.h"

#include <array>
#include <string>

namespace mj {

class MenuAniProc : public GameScript {
public:
    static constexpr int ChildMax = 500;
    static constexpr int GridX = 30, GridY = 30, GridZ = 10; // column, row, layer
    static constexpr int TextMax = 999;                      // characters read at most
    static constexpr float SwingSpeed = 7.0f;                // degrees per second
    static constexpr float SwingTime = 10.0f;

    // The 34 tile models under "MjBox/".
    static constexpr std::array<const char*, 34> TabDefName = {
        "Mjbox_w1", "Mjbox_w2", "Mjbox_w3", "Mjbox_w4", "Mjbox_w5", "Mjbox_w6", "Mjbox_w7", "Mjbox_w8", "Mjbox_w9",
        "Mjbox_c1", "Mjbox_c2", "Mjbox_c3", "Mjbox_c4", "Mjbox_c5", "Mjbox_c6", "Mjbox_c7", "Mjbox_c8", "Mjbox_c9",
        "Mjbox_t1", "Mjbox_t2", "Mjbox_t3", "Mjbox_t4", "Mjbox_t5", "Mjbox_t6", "Mjbox_t7", "Mjbox_t8", "Mjbox_t9",
        "Mjbox_ee", "Mjbox_ss", "Mjbox_ww", "Mjbox_nn", "Mjbox_cc", "Mjbox_ff", "Mjbox_bb"};

    // `target` is the point the camera looks at and swings around; it is read at creation.
    explicit MenuAniProc(engine::GameObject* target = nullptr) : target(target) {}

    void Awake() override;
    void Start() override;
    void Update() override;

    void CreateLevel(int n);
    // Parses entry n of the built-in layout table 0.
    void CopyLevelBuffer(int n);
    // Parses a grid text (the work of CopyLevelBuffer, open to any text).
    void ParseGrid(const std::string& text);
    void CreateCube();

    engine::GameObject* target = nullptr;
    engine::Vec3 TarPos{0.0f};
    std::array<engine::GameObject*, ChildMax> childCubeObj{};
    int childCubeObjLoc[GridX][GridY][GridZ] = {};
    float MasterStepX = 0.27f, MasterStepY = 0.37f, MasterStepZ = 0.2f;
    int DefMaxX = 0, DefMaxY = 0, DefMaxZ = 0;
    int CardDefAmount = 0;
    float CamRotRTime = 0.0f, CamRotLTime = 0.0f;
    // Tiles made by CreateCube.
    int CreatedAmount = 0;
};

} // namespace mj
