// The Oracle faces: 36 pictographs of things (sun, moon, mountain, water, ...) in thick ink
// strokes, each with a different silhouette, inside a thin cinnabar frame.
#include "art/TileFaces.h"

#include "art/Palette.h"

namespace mj::art {

namespace {

// The pictographs are laid out on a square of 0 to 100 with y growing downwards and the middle at
// (50, 50). Many are mirrored about x = 50, so a point at x has its partner at 100 - x; move both
// together.
constexpr Color kInk = Hex(0x2A1A12);
constexpr Color kCinnabar = Hex(0xB5301F);
constexpr float W = 11.0f; // the main stroke width: bold enough to stay a line at the resting camera

using Pts = std::vector<Vec2>;

// Curve runs from a to d and Bend from a to c; the points between only pull the line and do not
// lie on it. The middle of a Bend is (a + 2b + c) / 4, so the control point must overshoot the
// wanted bulge by about twice.
Pts Curve(Vec2 a, Vec2 b, Vec2 c, Vec2 d) { return Canvas::Bezier(a, b, c, d, 18); }
Pts Bend(Vec2 a, Vec2 b, Vec2 c) { return Canvas::QuadBezier(a, b, c, 14); }

void Sun(Canvas& c)
{
    c.StrokeCircle(Vec2(50, 50), 31, W, kInk);
    // The dash ends 10 from the centre, well inside the ring of radius 31, so the two never touch.
    c.Line(Vec2(40, 50), Vec2(60, 50), W, kInk);
}

void Moon(Canvas& c)
{
    // A crescent: a disc with a panel-coloured disc cut out of its right side, and a mark inside.
    c.FillCircle(Vec2(46, 50), 34, kInk);
    // Painting in the panel colour only looks like a hole while the panel behind has that same
    // colour, and it must follow the ink disc. The cut starts at x = 33 and the ink near x = 12,
    // which leaves a crescent about 20 thick, open to the right.
    c.FillCircle(Vec2(62, 44), 29, kFacePanel);
    c.Line(Vec2(28, 46), Vec2(34, 58), W * 0.8f, kFacePanel);
}

void Mountain(Canvas& c)
{
    c.Path({Vec2(14, 78), Vec2(14, 48), Vec2(31, 66), Vec2(50, 18), Vec2(69, 66), Vec2(86, 48), Vec2(86, 78)}, W, kInk);
    // The base line lies 2 below the ends of the outline, so its stroke covers them.
    c.Line(Vec2(14, 80), Vec2(86, 80), W, kInk);
}

void Water(Canvas& c)
{
    c.Path(Curve(Vec2(50, 12), Vec2(30, 35), Vec2(70, 62), Vec2(50, 88)), W, kInk);
    // s is -1 and then 1, giving ripples at x = 25 and 75. It also turns the control point
    // outwards, so the left pair bulges to x = 21 and the right pair to 79.
    for (int s = -1; s <= 1; s += 2) {
        const float x = 50.0f + 25.0f * static_cast<float>(s);
        c.Path(Bend(Vec2(x, 20), Vec2(x + 8.0f * static_cast<float>(s), 28), Vec2(x, 37)), W * 0.85f, kInk);
        c.Path(Bend(Vec2(x, 55), Vec2(x + 8.0f * static_cast<float>(s), 63), Vec2(x, 72)), W * 0.85f, kInk);
    }
}

void Tree(Canvas& c)
{
    c.Line(Vec2(50, 12), Vec2(50, 90), W, kInk);
    // Branches and roots meet the trunk at their middle points, (50, 40) and (50, 62); both must
    // stay at x = 50.
    c.Path({Vec2(26, 16), Vec2(50, 40), Vec2(74, 16)}, W, kInk);
    c.Path({Vec2(24, 88), Vec2(50, 62), Vec2(76, 88)}, W, kInk);
}

void Fire(Canvas& c)
{
    // The control point at y = 104 pulls the bowl down to y = 80 only, (56 + 208 + 56) / 4, close
    // below the feet of the three flames.
    c.Path(Bend(Vec2(16, 56), Vec2(50, 104), Vec2(84, 56)), W, kInk);
    c.Path(Curve(Vec2(50, 74), Vec2(36, 54), Vec2(58, 38), Vec2(50, 14)), W, kInk);
    c.Path(Bend(Vec2(34, 70), Vec2(24, 52), Vec2(32, 34)), W * 0.85f, kInk);
    c.Path(Bend(Vec2(66, 70), Vec2(76, 52), Vec2(68, 34)), W * 0.85f, kInk);
}

void Person(Canvas& c)
{
    c.Path(Curve(Vec2(54, 12), Vec2(58, 40), Vec2(50, 62), Vec2(26, 90)), W, kInk);
    // Starts beside the long stroke, which passes close to (52, 44), so the ink of both runs
    // together.
    c.Path(Bend(Vec2(52, 44), Vec2(64, 56), Vec2(74, 80)), W, kInk);
}

void Eye(Canvas& c)
{
    Pts top = Bend(Vec2(10, 50), Vec2(50, 8), Vec2(90, 50));
    Pts bottom = Bend(Vec2(90, 50), Vec2(50, 92), Vec2(10, 50));
    // The second half begins where the first ends, at (90, 50); skipping its first point keeps
    // that corner from being in the outline twice. The lids reach y = 29 and 71, clear of the
    // pupil, which spans 37 to 63.
    top.insert(top.end(), bottom.begin() + 1, bottom.end());
    c.Path(top, W, kInk, true);
    c.FillCircle(Vec2(50, 50), 13, kInk);
}

void Fish(Canvas& c)
{
    Pts body = Bend(Vec2(50, 10), Vec2(86, 42), Vec2(50, 74));
    Pts other = Bend(Vec2(50, 74), Vec2(14, 42), Vec2(50, 10));
    // Joined as in Eye, without repeating the shared point (50, 74), from which the tail strokes
    // start as well.
    body.insert(body.end(), other.begin() + 1, other.end());
    c.Path(body, W, kInk, true);
    c.Path({Vec2(50, 74), Vec2(32, 92)}, W, kInk);
    c.Path({Vec2(50, 74), Vec2(68, 92)}, W, kInk);
    // The crossed scales use a thinner stroke and stay between x = 36 and 64, while the body is at
    // its widest from 32 to 68.
    c.Line(Vec2(36, 36), Vec2(64, 52), W * 0.6f, kInk);
    c.Line(Vec2(64, 36), Vec2(36, 52), W * 0.6f, kInk);
    c.FillCircle(Vec2(50, 22), 4, kInk);
}

void Bird(Canvas& c)
{
    c.FillCircle(Vec2(36, 24), 9, kInk);
    c.FillPolygon({Vec2(22, 20), Vec2(10, 26), Vec2(24, 28)}, kInk);
    // The head disc covers the start of this stroke, and its end (70, 66) is where the tail
    // begins.
    c.Path(Curve(Vec2(38, 30), Vec2(30, 52), Vec2(44, 70), Vec2(70, 66)), W, kInk);
    c.Path(Bend(Vec2(44, 40), Vec2(72, 34), Vec2(84, 52)), W, kInk);
    c.Path({Vec2(70, 66), Vec2(90, 78)}, W, kInk);
    c.Line(Vec2(48, 70), Vec2(44, 90), W * 0.7f, kInk);
    c.Line(Vec2(58, 70), Vec2(60, 90), W * 0.7f, kInk);
}

void Horse(Canvas& c)
{
    // A tall head and neck with a mane, a short body and four legs, seen from the side.
    c.Path({Vec2(24, 14), Vec2(40, 10), Vec2(42, 22), Vec2(36, 26)}, W, kInk);
    c.Line(Vec2(40, 18), Vec2(40, 62), W, kInk);
    for (int i = 0; i < 3; ++i) {
        // The three mane strokes leave the neck at y = 28, 38 and 48 and rise by 6 towards the
        // right.
        const float y = 28.0f + 10.0f * static_cast<float>(i);
        c.Line(Vec2(44, y), Vec2(58, y - 6.0f), W * 0.7f, kInk);
    }
    c.Line(Vec2(40, 62), Vec2(80, 62), W, kInk);
    c.Path(Bend(Vec2(80, 62), Vec2(90, 66), Vec2(88, 82)), W * 0.7f, kInk);
    // The closest legs stand 10 apart. At 0.75 W a leg is 8.25 thick and a gap stays open; at the
    // full width of 11 the two would merge.
    for (float x : {44.0f, 54.0f, 66.0f, 76.0f}) c.Line(Vec2(x, 62), Vec2(x - 4.0f, 88), W * 0.75f, kInk);
}

void Rain(Canvas& c)
{
    c.Line(Vec2(12, 16), Vec2(88, 16), W, kInk);
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 3; ++row) {
            // Shifts the middle row against its neighbours: drops start at x = 18, 38, 58 and 78
            // in the outer rows and at 25, 45, 65 and 85 in the middle one.
            const float x = 20.0f + 20.0f * static_cast<float>(col) + (row % 2 ? 5.0f : -2.0f);
            const float y = 32.0f + 20.0f * static_cast<float>(row);
            c.Line(Vec2(x, y), Vec2(x - 2.0f, y + 9.0f), W * 0.8f, kInk);
        }
    }
}

void Cloud(Canvas& c)
{
    c.Line(Vec2(22, 16), Vec2(78, 16), W, kInk);
    c.Line(Vec2(14, 32), Vec2(86, 32), W, kInk);
    Pts spiral;
    for (int i = 0; i <= 40; ++i) {
        const float t = static_cast<float>(i) / 40.0f;
        // Turns through 470 degrees, about 1.3 turns, while the radius shrinks from 28 to about 6.
        // Over one full turn it loses 28 * 0.78 * 360 / 470, about 16.7; this must stay above the
        // stroke width of 11, or the windings fill up.
        const float a = (200.0f + 470.0f * t) * engine::kDeg2Rad;
        const float r = 28.0f * (1.0f - 0.78f * t);
        spiral.push_back(Vec2(52, 62) + r * Vec2(std::cos(a), std::sin(a)));
    }
    c.Path(spiral, W, kInk);
}

void Field(Canvas& c)
{
    c.StrokeRoundRect(Vec2(16, 16), Vec2(84, 84), 4, W, kInk);
    c.Line(Vec2(50, 16), Vec2(50, 84), W, kInk);
    c.Line(Vec2(16, 50), Vec2(84, 50), W, kInk);
}

void Door(Canvas& c)
{
    for (int s = 0; s < 2; ++s) {
        // The leaves span 12 to 44 and 56 to 88, mirrored about the middle. Each has its post at
        // half its width, x = 28 and 72, reaching up to the lintel.
        const float x0 = s == 0 ? 12.0f : 56.0f;
        c.StrokeRoundRect(Vec2(x0, 22), Vec2(x0 + 32.0f, 88), 2, W, kInk);
        c.Line(Vec2(x0 + 16.0f, 22), Vec2(x0 + 16.0f, 12), W, kInk);
    }
    c.Line(Vec2(12, 12), Vec2(88, 12), W, kInk);
}

void Mouth(Canvas& c)
{
    c.Path({Vec2(16, 26), Vec2(22, 78), Vec2(78, 78), Vec2(84, 26)}, W, kInk);
    c.Line(Vec2(10, 26), Vec2(90, 26), W, kInk);
}

void Hand(Canvas& c)
{
    // The strokes for wrist and fingers share the joint (48, 44), and the last finger branches off
    // just below it; moving the joint means changing all of them.
    c.Path(Bend(Vec2(64, 90), Vec2(60, 60), Vec2(48, 44)), W, kInk);
    c.Path(Bend(Vec2(48, 44), Vec2(34, 30), Vec2(30, 12)), W, kInk);
    c.Path(Bend(Vec2(48, 44), Vec2(50, 26), Vec2(56, 10)), W, kInk);
    c.Path(Bend(Vec2(50, 48), Vec2(66, 34), Vec2(80, 22)), W, kInk);
}

void Child(Canvas& c)
{
    c.StrokeCircle(Vec2(50, 24), 13, W, kInk);
    // Starts at y = 37, the lower edge of the head's circle (24 + 13), and both arms end on this
    // line at (50, 50).
    c.Path({Vec2(50, 37), Vec2(50, 64), Vec2(40, 88)}, W, kInk);
    c.Path(Bend(Vec2(20, 38), Vec2(36, 54), Vec2(50, 50)), W, kInk);
    c.Path(Bend(Vec2(80, 38), Vec2(64, 54), Vec2(50, 50)), W, kInk);
}

void Woman(Canvas& c)
{
    // A kneeling figure with arms crossed in front.
    c.FillCircle(Vec2(50, 18), 8, kInk);
    c.Path(Curve(Vec2(50, 26), Vec2(46, 50), Vec2(52, 70), Vec2(74, 86)), W, kInk);
    c.Path({Vec2(52, 70), Vec2(28, 86)}, W, kInk);
    c.Line(Vec2(26, 38), Vec2(72, 62), W, kInk);
    c.Line(Vec2(74, 38), Vec2(28, 62), W, kInk);
}

void Ox(Canvas& c)
{
    c.Path(Bend(Vec2(14, 16), Vec2(18, 42), Vec2(50, 42)), W, kInk);
    c.Path(Bend(Vec2(86, 16), Vec2(82, 42), Vec2(50, 42)), W, kInk);
    c.Line(Vec2(50, 28), Vec2(50, 90), W, kInk);
    c.Line(Vec2(28, 64), Vec2(72, 64), W, kInk);
}

void Sheep(Canvas& c)
{
    c.Path(Curve(Vec2(44, 34), Vec2(30, 10), Vec2(12, 24), Vec2(24, 38)), W, kInk);
    c.Path(Curve(Vec2(56, 34), Vec2(70, 10), Vec2(88, 24), Vec2(76, 38)), W, kInk);
    c.Path({Vec2(30, 46), Vec2(50, 88), Vec2(70, 46)}, W, kInk);
    c.Line(Vec2(30, 46), Vec2(70, 46), W, kInk);
    // At y = 62 the V is 24.8 wide, from about 37.6 to 62.4, so the bar's ends sit on its sides.
    c.Line(Vec2(38, 62), Vec2(62, 62), W * 0.8f, kInk);
}

void Turtle(Canvas& c)
{
    c.StrokeEllipse(Vec2(50, 52), Vec2(24, 30), 0, W, kInk);
    // The shell's cross stops 2 short of the ellipse on each side: y = 24 to 80 inside 22 to 82, x
    // = 28 to 72 inside 26 to 74.
    c.Line(Vec2(50, 24), Vec2(50, 80), W * 0.7f, kInk);
    c.Line(Vec2(28, 52), Vec2(72, 52), W * 0.7f, kInk);
    c.FillCircle(Vec2(50, 12), 7, kInk);
    for (float sx : {-1.0f, 1.0f})
        for (float sy : {-1.0f, 1.0f})
            c.Line(Vec2(50 + 18 * sx, 52 + 22 * sy), Vec2(50 + 34 * sx, 52 + 34 * sy), W, kInk);
}

void Boat(Canvas& c)
{
    c.Path({Vec2(24, 10), Vec2(32, 90), Vec2(68, 90), Vec2(76, 10)}, W, kInk);
    // The sides lean inwards towards the bottom, at x = 26.4 here and 29.2 at the lower bar, so
    // the lower bar is the shorter one.
    c.Line(Vec2(28, 34), Vec2(72, 34), W, kInk);
    c.Line(Vec2(30, 62), Vec2(70, 62), W, kInk);
}

void Bow(Canvas& c)
{
    c.Path(Curve(Vec2(40, 10), Vec2(88, 26), Vec2(88, 74), Vec2(40, 90)), W, kInk);
    // Less than half the main width, so the string reads apart from the bow, whose curve bulges to
    // x = 76.
    c.Line(Vec2(40, 10), Vec2(40, 90), W * 0.45f, kInk);
    c.Path({Vec2(34, 8), Vec2(40, 10), Vec2(34, 16)}, W * 0.7f, kInk);
    c.Path({Vec2(34, 84), Vec2(40, 90), Vec2(34, 92)}, W * 0.7f, kInk);
}

void Arrow(Canvas& c)
{
    c.FillPolygon({Vec2(50, 6), Vec2(64, 30), Vec2(50, 24), Vec2(36, 30)}, kInk);
    // The shaft begins in the notch of the arrowhead at (50, 24), so no gap shows between them.
    c.Line(Vec2(50, 24), Vec2(50, 90), W, kInk);
    c.Path({Vec2(36, 68), Vec2(50, 80), Vec2(64, 68)}, W * 0.8f, kInk);
    c.Path({Vec2(36, 80), Vec2(50, 92), Vec2(64, 80)}, W * 0.8f, kInk);
}

void Cart(Canvas& c)
{
    c.StrokeCircle(Vec2(24, 64), 14, W, kInk);
    c.StrokeCircle(Vec2(76, 64), 14, W, kInk);
    c.Line(Vec2(10, 64), Vec2(90, 64), W, kInk);
    c.StrokeRoundRect(Vec2(34, 30), Vec2(66, 52), 2, W, kInk);
    c.Line(Vec2(50, 30), Vec2(50, 12), W, kInk);
}

void Well(Canvas& c)
{
    c.Line(Vec2(36, 10), Vec2(32, 90), W, kInk);
    c.Line(Vec2(64, 10), Vec2(68, 90), W, kInk);
    c.Line(Vec2(10, 36), Vec2(90, 36), W, kInk);
    c.Line(Vec2(10, 64), Vec2(90, 64), W, kInk);
    c.FillCircle(Vec2(50, 50), 5, kInk);
}

void Star(Canvas& c)
{
    // Each ring gets a dot much smaller than its opening; the main stroke is thinned here to keep
    // light between the two.
    for (Vec2 p : {Vec2(30, 28), Vec2(70, 28), Vec2(50, 62)}) {
        c.StrokeCircle(p, 12, W * 0.85f, kInk);
        c.FillCircle(p, 3.5f, kInk);
    }
    c.Line(Vec2(50, 76), Vec2(50, 92), W, kInk);
    c.Line(Vec2(36, 86), Vec2(64, 86), W, kInk);
}

void Grain(Canvas& c)
{
    // A stalk whose ripe ear hangs over to the right, with two leaves.
    c.Path(Curve(Vec2(44, 90), Vec2(44, 50), Vec2(44, 20), Vec2(64, 14)), W, kInk);
    c.Path(Bend(Vec2(64, 14), Vec2(80, 14), Vec2(82, 40)), W, kInk);
    // Kernels follow the drooping ear, at (72, 26), (76, 33) and (80, 40).
    for (int i = 0; i < 3; ++i) c.FillEllipse(Vec2(72.0f + 4.0f * i, 26.0f + 7.0f * i), Vec2(4, 3), 30, kInk);
    c.Path(Bend(Vec2(44, 58), Vec2(26, 52), Vec2(18, 36)), W, kInk);
    c.Path(Bend(Vec2(44, 70), Vec2(62, 66), Vec2(70, 54)), W, kInk);
}

void Grass(Canvas& c)
{
    for (float x : {30.0f, 70.0f}) {
        c.Line(Vec2(x, 24), Vec2(x, 88), W, kInk);
        c.Path(Bend(Vec2(x, 56), Vec2(x - 18, 50), Vec2(x - 18, 32)), W, kInk);
        c.Path(Bend(Vec2(x, 56), Vec2(x + 18, 50), Vec2(x + 18, 32)), W, kInk);
    }
}

void House(Canvas& c)
{
    c.Path({Vec2(10, 48), Vec2(50, 14), Vec2(90, 48)}, W, kInk);
    // The walls start at y = 40, just under the roof line, which passes y = 37.8 at x = 22; the
    // roof's ends stick out 12 beyond them.
    c.Path({Vec2(22, 40), Vec2(22, 88)}, W, kInk);
    c.Path({Vec2(78, 40), Vec2(78, 88)}, W, kInk);
    c.StrokeRoundRect(Vec2(40, 58), Vec2(60, 88), 1, W * 0.8f, kInk);
}

void Vessel(Canvas& c)
{
    c.Line(Vec2(18, 30), Vec2(82, 30), W, kInk);
    // Both halves of the bowl end at (50, 72), where the middle leg starts.
    c.Path(Bend(Vec2(22, 30), Vec2(24, 72), Vec2(50, 72)), W, kInk);
    c.Path(Bend(Vec2(78, 30), Vec2(76, 72), Vec2(50, 72)), W, kInk);
    c.Path({Vec2(30, 30), Vec2(30, 12), Vec2(40, 12)}, W * 0.8f, kInk);
    c.Path({Vec2(70, 30), Vec2(70, 12), Vec2(60, 12)}, W * 0.8f, kInk);
    c.Line(Vec2(32, 70), Vec2(24, 90), W, kInk);
    c.Line(Vec2(50, 72), Vec2(50, 90), W, kInk);
    c.Line(Vec2(68, 70), Vec2(76, 90), W, kInk);
}

void Deer(Canvas& c)
{
    // Branching antlers above a small head, a body line and legs.
    for (float s : {-1.0f, 1.0f}) {
        // s mirrors the antlers. The side branches begin on this beam: it is at 10.5 from the
        // middle at y = 21 and at 14 at y = 14, matching the starts of the next two strokes.
        c.Path({Vec2(50 + 6 * s, 30), Vec2(50 + 16 * s, 10)}, W * 0.8f, kInk);
        c.Path({Vec2(50 + 11 * s, 21), Vec2(50 + 28 * s, 16)}, W * 0.8f, kInk);
        c.Path({Vec2(50 + 14 * s, 14), Vec2(50 + 26 * s, 4)}, W * 0.7f, kInk);
    }
    c.FillEllipse(Vec2(50, 36), Vec2(9, 7), 0, kInk);
    c.Path({Vec2(50, 42), Vec2(50, 60), Vec2(20, 60)}, W, kInk);
    c.Line(Vec2(20, 60), Vec2(16, 90), W * 0.8f, kInk);
    c.Line(Vec2(34, 60), Vec2(32, 90), W * 0.8f, kInk);
    c.Line(Vec2(50, 60), Vec2(56, 90), W * 0.8f, kInk);
    c.Path({Vec2(50, 60), Vec2(70, 60), Vec2(74, 90)}, W * 0.8f, kInk);
}

void Snake(Canvas& c)
{
    Pts body;
    for (int i = 0; i <= 36; ++i) {
        const float t = static_cast<float>(i) / 36.0f;
        // Three half waves over the length: x swings between 28 and 72 and is back at 50 at both
        // ends, so the neck meets the head. The head is drawn afterwards to cover it, and the eyes
        // after the head.
        body.push_back(Vec2(50.0f + 22.0f * std::sin(t * 3.0f * 3.14159f), 26.0f + 64.0f * t));
    }
    c.Path(body, W, kInk);
    c.FillEllipse(Vec2(50, 18), Vec2(13, 10), 0, kInk);
    c.FillCircle(Vec2(45, 16), 2.4f, kFacePanel);
    c.FillCircle(Vec2(55, 16), 2.4f, kFacePanel);
    c.Path({Vec2(50, 8), Vec2(50, 2)}, W * 0.4f, kInk);
}

void Dragon(Canvas& c)
{
    // A horned head with an open jaw on top of a long body that coils back on itself.
    c.FillPolygon({Vec2(20, 12), Vec2(50, 12), Vec2(56, 20), Vec2(50, 26), Vec2(20, 26)}, kInk);
    // The stroke is 8.8 thick, so its upper edge lies near y = 28.6; the head ends at 26, which
    // leaves the jaw open by a thin slit.
    c.Path({Vec2(22, 33), Vec2(46, 33)}, W * 0.8f, kInk);
    c.FillCircle(Vec2(40, 18), 3, kFacePanel);
    c.Path({Vec2(28, 12), Vec2(22, 2)}, W * 0.8f, kInk);
    c.Path({Vec2(40, 12), Vec2(46, 2)}, W * 0.8f, kInk);
    // The three body strokes are chained end to end at (56, 60) and (56, 90), and the first starts
    // inside the head.
    c.Path(Curve(Vec2(54, 22), Vec2(90, 30), Vec2(88, 60), Vec2(56, 60)), W, kInk);
    c.Path(Curve(Vec2(56, 60), Vec2(20, 60), Vec2(20, 92), Vec2(56, 90)), W, kInk);
    c.Path(Bend(Vec2(56, 90), Vec2(80, 88), Vec2(86, 74)), W * 0.8f, kInk);
    for (Vec2 p : {Vec2(80, 36), Vec2(84, 50), Vec2(30, 68), Vec2(28, 82)}) c.FillCircle(p, 3, kInk);
}

void Halberd(Canvas& c)
{
    // A dagger-axe: a long shaft with a blade across its top and a tassel.
    c.Line(Vec2(50, 8), Vec2(50, 92), W, kInk);
    c.FillPolygon({Vec2(50, 22), Vec2(82, 20), Vec2(90, 27), Vec2(82, 34), Vec2(50, 34)}, kInk);
    // Carries on the blade's middle line, y = 28, to the other side of the shaft.
    c.Line(Vec2(50, 28), Vec2(28, 28), W, kInk);
    c.Path({Vec2(28, 20), Vec2(28, 36)}, W * 0.8f, kInk);
    c.Path(Bend(Vec2(50, 70), Vec2(36, 74), Vec2(30, 86)), W * 0.7f, kInk);
    c.Path(Bend(Vec2(50, 70), Vec2(64, 74), Vec2(70, 86)), W * 0.7f, kInk);
}

using DrawFn = void (*)(Canvas&);
// The position in this table is the face index, so reordering entries changes which picture an
// index shows. Keep one entry for each of the kOracleFaceCount faces: too many do not compile, but
// too few would leave null pointers at the end, which DrawOracleFace would call.
constexpr DrawFn kPictographs[kOracleFaceCount] = {
    Sun,   Moon,  Mountain, Water, Tree,  Fire,  Person, Eye,    Fish,  Bird,   Horse,  Rain,
    Cloud, Field, Door,     Mouth, Hand,  Child, Woman,  Ox,     Sheep, Turtle, Boat,   Bow,
    Arrow, Cart,  Well,     Star,  Grain, Grass, House,  Vessel, Deer,  Snake,  Dragon, Halberd,
};

} // namespace

void DrawOracleFace(Canvas& c, int index)
{
    // An index outside the table draws nothing at all, not even the frame. The frame goes first,
    // so that the ink lies on top of it.
    if (index < 0 || index >= kOracleFaceCount) return;
    c.StrokeRoundRect(Vec2(5, 5), Vec2(95, 95), 6, 1.8f, WithAlpha(kCinnabar, 0.8f));
    kPictographs[index](c);
}

} // namespace mj::art
