/*
 * Hands the resource system a set of builder functions, one per template path, and one painter per
 * map picture, so that a scene gets its objects by path without asset files. The builders share
 * two small helpers, one for an object with a mesh and one for an object with text, and assemble
 * pins, buttons and titles from them. The map painter receives its pin positions from the same
 * built-in table the map script places its pins by, which keeps picture and pins together.
 */
#include "levelselect/LevelMapObjects.h"

#include "art/LevelMapArt.h"
#include "catalogue/ThemeNames.h"
#include "engine/Engine.h"
#include "levelselect/LevelMapScript.h"
#include "levelselect/LevelMapTable.h"
#include "state/SharedState.h"

#include <string>
#include <string_view>

namespace mj {

namespace {

using engine::Vec2;
using engine::Vec3;

// Loads the materials by path when the object is built, so they must be registered by then. The
// renderer is filled in first and assigned to the object whole. Flat quads pass false for shadow,
// and the needle keeps the default.
engine::GameObject* MeshObject(engine::Engine& e, const std::string& name, engine::GameObject* parent,
                               const std::string& mesh, const std::vector<std::string>& materials, bool shadow = true)
{
    engine::GameObject* o = e.CreateObject(name, parent);
    engine::MeshRenderer mr;
    mr.mesh = mesh;
    for (const std::string& m : materials) mr.materials.push_back(e.GetResources().LoadMaterial(m));
    mr.castShadow = shadow;
    o->meshRenderer = mr;
    return o;
}

// The text may stay empty here: a pin's two texts get their content from LevelMapScript once the
// pin has its number.
engine::GameObject* SceneText(engine::Engine& e, const std::string& name, engine::GameObject* parent, Vec3 at,
                              float size, const engine::Vec4& color, const engine::Vec4& outline,
                              const std::string& text = "")
{
    engine::GameObject* o = e.CreateObject(name, parent);
    o->SetLocalPosition(at);
    engine::Text t;
    t.text = text;
    t.fontSize = size;
    t.color = color;
    t.bold = true;
    t.outline = outline;
    o->text = t;
    return o;
}

// All three heads are created visible, and LevelMapScript::SetPushPinStatus hides the ones that do
// not apply. It finds heads and texts by their child names, so a name changed here must change
// there too.
engine::GameObject* MakePin(engine::Engine& e)
{
    // Local frame: the needle's tip at the origin, the head's centre at (0, 1.95, 0); the pin leans
    // a little to the right.
    engine::GameObject* root = MeshObject(e, "PushPins", nullptr, "LevelMap/PinNeedle",
                                          {"Materials/LevelMap/PinMetal"});
    root->SetLocalEulerAngles(Vec3(0.0f, 0.0f, -8.0f));
    engine::BoxCollider box;
    // The box reaches from y = -0.1 to 2.0 and from x = -0.65 to 0.65. That takes in the largest
    // head, radius 0.56 around y = 1.38 (0.82 to 1.94), so a press on the head hits the pin.
    box.center = Vec3(0.0f, 0.95f, 0.0f);
    box.size = Vec3(1.3f, 2.1f, 1.3f);
    root->boxCollider = box;

    engine::GameObject* shadow = MeshObject(e, "Shadow", root, "LevelMap/Quad", {"Materials/LevelMap/PinShadow"},
                                            false);
    // A larger z is farther from the viewer, so the shadow lies behind the needle and the heads.
    shadow->SetLocalPosition(Vec3(0.35f, 0.02f, 1.5f));
    shadow->SetLocalScale(Vec3(1.4f, 0.5f, 1.0f));

    const Vec3 head(0.0f, 1.38f, 0.0f);
    struct LookDef {
        const char* name;
        const char* material;
        float radius;
    };
    const LookDef looks[3] = {{"PushPin0", "Materials/LevelMap/PinIvory", 0.5f},
                              {"PushPin1", "Materials/LevelMap/PinRed", 0.56f},
                              {"PushPin2", "Materials/LevelMap/PinGreen", 0.5f}};
    for (const LookDef& l : looks) {
        engine::GameObject* o = MeshObject(e, l.name, root, "LevelMap/Quad", {l.material}, false);
        o->SetLocalPosition(head);
        o->SetLocalScale(Vec3(l.radius * 2.0f));
        if (std::string(l.name) == "PushPin1") {
            // The glow is a child of the red head and so disappears with it. It also inherits the
            // head's scale: 2 * 0.56 * 2.9 makes it about 3.25 units wide in the pin's frame.
            engine::GameObject* glow = MeshObject(e, "Glow", o, "LevelMap/Quad", {"Materials/LevelMap/PinGlow"}, false);
            glow->SetLocalPosition(Vec3(0.0f, 0.0f, 1.2f));
            glow->SetLocalScale(Vec3(2.9f));
        }
    }
    // Both texts hang on the root and not on a head, so they stay when heads are hidden. The
    // negative z puts them in front.
    SceneText(e, "NameText", root, head + Vec3(0.0f, 0.0f, -0.9f), 0.56f, engine::Vec4(1.0f),
              engine::Vec4(0.1f, 0.12f, 0.2f, 0.75f));
    SceneText(e, "ValText", root, Vec3(0.8f, 1.95f, -0.9f), 0.45f, engine::Vec4(1.0f, 0.9f, 0.35f, 1.0f),
              engine::Vec4(0.0f, 0.0f, 0.0f, 0.8f));
    return root;
}

// A world-space button of the browsers: a picture on a quad with a collider, named "<name>(Clone)".
engine::GameObject* WorldButton(engine::Engine& e, const std::string& name, Vec2 size)
{
    engine::GameObject* o = MeshObject(e, name + "(Clone)", nullptr, "LevelMap/Quad", {"Materials/Level/" + name},
                                       false);
    o->SetLocalScale(Vec3(size, 1.0f));
    engine::BoxCollider box;
    // The collider is given in the quad's own units and grows with the object's scale, so
    // pblv_left is pressed over 1.5 by 0.75.
    box.size = Vec3(1.0f, 1.0f, 0.2f);
    o->boxCollider = box;
    return o;
}

// The plate is a child with its own scale, so that the text beside it is not stretched. The text
// is half as high as the plate (0.5 for a height of 1.0) and sits slightly in front of it.
engine::GameObject* WorldTitle(engine::Engine& e, const std::string& name, const std::string& text, Vec2 size)
{
    engine::GameObject* o = e.CreateObject(name + "(Clone)");
    engine::GameObject* plate = MeshObject(e, "Plate", o, "LevelMap/Quad", {"Materials/Level/pblv_title"}, false);
    plate->SetLocalScale(Vec3(size, 1.0f));
    SceneText(e, "Text", o, Vec3(0.0f, 0.0f, -0.05f), size.y * 0.5f, engine::Vec4(1.0f, 0.95f, 0.8f, 1.0f),
              engine::Vec4(0.2f, 0.1f, 0.05f, 0.8f), text);
    return o;
}

// Without a shared state in the engine the answer is false, which gives English titles.
bool ZhOf(const engine::Engine& e)
{
    const auto* s = e.Context<SharedState>();
    return s && s->StartScript.LangZhFlag;
}

} // namespace

// Fields 1 and 2 hold hundredths: "0350" becomes 3.5. The row filter must stay the same as in
// LevelMapScript::FileToPos, or the painted road and the pins would no longer match.
std::vector<Vec2> LevelMapPins(int theme)
{
    std::vector<Vec2> pins;
    for (std::string_view row : LevelMapTable::Table(theme)) {
        std::vector<std::string_view> f;
        size_t from = 0;
        for (size_t at; (at = row.find(',', from)) != std::string_view::npos; from = at + 1)
            f.push_back(row.substr(from, at - from));
        // The loop stops at the last comma, so the field after it is added here. An empty row
        // yields one empty field and is dropped by the next check.
        f.push_back(row.substr(from));
        if (f.size() < 4) continue;
        pins.push_back(Vec2(LevelMapScript::String4ToFloat(f[1]), LevelMapScript::String4ToFloat(f[2])));
    }
    return pins;
}

void RegisterLevelMapObjects(engine::Resources& res)
{
    art::RegisterLevelMapArt(res);

    // The builders run after this loop has ended, so they capture t by value.
    for (int t = 0; t < 8; ++t) {
        const std::string path = "BackGround/Themes" + std::to_string(t);
        res.RegisterTexture(path, [t] { return art::DrawLevelMap(t, LevelMapPins(t)); });
        res.RegisterTemplate(path, [t](engine::Engine& e) {
            engine::GameObject* root = e.CreateObject("Themes" + std::to_string(t));
            engine::GameObject* pic = MeshObject(e, "Picture", root, "LevelMap/Quad",
                                                 {"Materials/LevelMap/Themes" + std::to_string(t)}, false);
            pic->SetLocalPosition(Vec3(art::kMapCentre, art::kMapZ));
            pic->SetLocalScale(Vec3(art::MapWorldSize(), 1.0f));
            // Every camera clears its viewport, so the map camera draws the picture itself; the back
            // camera stays switched off and only follows the screen's shape.
            engine::GameObject* cam = e.CreateObject("Back Camera", root);
            // The camera stands over the same centre as the picture, so both have to move
            // together.
            cam->SetLocalPosition(Vec3(art::kMapCentre, -15.0f));
            engine::Camera camera;
            camera.enabled = false;
            camera.depth = -1;
            cam->camera = camera;
            return root;
        });
    }

    res.RegisterTemplate("Level/PushPins", [](engine::Engine& e) { return MakePin(e); });

    struct WorldDef {
        const char* name;
        Vec2 size;
    };
    const WorldDef defs[4] = {{"pblv_left", Vec2(1.5f, 0.75f)},
                              {"pblv_right", Vec2(1.5f, 0.75f)},
                              {"pblv_menu", Vec2(0.75f, 0.75f)},
                              {"pblv_random", Vec2(0.75f, 0.75f)}};
    for (const WorldDef& d : defs) {
        // Name and size are copied because defs is gone by the time a template is instantiated.
        const std::string name = d.name;
        const Vec2 size = d.size;
        res.RegisterTemplate("Level/" + name, [name, size](engine::Engine& e) { return WorldButton(e, name, size); });
    }
    // The language is looked up inside the builder, so a title follows the setting at the moment
    // it is created, not at registration.
    res.RegisterTemplate("Level/pblv_randomtile", [](engine::Engine& e) {
        return WorldTitle(e, "pblv_randomtile", ZhOf(e) ? "隨機關卡" : "Random Levels", Vec2(4.2f, 1.0f));
    });
    for (int t = 0; t < 4; ++t)
        res.RegisterTemplate("Level/LevelView4Fix/lv_" + std::to_string(t + 1), [t](engine::Engine& e) {
            // Paths count from 1 and themes from 0: lv_1 shows the name of theme 0.
            return WorldTitle(e, "lv_" + std::to_string(t + 1), ThemeNameOf(t, ZhOf(e)), Vec2(4.2f, 0.9f));
        });
}

} // namespace mj
