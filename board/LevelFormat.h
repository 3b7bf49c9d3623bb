// Moved to board/model/LevelFormat.h with the rest of the board's rules; this name stays for code that still
// includes it.
#pragma once

#include "board/model/LevelFormat.h"
