/*
 * Draws world-space texts, the UI tree and GUI labels through one ImGui background draw list, with
 * its own GL program and buffers. Render gathers the frame's texts for the font atlas, then
 * BuildFrame fills the draw list, and DrawLists uploads and draws it. DrawText may ask for a font
 * size that is not baked, in which case the atlas is rebuilt and the frame built a second time.
 * Coordinates inside the draw list are pixels from the top left, so positions of scene and UI
 * objects, which count y from the bottom, are flipped on the way in.
 */
#include "engine/desktop/UiRenderer.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/TextBreak.h"
#include "engine/Ui.h"
#include "engine/desktop/FontAtlas.h"
#include "engine/desktop/GlProgram.h"
#include "engine/desktop/TextureCache.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace engine {

namespace {

// Channels are brought into 0..1 before they are packed into a byte each, so a colour of 1.5 draws
// as 255.
ImU32 ToColor(const Vec4& c)
{
    return ImGui::ColorConvertFloat4ToU32(ImVec4(std::clamp(c.x, 0.0f, 1.0f), std::clamp(c.y, 0.0f, 1.0f),
                                                 std::clamp(c.z, 0.0f, 1.0f), std::clamp(c.w, 0.0f, 1.0f)));
}

// DrawLists passes GL_UNSIGNED_SHORT, so wider indices would be read in halves. Draw lists with
// more vertices than 16 bits can count rely on each command's VtxOffset.
static_assert(sizeof(ImDrawIdx) == 2, "the UI pass draws 16-bit indices");

// Carries a GL texture name in ImGui's texture handle; DrawLists casts it back the same way.
ImTextureID TextureId(unsigned id) { return reinterpret_cast<ImTextureID>(static_cast<intptr_t>(id)); }

// ImGui's vertices as they are: position and texture coordinates in floats, colour in four bytes.
const char* const kUiVertex = R"(
uniform vec2 screen;
layout(location = 0) in vec2 pos;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 col;
out vec2 vUv;
out vec4 vCol;
void main()
{
    vUv = uv;
    vCol = col;
    gl_Position = vec4(pos.x / screen.x * 2.0 - 1.0, 1.0 - pos.y / screen.y * 2.0, 0.0, 1.0);
}
)";
// The font texture reads as white with the glyph in alpha, so this one product serves glyphs,
// filled shapes and pictures alike.
const char* const kUiFragment = R"(
uniform sampler2D tex;
in vec2 vUv;
in vec4 vCol;
out vec4 fragColor;
void main() { fragColor = vCol * texture(tex, vUv); }
)";

} // namespace

// Init makes the context before any GL object, so without one there is nothing here to delete. The
// GL context must still be current.
UiRenderer::~UiRenderer()
{
    if (!context_) return;
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(context_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ebo_) glDeleteBuffers(1, &ebo_);
    if (fontTexture_) glDeleteTextures(1, &fontTexture_);
    ImGui::DestroyContext(context_);
    // Whatever context was current before is put back, except the one just destroyed, which would
    // be a dangling pointer.
    ImGui::SetCurrentContext(previous == context_ ? nullptr : previous);
}

bool UiRenderer::Init(FontAtlas& fonts, std::string& error)
{
    fonts_ = &fonts;
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    // No settings or log file is written.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    // A placeholder until Render sets the real size each frame.
    io.DisplaySize = ImVec2(1.0f, 1.0f);
    io.DisplayFramebufferScale = ImVec2(1.0f, 1.0f);
    io.BackendRendererName = "mahjong3d";
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset; // drawn by moving the attributes' start
    if (!fonts.Build(*io.Fonts, error)) return false;
    if (!program_.Build("ui", kUiVertex, kUiFragment, error)) return false;
    // glUniform1i acts on the program in use, hence Use first. The sampler stays on unit 0, the
    // unit DrawLists makes active.
    program_.Use();
    screenUniform_ = program_.Uniform("screen");
    glUniform1i(program_.Uniform("tex"), 0);
    glUseProgram(0);
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ebo_);
    // The index buffer binding and the enabled attributes are stored in the vertex array, so
    // DrawLists gets them back by binding it. The attribute pointers are left out, as they change
    // with the draw commands.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glBindVertexArray(0);
    UploadFontTexture();
    return true;
}

// The fonts returned are ignored: asking for each baked size, regular and bold, is the point, so
// that the sizes are known before the first text needs them.
void UiRenderer::PrepareFontSizes()
{
    for (const float pixels : FontAtlas::kBakedSizes) {
        fonts_->Pick(pixels, false);
        fonts_->Pick(pixels, true);
    }
}

void UiRenderer::RebuildFonts()
{
    std::string error;
    // A failed build returns before the upload, so the GL texture is left as it is.
    if (!fonts_->Build(*ImGui::GetIO().Fonts, error)) return;
    UploadFontTexture();
}

void UiRenderer::UploadFontTexture()
{
    // The backend's own font texture is four bytes a texel and keeps two copies of the atlas in
    // memory (ImGui's, and on a software rasteriser the texture itself): the atlas of every glyph
    // at three sizes is 13 MB in each. One byte a texel here, white with the atlas as alpha, and
    // ImGui's copies let go once uploaded.
    ImGuiIO& io = ImGui::GetIO();
    // The atlas may come back with another size, so the texture is made anew rather than updated.
    if (fontTexture_) glDeleteTextures(1, &fontTexture_);
    glGenTextures(1, &fontTexture_);
    glBindTexture(GL_TEXTURE_2D, fontTexture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Rows of one byte a texel need not be a multiple of 4 long; GL's default alignment would then
    // skew the picture.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
#ifdef __EMSCRIPTEN__
    // WebGL2 has no texture swizzle.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
#else
    io.Fonts->GetTexDataAsAlpha8(&pixels, &w, &h);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
    // Red holds the coverage: sampling gives (1, 1, 1, red), the same result as the RGBA upload of
    // the web build.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
#endif
    // Draw commands take the texture from the atlas, so the new id has to be set before the next
    // NewFrame. The pixel copy can only go after glTexImage2D has read it.
    io.Fonts->SetTexID(TextureId(fontTexture_));
    io.Fonts->ClearTexData();
    io.Fonts->ClearInputData(); // ImGui's copies of the font files; the baked glyphs stay
}

// An inactive or destroyed object hides its whole subtree, and a rect ends the walk as well, so
// texts below it are left to the UI list.
void UiRenderer::GatherObject(GameObject& o)
{
    if (o.IsDestroyed() || !o.ActiveSelf()) return;
    // UI trees are walked through UiDrawOrder; only scene texts are wanted here.
    if (o.rect) return;
    if (o.text && !o.text->text.empty()) sceneTexts_.push_back(&o);
    for (GameObject* c : o.Children()) GatherObject(*c);
}

// Must run before Render first asks NeedsRebuild, so that the atlas is built with this frame's
// strings in mind. The object pointers it collects are used by BuildFrame within the same frame.
void UiRenderer::Gather(Engine& engine)
{
    sceneTexts_.clear();
    for (GameObject* r : engine.Roots()) GatherObject(*r);
    ui_ = UiDrawOrder(engine);
    for (GameObject* o : sceneTexts_) fonts_->Want(o->text->text, o->text->bold);
    for (GameObject* o : ui_)
        if (o->text) fonts_->Want(o->text->text, o->text->bold);
    for (const GuiLabel& l : engine.GetGui().Labels()) fonts_->Want(l.text, false);
}

// Splits the text into lines, places them as a block in the box and adds each one, outline first.
// Lines are pointers into `text`, which therefore has to stay unchanged until the end of the call.
void UiRenderer::DrawText(ImDrawList* dl, const std::string& text, float pixels, bool bold, const Vec4& color,
                          const Vec4& outline, TextAlign align, const TextBox& box, bool wrap, bool centre)
{
    if (text.empty() || pixels < 1.0f || color.w <= 0.0f) return;
    ImFont* font = fonts_->Pick(pixels, bold);
    if (!font) return;
    const float width = box.x1 - box.x0;
    lines_.clear();
    const char* p = text.data();
    const char* const end = p + text.size();
    // The test is <= so that a final newline counts as an empty last line: "a\n" gives two lines,
    // which matters for the vertical centring.
    while (p <= end) {
        const char* nl = std::find(p, end, '\n');
        const char* lineEnd = nl;
        // Drops the carriage return of a CR LF line end.
        if (lineEnd > p && lineEnd[-1] == '\r') --lineEnd;
        // A box no wider than the font size has no useful room to wrap in, so its text runs on in
        // one line.
        if (wrap && width > pixels) {
            const std::string_view para(p, static_cast<size_t>(lineEnd - p));
            const auto advance = [font, pixels](std::string_view ch) {
                return font->CalcTextSizeA(pixels, FLT_MAX, 0.0f, ch.data(), ch.data() + ch.size()).x;
            };
            // BreakLines counts from the start of the paragraph; adding p turns its offsets into
            // pointers into the whole text.
            for (const engine::TextLine& l : engine::BreakLines(para, width, advance))
                lines_.push_back({p + l.begin, p + l.end});
        } else {
            lines_.push_back({p, lineEnd});
        }
        if (nl == end) break;
        p = nl + 1;
    }
    const float lineHeight = pixels;
    float y = box.y0;
    // Centres the block of lines, not each line: two lines of 20 pixels in a box from 0 to 100
    // start at 50 - 20 = 30.
    if (centre) y = (box.y0 + box.y1) * 0.5f - lineHeight * static_cast<float>(lines_.size()) * 0.5f;
    const ImU32 col = ToColor(color);
    // Multiplied by the text's own alpha, so the outline fades out together with it.
    const ImU32 outCol = ToColor(Vec4(Vec3(outline), outline.w * color.w));
    const bool hasOutline = outline.w > 0.0f;
    // The outline is 6% of the size but at least a pixel: 2.4 at 40 pixels, 1 at 10.
    const float o = std::max(1.0f, pixels * 0.06f);
    // Without a bold face a bold text is drawn twice, a hair apart.
    const bool fakeBold = bold && !fonts_->HasBoldFace();
    for (const Line& line : lines_) {
        // Empty lines draw nothing but still move y on.
        if (line.begin != line.end) {
            const float w = font->CalcTextSizeA(pixels, FLT_MAX, 0.0f, line.begin, line.end).x;
            float x = box.x0;
            if (align == TextAlign::Center) x = (box.x0 + box.x1 - w) * 0.5f;
            else if (align == TextAlign::Right) x = box.x1 - w;
            if (hasOutline) {
                // The diagonals use 0.7, about 1 / sqrt(2), so all eight copies lie about equally
                // far from the text.
                static const float kDirs[8][2] = {{-1, 0},        {1, 0},        {0, -1},       {0, 1},
                                                  {-0.7f, -0.7f}, {0.7f, -0.7f}, {-0.7f, 0.7f}, {0.7f, 0.7f}};
                for (const auto& d : kDirs)
                    dl->AddText(font, pixels, ImVec2(x + d[0] * o, y + d[1] * o), outCol, line.begin, line.end);
            }
            dl->AddText(font, pixels, ImVec2(x, y), col, line.begin, line.end);
            if (fakeBold)
                dl->AddText(font, pixels, ImVec2(x + std::max(0.5f, pixels * 0.03f), y), col, line.begin, line.end);
        }
        y += lineHeight;
    }
}

void UiRenderer::DrawSceneTexts(Engine& engine, ImDrawList* dl, int w, int h)
{
    if (sceneTexts_.empty()) return;
    GameObject* cam = engine.MainCamera();
    if (!cam) return;
    const Camera& c = *cam->camera;
    const Vec4 px = engine.CameraPixelRect(c);
    // Pixels that one world unit covers at depth 1. A view 1080 high with a 60 degree field gives
    // 540 / tan(30) = about 935.
    const float focal = px.w * 0.5f / std::tan(c.fieldOfView * 0.5f * kDeg2Rad);
    placed_.clear();
    for (GameObject* o : sceneTexts_) {
        const Vec3 s = engine.WorldToScreenPoint(*cam, o->Position());
        // Texts in front of the near plane, including those behind the camera, would give a huge
        // or negative size in the division by depth below.
        if (s.z <= c.nearClip || s.z > c.farClip) continue;
        placed_.push_back({s.z, o, s});
    }
    // Far ones first, so nearer texts lie on top.
    std::sort(placed_.begin(), placed_.end(), [](const Placed& a, const Placed& b) { return a.depth > b.depth; });
    for (const Placed& p : placed_) {
        const Text& t = *p.object->text;
        // fontSize is in world units here: with the focal length of 935, a size of 0.5 at scale 1
        // and depth 10 draws at about 47 pixels.
        const float pixels = t.fontSize * std::fabs(p.object->LossyScale().y) * focal / p.depth;
        if (pixels < 2.0f) continue;
        const float cx = p.screen.x, cy = static_cast<float>(h) - p.screen.y;
        const float half = static_cast<float>(w); // no wrapping: the box is as wide as the screen
        // The box is laid out so that the chosen alignment lands on the object's point. With w =
        // 1000 and cx = 300 it spans 300 to 2300 for left, -1700 to 300 for right and -700 to 1300
        // for centre.
        DrawText(dl, t.text, pixels, t.bold, t.color, t.outline, t.align,
                 TextBox{cx - (t.align == TextAlign::Left    ? 0.0f
                               : t.align == TextAlign::Right ? half * 2
                                                             : half),
                         cy - pixels * 0.5f,
                         cx + (t.align == TextAlign::Right  ? 0.0f
                               : t.align == TextAlign::Left ? half * 2
                                                            : half),
                         cy + pixels * 0.5f},
                 false, true);
    }
}

void UiRenderer::Render(Engine& engine, TextureCache& textures, int w, int h, float dt)
{
    if (!context_) return;
    ImGui::SetCurrentContext(context_);
    // A new scene brings other texts, so sizes asked for by the last one are forgotten before any
    // new ones are noted.
    if (engine.SceneLoadCount() != sceneLoads_) {
        sceneLoads_ = engine.SceneLoadCount();
        fonts_->ForgetSizes();
    }
    Gather(engine);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(w), static_cast<float>(h));
    io.DisplayFramebufferScale = ImVec2(1.0f, 1.0f);
    // ImGui needs a time step above zero, even when two frames share a timestamp.
    io.DeltaTime = std::max(dt, 1e-4f);
    // A frame that asks for a size not baked yet is thrown away and drawn again once it is baked.
    for (int pass = 0;; ++pass) {
        // The atlas may only change between frames, so this stands before NewFrame.
        if (fonts_->NeedsRebuild()) RebuildFonts();
        ImGui::NewFrame();
        BuildFrame(engine, textures, w, h);
        // Two passes at most: a size still missing after the second is left for a later frame,
        // which keeps this from looping for good.
        if (pass > 0 || !fonts_->NeedsRebuild()) break;
        // Closes the discarded frame without rendering it, as NewFrame needs the last one ended.
        ImGui::EndFrame();
    }
    fonts_->FrameDrawn();

    ImGui::Render();
    ImDrawData* data = ImGui::GetDrawData();
    // Counts commands with indices, before DrawLists leaves out those clipped away.
    drawCalls_ = 0;
    for (int i = 0; i < data->CmdListsCount; ++i)
        for (const ImDrawCmd& cmd : data->CmdLists[i]->CmdBuffer)
            if (cmd.ElemCount > 0) ++drawCalls_;
    DrawLists(*data, w, h);
}

void UiRenderer::DrawLists(const ImDrawData& data, int w, int h)
{
    // Nothing to draw: return before any GL state is touched.
    if (data.TotalVtxCount == 0) return;
    // Every list's vertices and indices in one upload each; a list's indices count from its own
    // first vertex (and a command's from its VtxOffset), which the attributes' start is moved to.
    vertices_.clear();
    // The vectors are members, so their storage is reused from frame to frame.
    indices_.clear();
    for (int i = 0; i < data.CmdListsCount; ++i) {
        const ImDrawList& l = *data.CmdLists[i];
        vertices_.insert(vertices_.end(), l.VtxBuffer.Data, l.VtxBuffer.Data + l.VtxBuffer.Size);
        indices_.insert(indices_.end(), l.IdxBuffer.Data, l.IdxBuffer.Data + l.IdxBuffer.Size);
    }
    // Bound before the uploads, because the GL_ELEMENT_ARRAY_BUFFER target below means the index
    // buffer of this vertex array.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(ImDrawVert)), vertices_.data(),
                 GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices_.size() * sizeof(ImDrawIdx)), indices_.data(),
                 GL_STREAM_DRAW);

    // The whole state this pass needs, set rather than asked for: a query of the context's state
    // makes a browser wait until its GPU process has drawn everything before.
    glViewport(0, 0, w, h);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Colour is blended by the source's alpha, while alpha itself adds up as coverage: 0.5 over
    // 0.5 gives 0.75, and an opaque target stays at 1.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_SCISSOR_TEST);
    program_.Use();
    // The vertex shader divides by this size: at 800 x 600, (0, 0) goes to the top left (-1, 1)
    // and (800, 600) to the bottom right (1, -1).
    glUniform2f(screenUniform_, static_cast<float>(w), static_cast<float>(h));
    glActiveTexture(GL_TEXTURE0);

    size_t vtxBase = 0, idxBase = 0;
    // No real start has this value, so the first command drawn sets the attribute pointers.
    size_t boundStart = SIZE_MAX;
    unsigned boundTexture = 0;
    const ImVec2 origin = data.DisplayPos;
    for (int i = 0; i < data.CmdListsCount; ++i) {
        const ImDrawList& l = *data.CmdLists[i];
        for (const ImDrawCmd& cmd : l.CmdBuffer) {
            if (cmd.UserCallback || cmd.ElemCount == 0) continue;
            // Clip rectangles count from DisplayPos and may reach past the screen; what is left
            // empty after the cut is skipped, as glScissor rejects negative sizes.
            const float x0 = std::max(cmd.ClipRect.x - origin.x, 0.0f);
            const float y0 = std::max(cmd.ClipRect.y - origin.y, 0.0f);
            const float x1 = std::min(cmd.ClipRect.z - origin.x, static_cast<float>(w));
            const float y1 = std::min(cmd.ClipRect.w - origin.y, static_cast<float>(h));
            if (x1 <= x0 || y1 <= y0) continue;
            // GL's scissor counts y from the bottom: a clip from 100 to 150 on a height of 600
            // starts at 450 and is 50 high.
            glScissor(static_cast<GLint>(x0), static_cast<GLint>(static_cast<float>(h) - y1),
                      static_cast<GLsizei>(x1 - x0), static_cast<GLsizei>(y1 - y0));
            // Counted in vertices over the joined buffer: if the first list has 100, a command of
            // the second with VtxOffset 0 starts at 100.
            const size_t start = vtxBase + cmd.VtxOffset;
            if (start != boundStart) {
                boundStart = start;
                const size_t at = start * sizeof(ImDrawVert);
                const auto offset = [at](size_t field) { return reinterpret_cast<const void*>(at + field); };
                constexpr GLsizei stride = sizeof(ImDrawVert);
                // These pointers refer to the buffer bound to GL_ARRAY_BUFFER, still vbo_ here.
                // The colour's bytes are normalised, so 255 reaches the shader as 1.0.
                glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, offset(offsetof(ImDrawVert, pos)));
                glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, offset(offsetof(ImDrawVert, uv)));
                glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, offset(offsetof(ImDrawVert, col)));
            }
            const auto texture = static_cast<unsigned>(reinterpret_cast<intptr_t>(cmd.GetTexID()));
            if (texture != boundTexture) {
                boundTexture = texture;
                glBindTexture(GL_TEXTURE_2D, texture);
            }
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount), GL_UNSIGNED_SHORT,
                           reinterpret_cast<const void*>((idxBase + cmd.IdxOffset) * sizeof(ImDrawIdx)));
        }
        // Moved on by the list's full size, outside the command loop, so skipped commands do not
        // shift the lists after it.
        vtxBase += static_cast<size_t>(l.VtxBuffer.Size);
        idxBase += static_cast<size_t>(l.IdxBuffer.Size);
    }
    // Left as the scene passes expect to find it.
    glBindVertexArray(0);
    // Undoes the blending, scissor and depth changes above; with depth writes left off, a later
    // depth clear would have no effect.
    glUseProgram(0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
}

// Fills the draw list from back to front: scene texts, then UI objects in UiDrawOrder, then GUI
// labels on top. It may run twice a frame, so it only reads the gathered lists.
void UiRenderer::BuildFrame(Engine& engine, TextureCache& textures, int w, int h)
{
    ImDrawList* dl = ImGui::GetBackgroundDrawList();

    DrawSceneTexts(engine, dl, w, h);

    const float H = static_cast<float>(h);
    for (GameObject* o : ui_) {
        // A canvas is a container and draws nothing itself.
        if (o->rect && o->rect->isCanvas) continue;
        const Vec4 r = UiScreenRect(*o);
        if (r.z <= 0.0f || r.w <= 0.0f) continue;
        // Flips the rectangle, so its top edge becomes p0: with H = 1000, a rect at (10, 100) of
        // 200 x 50 runs from (10, 850) to (210, 900).
        const ImVec2 p0(r.x, H - (r.y + r.w)), p1(r.x + r.z, H - r.y);
        const Vec3 scale = o->LossyScale();
        if (o->image && o->image->color.w > 0.0f) {
            const Image& img = *o->image;
            // The smaller scale is used, so corners stay round on an unevenly scaled object.
            const float radius = img.cornerRadius * std::min(std::fabs(scale.x), std::fabs(scale.y));
            const ImU32 col = ToColor(img.color);
            const TextureCache::Texture* tex = img.sprite.empty() ? nullptr
                                                                  : textures.Get(engine.GetResources(), img.sprite);
            if (tex) {
                if (radius > 0.0f)
                    dl->AddImageRounded(TextureId(tex->id), p0, p1, ImVec2(0, 0), ImVec2(1, 1), col, radius);
                else dl->AddImage(TextureId(tex->id), p0, p1, ImVec2(0, 0), ImVec2(1, 1), col);
            } else {
                // Reached without a sprite and also when its texture cannot be had: the image then
                // shows as a plain area in its colour.
                dl->AddRectFilled(p0, p1, col, radius);
            }
        }
        if (o->text && !o->text->text.empty()) {
            const Text& t = *o->text;
            DrawText(dl, t.text, t.fontSize * std::fabs(scale.y), t.bold, t.color, t.outline, t.align,
                     TextBox{p0.x, p0.y, p1.x, p1.y}, true, true);
        }
    }

    for (const GuiLabel& l : engine.GetGui().Labels()) {
        // Label rectangles already count from the top, so there is no flip here.
        const ImVec2 p0(l.rect.x, l.rect.y), p1(l.rect.x + l.rect.z, l.rect.y + l.rect.w);
        if (l.style.background.w > 0.0f) dl->AddRectFilled(p0, p1, ToColor(l.style.background));
        DrawText(dl, l.text, l.style.fontSize, false, l.style.color, Vec4(0.0f), TextAlign::Left,
                 TextBox{p0.x, p0.y, p1.x, p1.y}, false, false);
    }
}

} // namespace engine
