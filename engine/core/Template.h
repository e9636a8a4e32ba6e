#pragma once
// Templates: object trees described in JSON (docs/templates.md) and loaded as resources
// (Resources::Load<Template>("Prefab/Guard/Patrol")). A loaded template holds a built prototype
// tree that takes no hooks and belongs to no scene; Object::Instantiate copies it.

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Reflection.h"

#include <memory>
#include <string>
#include <string_view>

namespace eng {

class TemplateBuilder;

class Template final : public Resource {
 public:
  // What one template may hold, copies of the templates it names included. A template past any
  // of them is refused with an error naming the file and the limit: a level is a few hundred
  // objects, a few dozen colliders and about ten levels deep, and a file of thousands of
  // overlapping bodies would take the physics world's memory without bound.
  static constexpr int kMaxObjects = 10000;
  static constexpr int kMaxBodies = 1000;  // components of types that count as bodies (colliders)
  static constexpr int kMaxDepth = 64;     // objects from the root down to the deepest leaf
  static constexpr size_t kMaxFileBytes = size_t{4} << 20;  // template and scene files

  ~Template() override;
  Template(const Template&) = delete;
  Template& operator=(const Template&) = delete;

  // The prototype's root: read it, do not change it.
  const GameObject& root() const { return *_root; }
  int objectCount() const { return _objectCount; }
  int bodyCount() const { return _bodyCount; }
  int depth() const { return _depth; }

  // Builds a template from JSON. `source` names it in error messages. A broken document is
  // reported once (file, node path, field, what is wrong) and yields nullptr.
  static std::shared_ptr<Template> FromJson(const Json& document, std::string_view source,
                                            Resources& resources);
  static std::shared_ptr<Template> Parse(std::string_view text, std::string_view source,
                                         Resources& resources);
  // The loader for Resources (registered by the engine).
  static std::shared_ptr<Template> Load(const std::string& path, Resources& resources);

  // Scene files: a list of root nodes (or {"roots": [...]}). References are paths from the
  // scene, starting with a root's name. Used by SceneManager.
  static std::shared_ptr<Template> ParseScene(std::string_view text, std::string_view file,
                                              std::string_view sceneName, Resources& resources);
  // Copies the scene content's roots into `scene` (no hooks run until the scene is loaded).
  static void InstantiateScene(const Template& content, Scene& scene);

 private:
  friend class TemplateBuilder;
  Template() = default;
  static std::shared_ptr<Template> Made(GameObject* root, const TemplateBuilder& builder);
  GameObject* _root = nullptr;
  int _objectCount = 0;
  int _bodyCount = 0;
  int _depth = 0;
};

}  // namespace eng
