/*
 * Draws a frame's queue of items with OpenGL, creating and refreshing GPU copies of meshes,
 * textures and shaders when they are first needed or their version changes. A frame goes through
 * one order: the queue is sorted, the shadow map is rendered, the target is bound and cleared,
 * then each visible item gets its program, uniforms, state and mesh before its draw call. Blend,
 * cull, depth, colour mask and stencil settings are mirrored in members so unchanged ones are not
 * sent again; code that changes them directly has to update the mirrors too. The GL context must
 * be current throughout.
 */
#include "engine/render/gl/GlRenderer.h"

#include "engine/log/Log.h"

#include "engine/render/gl/GlApi.h"
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cstring>

namespace eng {

namespace {

// Texture unit kept for the shadow map. Material samplers are numbered from 0 upwards in Link, so
// a shader with up to seven of them (units 0 to 6) stays clear of it.
constexpr int kShadowUnit = 7;

// GPU side of a mesh, owned by the mesh's gpu slot, so it can outlive the renderer. The weak
// pointer expires when the renderer goes away, and the destructor then makes no GL calls, since
// the context may be gone too.
struct GlMesh final : GpuResource {
  std::weak_ptr<bool> alive;
  GLuint vao = 0, vbo = 0, ibo = 0;
  // Bytes allocated in each buffer, not bytes in use: a dynamic mesh that shrinks keeps the larger
  // figure, and BindMesh compares against it to decide whether new data fits.
  size_t vboBytes = 0, iboBytes = 0;
  // Result of the last index check. It is remembered so that an unchanged bad mesh is skipped
  // without being scanned or logged again.
  bool valid = true;
  ~GlMesh() override {
    if (alive.expired()) return;
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ibo);
    glDeleteVertexArrays(1, &vao);
  }
};

// GPU side of a texture, with the same lifetime rule as GlMesh. The framebuffer and depth buffer
// stay 0 unless BindTarget has drawn into the texture.
struct GlTexture final : GpuResource {
  std::weak_ptr<bool> alive;
  GLuint id = 0;
  GLuint fbo = 0, depth = 0;  // render targets
  ~GlTexture() override {
    if (alive.expired()) return;
    glDeleteTextures(1, &id);
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (depth) glDeleteRenderbuffers(1, &depth);
  }
};

// Returns 0 on failure, with the driver's message in `log` after the stage name; the shader object
// is already deleted then, so the caller has nothing to release. On success the caller owns the
// shader.
GLuint Compile(GLenum type, const std::string& source, std::string& log) {
  GLuint s = glCreateShader(type);
  const char* src = source.c_str();
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char buf[4096];
    GLsizei len = 0;
    glGetShaderInfoLog(s, sizeof buf, &len, buf);
    log = std::string(type == GL_VERTEX_SHADER ? "vertex: " : "fragment: ") + std::string(buf, len);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// The shadow pass's shaders carry no #version line, because Link puts a prefix in front of both
// stages and GLSL wants the version before any other code. Shaders passed to GetProgram get a
// version line the same way.
const char* kDepthVertex = R"(
layout(location = 0) in vec3 a_Position;
uniform mat4 u_Model;
uniform mat4 u_ViewProj;
void main() { gl_Position = u_ViewProj * u_Model * vec4(a_Position, 1.0); }
)";
const char* kDepthFragment = R"(
layout(location = 0) out vec4 o_Color;
void main() { o_Color = vec4(1.0); }
)";

// False when the mesh's bounds lie wholly outside one plane of the view volume.
bool InView(const Mat4& modelViewProj, const Bounds& b) {
  // Counts, for each of the six clip planes, how many box corners lie beyond it. Comparing with w
  // before any division keeps the test right for corners behind the camera. With w = 10 and x from
  // 11 to 14 at all corners, outside[1] reaches 8 and the box is rejected.
  int outside[6] = {0, 0, 0, 0, 0, 0};
  for (int c = 0; c < 8; ++c) {
    const Vec4 p = modelViewProj * Vec4((c & 1) ? b.max.x : b.min.x, (c & 2) ? b.max.y : b.min.y,
                                        (c & 4) ? b.max.z : b.min.z, 1.0f);
    outside[0] += p.x < -p.w;
    outside[1] += p.x > p.w;
    outside[2] += p.y < -p.w;
    outside[3] += p.y > p.w;
    outside[4] += p.z < -p.w;
    outside[5] += p.z > p.w;
  }
  // Only a plane with all eight corners beyond it rejects the box. A box that misses the view but
  // straddles several planes is still drawn, which costs time but never drops a visible mesh.
  for (int n : outside) {
    if (n == 8) return false;
  }
  return true;
}

}  // namespace

// A linked shader with its uniform locations and a note of what was last sent to it. A location of
// -1 means the shader does not use that uniform, and GL ignores writes to it, so most setters need
// no check.
struct GlRenderer::Program {
  GLuint id = 0;
  bool failed = false;
  std::shared_ptr<const Shader> shader;
  // Value of _frame when the per-frame uniforms were last sent; a different number makes Render
  // send them again.
  uint64_t frameUniformsSet = 0;
  // Material whose uniforms this program holds, compared by address together with its version.
  // Null forces the material to be sent again.
  const Material* lastMaterial = nullptr;
  uint64_t lastMaterialVersion = 0;
  GLint uModel = -1, uNormalMatrix = -1, uViewProj = -1;
  GLint uAmbientSky = -1, uAmbientEquator = -1, uAmbientGround = -1;
  GLint uLightDir = -1, uLightColor = -1;
  GLint uSpotPos = -1, uSpotDir = -1, uSpotColor = -1, uSpotRange = -1, uSpotCosOuter = -1,
        uSpotCosInner = -1;
  GLint uShadowMatrix = -1, uShadowOn = -1, uShadowStrength = -1, uShadowMap = -1;
  GLint uTime = -1, uCameraPos = -1, uClipPlane = -1, uScreenSize = -1;
  // Material uniforms: every active uniform whose name starts with '_'.
  struct Uniform {
    // Name without a trailing "[0]", so that it matches the names of material properties and
    // shader defaults.
    std::string name;
    GLint location;
    GLenum type;
    // Number of array elements, 1 for a plain uniform.
    GLint size;
    int unit;  // texture unit for samplers
    Vec4 fallback;
  };
  std::vector<Uniform> uniforms;
};

// Needs a current GL context, as it queries the driver's strings. The shared flag made here is
// handed out as weak pointers to the GPU resources.
GlRenderer::GlRenderer(bool gles) : _gles(gles), _alive(std::make_shared<bool>(true)) {
  Log::Info("~~~GL renderer: ", reinterpret_cast<const char*>(glGetString(GL_RENDERER)), ", ",
            reinterpret_cast<const char*>(glGetString(GL_VERSION)));
}

GlRenderer::~GlRenderer() {
  for (auto& [s, p] : _programs) {
    // A program that failed to build has id 0 and nothing to delete.
    if (p->id) glDeleteProgram(p->id);
  }
  if (_depthProgram && _depthProgram->id) glDeleteProgram(_depthProgram->id);
  if (_shadowFbo) glDeleteFramebuffers(1, &_shadowFbo);
  if (_shadowTex) glDeleteTextures(1, &_shadowTex);
  // Drops the flag, so meshes and textures destroyed after this point skip their GL deletes.
  _alive.reset();
}

namespace {

// Builds a program from both stages and looks up its uniforms. It does not return null: on failure
// the result has `failed` set and id 0, with the reason in `error`. On success the new program is
// left as the one in use.
std::unique_ptr<GlRenderer::Program> Link(const std::string& prefix, const Shader& shader,
                                          std::string& error) {
  auto p = std::make_unique<GlRenderer::Program>();
  std::string log;
  GLuint vs = Compile(GL_VERTEX_SHADER, prefix + shader.vertexSource, log);
  // The fragment stage is not compiled when the vertex stage failed, so `log` keeps the first
  // error.
  GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, prefix + shader.fragmentSource, log) : 0;
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    error = log;
    p->failed = true;
    return p;
  }
  GLuint prog = glCreateProgram();
  glAttachShader(prog, vs);
  glAttachShader(prog, fs);
  glLinkProgram(prog);
  // The shaders are only marked for deletion here; GL keeps them while they are attached and frees
  // them with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(prog, GL_LINK_STATUS, &ok);
  if (!ok) {
    char buf[4096];
    GLsizei len = 0;
    glGetProgramInfoLog(prog, sizeof buf, &len, buf);
    error = "link: " + std::string(buf, len);
    glDeleteProgram(prog);
    p->failed = true;
    return p;
  }
  p->id = prog;
  auto loc = [&](const char* n) { return glGetUniformLocation(prog, n); };
  p->uModel = loc("u_Model");
  p->uNormalMatrix = loc("u_NormalMatrix");
  p->uViewProj = loc("u_ViewProj");
  p->uAmbientSky = loc("u_AmbientSky");
  p->uAmbientEquator = loc("u_AmbientEquator");
  p->uAmbientGround = loc("u_AmbientGround");
  p->uLightDir = loc("u_LightDir");
  p->uLightColor = loc("u_LightColor");
  p->uSpotPos = loc("u_SpotPos");
  p->uSpotDir = loc("u_SpotDir");
  p->uSpotColor = loc("u_SpotColor");
  p->uSpotRange = loc("u_SpotRange");
  p->uSpotCosOuter = loc("u_SpotCosOuter");
  p->uSpotCosInner = loc("u_SpotCosInner");
  p->uShadowMatrix = loc("u_ShadowMatrix");
  p->uShadowOn = loc("u_ShadowOn");
  p->uShadowStrength = loc("u_ShadowStrength");
  p->uShadowMap = loc("u_ShadowMap");
  p->uTime = loc("u_Time");
  p->uCameraPos = loc("u_CameraPos");
  p->uClipPlane = loc("u_ClipPlane");
  p->uScreenSize = loc("u_ScreenSize");
  GLint count = 0;
  glGetProgramiv(prog, GL_ACTIVE_UNIFORMS, &count);
  int unit = 0;
  for (GLint i = 0; i < count; ++i) {
    char name[256];
    GLsizei len = 0;
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(prog, i, sizeof name, &len, &size, &type, name);
    std::string n(name, len);
    // Names without a leading underscore are engine uniforms, already handled by the lookups
    // above, or built-ins.
    if (n.empty() || n[0] != '_') continue;
    // GL reports an array by its first element, so "_Weights[0]" becomes "_Weights" here, the name
    // a material would use.
    if (n.size() > 3 && n.compare(n.size() - 3, 3, "[0]") == 0) n.resize(n.size() - 3);
    GlRenderer::Program::Uniform u{n, glGetUniformLocation(prog, n.c_str()), type, size, -1, Vec4(0)};
    // Each 2D sampler gets the next free unit in the order GL lists the uniforms; other types keep
    // -1, which marks them as values rather than textures.
    if (type == GL_SAMPLER_2D) u.unit = unit++;
    for (const auto& d : shader.defaults) {
      if (d.name == n) u.fallback = d.value;
    }
    p->uniforms.push_back(std::move(u));
  }
  // glUniform calls act on the program in use. Sampler units are program state that lasts, so
  // setting them once here is enough and later code only binds textures to the units.
  glUseProgram(prog);
  for (const auto& u : p->uniforms) {
    if (u.unit >= 0) glUniform1i(u.location, u.unit);
  }
  // Without this the sampler would stay at unit 0, which belongs to the first material sampler.
  if (p->uShadowMap >= 0) glUniform1i(p->uShadowMap, kShadowUnit);
  return p;
}

}  // namespace

// Programs are cached by shader address and built on first use. Failed ones are cached as well, so
// a broken shader is compiled and reported once, and Render skips its items by the `failed` flag.
// Source text changed in place after that is not picked up.
GlRenderer::Program* GlRenderer::GetProgram(const std::shared_ptr<const Shader>& shader) {
  auto it = _programs.find(shader.get());
  if (it != _programs.end()) return it->second.get();
  const std::string prefix = _gles ? "#version 300 es\nprecision highp float;\nprecision highp "
                                     "sampler2DShadow;\n"
                                   : "#version 330 core\n";
  std::string error;
  auto p = Link(prefix, *shader, error);
  if (p->failed) {
    const std::string line = "~~~shader \"" + shader->name + "\" failed: " + error;
    Log::Error(line);
    _shaderErrors.push_back(line);
  }
  p->shader = shader;  // keeps the key alive
  Program* raw = p.get();
  _programs[shader.get()] = std::move(p);
  return raw;
}

// Leaves the mesh's vertex array bound and its buffers up to date. False means the mesh must not
// be drawn. The upload is skipped while the version matches, so code that edits a mesh in place
// has to change its version.
bool GlRenderer::BindMesh(const Mesh& mesh) {
  auto* gm = dynamic_cast<GlMesh*>(mesh.gpu.resource.get());
  if (gm == nullptr) {
    auto fresh = std::make_shared<GlMesh>();
    fresh->alive = _alive;
    glGenVertexArrays(1, &fresh->vao);
    glGenBuffers(1, &fresh->vbo);
    glGenBuffers(1, &fresh->ibo);
    glBindVertexArray(fresh->vao);
    glBindBuffer(GL_ARRAY_BUFFER, fresh->vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, fresh->ibo);
    // One interleaved vertex is 12 floats, 48 bytes: position at byte 0, normal at 12, texture
    // coordinate at 24, colour at 32. The attribute numbers 0 to 3 must match the layout locations
    // in the shaders, and the order must match the packing of `vals` below.
    const GLsizei stride = 12 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
    gm = fresh.get();
    mesh.gpu.resource = std::move(fresh);
    mesh.gpu.uploadedVersion = 0;
  } else {
    glBindVertexArray(gm->vao);
  }
  if (mesh.gpu.uploadedVersion == mesh.Version()) return gm->valid;
  // Recorded before the check, so a bad mesh is reported once per version instead of on every
  // draw.
  mesh.gpu.uploadedVersion = mesh.Version();
  // Meshes filled by code each frame are checked here: an index past the vertices would make
  // the driver read outside the buffer.
  const size_t n = mesh.positions.size();
  gm->valid = true;
  // With 4 positions the indices 0 to 3 pass and 4 fails the mesh.
  for (uint32_t i : mesh.indices) {
    if (i >= n) {
      gm->valid = false;
      break;
    }
  }
  for (const SubMesh& s : mesh.submeshes) {
    // The start is widened to 64 bits before the addition, so a huge start plus count cannot wrap
    // round to a small, passing number.
    if (uint64_t(s.indexStart) + s.indexCount > mesh.indices.size()) gm->valid = false;
  }
  if (!gm->valid) {
    Log::Error("~~~mesh \"", mesh.name, "\" not drawn: ", mesh.Validate());
    return false;
  }
  _scratch.resize(n * 12);
  for (size_t i = 0; i < n; ++i) {
    float* v = &_scratch[i * 12];
    const Vec3& p = mesh.positions[i];
    // Normals, texture coordinates and colours may be shorter than the positions or absent.
    // Vertices without them get an upward normal, (0,0) and white, so the layout stays the same
    // for every mesh.
    const Vec3 nn = i < mesh.normals.size() ? mesh.normals[i] : Vec3(0, 1, 0);
    const Vec2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : Vec2(0);
    const Color c = i < mesh.colors.size() ? mesh.colors[i] : Color::White();
    const float vals[12] = {p.x, p.y, p.z, nn.x, nn.y, nn.z, uv.x, uv.y, c.r, c.g, c.b, c.a};
    std::memcpy(v, vals, sizeof vals);
  }
  const GLenum usage = mesh.dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
  // The vertex buffer has to be bound by hand, since a vertex array does not remember the
  // GL_ARRAY_BUFFER binding. It does remember the index buffer, which is why that one is not bound
  // again below.
  glBindBuffer(GL_ARRAY_BUFFER, gm->vbo);
  const size_t vbytes = _scratch.size() * sizeof(float);
  // Dynamic meshes reuse their storage while the data fits. A buffer made for 100 vertices holds
  // 4800 bytes: 80 vertices (3840) are written in place, 101 (4848) allocate anew.
  if (mesh.dynamic && vbytes <= gm->vboBytes) {
    glBufferSubData(GL_ARRAY_BUFFER, 0, vbytes, _scratch.data());
  } else {
    glBufferData(GL_ARRAY_BUFFER, vbytes, _scratch.data(), usage);
    gm->vboBytes = vbytes;
  }
  const size_t ibytes = mesh.indices.size() * sizeof(uint32_t);
  if (mesh.dynamic && ibytes <= gm->iboBytes) {
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, ibytes, mesh.indices.data());
  } else {
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, ibytes, mesh.indices.data(), usage);
    gm->iboBytes = ibytes;
  }
  return true;
}

// Binds to whichever texture unit is active, so the caller selects the unit first. Storage is
// created or refreshed only when the version differs from the uploaded one.
unsigned GlRenderer::BindTexture(const Texture& texture) {
  auto* gt = dynamic_cast<GlTexture*>(texture.gpu.resource.get());
  if (gt == nullptr) {
    auto fresh = std::make_shared<GlTexture>();
    fresh->alive = _alive;
    glGenTextures(1, &fresh->id);
    gt = fresh.get();
    texture.gpu.resource = std::move(fresh);
    texture.gpu.uploadedVersion = 0;
  }
  glBindTexture(GL_TEXTURE_2D, gt->id);
  if (texture.IsRenderTarget()) {
    if (texture.gpu.uploadedVersion != texture.Version()) {
      // Null data only reserves storage; the contents come from drawing into the texture.
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.Width(), texture.Height(), 0, GL_RGBA,
                   GL_UNSIGNED_BYTE, nullptr);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      texture.gpu.uploadedVersion = texture.Version();
    }
    return gt->id;
  }
  if (texture.gpu.uploadedVersion != texture.Version()) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // An image with no size is uploaded as one white pixel, which also avoids asking for its
    // pixels.
    const bool empty = texture.Width() <= 0 || texture.Height() <= 0;
    const uint8_t white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, empty ? 1 : texture.Width(), empty ? 1 : texture.Height(),
                 0, GL_RGBA, GL_UNSIGNED_BYTE, empty ? white : texture.Pixels().data());
    const GLint filter = texture.filter == TextureFilter::Point ? GL_NEAREST : GL_LINEAR;
    // Filter, wrap and mipmaps are read only during an upload. Changing them later has no effect
    // until the texture's version changes.
    const bool mips = texture.mipmaps && texture.filter == TextureFilter::Bilinear && !empty;
    if (mips) glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mips ? GL_LINEAR_MIPMAP_LINEAR : filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    const GLint wrap = texture.wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    texture.gpu.uploadedVersion = texture.Version();
  }
  return gt->id;
}

// Sends only the settings that differ from the mirrored ones. The depth write setting also governs
// glClear, so the passes that clear depth turn it on first and update the mirror.
void GlRenderer::ApplyState(const Shader& s) {
  const int blend = static_cast<int>(s.blend);
  if (blend != _blend) {
    _blend = blend;
    if (s.blend == BlendMode::Opaque) {
      glDisable(GL_BLEND);
    } else {
      glEnable(GL_BLEND);
      if (s.blend == BlendMode::Alpha) {
        // Alpha is blended with its own factors so that coverage adds up properly: a source alpha
        // of 0.5 over a stored 0.5 gives 0.5 + 0.5 * 0.5 = 0.75. With the colour factors it would
        // give 0.5.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      } else {
        // The remaining mode adds light to the colour and leaves the stored alpha as it was.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
      }
    }
  }
  const int cull = static_cast<int>(s.cull);
  if (cull != _cull) {
    _cull = cull;
    if (s.cull == CullMode::Off) {
      glDisable(GL_CULL_FACE);
    } else {
      glEnable(GL_CULL_FACE);
      glCullFace(s.cull == CullMode::Back ? GL_BACK : GL_FRONT);
    }
  }
  if (int(s.depthWrite) != _depthWrite) {
    _depthWrite = s.depthWrite;
    glDepthMask(s.depthWrite ? GL_TRUE : GL_FALSE);
  }
  if (int(s.depthTest) != _depthTest) {
    _depthTest = s.depthTest;
    if (s.depthTest) {
      glEnable(GL_DEPTH_TEST);
      glDepthFunc(GL_LEQUAL);
    } else {
      glDisable(GL_DEPTH_TEST);
    }
  }
}

// Sets the colour mask and the stencil test. The colour mask comes first because it has its own
// mirror and must be applied even when the stencil state is unchanged and the function returns
// early.
void GlRenderer::ApplyStencil(const StencilState& s, bool colorWrite) {
  if (int(colorWrite) != _colorWrite) {
    _colorWrite = colorWrite;
    const GLboolean c = colorWrite ? GL_TRUE : GL_FALSE;
    glColorMask(c, c, c, c);
  }
  // _stencilKnown is false after Render has altered the stencil mask for a clear; the mirror
  // cannot be relied on then, so everything is sent.
  if (_stencilKnown && s == _stencil) return;
  _stencilKnown = true;
  _stencil = s;
  if (s.func == StencilFunc::Off) {
    glDisable(GL_STENCIL_TEST);
    return;
  }
  glEnable(GL_STENCIL_TEST);
  GLenum func = GL_ALWAYS;
  switch (s.func) {
    case StencilFunc::Equal: func = GL_EQUAL; break;
    case StencilFunc::NotEqual: func = GL_NOTEQUAL; break;
    case StencilFunc::LessEqual: func = GL_LEQUAL; break;
    case StencilFunc::GreaterEqual: func = GL_GEQUAL; break;
    default: break;
  }
  GLenum op = GL_KEEP;
  switch (s.pass) {
    case StencilOp::Replace: op = GL_REPLACE; break;
    case StencilOp::Increment: op = GL_INCR; break;
    case StencilOp::Decrement: op = GL_DECR; break;
    case StencilOp::Zero: op = GL_ZERO; break;
    default: break;
  }
  glStencilFunc(func, s.ref, s.readMask);
  // The stencil value changes only where both the stencil and depth tests pass.
  glStencilOp(GL_KEEP, GL_KEEP, op);
  glStencilMask(s.writeMask);
}

// Sends what is the same for every item of the frame. The program must already be in use, and
// _viewProj, the target size and the shadow results must have been worked out for this frame.
void GlRenderer::SetFrameUniforms(Program& p, const RenderFrame& f) {
  glUniformMatrix4fv(p.uViewProj, 1, GL_FALSE, glm::value_ptr(_viewProj));
  glUniform4f(p.uClipPlane, f.clipPlane.x, f.clipPlane.y, f.clipPlane.z, f.clipPlane.w);
  glUniform2f(p.uScreenSize, float(_targetW), float(_targetH));
  auto rgb = [](const Color& c, float k = 1.0f) { return Vec3(c.r, c.g, c.b) * k; };
  auto set3 = [](GLint loc, const Vec3& v) { glUniform3f(loc, v.x, v.y, v.z); };
  set3(p.uCameraPos, f.camera.position);
  set3(p.uAmbientSky, rgb(f.ambient.sky));
  set3(p.uAmbientEquator, rgb(f.ambient.equator));
  set3(p.uAmbientGround, rgb(f.ambient.ground));
  set3(p.uLightDir, math::SafeNormalize(f.directional.direction));
  // A disabled light is sent as black, so shaders need no separate switch for it.
  set3(p.uLightColor, f.directional.enabled ? rgb(f.directional.color, f.directional.intensity) : Vec3(0));
  set3(p.uSpotPos, f.spot.position);
  set3(p.uSpotDir, math::SafeNormalize(f.spot.direction));
  set3(p.uSpotColor, f.spot.enabled ? rgb(f.spot.color, f.spot.intensity) : Vec3(0));
  glUniform1f(p.uSpotRange, f.spot.range);
  // The cone is given to the shader as cosines of half angles. A spot angle of 60 degrees gives an
  // outer edge at 30 degrees (0.866) and an inner edge at 24 (0.914), with the falloff between
  // them. The clamp keeps the half angle between 0.5 and 89.5 degrees.
  const float half = std::clamp(f.spot.spotAngle, 1.0f, 179.0f) * 0.5f * math::kDeg2Rad;
  glUniform1f(p.uSpotCosOuter, std::cos(half));
  glUniform1f(p.uSpotCosInner, std::cos(half * 0.8f));
  glUniform1f(p.uShadowOn, _shadowOn ? 1.0f : 0.0f);
  glUniform1f(p.uShadowStrength, f.directional.shadowStrength);
  glUniformMatrix4fv(p.uShadowMatrix, 1, GL_FALSE, glm::value_ptr(_shadowMatrix));
  glUniform1f(p.uTime, f.time);
  p.frameUniformsSet = _frame;
  p.lastMaterial = nullptr;
}

// Matches the program's '_' uniforms with the material's properties by name; the first property of
// that name wins. The program must be in use. Properties the shader lacks are ignored.
void GlRenderer::SetMaterialUniforms(Program& p, const Material& m) {
  for (const auto& u : p.uniforms) {
    const auto& props = m.Properties();
    const Material::Value* value = nullptr;
    for (const auto& prop : props) {
      if (prop.name == u.name) {
        value = &prop.value;
        break;
      }
    }
    if (u.unit >= 0) {
      glActiveTexture(GL_TEXTURE0 + u.unit);
      const auto* tex = value ? std::get_if<std::shared_ptr<const Texture>>(value) : nullptr;
      // A missing, null or non-texture value samples white, so a sampler never shows what another
      // material left on the unit.
      BindTexture(tex && *tex ? **tex : *WhiteTexture());
      continue;
    }
    // Everything else is floats: a scalar, a vector or an array (packed into vec4s for vec4
    // arrays). Missing values take the shader's default.
    int width = 1;
    switch (u.type) {
      case GL_FLOAT: width = 1; break;
      case GL_FLOAT_VEC2: width = 2; break;
      case GL_FLOAT_VEC3: width = 3; break;
      case GL_FLOAT_VEC4: width = 4; break;
      // Integer, matrix and other types are not set from materials; this moves on to the next
      // uniform.
      default: continue;
    }
    const size_t total = size_t(width) * u.size;
    _scratch.resize(total);
    if (u.size > 1) {
      std::span<const float> arr;
      if (value) {
        if (auto* a = std::get_if<std::vector<float>>(value)) arr = *a;
      }
      // A short array is filled up with the first component of the default. For a vec4 array of 4
      // elements (16 floats) and a material giving 10, the last 6 take it.
      for (size_t i = 0; i < total; ++i) _scratch[i] = i < arr.size() ? arr[i] : u.fallback.x;
    } else {
      Vec4 v = u.fallback;
      if (value) {
        // A single float given to a vector uniform fills the first component and leaves the rest
        // 0.
        if (auto* f = std::get_if<float>(value)) v = Vec4(*f, 0, 0, 0);
        if (auto* vec = std::get_if<Vec4>(value)) v = *vec;
      }
      for (int i = 0; i < width; ++i) _scratch[i] = v[i];
    }
    switch (width) {
      case 1: glUniform1fv(u.location, u.size, _scratch.data()); break;
      case 2: glUniform2fv(u.location, u.size, _scratch.data()); break;
      case 3: glUniform3fv(u.location, u.size, _scratch.data()); break;
      default: glUniform4fv(u.location, u.size, _scratch.data()); break;
    }
  }
  p.lastMaterial = &m;
  p.lastMaterialVersion = m.Version();
}

// Draws the casters' depth as seen from the directional light and leaves the map bound on its
// unit. _shadowOn starts false and turns true only at the end, so each early return simply gives a
// frame without shadows.
void GlRenderer::RenderShadowMap(const RenderFrame& f) {
  _shadowOn = false;
  if (!f.directional.enabled || !f.directional.shadows) return;
  // Fit an orthographic light view around everything that casts (a large backdrop that casts
  // nothing would only spread the map's pixels thin).
  bool any = false;
  Vec3 lo(0), hi(0);
  for (const DrawItem& item : f.queue.Items()) {
    // The draw loop below applies the same three conditions. They have to stay in step, or an item
    // could be drawn that the light's view was not fitted around.
    if (item.material->RenderQueue() >= kQueueTransparent || !item.castShadows ||
        !item.material->GetShader()->castsShadows)
      continue;
    const Bounds& b = item.mesh->GetBounds();
    for (int c = 0; c < 8; ++c) {
      const Vec3 corner((c & 1) ? b.max.x : b.min.x, (c & 2) ? b.max.y : b.min.y,
                        (c & 4) ? b.max.z : b.min.z);
      const Vec3 w = Vec3(item.model * Vec4(corner, 1.0f));
      // The first corner starts the box; starting from zero would stretch it to include the world
      // origin.
      lo = any ? glm::min(lo, w) : w;
      hi = any ? glm::max(hi, w) : w;
      any = true;
    }
  }
  if (!any) return;
  if (!_depthProgram) {
    Shader depth;
    depth.name = "ShadowDepth";
    depth.vertexSource = kDepthVertex;
    depth.fragmentSource = kDepthFragment;
    const std::string prefix = _gles ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
    std::string error;
    _depthProgram = Link(prefix, depth, error);
    if (_depthProgram->failed) _shaderErrors.push_back("~~~shadow shader failed: " + error);
  }
  if (_depthProgram->failed) return;
  // The map is allocated on first use and again when the wanted size changes. Work on it happens
  // on the shadow unit, which leaves the material units alone.
  if (_shadowTexSize != _shadowSize) {
    if (!_shadowTex) glGenTextures(1, &_shadowTex);
    if (!_shadowFbo) glGenFramebuffers(1, &_shadowFbo);
    glActiveTexture(GL_TEXTURE0 + kShadowUnit);
    glBindTexture(GL_TEXTURE_2D, _shadowTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, _shadowSize, _shadowSize, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Comparison mode makes a lookup return the result of a depth test instead of the depth, and
    // linear filtering then blends neighbouring results, which softens shadow edges.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, _shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, _shadowTex, 0);
    const GLenum none = GL_NONE;
    // The framebuffer has depth only, so colour output is switched off.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      _shaderErrors.push_back("~~~shadow framebuffer incomplete");
      // Zeroing both sizes makes them equal, so later frames skip the setup and stop at the size
      // check below, unless a new shadow size is set.
      _shadowSize = 0;
      _shadowTexSize = 0;
      return;
    }
    _shadowTexSize = _shadowSize;
  }
  if (_shadowTexSize <= 0) return;
  const Vec3 center = (lo + hi) * 0.5f;
  // Radius of the sphere around the casters' box, so they fit whichever way the light points. A
  // box of 6 by 8 by 0 has a diagonal of 10 and a radius of 5. The minimum keeps the projection
  // from collapsing when the box is a point.
  const float radius = std::max(glm::length(hi - lo) * 0.5f, 0.01f);
  const Vec3 dir = math::SafeNormalize(f.directional.direction);
  // An up vector parallel to the view direction gives no usable light view, so a nearly vertical
  // light such as (0,-1,0) uses forward instead.
  const Vec3 up = std::abs(dir.y) > 0.99f ? math::kForward : math::kUp;
  // The eye sits two radii from the centre, so casters lie between one and three radii away. With
  // radius 10 that is 10 to 30, and the planes at 5 and 35 leave a margin on both sides.
  const Mat4 view = math::LookAtLH(center - dir * radius * 2.0f, center, up);
  const Mat4 proj = glm::orthoLH_NO(-radius, radius, -radius, radius, radius * 0.5f, radius * 3.5f);
  _shadowMatrix = proj * view;

  glBindFramebuffer(GL_FRAMEBUFFER, _shadowFbo);
  glViewport(0, 0, _shadowTexSize, _shadowTexSize);
  // These calls bypass ApplyState, so the mirrors are set along with them; otherwise the colour
  // pass could skip a change it needs. Depth writing must be on before the clear, which obeys the
  // mask.
  glDepthMask(GL_TRUE);
  _depthWrite = 1;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  _depthTest = 1;
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depth slightly away from the light, so lit surfaces do not shade themselves
  // through rounding.
  glPolygonOffset(2.0f, 4.0f);
  // Both sides of a surface cast, so open or single-sided meshes throw shadows from either
  // direction.
  glDisable(GL_CULL_FACE);
  _cull = static_cast<int>(CullMode::Off);
  glUseProgram(_depthProgram->id);
  glUniformMatrix4fv(_depthProgram->uViewProj, 1, GL_FALSE, glm::value_ptr(_shadowMatrix));
  for (const DrawItem& item : f.queue.Items()) {
    const Shader& s = *item.material->GetShader();
    if (!item.castShadows || !s.castsShadows || item.material->RenderQueue() >= kQueueTransparent)
      continue;
    if (!BindMesh(*item.mesh)) continue;
    glUniformMatrix4fv(_depthProgram->uModel, 1, GL_FALSE, glm::value_ptr(item.model));
    const SubMesh sm = item.mesh->GetSubMesh(item.subMesh);
    glDrawElements(GL_TRIANGLES, sm.indexCount, GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(size_t(sm.indexStart) * sizeof(uint32_t)));
    ++_stats.shadowDrawCalls;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glActiveTexture(GL_TEXTURE0 + kShadowUnit);
  glBindTexture(GL_TEXTURE_2D, _shadowTex);
  _shadowOn = true;
}

// Null selects the screen. Only that branch updates _width and _height, which ReadPixels uses,
// while _targetW and _targetH follow whatever is being drawn into. A texture not made as a render
// target is refused.
bool GlRenderer::BindTarget(const Texture* target, int width, int height) {
  if (target == nullptr) {
    _width = _targetW = std::max(1, width);
    _height = _targetH = std::max(1, height);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, _width, _height);
    return true;
  }
  if (!target->IsRenderTarget()) return false;
  glActiveTexture(GL_TEXTURE0);
  BindTexture(*target);
  auto* gt = static_cast<GlTexture*>(target->gpu.resource.get());
  if (!gt->fbo) {
    glGenFramebuffers(1, &gt->fbo);
    glGenRenderbuffers(1, &gt->depth);
    glBindRenderbuffer(GL_RENDERBUFFER, gt->depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, target->Width(), target->Height());
    glBindFramebuffer(GL_FRAMEBUFFER, gt->fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gt->id, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, gt->depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      _shaderErrors.push_back("~~~render target framebuffer incomplete");
      return false;
    }
  }
  glBindTexture(GL_TEXTURE_2D, 0);  // never sample the texture being drawn into
  glBindFramebuffer(GL_FRAMEBUFFER, gt->fbo);
  _targetW = target->Width();
  _targetH = target->Height();
  glViewport(0, 0, _targetW, _targetH);
  return true;
}

// Draws one frame to the screen or to the frame's target texture. The width and height are the
// screen's in both cases.
void GlRenderer::Render(RenderFrame& frame, int width, int height) {
  ++_frame;
  _stats = {};
  if (frame.sortQueue) frame.queue.Sort(frame.camera.position, frame.camera.Forward());
  // The shadow pass comes before the target is bound because it changes the framebuffer and
  // viewport.
  RenderShadowMap(frame);
  if (!BindTarget(frame.target, width, height)) return;
  // Target textures keep the screen's shape, so the reflection lines up with the screen.
  const float aspect = frame.target ? float(std::max(1, width)) / std::max(1, height)
                                    : float(_targetW) / _targetH;
  _viewProj = frame.camera.ViewProjection(aspect) * (frame.mirrored ? frame.mirror : Mat4(1.0f));
  // A mirror turns the winding of triangles round, so the front face is swapped to keep back-face
  // culling right. It is put back at the end.
  glFrontFace(frame.mirrored ? GL_CW : GL_CCW);
  GLbitfield clear = 0;
  if (frame.camera.clearColor) {
    const Color& c = frame.camera.backgroundColor;
    glClearColor(c.r, c.g, c.b, c.a);
    clear |= GL_COLOR_BUFFER_BIT;
  }
  if (frame.camera.clearDepth) {
    // glClear obeys the depth and stencil write masks, so both are opened first; a mask left
    // closed by the last item would keep old values in place. The same holds for the colour mask
    // below.
    glDepthMask(GL_TRUE);
    _depthWrite = 1;
    glStencilMask(0xFF);
    _stencilKnown = false;
    clear |= GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
  }
  if (_colorWrite != 1) {
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    _colorWrite = 1;
  }
  if (clear) glClear(clear);

  Program* current = nullptr;
  for (const DrawItem& item : frame.queue.Items()) {
    if (!InView(_viewProj * item.model, item.mesh->GetBounds())) {
      ++_stats.culled;
      continue;
    }
    Program* p = GetProgram(item.material->GetShader());
    if (p->failed) continue;
    // A program just built by GetProgram is already in use, but it cannot equal `current`, so the
    // tracking stays correct.
    if (p != current) {
      glUseProgram(p->id);
      current = p;
      // Texture units are shared by every program: the ones drawn since may have bound other
      // textures, so this program's material binds its own again.
      p->lastMaterial = nullptr;
    }
    if (p->frameUniformsSet != _frame) SetFrameUniforms(*p, frame);
    if (p->lastMaterial != item.material || p->lastMaterialVersion != item.material->Version())
      SetMaterialUniforms(*p, *item.material);
    if (item.mainTexture) {
      // An item's own texture replaces the material's "_MainTex", so items can share a material
      // and still show different images. It is bound after the material's uniforms, which would
      // overwrite it.
      for (const auto& u : p->uniforms) {
        if (u.unit < 0 || u.name != "_MainTex") continue;
        glActiveTexture(GL_TEXTURE0 + u.unit);
        BindTexture(*item.mainTexture);
        p->lastMaterial = nullptr;  // the next item binds its material's texture again
      }
    }
    ApplyState(*item.material->GetShader());
    ApplyStencil(item.stencil, item.colorWrite);
    glUniformMatrix4fv(p->uModel, 1, GL_FALSE, glm::value_ptr(item.model));
    if (p->uNormalMatrix >= 0) {
      // Keeps normals perpendicular under uneven scaling: a model scaled by (2,1,1) scales its
      // normals by (0.5,1,1).
      const glm::mat3 nm = glm::inverseTranspose(glm::mat3(item.model));
      glUniformMatrix3fv(p->uNormalMatrix, 1, GL_FALSE, glm::value_ptr(nm));
    }
    // When the frame has no shadow map the value stays at the 0 sent by SetFrameUniforms, whatever
    // the item asks for.
    if (p->uShadowOn >= 0 && _shadowOn) glUniform1f(p->uShadowOn, item.receiveShadows ? 1.0f : 0.0f);
    if (!BindMesh(*item.mesh)) continue;
    const SubMesh sm = item.mesh->GetSubMesh(item.subMesh);
    // The last argument is a byte offset into the index buffer: a part starting at index 36 begins
    // at byte 144.
    glDrawElements(GL_TRIANGLES, sm.indexCount, GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(size_t(sm.indexStart) * sizeof(uint32_t)));
    ++_stats.drawCalls;
    _stats.triangles += sm.indexCount / 3;
  }
  // Index buffer bindings belong to the bound vertex array, so unbinding keeps later GL code from
  // altering the last mesh's.
  glBindVertexArray(0);
  ApplyStencil(StencilState{}, true);
  glFrontFace(GL_CCW);
  if (frame.target) glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // Material uniforms may change between frames in place; re-bind next frame.
  for (auto& [s, p] : _programs) p->lastMaterial = nullptr;
  // GL can hold several error flags and returns one per call, so they are read until none is left.
  // Each code is logged once in the renderer's lifetime, which keeps a recurring error from
  // filling the log.
  for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
    if (std::find(_glErrors.begin(), _glErrors.end(), e) != _glErrors.end()) continue;
    _glErrors.push_back(e);
    Log::Error("~~~GL error 0x", std::hex, e, " while drawing a frame");
  }
}

// Copies the screen's framebuffer, not a target texture, at the size of the last frame drawn to
// the screen; false if there has been none. An error still pending from earlier GL calls also
// gives false.
bool GlRenderer::ReadPixels(Image& out) {
  if (_width <= 0 || _height <= 0) return false;
  out.width = _width;
  out.height = _height;
  out.rgba.resize(size_t(_width) * _height * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, _width, _height, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
  return glGetError() == GL_NO_ERROR;
}

// Blocks until the GPU has completed all commands issued so far.
void GlRenderer::Finish() { glFinish(); }

}  // namespace eng
