/*
 * Turns stored integers into usable settings and back, keeping no state of its own. Percent
 * settings pass through Stepped when written and, if above 0, when read, so both sides share one
 * grid and range. A reader corrects a bad value only in what it returns; the store keeps it until
 * a setter runs.
 */
#include "state/GameSettings.h"

#include <algorithm>

namespace mj::settings {

namespace {

// Values not above 0 are caught before the clamp, else an absent volume would read 10, as a stored
// 3 does.
int Percent(engine::Store& store, const char* key, int lo, int hi, int step)
{
    const int v = store.GetInt(key);
    return v <= 0 ? 100 : Stepped(v, 0, step, lo, hi);
}

} // namespace

// With steps of 10 and hi 100, 95 moved by one step rounds to 100, goes to 110 and is clamped to
// 100. Summing in long long keeps a huge stored value from overflowing; step must not be 0.
int Stepped(int percent, int steps, int step, int lo, int hi)
{
    // Rounded to the nearest step first, so a hand-edited 87 reads 90 and moves on the grid.
    const long long v = (static_cast<long long>(percent) + step / 2) / step * step +
                        static_cast<long long>(steps) * step;
    return static_cast<int>(std::clamp<long long>(v, lo, hi));
}

bool SoundOn(engine::Store& store) { return store.GetInt(SoundKey) != 2; }
void SetSoundOn(engine::Store& store, bool on) { store.SetInt(SoundKey, on ? 1 : 2); }

int SoundVolume(engine::Store& store) { return Percent(store, VolumeKey, VolumeMin, VolumeMax, VolumeStep); }
void SetSoundVolume(engine::Store& store, int percent)
{
    store.SetInt(VolumeKey, Stepped(percent, 0, VolumeStep, VolumeMin, VolumeMax));
}
float SoundGain(engine::Store& store) { return static_cast<float>(SoundVolume(store)) / 100.0f; }

bool FreeTileCue(engine::Store& store) { return store.GetInt(FreeTileCueKey) != 2; }
void SetFreeTileCue(engine::Store& store, bool on) { store.SetInt(FreeTileCueKey, on ? 1 : 2); }

Language LanguageChoice(engine::Store& store)
{
    const int v = store.GetInt(LanguageKey);
    return v == 1 ? Language::English : v == 2 ? Language::Chinese : Language::System;
}
void SetLanguageChoice(engine::Store& store, Language choice) { store.SetInt(LanguageKey, static_cast<int>(choice)); }

int DragSpeed(engine::Store& store) { return Percent(store, DragSpeedKey, DragSpeedMin, DragSpeedMax, DragSpeedStep); }
void SetDragSpeed(engine::Store& store, int percent)
{
    store.SetInt(DragSpeedKey, Stepped(percent, 0, DragSpeedStep, DragSpeedMin, DragSpeedMax));
}

bool ShowsChinese(const std::string& systemLanguage, Language choice)
{
    if (choice == Language::English) return false;
    if (choice == Language::Chinese) return true;
    return systemLanguage == "ChineseTraditional" || systemLanguage == "ChineseSimplified";
}

} // namespace mj::settings
