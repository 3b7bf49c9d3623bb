#include "state/StateJson.h"

#include "engine/Json.h"
#include "engine/TapPoint.h"

#include <set>
#include <sstream>
#include <tuple>

namespace mj {

namespace {

class Obj {
public:
    explicit Obj(std::ostringstream& o) : o_(o) { o_ << "{"; }
    ~Obj() { o_ << "}"; }
    Obj& F(const char* k, int v)
    {
        Key(k);
        o_ << v;
        return *this;
    }
    Obj& F(const char* k, bool v)
    {
        Key(k);
        o_ << (v ? "true" : "false");
        return *this;
    }
    Obj& F(const char* k, float v)
    {
        Key(k);
        o_ << engine::JsonNumber(v);
        return *this;
    }
    Obj& F(const char* k, double v)
    {
        Key(k);
        o_ << engine::JsonNumber(v);
        return *this;
    }
    Obj& F(const char* k, const std::string& v)
    {
        Key(k);
        o_ << engine::JsonString(v);
        return *this;
    }
    std::ostringstream& Sub(const char* k)
    {
        Key(k);
        return o_;
    }

private:
    void Key(const char* k)
    {
        if (!first_) o_ << ", ";
        first_ = false;
        o_ << "\"" << k << "\": ";
    }
    std::ostringstream& o_;
    bool first_ = true;
};

// A live tile's name "MJ:area:index:face:x:y:z"; false for anything else (removed tiles are renamed).
bool ParseTileName(const std::string& name, int (&f)[6])
{
    if (name.compare(0, 3, "MJ:") != 0) return false;
    std::size_t pos = 3;
    for (int i = 0; i < 6; ++i) {
        if (i > 0) {
            if (pos >= name.size() || name[pos] != ':') return false;
            ++pos;
        }
        const std::size_t start = pos;
        int v = 0;
        while (pos < name.size() && name[pos] >= '0' && name[pos] <= '9' && pos - start < 9)
            v = v * 10 + (name[pos++] - '0');
        if (pos == start) return false;
        f[i] = v;
    }
    return pos == name.size();
}

} // namespace

namespace {

void WriteState(Obj& root, const SharedState& s)
{
    {
        const auto& m = s.MakeCube;
        // The existence string up to its last tile, with NUL shown as '.'.
        std::string exist = m.RemarkCubeExistVal;
        for (char& c : exist)
            if (c == '\0') c = '.';
        const size_t last = exist.find_last_not_of("0.");
        exist = last == std::string::npos ? "" : exist.substr(0, last + 1);
        Obj b(root.Sub("MakeCube"));
        b.F("FinalFlag", m.FinalFlag)
            .F("TouchLocShape", m.TouchLocShape)
            .F("TouchLocShapeo", m.TouchLocShapeo)
            .F("ProgressWritedFlag", m.ProgressWritedFlag)
            .F("CardDefAmount", m.CardDefAmount)
            .F("CardAmount", m.CardAmount)
            .F("CardSeledAmount", m.CardSeledAmount)
            .F("RunStatus", m.RunStatus)
            .F("CanUndo", m.CanUndo)
            .F("CanRedo", m.CanRedo)
            .F("UndoSteps", m.UndoSteps)
            .F("RedoSteps", m.RedoSteps)
            .F("RemarkCubeExistVal", exist);
    }
    {
        const auto& p = s.PlayScript;
        Obj b(root.Sub("PlayScript"));
        b.F("PlayAudioIndex", p.PlayAudioIndex)
            .F("LockStatusFlag", p.LockStatusFlag)
            .F("ReqSetLockStatus", p.ReqSetLockStatus)
            .F("GameOverType", p.GameOverType)
            .F("CurrentRunTime", p.CurrentRunTime)
            .F("SelSoundFlago", p.SelSoundFlago)
            .F("EnPairCount", p.EnPairCount)
            .F("ReshuffleCount", p.ReshuffleCount)
            .F("HintCount", p.HintCount)
            .F("ErrorMessage", p.ErrorMessage)
            .F("UnablePairFlag", p.UnablePairFlag)
            .F("AreaClearFlag", p.AreaClearFlag)
            .F("SaveFailedFlag", p.SaveFailedFlag)
            .F("SavedSlot", p.SavedSlot)
            .F("UnsavedWins", static_cast<int>(p.UnsavedWins.size()))
            .F("SelfReshuffleFlag", p.SelfReshuffleFlag)
            .F("HintPair0", p.HintPair[0])
            .F("HintPair1", p.HintPair[1])
            .F("RunDeal", p.RunDeal.empty() ? 0 : static_cast<int>(std::hash<std::string>{}(p.RunDeal) & 0x7fffffff))
            .F("SameDealNext", p.SameDealNext);
    }
    {
        const auto& d = s.DemoScript;
        Obj b(root.Sub("DemoScript"));
        b.F("LockStatusFlag", d.LockStatusFlag)
            .F("GameOverType", d.GameOverType)
            .F("CurrentRunTime", d.CurrentRunTime)
            .F("ReshuffleCount", d.ReshuffleCount)
            .F("HintCount", d.HintCount)
            .F("ErrorMessage", d.ErrorMessage);
    }
    {
        const auto& m = s.MenuScript;
        Obj b(root.Sub("MenuScript"));
        b.F("MainPage", m.MainPage)
            .F("ScriptPage", m.ScriptPage)
            .F("DemoRunFlag", m.DemoRunFlag)
            .F("SelLevel", m.SelLevel)
            .F("SelThemes", m.SelThemes)
            .F("SelPage", m.SelPage)
            .F("SelContinue", m.SelContinue)
            .F("SelStyle", m.SelStyle)
            .F("SelSoundFlag", m.SelSoundFlag)
            .F("SelProgress", m.SelProgress)
            .F("MinProgressIdx", m.MinProgressIdx);
    }
    {
        const auto& st = s.StartScript;
        Obj b(root.Sub("StartScript"));
        b.F("LangZhFlag", st.LangZhFlag)
            .F("BannerViewCloseFlag", st.BannerViewCloseFlag)
            .F("BannerViewReloadFlag", st.BannerViewReloadFlag)
            .F("InterstitialShowFlag", st.InterstitialShowFlag)
            .F("InterstitialReloadFlag", st.InterstitialReloadFlag);
    }
    {
        Obj b(root.Sub("Rig"));
        b.F("RotXVal", s.Rig.RotXVal)
            .F("RotYVal", s.Rig.RotYVal)
            .F("closestDistance1", s.Rig.closestDistance1)
            .F("AutoYaw", s.Rig.AutoYaw);
    }
}

// The live tiles as the player sees them, for tests that click the real window: name, area, face (from
// the existence string), whether it is free (an empty side along its row and along its column, as the
// board decides), and where to click it (pixels, origin bottom left): the tap point of engine/TapPoint,
// the one a scripted "tap" of the tile aims at, whose pick ray hits this tile first. "firm" when the rays
// through the points 2 pixels diagonally around it hit the tile too: a click or a touch lands a little
// off the point (a browser hands touches on in whole CSS pixels, cut towards the top left: up to 2 pixels
// at a device pixel ratio of 2), and a point a pixel from the tile's edge then picks its neighbour. Firm
// points are looked for only for free tiles (the search costs many rays); then any point just inside a
// face. "inSight" is false (and x, y the centre) when no point is in view. "dim" when the tile is drawn
// dimmer (the free-tile cue) or tinted (a refused pick's flash).
void WriteTiles(Obj& root, Game& game)
{
    struct Tile {
        engine::GameObject* object;
        std::string name;
        int f[6];
        engine::Vec3 screen;
        bool inSight = false;
        bool firm = false;
        bool free = false;
    };
    std::vector<Tile> tiles;
    std::set<std::tuple<int, int, int>> occupied;
    game.engine.ForEachObject([&](engine::GameObject& g) {
        Tile t;
        if (!g.ActiveInHierarchy() || !ParseTileName(g.Name(), t.f)) return;
        t.object = &g;
        t.name = g.Name();
        occupied.emplace(t.f[3], t.f[4], t.f[5]);
        tiles.push_back(std::move(t));
    });
    const auto occ = [&](int x, int y, int z) { return occupied.count({x, y, z}) > 0; };
    const engine::GameObject* cam = game.engine.MainCamera();
    for (Tile& t : tiles) {
        const int x = t.f[3], y = t.f[4], z = t.f[5];
        t.free = !(occ(x, y, z - 1) && occ(x, y, z + 1)) && !(occ(x - 1, y, z) && occ(x + 1, y, z));
        const engine::GameObject& g = *t.object;
        t.screen = cam ? game.engine.WorldToScreenPoint(*cam, g.Position()) : engine::Vec3(0.0f, 0.0f, -1.0f);
        // Firm points only for free tiles, the ones tests pair up: the search costs many rays.
        if (cam) {
            if (const auto p = engine::BestTapPoint(game.engine, *cam, g, t.free, &t.firm)) {
                t.screen = engine::Vec3(p->x, p->y, t.screen.z);
                t.inSight = true;
            }
        }
    }
    const std::string& exist = game.state.MakeCube.RemarkCubeExistVal;
    std::ostringstream& o = root.Sub("tiles");
    o << "[";
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const Tile& t = tiles[i];
        const std::size_t idx = static_cast<std::size_t>(t.f[1]);
        const int face = idx < exist.size() ? exist[idx] - '0' : t.f[2];
        if (i > 0) o << ", ";
        Obj b(o);
        b.F("name", t.name)
            .F("area", t.f[0])
            .F("face", face)
            .F("free", t.free)
            .F("x", t.screen.x)
            .F("y", t.screen.y)
            .F("inSight", t.inSight)
            .F("firm", t.firm)
            .F("dim", t.object->meshRenderer && t.object->meshRenderer->tint.x < 0.99f);
    }
    o << "]";
    root.F("screenWidth", game.engine.ScreenWidth()).F("screenHeight", game.engine.ScreenHeight());
}

} // namespace

std::string StateToJson(const SharedState& s)
{
    std::ostringstream o;
    {
        Obj root(o);
        WriteState(root, s);
    }
    return o.str();
}

std::string StateToJson(Game& game)
{
    std::ostringstream o;
    {
        Obj root(o);
        WriteState(root, game.state);
        WriteTiles(root, game);
    }
    return o.str();
}

} // namespace mj
