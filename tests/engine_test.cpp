// The engine core: objects and transforms, messages, scenes, resources, physics, scripted input.
#include "engine/Engine.h"
#include "engine/ScriptedInput.h"
#include "engine/Ui.h"
#include "engine/headless/HeadlessPlatform.h"
#include "state/Game.h"
#include "state/GameScript.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

using namespace engine;

namespace {

void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f)
{
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Records the moments and messages it sees into a shared journal.
class Recorder : public Script {
public:
    Recorder(std::vector<std::string>& journal, std::string id) : journal_(journal), id_(std::move(id)) {}
    void Awake() override
    {
        journal_.push_back(id_ + ":awake");
        OnMessage("Ping", [this](int v) { journal_.push_back(id_ + ":ping " + std::to_string(v)); });
        OnMessage("Say", [this](const std::string& s) { journal_.push_back(id_ + ":say " + s); });
    }
    void Start() override { journal_.push_back(id_ + ":start"); }
    void Update() override { journal_.push_back(id_ + ":update"); }
    void LateUpdate() override { journal_.push_back(id_ + ":late"); }
    void OnGui() override { journal_.push_back(id_ + ":gui"); }
    void OnApplicationPause(bool p) override { journal_.push_back(id_ + (p ? ":pause" : ":resume")); }

private:
    std::vector<std::string>& journal_;
    std::string id_;
};

} // namespace

TEST(EngineTransform, EulerAnglesApplyZThenXThenY)
{
    // 90 about z then 90 about x: +x goes to +y (z turn), then +y goes to +z (x turn).
    const Quat q = EulerToQuat(90, 0, 90);
    ExpectNear(q * Vec3(1, 0, 0), Vec3(0, 0, 1));
    // The tile turn: 270 about x maps local +z to world +y and local +y to world -z.
    const Quat t = EulerToQuat(270, 0, 0);
    ExpectNear(t * Vec3(0, 0, 1), Vec3(0, 1, 0));
    ExpectNear(t * Vec3(0, 1, 0), Vec3(0, 0, -1));
    for (const Vec3 e : {Vec3(10, 20, 30), Vec3(300, 45, 200), Vec3(0, 359, 1)}) {
        const Vec3 back = QuatToEuler(EulerToQuat(e));
        const Quat a = EulerToQuat(e), b = EulerToQuat(back);
        EXPECT_GT(std::fabs(glm::dot(a, b)), 0.99999f) << ToString(e) << " -> " << ToString(back);
    }
}

TEST(EngineTransform, WorldAndLocalFollowTheParentChain)
{
    Engine e;
    GameObject* parent = e.CreateObject("Parent");
    parent->SetPosition(Vec3(10, 0, 0));
    parent->SetRotation(EulerToQuat(0, 90, 0));
    parent->SetLocalScale(Vec3(2.0f));
    GameObject* child = e.CreateObject("Child", parent);
    child->SetLocalPosition(Vec3(0, 0, 1));
    // 90 about y turns +z into +x; scale 2 doubles it.
    ExpectNear(child->Position(), Vec3(12, 0, 0));
    child->SetPosition(Vec3(10, 4, 0));
    ExpectNear(child->LocalPosition(), Vec3(0, 2, 0));

    // Re-parenting keeps the world transform.
    GameObject* other = e.CreateObject("Other");
    other->SetPosition(Vec3(-5, 1, 3));
    const Vec3 before = child->Position();
    const Quat rotBefore = child->Rotation();
    child->SetParent(other, true);
    ExpectNear(child->Position(), before);
    EXPECT_GT(std::fabs(glm::dot(child->Rotation(), rotBefore)), 0.99999f);
    EXPECT_EQ(parent->ChildCount(), 0);
    EXPECT_EQ(other->Child(0), child);
}

TEST(EngineObjects, FindByNameAndPathAndDestroy)
{
    Engine e;
    GameObject* ui = e.CreateObject("UiPanel");
    GameObject* panel = e.CreateObject("MenuPanel", ui);
    GameObject* canvas = e.CreateObject("Canvas", panel);
    GameObject* text = e.CreateObject("TextTime", canvas);
    EXPECT_EQ(e.Find("UiPanel/MenuPanel/Canvas/TextTime"), text);
    EXPECT_EQ(e.Find("TextTime"), text);
    EXPECT_EQ(e.Find("UiPanel/Nope"), nullptr);
    EXPECT_EQ(text->Path(), "UiPanel/MenuPanel/Canvas/TextTime");

    text->SetName("Deaded7");
    EXPECT_EQ(e.Find("TextTime"), nullptr);
    EXPECT_EQ(e.Find("Deaded7"), text);

    e.Destroy(panel);
    EXPECT_TRUE(text->IsDestroyed()); // children go with their parent
    EXPECT_FALSE(Exists(text));
    EXPECT_EQ(e.Find("Deaded7"), nullptr);
    EXPECT_EQ(ui->ChildCount(), 0);
}

TEST(EngineMessages, ReachEveryScriptOfTheTargetInsideTheSendersCall)
{
    Engine e;
    std::vector<std::string> j;
    GameObject* target = e.CreateObject("Scripts");
    target->AddScript<Recorder>(j, "a");
    target->AddScript<Recorder>(j, "b");
    GameObject* bystander = e.CreateObject("Other");
    bystander->AddScript<Recorder>(j, "c");
    j.clear();

    e.SendMessage("Scripts", "Ping", 7);
    // Delivered synchronously: the journal holds both entries the moment the call returns.
    EXPECT_EQ(j, (std::vector<std::string>{"a:ping 7", "b:ping 7"}));
    e.SendMessage(target, "Say", std::string("MJ:0:1:2:3:4:5"));
    EXPECT_EQ(j.back(), "b:say MJ:0:1:2:3:4:5");

    const auto before = j;
    e.SendMessage("Scripts", "NoSuchMessage", 1); // no handler
    e.SendMessage("NoSuchObject", "Ping", 1);     // no object
    e.SendMessage(nullptr, "Ping", 1);
    // A handler takes only its own kind of argument: an integer "SeledObject" never reaches the
    // handler that parses tile names, nor a name the integer one.
    e.SendMessage("Scripts", "Say", 3);
    e.SendMessage("Scripts", "Ping", std::string("MJ:0:1:2:3:4:5"));
    EXPECT_EQ(j, before);
}

// The shared state takes its values at load once per run; loading scenes does not reset them, so
// the choices made before a level are still there when the next scene starts.
TEST(EngineSharedState, TakesItsValuesAtLoadOnceAndKeepsThemAcrossSceneLoads)
{
    mj::Game game;
    const mj::SharedState& s = game.state;
    EXPECT_EQ(s.MakeCube.TouchLocShapeo, -2);
    EXPECT_EQ(s.MakeCube.RemarkCubeExistVal, std::string(1570, '\0'));
    EXPECT_EQ(s.MenuScript.SelThemes, 3);
    EXPECT_EQ(s.MenuScript.SelLevel, 0);
    EXPECT_EQ(s.MenuShiftScript.PbThemesStartIdx, 4);
    EXPECT_EQ(s.Rig.closestDistance1, 0.5f);
    EXPECT_EQ(s.LevelScript.MaxLevel, (std::array<int, 3>{10, 30, 28}));
    EXPECT_EQ(s.LevelScript.MaxEveryLevel, (std::array<int, 3>{25, 25, 20}));
    EXPECT_EQ(s.LevelSingleScript.MaxLevel, (std::array<int, 3>{70, 30, 28}));
    EXPECT_EQ(s.LevelRandScript.MaxLevel, (std::array<int, 1>{50}));
    EXPECT_EQ(s.LevelView4FixScript.MaxLevel, (std::array<int, 4>{20, 30, 40, 40}));

    // A level scene whose script records the level played, then leaves for the menu.
    class Chooser : public mj::GameScript {
    public:
        void Update() override
        {
            S().MenuScript.SelThemes = 6;
            S().MenuScript.SelLevel = 41;
            S().MenuScript.SelStyle = 2;
            GetEngine().LoadScene("Menu");
        }
    };
    game.engine.RegisterScene("Level", [](Engine& en) { en.CreateObject("Chooser")->AddScript<Chooser>(); });
    game.engine.RegisterScene("Menu", [](Engine& en) { en.CreateObject("Menu"); });
    ASSERT_TRUE(game.engine.LoadSceneNow("Level"));
    HeadlessFrame(game.engine, 0.016f);
    ASSERT_EQ(game.engine.ActiveScene(), "Menu");
    EXPECT_EQ(s.MenuScript.SelThemes, 6);
    EXPECT_EQ(s.MenuScript.SelLevel, 41);
    EXPECT_EQ(s.MenuScript.SelStyle, 2);
    EXPECT_EQ(s.MakeCube.TouchLocShapeo, -2);
}

TEST(EngineFrames, MomentsRunInOrderAndPauseReachesScripts)
{
    Engine e;
    std::vector<std::string> j;
    GameObject* o = e.CreateObject("O");
    o->AddScript<Recorder>(j, "r");
    HeadlessFrame(e, 0.5f);
    HeadlessFrame(e, 0.5f);
    EXPECT_EQ(j, (std::vector<std::string>{"r:awake", "r:start", "r:update", "r:late", "r:gui", "r:update", "r:late",
                                           "r:gui"}));
    EXPECT_FLOAT_EQ(e.GetTime().time, 1.0f);
    e.GetTime().timeScale = 0.5f;
    HeadlessFrame(e, 0.5f);
    EXPECT_FLOAT_EQ(e.GetTime().deltaTime, 0.25f);

    j.clear();
    o->SetActive(false);
    HeadlessFrame(e, 0.1f);
    EXPECT_TRUE(j.empty()); // inactive objects do not update
    o->SetActive(true);
    e.SetPaused(true);
    e.SetPaused(false);
    EXPECT_EQ(j, (std::vector<std::string>{"r:pause", "r:resume"}));
}

TEST(EngineScenes, LoadAtTheEndOfTheFrameAndKeepPersistentObjects)
{
    Engine e;
    int builtB = 0;
    e.RegisterScene("A", [](Engine& en) { en.CreateObject("InA"); });
    e.RegisterScene("B", [&](Engine& en) {
        ++builtB;
        en.CreateObject("InB");
    });
    ASSERT_TRUE(e.LoadSceneNow("A"));
    GameObject* keeper = e.CreateObject("Keeper");
    e.DontDestroyOnLoad(keeper);
    GameObject* inA = e.Find("InA");

    // The script is freed with its scene, so it reports through a flag that outlives it.
    class Loader : public Script {
    public:
        explicit Loader(bool& seen) : seen_(seen) {}
        void Update() override
        {
            GetEngine().LoadScene("B");
            seen_ = GetEngine().Find("InA") != nullptr;
        }

    private:
        bool& seen_;
    };
    bool inAStillThereAfterRequest = false;
    inA->AddScript<Loader>(inAStillThereAfterRequest);
    HeadlessFrame(e, 0.016f);
    EXPECT_TRUE(inAStillThereAfterRequest); // the load waits for the end of the frame
    EXPECT_EQ(e.ActiveScene(), "B");
    EXPECT_EQ(builtB, 1);
    EXPECT_EQ(e.Find("InA"), nullptr);
    EXPECT_NE(e.Find("InB"), nullptr);
    EXPECT_EQ(e.Find("Keeper"), keeper);
    EXPECT_FALSE(e.LoadSceneNow("Nowhere"));
}

TEST(EngineScenes, AHeldPresentEndsOnReleaseAfterItsTimeOrAtTheNextLoad)
{
    Engine e;
    e.RegisterScene("Held", [](Engine& en) { en.HoldPresent(0.5f); });
    e.RegisterScene("Plain", [](Engine& en) { en.CreateObject("Plain"); });
    ASSERT_TRUE(e.LoadSceneNow("Held"));
    EXPECT_TRUE(e.PresentHeld());
    HeadlessFrame(e, 0.3f);
    EXPECT_TRUE(e.PresentHeld());
    HeadlessFrame(e, 0.3f); // 0.6 s: past the cap
    EXPECT_FALSE(e.PresentHeld());

    ASSERT_TRUE(e.LoadSceneNow("Held"));
    e.ReleasePresent();
    EXPECT_FALSE(e.PresentHeld());

    // The cap counts unscaled time: a paused game still shows.
    ASSERT_TRUE(e.LoadSceneNow("Held"));
    e.GetTime().timeScale = 0.0f;
    HeadlessFrame(e, 0.6f);
    EXPECT_FALSE(e.PresentHeld());
    e.GetTime().timeScale = 1.0f;

    // A hold belongs to the scene that asked for it.
    ASSERT_TRUE(e.LoadSceneNow("Held"));
    ASSERT_TRUE(e.LoadSceneNow("Plain"));
    EXPECT_FALSE(e.PresentHeld());
}

TEST(EngineResources, MissingResourcesReadAsEmptyAndTemplatesBuildTrees)
{
    Engine e;
    EXPECT_EQ(e.GetResources().LoadText("LevelTab/no_such_level"), "");
    EXPECT_EQ(e.GetResources().LoadText("../etc/passwd"), "");
    EXPECT_EQ(e.GetResources().LoadMaterial("Materials/None"), nullptr);
    EXPECT_EQ(e.GetResources().Instantiate("No/Template"), nullptr);

    e.GetResources().RegisterMaterial("Materials/Red", [] {
        Material m;
        m.color = Vec4(1, 0, 0, 1);
        return m;
    });
    EXPECT_EQ(e.GetResources().LoadMaterial("Materials/Red"), e.GetResources().LoadMaterial("Materials/Red"));

    e.GetResources().RegisterTemplate("Box", [](Engine& en) {
        GameObject* root = en.CreateObject("Box");
        en.CreateObject("Lid", root);
        root->boxCollider = BoxCollider{};
        return root;
    });
    GameObject* a = e.GetResources().Instantiate("Box", Vec3(1, 2, 3), EulerToQuat(270, 0, 0));
    ASSERT_NE(a, nullptr);
    ExpectNear(a->Position(), Vec3(1, 2, 3));
    EXPECT_EQ(a->ChildCount(), 1);
    EXPECT_NE(e.GetResources().Instantiate("Box"), a);
}

TEST(EnginePhysics, CastsReturnTheNearestHitFirst)
{
    Engine e;
    auto box = [&](const char* name, Vec3 pos) {
        GameObject* o = e.CreateObject(name);
        o->SetPosition(pos);
        o->boxCollider = BoxCollider{Vec3(0), Vec3(0.81f), false, true};
        return o;
    };
    GameObject* nearBox = box("Near", Vec3(0, 0, 5));
    GameObject* farBox = box("Far", Vec3(0, 0, 10));
    box("Aside", Vec3(3, 0, 5));
    const Ray ray{Vec3(0), Vec3(0, 0, 1)};

    RaycastHit hit;
    ASSERT_TRUE(e.GetPhysics().Raycast(ray, 100, hit));
    EXPECT_EQ(hit.object, nearBox);
    EXPECT_NEAR(hit.distance, 5 - 0.405f, 1e-4f);
    auto all = e.GetPhysics().RaycastAll(ray, 100);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].object, farBox);
    EXPECT_TRUE(e.GetPhysics().RaycastAll(ray, 4).empty());

    // A turned, scaled collider is hit where it really is.
    GameObject* turned = box("Turned", Vec3(0, 5, 0));
    turned->SetRotation(EulerToQuat(0, 45, 0));
    turned->SetLocalScale(Vec3(2.0f));
    ASSERT_TRUE(e.GetPhysics().Raycast(Ray{Vec3(0, 5, -10), Vec3(0, 0, 1)}, 100, hit));
    EXPECT_EQ(hit.object, turned);
    EXPECT_NEAR(hit.distance, 10 - 0.81f * std::sqrt(2.0f), 1e-3f);

    // The sphere cast also catches a box the thin ray misses.
    const Ray offRay{Vec3(0.6f, 0, 0), Vec3(0, 0, 1)};
    EXPECT_TRUE(e.GetPhysics().RaycastAll(offRay, 100).empty());
    EXPECT_EQ(e.GetPhysics().SphereCastAll(offRay, 0.3f, 100).front().object, nearBox);
    const auto over = e.GetPhysics().OverlapSphere(Vec3(0, 0, 4.3f), 0.5f);
    ASSERT_EQ(over.size(), 1u);
    EXPECT_EQ(over[0], nearBox);

    // Inactive and destroyed objects are not hit.
    nearBox->SetActive(false);
    ASSERT_TRUE(e.GetPhysics().Raycast(ray, 100, hit));
    EXPECT_EQ(hit.object, farBox);
    e.Destroy(farBox);
    EXPECT_FALSE(e.GetPhysics().Raycast(ray, 100, hit));
}

TEST(EngineCamera, ScreenRaysAndProjectionAgree)
{
    Engine e;
    e.SetScreenSize(540, 960);
    GameObject* cam = e.CreateObject("Cam");
    cam->camera = Camera{};
    cam->camera->fieldOfView = 24;
    cam->SetPosition(Vec3(1, 8, -20));
    cam->SetRotation(LookRotation(Vec3(0, -8, 20)));
    const Vec3 p(2.0f, 0.5f, 3.0f);
    const Vec3 s = e.WorldToScreenPoint(*cam, p);
    ASSERT_GT(s.z, 0);
    const Ray r = e.ScreenPointToRay(*cam, Vec2(s.x, s.y));
    const Vec3 toP = glm::normalize(p - r.origin);
    EXPECT_GT(glm::dot(toP, r.direction), 0.99999f);
}

TEST(EngineUi, ButtonsFireOnPressAndReleaseOverThemTopmostFirst)
{
    Engine e;
    e.SetScreenSize(1080, 1920);
    GameObject* canvas = e.CreateObject("Ui");
    canvas->rect = RectTransform{};
    canvas->rect->isCanvas = true;
    int under = 0, over = 0;
    auto button = [&](const char* name, int& counter) {
        GameObject* b = e.CreateObject(name, canvas);
        b->rect = RectTransform{Vec2(200, 100), Vec2(0.5f, 1.0f)};
        b->SetLocalPosition(Vec3(0, -100, 0));
        b->button = Button{};
        b->button->onClick.push_back([&counter] { ++counter; });
        return b;
    };
    button("Under", under);
    GameObject* top = button("Over", over);
    HeadlessFrame(e, 0.016f);
    const Vec4 r = UiScreenRect(*top);
    EXPECT_NEAR(r.x + r.z / 2, 540, 1e-3);
    EXPECT_NEAR(r.y + r.w / 2, 1820, 1e-3); // 100 below the top edge

    std::string err;
    auto script = ScriptedInput::Parse("click Ui/Over\nwait 0.2\nclick Ui/Nowhere\n", "t", err);
    ASSERT_TRUE(script) << err;
    std::vector<std::string> reports;
    script->report = [&](const std::string& m) { reports.push_back(m); };
    HeadlessOptions h;
    h.script = &*script;
    h.maxFrames = 60;
    RunHeadless(e, h);
    EXPECT_EQ(over, 1);
    EXPECT_EQ(under, 0);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("line 3"), std::string::npos);
}

// What scripts see of presses and releases that come close together, for the pointer and for keys
// alike. Each frame's events are a string: 'D' a press, 'U' a release. Each frame's view: 'v' the
// press edge, 'h' held, '^' the release edge. A press and its release never share a frame: a
// release fed in the frame of its own press shows on the next one.
TEST(EngineInput, APressAndItsReleaseShowOnDifferentFrames)
{
    struct Case {
        const char* what;
        std::vector<std::string> events; // per frame
        std::vector<std::string> seen;   // per frame
    };
    const Case cases[] = {
        {"press, then release a frame later", {"D", "U", ""}, {"vh", "^", ""}},
        {"press and release in one frame", {"DU", "", ""}, {"vh", "^", ""}},
        {"press and release in one frame, press again in the next", {"DU", "D", "U"}, {"vh", "v^h", "^"}},
        {"two taps in one frame are one", {"DUDU", "", ""}, {"vh", "^", ""}},
        {"held, released and pressed again in one frame", {"D", "UD", "U"}, {"vh", "v^h", "^"}},
        {"held, released, pressed and released in one frame", {"D", "UDU", ""}, {"vh", "v^h", "^"}},
        {"a release with nothing held", {"U", ""}, {"", ""}},
        {"a press while held", {"D", "D", "U"}, {"vh", "h", "^"}},
    };
    for (const bool keys : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(keys ? "key: " : "pointer: ") + c.what);
            Input in;
            for (size_t f = 0; f < c.events.size(); ++f) {
                in.BeginFrame();
                for (const char ev : c.events[f]) {
                    if (keys) in.FeedKey(Key::Escape, ev == 'D');
                    else in.FeedPointerButton(0, ev == 'D');
                }
                std::string view;
                if (keys ? in.GetKeyDown(Key::Escape) : in.GetMouseButtonDown(0)) view += 'v';
                if (keys ? in.GetKeyUp(Key::Escape) : in.GetMouseButtonUp(0)) view += '^';
                if (keys ? in.GetKey(Key::Escape) : in.GetMouseButton(0)) view += 'h';
                EXPECT_EQ(view, c.seen[f]) << "frame " << f + 1;
            }
        }
    }
}

// A headless run that ends with its script stops after the frame in which the last command ended:
// the last wait is waited out, a tap or key gets its release seen; a quit still stops at once.
TEST(EngineScriptedInput, AHeadlessRunEndsWithItsScript)
{
    struct Case {
        const char* text;
        long long frames; // frames run at 1/60 s
    } cases[] = {
        {"", 1},
        {"# nothing to do\n", 1},
        {"wait 1\n", 61},
        {"wait 0.5\nkey Escape\n", 32}, // the press in frame 31, its release seen in frame 32
        {"wait 0.5\nquit\nwait 2\n", 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Engine e;
        std::string err;
        auto script = ScriptedInput::Parse(c.text, "t", err);
        ASSERT_TRUE(script) << err;
        HeadlessOptions h;
        h.script = &*script;
        h.endWithScript = true;
        h.maxFrames = 10000; // a run that never ends fails here rather than hanging
        EXPECT_EQ(RunHeadless(e, h), c.frames);
        EXPECT_EQ(e.QuitRequested(), !script->Done());
    }
}

TEST(EngineScriptedInput, RejectsBadLinesWithTheirLineNumber)
{
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"wait 1\njump 3\n", "t:2: unknown command 'jump'"},
        {"wait x\n", "t:1: 'x' is not a number"},
        {"wait -1\n", "t:1: a wait cannot be negative"},
        {"key Nope\n", "t:1: unknown key 'Nope'"},
        {"drag 10\n", "t:1: 'drag' takes 2 argument(s)"},
        {"tap\n", "t:1: 'tap' needs an argument"},
        // Numbers that would never end or would leave an int's range.
        {"wait 1e30\n", "t:1: '1e30' is out of range for 'wait' (at most 3600 seconds)"},
        {"quit\nwait 3601\n", "t:2: '3601' is out of range for 'wait' (at most 3600 seconds)"},
        {"drag 3e9 0\n", "t:1: '3e9' is out of range for 'drag' (at most 20000)"},
        {"drag 0 -20001\n", "t:1: '-20001' is out of range for 'drag' (at most 20000)"},
        {"wheel 1e6\n", "t:1: '1e6' is out of range for 'wheel' (at most 1000)"},
        {"wait 1e39\n", "t:1: '1e39' is not a number"},
    };
    for (const auto& c : cases) {
        std::string err;
        EXPECT_FALSE(ScriptedInput::Parse(c.text, "t", err)) << c.text;
        EXPECT_EQ(err, c.error);
    }
    std::string err;
    EXPECT_TRUE(ScriptedInput::Parse("# comment\n\nwait 0.5\nkey PageUp\nquit\n", "t", err)) << err;
    EXPECT_TRUE(ScriptedInput::Parse("wait 3600\ndrag -20000 20000\nwheel -1000\n", "t", err)) << err;
}

// Only a regular file of at most 1 MB is a script: a device, a folder or a huge file is refused.
TEST(EngineScriptedInput, LoadRefusesWhatIsNoScriptFile)
{
    const std::string dir = testing::TempDir() + "/scripted_input_load";
    std::filesystem::create_directories(dir);
    const std::string big = dir + "/big.txt", small = dir + "/small.txt";
    {
        std::ofstream out(big, std::ios::binary);
        const std::string line = "wait 0\n";
        for (size_t n = 0; n * line.size() <= 1024 * 1024; ++n) out << line;
        std::ofstream(small) << "wait 0.5\nquit\n";
    }
    struct Case {
        std::string path;
        std::string error; // empty: loads
    } cases[] = {
        {"/dev/zero", "the script /dev/zero is not a regular file"},
        {dir, "the script " + dir + " is not a regular file"},
        {big, "the script " + big + " is larger than 1 MB"},
        {dir + "/missing.txt", "cannot read the script file " + dir + "/missing.txt"},
        {small, ""},
    };
    for (const Case& c : cases) {
        std::string err;
        const bool loaded = ScriptedInput::Load(c.path, err).has_value();
        EXPECT_EQ(loaded, c.error.empty()) << c.path;
        EXPECT_EQ(err, c.error) << c.path;
    }
    std::filesystem::remove_all(dir);
}

// A platform that says where files may go: a dump or screenshot elsewhere is reported and not written.
TEST(EngineScriptedInput, DumpAndScreenshotWriteOnlyWhereAllowed)
{
    const std::string dir = testing::TempDir() + "/scripted_input_write";
    std::filesystem::create_directories(dir);
    const std::string kept = dir + "/kept.txt", dumped = dir + "/ok/dump.json";
    std::filesystem::create_directories(dir + "/ok");
    std::ofstream(kept) << "store";
    std::string err;
    auto script = ScriptedInput::Parse("dump " + kept + "\nscreenshot " + kept + "\ndump " + dumped + "\n", "t", err);
    ASSERT_TRUE(script) << err;
    std::vector<std::string> reports, shots;
    script->report = [&](const std::string& m) { reports.push_back(m); };
    script->screenshot = [&](const std::string& f) {
        shots.push_back(f);
        return true;
    };
    script->mayWrite = [&](const std::string& f) { return f.rfind(dir + "/ok/", 0) == 0; };
    Engine e;
    HeadlessOptions h;
    h.script = &*script;
    h.maxFrames = 3;
    RunHeadless(e, h);
    std::ifstream in(kept);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "store");
    EXPECT_TRUE(shots.empty());
    EXPECT_TRUE(std::filesystem::exists(dumped));
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_NE(reports[0].find("'dump' may not write " + kept), std::string::npos) << reports[0];
    EXPECT_NE(reports[1].find("'screenshot' may not write"), std::string::npos) << reports[1];
    std::filesystem::remove_all(dir);
}

// A reported line reaches stderr once whether or not the log echoes, and stays in the log like any other.
TEST(EngineLog, AReportedLineReachesStderrOnceWithOrWithoutEcho)
{
    for (const bool echo : {false, true}) {
        SCOPED_TRACE(echo ? "echo" : "no echo");
        engine::Log log;
        log.SetEcho(echo);
        testing::internal::CaptureStderr();
        log.Report("could not record the win");
        log.Write("an ordinary line");
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, std::string("mahjong3d: could not record the win\n") + (echo ? "[log] an ordinary line\n" : ""));
        EXPECT_TRUE(log.Contains("could not record the win"));
    }
}

// The random stream's state as text: set back to it, the stream draws the same numbers again; a text
// that is no state leaves the stream as it was.
TEST(EngineRandom, AStateSetBackDrawsTheSameNumbersAgain)
{
    engine::Random r(99);
    r.Range(0, 10);
    const std::string state = r.State();
    std::vector<int> first, again;
    for (int i = 0; i < 20; ++i) first.push_back(r.Range(0, 1000));
    ASSERT_TRUE(r.SetState(state));
    for (int i = 0; i < 20; ++i) again.push_back(r.Range(0, 1000));
    EXPECT_EQ(first, again);
    const std::string now = r.State();
    for (const char* bad : {"", "12 x", "not a state"}) {
        EXPECT_FALSE(r.SetState(bad)) << bad;
        EXPECT_EQ(r.State(), now) << bad;
    }
}
