#pragma once
// Scenes: named sets of root objects. A scene is data (assets/Scene/<Name>.json, a list of root
// nodes in the template format) or code (a builder registered by name). Loading is single
// (every other scene but the persistent one is unloaded) or additive, at once (at the end of the
// frame) or asynchronously over frames through an AsyncOperation.

#include "engine/core/GameObject.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Engine;
class ObjectWorld;

enum class LoadSceneMode { Single, Additive };

class Scene {
 public:
  const std::string& name() const { return _name; }
  // Its objects take hooks; false while an asynchronous load is still building it.
  bool isLoaded() const { return _loaded; }
  // The scene of DontDestroyOnLoad objects.
  bool isPersistent() const { return _persistent; }
  const std::vector<GameObject*>& rootObjects() const { return _roots; }
  int rootCount() const { return static_cast<int>(_roots.size()); }
  // First root with that name, or nullptr.
  GameObject* FindRoot(std::string_view name) const;

  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

 private:
  friend class SceneManager;
  friend class ObjectWorld;
  friend class GameObject;
  friend class Transform;
  friend class Engine;
  friend class Cloner;
  Scene(std::string name, bool persistent) : _name(std::move(name)), _persistent(persistent) {}

  void AddRoot(GameObject* object);
  void RemoveRoot(GameObject* object);

  std::string _name;
  bool _loaded = false;
  bool _persistent = false;
  bool _unloading = false;
  std::vector<GameObject*> _roots;
};

// Progress of an asynchronous load: progress() runs from 0 to 1 over frames, isDone() turns
// true once the scene is loaded and its objects are awake. A failed load (unknown or broken
// scene) is done with failed() set and changes no scene.
class AsyncOperation {
 public:
  float progress() const { return _progress; }
  bool isDone() const { return _done; }
  bool failed() const { return _failed; }
  const std::string& error() const { return _error; }
  // While false, a scene load stops at progress 0.9 and waits before activating.
  bool allowSceneActivation = true;
  // Called once when done (also when failed).
  std::function<void(AsyncOperation&)> completed;

 private:
  friend class SceneManager;
  float _progress = 0.0f;
  bool _done = false;
  bool _failed = false;
  std::string _error;
};

// Builds a scene by code: create its objects with GameObject::Create / Instantiate; they join
// the scene being built and wake when it is loaded. Return false to fail the load.
using SceneBuilder = std::function<bool(Scene&)>;

class SceneManager {
 public:
  explicit SceneManager(Engine& engine);
  ~SceneManager();
  SceneManager(const SceneManager&) = delete;
  SceneManager& operator=(const SceneManager&) = delete;

  // A builder takes precedence over a scene file of the same name.
  void RegisterBuilder(std::string name, SceneBuilder builder);

  // Loads at the end of this frame (step 6).
  void LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
  // Loads over the next frames; see AsyncOperation.
  std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name,
                                                 LoadSceneMode mode = LoadSceneMode::Single);
  // Unloads at the end of this frame: its objects are destroyed. The persistent scene and the
  // last loaded scene cannot be unloaded.
  std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene* scene);

  // New objects go to the active scene.
  Scene* GetActiveScene() const { return _active; }
  bool SetActiveScene(Scene* scene);
  // Loaded scenes in load order (the persistent scene is not counted).
  int sceneCount() const;
  Scene* GetSceneAt(int index) const;
  Scene* GetSceneByName(std::string_view name) const;
  Scene* persistentScene() const { return _persistent.get(); }

  // Called after a scene has loaded and woken (not for the persistent scene).
  int AddSceneLoadedListener(std::function<void(Scene&, LoadSceneMode)> listener);
  void RemoveSceneLoadedListener(int id);

  // Every loaded scene, the persistent one last. For queries.
  template <typename F>
  void ForEachLoadedScene(F&& visit) const {
    for (const auto& s : _scenes) {
      if (s->_loaded && !s->_unloading) visit(*s);
    }
    if (_persistent && !_persistent->_roots.empty()) visit(*_persistent);
  }

  // Engine side: advance pending loads (frame step 6).
  void ProcessPending();
  // The scene new objects join right now (a scene being built, else the active scene).
  Scene* TargetScene() const {
    return _building ? _building : _active ? _active : _persistent.get();
  }
  void DestroyAll();
  // Moves a root (with its subtree) to another scene; it wakes if that scene is loaded.
  void MoveRoot(GameObject& root, Scene& to);

 private:
  struct Pending;
  bool Advance(Pending& pending);
  bool Prepare(Pending& pending);
  bool Build(Pending& pending);
  void Activate(Pending& pending);
  void Fail(Pending& pending, std::string error);
  void Unload(Scene& scene);
  void DropRoots(Scene& scene);

  Engine& _engine;
  std::vector<std::unique_ptr<Scene>> _scenes;
  std::unique_ptr<Scene> _persistent;
  Scene* _active = nullptr;
  Scene* _building = nullptr;
  std::vector<std::unique_ptr<Pending>> _pending;
  std::vector<std::pair<std::string, SceneBuilder>> _builders;
  std::vector<std::pair<int, std::function<void(Scene&, LoadSceneMode)>>> _loadedListeners;
  int _nextListener = 1;
};

namespace detail {
// Visits the objects of every loaded scene, depth first; stops when visit returns false.
void VisitLoadedObjects(bool includeInactive, const std::function<bool(GameObject&)>& visit);
}  // namespace detail

template <typename T>
T* Object::FindObjectOfType(bool includeInactive) {
  T* found = nullptr;
  detail::VisitLoadedObjects(includeInactive, [&found](GameObject& o) {
    if constexpr (std::is_same_v<T, GameObject>) {
      found = &o;
    } else {
      found = o.GetComponent<T>();
    }
    return found == nullptr;
  });
  return found;
}

template <typename T>
std::vector<T*> Object::FindObjectsOfType(bool includeInactive) {
  std::vector<T*> out;
  detail::VisitLoadedObjects(includeInactive, [&out](GameObject& o) {
    if constexpr (std::is_same_v<T, GameObject>) {
      out.push_back(&o);
    } else {
      o.GetComponents(out);
    }
    return true;
  });
  return out;
}

}  // namespace eng
