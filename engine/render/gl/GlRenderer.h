#pragma once
// The OpenGL 3.3 core (GLES 3.0 subset) renderer. Needs a current GL context when created and
// whenever it is used; the SDL device makes one.

#include "engine/render/RenderBackend.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class GlRenderer final : public RenderBackend {
 public:
  // `gles`: the context is GLES 3.0 (shader version line and precision differ).
  explicit GlRenderer(bool gles = false);
  ~GlRenderer() override;
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  bool IsHeadless() const override { return false; }
  void Render(RenderFrame& frame, int width, int height) override;
  bool ReadPixels(Image& out) override;
  RenderStats LastStats() const override { return _stats; }
  void Finish() override;

  // Shaders that failed to compile or link, with the driver's message (each logged once).
  const std::vector<std::string>& ShaderErrors() const { return _shaderErrors; }
  // GL errors seen at the end of frames (each code logged once); empty when all is well.
  const std::vector<unsigned>& GlErrors() const { return _glErrors; }
  // Side length of the directional light's shadow map.
  void SetShadowMapSize(int size) { _shadowSize = size; }

  struct Program;

 private:
  Program* GetProgram(const std::shared_ptr<const Shader>& shader);
  // False when the mesh cannot be drawn (indices past its vertices).
  bool BindMesh(const Mesh& mesh);
  unsigned BindTexture(const Texture& texture);
  void ApplyState(const Shader& shader);
  void SetFrameUniforms(Program& p, const RenderFrame& frame);
  void SetMaterialUniforms(Program& p, const Material& m);
  void RenderShadowMap(const RenderFrame& frame);
  bool BindTarget(const Texture* target, int width, int height);

  bool _gles;
  std::shared_ptr<bool> _alive;
  std::map<const Shader*, std::unique_ptr<Program>> _programs;
  std::unique_ptr<Program> _depthProgram;
  std::vector<std::string> _shaderErrors;
  std::vector<unsigned> _glErrors;
  RenderStats _stats;
  int _width = 0, _height = 0;      // the screen, as last drawn
  int _targetW = 1, _targetH = 1;   // what the current frame draws into
  Mat4 _viewProj{1.0f};
  uint64_t _frame = 0;
  // Shadow map.
  int _shadowSize = 1024;
  unsigned _shadowFbo = 0, _shadowTex = 0;
  int _shadowTexSize = 0;
  bool _shadowOn = false;
  Mat4 _shadowMatrix{1.0f};
  // Cached state.
  int _blend = -1, _cull = -1, _depthWrite = -1, _depthTest = -1, _colorWrite = -1;
  StencilState _stencil;
  bool _stencilKnown = false;
  void ApplyStencil(const StencilState& s, bool colorWrite);
  std::vector<float> _scratch;
};

}  // namespace eng
