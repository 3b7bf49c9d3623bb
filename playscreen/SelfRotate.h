// A slowly spinning decoration: turns its object about the object's own backward axis at 10 degrees
// per second.
#pragma once

#include "state/GameScript.h"

namespace mj {

class SelfRotate : public GameScript {
public:
    static constexpr float DegreesPerSecond = 10.0f;
    void Update() override;
};

} // namespace mj
