// A script of the level browsers' group that does nothing; its table is never read.
#pragma once

#include "state/GameScript.h"

#include <string>
#include <vector>

namespace mj {

class LavelTabFile : public GameScript {
public:
    void Start() override;
    void Update() override;

    std::vector<std::string> TabDef0;
};

} // namespace mj
