#include "engine/Json.h"
#include "startup/GameSetup.h"

#include <sstream>

namespace mj {

namespace {

class Obj {
public:
    explicit Obj(std::ostringstream& o) : o_(o) { o_ << "{"; }
    ~Obj() { o_ << "}"; }
    Obj& F(const char* k, int v) { Key(k); o_ << v; return *this; }
    Obj& F(const char* k, bool v) { Key(k); o_ << (v ? "true" : "false"); return *this; }
    Obj& F(const char* k, float v) { Key(k); o_ << engine::JsonNumber(v); return *this; }
    Obj& F(const char* k, double v) { Key(k); o_ << engine::JsonNumber(v); return *this; }
    Obj& F(const char* k, const std::string& v) { Key(k); o_ << engine::JsonString(v); return *this; }
    std::ostringstream& Sub(const char* k) { Key(k); return o_; }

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

} // namespace

std::string StateToJson(const SharedState& s)
{
    std::ostringstream o;
    {
        Obj root(o);
        {
            const auto& m = s.MakeCube;
            // The existence string up to its last tile, with NUL shown as '.'.
            std::string exist = m.RemarkCubeExistVal;
            for (char& c : exist) if (c == '\0') c = '.';
            const size_t last = exist.find_last_not_of("0.");
            exist = last == std::string::npos ? "" : exist.substr(0, last + 1);
            Obj b(root.Sub("MakeCube"));
            b.F("FinalFlag", m.FinalFlag).F("TouchLocShape", m.TouchLocShape).F("TouchLocShapeo", m.TouchLocShapeo)
                .F("ProgressWritedFlag", m.ProgressWritedFlag).F("CardDefAmount", m.CardDefAmount)
                .F("CardAmount", m.CardAmount).F("CardSeledAmount", m.CardSeledAmount).F("RunStatus", m.RunStatus)
                .F("RemarkCubeExistVal", exist);
        }
        {
            const auto& p = s.PlayScript;
            Obj b(root.Sub("PlayScript"));
            b.F("PlayAudioIndex", p.PlayAudioIndex).F("LockStatusFlag", p.LockStatusFlag)
                .F("ReqSetLockStatus", p.ReqSetLockStatus).F("GameOverType", p.GameOverType)
                .F("CurrentRunTime", p.CurrentRunTime).F("SelSoundFlago", p.SelSoundFlago)
                .F("EnPairCount", p.EnPairCount).F("ReshuffleCount", p.ReshuffleCount).F("HintCount", p.HintCount)
                .F("ErrorMessage", p.ErrorMessage).F("UnablePairFlag", p.UnablePairFlag)
                .F("AreaClearFlag", p.AreaClearFlag);
        }
        {
            const auto& d = s.DemoScript;
            Obj b(root.Sub("DemoScript"));
            b.F("LockStatusFlag", d.LockStatusFlag).F("GameOverType", d.GameOverType)
                .F("CurrentRunTime", d.CurrentRunTime).F("ReshuffleCount", d.ReshuffleCount)
                .F("HintCount", d.HintCount).F("ErrorMessage", d.ErrorMessage);
        }
        {
            const auto& m = s.MenuScript;
            Obj b(root.Sub("MenuScript"));
            b.F("MainPage", m.MainPage).F("ScriptPage", m.ScriptPage).F("DemoRunFlag", m.DemoRunFlag)
                .F("SelLevel", m.SelLevel).F("SelThemes", m.SelThemes).F("SelPage", m.SelPage)
                .F("SelContinue", m.SelContinue).F("SelStyle", m.SelStyle).F("SelSoundFlag", m.SelSoundFlag)
                .F("SelProgress", m.SelProgress).F("MinProgressIdx", m.MinProgressIdx);
        }
        {
            const auto& st = s.StartScript;
            Obj b(root.Sub("StartScript"));
            b.F("LangZhFlag", st.LangZhFlag).F("BannerViewCloseFlag", st.BannerViewCloseFlag)
                .F("BannerViewReloadFlag", st.BannerViewReloadFlag)
                .F("InterstitialShowFlag", st.InterstitialShowFlag)
                .F("InterstitialReloadFlag", st.InterstitialReloadFlag);
        }
        {
            Obj b(root.Sub("Rig"));
            b.F("RotXVal", s.Rig.RotXVal).F("RotYVal", s.Rig.RotYVal).F("closestDistance1", s.Rig.closestDistance1);
        }
    }
    return o.str();
}

} // namespace mj
