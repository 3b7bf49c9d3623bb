// Scripted input: a text file of commands, one per line, run in frame time through the real input
// path (the pointer, the keys, the wheel, the app pause). Both platforms run it before each frame.
//
//   wait SECONDS         do nothing for that long
//   click UI/PATH        press and release the pointer on the centre of a UI element
//   tap OBJECT_NAME      press and release where the main camera shows the object: for an object with
//                        a collider (or under one) a point whose pick ray hits it first, firm if it
//                        has one (engine/TapPoint); none in view is reported and nothing is pressed
//   drag DX DY           press, move by (DX, DY) pixels over a short time, release
//   key NAME             press and release a key (PageUp, PageDown, UpArrow, DownArrow, Home, Escape, ...)
//   wheel N              turn the wheel by N notches (positive: away from the player)
//   pause / resume       the app goes to the background / comes back
//   screenshot FILE      save the frame as PNG (desktop platform; the headless one logs it)
//   dump FILE            write the scene tree, the shared state and the sound log as JSON
//   quit                 stop the game
// Blank lines and lines starting with "#" are ignored.
#pragma once

#include "engine/Math.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Engine;

class ScriptedInput {
public:
    struct Command {
        int line = 0;
        std::string verb;
        std::vector<std::string> args;
    };

    // A script is a short text; anything larger is not one (or a device such as /dev/zero).
    static constexpr std::size_t kMaxBytes = 1024 * 1024;

    // Parses a script; on a bad line returns nullopt and sets `error` ("script.txt:3: unknown command 'jump'").
    static std::optional<ScriptedInput> Parse(const std::string& text, const std::string& fileName, std::string& error);
    static std::optional<ScriptedInput> Load(const std::string& path, std::string& error);

    // Feeds this frame's input; call after Input::BeginFrame and before Engine::Step.
    void Tick(Engine& engine, float dt);
    bool Done() const { return commands_.empty() && !active_; }
    // Queues the commands of another script after the ones still to run (the web page's hook).
    void Append(ScriptedInput&& more);
    // The commands still to run, for a platform that vets commands before it takes them.
    const std::deque<Command>& Pending() const { return commands_; }

    // Hooks of the platform and the game.
    std::function<bool(const std::string& file)> screenshot;
    // Whether "dump" and "screenshot" may write this file (unset: any file); a refused one is reported.
    std::function<bool(const std::string& file)> mayWrite;
    std::function<std::string()> stateJson;
    // Messages about commands that could not be carried out (object not found...).
    std::function<void(const std::string&)> report;

private:
    bool Begin(Engine& engine, const Command& c);
    void Report(const Command& c, const std::string& what);

    std::deque<Command> commands_;
    bool active_ = false;
    // The running command's state.
    Command current_;
    float timer_ = 0.0f;
    int phase_ = 0;
    Vec2 target_{0.0f};
    Vec2 dragStep_{0.0f};
    int dragFrames_ = 0;
};

// The dump written by "dump": the scene tree (paths, active flags, world positions, UI texts), the
// shared state (from the game's hook), the sounds played and the last log lines.
std::string DumpJson(const Engine& engine, const std::string& stateJson);

} // namespace engine
