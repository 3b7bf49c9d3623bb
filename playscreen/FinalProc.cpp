/*
 * Shows the end of a level in answer to two messages, which Awake binds to the creating methods.
 * Those methods only set objects up; Update then moves the signs and destroys the explosion once
 * its age passes its duration. The two share quatAng, which one writes and the other reads, so
 * their order matters.
 */
#include "playscreen/FinalProc.h"

namespace mj {

using engine::GameObject;
using engine::Vec3;

void FinalProc::Awake()
{
    OnMessage("CreateGameOver", [this] { CreateGameOver(); });
    OnMessage("CreateFinalTime", [this] { CreateFinalTime(); });
}

void FinalProc::CreateGameOver()
{
    // The rotation is whatever quatAng holds now: identity by default, the turned one if
    // CreateFinalTime ran first.
    GameObject* o = Res().Instantiate("Text/text_gameover", Vec3(0.0f, 7.0f, -4.9f), quatAng);
    resobj[0] = o;
    if (o) {
        const engine::Vec4 white(1.0f, 1.0f, 1.0f, 0.5f);
        if (o->meshRenderer) {
            // The template's material may be shared: give this instance its own copy.
            for (auto& m : o->meshRenderer->materials) {
                // An empty slot gets a new material, so the colour can be set in either case.
                auto own = m ? std::make_shared<engine::Material>(*m) : std::make_shared<engine::Material>();
                own->color = white;
                own->transparent = true;
                m = std::move(own);
            }
        }
        if (o->text) o->text->color = white;
    }
    StartGameOverAni = true;
}

void FinalProc::CreateFinalTime()
{
    // The explosion at the world origin.
    if (engine::Exists(explosion_)) GetEngine().Destroy(explosion_);
    explosion_ = GetEngine().CreateObject("FinalExplosion");
    engine::ParticleEmitter p;
    p.effect = "explosion";
    p.duration = 2.0f;
    p.count = 64;
    explosion_->particles = p;
    quatAng = engine::EulerToQuat(-90.0f, 180.0f, 0.0f);
}

void FinalProc::Update()
{
    const float dt = DeltaTime();
    auto sink = [dt](GameObject* o, float restY) {
        if (!engine::Exists(o)) return;
        if (o->Position().y > restY) {
            o->TranslateLocalAxes(Vec3(0.0f, -10.0f * dt, 0.0f));
        } else {
            // At or below the rest height the object is put exactly on it, which takes back any
            // overshoot of the last step.
            Vec3 p = o->Position();
            p.y = restY;
            o->SetPosition(p);
        }
    };
    if (StartAni)
        for (GameObject* o : resobj) sink(o, 2.5f);
    if (StartGameOverAni) sink(resobj[0], 0.0f);
    if (engine::Exists(explosion_) && explosion_->particles &&
        explosion_->particles->age > explosion_->particles->duration) {
        GetEngine().Destroy(explosion_);
        explosion_ = nullptr;
    }
}

} // namespace mj
