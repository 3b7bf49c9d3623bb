/*
 * Does nothing: both script callbacks are empty and touch no state.
 */
#include "levelselect/LavelTabFile.h"

namespace mj {

void LavelTabFile::Start() {}

void LavelTabFile::Update() {}

} // namespace mj
