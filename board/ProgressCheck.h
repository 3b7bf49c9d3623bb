// Moved to board/model/ProgressCheck.h with the rest of the board's rules; this name stays for code that still
// includes it.
#pragma once

#include "board/model/ProgressCheck.h"
