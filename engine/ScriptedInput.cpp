/*
 * Plays a text script of pointer, key and control commands into the engine, frame by frame. Load
 * reads the file within a size limit and hands the text to Parse, which yields either a complete
 * command queue or an error naming the line. Tick takes commands off the queue: Begin carries out
 * the instant ones and sets up the others, which Tick continues through timer_, phase_ and the
 * drag fields. Screenshots, reports and write permission go through hooks that may be unset.
 * DumpJson renders the engine's state as text for the dump command.
 */
#include "engine/ScriptedInput.h"

#include "engine/Engine.h"
#include "engine/Json.h"
#include "engine/TapPoint.h"
#include "engine/Ui.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {

namespace {

std::vector<std::string> SplitWords(const std::string& line)
{
    std::vector<std::string> w;
    std::istringstream in(line);
    std::string s;
    while (in >> s) w.push_back(s);
    return w;
}

// Accepts a string only if strtof consumes all of it and the result is finite, so "1.5x", "inf"
// and "nan" all fail.
bool ParseFloat(const std::string& s, float& out)
{
    char* end = nullptr;
    out = std::strtof(s.c_str(), &end);
    return end && *end == '\0' && !s.empty() && std::isfinite(out);
}

// Bounds of the numbers in a script: a wait of an hour, a drag across a few screens, a few hundred
// notches. Beyond them a script would never end, or a position would leave the range of an int.
constexpr float kMaxWait = 3600.0f;
constexpr float kMaxDrag = 20000.0f;
constexpr float kMaxWheel = 1000.0f;
constexpr std::uintmax_t kMaxScriptBytes = ScriptedInput::kMaxBytes;

// Arity of each verb: minimum and maximum number of words after it (-1: the rest of the line is one argument).
struct Verb {
    const char* name;
    int args;
};
const Verb kVerbs[] = {{"wait", 1},  {"click", -1}, {"tap", -1},        {"drag", 2},  {"key", 1}, {"wheel", 1},
                       {"pause", 0}, {"resume", 0}, {"screenshot", -1}, {"dump", -1}, {"quit", 0}};

} // namespace

// One bad line rejects the whole script, so nothing runs from a script that is only partly valid.
// Blank and comment lines still count towards the line number.
std::optional<ScriptedInput> ScriptedInput::Parse(const std::string& text, const std::string& fileName,
                                                  std::string& error)
{
    ScriptedInput s;
    std::istringstream in(text);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto words = SplitWords(line);
        if (words.empty() || words[0][0] == '#') continue;
        const Verb* verb = nullptr;
        for (const auto& v : kVerbs)
            if (words[0] == v.name) verb = &v;
        const std::string where = fileName + ":" + std::to_string(n) + ": ";
        if (!verb) {
            error = where + "unknown command '" + words[0] + "'";
            return std::nullopt;
        }
        Command c;
        c.line = n;
        c.verb = words[0];
        if (verb->args < 0) {
            // The argument is cut from the raw line rather than joined from the words, so runs of
            // spaces inside an object name or file path survive. Only blanks at both ends are
            // trimmed.
            const size_t start = line.find(words[0]) + words[0].size();
            std::string rest = line.substr(start);
            const size_t a = rest.find_first_not_of(" \t");
            rest = a == std::string::npos ? "" : rest.substr(a);
            while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.pop_back();
            if (rest.empty()) {
                error = where + "'" + c.verb + "' needs an argument";
                return std::nullopt;
            }
            c.args.push_back(rest);
        } else {
            if (static_cast<int>(words.size()) - 1 != verb->args) {
                error = where + "'" + c.verb + "' takes " + std::to_string(verb->args) + " argument(s)";
                return std::nullopt;
            }
            c.args.assign(words.begin() + 1, words.end());
            for (const auto& a : c.args) {
                float f = 0.0f;
                if ((c.verb == "wait" || c.verb == "drag" || c.verb == "wheel") && !ParseFloat(a, f)) {
                    error = where + "'" + a + "' is not a number";
                    return std::nullopt;
                }
                if (c.verb == "wait" && f < 0) {
                    error = where + "a wait cannot be negative";
                    return std::nullopt;
                }
                // A key argument also lands on the wheel bound here, but the test below skips it
                // because it looks at the three numeric verbs only.
                const float bound = c.verb == "wait" ? kMaxWait : c.verb == "drag" ? kMaxDrag : kMaxWheel;
                if ((c.verb == "wait" || c.verb == "drag" || c.verb == "wheel") && std::fabs(f) > bound) {
                    error = where + "'" + a + "' is out of range for '" + c.verb + "' (at most " +
                            std::to_string(static_cast<int>(bound)) + (c.verb == "wait" ? " seconds)" : ")");
                    return std::nullopt;
                }
            }
            // Checked now so that a misspelt key fails before the script starts, not halfway
            // through it.
            if (c.verb == "key" && KeysFromChord(c.args[0]).empty()) {
                error = where + "unknown key '" + c.args[0] + "'";
                return std::nullopt;
            }
        }
        s.commands_.push_back(std::move(c));
    }
    return s;
}

std::optional<ScriptedInput> ScriptedInput::Load(const std::string& path, std::string& error)
{
    std::error_code ec;
    const std::filesystem::file_status st = std::filesystem::status(path, ec);
    // A directory or a pipe is turned away before it is opened, since opening a pipe could block.
    // A missing path passes this test and is reported by the failed open below.
    if (!ec && std::filesystem::exists(st) && !std::filesystem::is_regular_file(st)) {
        error = "the script " + path + " is not a regular file";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the script file " + path;
        return std::nullopt;
    }
    // Read at most one byte past the limit, so a file that grows meanwhile cannot get past it either.
    std::string text(kMaxScriptBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // Shrinks the buffer to what was really read. A full buffer, one byte more than the limit, is
    // the sign of a file that is too large.
    text.resize(static_cast<size_t>(in.gcount()));
    if (text.size() > kMaxScriptBytes) {
        error = "the script " + path + " is larger than 1 MB";
        return std::nullopt;
    }
    return Parse(text, path, error);
}

void ScriptedInput::Report(const Command& c, const std::string& what)
{
    const std::string msg = "script line " + std::to_string(c.line) + ": " + what;
    if (report) report(msg);
}

// Starts a command; returns true when it needs further frames.
bool ScriptedInput::Begin(Engine& engine, const Command& c)
{
    Input& in = engine.GetInput();
    // timer_ and phase_ are shared by all commands, so each one has to start from zero.
    timer_ = 0.0f;
    phase_ = 0;
    if (c.verb == "wait") {
        timer_ = std::strtof(c.args[0].c_str(), nullptr);
        // A wait of 0 counts as instant, and the next command runs in the same frame.
        return timer_ > 0.0f;
    }
    if (c.verb == "click") {
        GameObject* o = engine.Find(c.args[0]);
        if (!Exists(o) || !o->rect) {
            // A target that is missing is reported and its command skipped; the script itself goes
            // on.
            Report(c, "no UI element '" + c.args[0] + "'");
            return false;
        }
        const Vec4 r = UiScreenRect(*o);
        // The centre of the rectangle, held as x, y, width, height: (100, 40, 200, 60) gives (200,
        // 70).
        target_ = Vec2(r.x + r.z * 0.5f, r.y + r.w * 0.5f);
        // Only the move is fed in this frame. Tick presses the button on the next one, when the
        // pointer is already on the target.
        in.FeedPointerMove(target_);
        return true;
    }
    if (c.verb == "tap") {
        GameObject* o = engine.Find(c.args[0]);
        GameObject* cam = engine.MainCamera();
        if (!Exists(o) || !cam) {
            Report(c, !cam ? "no camera to tap through" : "no object '" + c.args[0] + "'");
            return false;
        }
        if (PickedBody(*o)) {
            // An object a pick ray can hit: aim where the ray hits it first, not at its centre, which
            // on a board is often hidden behind a neighbour.
            const std::optional<Vec2> p = BestTapPoint(engine, *cam, *o, true);
            if (!p) {
                Report(c, "object '" + c.args[0] + "' has no point in view to tap");
                return false;
            }
            target_ = *p;
        } else {
            const Vec3 p = engine.WorldToScreenPoint(*cam, o->Position());
            // A point at or behind the camera plane has no usable screen position, so there is
            // nothing to aim at.
            if (p.z <= 0.0f) {
                Report(c, "object '" + c.args[0] + "' is behind the camera");
                return false;
            }
            target_ = Vec2(p.x, p.y);
        }
        in.FeedPointerMove(target_);
        return true;
    }
    if (c.verb == "drag") {
        const Vec2 d(std::strtof(c.args[0].c_str(), nullptr), std::strtof(c.args[1].c_str(), nullptr));
        // Steps of at most 8 pixels a frame: a steady drag, not a jump.
        const float len = std::max(std::fabs(d.x), std::fabs(d.y));
        // For "drag 20 -6" the longer side is 20, and 20 / 8 rounds up to 3 frames of about (6.67,
        // -2) each. The minimum of 1 keeps "drag 0 0" from dividing by zero.
        dragFrames_ = std::max(1, static_cast<int>(std::ceil(len / 8.0f)));
        dragStep_ = d / static_cast<float>(dragFrames_);
        // The press happens wherever the pointer already is, so an earlier click or tap decides
        // where the drag starts.
        in.FeedPointerButton(0, true);
        return true;
    }
    if (c.verb == "key") {
        // Every key of the chord goes down in this frame; Tick looks up the same chord on its next
        // call to release them.
        for (const Key k : KeysFromChord(c.args[0])) in.FeedKey(k, true);
        return true;
    }
    if (c.verb == "wheel") {
        in.FeedWheel(std::strtof(c.args[0].c_str(), nullptr));
        return false;
    }
    if (c.verb == "pause" || c.verb == "resume") {
        // The same pause and app-state notification as a platform's focus loss or return.
        engine.SetInBackground(c.verb == "pause");
        return false;
    }
    // Asked before either verb touches the path. With no hook set, no path is refused.
    if ((c.verb == "screenshot" || c.verb == "dump") && mayWrite && !mayWrite(c.args[0])) {
        Report(c, "'" + c.verb + "' may not write " + c.args[0]);
        return false;
    }
    if (c.verb == "screenshot") {
        if (!screenshot || !screenshot(c.args[0])) Report(c, "no screenshot taken (" + c.args[0] + ")");
        return false;
    }
    if (c.verb == "dump") {
        std::ofstream out(c.args[0], std::ios::binary | std::ios::trunc);
        // Without a state hook the dump still holds an empty object, which keeps the JSON well
        // formed.
        out << DumpJson(engine, stateJson ? stateJson() : "{}");
        if (!out) Report(c, "cannot write " + c.args[0]);
        return false;
    }
    if (c.verb == "quit") {
        engine.Quit();
        return false;
    }
    return false;
}

// Moves the other script's commands behind those still queued. A command in progress lives in
// current_ and is not disturbed; the hooks of the other script are not taken over.
void ScriptedInput::Append(ScriptedInput&& more)
{
    for (auto& c : more.commands_) commands_.push_back(std::move(c));
    more.commands_.clear();
}

// Call once per frame. Instant commands run back to back within one call, while a longer one
// returns at each step so that the engine sees every input change in a frame of its own.
void ScriptedInput::Tick(Engine& engine, float dt)
{
    Input& in = engine.GetInput();
    for (;;) {
        if (!active_) {
            if (commands_.empty()) return;
            current_ = commands_.front();
            commands_.pop_front();
            active_ = Begin(engine, current_);
            if (active_) return; // the command's first frame
            // Commands queued after a quit are left unrun.
            if (engine.QuitRequested()) return;
            continue; // instant command: go on with the next one in the same frame
        }
        const std::string& v = current_.verb;
        if (v == "wait") {
            timer_ -= dt;
            // The small tolerance keeps a rounding remainder from costing an extra frame. The
            // frame that began the wait is not counted: with dt 0.02, "wait 0.05" ends on the
            // third call after it.
            if (timer_ > 1e-6f) return;
            active_ = false;
            continue;
        }
        if (v == "click" || v == "tap") {
            // Frame after the move: press; hold 0.1 s, as a finger's tap does; then release.
            if (phase_ == 0) {
                in.FeedPointerButton(0, true);
                phase_ = 1;
                return;
            }
            if (phase_ == 1) {
                // Counting starts on the call after the press. With dt 0.03 the sum reaches 0.12
                // on the fourth such call, and the button is released there.
                timer_ += dt;
                if (timer_ < 0.1f) return;
                in.FeedPointerButton(0, false);
                phase_ = 2;
                return;
            }
            active_ = false;
            continue;
        }
        if (v == "drag") {
            // Hold still first: the drag only turns the camera after a short hold.
            if (phase_ == 0) {
                timer_ += dt;
                if (timer_ < 0.3f) return;
                // No return here: the first step of the drag is made in the same frame in which
                // the hold ends.
                phase_ = 1;
            }
            if (phase_ == 1) {
                // With dragFrames_ at 3, three calls move the pointer and the fourth releases the
                // button without moving.
                if (dragFrames_-- > 0) {
                    in.FeedPointerMove(in.MousePosition() + dragStep_);
                    return;
                }
                in.FeedPointerButton(0, false);
                phase_ = 2;
                return;
            }
            active_ = false;
            continue;
        }
        if (v == "key") {
            for (const Key k : KeysFromChord(current_.args[0])) in.FeedKey(k, false);
            active_ = false;
            // Returns instead of going on, so the release gets a frame before the next command can
            // press the same key again.
            return;
        }
        active_ = false;
    }
}

std::string DumpJson(const Engine& engine, const std::string& stateJson)
{
    std::ostringstream o;
    o << "{\n  \"scene\": " << JsonString(engine.ActiveScene()) << ",\n  \"frame\": " << engine.GetTime().frameCount
      << ",\n  \"time\": " << JsonNumber(engine.GetTime().time) << ",\n  \"objects\": [";
    bool first = true;
    engine.ForEachObject([&](GameObject& g) {
        o << (first ? "\n" : ",\n") << "    {\"path\": " << JsonString(g.Path())
          << ", \"active\": " << (g.ActiveInHierarchy() ? "true" : "false");
        const Vec3 p = g.Position();
        o << ", \"position\": [" << JsonNumber(p.x) << ", " << JsonNumber(p.y) << ", " << JsonNumber(p.z) << "]";
        if (g.text) o << ", \"text\": " << JsonString(g.text->text);
        o << "}";
        first = false;
    });
    // The caller's state is inserted unquoted and unchecked, so it must be valid JSON itself or
    // the whole dump stops being so.
    o << "\n  ],\n  \"state\": " << (stateJson.empty() ? "{}" : stateJson) << ",\n  \"sounds\": [";
    first = true;
    for (const auto& s : engine.GetAudio().History()) {
        o << (first ? "" : ", ") << "{\"clip\": " << JsonString(s.clip) << ", \"volume\": " << JsonNumber(s.volume)
          << ", \"frame\": " << s.frame << "}";
        first = false;
    }
    o << "],\n  \"vibrations\": [";
    first = true;
    for (const auto& [ms, frame] : engine.GetAudio().Vibrations()) {
        o << (first ? "" : ", ") << "{\"ms\": " << ms << ", \"frame\": " << frame << "}";
        first = false;
    }
    o << "],\n  \"log\": [";
    const auto& lines = engine.GetLog().Lines();
    // Only the last 200 lines are written: with 450 in the log, the dump starts at index 250.
    const size_t from = lines.size() > 200 ? lines.size() - 200 : 0;
    for (size_t i = from; i < lines.size(); ++i) o << (i == from ? "" : ", ") << JsonString(lines[i]);
    o << "]\n}\n";
    return o.str();
}

} // namespace engine
