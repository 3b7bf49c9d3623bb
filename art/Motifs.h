// The small 2D motifs that the menu's theme pictures and the level map's landscapes share: trees,
// pines, palms, curved roofs, clouds and rolling ridges, drawn by one set of functions so that a pine
// looks the same on the carousel card and on the map.
//
// Each motif stands on a foot point in pixels (y grows downwards) and is sized by a unit u in pixels:
// a round tree is about 3.4 u tall, a pine 3.5 u, a palm's fronds 1.7 u long. Ground shadows belong to
// the caller (the map puts them under everything it stands on its ground, the cards do not).
#pragma once

#include "art/Canvas.h"
#include "art/Rng.h"

#include <vector>

namespace mj::art {

// A shaded disc of leaves.
void Canopy(Canvas& c, Vec2 centre, float r, const Color& col);

// A broad-leaved tree: a trunk of 1.5 u and three canopies round 2.25 u above the foot, in leaves[0].
// With an rng, `extra` more leaf discs of the colours of `leaves` fill the crown (blossom, autumn).
void RoundTree(Canvas& c, Vec2 foot, float u, const std::vector<Color>& leaves, const Color& trunk, Rng* rng = nullptr,
               int extra = 0);

// A pine of three tiers, 3.5 u tall; `width` scales its breadth. Snow lies on each tier when `snow`.
void Pine(Canvas& c, Vec2 foot, float u, const Color& col, bool snow, float width = 1.0f);

// A palm: a ringed trunk curving from `foot` to `top` and seven fronds `frond` long, with coconuts.
void Palm(Canvas& c, Rng& rng, Vec2 foot, Vec2 top, float frond, const Color& leaf);

// A curved roof with upturned eaves, `halfW` wide each side of `centre` (the eave line) and `h` high,
// with a rim line along its lower edge unless the rim is fully transparent. With `mirrorY` above 0 it
// is drawn upside down about that line (a reflection in water).
void Roof(Canvas& c, Vec2 centre, float halfW, float h, const Color& col, const Color& rim = Color{0, 0, 0, 0},
          float mirrorY = 0.0f);

// A cloud of puffs, `width` across, centred on `at`, with a slightly darker underside.
void Cloud(Canvas& c, Vec2 at, float width, const Color& col);

// A rolling ridge from x0 to x1 whose top runs round `y` (up and down by `amp`, `waves` waves across),
// filled down to `bottom`.
void Ridge(Canvas& c, float x0, float x1, float y, float amp, float waves, float phase, const Paint& p, float bottom);

} // namespace mj::art
