#pragma once
// The drawn cone of sight of a patrol or stand guard: a flat sector on the floor whose 256
// angular slices are cut where an obstacle (layers "Wall" 9 and "Prop" 13) or a character
// blocks them. A scan casts one ray per slice (through the physics module's flat fan) and hands
// the reaches to its private material as "_SightDepthBuffer"; the shader ("SightCone") draws the
// cut sector. The cone only draws: whether a guard sees the character is the guard's own test,
// which reads `_sightAngle` and `_maxDistance`. So the scan runs when something draws the cone
// (its renderer's BeforeDraw), at most once a frame, from where the guard stands and looks then;
// a frame that draws nothing (headless) does not scan. Scan() scans on demand.
//
// The drawing also stops at the edge of the floor the guard stands on and across rays that slip
// through the joint of two touching blocks ("_SightLimit", see ConeOutline.h), and turns to its
// alert colours ("_Alert", 0 to 1) while the scan meets a visible character or the guard is
// Alert, fading back over kAlertFadeSeconds of game time once it no longer does. The fade and the
// guard's state are followed every frame; only the sighting needs a scan, so a cone that was not
// drawn for a while goes on from where the fade is, neither jumping nor stalling.
//
// Also here: MC_SpotLight (a light hanging above the character) and GL_MaterialCloner (private
// copies of a renderer's materials).

#include <array>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/Core.h"
#include "engine/core/Layers.h"
#include "engine/physics/FlatRayScan.h"
#include "engine/render/Material.h"
#include "game/guards/ConeOutline.h"

namespace eng {
class Collider;
}

namespace velmora {

class GL_GuardBase;

class GL_ConeOfSight : public eng::Component {
 public:
  static constexpr const char* kTypeName = "GL_ConeOfSight";
  static constexpr int BUFFER_SIZE = 256;
  // Layer "Character" and the obstacle layers 9 and 13.
  static constexpr uint32_t kScanMask = (1u << eng::layers::Character) | 0x2200u;
  static constexpr float kAlertFadeSeconds = 1.0f;
  static void Reflect(eng::Reflector& r);

  // Called by the owning guard's Init: stores the guard, allocates the buffer, clones the
  // material. A cone nobody initialises does not scan.
  void Init(GL_GuardBase* guard);
  // Private copies of the first renderer's materials; the first is the cone's. The renderer's
  // object is scaled to 2 x `_maxDistance` (the mesh has a radius of half a unit). In a Dark
  // level the copy takes its dark colours.
  void MaterialCloner();
  // The cone colours for a dark floor: "_Dark..." of each of "_Color", "_RimColor", "_AlertColor"
  // and "_AlertRimColor" replaces it where the material has one (a cone that lights the dark),
  // and the cone draws after the darkness (kQueueLitThroughDark).
  static void UseDarkColours(eng::Material& material);
  // Scans now, with the world brought up to date as by any query: entry i of m_aDepthBuffer is
  // the obstacle distance / `_maxDistance`, or -1 when nothing blocks slice i within range. A
  // slice that meets a character who is invisible (potion) or camouflaged reads -1 and ends the
  // scan: later entries keep the last scan's values. A visible character met turns the alert
  // full. For whoever reads the buffer without drawing (tests, tools); Update does not scan.
  void Scan();
  // (cos(angle) x dist, 0, sin(angle) x dist), angle in radians.
  static eng::Vec3 GetVector(float angle, float dist);

  bool IsInitialised() const { return !m_aDepthBuffer.empty(); }
  GL_GuardBase* Guard() const;
  // What the drawing reads: the per-slice limit of this frame's scan (scanning now, as a drawing
  // would, if the cone was not scanned since its last update).
  std::span<const float> DrawLimit();
  // 1 while the guard is Alert or the last scan met a visible character, fading to 0 over
  // kAlertFadeSeconds of game time since.
  float AlertAmount() const { return _alert; }

  float _sightAngle = 90.0f;   // full opening angle, degrees
  float _maxDistance = 5.0f;   // radius and sight range
  std::vector<float> m_aDepthBuffer;
  std::shared_ptr<eng::Material> m_ConeOfSightMat;

 protected:
  void Update() override;

 private:
  eng::Ref<eng::Component> _guard;
  // The floor slabs (colliders on layer "Ground") of the floor the cone belongs to.
  void CollectFloorBoxes();
  // The renderer's BeforeDraw: this frame's scan unless done, its outline and the alert amount.
  void PrepareDrawing();
  // leaveWorld: read the world as it stands (the drawing's scan must not change what the
  // simulation sees; Update already brought it up to date).
  void ScanNow(bool leaveWorld);
  // The outline of the last scan, into _drawLimit and the material, unless it is up to date.
  void UpdateDrawLimit();
  // Per frame: full while the guard is Alert, else one frame's step down.
  void FadeAlert();
  void WriteAlert();

  std::array<float, BUFFER_SIZE> _fanDistances{};
  std::array<eng::Collider*, BUFFER_SIZE> _fanColliders{};
  eng::physics::FanMemo _fanMemo;  // a guard standing still with nothing moving near it scans once
  std::vector<eng::Ref<eng::Collider>> _floorColliders;
  std::vector<cone_outline::FloorBox> _floorBoxes;
  std::array<float, BUFFER_SIZE> _drawLimit{};
  // Where the last scan stood and looked, for the outline; stale once a scan ran after it.
  eng::Vec3 _scanOrigin{0.0f};
  eng::Quat _scanFloor{1.0f, 0.0f, 0.0f, 0.0f};
  float _scanStart = 0.0f, _scanStep = 0.0f;
  bool _outlineStale = false;  // a scan ran since the outline was drawn
  bool _scanFresh = false;  // scanned since the last update
  float _alert = 0.0f;
  float _alertWritten = -1.0f;
};

// Hangs 13 units above the character's body along the floor's up, pointing down the floor.
class MC_SpotLight : public eng::Component {
 public:
  static constexpr const char* kTypeName = "MC_SpotLight";
  static constexpr float kHeight = 13.0f;
  static void Reflect(eng::Reflector&) {}

 protected:
  void Update() override;
};

// When its object is created: private copies of every non-empty material of the first renderer
// on it or below, except the one at slot `_index`, which stays shared.
class GL_MaterialCloner : public eng::Component {
 public:
  static constexpr const char* kTypeName = "GL_MaterialCloner";
  static void Reflect(eng::Reflector& r);
  void Activate();

  int32_t _index = 1;

 protected:
  void Awake() override { Activate(); }
};

}  // namespace velmora
