// Floating "new record" and "game over" texts: instances of two templates set in the scene, created on
// request and moved each frame; the new-record text goes away by itself after 5.5 seconds.
#pragma once

#include "state/GameScript.h"

#include <string>

namespace mj {

class TextProc : public GameScript {
public:
    std::string NewRecordObj; // template path
    std::string GemaOverObj;  // template path
    engine::Vec2 NewRecordObjSpeed{10.0f, 10.0f};
    engine::Vec3 NewRecordObjStartPosition{0.0f, 0.0f, -8.0f};
    engine::Vec3 NewRecordObjEndPosition{0.0f, 0.0f, -8.0f};
    engine::Vec2 GemaOverObjSpeed{10.0f, 10.0f};
    engine::Vec3 GemaOverObjStartPosition{0.0f, 0.0f, -8.0f};
    engine::Vec3 GemaOverObjEndPosition{0.0f, 0.0f, -8.0f};
    engine::Quat quatAng = engine::QuatIdentity();
    engine::GameObject* childNewRecordObj = nullptr;
    engine::GameObject* childGemaOverObj = nullptr;
    float NewRecordCurrentTime = 0.0f;

    void CreateNewRecord(const std::string& sDir);
    void CreateGameOver(const std::string& sDir);
    void DestroyGameOver(const std::string& sDir);

    void Awake() override;
    void Update() override;
};

} // namespace mj
