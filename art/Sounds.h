// The game's eleven sounds, synthesised on first load: mono, 16-bit, 44.1 kHz, 0.1 to 1.5 s,
// peaks below full scale and short fades at both ends (no clicks).
#pragma once

#include "engine/Resources.h"

#include <array>
#include <string>

namespace mj::art {

inline constexpr int kSoundRate = 44100;
inline constexpr int kSoundCount = 11;

// "Audio/Paired", "Audio/Dick", ... in the order of the sound request codes 1..11.
const std::array<std::string, kSoundCount>& SoundPaths();

engine::SoundClip SynthesizeSound(const std::string& path);

void RegisterSounds(engine::Resources& res);

} // namespace mj::art
