// The player's settings as the store keeps them, with what an absent or bad value reads as, so every
// screen reads a setting the same way. Each setting's absent value is its default, so a store of an
// older release (or a fresh one) reads as: sound on at full volume, the free-tile cue on, the system's
// language and the usual drag speed.
//
//   "SelSoundFlag"  int  sound effects: 2 off, anything else on (written 1 or 2)
//   "SoundVolume"   int  effects volume in percent, 10 to 100 in steps of 10; not above 0 reads 100
//   "FreeTileCue"   int  tiles that cannot be picked drawn dimmer: 2 off, anything else on (written 1 or 2)
//   "SelLanguage"   int  0 the system's language, 1 English, 2 Chinese; anything else reads 0
//   "DragSpeed"     int  camera drag speed in percent of the usual, 20 to 200 in steps of 10; not above 0
//                        reads 100
//
// The command line's --lang wins over "SelLanguage" for its run (StartScriptShared.LangFromCommandLine).
#pragma once

#include "engine/Store.h"

#include <string>

namespace mj::settings {

inline constexpr const char* SoundKey = "SelSoundFlag";
inline constexpr const char* VolumeKey = "SoundVolume";
inline constexpr const char* FreeTileCueKey = "FreeTileCue";
inline constexpr const char* LanguageKey = "SelLanguage";
inline constexpr const char* DragSpeedKey = "DragSpeed";

inline constexpr int VolumeMin = 10, VolumeMax = 100, VolumeStep = 10;
inline constexpr int DragSpeedMin = 20, DragSpeedMax = 200, DragSpeedStep = 10;

enum class Language : int { System = 0, English = 1, Chinese = 2 };

bool SoundOn(engine::Store& store);
void SetSoundOn(engine::Store& store, bool on);
// Percent, VolumeMin to VolumeMax.
int SoundVolume(engine::Store& store);
void SetSoundVolume(engine::Store& store, int percent);
// The factor every sound effect's own volume is multiplied by: SoundVolume / 100.
float SoundGain(engine::Store& store);
bool FreeTileCue(engine::Store& store);
void SetFreeTileCue(engine::Store& store, bool on);
Language LanguageChoice(engine::Store& store);
void SetLanguageChoice(engine::Store& store, Language choice);
// Percent of the usual speed, DragSpeedMin to DragSpeedMax.
int DragSpeed(engine::Store& store);
void SetDragSpeed(engine::Store& store, int percent);

// A percent moved by `steps` steps of `step` and kept within [lo, hi], on the grid of `step`.
int Stepped(int percent, int steps, int step, int lo, int hi);
// Whether the texts are shown in Chinese: the system's language name ("ChineseTraditional",
// "ChineseSimplified" are Chinese) unless the choice names a language.
bool ShowsChinese(const std::string& systemLanguage, Language choice);

} // namespace mj::settings
