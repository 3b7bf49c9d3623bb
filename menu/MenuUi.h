// What the menu's screens are built from: their colours and a builder of rects, full-screen layers,
// input blockers and buttons in the menu's look (a soft shadow, a rounded face with a lighter upper band,
// a bold label). The main menu and its panels (saved games, statistics, settings) share it.
#pragma once

#include "engine/Engine.h"
#include "engine/UiBuild.h"
#include "state/UiColours.h"

#include <algorithm>
#include <functional>
#include <string>

namespace mj::menu_ui {

using engine::Engine;
using engine::GameObject;
using engine::TextAlign;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
using namespace ui_colours;

// Colours, shared in spirit with the play screen's display.
inline const Vec4 kDialog{0.09f, 0.13f, 0.25f, 1.0f};
inline const Vec4 kCaption{0.78f, 0.85f, 0.97f, 1.0f};
inline const Vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline const Vec4 kPlay{0.95f, 0.56f, 0.13f, 1.0f};
inline const Vec4 kContinue{0.20f, 0.52f, 0.92f, 1.0f};
inline const Vec4 kHelp{0.45f, 0.36f, 0.78f, 1.0f};
inline const Vec4 kYes{0.16f, 0.62f, 0.45f, 1.0f};
inline const Vec4 kNo{0.33f, 0.38f, 0.50f, 1.0f};
inline const Vec4 kStatistics{0.10f, 0.58f, 0.60f, 1.0f};
inline const Vec4 kSettings{0.36f, 0.45f, 0.62f, 1.0f};
inline const Vec4 kRowStripe{1.0f, 1.0f, 1.0f, 0.06f};

class UiBuilder {
public:
    UiBuilder(Engine& e, bool zh) : e_(e), zh_(zh) {}

    const char* Pick(const char* en, const char* zh) const { return zh_ ? zh : en; }
    bool Zh() const { return zh_; }
    Engine& GetEngine() const { return e_; }

    GameObject* Rect(const std::string& name, GameObject* parent, Vec2 anchor, Vec2 pos, Vec2 size)
    {
        return engine::UiNode(e_, parent, name, size, anchor, Vec3(pos, 0.0f));
    }
    GameObject* Rect(const std::string& name, GameObject* parent, Vec2 pos, Vec2 size)
    {
        return Rect(name, parent, Vec2(0.5f), pos, size);
    }
    GameObject* Full(const std::string& name, GameObject* parent, Vec2 size)
    {
        GameObject* o = Rect(name, parent, Vec2(0.0f), size);
        o->AddScript<engine::FillParentRect>();
        return o;
    }
    // A full-screen layer that takes every press meant for what lies under an overlay.
    GameObject* Blocker(GameObject* parent, float alpha)
    {
        GameObject* o = Rect("Dim", parent, Vec2(0.0f), Vec2(6000.0f, 8000.0f));
        engine::SetImage(o, Vec4(0.0f, 0.0f, 0.0f, alpha), 0.0f);
        engine::SetOnClick(o, [] {});
        return o;
    }
    // A button: a soft shadow, a rounded face with a lighter upper band, and a bold label. The root
    // holds the click area, so hiding it hides everything.
    GameObject* Button(const std::string& name, GameObject* parent, Vec2 anchor, Vec2 pos, Vec2 size, Vec4 color,
                       const std::string& label, float fontSize, std::function<void()> f)
    {
        GameObject* o = Rect(name, parent, anchor, pos, size);
        engine::SetOnClick(o, std::move(f));
        const float radius = std::min(size.y * 0.5f, 44.0f);
        engine::SetImage(Rect("Shadow", o, Vec2(0.0f, -9.0f), size), Vec4(0.0f, 0.0f, 0.0f, 0.35f), radius);
        engine::SetImage(Rect("Face", o, Vec2(0.0f), size), color, radius);
        engine::SetImage(Rect("Gloss", o, Vec2(0.0f, size.y * 0.2f), Vec2(size.x - 24.0f, size.y * 0.48f)),
                         Vec4(1.0f, 1.0f, 1.0f, 0.13f), radius - 8.0f);
        engine::SetLabel(Rect("Label", o, Vec2(0.0f, 2.0f), size), label, fontSize, kWhite, TextAlign::Center, true,
                         Vec4(0.0f, 0.0f, 0.0f, 0.45f));
        return o;
    }

private:
    Engine& e_;
    bool zh_;
};

} // namespace mj::menu_ui
