#include "app/GameApp.h"

#include "art/Fonts.h"
#include "board/LevelRun.h"
#include "catalogue/TableName.h"
#include "engine/Resources.h"
#include "engine/ScriptedInput.h"
#include "engine/Store.h"
#include "engine/headless/HeadlessPlatform.h"
#include "playscreen/Autoplay.h"
#include "menu/MenuScript.h"
#include "app/GameSetup.h"
#include "state/GameSettings.h"
#include "state/StateJson.h"
#include "state/Game.h"

#ifdef MJ_HAVE_DESKTOP
#include "engine/desktop/DesktopPlatform.h"
#endif
#ifdef MJ_HAVE_WEB
#include "engine/web/WebPlatform.h"
#endif
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>

namespace mj {

namespace {

void Configure(Game& game, const Options& o)
{
    engine::Engine& e = game.engine;
    e.GetLog().SetEcho(o.verbose);
    const std::filesystem::path dataDir = o.dataDir.empty() ? engine::DefaultDataDir()
                                                            : std::filesystem::path(o.dataDir);
#ifdef MJ_HAVE_WEB
    // The page loads the browser's storage before main; without it the store lives in memory.
    const std::string problem = engine::WebStorageProblem();
    if (!problem.empty()) {
        e.GetLog().Write("Store: " + problem + "; preferences are kept in memory for this run");
        std::fprintf(stderr, "mahjong3d: progress is not saved: %s\n", problem.c_str());
        e.SetStore(engine::Store::OpenInMemory(&e.GetLog()));
    } else {
        e.SetStore(engine::Store::Open(dataDir, &e.GetLog()));
    }
#else
    e.SetStore(engine::Store::Open(dataDir, &e.GetLog()));
#endif
    // A store problem is the player's business even without --verbose: one line, once.
    if (const std::string& problem = e.GetStore().Problem(); !problem.empty())
        std::fprintf(stderr, "mahjong3d: %s\n", problem.c_str());
    if (o.lang == "zh") e.SetSystemLanguage("ChineseTraditional");
    else if (o.lang == "en") e.SetSystemLanguage("English");
    else e.SetSystemLanguage(engine::SystemLanguageFromEnvironment());
#ifdef MJ_HAVE_WEB
    // The page's own lines follow the game's display language.
    const std::string& language = e.SystemLanguage();
    engine::SetWebLanguage(language == "ChineseTraditional" || language == "ChineseSimplified" ? "zh" : "en");
    if (e.GetStore().InMemory()) engine::ShowWebText("no-storage");
#endif
    e.GetRandom().Seed(o.seed ? *o.seed : static_cast<unsigned>(std::time(nullptr)));
    e.SetScreenSize(o.width, o.height);
    RegisterGame(game);
}

} // namespace

void SayCannotStart(const std::string& why)
{
    std::fprintf(stderr, "mahjong3d: %s\n", why.c_str());
#ifdef __EMSCRIPTEN__
    EM_ASM({ window.dispatchEvent(new CustomEvent("mj-failed", {detail : UTF8ToString($0)})); }, why.c_str());
#endif
}

int RunGame(const Options& o)
{
    if (o.help) {
        std::fputs(UsageText(), stdout);
        return 0;
    }
    if (o.version) {
        std::printf("mahjong3d %s\n", MJ_VERSION);
        return 0;
    }

#ifdef MJ_HAVE_DESKTOP
    if (!o.headless) engine::KeepHeapSmall();
#endif
    auto game = std::make_unique<Game>();
    Configure(*game, o);
    engine::Engine& e = game->engine;

    // A level whose texts build no tiles is refused here, as one past its theme's end is.
    for (const auto& [t, n] : {std::pair(o.levelTheme, o.levelLevel), std::pair(o.autoplayTheme, o.autoplayLevel)}) {
        if (t < 0) continue;
        engine::Resources& res = e.GetResources();
        if (TilesBuiltFrom(res.LoadText(TableName::LevelTextPath(t, n)),
                           res.LoadText(TableName::ShapeTextPath(t, n))) <= 0) {
            std::fprintf(stderr, "mahjong3d: level %d-%d cannot be played: its level files build no tiles\n", t + 1,
                         n + 1);
            return 2;
        }
    }

    std::unique_ptr<engine::ScriptedInput> script;
    if (!o.script.empty()) {
        std::string err;
        auto s = engine::ScriptedInput::Load(o.script, err);
        if (!s) {
            std::fprintf(stderr, "mahjong3d: %s\n", err.c_str());
            return 2;
        }
        script = std::make_unique<engine::ScriptedInput>(std::move(*s));
        script->stateJson = [g = game.get()] { return StateToJson(*g); };
        script->report = [](const std::string& m) { std::fprintf(stderr, "mahjong3d: %s\n", m.c_str()); };
    }

    if (o.levelTheme >= 0) {
        game->state.MenuScript.SelThemes = o.levelTheme;
        game->state.MenuScript.SelLevel = o.levelLevel;
        game->state.MenuScript.SelProgress = -1;
        // The menu would have chosen the slot of a new game; without it, choose the same way, so that an
        // exit saves into an empty or the oldest slot and never over a newer saved game.
        game->state.MenuScript.MinProgressIdx = MenuScript::NewGameSlot(game->engine.GetStore());
    }
    if (o.style >= 0) game->state.MenuScript.SelStyle = o.style;
    game->state.StartScript.TestAds = o.testAds;
    std::unique_ptr<Autoplay> bot;
    std::string first = o.scene;
    if (o.autoplayTheme >= 0) {
        bot = std::make_unique<Autoplay>(*game, o.autoplayTheme, o.autoplayLevel);
    } else {
        if (first.empty())
            first = o.levelTheme >= 0 && e.HasScene("MainGame_Paradise") ? "MainGame_Paradise" : FirstSceneName(e);
        if (first.empty() || !e.HasScene(first)) {
            SayCannotStart("no scene named '" + first + "'");
            return 2;
        }
    }
    game->state.StartScript.LangFromCommandLine = !o.lang.empty();
    if (bot || first != "StartUp") {
        // The start-up scene, which decides the language, is skipped: decide it the same way here.
        const settings::Language choice = o.lang.empty() ? settings::LanguageChoice(e.GetStore())
                                                         : settings::Language::System;
        game->state.StartScript.LangZhFlag = settings::ShowsChinese(e.SystemLanguage(), choice);
    }

    bool useDesktop = !o.headless;
#ifdef MJ_HAVE_DESKTOP
    if (useDesktop && !engine::DesktopAvailable()) {
        std::fprintf(stderr,
                     "mahjong3d: no display found; running headless (set DISPLAY, or SDL_VIDEODRIVER=offscreen)\n");
        useDesktop = false;
    }
#else
    useDesktop = false;
#endif

    if (bot) {
        std::string err;
        if (!bot->Begin(err)) {
            std::fprintf(stderr, "mahjong3d: %s\n", err.c_str());
            return 2;
        }
    } else {
        e.LoadSceneNow(first);
    }
    // The bot's outcome is the exit code; a run that ends before the bot does counts as lost.
    auto exitCode = [&bot](int otherwise) {
        if (!bot) return otherwise;
        bot->Stop("the run ended first");
        return bot->ExitCode();
    };
#ifdef MJ_HAVE_WEB
    if (!o.headless) {
        engine::WebOptions w;
        if (auto fontError = art::CheckFonts()) {
            std::fprintf(stderr, "%s\n", fontError->c_str());
            engine::ShowWebNotice(*fontError);
            return 1;
        }
        w.font = art::GameUiFont();
        w.script = script.get();
        w.stateJson = [g = game.get()] { return StateToJson(*g); };
        // A hidden page may be closed without another word: save as when the desktop window closes.
        w.onHide = [&e] { e.SendMessage("Scripts", "SaveOnAppClose"); };
        // A won level counts in "RecordAllCount": from then on the browser is asked to keep the store.
        w.wantsLastingStorage = [&e] { return e.GetStore().GetInt("RecordAllCount") > 0; };
        if (bot) w.beforeFrame = [&bot] { bot->BeforeFrame(); };
        std::string err;
        const int rc = engine::RunWeb(e, w, err);
        // RunWeb returns only when the game could not start.
        std::fprintf(stderr, "mahjong3d: %s\n", err.c_str());
        engine::ShowWebNotice("The game cannot start: " + err);
        return rc;
    }
#endif
    if (!useDesktop) {
        engine::HeadlessOptions h;
        h.maxFrames = o.frames;
        h.script = script.get();
        // Nobody can close a headless run: it ends with its script (after the frame of the last
        // command's end, so a last wait is waited out), unless a frame count or the bot says when.
        h.endWithScript = !bot && o.frames < 0;
        if (bot) h.beforeFrame = [&bot] { bot->BeforeFrame(); };
        else if (o.frames < 0 && !script) h.maxFrames = 600; // a headless run without limits would never end
        engine::RunHeadless(e, h);
        if (!o.screenshot.empty())
            std::fprintf(stderr, "mahjong3d: no screenshot in a headless run (%s not written)\n", o.screenshot.c_str());
        return exitCode(0);
    }
#ifdef MJ_HAVE_DESKTOP
    engine::DesktopOptions d;
    d.width = o.width;
    d.height = o.height;
    d.fullscreen = o.fullscreen;
    d.maxFrames = o.frames;
    d.script = script.get();
    d.screenshotAtQuit = o.screenshot;
    // The game's font, made by the build; without it there is nothing to show, so no window opens.
    if (auto fontError = art::CheckFonts()) {
        std::fprintf(stderr, "%s\n", fontError->c_str());
        return 1;
    }
    d.font = art::GameUiFont();
    // Closing the window is a pause followed by a save of the level's current state, so that no
    // move is lost whatever an earlier pause saved.
    d.onClose = [&e] {
        e.SetPaused(true);
        e.SendMessage("Scripts", "SaveOnAppClose");
    };
    if (bot) d.beforeFrame = [&bot] { bot->BeforeFrame(); };
    std::string err;
    const int rc = engine::RunDesktop(e, d, err);
    if (rc != 0) std::fprintf(stderr, "mahjong3d: %s\n", err.c_str());
    return rc != 0 ? rc : exitCode(0);
#else
    return 0;
#endif
}

} // namespace mj
