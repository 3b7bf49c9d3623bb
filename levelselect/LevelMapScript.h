// The level map of the chosen theme, on the scene object "LevelMapScript" of "LevelMap": drops one pin
// per level onto the map picture, marks each pin as current, played or not yet played, starts the
// level whose pin is tapped, and offers a random level and the way home. In editor mode the pins come
// from the working file "levelmaploc.txt", show their mark numbers, and the save button writes them
// back.
#pragma once

#include "engine/Math.h"
#include "state/GameScript.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace mj {

class LevelMapScript : public GameScript {
public:
    static constexpr int PushPingObjMax = 201;
    static constexpr int RecordReadMax = 200;
    static constexpr const char* MapFileName = "levelmaploc.txt";
    static constexpr const char* PinTemplate = "Level/PushPins";
    static constexpr const char* MainCameraPath = "Main Camera";
    static constexpr const char* PinGroupPath = "PushPinGroup";
    static constexpr const char* PanelPath = "MenuPanel/Canvas";
    static constexpr const char* LevelTextPath = "MenuPanel/Canvas/LevelText";
    static constexpr const char* SaveButtonPath = "MenuPanel/Canvas/SaveButton";
    // The map's own extras: the theme's name and a line about the current level.
    static constexpr const char* ThemeTextPath = "MenuPanel/Canvas/ThemeText";
    static constexpr const char* InfoTextPath = "MenuPanel/Canvas/InfoText";
    static constexpr const char* PlayScene = "MainGame_Paradise";
    static constexpr const char* MenuScene = "Menu";

    void Start() override;
    void Update() override;
    void OnGui() override;

    // Pin text fields: four characters, each a digit ("0295" is 295); shorter fields read 0.
    static int String4ToInt(std::string_view s);
    static float String4ToFloat(std::string_view s);
    // "{0:D4}," of the mark number.
    static std::string Int4ToString(int v);
    // x and y as "{0:D4}," and z as "{0:D4}" of (value + 0.001) x 100, truncated towards zero.
    static std::string Float4ToString(const engine::Vec3& v);

    int ReadCurrentLevel(int theme);
    void WriteCurrentLevel(int theme, int level);
    void ReadRecord();
    void InitBackGround();
    void InitMenuPanel();
    void InitPushPin();
    void LoadData();
    void FileToPos(const std::vector<std::string>& rows);
    void LoadFileData();
    void SaveFileData();
    void CreatePushPing(int i);
    void SetPushPinStatus(int i);
    void UpdatePushPins(float deltaTime);
    void Checkray();
    void GotoPlay(int level);

    // Button handlers, bound by the scene.
    void OnButtonRandom();
    void OnButtonHome();
    void OnButtonSave() { SaveFileData(); }
    void OnButtonLeft() {}
    void OnButtonRight() {}

    int EDITOR_MODE = 0;
    float RateWH = 0.0f;
    float KeyBusyTime = 0.0f;
    float CheckRayTime = 0.0f;
    engine::GameObject* _camPlayer = nullptr;
    float _fDistance = 2000.0f;
    int SelThemes = 0;
    int SelLevel = 0;
    int SelLevelOld = 0;
    int LastSelLevel = 0;
    float StepCount = 0.0f;

    int PushPingMax = 0;
    std::array<engine::Vec3, PushPingObjMax> PushPingPos{};
    std::array<engine::GameObject*, PushPingObjMax> PushPingObject{};
    std::array<engine::GameObject*, PushPingObjMax> PushPingName{};
    std::array<engine::GameObject*, PushPingObjMax> PushPingVal{};
    std::array<float, PushPingObjMax> PushPingDistance{};
    std::array<int, PushPingObjMax> PushPingTargetIdx{};
    std::array<float, PushPingObjMax> PushPinMoveSpeed{};
    float PushPinMoveTime = -1.0f;

private:
    // Editor mode: a press on a pin picks it up, the pointer carries it over the map's plane and the
    // release puts it down there; the save button writes it at its new place.
    void DragPin();
    bool MapPoint(const engine::Vec2& screen, engine::Vec3& local) const;
    int dragPin_ = -1;
    engine::Vec3 dragGrab_{0.0f};

    // The theme's name and the current level's best time in the panel.
    void ShowInfo();
    bool Zh() const;
};

} // namespace mj
