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

class Template final : public Resource {
 public:
  ~Template() override;
  Template(const Template&) = delete;
  Template& operator=(const Template&) = delete;

  // The prototype's root: read it, do not change it.
  const GameObject& root() const { return *_root; }
  int objectCount() const { return _objectCount; }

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
  GameObject* _root = nullptr;
  int _objectCount = 0;
};

}  // namespace eng
