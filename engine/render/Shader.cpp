/*
 * Builds the built-in shaders from GLSL text and keeps them, with those registered later, in one
 * process-wide table keyed by name. Make joins the shared vertex stage, the fragment header and a
 * body, and derives the render state from the blend mode; the Registry constructor then adjusts
 * copies of the result. The ShaderLibrary functions reach the table through GetRegistry and hold
 * its mutex while they use it. ParseShaderJson leaves the table alone: it fills a Shader that a
 * caller can pass to Register.
 */
#include "engine/render/Shader.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <mutex>

namespace eng {

namespace {

// Shared vertex stage. The back end puts the #version line (and precision for GLES) in front.
// Attribute locations: 0 position, 1 normal, 2 uv, 3 colour.
const char* kVertex = R"(
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_UV;
layout(location = 3) in vec4 a_Color;
uniform mat4 u_Model;
uniform mat3 u_NormalMatrix;
uniform mat4 u_ViewProj;
uniform vec4 _MainTex_ST;
out vec3 v_WorldPos;
out vec3 v_Normal;
out vec2 v_UV;
out vec4 v_Color;
out vec3 v_Local;
void main() {
  vec4 world = u_Model * vec4(a_Position, 1.0);
  v_WorldPos = world.xyz;
  v_Normal = u_NormalMatrix * a_Normal;
  v_UV = a_UV * _MainTex_ST.xy + _MainTex_ST.zw;
  v_Color = a_Color;
  v_Local = a_Position;
  gl_Position = u_ViewProj * world;
}
)";

// Goes in front of the built-in fragment bodies, which call Clip themselves as their first step.
// With the frame's default plane (0, 0, 0, 1) the dot product is 1, so nothing is dropped; with
// (0, 1, 0, 0) a fragment at y = -0.5 gives -0.5 and is discarded.
const char* kFragmentHeader = R"(
in vec3 v_WorldPos;
in vec3 v_Normal;
in vec2 v_UV;
in vec4 v_Color;
in vec3 v_Local;
layout(location = 0) out vec4 o_Color;
uniform vec4 u_ClipPlane;
uniform vec2 u_ScreenSize;
// Reflections drop what lies behind the mirror.
void Clip() {
  if (dot(u_ClipPlane, vec4(v_WorldPos, 1.0)) < 0.0) discard;
}
)";

// Ambient from three colours by the normal's height, one directional light with an optional
// shadow map, one spot light.
const char* kLighting = R"(
uniform vec3 u_AmbientSky;
uniform vec3 u_AmbientEquator;
uniform vec3 u_AmbientGround;
uniform vec3 u_LightDir;
uniform vec3 u_LightColor;
uniform vec3 u_SpotPos;
uniform vec3 u_SpotDir;
uniform vec3 u_SpotColor;
uniform float u_SpotRange;
uniform float u_SpotCosOuter;
uniform float u_SpotCosInner;
uniform mat4 u_ShadowMatrix;
uniform float u_ShadowOn;
uniform float u_ShadowStrength;
uniform sampler2DShadow u_ShadowMap;

vec3 Ambient(vec3 n) {
  return n.y >= 0.0 ? mix(u_AmbientEquator, u_AmbientSky, n.y)
                    : mix(u_AmbientEquator, u_AmbientGround, -n.y);
}

float Shadow(vec3 worldPos, vec3 n) {
  if (u_ShadowOn < 0.5) return 1.0;
  vec4 p = u_ShadowMatrix * vec4(worldPos + n * 0.02, 1.0);
  vec3 c = p.xyz / p.w * 0.5 + 0.5;
  if (c.x < 0.0 || c.x > 1.0 || c.y < 0.0 || c.y > 1.0 || c.z > 1.0) return 1.0;
  // One comparison tap; the linear filter of the depth texture blends the 2x2 results.
  float lit = texture(u_ShadowMap, vec3(c.xy, c.z - 0.001));
  return mix(1.0, lit, u_ShadowStrength);
}

vec3 Lighting(vec3 worldPos, vec3 n) {
  vec3 light = Ambient(n);
  light += u_LightColor * max(dot(n, -u_LightDir), 0.0) * Shadow(worldPos, n);
  vec3 toSpot = u_SpotPos - worldPos;
  float d = length(toSpot);
  vec3 l = toSpot / max(d, 1e-4);
  float cone = smoothstep(u_SpotCosOuter, u_SpotCosInner, dot(-l, u_SpotDir));
  float fall = clamp(1.0 - d / max(u_SpotRange, 1e-4), 0.0, 1.0);
  light += u_SpotColor * max(dot(n, l), 0.0) * cone * fall * fall;
  return light;
}
)";

// Needs kLighting in front of it for Lighting(). A back-facing fragment flips its normal, so it is
// lit from the side being seen. Light scales the colour only; alpha passes through unchanged.
const char* kLitBody = R"(
uniform vec4 _Color;
uniform sampler2D _MainTex;
void main() {
  Clip();
  vec4 albedo = _Color * texture(_MainTex, v_UV) * v_Color;
  vec3 n = normalize(v_Normal);
  if (!gl_FrontFacing) n = -n;
  o_Color = vec4(albedo.rgb * Lighting(v_WorldPos, n), albedo.a);
}
)";

const char* kUnlitBody = R"(
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform float _Cutoff;
void main() {
  Clip();
  vec4 c = _Color * texture(_MainTex, v_UV) * v_Color;
  if (c.a < _Cutoff) discard;
  o_Color = c;
}
)";

// The sight cone: a sector of _SightAngle degrees on the mesh's local XZ plane, radius 0.5,
// centred on local +x. Slice i of 256 covers the yaw offsets (measured from +x towards -z)
// [-A/2 + i*A/256, -A/2 + (i+1)*A/256) and reaches to the nearer of _SightDepthBuffer[i] and
// _SightLimit[i] of the radius (-1: no cut). Both buffers arrive packed four floats to a vec4.
// The fill is _Color; a band _RimPixels wide along the drawn outline (the reach and the two
// straight sides) is _RimColor; _Alert (0 to 1) blends both towards _AlertColor and
// _AlertRimColor.
const char* kSightConeBody = R"(
uniform vec4 _Color;
uniform vec4 _RimColor;
uniform vec4 _AlertColor;
uniform vec4 _AlertRimColor;
uniform float _Alert;
uniform float _RimPixels;
uniform float _SightAngle;
uniform vec4 _SightDepthBuffer[64];
uniform vec4 _SightLimit[64];
void main() {
  Clip();
  vec2 p = vec2(v_Local.x, -v_Local.z);
  float r = length(p) * 2.0;
  if (r > 1.0) discard;
  float yaw = degrees(atan(p.y, p.x));
  float halfAngle = _SightAngle * 0.5;
  if (_SightAngle <= 0.0 || yaw < -halfAngle || yaw >= halfAngle) discard;
  int i = clamp(int(floor((yaw + halfAngle) / _SightAngle * 256.0)), 0, 255);
  int q = i / 4;
  int k = i - q * 4;
  float cut = _SightDepthBuffer[q][k];
  float limit = _SightLimit[q][k];
  float reach = 1.0;
  if (cut >= 0.0) reach = min(reach, cut);
  if (limit >= 0.0) reach = min(reach, limit);
  if (r > reach) discard;
  // Distances to the outline in pixels: radially to the reach, across to the nearer side.
  float perPixel = max(fwidth(r), 1e-6);
  float toReach = (reach - r) / perPixel;
  float toSide = radians(min(yaw + halfAngle, halfAngle - yaw)) * r / perPixel;
  float rim = _RimPixels > 0.0 ? 1.0 - smoothstep(_RimPixels - 0.75, _RimPixels + 0.25, min(toReach, toSide)) : 0.0;
  float alert = clamp(_Alert, 0.0, 1.0);
  vec4 fill = mix(_Color, _AlertColor, alert);
  vec4 edge = mix(_RimColor, _AlertRimColor, alert);
  o_Color = mix(fill, edge, rim) * v_Color;
}
)";

// A mirror: the reflection rendered from the mirrored camera, looked up at this pixel's place
// on the screen, blended over the surface colour by _Reflectivity.
const char* kMirrorBody = R"(
uniform vec4 _Color;
uniform sampler2D _ReflectionTex;
uniform float _Reflectivity;
void main() {
  Clip();
  vec4 reflection = texture(_ReflectionTex, gl_FragCoord.xy / max(u_ScreenSize, vec2(1.0)));
  o_Color = vec4(mix(_Color.rgb * v_Color.rgb, reflection.rgb, _Reflectivity), _Color.a);
}
)";

// Culling and depth testing keep the ShaderDesc defaults (Back, on). The result is const, so a
// variant has to copy it before changing anything.
std::shared_ptr<const Shader> Make(const std::string& name, const std::string& body,
                                   BlendMode blend, int queue, bool lit) {
  auto s = std::make_shared<Shader>();
  s->name = name;
  s->vertexSource = kVertex;
  // The order matters: GLSL needs a function declared before its use, and the bodies call Clip
  // and, when lit, Lighting.
  s->fragmentSource = std::string(kFragmentHeader) + (lit ? kLighting : "") + body;
  s->blend = blend;
  s->queue = queue;
  // Blended surfaces leave depth alone, so one of them does not hide another that is drawn later
  // behind it.
  s->depthWrite = blend == BlendMode::Opaque;
  s->castsShadows = blend == BlendMode::Opaque;
  // Uniforms not listed start at zero. Without these entries an unset _Color would turn the output
  // black with zero alpha, and a zero _MainTex_ST would collapse every UV to (0, 0).
  s->defaults = {{"_Color", Vec4(1)}, {"_MainTex_ST", Vec4(1, 1, 0, 0)}};
  return s;
}

// The mutex guards the map, not the shaders, which are shared as const and so can be used after
// the lock is released.
struct Registry {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<const Shader>> shaders;

  // Fills the map without locking, because it runs inside the initialisation of the static in
  // GetRegistry, before another thread can get the object. It must not call ShaderLibrary, which
  // would enter that initialisation again.
  Registry() {
    // std::move is only a cast here, so s->name can still be read for the key; the pointer is
    // emptied by the assignment itself.
    auto add = [&](std::shared_ptr<const Shader> s) { shaders[s->name] = std::move(s); };
    add(Make("Lit", kLitBody, BlendMode::Opaque, kQueueGeometry, true));
    add(Make("Unlit", kUnlitBody, BlendMode::Opaque, kQueueGeometry, false));
    add(Make("Transparent", kLitBody, BlendMode::Alpha, kQueueTransparent, true));
    {
      // Copying the const result of Make gives a new, writable Shader. Culling is off so that a
      // flat quad shows from both sides, also when a negative scale flips its winding.
      auto s = std::make_shared<Shader>(*Make("Sprite", kUnlitBody, BlendMode::Alpha,
                                              kQueueTransparent, false));
      s->cull = CullMode::Off;
      add(s);
    }
    for (const char* n : {"Line", "Particle"}) {
      auto s = std::make_shared<Shader>(*Make(n, kUnlitBody, BlendMode::Alpha,
                                              kQueueTransparent, false));
      s->cull = CullMode::Off;
      add(s);
    }
    {
      auto s = std::make_shared<Shader>(*Make("ParticleAdditive", kUnlitBody,
                                              BlendMode::Additive, kQueueTransparent, false));
      s->cull = CullMode::Off;
      add(s);
    }
    {
      auto s = std::make_shared<Shader>(*Make("MirrorSurface", kMirrorBody, BlendMode::Opaque,
                                              kQueueGeometry, false));
      // A float uniform takes x, so an untouched material shows 80% reflection and 20% surface
      // colour.
      s->defaults.push_back({"_Reflectivity", Vec4(0.8f)});
      add(s);
    }
    {
      auto s = std::make_shared<Shader>(*Make("SightCone", kSightConeBody, BlendMode::Alpha,
                                              kQueueTransparent, false));
      s->cull = CullMode::Off;
      // -1 means no cut, so a cone whose buffers were never set reaches its full radius. The usual
      // zero would make the reach 0 and discard practically the whole cone.
      s->defaults.push_back({"_SightDepthBuffer", Vec4(-1)});
      s->defaults.push_back({"_SightLimit", Vec4(-1)});
      s->defaults.push_back({"_SightAngle", Vec4(90, 0, 0, 0)});
      add(s);
    }
  }
};

// The table is built on first use, and the language makes that initialisation thread-safe. Code
// running during static start-up can therefore look up shaders too.
Registry& GetRegistry() {
  static Registry registry;
  return registry;
}

// A missing key succeeds and leaves `out` at its earlier value. A value that is not a string, or
// matches no name exactly, fails: "alpha" is refused where "Alpha" is listed. The message has no
// source name, which the caller adds.
template <typename E>
bool ParseEnum(const nlohmann::json& doc, const char* key,
               std::initializer_list<std::pair<const char*, E>> names, E& out,
               std::string& error) {
  auto it = doc.find(key);
  if (it == doc.end()) return true;
  if (it->is_string()) {
    for (const auto& [n, v] : names) {
      if (it->get<std::string>() == n) {
        out = v;
        return true;
      }
    }
  }
  error = std::string("bad \"") + key + "\"";
  return false;
}

}  // namespace

// Returns null for an unknown name. The caller gets shared ownership, so its shader stays alive
// even if Register later replaces the entry.
std::shared_ptr<const Shader> ShaderLibrary::Find(const std::string& name) {
  Registry& r = GetRegistry();
  std::lock_guard lock(r.mutex);
  auto it = r.shaders.find(name);
  return it == r.shaders.end() ? nullptr : it->second;
}

// A null shader is ignored. Replacing an entry affects later Find calls only; holders of the old
// pointer keep the old shader.
void ShaderLibrary::Register(std::shared_ptr<const Shader> shader) {
  if (!shader) return;
  Registry& r = GetRegistry();
  std::lock_guard lock(r.mutex);
  r.shaders[shader->name] = std::move(shader);
}

// Names come out in the map's sorted order, not in order of registration: "Line" comes before
// "Lit".
std::vector<std::string> ShaderLibrary::Names() {
  Registry& r = GetRegistry();
  std::lock_guard lock(r.mutex);
  std::vector<std::string> names;
  for (const auto& [n, s] : r.shaders) names.push_back(n);
  return names;
}

// Works on a local Shader and assigns `out` only at the end, so a failed parse leaves `out`
// untouched. The sources are taken as written: kVertex and kFragmentHeader are not added here, so
// Clip is not available unless the file defines it.
bool ParseShaderJson(const std::string& text, const std::string& source, Shader& out,
                     std::string& error) {
  auto fail = [&](const std::string& what) {
    error = source + ": " + what;
    return false;
  };
  // With exceptions turned off, broken JSON comes back as a discarded value, which the next line
  // tests.
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return fail("not a JSON object");
  Shader s;
  for (const char* key : {"name", "vertex", "fragment"}) {
    // The contains test must come first, because operator[] on a const json requires the key to
    // exist.
    if (!doc.contains(key) || !doc[key].is_string()) return fail(std::string("\"") + key + "\" is missing");
  }
  s.name = doc["name"].get<std::string>();
  s.vertexSource = doc["vertex"].get<std::string>();
  s.fragmentSource = doc["fragment"].get<std::string>();
  std::string what;
  if (!ParseEnum<BlendMode>(doc, "blend", {{"Opaque", BlendMode::Opaque}, {"Alpha", BlendMode::Alpha},
                                           {"Additive", BlendMode::Additive}}, s.blend, what) ||
      !ParseEnum<CullMode>(doc, "cull", {{"Back", CullMode::Back}, {"Front", CullMode::Front},
                                         {"Off", CullMode::Off}}, s.cull, what))
    return fail(what);
  // The blend mode sets these three first and explicit keys then override them, so blend must be
  // parsed before this. "Alpha" alone gives queue 3000 with no depth writes or shadows; adding
  // "queue": 2500 makes IsTransparent() false, as it looks at the queue only.
  s.queue = s.blend == BlendMode::Opaque ? kQueueGeometry : kQueueTransparent;
  s.depthWrite = s.blend == BlendMode::Opaque;
  s.castsShadows = s.blend == BlendMode::Opaque;
  if (auto q = doc.find("queue"); q != doc.end()) {
    // A number written as 2000.0 is refused too, since it parses as a float.
    if (!q->is_number_integer()) return fail("\"queue\" must be an integer");
    s.queue = q->get<int>();
  }
  for (auto [key, flag] : {std::pair{"depthWrite", &s.depthWrite}, std::pair{"depthTest", &s.depthTest},
                           std::pair{"castsShadows", &s.castsShadows}}) {
    auto it = doc.find(key);
    if (it == doc.end()) continue;
    if (!it->is_boolean()) return fail(std::string("\"") + key + "\" must be true or false");
    *flag = it->get<bool>();
  }
  s.defaults = {{"_Color", Vec4(1)}, {"_MainTex_ST", Vec4(1, 1, 0, 0)}};
  // Shader's assignment copies the description only, so `out` keeps its own Resource part.
  out = s;
  return true;
}

}  // namespace eng
