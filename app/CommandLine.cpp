/*
 * Turns the argument list into an Options value in one pass from left to right. ParseCommandLine
 * matches each argument by name, takes a following value where the option needs one, and checks it
 * before storing it; the helpers ParseInt and ParseLevelId do the number work. The first bad
 * argument ends the pass with nullopt and a message in `error`, so a half-filled Options never
 * reaches the caller. UsageText is separate text, so a new option has to be added both there and
 * in the chain of comparisons.
 */
#include "app/CommandLine.h"

#include "catalogue/TableName.h"

#include <charconv>

namespace mj {

namespace {

// The largest window side: a portrait 4K screen fits; a frame of 4096 x 4096 takes about 300 MB of
// buffers, where 16384 x 16384 took 4.6 GB.
constexpr long long kMaxSide = 4096;

// Succeeds when the entire string is one decimal number that fits a long long. "12x" fails because
// from_chars stops before the x, and " 12" and "+12" fail because from_chars skips neither blanks
// nor a plus sign. A minus sign is accepted, so callers check the range themselves. `out` may
// already be changed on failure: "12x" leaves 12 in it.
bool ParseInt(const std::string& s, long long& out)
{
    if (s.empty()) return false;
    const char* b = s.data();
    const char* e = s.data() + s.size();
    auto r = std::from_chars(b, e, out);
    return r.ec == std::errc() && r.ptr == e;
}

// "T-N" with both numbers 1-based, naming a level of the catalogue (the themes have different numbers
// of levels). On failure `error` says what is wrong with it.
bool ParseLevelId(const std::string& option, const std::string& s, int& theme, int& level, std::string& error)
{
    // The first dash splits the text, so a negative theme such as "-1-2" leaves an empty first
    // part and fails, while "1--2" gives level -2 and fails the n < 1 test.
    const size_t dash = s.find('-');
    long long t = 0, n = 0;
    if (dash == std::string::npos || !ParseInt(s.substr(0, dash), t) || !ParseInt(s.substr(dash + 1), n) || t < 1 ||
        t > TableName::Themes || n < 1) {
        error = option + " takes THEME-LEVEL, both from 1 (theme 1 to 8), not '" + s + "'";
        return false;
    }
    // The theme is known to be in range here, which the lookup by 0-based theme relies on. The
    // level can be checked only now, since its upper limit depends on the theme.
    const int count = TableName::LevelCount(static_cast<int>(t - 1));
    if (n > count) {
        error = "no level " + s + ": theme " + std::to_string(t) + " has levels 1 to " + std::to_string(count);
        return false;
    }
    // Both outputs are written after all checks, so a failure leaves them untouched. "3-5" gives
    // theme 2 and level 4.
    theme = static_cast<int>(t - 1);
    level = static_cast<int>(n - 1);
    return true;
}

} // namespace

// The adjacent literals join into one string with static lifetime, so the caller must not free it.
// Defaults and limits are written out by hand here and need to follow changes in Options and in
// the parser.
const char* UsageText()
{
    return "Usage: mahjong3d [options]\n"
           "\n"
           "A 3D mahjong-cube puzzle: turn the stacks, match free tiles in pairs, beat the clock.\n"
           "\n"
           "Options:\n"
           "  --help               show this help and exit\n"
           "  --version            show the version and exit\n"
           "  --data-dir DIR       keep settings, records and saved games in DIR\n"
           "                       (default: $XDG_DATA_HOME/mahjong3d or ~/.local/share/mahjong3d)\n"
           "  --lang en|zh         language of the texts (default: from the system locale)\n"
           "  --size WxH           window size in pixels (default 540x960)\n"
           "  --fullscreen         start in full screen (F11 switches)\n"
           "  --scene NAME         open this scene instead of the start-up scene\n"
           "  --level T-N          play level N of theme T (both from 1)\n"
           "  --style 0|1|2        tile style: 0 Mahjong, 1 Oracle, 2 Gem\n"
           "  --headless           run without a window (fixed frame step, no sound device)\n"
           "  --autoplay T-N       a bot plays level N of theme T and prints the outcome\n"
           "  --script FILE        run scripted input from FILE\n"
           "  --frames N           run N frames, then quit\n"
           "  --screenshot FILE    save the last frame as PNG when the game quits\n"
           "  --seed N             seed of the random generator\n"
           "  --verbose            echo the game's log to stderr\n"
           "  --test-ads           show the local test ads (without it, and without ad units\n"
           "                       configured in the store, there are no ads)\n";
}

// A repeated option overwrites its earlier value, so the last one wins. --help and --version don't
// end the parsing: a bad argument after them still gives an error. `error` isn't cleared on
// success.
std::optional<Options> ParseCommandLine(const std::vector<std::string>& args, std::string& error)
{
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the value and moves `i` onto it, so the loop doesn't read it
        // again as an option. The value is taken as it stands, even if it starts with dashes:
        // "--scene --headless" asks for a scene called "--headless". `a` still refers to the
        // option's own name after the step.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = "option " + a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--version") o.version = true;
        else if (a == "--fullscreen") o.fullscreen = true;
        else if (a == "--headless") o.headless = true;
        else if (a == "--verbose") o.verbose = true;
        else if (a == "--test-ads") o.testAds = true;
        else if (a == "--data-dir") {
            if (!value(o.dataDir)) return std::nullopt;
            // An empty dataDir in Options stands for the default folder, so an explicit empty
            // value is refused rather than silently taken as the default.
            if (o.dataDir.empty()) {
                error = "--data-dir needs a folder";
                return std::nullopt;
            }
        } else if (a == "--lang") {
            if (!value(v)) return std::nullopt;
            if (v != "en" && v != "zh") {
                error = "--lang takes en or zh, not '" + v + "'";
                return std::nullopt;
            }
            o.lang = v;
        } else if (a == "--size") {
            if (!value(v)) return std::nullopt;
            const size_t x = v.find('x');
            // The range is tested on the long long values, before the casts to int, so a huge
            // number can't wrap into an accepted size. "540x960" splits at the lower-case x into
            // 540 and 960; both limits, 64 and kMaxSide, are themselves allowed.
            long long w = 0, h = 0;
            if (x == std::string::npos || !ParseInt(v.substr(0, x), w) || !ParseInt(v.substr(x + 1), h) || w < 64 ||
                h < 64 || w > kMaxSide || h > kMaxSide) {
                error = "--size takes WIDTHxHEIGHT in pixels (64 to " + std::to_string(kMaxSide) + "), not '" + v + "'";
                return std::nullopt;
            }
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
        } else if (a == "--scene") {
            if (!value(o.scene)) return std::nullopt;
        } else if (a == "--autoplay" || a == "--level") {
            if (!value(v)) return std::nullopt;
            // ParseLevelId fills both when it succeeds, and they aren't read otherwise. The
            // option's name then picks the pair of fields, so --level and --autoplay can both be
            // given without overwriting each other.
            int t, n;
            if (!ParseLevelId(a, v, t, n, error)) return std::nullopt;
            (a == "--autoplay" ? o.autoplayTheme : o.levelTheme) = t;
            (a == "--autoplay" ? o.autoplayLevel : o.levelLevel) = n;
        } else if (a == "--style") {
            if (!value(v)) return std::nullopt;
            long long s;
            if (!ParseInt(v, s) || s < 0 || s > 2) {
                error = "--style takes 0, 1 or 2, not '" + v + "'";
                return std::nullopt;
            }
            o.style = static_cast<int>(s);
        } else if (a == "--script") {
            if (!value(o.script)) return std::nullopt;
        } else if (a == "--frames") {
            if (!value(v)) return std::nullopt;
            long long n;
            // Zero is accepted. Negative counts are refused because -1 in Options means that no
            // limit was given.
            if (!ParseInt(v, n) || n < 0) {
                error = "--frames takes a whole number of frames, not '" + v + "'";
                return std::nullopt;
            }
            o.frames = n;
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return std::nullopt;
        } else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            long long n;
            // The upper limit is the largest 32-bit unsigned value, so the cast below keeps the
            // number unchanged. The field is optional, which keeps an explicit seed of 0 apart
            // from no seed.
            if (!ParseInt(v, n) || n < 0 || n > 4294967295LL) {
                error = "--seed takes a number from 0 to 4294967295, not '" + v + "'";
                return std::nullopt;
            }
            o.seed = static_cast<unsigned>(n);
        } else {
            error = "unknown option '" + a + "' (see --help)";
            return std::nullopt;
        }
    }
    return o;
}

} // namespace mj
