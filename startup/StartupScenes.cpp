/*
 * Builds two scenes and registers their builders with the engine under the names "StartUp" and
 * "Mid". The first makes the start-up object if none exists, takes the language from the shared
 * state, puts up a splash and prepares the menu. The second holds only a black camera and an
 * object that carries its script.
 */
#include "startup/StartupScenes.h"

#include "menu/MenuScenes.h"
#include "startup/MidScript.h"
#include "startup/StartScript.h"

namespace mj {

namespace {

engine::GameObject* AddCamera(engine::Engine& e, const engine::Vec4& clearColor)
{
    engine::GameObject* cam = e.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->camera.emplace();
    cam->camera->clearColor = clearColor;
    return cam;
}

engine::GameObject* AddLabel(engine::Engine& e, engine::GameObject* canvas, const std::string& name,
                             const std::string& text, float y, float fontSize, bool bold)
{
    engine::GameObject* o = e.CreateObject(name, canvas);
    o->rect.emplace();
    // The box height follows the font size: 120 gives 192, 52 gives 83.2.
    o->rect->size = engine::Vec2(1000.0f, fontSize * 1.6f);
    o->SetLocalPosition(engine::Vec3(0.0f, y, 0.0f));
    o->text.emplace();
    o->text->text = text;
    o->text->fontSize = fontSize;
    o->text->bold = bold;
    return o;
}

void BuildStartUp(engine::Engine& e)
{
    // The start-up object is made once per run; it outlives every later scene.
    if (!e.Find("StartObject")) e.CreateObject("StartObject")->AddScript<StartScript>();
    // Read only after the object above exists, since its script chooses the language at creation;
    // on the first load an earlier read would find the flag's initial false.
    const bool zh = e.Context<SharedState>()->StartScript.LangZhFlag;

    AddCamera(e, engine::Vec4(0.06f, 0.09f, 0.16f, 1.0f));
    engine::GameObject* canvas = e.CreateObject("SplashCanvas");
    canvas->rect.emplace();
    canvas->rect->isCanvas = true;
    AddLabel(e, canvas, "Title", "mahjong3d", 80.0f, 120.0f, true);
    AddLabel(e, canvas, "Subtitle", zh ? "立體麻將方塊" : "3D mahjong cubes", -60.0f, 52.0f, false);
    // The menu's pictures, mesh, shaders and font sizes are made while this screen shows.
    PrepareMenu(e);
}

void BuildMid(engine::Engine& e)
{
    AddCamera(e, engine::Vec4(0.0f, 0.0f, 0.0f, 1.0f));
    e.CreateObject("MidObject")->AddScript<MidScript>();
}

} // namespace

void RegisterStartupScenes(Game& game)
{
    game.engine.RegisterScene("StartUp", BuildStartUp);
    game.engine.RegisterScene("Mid", BuildMid);
}

} // namespace mj
