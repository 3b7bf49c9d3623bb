/*
 * Builds low-poly plants in code from one static table, which pairs each name with its look names
 * and a builder function. RegisterDecorations hands the resource system callbacks for materials,
 * meshes and templates. The mesh callback runs BuildDecoration, which looks up the table and lets
 * the builder draw into a MeshKit with a generator seeded from the name. The template callback
 * sets the mesh by name and loads the materials that DecorationMaterials lists. The position of a
 * look in its list ties these together: it is the submesh number given to Use and the slot in the
 * renderer's material list.
 */
#include "art/Decorations.h"

#include "art/Canvas.h"
#include "art/MeshKit.h"
#include "engine/Engine.h"

#include <cmath>
#include <functional>
#include <map>

namespace mj::art {

namespace {

// The looks shared by all decorations (and by the scenery's trees).
const std::map<std::string, uint32_t>& DecoLooks()
{
    // Each value is 0xRRGGBB and is decoded by Hex when the material is made: 0x6B4A2E becomes
    // about (0.42, 0.29, 0.18). A look used in DecoTable needs an entry here, because
    // RegisterDecorations registers materials from this map alone.
    static const std::map<std::string, uint32_t> looks = {
        {"Bark", 0x6B4A2E},       {"BarkDark", 0x4A3222},    {"BarkPale", 0xA39078},
        {"PineBark", 0x8E4F2C},   {"PalmTrunk", 0x9C7E55},   {"LeafGreen", 0x3F8F3A},
        {"LeafDark", 0x2B6231},   {"LeafLight", 0x7DBA4A},   {"LeafYellowGreen", 0xAFC94C},
        {"LeafRed", 0xC23A2A},    {"LeafOrange", 0xE2801F},  {"LeafBlueGreen", 0x4F8F80},
        {"PineNeedle", 0x2E5B3B}, {"WillowLeaf", 0x9DBE5A},  {"FernGreen", 0x4C9C3C},
        {"FlowerPink", 0xF08CB8}, {"FlowerWhite", 0xF5F2E6}, {"BerryRed", 0xC8142E},
        {"Coconut", 0x6B4A1E},
    };
    return looks;
}

// Registration and lookup both form the path here, so the two cannot drift apart.
std::string LookPath(const std::string& look) { return "Materials/Deco/" + look; }

// Turns a radius and an angle around the y axis into a point, with 0 degrees along +x and 90 along
// +z; y passes through unchanged. Polar(0.75, 72, 0) gives about (0.23, 0, 0.71). The builders
// also use it for blade directions, where y against the radius sets the steepness.
Vec3 Polar(float radius, float angleDeg, float y)
{
    const float a = angleDeg * engine::kDeg2Rad;
    return Vec3(radius * std::cos(a), y, radius * std::sin(a));
}

struct DecoSpec {
    // The order matters: the builder's Use(i) draws the submesh that gets looks[i], so reordering
    // this list recolours the plant unless the Use calls change too.
    std::vector<std::string> looks; // one per submesh
    std::function<void(MeshKit&, Rng&)> build;
};

// Crowns are lumpy icosahedra; `seed` keeps every tree the same from run to run.
void Crown(MeshKit& k, Rng& rng, const Vec3& c, const Vec3& r, int detail = 1, float jitter = 0.14f)
{
    // Each crown takes one value from the generator, so adding, removing or moving a Crown call
    // also changes the random shapes drawn after it in the same builder.
    k.Blob(c, r, detail, jitter, rng.Next());
}

const std::map<std::string, DecoSpec>& DecoTable()
{
    // Built once, on the first call. The builders capture nothing and work only on the kit and
    // generator passed in. Keys are matched exactly, including case ("fern" is lower case), and
    // have to agree with DecorationNames.
    static const std::map<std::string, DecoSpec> table = {
        {"Banyan",
         {{"BarkDark", "LeafDark"},
          [](MeshKit& k, Rng& rng) {
              k.Use(0);
              k.Frustum(Vec3(0), Vec3(0, 2.8f, 0), 0.5f, 0.34f, 8);
              // Five roots 72 degrees apart close the circle. Each runs from 0.75 out on the
              // ground to 0.15 from the axis at height 1, which is inside the trunk, so the joint
              // is hidden.
              for (int i = 0; i < 5; ++i) // buttress roots
                  k.Frustum(Polar(0.75f, 72.0f * i, 0.0f), Polar(0.15f, 72.0f * i, 1.0f), 0.16f, 0.05f, 5);
              for (int i = 0; i < 3; ++i)
                  k.Tube({Vec3(0, 2.4f, 0), Polar(1.9f, 120.0f * i + 20, 3.3f)}, {0.2f, 0.1f}, 6);
              for (int i = 0; i < 7; ++i) { // aerial roots hanging from the branches
                  // Seven steps of 51 degrees come to 357, close to an even ring. The radius is
                  // drawn once and used for both ends, which keeps the root vertical.
                  const float a = 51.0f * i + 10.0f, rr = rng.Range(1.2f, 2.3f);
                  k.Frustum(Polar(rr, a, 0.0f), Polar(rr, a, 3.2f), 0.05f, 0.07f, 4, false);
              }
              k.Use(1);
              Crown(k, rng, Vec3(0, 4.0f, 0), Vec3(2.1f, 1.0f, 2.1f));
              for (int i = 0; i < 4; ++i) Crown(k, rng, Polar(1.8f, 90.0f * i + 45, 3.6f), Vec3(1.4f, 0.8f, 1.4f));
          }}},
        {"JapaneseMaple",
         {{"Bark", "LeafRed"},
          [](MeshKit& k, Rng& rng) {
              k.Use(0);
              k.Tube({Vec3(0), Vec3(0.2f, 0.8f, 0), Vec3(-0.1f, 1.5f, 0.1f)}, {0.22f, 0.17f, 0.13f}, 6);
              // The three limbs start at height 1.4, just under the trunk's end at 1.5, and each
              // of the first three crowns below sits around a limb's tip. Moving a limb means
              // moving its crown.
              k.Tube({Vec3(-0.1f, 1.4f, 0.1f), Vec3(0.8f, 2.1f, 0.1f)}, {0.1f, 0.05f}, 5);
              k.Tube({Vec3(-0.1f, 1.4f, 0.1f), Vec3(-0.9f, 2.3f, 0.3f)}, {0.1f, 0.05f}, 5);
              k.Tube({Vec3(-0.1f, 1.4f, 0.1f), Vec3(0.0f, 2.7f, -0.4f)}, {0.1f, 0.05f}, 5);
              k.Use(1);
              Crown(k, rng, Vec3(0.8f, 2.2f, 0.1f), Vec3(1.0f, 0.45f, 0.9f));
              Crown(k, rng, Vec3(-0.9f, 2.4f, 0.3f), Vec3(1.0f, 0.45f, 0.9f));
              Crown(k, rng, Vec3(0.0f, 2.85f, -0.3f), Vec3(1.0f, 0.42f, 0.9f));
              Crown(k, rng, Vec3(0.1f, 2.0f, 0.8f), Vec3(0.8f, 0.35f, 0.7f));
          }}},
        {"ScotsPineTypeA",
         {{"PineBark", "PineNeedle"},
          [](MeshKit& k, Rng& rng) {
              k.Use(0);
              k.Frustum(Vec3(0), Vec3(0.1f, 5.2f, 0), 0.24f, 0.1f, 7);
              // The trunk leans 0.1 over its 5.2 height, so at 4.3 its axis is at x = 0.083; the
              // limbs start at 0.08 to stay inside it.
              k.Tube({Vec3(0.08f, 4.3f, 0), Vec3(0.9f, 4.7f, 0.3f)}, {0.07f, 0.04f}, 4);
              k.Tube({Vec3(0.08f, 4.5f, 0), Vec3(-0.7f, 4.9f, -0.4f)}, {0.07f, 0.04f}, 4);
              k.Use(1);
              Crown(k, rng, Vec3(0.1f, 5.4f, 0), Vec3(1.4f, 0.45f, 1.3f));
              Crown(k, rng, Vec3(0.9f, 4.75f, 0.3f), Vec3(0.9f, 0.35f, 0.8f));
              Crown(k, rng, Vec3(-0.7f, 4.95f, -0.4f), Vec3(0.8f, 0.35f, 0.8f));
          }}},
        {"ScotsPineTypeB",
         {{"PineBark", "PineNeedle"},
          [](MeshKit& k, Rng&) {
              k.Use(0);
              k.Frustum(Vec3(0), Vec3(0, 1.4f, 0), 0.22f, 0.16f, 6);
              k.Use(1);
              // Four stacked cones given by base height, radius and height. Each must reach above
              // the next one's base or the trunkless gap would show: 0.9 + 1.8 = 2.7 passes 2.0,
              // 3.6 passes 3.0 and 4.4 passes 3.9. The tip ends at 5.0.
              const float base[4] = {0.9f, 2.0f, 3.0f, 3.9f}, rad[4] = {1.5f, 1.2f, 0.85f, 0.5f},
                          ht[4] = {1.8f, 1.6f, 1.4f, 1.1f};
              for (int i = 0; i < 4; ++i)
                  k.Frustum(Vec3(0, base[i], 0), Vec3(0, base[i] + ht[i], 0), rad[i], 0.0f, 8, true, 0.0f);
          }}},
        {"Sycamore",
         {{"BarkPale", "LeafGreen"},
          [](MeshKit& k, Rng& rng) {
              k.Use(0);
              k.Frustum(Vec3(0), Vec3(0, 2.5f, 0), 0.3f, 0.2f, 7);
              k.Tube({Vec3(0, 2.2f, 0), Vec3(0.9f, 3.2f, 0.3f)}, {0.13f, 0.07f}, 5);
              k.Tube({Vec3(0, 2.3f, 0), Vec3(-0.8f, 3.4f, -0.4f)}, {0.13f, 0.07f}, 5);
              k.Use(1);
              Crown(k, rng, Vec3(0, 3.8f, 0), Vec3(1.7f));
              Crown(k, rng, Vec3(1.1f, 3.3f, 0.4f), Vec3(1.1f));
              Crown(k, rng, Vec3(-1.0f, 3.5f, -0.5f), Vec3(1.2f));
              Crown(k, rng, Vec3(0.2f, 4.6f, -0.3f), Vec3(1.1f));
          }}},
        {"Palm",
         {{"PalmTrunk", "LeafGreen", "Coconut"},
          [](MeshKit& k, Rng& rng) {
              k.Use(0);
              const std::vector<Vec3> pts = {Vec3(0), Vec3(0.35f, 1.2f, 0), Vec3(0.85f, 2.4f, 0), Vec3(1.25f, 3.6f, 0),
                                             Vec3(1.45f, 4.7f, 0)};
              k.Tube(pts, {0.26f, 0.22f, 0.19f, 0.17f, 0.15f}, 6);
              k.Use(1);
              // Fronds and coconuts hang from this point, just above the last trunk point at
              // (1.45, 4.7, 0). If the trunk's curve changes, it has to follow.
              const Vec3 top(1.45f, 4.75f, 0);
              for (int i = 0; i < 10; ++i) { // long fronds that rise and then arch down
                  // With a 36 degree step and at most 8 degrees of jitter either way, neighbouring
                  // fronds stay at least 20 degrees apart.
                  const float a = 36.0f * i + rng.Range(-8.0f, 8.0f);
                  k.Blade(top, Polar(1.0f, a, rng.Range(0.5f, 0.9f)), Vec3(0, 1, 0), 3.3f, 1.0f, 0.8f, 6);
              }
              k.Use(2);
              for (int i = 0; i < 3; ++i)
                  k.Blob(top + Polar(0.2f, 120.0f * i, -0.25f), Vec3(0.16f), 0, 0.05f, rng.Next());
          }}},
        {"Palm1",
         {{"PalmTrunk", "LeafLight"},
          [](MeshKit& k, Rng& rng) {
              k.Use(0);
              k.Frustum(Vec3(0), Vec3(0, 2.5f, 0), 0.2f, 0.17f, 6);
              k.Frustum(Vec3(0, 2.3f, 0), Vec3(0, 2.75f, 0), 0.24f, 0.3f, 6);
              k.Use(1);
              for (int i = 0; i < 12; ++i) { // a ball of stiff fan leaves
                  const float a = 30.0f * i + rng.Range(-6.0f, 6.0f);
                  // The leaves cycle through three tiers, four to a tier: against a radius of 1,
                  // these heights point about 50, 24 and 3 degrees above the horizontal.
                  const float up = i % 3 == 0 ? 1.2f : (i % 3 == 1 ? 0.45f : 0.05f);
                  k.Blade(Vec3(0, 2.75f, 0), Polar(1.0f, a, up), Vec3(0, 1, 0), 1.5f, 1.0f, 0.25f, 3);
              }
          }}},
        {"Willow",
         {{"Bark", "WillowLeaf"},
          [](MeshKit& k, Rng& rng) {
              k.Use(0);
              k.Tube({Vec3(0), Vec3(0.15f, 1.2f, 0), Vec3(0.05f, 2.4f, 0)}, {0.36f, 0.28f, 0.22f}, 7);
              k.Use(1);
              Crown(k, rng, Vec3(0.05f, 3.6f, 0), Vec3(1.8f, 1.05f, 1.8f));
              for (int i = 0; i < 18; ++i) { // hanging strands
                  const float a = 20.0f * i + rng.Range(-6.0f, 6.0f);
                  // Kept in a variable because both ends need it: the lower end is 0.25 further
                  // out than the top, so the strands flare away from the trunk.
                  const float rr = rng.Range(1.4f, 1.85f);
                  k.Frustum(Polar(rr, a, 3.4f), Polar(rr + 0.25f, a, rng.Range(0.7f, 1.5f)), 0.14f, 0.03f, 4, false);
              }
          }}},
        {"Alder",
         {{"BarkDark", "LeafDark"},
          [](MeshKit& k, Rng& rng) {
              k.Use(0);
              k.Frustum(Vec3(0), Vec3(0, 3.2f, 0), 0.18f, 0.09f, 6);
              k.Use(1);
              Crown(k, rng, Vec3(0, 3.7f, 0), Vec3(1.0f, 1.8f, 1.0f));
              Crown(k, rng, Vec3(0.35f, 2.6f, 0.2f), Vec3(0.7f, 0.8f, 0.7f));
          }}},
        {"fern",
         {{"FernGreen"},
          [](MeshKit& k, Rng& rng) {
              k.Use(0);
              // Two rings of fronds arching out like a fountain, and young fronds still curled.
              for (int i = 0; i < 10; ++i) {
                  const float a = 36.0f * i + rng.Range(-8.0f, 8.0f);
                  k.Blade(Vec3(0, 0.05f, 0), Polar(0.55f, a, 1.0f), Vec3(0, 1, 0), 3.9f, 0.8f, 0.7f, 7);
              }
              for (int i = 0; i < 7; ++i) {
                  // The inner ring is steeper than the outer one: a radius of 0.25 against a
                  // height of 1 leans about 14 degrees from vertical, where 0.55 leans about 29.
                  // The 18 degree offset starts it midway between two outer fronds.
                  const float a = 51.4f * i + 18.0f + rng.Range(-8.0f, 8.0f);
                  k.Blade(Vec3(0, 0.05f, 0), Polar(0.25f, a, 1.0f), Vec3(0, 1, 0), 3.4f, 0.7f, 0.45f, 6);
              }
              for (int i = 0; i < 3; ++i)
                  k.Blob(Polar(0.15f, 120.0f * i, 0.7f), Vec3(0.12f, 0.55f, 0.12f), 0, 0.05f, rng.Next());
          }}},
        {"Mimosa",
         {{"Bark", "LeafLight", "FlowerPink"},
          [](MeshKit& k, Rng& rng) {
              k.Use(0);
              k.Frustum(Vec3(0), Vec3(0, 1.4f, 0), 0.22f, 0.16f, 6);
              for (int i = 0; i < 3; ++i) k.Tube({Vec3(0, 1.3f, 0), Polar(1.4f, 120.0f * i, 2.7f)}, {0.12f, 0.06f}, 5);
              k.Use(1);
              // Uses the same angles as the limbs above, so each crown covers the end of one limb.
              for (int i = 0; i < 3; ++i) Crown(k, rng, Polar(1.3f, 120.0f * i, 3.0f), Vec3(1.4f, 0.5f, 1.4f));
              Crown(k, rng, Vec3(0, 3.25f, 0), Vec3(1.2f, 0.45f, 1.2f));
              k.Use(2);
              for (int i = 0; i < 18; ++i) {
                  // Height is left at 0 here and added below, which puts the flowers around the
                  // tops of the crowns.
                  const Vec3 p = Polar(rng.Range(0.2f, 2.2f), rng.Range(0.0f, 360.0f), 0.0f);
                  k.Blob(p + Vec3(0, 3.45f + 0.1f * rng.Uniform(), 0), Vec3(0.2f, 0.14f, 0.2f), 0, 0.1f, rng.Next());
              }
          }}},
        {"BushA1",
         {{"LeafGreen"},
          [](MeshKit& k, Rng& rng) {
              // There is no Use call in this builder, so it relies on a new MeshKit starting at
              // submesh 0. BushA5 does the same.
              Crown(k, rng, Vec3(0, 1.15f, 0), Vec3(1.0f));
              Crown(k, rng, Vec3(0.75f, 0.9f, 0.3f), Vec3(0.75f));
              Crown(k, rng, Vec3(-0.65f, 0.95f, -0.3f), Vec3(0.8f));
          }}},
        {"BushA2",
         {{"LeafDark", "FlowerPink"},
          [](MeshKit& k, Rng& rng) {
              k.Use(0);
              Crown(k, rng, Vec3(0, 0.9f, 0), Vec3(1.1f, 0.9f, 1.0f));
              Crown(k, rng, Vec3(0.6f, 0.6f, 0.5f), Vec3(0.7f, 0.6f, 0.7f));
              k.Use(1);
              for (int i = 0; i < 14; ++i) {
                  const float a = rng.Range(0.0f, 360.0f), up = rng.Range(0.1f, 1.2f);
                  // Normalising and then scaling by slightly more than the first crown's radii
                  // (1.1, 0.9, 1.0) puts each flower on its surface. With a = 0 and up = 1.2 the
                  // direction is (0.64, 0.77, 0) and the flower lands near (0.72, 1.61, 0). A
                  // positive up keeps flowers on the upper half.
                  const Vec3 dir = glm::normalize(
                      Vec3(std::cos(a * engine::kDeg2Rad), up, std::sin(a * engine::kDeg2Rad)));
                  k.Blob(Vec3(0, 0.9f, 0) + dir * Vec3(1.12f, 0.92f, 1.02f), Vec3(0.17f), 0, 0.1f, rng.Next());
              }
          }}},
        {"BushA4",
         {{"LeafGreen", "BarkDark"},
          [](MeshKit& k, Rng& rng) {
              // A clipped topiary: three balls on a short stem.
              k.Use(1);
              k.Frustum(Vec3(0), Vec3(0, 0.5f, 0), 0.12f, 0.1f, 5);
              k.Use(0);
              // The low jitter of 0.05 gives a smoother, clipped look than the default 0.14. The
              // balls overlap: the first reaches 1.85 and the second begins at 1.27.
              Crown(k, rng, Vec3(0, 0.95f, 0), Vec3(0.9f), 1, 0.05f);
              Crown(k, rng, Vec3(0, 1.95f, 0), Vec3(0.68f), 1, 0.05f);
              Crown(k, rng, Vec3(0, 2.7f, 0), Vec3(0.45f), 1, 0.05f);
          }}},
        {"BushA5",
         {{"LeafBlueGreen"},
          [](MeshKit& k, Rng& rng) {
              for (int i = 0; i < 26; ++i) { // stiff, narrow, pointed leaves in a spiky ball
                  // Steps by the golden angle, so leaves spread around without lining up in rows;
                  // leaf 3 is at 412.5, that is 52.5 degrees.
                  const float a = 137.5f * i;
                  const float lean = rng.Range(0.15f, 1.3f);
                  k.Blade(Vec3(0, 0.1f, 0), Polar(lean, a, 1.0f), Vec3(0, 1, 0), rng.Range(2.0f, 2.8f), 0.26f,
                          rng.Range(0.0f, 0.2f), 3);
              }
              // A small base in the leaf colour that hides where the blades meet at height 0.1.
              k.Frustum(Vec3(0), Vec3(0, 0.35f, 0), 0.3f, 0.2f, 6);
          }}},
        {"Bush7",
         {{"LeafDark", "BerryRed"},
          [](MeshKit& k, Rng& rng) {
              k.Use(0);
              Crown(k, rng, Vec3(0, 1.0f, 0), Vec3(1.4f, 1.0f, 1.0f));
              Crown(k, rng, Vec3(0.9f, 0.75f, 0.4f), Vec3(0.8f, 0.75f, 0.7f));
              Crown(k, rng, Vec3(-0.9f, 0.75f, -0.3f), Vec3(0.8f, 0.75f, 0.7f));
              k.Use(1);
              for (int i = 0; i < 18; ++i) {
                  // Converted to radians here already, unlike in BushA2. An up of 0 is allowed, so
                  // berries can sit as low as the crown's middle, but not below it.
                  const float a = rng.Range(0.0f, 360.0f) * engine::kDeg2Rad, up = rng.Range(0.0f, 1.0f);
                  const Vec3 dir = glm::normalize(Vec3(std::cos(a), up, std::sin(a)));
                  k.Blob(Vec3(0, 1.0f, 0) + dir * Vec3(1.42f, 1.02f, 1.02f), Vec3(0.11f), 0, 0.0f, rng.Next());
              }
          }}},
        {"Bush9",
         {{"LeafYellowGreen", "FlowerWhite"},
          [](MeshKit& k, Rng& rng) {
              k.Use(0);
              Crown(k, rng, Vec3(0, 1.1f, 0), Vec3(0.9f, 0.95f, 0.9f), 1, 0.22f);
              Crown(k, rng, Vec3(0.7f, 0.9f, -0.2f), Vec3(0.7f), 1, 0.22f);
              Crown(k, rng, Vec3(-0.5f, 1.4f, 0.4f), Vec3(0.6f, 0.8f, 0.6f), 1, 0.22f);
              Crown(k, rng, Vec3(0.1f, 2.0f, -0.1f), Vec3(0.45f), 1, 0.22f);
              k.Use(1);
              for (int i = 0; i < 12; ++i) {
                  const float a = rng.Range(0.0f, 360.0f) * engine::kDeg2Rad, up = rng.Range(0.2f, 1.0f);
                  const Vec3 dir = glm::normalize(Vec3(std::cos(a), up, std::sin(a)));
                  // One factor serves all axes because the main crown is nearly round. At 0.98 it
                  // exceeds the crown's radii of 0.9 and 0.95, leaving room for the stronger 0.22
                  // jitter.
                  k.Blob(Vec3(0, 1.15f, 0) + dir * 0.98f, Vec3(0.15f, 0.08f, 0.15f), 0, 0.0f, rng.Next());
              }
          }}},
        {"Maple2",
         {{"Bark", "LeafOrange"},
          [](MeshKit& k, Rng& rng) {
              k.Use(0);
              k.Frustum(Vec3(0), Vec3(0, 2.2f, 0), 0.24f, 0.15f, 6);
              k.Use(1);
              // Reaches down to about 1.5, so the trunk's top at 2.2 is buried in leaves.
              Crown(k, rng, Vec3(0, 3.1f, 0), Vec3(1.4f, 1.6f, 1.4f));
              Crown(k, rng, Vec3(0.1f, 4.3f, 0.1f), Vec3(0.85f));
              Crown(k, rng, Vec3(0.8f, 2.6f, -0.4f), Vec3(0.7f));
          }}},
    };
    return table;
}

} // namespace

const std::array<std::string, kDecorationCount>& DecorationNames()
{
    // Too many names would not compile, but too few would leave empty strings at the end, so
    // kDecorationCount has to change together with this list and DecoTable.
    static const std::array<std::string, kDecorationCount> names = {
        "Banyan", "JapaneseMaple", "ScotsPineTypeA", "ScotsPineTypeB", "Sycamore", "Palm",
        "Palm1",  "Willow",        "Alder",          "fern",           "Mimosa",   "BushA1",
        "BushA2", "BushA4",        "BushA5",         "Bush7",          "Bush9",    "Maple2"};
    return names;
}

engine::MeshData BuildDecoration(const std::string& name)
{
    auto it = DecoTable().find(name);
    // An unknown name yields an empty mesh rather than an error.
    if (it == DecoTable().end()) return {};
    // The submesh count is fixed before building, so a builder's Use index must stay below the
    // number of looks.
    MeshKit kit(static_cast<int>(it->second.looks.size()));
    // A fresh generator per build means the result does not depend on which decorations were built
    // before.
    Rng rng(HashName(name));
    it->second.build(kit, rng);
    return kit.Take();
}

std::vector<std::string> DecorationMaterials(const std::string& name)
{
    std::vector<std::string> v;
    auto it = DecoTable().find(name);
    if (it == DecoTable().end()) return v;
    // Keeps the table's order, so entry i is the material of submesh i; an unknown name gives an
    // empty list.
    for (const std::string& look : it->second.looks) v.push_back(LookPath(look));
    return v;
}

void RegisterDecorations(engine::Resources& res)
{
    for (const auto& [look, rgb] : DecoLooks()) {
        // The explicit rgb = rgb copies the value into the callback; C++17 does not allow a
        // structured binding to be captured by its plain name.
        res.RegisterMaterial(LookPath(look), [rgb = rgb] {
            const Color c = Hex(rgb);
            engine::Material m;
            m.color = engine::Vec4(c.r, c.g, c.b, 1.0f);
            return m;
        });
    }
    for (const std::string& name : DecorationNames()) {
        // The callbacks here hold their own copy of the name, so they remain valid after the loop
        // ends.
        res.RegisterMesh("Deco/" + name, [name] { return BuildDecoration(name); });
        res.RegisterTemplate("Decoration/" + name, [name](engine::Engine& engine) {
            engine::GameObject* o = engine.CreateObject(name);
            engine::MeshRenderer mr;
            mr.mesh = "Deco/" + name;
            // Materials are appended in submesh order; sorting or skipping one would shift the
            // colours of the rest.
            for (const std::string& path : DecorationMaterials(name))
                mr.materials.push_back(engine.GetResources().LoadMaterial(path));
            o->meshRenderer = mr;
            return o;
        });
    }
}

} // namespace mj::art
