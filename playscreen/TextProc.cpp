/*
 * Turns three named messages into text instances that are created or destroyed, and moves the
 * living ones each frame. The two child pointers are the link: a message sets them, and Update
 * skips one whose object does not exist. The new-record text follows a clock, while the game-over
 * text moves until it reaches its end height.
 */
#include "playscreen/TextProc.h"

namespace mj {

using engine::Vec3;

void TextProc::Awake()
{
    OnMessage("CreateNewRecord", [this](const std::string& s) { CreateNewRecord(s); });
    OnMessage("CreateGameOver", [this](const std::string& s) { CreateGameOver(s); });
    OnMessage("DestroyGameOver", [this](const std::string& s) { DestroyGameOver(s); });
}

void TextProc::CreateNewRecord(const std::string&)
{
    Log("Create new record text!\n");
    childNewRecordObj = Res().Instantiate(NewRecordObj, NewRecordObjStartPosition, quatAng);
}

void TextProc::CreateGameOver(const std::string&)
{
    Log("Create game over!\n");
    childGemaOverObj = Res().Instantiate(GemaOverObj, GemaOverObjStartPosition, quatAng);
}

void TextProc::DestroyGameOver(const std::string&)
{
    if (engine::Exists(childGemaOverObj)) GetEngine().Destroy(childGemaOverObj);
    childGemaOverObj = nullptr;
}

void TextProc::Update()
{
    const float dt = DeltaTime();
    if (engine::Exists(childNewRecordObj)) {
        NewRecordCurrentTime += dt;
        // The 5.5 test stands before the 3.0 test because a clock of 6 passes both, and the text
        // would then move on instead of being destroyed. From 1 to 3 seconds no branch matches and
        // the text rests.
        if (NewRecordCurrentTime < 1.0f) {
            Log("p1!\n");
            // Height alone decides arrival; setting the exact end position afterwards removes the
            // overshoot of a long frame.
            if (childNewRecordObj->Position().y > NewRecordObjEndPosition.y)
                childNewRecordObj->TranslateLocalAxes(Vec3(0.0f, NewRecordObjSpeed.y * dt, 0.0f));
            else childNewRecordObj->SetPosition(NewRecordObjEndPosition);
        } else if (NewRecordCurrentTime > 5.5f) {
            Log("p3!\n");
            GetEngine().Destroy(childNewRecordObj);
            childNewRecordObj = nullptr;
        } else if (NewRecordCurrentTime > 3.0f) {
            Log("p2!\n");
            childNewRecordObj->TranslateLocalAxes(Vec3(0.0f, -NewRecordObjSpeed.y * dt, 0.0f));
        }
    }
    if (engine::Exists(childGemaOverObj)) {
        if (childGemaOverObj->Position().y > GemaOverObjEndPosition.y)
            childGemaOverObj->TranslateLocalAxes(Vec3(GemaOverObjSpeed.x * dt, GemaOverObjSpeed.y * dt, 0.0f));
        else childGemaOverObj->SetPosition(GemaOverObjEndPosition);
    }
}

} // namespace mj
