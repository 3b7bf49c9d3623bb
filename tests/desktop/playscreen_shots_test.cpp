// The play screen drawn offscreen in English and in Chinese, during play and with the final dialog, on
// the default portrait window and on a tall phone. The frames are written to the build folder
// (playscreen_*.png) for a look; the checks make sure the heads-up display is where it should be.
#include "SceneFixture.h"

#include "art/Fonts.h"
#include "engine/desktop/DesktopPlatform.h"
#include "engine/desktop/OffscreenRenderer.h"
#include "engine/desktop/Screenshot.h"
#include "playscreen/Autoplay.h"
#include "tests/support/PlayWorld.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <cstdio>

using namespace mjtest;
using deskfix::At;
using deskfix::Rgb;

namespace {

std::string Shot(engine::OffscreenRenderer& r, PlayWorld& w, const std::string& name, engine::ImageData& img)
{
    r.Render(w.E());
    img = r.ReadPixels();
    const std::string path = std::string(MJ_BINARY_DIR) + "/playscreen_" + name + ".png";
    std::string err;
    EXPECT_TRUE(engine::WritePng(img, path, err)) << err;
    return path;
}

// Centre of a panel element in pixels.
engine::Vec2 CentreOf(PlayWorld& w, const std::string& path)
{
    const engine::Vec4 r = engine::UiScreenRect(*w.E().Find(path));
    return {r.x + r.z * 0.5f, r.y + r.w * 0.5f};
}

void PlayAndShoot(int width, int height, bool zh, const std::string& name)
{
    engine::OffscreenRenderer r;
    std::string err;
    if (!r.Open(width, height, mj::art::GameUiFont(), err)) GTEST_SKIP() << "no offscreen GL: " << err;
    PlayWorld w(width, height, zh);
    // The room of the banner the win asks for, as the ads SDK sizes it on this screen.
    w.S().StartScript.BannerHeight = std::max(50, width / 8);
    std::FILE* sink = std::tmpfile();
    mj::Autoplay bot(w.game, 0, 0, sink);
    ASSERT_TRUE(bot.Begin(err)) << err;
    for (int i = 0; i < 20000 && bot.Pairs() < 3; ++i) w.Frame([&] { bot.BeforeFrame(); });
    ASSERT_EQ(bot.Pairs(), 3);
    w.Play()->ShowMessageStart(mj::PlayScript::MessageAreaClear, 1.0f, 5.0f);
    w.Frames(2);

    engine::ImageData img;
    Shot(r, w, name + "_play", img);
    const std::string panel = mj::PlayScript::PanelPrefix;
    // The buttons show their colours near their rims (labels sit in the middle).
    const engine::Vec4 hint = engine::UiScreenRect(*w.E().Find(panel + "ButtonHint"));
    const Rgb h = At(img, hint.x + 6.0f, hint.y + hint.w * 0.5f);
    EXPECT_GT(h.b, h.r + 40) << name << ": hint button " << h.r << "," << h.g << "," << h.b;
    const engine::Vec4 exitRect = engine::UiScreenRect(*w.E().Find(panel + "ButtonExit"));
    const Rgb x = At(img, exitRect.x + 6.0f, exitRect.y + exitRect.w * 0.5f);
    EXPECT_GT(x.r, x.b + 40) << name << ": exit button";
    // The top panel is dark behind its texts.
    const engine::Vec4 top = engine::UiScreenRect(*w.E().Find(panel + "TopBack"));
    const Rgb t = At(img, top.x + 8.0f, top.y + top.w * 0.5f);
    EXPECT_LT(t.r + t.g + t.b, 200) << name << ": top panel";

    for (int i = 0; i < 20000 && !bot.Finished(); ++i) w.Frame([&] { bot.BeforeFrame(); });
    ASSERT_TRUE(bot.Won());
    w.Seconds(1.0f);
    Shot(r, w, name + "_final", img);
    const engine::Vec2 again = CentreOf(w, "UiPanel/FinalPanel/Canvas/ButtonAgain");
    const engine::Vec4 againRect = engine::UiScreenRect(*w.E().Find("UiPanel/FinalPanel/Canvas/ButtonAgain"));
    const Rgb a = At(img, againRect.x + 6.0f, again.y);
    EXPECT_GT(a.g, a.r + 30) << name << ": play-again button";
    // The bottom bar stands above the banner's room.
    EXPECT_GE(engine::UiScreenRect(*w.E().Find(panel + "BottomBack")).y,
              static_cast<float>(w.S().StartScript.BannerHeight))
        << name;
    std::fclose(sink);
}

} // namespace

TEST(PlayScreenShots, EnglishPortrait) { PlayAndShoot(540, 960, false, "en"); }
TEST(PlayScreenShots, ChinesePortrait) { PlayAndShoot(540, 960, true, "zh"); }
TEST(PlayScreenShots, EnglishTallPhone) { PlayAndShoot(562, 1218, false, "en_tall"); }

TEST(PlayScreenShots, ChineseTutorialDialogs)
{
    engine::OffscreenRenderer r;
    std::string err;
    if (!r.Open(540, 960, mj::art::GameUiFont(), err)) GTEST_SKIP() << "no offscreen GL: " << err;
    PlayWorld w(540, 960, true);
    w.S().MenuScript.DemoRunFlag = true;
    w.Load();
    ASSERT_TRUE(w.OpenPlay());
    w.Frames(10);
    engine::ImageData img;
    Shot(r, w, "zh_tutorial_hint", img);
    const std::string group = std::string(mj::PlayScript::PanelPrefix) + "DemoZhGroup/";
    const engine::Vec4 box = engine::UiScreenRect(*w.E().Find(group + "DemoHint"));
    const Rgb c = At(img, box.x + 6.0f, box.y + box.w * 0.5f);
    EXPECT_GT(c.g, c.r + 20) << "the tutorial dialog's teal";
    w.Seconds(6.5f);
    Shot(r, w, "zh_tutorial_lock", img);
    const engine::Vec4 lock = engine::UiScreenRect(*w.E().Find(group + "DemoLock"));
    const Rgb l = At(img, lock.x + 6.0f, lock.y + lock.w * 0.5f);
    EXPECT_GT(l.g, l.r + 20);
}

// The first frame the window presents of a level shows the board: the level's early frames, while
// the board is still being built, are held back. Drawn again at the same moment without the board's
// areas, the view differs from the presented frame over a good part of it; frames of bare ground
// would not differ at all.
TEST(PlayScreenOpening, TheFirstPresentedFrameShowsTheBoard)
{
    if (!engine::DesktopAvailable()) GTEST_SKIP() << "no display and no offscreen driver";
    PlayWorld w(540, 960);
    w.Load();
    engine::DesktopOptions o;
    o.width = 540;
    o.height = 960;
    o.font = mj::art::GameUiFont();
    o.maxFrames = 1;
    o.vsync = false;
    o.screenshotAtQuit = std::string(MJ_BINARY_DIR) + "/playscreen_first_frame.png";
    std::string err;
    ASSERT_EQ(engine::RunDesktop(w.E(), o, err), 0) << err;
    EXPECT_GT(w.E().GetTime().frameCount, 1) << "the frames of the build were not held back";
    int width = 0, height = 0, n = 0;
    unsigned char* px = stbi_load(o.screenshotAtQuit.c_str(), &width, &height, &n, 4);
    ASSERT_TRUE(px) << o.screenshotAtQuit;
    ASSERT_EQ(width, 540);
    ASSERT_EQ(height, 960);

    engine::OffscreenRenderer r;
    if (!r.Open(540, 960, mj::art::GameUiFont(), err)) GTEST_SKIP() << "no offscreen GL: " << err;
    w.E().ForEachObject([](engine::GameObject& obj) {
        if (obj.Name().rfind("PMjMast:", 0) == 0) obj.SetActive(false);
    });
    r.Render(w.E());
    const engine::ImageData bare = r.ReadPixels();
    // ReadPixels counts rows from the top, as the PNG does.
    int differing = 0;
    for (size_t i = 0; i + 3 < bare.rgba.size(); i += 4) {
        const int d = std::abs(px[i] - bare.rgba[i]) + std::abs(px[i + 1] - bare.rgba[i + 1]) +
                      std::abs(px[i + 2] - bare.rgba[i + 2]);
        if (d > 60) ++differing;
    }
    stbi_image_free(px);
    EXPECT_GT(differing, 540 * 960 / 20) << "the board covers " << differing << " pixels of the first frame";
}
