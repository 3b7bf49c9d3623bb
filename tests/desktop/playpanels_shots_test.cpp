// The pause panel, the restart question and the win panel with Next, drawn offscreen at 540x960 and at a
// phone's 1170x2532 in both languages (written to the build folder as playpanel_*.png for a look).
// Checked: their texts and buttons lie inside their dialog and on the screen, no two overlap, none
// under the banner's room; the pause button keeps clear of the top panel, the message line and the
// bar; and while paused nothing of the board shows: every pixel outside the dialog is the cover's.
#include "SceneFixture.h"

#include "art/Fonts.h"
#include "engine/desktop/OffscreenRenderer.h"
#include "engine/desktop/Screenshot.h"
#include "tests/support/PlayWorld.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace mjtest;
using deskfix::At;
using deskfix::Rgb;

namespace {

bool Overlap(const engine::Vec4& a, const engine::Vec4& b)
{
    return a.x < b.x + b.z - 0.5f && b.x < a.x + a.z - 0.5f && a.y < b.y + b.w - 0.5f && b.y < a.y + a.w - 0.5f;
}

bool Inside(const engine::Vec4& in, const engine::Vec4& out)
{
    return in.x >= out.x - 0.5f && in.y >= out.y - 0.5f && in.x + in.z <= out.x + out.z + 0.5f &&
           in.y + in.w <= out.y + out.w + 0.5f;
}

// The active elements of a dialog's canvas (its backdrop and box left out) lie in the box, on the
// screen, above the banner's room, and apart.
void CheckDialog(PlayWorld& w, const std::string& canvas, const std::vector<std::string>& skip, float banner,
                 const std::string& at)
{
    engine::GameObject* c = w.E().Find(canvas);
    ASSERT_TRUE(c) << canvas;
    const engine::Vec4 box = engine::UiScreenRect(*w.E().Find(canvas + "/DialogBack"));
    const engine::Vec4 screen(0.0f, 0.0f, static_cast<float>(w.E().ScreenWidth()),
                              static_cast<float>(w.E().ScreenHeight()));
    EXPECT_TRUE(Inside(box, screen)) << at << ": the dialog leaves the screen";
    EXPECT_GE(box.y, banner) << at << ": the dialog reaches under the banner";
    std::vector<std::pair<std::string, engine::Vec4>> parts;
    for (engine::GameObject* o : c->Children()) {
        if (!o->ActiveSelf() || !o->rect || o->Name() == "DialogBack") continue;
        if (std::find(skip.begin(), skip.end(), o->Name()) != skip.end()) continue;
        parts.emplace_back(o->Name(), engine::UiScreenRect(*o));
    }
    ASSERT_GE(parts.size(), 3u) << at;
    for (size_t i = 0; i < parts.size(); ++i) {
        EXPECT_TRUE(Inside(parts[i].second, box)) << at << ": " << parts[i].first << " outside its dialog";
        for (size_t j = i + 1; j < parts.size(); ++j)
            EXPECT_FALSE(Overlap(parts[i].second, parts[j].second))
                << at << ": " << parts[i].first << " overlaps " << parts[j].first;
    }
}

void Shoot(engine::OffscreenRenderer& r, PlayWorld& w, const std::string& name, engine::ImageData& img)
{
    r.Render(w.E());
    img = r.ReadPixels();
    std::string err;
    EXPECT_TRUE(engine::WritePng(img, std::string(MJ_BINARY_DIR) + "/playpanel_" + name + ".png", err)) << err;
}

void PanelsAt(int width, int height, bool zh)
{
    engine::OffscreenRenderer r;
    std::string err;
    if (!r.Open(width, height, mj::art::GameUiFont(), err)) GTEST_SKIP() << "no offscreen GL: " << err;
    const std::string at = std::to_string(width) + "x" + std::to_string(height) + (zh ? " zh" : " en");
    const std::string tag = std::string(zh ? "zh_" : "en_") + std::to_string(width);
    PlayWorld w(width, height, zh);
    const float banner = static_cast<float>(std::max(50, width / 8)); // the banner the win asks for
    w.S().StartScript.BannerHeight = static_cast<int>(banner);
    w.Load();
    ASSERT_TRUE(w.OpenPlay());
    const std::string hud = mj::PlayScript::PanelPrefix;

    // The pause button beside the top panel, the message line and the bar, none over another.
    w.Play()->ShowMessageStart(mj::PlayScript::MessageLocked, 1.0f, 5.0f);
    const engine::Vec4 pause = engine::UiScreenRect(*w.E().Find(hud + "ButtonPause"));
    for (const char* other : {"TopBack", "TextMessage", "BottomBack"})
        EXPECT_FALSE(Overlap(pause, engine::UiScreenRect(*w.E().Find(hud + other)))) << at << ": pause and " << other;
    EXPECT_TRUE(Inside(pause, engine::Vec4(0, 0, width, height))) << at;

    engine::ImageData img;
    w.Click(hud + "ButtonPause");
    w.Frames(2);
    Shoot(r, w, "pause_" + tag, img);
    CheckDialog(w, "UiPanel/PausePanel/Canvas", {"Cover"}, banner, at + " pause");
    // Nothing of the board, the scenery or the HUD shows around the dialog: one colour everywhere.
    const engine::Vec4 box = engine::UiScreenRect(*w.E().Find("UiPanel/PausePanel/Canvas/DialogBack"));
    const Rgb cover = At(img, 2.0f, 2.0f);
    int differ = 0, looked = 0;
    for (int y = 0; y < height; y += 3)
        for (int x = 0; x < width; x += 3) {
            if (Inside(engine::Vec4(x, y, 1, 1), box)) continue;
            const Rgb c = At(img, static_cast<float>(x), static_cast<float>(y));
            ++looked;
            if (std::abs(c.r - cover.r) + std::abs(c.g - cover.g) + std::abs(c.b - cover.b) > 6) ++differ;
        }
    EXPECT_GT(looked, 1000);
    EXPECT_EQ(differ, 0) << at << ": the board shows through the pause";
    EXPECT_LT(cover.r + cover.g + cover.b, 120) << at << ": the cover is dark";

    w.Click("UiPanel/PausePanel/Canvas/ButtonRestart");
    w.Frames(2);
    Shoot(r, w, "restart_" + tag, img);
    CheckDialog(w, "UiPanel/RestartPanel/Canvas", {"Backdrop"}, banner, at + " restart");
    w.Click("UiPanel/RestartPanel/Canvas/ButtonCancel");
    w.Click("UiPanel/PausePanel/Canvas/ButtonResume");
    ASSERT_FALSE(w.E().Find("UiPanel/PausePanel")->ActiveSelf());

    w.S().MakeCube.FinalFlag = true;
    ASSERT_TRUE(w.RunUntil([&] { return w.S().PlayScript.GameOverType == 2; }));
    w.E().Find("UiPanel/FinalPanel/Canvas/TextNewBest")->SetActive(true); // as a new best shows it
    w.Seconds(0.5f);
    Shoot(r, w, "win_" + tag, img);
    CheckDialog(w, "UiPanel/FinalPanel/Canvas", {"Backdrop", "DemoZhGroup", "DemoEnGroup"}, banner, at + " win");
    ASSERT_TRUE(w.E().Find("UiPanel/FinalPanel/Canvas/ButtonNext")->ActiveInHierarchy());
}

} // namespace

TEST(PlayPanelShots, EnglishPortrait) { PanelsAt(540, 960, false); }
TEST(PlayPanelShots, ChinesePortrait) { PanelsAt(540, 960, true); }
TEST(PlayPanelShots, EnglishPhone) { PanelsAt(1170, 2532, false); }
TEST(PlayPanelShots, ChinesePhone) { PanelsAt(1170, 2532, true); }
