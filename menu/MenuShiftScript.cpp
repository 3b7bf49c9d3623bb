/*
 * Turns eight theme buttons round a row of eight fixed slots. PbThemesShiftIdx in the shared state
 * gives the slot of each button, and PbThemesOrgPos the place of each slot in the panel, with slot
 * 4 in the centre at x = 0. Start resets that map, builds the buttons and shifts the map until the
 * stored theme is centred. An arrow press changes the map at once and starts a slide, which Update
 * carries on until PlaceAll sets the buttons exactly on their slots. MenuScript reads the same map
 * to learn the chosen theme.
 */
#include "menu/MenuShiftScript.h"

#include <cmath>
#include <vector>

namespace mj {

using engine::GameObject;
using engine::Vec3;

namespace {

// Moves `o` one place earlier among its parent's children, so that the child that was last stays last.
void LowerSiblingIndex(GameObject* o)
{
    GameObject* parent = o->Parent();
    if (!parent) return;
    const auto& kids = parent->Children();
    int place = -1;
    for (int i = 0; i < static_cast<int>(kids.size()); ++i)
        if (kids[static_cast<size_t>(i)] == o) place = i;
    // Nothing to do for a child that is already first or was not found.
    if (place <= 0) return;
    // Taking every child from just before `o` to its end out and back in moves them behind it.
    std::vector<GameObject*> behind(kids.begin() + place - 1, kids.end());
    // Works on a copy, because SetParent changes the list being walked. From A, Mark, o only Mark
    // is taken out and added again, which gives A, o, Mark.
    for (GameObject* c : behind) {
        if (c == o) continue;
        c->SetParent(nullptr, false);
        c->SetParent(parent, false);
    }
}

} // namespace

GameObject* MenuShiftScript::Panel() const { return GetEngine().Find(PanelPath); }

void MenuShiftScript::Start()
{
    MainManager = GetEngine().Find("Player");
    // MenuScript::ReadSetting must have filled SelThemes by now, or the carousel would open on a
    // stale theme.
    S().MenuShiftScript.PbThemesStartIdx = S().MenuScript.SelThemes;
    InitThemesVal();
    InitThemesMenuObject();
    FixedShiftInitLoc();
}

void MenuShiftScript::InitThemesVal()
{
    PbThemesObject.fill(nullptr);
    PbThemesOrgPos.fill(Vec3(0.0f));
    auto& idx = S().MenuShiftScript.PbThemesShiftIdx;
    for (int i = 0; i < PbThemesShiftMax; ++i) idx[static_cast<size_t>(i)] = i;
}

void MenuShiftScript::InitThemesMenuObject()
{
    GameObject* panel = Panel();
    if (!panel) return;
    for (int b = 0; b < PbThemesShiftMax; ++b) {
        const size_t k = static_cast<size_t>(b);
        // Slot positions are laid out whether or not the template is there.
        PbThemesOrgPos[k] = Vec3(static_cast<float>(b - 4) * SlotSpacing, 0.0f, 0.0f);
        GameObject* button = Res().Instantiate(ButtonTemplate);
        if (!button) continue;
        button->SetName("PbThemes" + std::to_string(b));
        button->SetParent(panel, false);
        button->SetLocalPosition(PbThemesOrgPos[k]);
        button->SetLocalScale(Vec3(ButtonScale));
        if (!button->image) button->image.emplace();
        button->image->sprite = std::string("Menu/Themes/") + PictureNames[k];
        if (!button->button) button->button.emplace();
        // The name is read at the press, and TaskOnClick gets the button number from its end.
        button->button->onClick.push_back([this, button] { TaskOnClick(button->Name()); });
        // A new button arrives behind CenterMark. Stepping it back once each time keeps the
        // buttons in number order with the mark last.
        LowerSiblingIndex(button);
        if (GameObject* t = button->FindChild("Text"); t && t->text)
            t->text->text = (S().StartScript.LangZhFlag ? "主題 " : "Theme ") + std::to_string(b + 1);
        PbThemesObject[k] = button;
    }
}

void MenuShiftScript::FixedShiftInitLoc()
{
    // Eight shifts are a full turn, so the count is taken modulo 8; this also keeps a wild stored
    // theme from running billions of shifts.
    const long long turns = static_cast<long long>(S().MenuShiftScript.PbThemesStartIdx) + 4;
    const long long count = turns <= 0 ? 0 : turns % PbThemesShiftMax;
    for (long long i = 0; i < count; ++i) ValShiftRight();
    PlaceAll();
}

void MenuShiftScript::PlaceAll()
{
    const auto& idx = S().MenuShiftScript.PbThemesShiftIdx;
    for (int b = 0; b < PbThemesShiftMax; ++b) {
        GameObject* o = PbThemesObject[static_cast<size_t>(b)];
        if (engine::Exists(o)) o->SetLocalPosition(PbThemesOrgPos[static_cast<size_t>(idx[static_cast<size_t>(b)])]);
    }
}

// Gives each button the slot of the one before it: 0, 1, ..., 7 becomes 7, 0, ..., 6. The buttons
// thus move one slot to the left on screen, and the one in slot 0 wraps round to slot 7.
void MenuShiftScript::ValShiftRight()
{
    auto& idx = S().MenuShiftScript.PbThemesShiftIdx;
    const int last = idx[7];
    for (int i = 7; i >= 1; --i) idx[static_cast<size_t>(i)] = idx[static_cast<size_t>(i - 1)];
    idx[0] = last;
}

void MenuShiftScript::ValShiftLeft()
{
    auto& idx = S().MenuShiftScript.PbThemesShiftIdx;
    const int first = idx[0];
    for (int i = 0; i < 7; ++i) idx[static_cast<size_t>(i)] = idx[static_cast<size_t>(i + 1)];
    idx[7] = first;
}

void MenuShiftScript::OnButtonThemesRight()
{
    // A press during a slide is dropped, so the buttons never have more than one slot to travel.
    if (ThemesShiftTime > 0.0f || S().MenuScript.MainPage != 0) return;
    // The map changes before anything moves, so a game started in mid-slide already uses the new
    // theme.
    ValShiftRight();
    ThemesShiftArrow = 1;
    KeyBusyTime = 0.2f;
    ThemesShiftTime = SlideTime;
}

void MenuShiftScript::OnButtonThemesLeft()
{
    if (ThemesShiftTime > 0.0f || S().MenuScript.MainPage != 0) return;
    ValShiftLeft();
    // 2 tells Slide that the buttons travel to the right, 1 that they travel to the left.
    ThemesShiftArrow = 2;
    KeyBusyTime = 0.2f;
    ThemesShiftTime = SlideTime;
}

void MenuShiftScript::TaskOnClick(const std::string& selectedName)
{
    if (KeyBusyTime > 0.0f) return;
    if (selectedName.empty() || selectedName[0] != 'P') return;
    KeyBusyTime = 0.2f;
    auto digit = [&](size_t i) {
        const char c = selectedName[i];
        return c >= '0' && c <= '9' ? c - '0' : -1;
    };
    int number = -1;
    if (selectedName.size() == 9) {
        // "PbThemes" has eight characters, so the number starts at index 8: "PbThemes3" gives 3
        // and a two-digit "PbThemes12" gives 12. Anything else sends -1.
        number = digit(8);
    } else if (selectedName.size() == 10) {
        const int hi = digit(8), lo = digit(9);
        number = hi < 0 || lo < 0 ? -1 : hi * 10 + lo;
    }
    GetEngine().SendMessage(MainManager, "SeledObject", number);
}

int MenuShiftScript::CenteredTheme() const { return 7 - S().MenuShiftScript.PbThemesShiftIdx[3]; }

void MenuShiftScript::Update()
{
    const float dt = DeltaTime();
    if (KeyBusyTime >= 0.0f) KeyBusyTime -= dt;
    Slide(dt);
}

void MenuShiftScript::Slide(float dt)
{
    // The arrow keeps its value after a slide; the spent timer is what ends the movement.
    if (ThemesShiftArrow == 0 || ThemesShiftTime <= 0.0f) return;
    ThemesShiftTime -= dt;
    // The step is in world units; the slots are in the panel's units.
    float scale = 1.0f;
    if (GameObject* panel = Panel()) scale = std::fabs(panel->LossyScale().x);
    // Dividing by the panel's scale keeps the speed on screen the same at any canvas size; a scale
    // near zero counts as 1 to avoid dividing by it.
    const float step = dt * SlideSpeed / (scale > 1e-6f ? scale : 1.0f);
    const auto& idx = S().MenuShiftScript.PbThemesShiftIdx;
    for (int b = 0; b < PbThemesShiftMax; ++b) {
        GameObject* o = PbThemesObject[static_cast<size_t>(b)];
        if (!engine::Exists(o)) continue;
        const Vec3 target = PbThemesOrgPos[static_cast<size_t>(idx[static_cast<size_t>(b)])];
        const Vec3 at = o->LocalPosition();
        // Only buttons on the side they move from slide; the one that wraps round waits.
        const bool moves = ThemesShiftArrow == 1 ? at.x > target.x : at.x < target.x;
        // MoveTowards stops at the target, so a long frame cannot carry a button past its slot.
        if (moves) o->SetLocalPosition(engine::MoveTowards(at, target, step));
    }
    // Brings the wrapped button to its new end and corrects those that had not quite arrived when
    // the time ran out.
    if (ThemesShiftTime <= 0.0f) PlaceAll();
}

} // namespace mj
