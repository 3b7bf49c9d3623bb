// Draws the 2D layer over the scene through Dear ImGui's draw lists: scene texts (a Text on an
// object without a RectTransform, as a screen-facing label at its projected position), the
// retained UI (images and texts of every canvas in draw order) and the GUI pass's labels on top.
// ImGui takes no input here: buttons are the engine's (Engine::ProcessUiPointer). The draw lists are
// drawn by this class's own small GL pass, which sets the state it needs and asks the context nothing.
#pragma once

#include "engine/Components.h"
#include "engine/Math.h"
#include "engine/desktop/GlProgram.h"

#include <string>
#include <vector>

#include <imgui.h>

namespace engine {

class Engine;
class FontAtlas;
class GameObject;
class TextureCache;

class UiRenderer {
public:
    UiRenderer() = default;
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // Makes the ImGui context and its OpenGL backend, and bakes the font atlas. Needs a current
    // GL context; `fonts` must stay alive while this renderer does.
    bool Init(FontAtlas& fonts, std::string& error);
    // Draws onto the bound framebuffer of w x h pixels.
    void Render(Engine& engine, TextureCache& textures, int w, int h, float dt);
    int LastDrawCalls() const { return drawCalls_; }
    // Asks for every baked size of both faces, so that the next frame bakes them all at once and a
    // scene to come finds its sizes ready.
    void PrepareFontSizes();

    struct TextBox {
        float x0, y0, x1, y1; // pixels, origin at the top left
    };
    // A text inside a box: lines split at "\n" (and wrapped at the box width when `wrap`),
    // aligned horizontally, centred vertically when `centre`.
    void DrawText(ImDrawList* dl, const std::string& text, float pixels, bool bold, const Vec4& color,
                  const Vec4& outline, TextAlign align, const TextBox& box, bool wrap, bool centre);

private:
    void Gather(Engine& engine);
    void GatherObject(GameObject& o);
    void DrawSceneTexts(Engine& engine, ImDrawList* dl, int w, int h);
    // The frame's draw lists: scene texts, the retained UI, the GUI labels.
    void BuildFrame(Engine& engine, TextureCache& textures, int w, int h);
    // Draws ImGui's draw lists onto the bound framebuffer.
    void DrawLists(const ImDrawData& data, int w, int h);
    void RebuildFonts();
    void UploadFontTexture();

    ImGuiContext* context_ = nullptr;
    GlProgram program_;
    GLint screenUniform_ = -1;
    GLuint vao_ = 0, vbo_ = 0, ebo_ = 0;
    unsigned fontTexture_ = 0; // the atlas, one byte a texel
    FontAtlas* fonts_ = nullptr;
    int drawCalls_ = 0;
    int sceneLoads_ = -1; // the engine's scene count the font sizes were last asked for in
    // Per-frame scratch, kept to reuse its memory.
    std::vector<GameObject*> sceneTexts_;
    std::vector<GameObject*> ui_;
    struct Line {
        const char* begin;
        const char* end;
    };
    std::vector<Line> lines_;
    std::vector<ImDrawVert> vertices_;
    std::vector<ImDrawIdx> indices_;
    struct Placed {
        float depth;
        GameObject* object;
        Vec3 screen;
    };
    std::vector<Placed> placed_;
};

} // namespace engine
