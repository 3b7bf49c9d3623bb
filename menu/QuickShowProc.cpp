/*
 * Start derives the slot number from the camera's own name and uses it to find the tile parent,
 * while the two messages registered in Awake update the slot later.
 */
#include "menu/QuickShowProc.h"

#include <algorithm>

namespace mj {

void QuickShowProc::Awake()
{
    childCubeObj.fill(nullptr);
    OnMessage("CreateLevel", [this](int n) { CreateLevel(n); });
    OnMessage("RemoveCube", [this](int n) { RemoveCube(n); });
}

void QuickShowProc::Start()
{
    const std::string& name = Object().Name();
    // Reads one digit only: "L3 Camera" gives 3, and a name shorter than two characters gives -1.
    Sid = name.size() >= 2 ? name[1] - '0' : -1;
    Log("name " + name + " " + std::to_string(Sid));
    MjMastObj = GetEngine().Find("MjMastObj" + std::to_string(Sid));
    SelThemes = S().MenuScript.SelThemes;
    if (target) Object().SetPosition(target->Position() + engine::Vec3(0.0f, 7.5f, -10.0f));
}

void QuickShowProc::CreateLevel(int n)
{
    if (n < 0) {
        Level1 = -1;
        return;
    }
    Log("CreateLevel " + std::to_string(n));
    // Stored counting from 1, so level 0 becomes 1; a negative n clears it to -1.
    Level1 = n + 1;
}

void QuickShowProc::RemoveCube(int /*unused*/)
{
    const int count = std::clamp(CardDefAmount, 0, ChildMax);
    for (int i = 0; i < count; ++i) {
        engine::GameObject*& o = childCubeObj[static_cast<size_t>(i)];
        if (engine::Exists(o)) GetEngine().Destroy(o);
        o = nullptr;
    }
}

} // namespace mj
