// A button script with an empty handler: a button of the scene may carry it and call BottonProc1.
#pragma once

#include "state/GameScript.h"

namespace mj {

class PlayBottonScript : public GameScript {
public:
    void BottonProc1();
};

} // namespace mj
