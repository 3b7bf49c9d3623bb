/*
 * Slides the message as a timed state machine: Start looks the text up once, then each Update
 * takes the shared start flag, counts RunTime down and runs one step. The flag is taken in any
 * step, so a new message restarts the slide from the resting place.
 */
#include "playscreen/PlayHintLevelMess.h"

namespace mj {

void PlayHintLevelMess::Start()
{
    LevelMessText1 = GetEngine().Find("LevelMess");
    LevelMessTextMesh1 = engine::Exists(LevelMessText1) && LevelMessText1->text ? &*LevelMessText1->text : nullptr;
}

void PlayHintLevelMess::Update()
{
    const float dt = DeltaTime();
    auto& shared = S().PlayHintLevelMess;
    if (shared.StartFlag) {
        shared.StartFlag = false;
        RunStep = LevelMessStep::Show;
    }
    if (RunTime >= 0.0f) RunTime -= dt;
    if (!engine::Exists(LevelMessText1)) return;

    switch (RunStep) {
    case LevelMessStep::Show:
        if (LevelMessTextMesh1) LevelMessTextMesh1->text = shared.String;
        LevelMessText1->SetPosition(RestPos);
        RunTime = 1.75f;
        NewPos = DropPos;
        RunStep = LevelMessStep::Drop;
        break;
    case LevelMessStep::Drop:
        // At 4.5 units per second the 5 units take about 1.1 s, so the text stands still for the
        // remaining 0.6 s or so.
        LevelMessText1->SetPosition(engine::MoveTowards(LevelMessText1->Position(), NewPos, 4.5f * dt));
        if (RunTime <= 0.0f) {
            RunTime = 1.0f;
            NewPos = RestPos;
            RunStep = LevelMessStep::Rise;
        }
        break;
    case LevelMessStep::Rise:
        LevelMessText1->SetPosition(engine::MoveTowards(LevelMessText1->Position(), NewPos, 7.0f * dt));
        if (RunTime <= 0.0f) {
            RunTime = 1.0f;
            RunStep = LevelMessStep::Rested;
        }
        break;
    default: break;
    }
}

} // namespace mj
