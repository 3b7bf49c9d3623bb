// Effects and scene texts: the pair-removal shock wave, the confetti of a won level, the
// "GAME OVER" scene text, and the particle sprites the renderer may draw effects with
// ("Tex/Particle" a soft dot, "Tex/Spark" a four-pointed star).
#pragma once

namespace engine {
class Resources;
}

namespace mj::art {

void RegisterEffects(engine::Resources& res);

} // namespace mj::art
