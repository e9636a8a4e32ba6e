/*
 * Builds the text of the assets for a family of blocky figures: meshes, materials, object
 * templates and animator controllers, returned by GenerateAssets as a map from relative path to
 * JSON. The groups refer to each other by plain strings: a mesh name given to Node::Draw must be a
 * key of Meshes(), a name given to Mat() must stand in Palette(), and clip paths must spell the
 * node names that Figure() creates. Nothing here checks those links, so a rename has to be made at
 * both ends. A template grows in a fixed order: Figure() builds the shared rig from a Look, then
 * runs the Look's extras on the finished tree. Coordinates and key values pass through Round on
 * their way into the JSON.
 */
#include "app/velmora-meshgen/FigureGen.h"

#include <cmath>
#include <deque>
#include <functional>
#include <nlohmann/json.hpp>
#include <vector>

#include "app/velmora-meshgen/Hull.h"

namespace figgen {
namespace {

using json = nlohmann::ordered_json;
using eng::Vec2;
constexpr float kTau = 6.28318530718f;

// Snaps v to the nearest multiple of step, which drops float noise from the output: 0.62f / 1e-4
// rounds to 6200 and comes back as about 0.62. A small negative such as -0.00003 rounds to -0.0,
// which compares equal to 0.0 and is therefore replaced by plain zero.
double Round(double v, double step = 1e-4) {
  const double r = std::round(v / step) * step;
  return r == 0.0 ? 0.0 : r;  // no "-0"
}

// --- Meshes ----------------------------------------------------------------------------------

using Parts = std::vector<FlatMesh>;  // one per sub-mesh (material slot)

// The result counts as one sub-mesh, so a single material slot covers all the solids given. Solids
// that need different materials stay separate entries of Parts instead.
FlatMesh Merge(std::initializer_list<FlatMesh> meshes) {
  FlatMesh out;
  for (const FlatMesh& m : meshes) out.Append(m);
  return out;
}

FlatMesh Mirrored(const FlatMesh& m) {
  // Mirror across x = 0; the flip reverses the winding, so the triangles are turned back.
  FlatMesh out = m;
  for (Vec3& p : out.positions) p.x = -p.x;
  for (Vec3& n : out.normals) n.x = -n.x;
  // Swapping the last two corners turns (0, 1, 2) into (0, 2, 1), which undoes the reversal.
  // Writing the bound as i + 2 < size keeps an empty index list from wrapping below zero.
  for (size_t i = 0; i + 2 < out.indices.size(); i += 3) std::swap(out.indices[i + 1], out.indices[i + 2]);
  return out;
}

// Takes the half at positive x and adds its twin at negative x, both in the same sub-mesh. A solid
// already centred on x = 0 would end up doubled in place.
FlatMesh Pair(const FlatMesh& right) { return Merge({right, Mirrored(right)}); }

// Joins the parts into one set of vertex arrays and one index array, with a start/count range per
// part. The ranges keep the order of the parts, and that order is what the material list given to
// Node::Draw has to follow.
std::string MeshJson(const std::string& name, const Parts& parts) {
  json positions = json::array(), normals = json::array(), indices = json::array(), subs = json::array();
  // base counts the vertices written so far and start the indices; the two grow at different
  // rates. If the first part has 24 vertices and 36 indices, the second one's index 0 is written
  // as 24 and its range starts at 36.
  unsigned base = 0, start = 0;
  for (const FlatMesh& part : parts) {
    for (const Vec3& p : part.positions) {
      positions.push_back(Round(p.x));
      positions.push_back(Round(p.y));
      positions.push_back(Round(p.z));
    }
    // Normals are unit-scale directions, so three decimals are enough and keep the file shorter
    // than the four used for positions.
    for (const Vec3& n : part.normals) {
      normals.push_back(Round(n.x, 1e-3));
      normals.push_back(Round(n.y, 1e-3));
      normals.push_back(Round(n.z, 1e-3));
    }
    // Each part numbers its vertices from zero, so its indices must be shifted past the vertices
    // of the parts before it.
    for (unsigned i : part.indices) indices.push_back(base + i);
    subs.push_back({{"start", start}, {"count", part.indices.size()}});
    // Both counters move only after the part is written; moving them earlier would shift the
    // part's own indices and range.
    base += static_cast<unsigned>(part.positions.size());
    start += static_cast<unsigned>(part.indices.size());
  }
  json j;
  j["name"] = name;
  j["positions"] = positions;
  j["normals"] = normals;
  j["indices"] = indices;
  j["submeshes"] = subs;
  // Dumped without indentation, because the long number arrays would otherwise take one line per
  // number.
  return j.dump() + "\n";
}

// Every mesh of the figures, in the frame of the object that carries it. Heights: feet at 0,
// hips 0.62, the torso from 0.6 to 1.16, the head on top of it, about 1.7 in all.
std::map<std::string, Parts> Meshes() {
  // The keys serve twice: GenerateAssets makes file names of them, and templates name them through
  // Node::Draw.
  std::map<std::string, Parts> m;
  // Solids that must be tilted are built at the origin and then handed to Transformed with their
  // place and their angles.
  const Vec3 zero(0.0f);
  // The body.
  m["Hips"] = {RoundBox({0, 0.62f, 0}, {0.2f, 0.1f, 0.14f}, 0.05f)};
  // Figure() puts the torso node at height 0.6, so the local range 0 to 0.56 spans 0.6 to 1.16.
  // The head node sits at local 0.56, exactly on top.
  m["Torso"] = {TaperBox(0, 0.56f, {0.2f, 0.13f}, {0.25f, 0.15f}, 0.06f)};
  // Reaches 0.58 while the head node stays at 0.56, so the broader torso overlaps the neck by
  // 0.02.
  m["TorsoBig"] = {TaperBox(0, 0.58f, {0.22f, 0.15f}, {0.31f, 0.18f}, 0.07f)};
  // The eyes reach z = 0.222 + 0.02 = 0.242, a little beyond the head's front at 0.23, so they
  // stand out from the face instead of being buried in it.
  const FlatMesh eyes = Pair(RoundBox({0.095f, 0.29f, 0.222f}, {0.035f, 0.055f, 0.02f}, 0.012f));
  // Two slots, skin and eyes. Figure() picks its two-material list by this mesh name, so renaming
  // it here alone would leave the eyes without a material.
  m["Head"] = {RoundBox({0, 0.27f, 0}, {0.25f, 0.24f, 0.23f}, 0.08f), eyes};
  m["HeadBox"] = {RoundBox({0, 0.27f, 0}, {0.26f, 0.23f, 0.23f}, 0.03f)};
  // Modelled hanging down from the origin, which makes the arm node's origin the shoulder that
  // rotations turn about. The first slot is the sleeve, the second the hand.
  m["Arm"] = {RoundBox({0, -0.2f, 0}, {0.07f, 0.2f, 0.075f}, 0.03f), Ball({0, -0.45f, 0}, Vec3(0.085f), 6, 3)};
  // The origin is the hip joint. The foot ends at -0.575 - 0.045 = -0.62, and Figure() places the
  // leg node at height 0.62, so the sole rests at 0. The second slot is the shoe.
  m["Leg"] = {RoundBox({0, -0.27f, 0}, {0.085f, 0.26f, 0.09f}, 0.03f),
              RoundBox({0, -0.575f, 0.04f}, {0.095f, 0.045f, 0.14f}, 0.03f)};
  // Hoodie.
  m["Hood"] = {RoundBox({0, 0.28f, -0.09f}, {0.285f, 0.27f, 0.2f}, 0.1f)};
  // The pocket and the two thin strips above it share one slot, so they take one colour.
  m["Pocket"] = {Merge({RoundBox({0, 0.14f, 0.14f}, {0.14f, 0.07f, 0.025f}, 0.02f),
                        Pair(RoundBox({0.05f, 0.42f, 0.15f}, {0.012f, 0.08f, 0.012f}, 0.005f))})};
  // Cap.
  m["Cap"] = {Merge({Dome({0, 0.46f, 0}, {0.265f, 0.13f, 0.25f}, 8, 4),
                     RoundBox({0, 0.47f, 0.3f}, {0.2f, 0.02f, 0.12f}, 0.015f)})};
  m["Shorts"] = {TaperBox(-0.02f, 0.12f, {0.215f, 0.145f}, {0.21f, 0.14f}, 0.03f)};
  // Long coat and hat.
  m["Coat"] = {TaperBox(-0.45f, 0.12f, {0.26f, 0.19f}, {0.22f, 0.155f}, 0.05f)};
  // Starts at 0.44 and ends at 0.62, thus overlapping the lower end of the head, whose node begins
  // at 0.56.
  m["Collar"] = {TaperBox(0.44f, 0.62f, {0.24f, 0.155f}, {0.28f, 0.19f}, 0.03f)};
  // Crown and brim form the first slot, the band the second. The band's radii, 0.226 and 0.222,
  // exceed the crown's 0.22, so it shows outside. Both have 8 sides, which keeps their flat faces
  // parallel; a different count for one would let corners of the crown poke through.
  m["Fedora"] = {Merge({Tube({0, 0.47f, 0}, 0.17f, 0.22f, 0.19f, 8), Tube({0, 0.45f, 0}, 0.025f, 0.38f, 0.38f, 10)}),
                 Tube({0, 0.47f, 0}, 0.05f, 0.226f, 0.222f, 8)};
  // Robot.
  m["Antenna"] = {Tube({0, 0.49f, 0}, 0.17f, 0.02f, 0.02f, 6), Ball({0, 0.69f, 0}, Vec3(0.05f), 6, 3)};
  // Reaches z = 0.245, ahead of the box head's front at 0.23.
  m["Visor"] = {RoundBox({0, 0.29f, 0.225f}, {0.19f, 0.065f, 0.02f}, 0.015f)};
  m["Bolts"] = {Pair(RoundBox({0.27f, 0.27f, 0}, {0.03f, 0.07f, 0.07f}, 0.015f))};
  m["ChestPanel"] = {RoundBox({0, 0.34f, 0.15f}, {0.12f, 0.08f, 0.02f}, 0.015f),
                     Pair(RoundBox({0.05f, 0.34f, 0.168f}, {0.025f, 0.025f, 0.008f}, 0.006f))};
  // Ninja.
  m["MaskWrap"] = {RoundBox({0, 0.27f, 0}, {0.26f, 0.25f, 0.24f}, 0.08f),
                   RoundBox({0, 0.3f, 0.243f}, {0.2f, 0.06f, 0.01f}, 0.008f),
                   Pair(RoundBox({0.09f, 0.3f, 0.252f}, {0.035f, 0.03f, 0.01f}, 0.006f))};
  // Made slightly larger than the wrap above (0.268 against 0.26 in x, 0.248 against 0.24 in z),
  // so that it lies outside the wrap when both are worn. The two small tilted boxes are the loose
  // ends behind the head.
  m["Headband"] = {Merge({RoundBox({0, 0.38f, 0}, {0.268f, 0.04f, 0.248f}, 0.08f),
                          RoundBox(zero, {0.03f, 0.11f, 0.02f}, 0.01f).Transformed({0.07f, 0.3f, -0.28f}, {20, 0, -25}),
                          RoundBox(zero, {0.03f, 0.11f, 0.02f}, 0.01f).Transformed({-0.02f, 0.28f, -0.29f}, {15, 0, 10})})};
  // A little wider than the torso at the same height (0.216 against 0.2 at the bottom), so that it
  // is not swallowed by the torso's sides.
  m["Belt"] = {TaperBox(0.0f, 0.08f, {0.216f, 0.146f}, {0.218f, 0.148f}, 0.03f)};
  // Chef.
  m["Toque"] = {Merge({Tube({0, 0.44f, 0}, 0.16f, 0.2f, 0.21f, 10), Ball({0, 0.7f, 0}, {0.27f, 0.16f, 0.27f}, 8, 4)})};
  m["Apron"] = {RoundBox({0, 0.12f, 0.16f}, {0.17f, 0.26f, 0.015f}, 0.01f)};
  m["Neckerchief"] = {RoundBox({0, 0.52f, 0.12f}, {0.14f, 0.06f, 0.06f}, 0.03f)};
  // Wizard.
  m["WizardHat"] = {Merge({Tube({0, 0.45f, 0}, 0.03f, 0.42f, 0.42f, 10),
                           Tube(zero, 0.52f, 0.24f, 0.0f, 8).Transformed({0, 0.47f, 0}, {-12, 0, 0})})};
  {
    // Eight corners of a box plus one low point in front; the convex hull around them gives a
    // block that tapers to a tip.
    std::vector<Vec3> beard;
    for (float x : {-0.21f, 0.21f})
      for (float y : {0.02f, 0.2f})
        for (float z : {0.14f, 0.27f}) beard.push_back({x, y, z});
    beard.push_back({0, -0.22f, 0.24f});
    m["Beard"] = {Hull(beard)};
    // Scales the same points in place, so the smaller beard has to be built first. Scaling is
    // about the head's origin, so the beard moves as well as grows: the tip goes from y = -0.22 to
    // -0.275 and the front from z = 0.27 to 0.2835.
    for (Vec3& p : beard) p *= Vec3(1.15f, 1.25f, 1.05f);
    m["BeardBig"] = {Hull(beard)};
  }
  // The hem is at -0.58 in the torso's frame, which lies at 0.6, so it hangs 0.02 above the
  // ground.
  m["Robe"] = {TaperBox(-0.58f, 0.12f, {0.31f, 0.23f}, {0.22f, 0.155f}, 0.05f)};
  // Top hat, bow tie, moustache.
  m["TopHat"] = {Merge({Tube({0, 0.48f, 0}, 0.34f, 0.19f, 0.2f, 10), Tube({0, 0.46f, 0}, 0.03f, 0.31f, 0.31f, 10)}),
                 Tube({0, 0.5f, 0}, 0.07f, 0.206f, 0.206f, 10)};
  {
    // One wing of the tie: 0.04 high at the inner end and 0.12 at the outer end. Pair supplies the
    // other wing and the small box covers the gap between them.
    std::vector<Vec3> wing = {{0.02f, 0.5f, 0.15f}, {0.02f, 0.54f, 0.15f}, {0.12f, 0.46f, 0.15f}, {0.12f, 0.58f, 0.15f},
                              {0.02f, 0.5f, 0.19f}, {0.02f, 0.54f, 0.19f}, {0.12f, 0.46f, 0.19f}, {0.12f, 0.58f, 0.19f}};
    m["BowTie"] = {Merge({Pair(Hull(wing)), RoundBox({0, 0.52f, 0.175f}, {0.03f, 0.03f, 0.025f}, 0.01f)})};
  }
  m["Moustache"] = {Pair(RoundBox(zero, {0.085f, 0.028f, 0.022f}, 0.012f).Transformed({0.07f, 0.16f, 0.235f}, {0, 0, -14}))};
  // Viking.
  m["HornHelmet"] = {Merge({Dome({0, 0.38f, 0}, {0.285f, 0.22f, 0.265f}, 8, 4),
                            RoundBox({0, 0.39f, 0}, {0.29f, 0.04f, 0.27f}, 0.035f)}),
                     Pair(Tube(zero, 0.3f, 0.075f, 0.0f, 6).Transformed({0.25f, 0.5f, 0}, {0, 0, -55}))};
  // Modelled around the shoulder, in the arm's own frame, so one mesh serves both sides and
  // follows the arm as it turns.
  m["Pauldron"] = {Dome({0, -0.04f, 0}, {0.14f, 0.11f, 0.14f}, 8, 4)};
  m["Fur"] = {TaperBox(0.4f, 0.66f, {0.3f, 0.2f}, {0.33f, 0.22f}, 0.08f)};
  // Knight.
  m["KnightHelm"] = {RoundBox({0, 0.28f, 0}, {0.275f, 0.27f, 0.255f}, 0.05f),
                     RoundBox({0, 0.31f, 0.257f}, {0.18f, 0.025f, 0.01f}, 0.005f)};
  m["Plume"] = {Ball({0, 0.62f, -0.06f}, {0.06f, 0.14f, 0.17f}, 6, 3)};
  m["Breastplate"] = {TaperBox(0.04f, 0.55f, {0.215f, 0.145f}, {0.265f, 0.168f}, 0.06f)};
  // Punk.
  m["Mohawk"] = {Hull({{0.04f, 0.47f, -0.24f}, {-0.04f, 0.47f, -0.24f}, {0.04f, 0.5f, 0.2f}, {-0.04f, 0.5f, 0.2f},
                       {0.015f, 0.74f, -0.22f}, {-0.015f, 0.74f, -0.22f}, {0.015f, 0.7f, 0.08f}, {-0.015f, 0.7f, 0.08f}})};
  // The bridge is centred on x = 0, so it is merged in once, outside the Pair that doubles the
  // lens.
  m["Shades"] = {Merge({Pair(RoundBox({0.1f, 0.3f, 0.238f}, {0.08f, 0.045f, 0.015f}, 0.01f)),
                        RoundBox({0, 0.31f, 0.238f}, {0.03f, 0.012f, 0.01f}, 0.004f)})};
  m["Jacket"] = {TaperBox(-0.03f, 0.57f, {0.216f, 0.146f}, {0.266f, 0.166f}, 0.06f),
                 RoundBox({0, 0.28f, 0.165f}, {0.07f, 0.27f, 0.01f}, 0.005f)};
  // The boss's crown: a band with five points and a gem.
  {
    // The band starts at y = 0, so the position of the Crown node is the height at which the crown
    // rests.
    FlatMesh gold = Tube({0, 0, 0}, 0.09f, 0.23f, 0.235f, 10);
    // Five cones spaced 72 degrees apart on a circle of radius 0.19; a top radius of 0 makes each
    // a point. The first has sin 0 = 0 and cos 0 = 1, so it faces +z, above the gem. The second
    // lands near x = 0.181, z = 0.059.
    for (int i = 0; i < 5; ++i) {
      const float a = kTau * static_cast<float>(i) / 5.0f;
      gold.Append(Tube({0.19f * std::sin(a), 0.08f, 0.19f * std::cos(a)}, 0.14f, 0.055f, 0.0f, 6));
    }
    m["Crown"] = {gold, Ball({0, 0.045f, 0.24f}, {0.04f, 0.04f, 0.025f}, 6, 3)};
  }
  // The space suit.
  m["SpaceHelmet"] = {Ball({0, 0.29f, 0.01f}, {0.35f, 0.34f, 0.33f}, 10, 5)};
  m["SpaceRing"] = {Tube({0, -0.02f, 0}, 0.07f, 0.27f, 0.25f, 10)};
  m["Backpack"] = {RoundBox({0, 0.3f, -0.22f}, {0.19f, 0.22f, 0.08f}, 0.04f),
                   Pair(RoundBox({0.09f, 0.36f, -0.3f}, {0.035f, 0.1f, 0.02f}, 0.01f))};
  // The lights differ in size from left to right, so they are merged by hand instead of mirrored.
  // They share the second slot and thus one colour.
  m["ChestUnit"] = {RoundBox({0, 0.33f, 0.16f}, {0.11f, 0.07f, 0.03f}, 0.02f),
                    Merge({RoundBox({-0.05f, 0.34f, 0.19f}, {0.02f, 0.02f, 0.008f}, 0.005f),
                           RoundBox({0.03f, 0.34f, 0.19f}, {0.04f, 0.012f, 0.008f}, 0.004f)})};
  // Gear: the gun (along +z from the hand), the knife's blade (along +z), the disguise bush.
  m["Gun"] = {Merge({RoundBox({0, 0.02f, 0.04f}, {0.05f, 0.065f, 0.15f}, 0.02f),
                     Tube(zero, 0.22f, 0.032f, 0.032f, 8).Transformed({0, 0.035f, 0.17f}, {90, 0, 0}),
                     RoundBox(zero, {0.04f, 0.085f, 0.05f}, 0.015f).Transformed({0, -0.09f, -0.06f}, {-15, 0, 0})}),
              Merge({Tube(zero, 0.04f, 0.042f, 0.042f, 8).Transformed({0, 0.035f, 0.37f}, {90, 0, 0}),
                     RoundBox({0, 0.09f, 0.0f}, {0.015f, 0.02f, 0.05f}, 0.006f)})};
  // The nine hull points make a blade that thins towards its tip at z = 0.64. It begins at z =
  // 0.17, just where the cross guard ends (0.155 + 0.015). The blade is the first slot; guard and
  // handle are the second.
  m["Knife"] = {Hull({{0.012f, 0.045f, 0.17f}, {-0.012f, 0.045f, 0.17f}, {0.012f, -0.045f, 0.17f}, {-0.012f, -0.045f, 0.17f},
                      {0.01f, 0.04f, 0.52f}, {-0.01f, 0.04f, 0.52f}, {0.004f, -0.02f, 0.56f}, {-0.004f, -0.02f, 0.56f},
                      {0, 0.035f, 0.64f}}),
                Merge({RoundBox({0, 0, 0.07f}, {0.03f, 0.035f, 0.08f}, 0.012f),
                       RoundBox({0, 0, 0.155f}, {0.025f, 0.075f, 0.015f}, 0.008f)})};
  // Overlapping balls in one slot. The largest is centred at 0.5 with a half height of 0.5, so the
  // bush stands on the ground like the figures do.
  m["Bush"] = {Merge({Ball({0, 0.5f, 0}, {0.6f, 0.5f, 0.58f}, 8, 4), Ball({0.32f, 0.95f, 0.08f}, {0.36f, 0.32f, 0.36f}, 7, 4),
                      Ball({-0.3f, 0.9f, -0.1f}, {0.37f, 0.33f, 0.36f}, 7, 4), Ball({0.02f, 1.25f, -0.02f}, {0.3f, 0.28f, 0.3f}, 7, 4),
                      Ball({0.05f, 0.8f, 0.4f}, {0.3f, 0.26f, 0.22f}, 6, 3)})};
  // Guards: the police cap with its badge, the uniform's badge and belt, the Space helmet
  // around the head of a guard figure (scaled 1.1), the stunned stars and the sleeping mark.
  m["PoliceCap"] = {Merge({Dome({0, 0.44f, 0}, {0.27f, 0.1f, 0.26f}, 8, 4), RoundBox({0, 0.54f, 0.02f}, {0.29f, 0.045f, 0.28f}, 0.035f),
                           RoundBox({0, 0.455f, 0.28f}, {0.2f, 0.018f, 0.09f}, 0.012f)}),
                    RoundBox({0, 0.52f, 0.305f}, {0.045f, 0.04f, 0.01f}, 0.008f)};
  m["Badge"] = {RoundBox({-0.13f, 0.43f, 0.178f}, {0.04f, 0.045f, 0.01f}, 0.01f)};
  m["GuardBelt"] = {Merge({TaperBox(0.0f, 0.09f, {0.232f, 0.162f}, {0.236f, 0.165f}, 0.035f)}),
                    RoundBox({0, 0.045f, 0.17f}, {0.05f, 0.035f, 0.01f}, 0.006f)};
  // Given in the frame of the guard's model, not of the head: the helmet hangs outside the scaled
  // figure. The scaled head's centre is at 1.1 * (1.16 + 0.27), about 1.57, which is close to the
  // 1.56 used here.
  m["GuardHelmet"] = {Ball({0, 1.56f, 0.01f}, {0.4f, 0.38f, 0.37f}, 10, 5)};
  {
    FlatMesh stars;
    // A ring of radius 0.32. The height follows three times the angle, so neighbouring stars
    // differ: the second, at 72 degrees, sits at 0.04 * sin(216), about -0.024.
    for (int i = 0; i < 5; ++i) {
      const float a = kTau * static_cast<float>(i) / 5.0f;
      stars.Append(Ball({0.32f * std::sin(a), 0.04f * std::sin(3 * a), 0.32f * std::cos(a)}, Vec3(0.07f), 4, 2));
    }
    m["Stars"] = {stars};
    // Builds a letter Z from two bars and a diagonal around the point at. Each size, the rounding
    // included, derives from s, so smaller letters keep the proportions.
    auto letter = [zero](float s, Vec3 at) {
      const float w = 0.16f * s, h = 0.16f * s, t = 0.03f * s;
      return Merge({RoundBox(at + Vec3(0, h, 0), {w, t, t}, t * 0.4f), RoundBox(at - Vec3(0, h, 0), {w, t, t}, t * 0.4f),
                    RoundBox(zero, {t, h * 1.25f, t}, t * 0.4f).Transformed(at, {0, 0, -40})});
    };
    // The letters shrink and climb sideways. A change of scale needs the offsets adjusted too, as
    // they are fixed by hand.
    m["Zzz"] = {Merge({letter(1.0f, {0, 0, 0}), letter(0.75f, {0.32f, 0.3f, 0}), letter(0.55f, {0.56f, 0.55f, 0})})};
  }
  return m;
}

// --- Materials -------------------------------------------------------------------------------

struct Paint {
  // Becomes the file name of the material; Mat() forms the reference to it from the same name.
  const char* name;
  const char* colour;
  // Entries with two strings fall back to this shader; glowing and see-through ones name their
  // own.
  const char* shader = "Lit";
};

// Built on the first call and then reused. Glass is the one colour with eight digits after the
// hash, and the one with the Transparent shader.
const std::vector<Paint>& Palette() {
  static const std::vector<Paint> p = {
      {"SkinLight", "#F2C9A0"}, {"SkinTan", "#D9A066"}, {"SkinDark", "#8D5A3B"}, {"Eye", "#1E1E28"},
      {"White", "#F2F2EE"}, {"Black", "#26262E"}, {"Grey", "#8A8F99"}, {"DarkGrey", "#4A4E57"},
      {"Denim", "#3A5A8C"}, {"Khaki", "#C2A878"}, {"Brown", "#7A4E2D"}, {"DarkBrown", "#4A2F1C"},
      {"Orange", "#F08A24"}, {"Teal", "#2AA79B"}, {"Purple", "#8A5BD6"}, {"Red", "#D94A4A"},
      {"Crimson", "#A3202E"}, {"Yellow", "#F2C230"}, {"Green", "#4CAF50"}, {"Navy", "#24365E"},
      {"Sky", "#6EC3F0"}, {"Pink", "#F07AAE"}, {"Gold", "#E8B52E"}, {"Silver", "#C4CAD4"},
      {"Steel", "#7D8796"}, {"Ivory", "#EFE6CF"}, {"Ginger", "#C8642A"}, {"Fur", "#A98460"},
      {"Glow", "#5CF2E6", "Unlit"}, {"GlowRed", "#FF5A4A", "Unlit"}, {"Ruby", "#E0245E"},
      {"Glass", "#BFE6FF50", "Transparent"}};
  return p;
}

// Gives the reference form of the path. GenerateAssets writes the file under the same path with
// ".mat.json" added, so the two prefixes must stay equal.
std::string Mat(const std::string& name) { return "Prefab/Character/Mat/" + name; }

// --- Templates -------------------------------------------------------------------------------

struct Node {
  // One segment of the paths used by Find and by the animation curves. Siblings should differ in
  // name, since Find stops at the first match.
  std::string name;
  // Relative to the parent, with angles in degrees. ToJson leaves out values equal to these
  // defaults.
  Vec3 pos{0.0f}, rot{0.0f}, scale{1.0f};
  bool active = true;
  // Key of Meshes(); while it is empty, ToJson writes no renderer for the node.
  std::string mesh;
  // One entry per sub-mesh, in the order of the mesh's parts.
  std::vector<std::string> mats;
  // Components other than the renderer. GuardModel() picks one by index, so the order in which
  // Figure() pushes them matters.
  std::vector<json> components;
  // Adding to the end of a deque leaves references to existing elements valid, so a Node& from Add
  // stays usable after more siblings are added. A vector could move the children and break such
  // references.
  std::deque<Node> children;

  // Returns the new child, not this node, so the setters chained after it apply to the child.
  Node& Add(const std::string& n) {
    children.push_back({});
    children.back().name = n;
    return children.back();
  }
  Node& At(Vec3 p) { pos = p; return *this; }
  Node& Turn(Vec3 r) { rot = r; return *this; }
  Node& Scale(Vec3 s) { scale = s; return *this; }
  // Replaces the mesh and the materials instead of adding to them: a node draws one mesh at most.
  Node& Draw(const std::string& m, std::vector<std::string> materials) {
    mesh = m;
    mats = std::move(materials);
    return *this;
  }
  // Walks down one name at a time: "Rig/Torso" matches the child "Rig", which then looks for
  // "Torso". An empty path gives the node itself and an unknown name gives null. The search
  // commits to the first child with a matching name and does not try later ones.
  Node* Find(const std::string& path) {
    if (path.empty()) return this;
    const auto slash = path.find('/');
    const std::string head = path.substr(0, slash);
    for (Node& c : children)
      if (c.name == head) return slash == std::string::npos ? &c : c.Find(path.substr(slash + 1));
    return nullptr;
  }
};

json V(Vec3 v) { return json::array({Round(v.x), Round(v.y), Round(v.z)}); }

// Writes a node and, by recursion, its children. Default values and empty lists are left out, so a
// bare node is just its name.
json ToJson(const Node& n) {
  json j;
  j["name"] = n.name;
  if (!n.active) j["active"] = false;
  if (n.pos != Vec3(0.0f)) j["position"] = V(n.pos);
  if (n.rot != Vec3(0.0f)) j["rotation"] = V(n.rot);
  if (n.scale != Vec3(1.0f)) j["scale"] = V(n.scale);
  json comps = json::array();
  if (!n.mesh.empty()) {
    json mats = json::array();
    for (const std::string& m : n.mats) mats.push_back(m);
    // The renderer comes first among the components. The mesh is named without its ".mesh.json"
    // ending, under the folder that GenerateAssets writes to.
    comps.push_back({{"type", "MeshRenderer"}, {"_mesh", "Mesh/Figure/" + n.mesh}, {"_materials", mats}});
  }
  for (const json& c : n.components) comps.push_back(c);
  if (!comps.empty()) j["components"] = comps;
  if (!n.children.empty()) {
    json kids = json::array();
    for (const Node& c : n.children) kids.push_back(ToJson(c));
    j["children"] = kids;
  }
  return j;
}

// The JSON type keeps insertion order, so putting the comment in first and then copying the root's
// members places it at the top of the file.
std::string TemplateText(const Node& root, const std::string& comment) {
  json j;
  j["comment"] = comment;
  const json body = ToJson(root);
  for (auto it = body.begin(); it != body.end(); ++it) j[it.key()] = it.value();
  return j.dump(1) + "\n";
}

// A figure's look: the colours of its body and the extra parts on it.
struct Look {
  // Palette names. Empty sleeves take the colour of top, and empty hips that of bottom. skin also
  // colours the hands.
  std::string skin = "SkinLight", top = "Orange", sleeves = "", bottom = "Denim", shoes = "White", hips = "";
  // Keys of Meshes(), so a look can swap the head or torso without touching the rig.
  std::string head = "Head", torso = "Torso";
  float crownLift = 0.0f;  // how far above the head the boss's crown sits (over a hat)
  // Runs last in Figure(), on the complete rig, so it can hang parts on a node and also override
  // materials already set. It may be left empty.
  std::function<void(Node& figure)> extras;
};

// The shared rig: root (hips), Rig, Torso, Head, ArmL, ArmR, LegL, LegR. The limb animator and
// MC_FigureMotion sit on the root; the clips address these names.
Node Figure(const std::string& name, const Look& look, const std::string& controller, json motion) {
  Node root;
  root.name = name;
  root.Draw("Hips", {Mat(look.hips.empty() ? look.bottom : look.hips)});
  root.components.push_back({{"type", "Animator"}, {"_controller", controller}});
  // motion is the caller's own copy of the settings; these shared fields join whatever it already
  // holds. It must be an object for the keys to be added.
  motion["type"] = "MC_FigureMotion";
  // Paths from the template's root. A caller that nests the figure under another root has to
  // rewrite them, as GuardModel() does.
  motion["_rig"] = "Rig";
  motion["_crown"] = "Rig/Torso/Head/Crown";
  root.components.push_back(motion);
  Node& rig = root.Add("Rig");
  Node& torso = rig.Add("Torso").At({0, 0.6f, 0}).Draw(look.torso, {Mat(look.top)});
  Node& head = torso.Add("Head").At({0, 0.56f, 0});
  // The "Head" mesh has a second slot for the eyes. Other heads receive one material here; if
  // their mesh has more slots, the look's extras must set the list again.
  if (look.head == "Head") head.Draw("Head", {Mat(look.skin), Mat("Eye")});
  else head.Draw(look.head, {Mat(look.skin)});
  // Each figure carries the crown, switched off. The lift clears the headgear: the top hat ends at
  // 0.48 + 0.34 = 0.82 above the head's origin, and its look uses 0.36, giving 0.47 + 0.36 = 0.83.
  head.Add("Crown").At({0, 0.47f + look.crownLift, 0}).Draw("Crown", {Mat("Gold"), Mat("Ruby")}).active = false;
  const std::string sleeves = look.sleeves.empty() ? look.top : look.sleeves;
  // The 4 degree tilt of the arms is repeated in Rest(), as -4 and 4. Change both together, or the
  // arms will shift when a clip starts.
  torso.Add("ArmL").At({-0.31f, 0.5f, 0}).Turn({0, 0, -4}).Draw("Arm", {Mat(sleeves), Mat(look.skin)});
  torso.Add("ArmR").At({0.31f, 0.5f, 0}).Turn({0, 0, 4}).Draw("Arm", {Mat(sleeves), Mat(look.skin)});
  // The legs hang on Rig, not on Torso, so leaning the torso leaves the feet where they are.
  rig.Add("LegL").At({-0.115f, 0.62f, 0}).Draw("Leg", {Mat(look.bottom), Mat(look.shoes)});
  rig.Add("LegR").At({0.115f, 0.62f, 0}).Draw("Leg", {Mat(look.bottom), Mat(look.shoes)});
  // Must come after the limbs are added, because extras look them up by path.
  if (look.extras) look.extras(root);
  return root;
}

// at is a path below Rig, such as "Torso/Head", and must name an existing node, since the result
// of Find is used directly. The new node's name is independent of the mesh drawn on it.
Node& Part(Node& figure, const std::string& at, const std::string& name) { return figure.Find("Rig/" + at)->Add(name); }

// An empty object, not null: the player's figures add no motion settings beyond those Figure()
// fills in.
json PlayerMotion() { return json::object(); }

struct Skin {
  // Names the output file and the root node alike.
  std::string name;
  // Short description that goes into the template's comment.
  std::string what;
  Look look;
};

std::vector<Skin> Skins() {
  std::vector<Skin> s;
  // Makes the three colour variants of one outfit from the same recipe.
  auto hoodie = [](const std::string& colour, const std::string& trousers, const std::string& skin) {
    Look l;
    l.top = colour;
    l.bottom = trousers;
    l.skin = skin;
    // The colour is captured by value because the function is kept in the Look and called after
    // this lambda has returned; a reference would point to a dead argument.
    l.extras = [colour](Node& f) {
      Part(f, "Torso/Head", "Hood").Draw("Hood", {Mat(colour)});
      Part(f, "Torso", "Pocket").Draw("Pocket", {Mat("White")});
    };
    return l;
  };
  s.push_back({"Skin01", "hoodie, orange", hoodie("Orange", "Denim", "SkinLight")});
  s.push_back({"Skin01_2", "hoodie, teal", hoodie("Teal", "DarkGrey", "SkinTan")});
  s.push_back({"Skin01_3", "hoodie, purple", hoodie("Purple", "Black", "SkinDark")});
  {
    Look l;
    // The legs take the skin colour to look bare below the shorts. hips is set to the shorts'
    // white, as it would otherwise follow bottom and show skin.
    l.top = "Red"; l.bottom = "SkinTan"; l.skin = "SkinTan"; l.hips = "White"; l.shoes = "Red";
    l.extras = [](Node& f) {
      Part(f, "Torso/Head", "Cap").Draw("Cap", {Mat("Sky")});
      Part(f, "Torso", "Shorts").Draw("Shorts", {Mat("White")});
    };
    s.push_back({"Skin02", "cap, shirt and shorts", l});
  }
  {
    Look l;
    l.top = "Khaki"; l.bottom = "DarkBrown"; l.shoes = "Black"; l.skin = "SkinLight";
    l.extras = [](Node& f) {
      Part(f, "Torso", "Coat").Draw("Coat", {Mat("Khaki")});
      Part(f, "Torso", "Collar").Draw("Collar", {Mat("Khaki")});
      Part(f, "Torso", "Belt").At({0, 0.05f, 0}).Draw("Belt", {Mat("Brown")});
      Part(f, "Torso/Head", "Hat").Draw("Fedora", {Mat("Brown"), Mat("Black")});
    };
    s.push_back({"Skin03", "long coat and hat", l});
  }
  {
    Look l;
    // HeadBox has a single slot, so the silver "skin" covers the whole head, and the hands as
    // well.
    l.top = "Silver"; l.bottom = "Steel"; l.shoes = "DarkGrey"; l.skin = "Silver"; l.head = "HeadBox"; l.sleeves = "Steel";
    l.extras = [](Node& f) {
      Part(f, "Torso/Head", "Visor").Draw("Visor", {Mat("Glow")});
      Part(f, "Torso/Head", "Antenna").Draw("Antenna", {Mat("Steel"), Mat("GlowRed")});
      Part(f, "Torso/Head", "Bolts").Draw("Bolts", {Mat("DarkGrey")});
      Part(f, "Torso", "Panel").Draw("ChestPanel", {Mat("DarkGrey"), Mat("Glow")});
    };
    s.push_back({"Skin04", "robot", l});
  }
  {
    Look l;
    l.top = "Black"; l.bottom = "Black"; l.shoes = "DarkGrey"; l.skin = "SkinLight";
    l.extras = [](Node& f) {
      // Three materials for the wrap's three parts: cloth, the strip of face, and the eyes in it.
      Part(f, "Torso/Head", "Mask").Draw("MaskWrap", {Mat("Black"), Mat("SkinLight"), Mat("Eye")});
      Part(f, "Torso/Head", "Headband").Draw("Headband", {Mat("Red")});
      Part(f, "Torso", "Belt").Draw("Belt", {Mat("Red")});
    };
    s.push_back({"Skin05", "masked ninja", l});
  }
  {
    Look l;
    l.top = "White"; l.bottom = "DarkGrey"; l.shoes = "Black"; l.skin = "SkinTan";
    l.extras = [](Node& f) {
      Part(f, "Torso/Head", "Toque").Draw("Toque", {Mat("White")});
      Part(f, "Torso", "Apron").Draw("Apron", {Mat("Sky")});
      Part(f, "Torso", "Neckerchief").Draw("Neckerchief", {Mat("Red")});
    };
    s.push_back({"Skin06", "chef", l});
  }
  {
    Look l;
    l.top = "Navy"; l.bottom = "Navy"; l.shoes = "Brown"; l.skin = "SkinLight";
    l.extras = [](Node& f) {
      Part(f, "Torso", "Robe").Draw("Robe", {Mat("Navy")});
      Part(f, "Torso", "Belt").At({0, 0.02f, 0}).Draw("Belt", {Mat("Gold")});
      Part(f, "Torso/Head", "Hat").Draw("WizardHat", {Mat("Navy")});
      Part(f, "Torso/Head", "Beard").Draw("Beard", {Mat("White")});
    };
    s.push_back({"Skin07", "wizard", l});
  }
  {
    Look l;  // a boss skin: the tycoon
    l.top = "Black"; l.sleeves = "Black"; l.bottom = "Black"; l.shoes = "Black"; l.skin = "SkinLight"; l.torso = "TorsoBig";
    // Puts the crown at 0.83, just over the hat's top at 0.82.
    l.crownLift = 0.36f;
    l.extras = [](Node& f) {
      Part(f, "Torso/Head", "Hat").Draw("TopHat", {Mat("Black"), Mat("Crimson")});
      Part(f, "Torso/Head", "Moustache").Draw("Moustache", {Mat("DarkBrown")});
      Part(f, "Torso", "Shirt").Draw("Jacket", {Mat("Black"), Mat("White")});
      Part(f, "Torso", "BowTie").At({0, 0.02f, 0.02f}).Draw("BowTie", {Mat("Crimson")});
    };
    s.push_back({"Skin08", "top hat and suit (boss)", l});
  }
  {
    Look l;  // a boss skin: the brute
    l.top = "Crimson"; l.bottom = "Brown"; l.shoes = "DarkBrown"; l.skin = "SkinTan"; l.torso = "TorsoBig";
    // The helmet's dome is centred at 0.38 and 0.22 high, so it ends at 0.6; the crown rests at
    // 0.47 + 0.14 = 0.61.
    l.crownLift = 0.14f;
    l.extras = [](Node& f) {
      Part(f, "Torso/Head", "Helmet").Draw("HornHelmet", {Mat("Steel"), Mat("Ivory")});
      Part(f, "Torso/Head", "Beard").Draw("BeardBig", {Mat("Ginger")});
      Part(f, "Torso", "Fur").Draw("Fur", {Mat("Fur")});
      Part(f, "Torso", "Belt").Draw("Belt", {Mat("DarkBrown")});
    };
    s.push_back({"Skin09", "horned helmet and fur (boss)", l});
  }
  {
    Look l;  // a boss skin: the knight
    l.top = "Silver"; l.sleeves = "Steel"; l.bottom = "Steel"; l.shoes = "DarkGrey"; l.skin = "Silver"; l.head = "KnightHelm";
    l.torso = "TorsoBig"; l.crownLift = 0.1f;
    l.extras = [](Node& f) {
      // The knight's helm has two slots, but Figure() gave it one material, so the list is
      // replaced with helm and visor slit.
      f.Find("Rig/Torso/Head")->mats = {Mat("Silver"), Mat("Eye")};
      Part(f, "Torso/Head", "Plume").Draw("Plume", {Mat("Crimson")});
      // Hung on the arm nodes, so the shoulder plates swing with the arms.
      Part(f, "Torso/ArmL", "Pauldron").Draw("Pauldron", {Mat("Silver")});
      Part(f, "Torso/ArmR", "Pauldron").Draw("Pauldron", {Mat("Silver")});
      Part(f, "Torso", "Belt").Draw("Belt", {Mat("Crimson")});
    };
    s.push_back({"Skin10", "knight in armour (boss)", l});
  }
  {
    Look l;
    l.top = "Black"; l.sleeves = "Black"; l.bottom = "Denim"; l.shoes = "Red"; l.skin = "SkinLight";
    l.extras = [](Node& f) {
      Part(f, "Torso/Head", "Mohawk").Draw("Mohawk", {Mat("Pink")});
      Part(f, "Torso/Head", "Shades").Draw("Shades", {Mat("Black")});
      Part(f, "Torso", "Jacket").Draw("Jacket", {Mat("Black"), Mat("Yellow")});
    };
    s.push_back({"Skin11", "punk with shades", l});
  }
  return s;
}

// The same rig and controller as the skins, so the clips work on it unchanged; only the look
// differs.
Node SpaceSuit() {
  Look l;
  l.top = "White"; l.sleeves = "White"; l.bottom = "White"; l.shoes = "DarkGrey"; l.skin = "SkinLight";
  l.extras = [](Node& f) {
    f.mats = {"Prefab/Character/SpaceMan"};  // the figure's own normal suit material (restored after invisibility)
    Part(f, "Torso/Head", "Helmet").Draw("SpaceHelmet", {Mat("Glass")});
    Part(f, "Torso", "Ring").At({0, 0.58f, 0}).Draw("SpaceRing", {Mat("Grey")});
    Part(f, "Torso", "Backpack").Draw("Backpack", {Mat("Silver"), Mat("Orange")});
    Part(f, "Torso", "ChestUnit").Draw("ChestUnit", {Mat("Grey"), Mat("GlowRed")});
    // Replaces the hand's skin colour with orange so that the hands look gloved.
    for (const char* arm : {"ArmL", "ArmR"}) f.Find(std::string("Rig/Torso/") + arm)->mats = {Mat("White"), Mat("Orange")};
  };
  return Figure("SpaceMan", l, "Prefab/Character/Figure", PlayerMotion());
}

// The guard's animated model: the code's animator on "Model" (whole-body moves: lying down,
// hops, shaking), the limb figure below it, and the Space helmet the guard moves under it.
Node GuardModel() {
  Look l;
  l.top = "Navy"; l.bottom = "Navy"; l.shoes = "Black"; l.skin = "SkinLight"; l.torso = "TorsoBig";
  l.extras = [](Node& f) {
    // The body, skin and cap materials come from the guard's own folder instead of the palette;
    // GenerateAssets does not write them.
    f.Find("Rig/Torso")->mats = {"Prefab/Guard/Body"};
    for (const char* arm : {"ArmL", "ArmR"}) f.Find(std::string("Rig/Torso/") + arm)->mats = {"Prefab/Guard/Body", "Prefab/Guard/Skin"};
    f.Find("Rig/Torso/Head")->mats = {"Prefab/Guard/Skin", Mat("Eye")};
    Part(f, "Torso/Head", "Cap").Draw("PoliceCap", {"Prefab/Guard/Cap", Mat("Gold")});
    Part(f, "Torso", "Badge").Draw("Badge", {Mat("Gold")});
    Part(f, "Torso", "Belt").Draw("GuardBelt", {Mat("Black"), Mat("Gold")});
  };
  // The state named here must exist in GuardLimbsController().
  Node figure = Figure("Figure", l, "Prefab/Guard/Limbs", json{{"_locomotionState", "GuardIdle"}, {"_walkSpeed", 0.3}});
  // Scales the figure alone, to about 1.1 * 1.7 = 1.87 high. The model node and its helmet keep
  // their size.
  figure.scale = Vec3(1.1f);
  // References are paths from the template's root, which is "Model" here.
  figure.components[1]["_rig"] = "Figure/Rig";
  // Index 1 is the motion component, because Figure() pushes the Animator first.
  figure.components[1]["_crown"] = "Figure/Rig/Torso/Head/Crown";
  Node model;
  model.name = "Model";
  model.components.push_back({{"type", "Animator"}, {"_controller", "Prefab/Guard/Guard"}});
  // Stores a copy, so changes to figure have to be made before this line to reach the template.
  model.children.push_back(figure);
  Node& helmet = model.Add("Helmet");
  // Switching off the parent hides the dome below it; the child itself stays active.
  helmet.active = false;
  helmet.Add("Dome").Draw("GuardHelmet", {"Prefab/Guard/Helmet"});
  return model;
}

// --- Animator controllers --------------------------------------------------------------------

using Key = std::vector<double>;

// Common form of the curves. Times and values alike are rounded to three decimals, so finer
// differences are lost.
json Curve(const std::string& path, const std::string& prop, const std::vector<Key>& keys) {
  json k = json::array();
  for (const Key& key : keys) {
    json row = json::array();
    for (double v : key) row.push_back(Round(v, 1e-3));
    k.push_back(row);
  }
  return {{"path", path}, {"property", prop}, {"keys", k}};
}

// A looping sine curve: base + amp * sin(2 pi (cycles t / length + phase)), 8 keys a cycle.
json Wave(const std::string& path, const std::string& prop, float length, Vec3 base, Vec3 amp, int cycles = 1,
          float phase = 0.0f) {
  std::vector<Key> keys;
  // The loop includes n, so the last key falls on the end of the clip. With whole cycles it equals
  // the first and the loop has no jump. Two cycles over 2 seconds give 17 keys, 0.125 apart.
  // cycles must be at least 1, because n is a divisor.
  const int n = 8 * cycles;
  for (int i = 0; i <= n; ++i) {
    const float t = length * static_cast<float>(i) / static_cast<float>(n);
    // phase counts in cycles: 0.25 starts the wave at its peak.
    const float s = std::sin(kTau * (static_cast<float>(cycles) * t / length + phase));
    const Vec3 v = base + amp * s;
    keys.push_back({t, v.x, v.y, v.z});
  }
  return Curve(path, prop, keys);
}

// Keys of one vector property: {time, x, y, z}.
json Keys(const std::string& path, const std::string& prop, std::vector<Key> keys) { return Curve(path, prop, keys); }

// length must match the time of the last key given by the caller; it is not derived from the
// curves. speedParameter names a controller parameter and is left out when null.
json State(const std::string& name, float length, json curves, bool loop, const char* speedParameter = nullptr) {
  json s;
  s["name"] = name;
  if (loop) s["loop"] = true;
  if (speedParameter) s["speedParameter"] = speedParameter;
  s["clip"] = {{"length", length}, {"curves", curves}};
  return s;
}

// Curve paths from the figure's root, spelled as Figure() names the nodes. They are built during
// static initialisation, so generator functions must not be called from another file's static
// initialiser.
const std::string R = "Rig", T = "Rig/Torso", H = "Rig/Torso/Head", AL = "Rig/Torso/ArmL", AR = "Rig/Torso/ArmR",
                  LL = "Rig/LegL", LR = "Rig/LegR";

// The rest pose of every animated limb, so a state that leaves a limb alone still puts it back.
json Rest(std::initializer_list<std::string> skip = {}) {
  // skip lists the curves to leave out. Rig has both a position and a rotation, so its position
  // goes by the tag "Rig.p"; the tag is compared here and never written to the file.
  json c = json::array();
  auto add = [&](const std::string& path, const json& curve) {
    for (const std::string& s : skip)
      if (s == path) return;
    c.push_back(curve);
  };
  // A curve with one key holds its value for the whole clip.
  add(R + ".p", Keys(R, "position", {{0, 0, 0, 0}}));
  add(R, Keys(R, "rotation", {{0, 0, 0, 0}}));
  add(T, Keys(T, "rotation", {{0, 0, 0, 0}}));
  add(H, Keys(H, "rotation", {{0, 0, 0, 0}}));
  add(AL, Keys(AL, "rotation", {{0, 0, 0, -4}}));
  add(AR, Keys(AR, "rotation", {{0, 0, 0, 4}}));
  add(LL, Keys(LL, "rotation", {{0, 0, 0, 0}}));
  add(LR, Keys(LR, "rotation", {{0, 0, 0, 0}}));
  return c;
}

// Rest pose with some curves exchanged. The two lists must agree: a curve given but not listed
// would appear twice for the same property, and one listed but not given would leave that limb
// without a curve.
json With(std::initializer_list<std::string> replaced, std::initializer_list<json> curves) {
  json c = Rest(replaced);
  for (const json& x : curves) c.push_back(x);
  return c;
}

// Idle, walk and run: the gaits every figure has.
void Gaits(json& states) {
  // The body bobs twice while the arms sway once. The head looks 14 degrees to one side from 0.9
  // to 1.3 s and is back by 1.5 s, so the loop closes on the rest pose.
  states.push_back(State("Idle", 2.0f,
                         With({R + ".p", AL, AR, H, T},
                              {Wave(R, "position", 2.0f, Vec3(0), {0, 0.012f, 0}, 2),
                               Wave(AL, "rotation", 2.0f, {0, 0, -5}, {2, 0, 2}),
                               Wave(AR, "rotation", 2.0f, {0, 0, 5}, {2, 0, -2}),
                               Keys(H, "rotation", {{0, 0, 0, 0}, {0.7, 0, 0, 0}, {0.9, 0, 14, 0}, {1.3, 0, 14, 0}, {1.5, 0, 0, 0}}),
                               Wave(T, "rotation", 2.0f, Vec3(0), {1.5f, 0, 0}, 2)}),
                         true));
  const float w = 0.8f;
  // The body rises and falls twice a cycle, once per step, starting at its highest. At 0.2 s the
  // legs are at 28 and -28, their widest, and the body is at 0.015 - 0.02 = -0.005, its lowest.
  // Each arm swings against the leg on its side. "gait" sets the speed.
  states.push_back(State("Walk", w,
                         With({R + ".p", R, AL, AR, LL, LR},
                              {Wave(R, "position", w, {0, 0.015f, 0}, {0, 0.02f, 0}, 2, 0.25f),
                               Wave(R, "rotation", w, Vec3(0), {0, 4, 0}),
                               Wave(LL, "rotation", w, Vec3(0), {28, 0, 0}), Wave(LR, "rotation", w, Vec3(0), {-28, 0, 0}),
                               Wave(AL, "rotation", w, {0, 0, -6}, {-24, 0, 0}), Wave(AR, "rotation", w, {0, 0, 6}, {24, 0, 0})}),
                         true, "gait"));
  const float r = 0.5f;
  // Same pattern as the walk, but faster and wider. The torso leans 12 degrees and the head turns
  // back 8, which leaves it tilted by 4, so the figure still looks ahead.
  states.push_back(State("Run", r,
                         With({R + ".p", R, T, H, AL, AR, LL, LR},
                              {Wave(R, "position", r, {0, 0.04f, 0}, {0, 0.045f, 0}, 2, 0.25f),
                               Wave(R, "rotation", r, Vec3(0), {0, 6, 0}), Keys(T, "rotation", {{0, 12, 0, 0}}),
                               Keys(H, "rotation", {{0, -8, 0, 0}}),
                               Wave(LL, "rotation", r, {-5, 0, 0}, {48, 0, 0}), Wave(LR, "rotation", r, {-5, 0, 0}, {-48, 0, 0}),
                               Wave(AL, "rotation", r, {-15, 0, -10}, {-55, 0, 0}), Wave(AR, "rotation", r, {-15, 0, 10}, {55, 0, 0})}),
                         true, "gait"));
}

// Shaking limbs for the electric shock, with keys flipping sign every 0.05 s. A one-shot clip ends
// in the rest pose; a looping one must have an even number of steps so that its first and last
// keys agree. A length of 0.2 gives 4 steps, and both ends have s = 1.
json Shock(float length, bool loop) {
  std::vector<Key> al, ar, ll, lr, h, t;
  // Rounded, because dividing floats may give slightly less than a whole number, and the cast
  // alone would then drop a step.
  const int n = static_cast<int>(std::round(length / 0.05f));
  for (int i = 0; i <= n; ++i) {
    const double time = 0.05 * i;
    const double s = (i % 2 == 0) ? 1.0 : -1.0;
    const bool last = !loop && i == n;
    // The left arm flips between -85 + 12 = -73 and -85 - 12 = -97 degrees, then ends at its
    // resting -4.
    al.push_back({time, last ? 0.0 : -10 * s, 0, last ? -4.0 : -85 + 12 * s});
    ar.push_back({time, last ? 0.0 : 10 * s, 0, last ? 4.0 : 85 - 12 * s});
    ll.push_back({time, 0, 0, last ? 0.0 : -14 + 4 * s});
    lr.push_back({time, 0, 0, last ? 0.0 : 14 - 4 * s});
    h.push_back({time, last ? 0.0 : -12.0, 0, last ? 0 : 10 * s});
    t.push_back({time, last ? 0.0 : 4 * s, 0, 0});
  }
  return With({AL, AR, LL, LR, H, T}, {Keys(AL, "rotation", al), Keys(AR, "rotation", ar), Keys(LL, "rotation", ll),
                                       Keys(LR, "rotation", lr), Keys(H, "rotation", h), Keys(T, "rotation", t)});
}

// defaultState must be the name of one of the states. Empty parameters and transitions are left
// out of the file.
std::string ControllerText(const std::string& defaultState, const json& params, const json& states, const json& transitions) {
  json j;
  j["defaultState"] = defaultState;
  if (!params.empty()) j["parameters"] = params;
  j["states"] = states;
  if (!transitions.empty()) j["transitions"] = transitions;
  return j.dump(1) + "\n";
}

// Returns one-shot states to the resting one. The callers list states that do not loop; looping
// ones get no way out written here.
json BackTo(const std::string& to, std::initializer_list<const char*> from) {
  json t = json::array();
  for (const char* f : from) t.push_back({{"from", f}, {"to", to}, {"exitTime", 1}});
  return t;
}

// Declares the parameter that Walk and Run name as their speed, so a controller that uses Gaits()
// has to pass this too.
const json kGait = json::array({{{"name", "gait"}, {"type", "float"}, {"default", 1}}});

// The limbs of the character's figures (every skin, the space suit, the boss).
std::string FigureController() {
  // Limb clips. The states shared with CharacterController() keep the same names and lengths
  // there, so the limbs and the whole-figure hop match when played together; change both sides at
  // once.
  json s = json::array();
  Gaits(s);
  s.push_back(State("GamePass_Char", 0.6f,
                    With({AL, AR, LL, LR, H}, {Wave(AL, "rotation", 0.6f, {0, 0, -155}, {0, 0, 15}, 2),
                                               Wave(AR, "rotation", 0.6f, {0, 0, 155}, {0, 0, -15}, 2),
                                               Wave(LL, "rotation", 0.6f, {0, 0, -6}, {-12, 0, 0}),
                                               Wave(LR, "rotation", 0.6f, {0, 0, 6}, {12, 0, 0}),
                                               Keys(H, "rotation", {{0, -12, 0, 0}})}),
                    true));
  // Both arms add the same 60 degree swing, so they sway to one side together: at the peak the
  // left is at -35 and the right at 155.
  s.push_back(State("GamePassSmall_Char", 0.8f,
                    With({AL, AR, T, H}, {Wave(AL, "rotation", 0.8f, {0, 0, -95}, {0, 0, 60}),
                                          Wave(AR, "rotation", 0.8f, {0, 0, 95}, {0, 0, 60}),
                                          Wave(T, "rotation", 0.8f, Vec3(0), {0, 0, 8}),
                                          Wave(H, "rotation", 0.8f, {-8, 0, 0}, {0, 0, -10})}),
                    true));
  // The arm is up by 0.12 s, held until 0.3 s and back at its resting 4 degrees at the end, so the
  // return to Idle does not jump.
  s.push_back(State("GetKey_Char", 0.4f,
                    With({AR, H}, {Keys(AR, "rotation", {{0, 0, 0, 4}, {0.12, -165, 0, 8}, {0.3, -165, 0, 8}, {0.4, 0, 0, 4}}),
                                   Keys(H, "rotation", {{0, 0, 0, 0}, {0.12, -18, 0, 0}, {0.4, 0, 0, 0}})}),
                    false));
  s.push_back(State("UseKey_Char", 0.4f,
                    With({AR, T}, {Keys(AR, "rotation", {{0, 0, 0, 4}, {0.12, -90, 0, 0}, {0.22, -85, 0, 25}, {0.3, -90, 0, 0}, {0.4, 0, 0, 4}}),
                                   Keys(T, "rotation", {{0, 0, 0, 0}, {0.12, 6, 10, 0}, {0.4, 0, 0, 0}})}),
                    false));
  s.push_back(State("GetCoin_Char", 0.3f,
                    With({AL, AR, H}, {Keys(AL, "rotation", {{0, 0, 0, -4}, {0.1, 0, 0, -60}, {0.3, 0, 0, -4}}),
                                       Keys(AR, "rotation", {{0, 0, 0, 4}, {0.1, 0, 0, 60}, {0.3, 0, 0, 4}}),
                                       Keys(H, "rotation", {{0, 0, 0, 0}, {0.1, -12, 0, 0}, {0.3, 0, 0, 0}})}),
                    false));
  s.push_back(State("GetCard_Char", 0.4f,
                    With({AL, AR, H}, {Keys(AR, "rotation", {{0, 0, 0, 4}, {0.12, -170, 0, 0}, {0.3, -170, 0, 0}, {0.4, 0, 0, 4}}),
                                       Keys(AL, "rotation", {{0, 0, 0, -4}, {0.12, 0, 0, -35}, {0.4, 0, 0, -4}}),
                                       Keys(H, "rotation", {{0, 0, 0, 0}, {0.12, -15, 0, 8}, {0.4, 0, 0, 0}})}),
                    false));
  s.push_back(State("ElectricShock", 0.5f, Shock(0.5f, false), false));
  // The gun drawn: the right hand held out where the gun hangs, the other arm braced.
  s.push_back(State("Aim", 1.0f,
                    With({AR, AL, T, R + ".p"}, {Wave(AR, "rotation", 1.0f, {-72, 0, -6}, {1.5f, 0, 0}),
                                                 Keys(AL, "rotation", {{0, -30, 0, -12}}),
                                                 Keys(T, "rotation", {{0, 4, 8, 0}}),
                                                 Wave(R, "position", 1.0f, Vec3(0), {0, 0.008f, 0}, 2)}),
                    true));
  // The bob lies between -0.98 - 0.02 = -1.0 and -0.96. The lowest value is half the capsule's
  // height of 2, so the feet touch its bottom without passing it.
  s.push_back(State("Boss_Idle", 2.4f,
                    With({R, T, H, AL, AR, R + ".p"},
                         // Turned round to face the camera and the character coming to the exit.
                         {Wave(R, "rotation", 2.4f, {0, 180, 0}, {0, 18, 0}), Wave(T, "rotation", 2.4f, {-6, 0, 0}, {2, 0, 0}, 2),
                          Wave(H, "rotation", 2.4f, {-6, 0, 0}, {0, 0, 6}, 2), Wave(AL, "rotation", 2.4f, {-10, 0, -38}, {0, 0, 4}, 2),
                          Wave(AR, "rotation", 2.4f, {-10, 0, 38}, {0, 0, -4}, 2),
                          // The floor centres the boss's capsule (2 high) on the figure's root: the
                          // figure stands on the capsule's bottom, so it lands on its feet.
                          Wave(R, "position", 2.4f, {0, -0.98f, 0}, {0, 0.02f, 0}, 4)}),
                    true));
  return ControllerText("Idle", kGait, s,
                        BackTo("Idle", {"GetKey_Char", "UseKey_Char", "GetCoin_Char", "GetCard_Char", "ElectricShock"}));
}

// The limbs of the guards.
std::string GuardLimbsController() {
  // States here share their names with GuardController(), which moves the whole body while these
  // move the limbs. Keep names and the lengths of the one-shot clips in step.
  json s = json::array();
  Gaits(s);
  s.push_back(State("GuardIdle", 2.0f, Rest(), true));
  // Limbs only; lying down is done by the rotation of the whole model in GuardController().
  s.push_back(State("GuardSleep", 2.4f,
                    With({AL, AR, H, LL, LR}, {Wave(AL, "rotation", 2.4f, {-25, 0, -14}, {3, 0, 0}),
                                               Wave(AR, "rotation", 2.4f, {-25, 0, 14}, {3, 0, 0}),
                                               Keys(H, "rotation", {{0, 0, 0, 18}}),
                                               Keys(LL, "rotation", {{0, 0, 0, -6}}), Keys(LR, "rotation", {{0, -10, 0, 4}})}),
                    true));
  // Ends with the right arm still stretched out, at -90, not in the rest pose.
  s.push_back(State("Police_FindChar", 0.6f,
                    With({AR, AL, H, R + ".p", T},
                         {Keys(AR, "rotation", {{0, 0, 0, 4}, {0.12, -95, 0, 0}, {0.6, -90, 0, 0}}),
                          Keys(AL, "rotation", {{0, 0, 0, -4}, {0.12, -20, 0, -40}, {0.6, -10, 0, -25}}),
                          Keys(H, "rotation", {{0, 0, 0, 0}, {0.12, -12, 0, 0}, {0.6, -4, 0, 0}}),
                          Keys(T, "rotation", {{0, 0, 0, 0}, {0.12, -8, 0, 0}, {0.6, 4, 0, 0}}),
                          Keys(R, "position", {{0, 0, 0, 0}, {0.12, 0, 0.12, 0}, {0.25, 0, 0, 0}})}),
                    false));
  // The arms and head begin at the middle of the GuardSleep pose (-25, 0, -14 and a head tilt of
  // 18), so waking does not snap them, and they end at rest.
  s.push_back(State("Police_WakeUp", 0.8f,
                    With({AL, AR, H}, {Keys(AL, "rotation", {{0, -25, 0, -14}, {0.4, 0, 0, -150}, {0.8, 0, 0, -4}}),
                                       Keys(AR, "rotation", {{0, -25, 0, 14}, {0.4, 0, 0, 150}, {0.8, 0, 0, 4}}),
                                       Keys(H, "rotation", {{0, 0, 0, 18}, {0.3, 0, 0, -12}, {0.5, 0, 0, 12}, {0.8, 0, 0, 0}})}),
                    false));
  // Loops, unlike the character's shock, as this controller has no transition that would end it.
  s.push_back(State("ElectricShock", 0.2f, Shock(0.2f, true), true));
  return ControllerText("Idle", kGait, s, json::array());
}

// The guard's whole-body moves on "Model" (what the guard code plays). A sleeper lies on its back
// in front of its spot, feet kLieAhead ahead and head on the spot, so a guard posted by a wall
// and facing the room lies in the room.
constexpr float kLieAhead = 1.75f;

std::string GuardController(bool sleeping) {
  json s = json::array();
  // An empty path addresses the node that carries the animator. A state with no movement still
  // sets both curves, so it undoes what an earlier state left behind.
  const json upright = json::array({Keys("", "rotation", {{0, 0, 0, 0}}), Keys("", "position", {{0, 0, 0, 0}})});
  if (sleeping)
    s.push_back(State("GuardSleep", 2.0f,
                      json::array({Keys("", "rotation", {{0, -90, 0, 0}}),
                                   Wave("", "position", 2.0f, {0, 0.19f, kLieAhead}, {0, 0.01f, 0})}),
                      true));
  s.push_back(State("GuardIdle", 1.0f, upright, true));
  s.push_back(State("Police_FindChar", 0.6f,
                    json::array({Keys("", "rotation", {{0, 0, 0, 0}}),
                                 Keys("", "position", {{0, 0, 0, 0}, {0.12, 0, 0.2, 0}, {0.3, 0, 0, 0}})}),
                    false));
  // Starts in the lying pose, 0.19 up and kLieAhead forward, and moves back to the spot while
  // turning upright. The rotation passes 0 to reach 4 degrees at 0.65 s, then settles.
  s.push_back(State("Police_WakeUp", 0.8f,
                    json::array({Keys("", "rotation", {{0, -90, 0, 0}, {0.5, -10, 0, 0}, {0.65, 4, 0, 0}, {0.8, 0, 0, 0}}),
                                 Keys("", "position", {{0, 0, 0.19, kLieAhead}, {0.35, 0, 0.3, kLieAhead / 2}, {0.8, 0, 0, 0}})}),
                    false));
  // The first and last keys are equal, so the shake loops without a jump; the body hops twice in
  // each pass.
  s.push_back(State("ElectricShock", 0.2f,
                    json::array({Keys("", "rotation", {{0, 0, 0, -8}, {0.1, 0, 0, 8}, {0.2, 0, 0, -8}}),
                                 Keys("", "position", {{0, 0, 0, 0}, {0.05, 0, 0.05, 0}, {0.1, 0, 0, 0}, {0.15, 0, 0.05, 0}, {0.2, 0, 0, 0}})}),
                    true));
  // The two variants differ in the GuardSleep state and in the state they start with. No
  // transitions are written, so changing state is left to whoever drives the animator.
  return ControllerText(sleeping ? "GuardSleep" : "GuardIdle", json::array(), s, json::array());
}

// The character's own animator on "Agent": whole-figure hops of the show root (never its
// rotation, which the character turns itself).
std::string CharacterController() {
  json s = json::array();
  // Up and down along y, with the peak halfway. len may be shorter than the state's length, as in
  // GamePassSmall_Char, where the hop lands at 0.4 s of 0.8.
  auto hop = [](float len, float height) {
    return json::array({Keys("Show", "position", {{0, 0, 0, 0}, {len * 0.5, 0, height, 0}, {len, 0, 0, 0}})});
  };
  s.push_back(State("GamePlay_Char", 1.0f, json::array({Keys("Show", "position", {{0, 0, 0, 0}})}), true));
  s.push_back(State("GamePass_Char", 0.6f, hop(0.6f, 0.3f), true));
  s.push_back(State("GamePassSmall_Char", 0.8f, hop(0.4f, 0.12f), true));
  s.push_back(State("GetKey_Char", 0.4f, hop(0.4f, 0.2f), false));
  s.push_back(State("UseKey_Char", 0.4f, json::array({Keys("Show", "position", {{0, 0, 0, 0}, {0.15, 0, 0, 0.12}, {0.4, 0, 0, 0}})}), false));
  s.push_back(State("GetCoin_Char", 0.3f, hop(0.3f, 0.1f), false));
  s.push_back(State("GetCard_Char", 0.4f, hop(0.4f, 0.2f), false));
  std::vector<Key> jitter;
  // Eleven keys, 0.05 s apart, switching between 0.04 and -0.04 in x. The last is 0, so the figure
  // ends back in its place.
  for (int i = 0; i <= 10; ++i) jitter.push_back({0.05 * i, i == 10 ? 0.0 : (i % 2 ? -0.04 : 0.04), 0, 0});
  s.push_back(State("ElectricShock", 0.5f, json::array({Keys("Show", "position", jitter)}), false));
  return ControllerText("GamePlay_Char", json::array(), s,
                        BackTo("GamePlay_Char", {"GetKey_Char", "UseKey_Char", "GetCoin_Char", "GetCard_Char", "ElectricShock"}));
}

std::string KnifeController() {
  json s = json::array();
  // The position is held at zero so that the state also puts back the offset left by the attack.
  s.push_back(State("Idle", 1.6f, json::array({Wave("Blade", "rotation", 1.6f, {-20, 0, 0}, {4, 0, 0}),
                                               Keys("Blade", "position", {{0, 0, 0, 0}})}),
                    true));
  // Sweeps from -70 to 70 degrees within 0.16 s while pushing 0.25 forward. It ends at -20
  // degrees, the middle of the idle sway, so the return is smooth.
  s.push_back(State("Attack", 0.3f,
                    json::array({Keys("Blade", "rotation", {{0, -10, -70, 0}, {0.1, 0, 0, 0}, {0.16, 0, 70, 0}, {0.3, -20, 0, 0}}),
                                 Keys("Blade", "position", {{0, 0, 0, -0.05}, {0.12, 0, 0, 0.25}, {0.3, 0, 0, 0}})}),
                    false));
  return ControllerText("Idle", json::array(), s, BackTo("Idle", {"Attack"}));
}

}  // namespace

// Returns relative paths with the full text of each file; writing them out is the caller's work.
// Paths within templates drop the endings added here, such as ".controller.json", so folder and
// name must agree on both sides.
std::map<std::string, std::string> GenerateAssets() {
  std::map<std::string, std::string> out;
  for (const auto& [name, parts] : Meshes()) out["Mesh/Figure/" + name + ".mesh.json"] = MeshJson(name, parts);
  for (const Paint& p : Palette()) {
    json j;
    j["shader"] = p.shader;
    // The doubled braces make an object with one member; single braces would make an array of two
    // strings.
    j["properties"] = {{"_Color", p.colour}};
    out["Prefab/Character/Mat/" + std::string(p.name) + ".mat.json"] = j.dump() + "\n";
  }
  const std::string note = " (generated by velmora-meshgen; edit app/velmora-meshgen/FigureGen.cpp and run it again)";
  // The skins share one controller, which works because Figure() gives them the same node names.
  for (const Skin& skin : Skins())
    out["Prefab/Character/" + skin.name + ".json"] =
        TemplateText(Figure(skin.name, skin.look, "Prefab/Character/Figure", PlayerMotion()), "Skin model: " + skin.what + note);
  out["Prefab/Character/Gear/SpaceSuit.json"] = TemplateText(SpaceSuit(), "The space suit worn in Space levels" + note);
  {
    // A single node without a rig, so no animation clip applies to it.
    Node bush;
    bush.name = "Camouflage";
    bush.Draw("Bush", {"Prefab/Character/Camouflage"});
    out["Prefab/Character/Gear/Bush.json"] = TemplateText(bush, "The disguise: a bush over the figure" + note);
  }
  out["Prefab/Guard/Model.json"] = TemplateText(GuardModel(), "The guard's animated model" + note);
  out["Prefab/Character/Figure.controller.json"] = FigureController();
  out["Prefab/Character/Character.controller.json"] = CharacterController();
  out["Prefab/Character/Knife.controller.json"] = KnifeController();
  out["Prefab/Guard/Limbs.controller.json"] = GuardLimbsController();
  // Same states under two names; the sleeping variant adds GuardSleep. The guard's template refers
  // to the first.
  out["Prefab/Guard/Guard.controller.json"] = GuardController(false);
  out["Prefab/Guard/Sleeping.controller.json"] = GuardController(true);
  return out;
}

}  // namespace figgen
