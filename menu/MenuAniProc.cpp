/*
 * Swings the menu's camera around a point and builds one pile of tiles there. Awake fixes the
 * point and the camera's place, which Start needs for the pile and the first turn. CreateLevel
 * works in two stages: ParseGrid turns the text into marks and extents, and CreateCube makes tiles
 * from them. Update then alternates two countdowns, one for each direction.
 */
#include "menu/MenuAniProc.h"

#include "catalogue/LevelTable0.h"

#include <algorithm>
#include <cstring>

namespace mj {

using engine::GameObject;
using engine::Vec3;

void MenuAniProc::Awake()
{
    childCubeObj.fill(nullptr);
    std::memset(childCubeObjLoc, 0, sizeof childCubeObjLoc);
    // Without a target the point stays at the origin. It is read once, so moving the target later
    // has no effect on the swing.
    if (target) TarPos = target->Position();
    GameObject& cam = Object();
    cam.SetPosition(TarPos + Vec3(0.0f, -3.5f, -3.5f));
    cam.SetRotation(engine::LookRotation(TarPos - cam.Position()));
}

void MenuAniProc::Start()
{
    CreateLevel(1);
    // Starts the swing 45 degrees to one side. Each direction then covers 7 * 10 = 70 degrees, so
    // the camera travels between about -45 and +25.
    Object().RotateAround(TarPos, Vec3(0.0f, 0.0f, -1.0f), 45.0f);
    CamRotRTime = SwingTime;
}

void MenuAniProc::Update()
{
    const float dt = DeltaTime();
    GameObject& cam = Object();
    if (CamRotRTime > 0.0f) {
        CamRotRTime -= dt;
        // Each countdown starts the other as it runs out, which keeps the swing going; with both
        // at 0 the camera would stand still.
        if (CamRotRTime <= 0.0f) CamRotLTime = SwingTime;
        cam.RotateAround(TarPos, Vec3(0.0f, 0.0f, 1.0f), SwingSpeed * dt);
    }
    if (CamRotLTime > 0.0f) {
        CamRotLTime -= dt;
        if (CamRotLTime <= 0.0f) CamRotRTime = SwingTime;
        cam.RotateAround(TarPos, Vec3(0.0f, 0.0f, -1.0f), SwingSpeed * dt);
    }
}

void MenuAniProc::CreateLevel(int n)
{
    CopyLevelBuffer(n);
    CreateCube();
}

void MenuAniProc::CopyLevelBuffer(int n)
{
    const auto& table = LevelTable0::TabDef();
    // A number outside the table becomes an empty text, which yields no tiles.
    ParseGrid(n >= 0 && n < LevelTable0::Entries ? table[static_cast<size_t>(n)] : std::string());
}

// Columns and rows count from 1, layers from 0, and the extents are one more than the size.
// "##-##+z" gives 4 tiles with DefMaxX 3, DefMaxY 3 and DefMaxZ 1.
void MenuAniProc::ParseGrid(const std::string& text)
{
    std::memset(childCubeObjLoc, 0, sizeof childCubeObjLoc);
    int column = 1, row = 1, layer = 0, count = 0;
    int rowWidth = 0, layerHeight = 0;
    bool ended = false;
    const size_t len = std::min(text.size(), static_cast<size_t>(TextMax));
    for (size_t i = 0; i < len && !ended; ++i) {
        const char ch = text[i];
        switch (ch) {
        case '#':
        case '@':
            // A mark outside the grid is dropped rather than written past it.
            if (column < GridX && row < GridY && layer < GridZ) {
                childCubeObjLoc[column][row][layer] = static_cast<unsigned char>(ch);
                ++count;
            }
            ++column;
            break;
        case '-':
            // Every row end overwrites the width, as every layer end does the height, so the last
            // ones decide the extents; a text needs rows and layers of equal size.
            rowWidth = column - 1;
            ++row;
            column = 1;
            break;
        case '+':
            ++layer;
            layerHeight = row;
            row = 1;
            column = 1;
            break;
        case 'z': ended = true; break;
        default: ++column; break;
        }
    }
    // Without the closing "z", for instance when the text is cut at TextMax, the depth is 0 and
    // CreateCube builds nothing.
    DefMaxZ = ended ? layer : 0;
    CardDefAmount = count;
    DefMaxX = rowWidth + 1;
    DefMaxY = layerHeight + 1;
}

void MenuAniProc::CreateCube()
{
    CreatedAmount = 0;
    // Centres the columns for both parities: a width of 2 gives steps of -0.5 and 0.5, a width of
    // 3 gives -1, 0 and 1.
    const float h = DefMaxX % 2 == 1 ? 0.5f : 1.0f;
    const int halfX = DefMaxX / 2, halfY = DefMaxY / 2;
    for (int layer = 0; layer < DefMaxZ && layer < GridZ; ++layer) {
        for (int k = 1; k <= DefMaxY - 1; ++k) {
            const int row = DefMaxY - k; // the first row of the text is built highest
            if (row < 0 || row >= GridY) continue;
            for (int c = 1; c <= DefMaxX - 1 && c < GridX; ++c) {
                if (CreatedAmount >= CardDefAmount || CreatedAmount >= ChildMax) return;
                const int mark = childCubeObjLoc[c][row][layer];
                if (mark != '#' && mark != '@') continue;
                const int r = GetEngine().GetRandom().Range(0, static_cast<int>(TabDefName.size()));
                float x = MasterStepX * (h + static_cast<float>(c - 1 - halfX));
                if (mark == '@') x -= 0.5f * MasterStepX;
                const float y = MasterStepY * (static_cast<float>(k - halfY - 1) + 0.7f);
                // Higher layers come nearer to the camera, which starts on the negative z side:
                // layer 0 lies at +0.2, layer 1 at 0, layer 2 at -0.2.
                const float z = MasterStepZ * static_cast<float>(1 - layer);
                GameObject* tile = Res().Instantiate(std::string("MjBox/") + TabDefName[static_cast<size_t>(r)],
                                                     TarPos + Vec3(x, y, z), engine::QuatIdentity());
                childCubeObj[static_cast<size_t>(CreatedAmount)] = tile;
                ++CreatedAmount;
            }
        }
    }
}

} // namespace mj
