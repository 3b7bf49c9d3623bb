#include "playscreen/PlayBottonScript.h"

namespace mj {

// Nothing to do: the button only has to be there.
void PlayBottonScript::BottonProc1() {}

} // namespace mj
