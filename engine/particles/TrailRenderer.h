#pragma once
// TrailRenderer: a strip along the path its transform travelled in the last `_time` seconds.
// Each frame (particles module, after the animators) points older than `_time` are dropped
// and, while `_emitting`, the world position is added once it is at least
// `_minVertexDistance` from the last point. The strip runs from the oldest point to the
// object's current position; width goes from `_startWidth` at the head (newest) to
// `_endWidth` at the tail, and `_colorGradient` is sampled over the same 0 (head) .. 1 (tail),
// by each point's age over `_time`. Drawn through the render module with a per-point strip
// (default material: the "Line" shader).

#include "engine/core/Core.h"
#include "engine/particles/ParticleTypes.h"
#include "engine/render/Components.h"

#include <vector>

namespace eng {

class TrailRenderer final : public Renderer {
 public:
  static void Reflect(Reflector& r);  // Renderer's and "_time", "_startWidth", "_endWidth",
                                      // "_colorGradient", "_minVertexDistance", "_emitting",
                                      // "_useUnscaledTime"
  TrailRenderer();

  float time() const { return _time; }
  void SetTime(float seconds) { _time = seconds; }
  float startWidth() const { return _startWidth; }
  float endWidth() const { return _endWidth; }
  void SetWidth(float start, float end) {
    _startWidth = start;
    _endWidth = end;
  }
  const Gradient& colorGradient() const { return _colorGradient; }
  void SetColorGradient(Gradient g) { _colorGradient = std::move(g); }
  float minVertexDistance() const { return _minVertexDistance; }
  void SetMinVertexDistance(float d) { _minVertexDistance = d; }
  bool emitting() const { return _emitting; }
  void SetEmitting(bool on) { _emitting = on; }
  bool useUnscaledTime() const { return _useUnscaledTime; }

  // Forgets the drawn trail.
  void Clear() { _points.clear(); }
  // Adds a world point now, whatever its distance.
  void AddPosition(const Vec3& worldPosition);
  // The stored points, oldest first (the strip also ends at the object while emitting).
  int positionCount() const { return static_cast<int>(_points.size()); }
  Vec3 GetPosition(int index) const;

  // Advances the trail's clock, drops old points and adds the current position. The module
  // calls this each frame; tests and tools may call it directly.
  void Step(float deltaTime);

  // The strip as drawn: positions (oldest first, then the head), widths and colours.
  void BuildVertices(std::vector<Vec3>& positions, std::vector<float>& widths,
                     std::vector<Color>& colors) const;
  void Collect(RenderContext& context) override;
  const Mesh& builtMesh() const { return _mesh; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class ParticlesModule;
  struct Point {
    Vec3 position;
    float birth;  // trail clock when added
  };

  float _time = 5.0f;
  float _startWidth = 1.0f;
  float _endWidth = 0.0f;
  Gradient _colorGradient;
  float _minVertexDistance = 0.1f;
  bool _emitting = true;
  bool _useUnscaledTime = false;

  std::vector<Point> _points;
  float _clock = 0.0f;
  Mesh _mesh;
  std::vector<Vec3> _scratchPositions;
  std::vector<float> _scratchWidths;
  std::vector<Color> _scratchColors;
  int32_t _moduleIndex = -1;
};

}  // namespace eng
