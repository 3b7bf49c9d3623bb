#include "playscreen/PlayScript.h"

#include <cmath>
#include <cstdio>
#include <sstream>
#include <vector>

namespace mj {

using engine::GameObject;
using engine::Key;
using engine::Vec2;
using engine::Vec3;

namespace {

std::string Num(int v) { return std::to_string(v); }

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Helpers

std::string PlayScript::FormatMinSec(float seconds)
{
    // Whole milliseconds first, as a time span would hold them; then minutes and seconds, fractions dropped.
    const long long ms = seconds > 0.0f ? std::llround(static_cast<double>(seconds) * 1000.0) : 0;
    const long long total = ms / 1000;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld", total / 60, total % 60);
    return buf;
}

std::string PlayScript::MessageText(int idx, bool zh)
{
    switch (idx) {
    case MessageNoPair:
        return zh ? "此區域無可選擇的方塊\n請先選擇其它區域" : "No available now.\nChoose other area.";
    case MessageLocked:
        return zh ? "己鎖定，如要選其它區請先解鎖" : "Locked!!\nUnlock it,\nand then you can choose other area.";
    case MessageAreaClear:
        return zh ? "此區已消除完畢\n請選擇其他區域！" : "All clear!\nPlease choose another area.";
    default:
        return {};
    }
}

void PlayScript::SetText(GameObject* o, const std::string& s)
{
    if (engine::Exists(o) && o->text) o->text->text = s;
}

GameObject* PlayScript::FindPanel(const std::string& path) const
{
    return GetEngine().Find(std::string(PanelPrefix) + path);
}

float PlayScript::Now() const { return GetEngine().GetTime().time; }

void PlayScript::LoadClips()
{
    auto load = [this](Clip& clip, const char* path) {
        if (!clip) clip = Res().LoadSound(path);
    };
    load(AudioPaired, "Audio/Paired");
    load(AudioDick, "Audio/Dick");
    load(AudioReshuffle, "Audio/Reshuffle");
    load(AudioCompleted, "Audio/Completed");
    load(AudioGameOver, "Audio/GameOver");
    load(AudioGood, "Audio/Good");
    load(AudioFail, "Audio/Fail");
    load(AudioStart, "Audio/Start");
    load(AudioHint, "Audio/Hint");
    load(AudioNoPair, "Audio/NoPair");
    load(AudioChange, "Audio/Change");
}

// ---------------------------------------------------------------------------------------------------------
// Creation, frame step and GUI pass

void PlayScript::Start()
{
    engine::Engine& e = GetEngine();
    CubeManager = e.Find("Scripts");
    RateWH = static_cast<float>(e.ScreenWidth()) / static_cast<float>(e.ScreenHeight());
    LangZhFlag = S().StartScript.LangZhFlag;

    if (!engine::Exists(_camPlayer)) _camPlayer = e.Find(MainCameraPath);
    if (!engine::Exists(_camPlayer)) _camPlayer = e.MainCamera();
    if (engine::Exists(_camPlayer) && _camPlayer->camera) _camPlayer->camera->fieldOfView = 24.0f;
    LoadClips();

    ReadSetting();
    InitDemoAllDialog();
    InitFinalDialog();
    InitMenuPanel();

    S().StartScript.BannerViewCloseFlag = true;
    SelThemes = S().MenuScript.SelThemes;
    SelLevel = S().MenuScript.SelLevel;
    S().Rig.closestDistance1 = 17.0f;
    ReadRecord(SelThemes, SelLevel);

    S().PlayScript.ErrorMessage.clear();
    S().PlayScript.GameOverType = 0;
    S().PlayScript.CurrentRunTime = 0.0f;

    CheckTouchTime1 = 3.0f;
    StepCount = 0.015f;
    RunStep = 1000;
}

void PlayScript::Update() { FrameStep(DeltaTime()); }

void PlayScript::FrameStep(float dt)
{
    auto& ps = S().PlayScript;
    CheckPlaySound();
    UpdateSmoothZoom(dt);
    UpdateShowMessage(dt);
    if (S().MenuScript.DemoRunFlag) UpdateSHowHintLockProc(dt);
    if (ps.ReqSetLockStatus == 1) {
        SetButtonLockStatus(false);
        ps.ReqSetLockStatus = 0;
    }

    // The level is won: the end sequence starts next frame.
    if (ps.GameOverType == 0 && StartRunFlag && S().MakeCube.FinalFlag) {
        ps.GameOverType = 1;
        RunStep = 10000;
        return;
    }

    if (KeyBusyTime >= 0.0f) KeyBusyTime -= dt;
    if (BusyTime >= 0.0f) BusyTime -= dt;
    if (MouseDownFlag) MoveTime += dt;

    HandleMenuFunction();

    if (StepCount >= 0.0f) StepCount -= dt;
    RunStepCounter();
}

void PlayScript::HandleMenuFunction()
{
    auto& ps = S().PlayScript;
    engine::Engine& e = GetEngine();
    switch (SelMenuFunction) {
    case 4:
        SelMenuFunction = 0;
        if (ps.HintCount != 0) e.SendMessage(CubeManager, "SetHint", 0);
        break;
    case 5:
        SelMenuFunction = 0;
        if (ps.ReshuffleCount != 0) e.SendMessage(CubeManager, "SetReshuffle", 0);
        break;
    case 10:
        SelMenuFunction = 0;
        KeyBusyTime = 0.5f;
        S().MenuScript.SelLevel = SelLevel;
        Log("Play Again");
        e.LoadScene("MainGame_Paradise");
        break;
    case 90:
        KeyBusyTime = 1.5f;
        S().MakeCube.RunStatus = 100;
        SelMenuFunction = 91;
        break;
    default:
        break;
    }
}

void PlayScript::StartupDecision()
{
    auto& menu = S().MenuScript;
    auto& ps = S().PlayScript;
    menu.ScriptPage = 100;
    if (menu.SelContinue) {
        if (ReadProgress()) {
            StepCount = 0.3f;
            RunStep = 1002;
        } else {
            menu.SelContinue = false;
            RunStep = 1001;
            StepCount = 0.3f;
            ps.ReshuffleCount = 3;
            ps.HintCount = 5;
        }
    } else {
        RecordLastTime = 0.0f;
        RunStep = 1001;
        StepCount = 0.3f;
        ps.ReshuffleCount = 3;
        ps.HintCount = 5;
    }
    ReadRecord(SelThemes, SelLevel);
    ShowUI_OneTime();
    menu.SelContinue = false;
}

void PlayScript::RunStepCounter()
{
    auto& ps = S().PlayScript;
    auto& rig = S().Rig;
    const bool ready = StepCount <= 0.0f;
    const bool demo = S().MenuScript.DemoRunFlag;
    switch (RunStep) {
    case 1000:
        if (ready) StartupDecision();
        break;
    case 1001:
        if (!ready) break;
        GetEngine().SendMessage(CubeManager, "Start0", SelLevel);
        ps.PlayAudioIndex = PlayScriptShared::AudioIdStart;
        ps.GameOverType = 0;
        RunStep = 2010;
        StepCount = 1.1f;
        break;
    case 1002:
        if (!ready) break;
        GetEngine().SendMessage(CubeManager, "StartContinue", SelLevel);
        ps.GameOverType = 0;
        RunStep = 2010;
        StepCount = 1.1f;
        break;
    case 2010:
        // The fly-out: the camera turns while it backs out.
        if (!ready) break;
        rig.RotXVal = 4.0f;
        rig.closestDistance1 = 45.0f;
        RunStep = 2011;
        StepCount = 2.0f;
        break;
    case 2011:
        rig.closestDistance1 += 0.3f;
        if (rig.closestDistance1 > 84.0f || StepCount <= 0.0f) {
            rig.RotXVal = 0.0f;
            RunStep = 2012;
            StepCount = 0.3f;
        }
        break;
    case 2012:
        if (!ready) break;
        rig.RotXVal = 0.0f;
        BusyTime = 0.1f;
        CheckTouchTime1 = -1.0f;
        StartRunFlag = true;
        StepCount = -1.0f;
        if (demo) {
            ShowDemoHintLockTime = 0.1f;
            ShowDemoHintLockIdx = 2;
        }
        RunStep = 2013;
        break;
    case 10000:
        ps.GameOverType = 1;
        S().StartScript.BannerViewReloadFlag = true;
        StepCount = 0.5f;
        if (demo) {
            ShowDemoHintLockIdx = 0;
            WriteDemoRecord();
        } else {
            WriteRecord(SelThemes, SelLevel, ps.CurrentRunTime);
        }
        RunStep = 10001;
        break;
    case 10001:
        if (!ready) break;
        ps.GameOverType = 2;
        ShowFinalDialog();
        CreateExpFinal();
        ps.PlayAudioIndex = PlayScriptShared::AudioIdCompleted;
        StartRunFlag = true;
        StepCount = -1.0f;
        RunStep = 10002;
        break;
    default: // 2013 play, 10002 final dialog on screen
        break;
    }
}

void PlayScript::OnGui()
{
    if (!StartRunFlag) StartRunTime = Now();
    if (StartRunFlag && BusyTime <= 0.0f) {
        CheckKeyboard();
        Checkray();
        CheckMouse();
        CheckTouch();
    }
    ShowUI();
    SetButtonHintStatus();
    SetButtonReshuffleStatus();
}

// ---------------------------------------------------------------------------------------------------------
// Settings, records and saved progress

void PlayScript::ReadSetting()
{
    const int v = Store().GetInt("SelSoundFlag");
    const bool on = v != 2;
    S().MenuScript.SelSoundFlag = on;
    S().PlayScript.SelSoundFlago = on;
    Log("ReadSetting " + Num(v));
}

void PlayScript::ReadRecord(int ret, int rel)
{
    RecordTime = Store().GetFloat("RecordTime" + Num(ret) + "_" + Num(rel));
    RecordTimeFormatted = FormatMinSec(RecordTime);
    std::ostringstream line;
    line << "ReadRecord " << ret << " " << rel << " " << RecordTime;
    Log(line.str());
}

void PlayScript::WriteRecord(int ret, int rel, float val)
{
    if (val < 5.0f) return;
    const std::string level = Num(ret) + "_" + Num(rel);
    engine::Store::Batch batch;
    const float best = Store().GetFloat("RecordTime" + level);
    if (best < 2.0f || val < best) {
        batch.SetFloat("RecordTime" + level, val);
        RecordTimeFormatted = FormatMinSec(val);
    }
    const int count = Store().GetInt("RecordCount" + level);
    if (count <= 999998) batch.SetInt("RecordCount" + level, count + 1);
    const int all = Store().GetInt("RecordAllCount");
    if (all <= 999998) batch.SetInt("RecordAllCount", all + 1);
    Store().Write(batch);
    std::ostringstream line;
    line << "Write b " << rel << " " << val << " " << S().MenuScript.SelPageMax;
    Log(line.str());
}

void PlayScript::WriteDemoRecord()
{
    const int all = Store().GetInt("RecordAllCount");
    if (all <= 999998) Store().SetInt("RecordAllCount", all + 1);
}

bool PlayScript::ReadProgress()
{
    if (S().MenuScript.DemoRunFlag) return false;
    if (Store().GetInt("RecordLastCheck") < 90) return false;
    const std::string p = Num(S().MenuScript.SelProgress);
    auto& ps = S().PlayScript;
    RecordLastTime = Store().GetFloat("RecordLastTime" + p);
    if (RecordLastTime < 0.0f) RecordLastTime = 0.0f;
    ps.HintCount = Store().GetInt("RecordHintCount" + p);
    ps.ReshuffleCount = Store().GetInt("RecordReshuffleCount" + p);
    const std::string saved = Store().GetString("RecordProgressVal" + p);
    std::string& exist = S().MakeCube.RemarkCubeExistVal;
    if (saved.size() <= exist.size()) exist.replace(0, saved.size(), saved);
    return true;
}

void PlayScript::ShowUI_OneTime()
{
    if (S().MenuScript.DemoRunFlag) SetText(ObjTextLevel, "Demo");
    else SetText(ObjTextLevel, Num(SelThemes + 1) + ":" + Num(SelLevel + 1));
    SetText(ObjTextBest, RecordTime >= 5.0f ? RecordTimeFormatted : std::string());
}

// ---------------------------------------------------------------------------------------------------------
// The end of the level

void PlayScript::InitFinalDialog()
{
    engine::Engine& e = GetEngine();
    if (!S().MenuScript.DemoRunFlag) {
        FinalDialogObject = e.Find("UiPanel/FinalPanel");
        ObjTextFinal = e.Find("UiPanel/FinalPanel/Canvas/TextFinal");
        SetText(ObjTextFinal, "");
    } else {
        GameObject* zh = e.Find("UiPanel/FinalPanel/Canvas/DemoZhGroup");
        GameObject* en = e.Find("UiPanel/FinalPanel/Canvas/DemoEnGroup");
        FinalDialogObject = LangZhFlag ? zh : en;
        if (GameObject* other = LangZhFlag ? en : zh) other->SetActive(false);
    }
    if (engine::Exists(FinalDialogObject)) FinalDialogObject->SetActive(false);
}

void PlayScript::ShowFinalDialog()
{
    if (engine::Exists(FinalDialogObject)) FinalDialogObject->SetActive(true);
    if (!S().MenuScript.DemoRunFlag) SetText(ObjTextFinal, FinalTimeFormatted);
}

void PlayScript::CreateExpFinal()
{
    GameObject* fx = Res().Instantiate("Particles/FinalParticles", Vec3(0.0f));
    GameObject* cam = GetEngine().Find(MainCameraPath);
    if (fx && engine::Exists(cam)) {
        fx->SetParent(cam, true);
        fx->SetLocalPosition(Vec3(0.0f, 4.5f, 50.0f));
        fx->SetRotation(cam->Rotation());
    }
    SeledExpFinal = fx;
}

// ---------------------------------------------------------------------------------------------------------
// Sound

void PlayScript::PlayClip(const Clip& clip, float volume)
{
    GetEngine().GetAudio().PlayOneShot(clip, volume, GetEngine().GetTime().frameCount);
}

void PlayScript::CheckPlaySound()
{
    if (!S().MenuScript.SelSoundFlag) return;
    int& req = S().PlayScript.PlayAudioIndex;
    switch (req) {
    case PlayScriptShared::AudioIdPaired: PlayClip(AudioPaired, 0.5f); break;
    case PlayScriptShared::AudioIdDick: PlayClip(AudioDick, 1.0f); break;
    case PlayScriptShared::AudioIdReshuffle: PlayClip(AudioReshuffle, 0.4f); break;
    case PlayScriptShared::AudioIdCompleted: PlayClip(AudioCompleted, 0.1f); break;
    case PlayScriptShared::AudioIdGameOver: PlayClip(AudioGameOver, 1.0f); break;
    case PlayScriptShared::AudioIdGood: PlayClip(AudioGood, 1.0f); break;
    case PlayScriptShared::AudioIdFail: PlayClip(AudioFail, 1.0f); break;
    case PlayScriptShared::AudioIdStart: PlayClip(AudioStart, 1.1f); break;
    case PlayScriptShared::AudioIdHint: PlayClip(AudioHint, 0.7f); break;
    case PlayScriptShared::AudioIdChange: PlayClip(AudioChange, 0.2f); break;
    default: break; // no pair (10) has no sound; unknown values are dropped
    }
    req = 0;
}

// ---------------------------------------------------------------------------------------------------------
// Input

void PlayScript::CheckKeyboard()
{
    const engine::Input& in = GetEngine().GetInput();
    if (in.GetKeyDown(Key::PageUp)) {
        SmoothZoomIdx = 2;
        SmoothZoomTime += 0.25f;
    }
    if (in.GetKeyDown(Key::PageDown)) {
        SmoothZoomIdx = 1;
        SmoothZoomTime += 0.25f;
    }
    if (in.GetKeyDown(Key::UpArrow) && MouseMoveScale <= 2.0f) MouseMoveScale += 0.1f;
    if (in.GetKeyDown(Key::DownArrow) && MouseMoveScale > 0.1f) MouseMoveScale -= 0.1f;
    if (in.GetKeyDown(Key::Home)) MouseMoveScale = 1.0f;
}

void PlayScript::UpdateSmoothZoom(float dtime)
{
    if (SmoothZoomTime <= 0.0f) return;
    SmoothZoomTime -= dtime;
    float& d = S().Rig.closestDistance1;
    if (SmoothZoomIdx == 1 && d < 300.0f) d += 0.15f;
    if (SmoothZoomIdx == 2 && d > 8.0f) d -= 0.15f;
}

void PlayScript::Checkray()
{
    if (!StartRunFlag || KeyBusyTime > 0.0f) return;
    if (CheckRayTime >= 0.0f) {
        CheckRayTime -= DeltaTime();
        return;
    }
    const engine::Input& in = GetEngine().GetInput();
    if (in.TouchCount() == 2) return;
    if (in.GetMouseButtonUp(0)) {
        if (MouseDownFlag) {
            // A hold that turned the camera is no pick.
            if (!MoveingFlag) CheckRayed();
            CheckRayTime = 0.15f;
            MoveEnableVal = 0.1f;
        }
        MouseDownFlag = false;
        MoveingFlag = false;
        MoveTime = 0.0f;
    }
    if (in.GetMouseButtonDown(0)) {
        MoveTime = 0.0f;
        MouseDownFlag = true;
        MoveEnableVal = 0.15f;
        CheckRayTime = 0.05f;
        CheckTouchTime = 0.25f;
        MoveingFlag = false;
    }
}

bool PlayScript::CheckRayed()
{
    engine::Engine& e = GetEngine();
    if (!engine::Exists(_camPlayer) || !_camPlayer->camera) return false;
    const Vec2 pointer = e.GetInput().MousePosition();
    _ray = e.ScreenPointToRay(*_camPlayer, pointer);
    if (!e.GetPhysics().Raycast(_ray, _fDistance, _rayhit) || !_rayhit.object) return false;
    const std::string name = _rayhit.object->Name();

    // The top panel of texts and buttons is no playing field.
    if (pointer.y > PanelLimitPos.y) return false;
    if (pointer.y == PanelLimitPos.y) return true;

    if (!name.empty() && name[0] == 'M') {
        const int area = GetShapeId(name);
        if (S().PlayScript.LockStatusFlag && area != S().MakeCube.TouchLocShape) {
            ShowMessageStart(MessageLocked, 1.0f, 5.0f);
            return true;
        }
    }
    if (ShowMessageTime > 0.5f) ShowMessageTime = 0.01f;
    e.SendMessage(CubeManager, "SeledObject", name);
    return true;
}

int PlayScript::GetShapeId(const std::string& str)
{
    std::vector<std::string> fields;
    size_t from = 0;
    for (;;) {
        const size_t colon = str.find(':', from);
        fields.push_back(str.substr(from, colon == std::string::npos ? std::string::npos : colon - from));
        if (colon == std::string::npos) break;
        from = colon + 1;
    }
    if (fields.size() < 7) return -1;
    return Str2Int(fields[1]);
}

int PlayScript::Str2Int(const std::string& i)
{
    // Wraps at 32 bits like the board's digit reader; only plain digits give a meaningful value.
    unsigned int v = 0;
    for (const char c : i) v = v * 10u + static_cast<unsigned int>(static_cast<int>(c) - '0');
    return static_cast<int>(v);
}

void PlayScript::CheckMouse()
{
    const float dt = DeltaTime();
    if (CheckTouchTime >= 0.0f) {
        CheckTouchTime -= dt;
        return;
    }
    engine::Engine& e = GetEngine();
    const engine::Input& in = e.GetInput();
    auto& rig = S().Rig;
    const float wheel = in.GetAxis("Mouse ScrollWheel");
    if (wheel > 0.0f && rig.closestDistance1 > 12.0f) rig.closestDistance1 *= 0.95f;
    else if (wheel < 0.0f && rig.closestDistance1 < 120.0f) rig.closestDistance1 *= 1.05f;

    if (!MouseDownFlag || MoveTime < 0.1f) {
        rig.RotXVal = 0.0f;
        rig.RotYVal = 0.0f;
        return;
    }
    const float ax = in.GetAxis("Mouse X");
    const float ay = in.GetAxis("Mouse Y");
    // Movement on a 720-pixel screen.
    const float nx = std::fabs(ax) * 720.0f / static_cast<float>(e.ScreenWidth());
    const float ny = std::fabs(ay) * 720.0f / static_cast<float>(e.ScreenHeight());
    if (nx > MoveEnableVal && nx < 3.5f) {
        rig.RotXVal = ax * 1.25f * MouseMoveScale;
        MoveEnableVal = 0.1f;
        MoveingFlag = true;
    }
    if (ny < 3.5f && ny > MoveEnableVal) {
        rig.RotYVal = ay * 1.25f * MouseMoveScale;
        MoveEnableVal = 0.1f;
        MoveingFlag = true;
    }
}

void PlayScript::CheckTouch()
{
    const float dt = DeltaTime();
    if (CheckTouchTime >= 0.0f) CheckTouchTime -= dt;
    if (CheckTouchTime1 >= 0.0f) {
        CheckTouchTime1 -= dt;
        return;
    }
    const engine::Input& in = GetEngine().GetInput();
    float& dist = S().Rig.closestDistance1;
    const int n = in.TouchCount();
    if (n == 1) {
        ScrTouch0 = in.GetTouch(0);
        ScrZoom = false;
    } else if (n == 2) {
        ScrTouch0 = in.GetTouch(0);
        ScrTouch1 = in.GetTouch(1);
        const float d = glm::length(ScrTouch0.position - ScrTouch1.position);
        if (!ScrZoom) {
            ScrTouchDistanceo = d;
            ScrZoom = true;
            return;
        }
        if (std::fabs(d - ScrTouchDistanceo) <= 1.85f) return;
        if (d > ScrTouchDistanceo) {
            if (dist > 12.0f) dist *= 0.96f;
        } else if (dist < 120.0f) {
            dist *= 1.04f;
        }
        ScrTouchDistanceo = d;
    } else {
        ScrZoom = false;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Heads-up display

void PlayScript::InitMenuPanel()
{
    ObjTextMessage = FindPanel("TextMessage");
    ObjButtonLock0 = FindPanel("ButtonLock0");
    ObjButtonLock1 = FindPanel("ButtonLock1");
    ObjButtonSoundOn = FindPanel("ButtonSoundOn");
    ObjButtonSoundOff = FindPanel("ButtonSoundOff");
    ObjTextHint = FindPanel("ButtonHint/Text");
    ObjTextReshuffle = FindPanel("ButtonReshuffle/Text");
    ObjTextLevel = FindPanel("TextLevel");
    ObjTextTiles = FindPanel("TextTiles");
    ObjTextTime = FindPanel("TextTime");
    ObjTextBest = FindPanel("TextBest");
    for (GameObject* o : {ObjTextHint, ObjTextReshuffle, ObjTextMessage, ObjTextLevel, ObjTextTiles, ObjTextTime,
                          ObjTextBest})
        SetText(o, "");

    PanelLimitPos = Vec3(0.0f, 999999.0f, 0.0f);
    if (GameObject* limit = FindPanel("PanelLimit")) PanelLimitPos = limit->Position();

    if (RateWH < 0.47f) {
        LowerPanelForTallScreen();
        PanelLimitPos.y -= static_cast<float>(GetEngine().ScreenHeight() * 87 / 2436);
    }
    SetButtonLockStatus(false);
    SetButtonSoundStatus();
}

// Tall screens: every active object of the panel goes 87 units lower in world y, parents first, so a
// child moves with its parent and then once more by itself. Objects named "Text" only move with
// their parents.
void PlayScript::LowerPanelForTallScreen()
{
    GameObject* panel = GetEngine().Find("UiPanel/MenuPanel");
    if (!engine::Exists(panel)) return;
    struct Walk {
        static void Visit(GameObject* o)
        {
            if (o->IsDestroyed() || !o->ActiveSelf()) return;
            if (o->Name() != "Text") {
                Vec3 p = o->Position();
                p.y -= 87.0f;
                o->SetPosition(p);
            }
            const auto kids = o->Children();
            for (GameObject* c : kids) Visit(c);
        }
    };
    if (panel->ActiveInHierarchy()) Walk::Visit(panel);
}

void PlayScript::ShowUI()
{
    auto& ps = S().PlayScript;
    const auto& board = S().MakeCube;
    if (ps.GameOverType == 0) {
        const float elapsed = Now() - StartRunTime;
        if (elapsed < 6000.0f) ps.CurrentRunTime = elapsed + RecordLastTime;
    }
    FinalTimeFormatted = FormatMinSec(ps.CurrentRunTime);
    SetText(ObjTextTiles, Num(board.CardSeledAmount) + "/" + Num(board.CardAmount) + "(" + Num(ps.EnPairCount) + ")");
    SetText(ObjTextTime, FinalTimeFormatted);
}

void PlayScript::SetButtonHintStatus()
{
    const int n = S().PlayScript.HintCount;
    if (n == HintCounto) return;
    HintCounto = n;
    SetText(ObjTextHint, Num(n));
}

void PlayScript::SetButtonReshuffleStatus()
{
    const int n = S().PlayScript.ReshuffleCount;
    if (n == ReshuffleCounto) return;
    ReshuffleCounto = n;
    SetText(ObjTextReshuffle, Num(n));
}

void PlayScript::SetButtonSoundStatus()
{
    const bool on = S().MenuScript.SelSoundFlag;
    if (engine::Exists(ObjButtonSoundOn)) ObjButtonSoundOn->SetActive(on);
    if (engine::Exists(ObjButtonSoundOff)) ObjButtonSoundOff->SetActive(!on);
}

void PlayScript::SetButtonLockStatus(bool flag)
{
    if (engine::Exists(ObjButtonLock1)) ObjButtonLock1->SetActive(flag);
    if (engine::Exists(ObjButtonLock0)) ObjButtonLock0->SetActive(!flag);
    S().PlayScript.LockStatusFlag = flag;
}

void PlayScript::ShowMessageStart(int idx, float size, float ret)
{
    const std::string text = MessageText(idx, LangZhFlag);
    if (text.empty()) return;
    if (engine::Exists(ObjTextMessage)) {
        SetText(ObjTextMessage, text);
        ObjTextMessage->SetLocalScale(Vec3(size * 0.9f));
        if (ObjTextMessage->text) ObjTextMessage->text->color.w = 1.0f;
    }
    ShowMessageTime = ret;
}

void PlayScript::UpdateShowMessage(float dtime)
{
    auto& ps = S().PlayScript;
    if (ps.UnablePairFlag) {
        ps.UnablePairFlag = false;
        ShowMessageStart(MessageNoPair, 1.0f, 5.0f);
    }
    if (ps.AreaClearFlag) {
        ps.AreaClearFlag = false;
        ShowMessageStart(MessageAreaClear, 1.0f, 5.0f);
    }
    if (ShowMessageTime > 0.0f) {
        ShowMessageTime -= dtime;
        if (ShowMessageTime <= 0.0f) {
            SetText(ObjTextMessage, "");
        } else if (ShowMessageTime < 1.0f && engine::Exists(ObjTextMessage) && ObjTextMessage->text) {
            // The last second fades the message out.
            ObjTextMessage->text->color.w = ShowMessageTime;
        }
    }
}

void PlayScript::InitDemoAllDialog()
{
    if (!S().MenuScript.DemoRunFlag) return;
    GameObject* zh = FindPanel("DemoZhGroup");
    GameObject* en = FindPanel("DemoEnGroup");
    GameObject* group = LangZhFlag ? zh : en;
    if (GameObject* other = LangZhFlag ? en : zh) other->SetActive(false);
    if (!engine::Exists(group)) return;
    DemoMessageDialog = group->FindChild("DemoMessage");
    DemoHintDialog = group->FindChild("DemoHint");
    DemoLockDialog = group->FindChild("DemoLock");
    DemoZoomDialog = group->FindChild("DemoZoom");
    for (GameObject* d : {DemoMessageDialog, DemoHintDialog, DemoLockDialog, DemoZoomDialog})
        if (d) d->SetActive(false);
}

void PlayScript::UpdateSHowHintLockProc(float dtime)
{
    auto show = [](GameObject* o, bool on) {
        if (engine::Exists(o)) o->SetActive(on);
    };
    if (ShowDemoHintLockIdx == 0) {
        for (GameObject* d : {DemoMessageDialog, DemoHintDialog, DemoLockDialog, DemoZoomDialog}) show(d, false);
        return;
    }
    if (ShowDemoHintLockTime > 0.0f) ShowDemoHintLockTime -= dtime;
    if (ShowDemoHintLockTime > 0.0f) return;
    const bool lockAndZoom = ShowDemoHintLockIdx == 1;
    show(DemoLockDialog, lockAndZoom);
    show(DemoZoomDialog, lockAndZoom);
    show(DemoHintDialog, !lockAndZoom);
    show(DemoMessageDialog, !lockAndZoom);
    ShowDemoHintLockIdx = lockAndZoom ? 2 : 1;
    ShowDemoHintLockTime = 6.5f;
}

// ---------------------------------------------------------------------------------------------------------
// Buttons

void PlayScript::OnButtonLock(int res)
{
    if (!StartRunFlag || S().PlayScript.GameOverType > 0 || KeyBusyTime > 0.0f) return;
    if (S().MakeCube.CardSeledAmount == 0) return;
    SetButtonLockStatus(res == 0);
    KeyBusyTime = 0.75f;
}

void PlayScript::OnButtonHint()
{
    Log("OnButtonHint  ??");
    if (!StartRunFlag || S().PlayScript.GameOverType > 0 || S().MakeCube.CardSeledAmount == 0) return;
    Log("OnButtonHint");
    CheckRayTime = 0.25f;
    if (KeyBusyTime > 0.0f) return;
    SelMenuFunction = 4;
    KeyBusyTime = 0.35f;
}

void PlayScript::OnButtonReshuffle()
{
    Log("OnButtonReshuffle ??");
    if (!StartRunFlag || S().PlayScript.GameOverType > 0 || S().MakeCube.CardSeledAmount == 0) return;
    Log("OnButtonReshuffle");
    CheckRayTime = 0.25f;
    if (KeyBusyTime > 0.0f) return;
    SelMenuFunction = 5;
    KeyBusyTime = 1.75f;
}

void PlayScript::OnButtonAgain()
{
    CheckRayTime = 0.25f;
    if (KeyBusyTime > 0.0f) return;
    SelMenuFunction = 10;
    KeyBusyTime = 0.75f;
}

void PlayScript::OnButtonSound(bool flag)
{
    if (KeyBusyTime > 0.0f) return;
    S().MenuScript.SelSoundFlag = flag;
    S().PlayScript.SelSoundFlago = !flag;
    SetButtonSoundStatus();
    KeyBusyTime = 0.35f;
}

void PlayScript::OnButtonExit()
{
    Log("OnButton Exit  ??");
    if (KeyBusyTime > 0.0f) return;
    if (S().MenuScript.DemoRunFlag) {
        GetEngine().LoadScene("Menu");
        return;
    }
    S().MakeCube.ProgressWritedFlag = false;
    SelMenuFunction = 90;
    KeyBusyTime = 1.75f;
}

void PlayScript::OnButtonExitToMenu()
{
    Log("OnButton Exit to Menu ??");
    if (KeyBusyTime > 0.0f) return;
    GetEngine().LoadScene("Menu");
    KeyBusyTime = 1.75f;
}

} // namespace mj
