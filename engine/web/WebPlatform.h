// The web platform: the game in a browser page's canvas, built with Emscripten. The desktop's
// renderer, UI, fonts and SDL input run on WebGL2 and SDL2's Emscripten backend; this platform adds
// what a page needs of its own:
//   - the frame loop on the browser's animation frames (emscripten_set_main_loop);
//   - a canvas that fills the page at the device's pixel ratio, following resizes and rotations;
//   - the page's life cycle: going hidden (visibilitychange) or away (pagehide) is the pause and
//     "Background" as leaving or closing the desktop window is, and the game saves there, since a
//     phone may kill a hidden tab without another word; visible again is "Foreground";
//   - sound through Web Audio, started at the first touch, click or key as browsers require;
//   - the store's file kept in IndexedDB (IDBFS): loaded before main, copied back after each frame
//     that wrote to it and at once when the page goes hidden; one tab of the origin holds the store
//     (a Web Lock), and a tab that lets another take it over saves, writes and stops;
//   - lasting storage asked of the browser once the player has won a level;
//   - script commands (those of --script) from the page: a "script" URL parameter, which drives input
//     only (anyone can send a link), and the hook Module.mjScript("tap ..."); either writes files only
//     under /tmp/, never over the store in /data.
// pre.js holds the page side of these.
#pragma once

#include "engine/UiFont.h"
#include "engine/desktop/RenderTypes.h"

#include <functional>
#include <string>

namespace engine {

class Engine;
class ScriptedInput;

struct WebOptions {
    UiFont font;                       // the texts' font (in the page's data)
    ScriptedInput* script = nullptr;   // commands from the page join this script (one is made if none)
    std::function<void()> beforeFrame; // after the input is reset, before the script
    // The page is going hidden or away: the game saves here, as when the desktop window is closed.
    std::function<void()> onHide;
    // Script hooks for a script the platform makes itself.
    std::function<std::string()> stateJson;
    // Whether the player has something worth keeping (a won level): then the page asks the browser,
    // once, to keep its storage under pressure. Asked after frames that wrote to the store.
    std::function<bool()> wantsLastingStorage;
    RenderSettings render;
};

// The folder kept in the browser's storage (the store lives there).
const char* WebDataDir();

// Why the browser's storage could not be loaded before the game started, or "" when it was.
std::string WebStorageProblem();

// Shows one line of text over the game.
void ShowWebNotice(const std::string& line);
// The game's display language for the page's own lines ("zh" or "en").
void SetWebLanguage(const std::string& code);
// Shows one of the page's own lines (pre.js holds their texts in each language), e.g. "no-storage".
void ShowWebText(const std::string& id);

// Starts the game in the page's canvas. On success it does not return: the browser runs the frames
// from then on. Returns non-zero with `error` set when the game cannot start.
int RunWeb(Engine& engine, const WebOptions& options, std::string& error);

} // namespace engine
