/*
 * Counts a tenth of a second down, then moves the shared RunStep from Waiting over LoadDue to
 * LoadDone.
 */
#include "startup/MidScript.h"

namespace mj {

const char* MidScript::SceneForTheme(int theme)
{
    if (theme == 0) return "MainGame_Pavilion";
    if (theme == 1) return "MainGame_Paradise";
    return "MainGame_Fram";
}

void MidScript::Start()
{
    StepCount = 0.1f;
    SelThemes = S().MenuScript.SelThemes;
    S().MidScript.RunStep = MidStep::Waiting;
}

void MidScript::Update()
{
    if (StepCount >= 0.0f) StepCount -= DeltaTime();
    MidStep& runStep = S().MidScript.RunStep;
    if (runStep == MidStep::LoadDue) {
        // Set before the load, so a further Update in this scene does not ask for it again.
        runStep = MidStep::LoadDone;
        GetEngine().LoadScene(SceneForTheme(SelThemes));
    } else if (runStep == MidStep::Waiting && StepCount <= 0.0f) {
        // The load follows one frame later.
        runStep = MidStep::LoadDue;
    }
}

} // namespace mj
