/*
 * Builds UI elements by filling a component and assigning it whole to the object, and keeps
 * full-screen containers at the right size. UiTextButton chains the other helpers on a single
 * object, so image, label and listener share one rect. Fill and Pin run at start and on every
 * update, which lets them follow a resized screen.
 */
#include "engine/UiBuild.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"

#include <utility>

namespace engine {

GameObject* UiNode(Engine& engine, GameObject* parent, const std::string& name, Vec2 size, Vec2 anchor,
                   Vec3 localPosition)
{
    GameObject* o = engine.CreateObject(name, parent);
    RectTransform r;
    r.anchor = anchor;
    r.size = size;
    o->rect = r;
    o->SetLocalPosition(localPosition);
    return o;
}

void SetImage(GameObject* element, Vec4 color, float cornerRadius, const std::string& sprite)
{
    // Starts from defaults and replaces the element's whole image, so nothing set on an earlier
    // one survives.
    Image img;
    img.color = color;
    img.cornerRadius = cornerRadius;
    img.sprite = sprite;
    element->image = img;
}

void SetLabel(GameObject* element, const std::string& text, float fontSize, Vec4 color, TextAlign align, bool bold,
              Vec4 outline)
{
    Text t;
    t.text = text;
    t.fontSize = fontSize;
    t.color = color;
    t.align = align;
    t.bold = bold;
    t.outline = outline;
    element->text = t;
}

void SetOnClick(GameObject* element, std::function<void()> listener)
{
    // A fresh Button drops the listeners of an earlier call instead of adding to them.
    Button b;
    b.onClick.push_back(std::move(listener));
    element->button = b;
}

GameObject* UiTextButton(Engine& engine, GameObject* parent, const std::string& name, Vec2 size, Vec2 anchor,
                         Vec3 localPosition, const TextButtonLook& look, const std::string& label,
                         std::function<void()> listener)
{
    GameObject* b = UiNode(engine, parent, name, size, anchor, localPosition);
    SetImage(b, look.color, look.cornerRadius);
    SetLabel(b, label, look.fontSize, look.labelColor, TextAlign::Center, true, Vec4(0.0f, 0.0f, 0.0f, 0.35f));
    SetOnClick(b, std::move(listener));
    return b;
}

void FillParentRect::Fill()
{
    GameObject& o = Object();
    // Without a parent, or with a parent that has no rect, the size stays as it was.
    if (o.rect && o.Parent() && o.Parent()->rect) o.rect->size = o.Parent()->rect->size;
}

void PinToScreen::Pin()
{
    GameObject& o = Object();
    GameObject* root = &o;
    while (root->Parent()) root = root->Parent();
    if (o.rect && root->rect) o.rect->size = root->rect->size;
    const Engine& e = GetEngine();
    // The world position is set, so any offset of the parents is cancelled. It is the centre of
    // the element: a 1080 by 1920 screen gives (540, 960).
    o.SetPosition(Vec3(e.ScreenWidth() * 0.5f, e.ScreenHeight() * 0.5f, 0.0f));
}

} // namespace engine
