/*
 * Scales the turn by the frame time, so the spin keeps its speed at any frame rate.
 */
#include "playscreen/SelfRotate.h"

namespace mj {

void SelfRotate::Update()
{
    engine::GameObject& o = Object();
    o.SetRotation(engine::AngleAxis(DegreesPerSecond * DeltaTime(), -o.Forward()) * o.Rotation());
}

} // namespace mj
