/*
 * Queues scene loads and unloads and carries them out, oldest first, when ProcessPending runs.
 * Advance takes a load through three stages: Prepare finds a builder or parses the scene file and
 * adds a hidden Scene, Build fills it with objects, and Activate lets it replace or join the
 * loaded scenes and reports the result. Trouble in the first two stages ends in Fail, which
 * removes the half-built scene. _scenes owns the ordinary scenes, while _active and _building only
 * point at them; the flags _loaded and _unloading decide which of them lookups can see.
 */
#include "engine/core/Scene.h"

#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/platform/RegularFile.h"

#include <algorithm>

namespace eng {

GameObject* Scene::FindRoot(std::string_view name) const {
  for (GameObject* r : _roots) {
    if (r->name() == name) return r;
  }
  return nullptr;
}

void Scene::AddRoot(GameObject* object) { _roots.push_back(object); }

void Scene::RemoveRoot(GameObject* object) {
  auto it = std::find(_roots.begin(), _roots.end(), object);
  if (it != _roots.end()) _roots.erase(it);
}

// One queued request. Prepare sets either builder or content, and Build uses the one it finds;
// scene stays null until Prepare has succeeded, which tells Fail whether there is anything to
// remove.
struct SceneManager::Pending {
  std::string name;
  LoadSceneMode mode = LoadSceneMode::Single;
  std::shared_ptr<AsyncOperation> op;
  bool async = false;
  int stage = 0;  // 0: find the scene, 1: build it, 2: activate it
  const SceneBuilder* builder = nullptr;
  std::shared_ptr<Template> content;
  Scene* scene = nullptr;
  Scene* unload = nullptr;  // an unload request instead of a load
};

// Starts with an unnamed, already loaded scene, so there is an active scene to take objects before
// the first load.
SceneManager::SceneManager(Engine& engine) : _engine(engine) {
  _persistent.reset(new Scene("DontDestroyOnLoad", true));
  _persistent->_loaded = true;
  _scenes.emplace_back(new Scene("", false));
  _scenes.back()->_loaded = true;
  _active = _scenes.back().get();
}

// Defaulted here because the pointers to Pending need its full type. It frees the Scene objects
// but not their root objects, which DestroyAll deletes.
SceneManager::~SceneManager() = default;

void SceneManager::RegisterBuilder(std::string name, SceneBuilder builder) {
  for (auto& [n, b] : _builders) {
    if (n == name) {
      b = std::move(builder);
      return;
    }
  }
  _builders.emplace_back(std::move(name), std::move(builder));
}

// Only queues the request. The operation is made although nobody receives it, because the later
// stages write their result to it without checking.
void SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
  auto p = std::make_unique<Pending>();
  p->name = std::string(name);
  p->mode = mode;
  p->op = std::make_shared<AsyncOperation>();
  _pending.push_back(std::move(p));
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name,
                                                             LoadSceneMode mode) {
  auto p = std::make_unique<Pending>();
  p->name = std::string(name);
  p->mode = mode;
  p->async = true;
  p->op = std::make_shared<AsyncOperation>();
  auto op = p->op;
  _pending.push_back(std::move(p));
  return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(Scene* scene) {
  auto p = std::make_unique<Pending>();
  p->unload = scene;
  p->op = std::make_shared<AsyncOperation>();
  auto op = p->op;
  _pending.push_back(std::move(p));
  return op;
}

bool SceneManager::SetActiveScene(Scene* scene) {
  if (!scene || scene->_persistent || !scene->_loaded || scene->_unloading) return false;
  _active = scene;
  return true;
}

int SceneManager::sceneCount() const {
  int n = 0;
  for (const auto& s : _scenes) n += s->_loaded && !s->_unloading ? 1 : 0;
  return n;
}

Scene* SceneManager::GetSceneAt(int index) const {
  for (const auto& s : _scenes) {
    if (!s->_loaded || s->_unloading) continue;
    // Counts down over visible scenes only: with a scene being built, then A and B, index 1 passes
    // A and stops at B. A negative index never reaches 0 and gives nullptr.
    if (index-- == 0) return s.get();
  }
  return nullptr;
}

Scene* SceneManager::GetSceneByName(std::string_view name) const {
  for (const auto& s : _scenes) {
    if (s->_loaded && !s->_unloading && s->_name == name) return s.get();
  }
  return nullptr;
}

int SceneManager::AddSceneLoadedListener(std::function<void(Scene&, LoadSceneMode)> listener) {
  _loadedListeners.emplace_back(_nextListener, std::move(listener));
  return _nextListener++;
}

void SceneManager::RemoveSceneLoadedListener(int id) {
  std::erase_if(_loadedListeners, [id](const auto& l) { return l.first == id; });
}

// A child object is left where it is. The whole subtree gets its new scene before RefreshLive
// runs, so nothing it triggers finds a half-moved tree.
void SceneManager::MoveRoot(GameObject& root, Scene& to) {
  if (root.transform()->parent()) return;
  if (root._scene) root._scene->RemoveRoot(&root);
  auto setScene = [&to](auto& self, GameObject& o) -> void {
    o._scene = &to;
    for (Transform* child : o.transform()->children()) self(self, *child->gameObject());
  };
  setScene(setScene, root);
  to.AddRoot(&root);
  _engine.world().RefreshLive(root);
}

void SceneManager::ProcessPending() {
  while (!_pending.empty()) {
    // A pending entry may queue more loads from hooks; keep it alive while it runs.
    std::unique_ptr<Pending> p = std::move(_pending.front());
    _pending.erase(_pending.begin());
    const bool done = Advance(*p);
    if (!done) {
      // An unfinished load goes back to the front, so later requests wait behind it, and the loop
      // ends until the next call.
      _pending.insert(_pending.begin(), std::move(p));
      break;
    }
  }
}

// Finishes a load that went wrong. The half-built scene is removed before the callback runs, so
// the callback sees the manager without it.
void SceneManager::Fail(Pending& p, std::string error) {
  if (p.scene) {
    Scene* s = p.scene;
    DropRoots(*s);
    std::erase_if(_scenes, [s](const auto& u) { return u.get() == s; });
    p.scene = nullptr;
  }
  Log::Error("Scene load failed: ", p.name, ": ", error);
  p.op->_failed = true;
  p.op->_error = std::move(error);
  p.op->_done = true;
  p.op->_progress = 1.0f;
  if (p.op->completed) p.op->completed(*p.op);
}

bool SceneManager::Prepare(Pending& p) {
  for (const auto& [n, b] : _builders) {
    if (n == p.name) {
      p.builder = &b;
      break;
    }
  }
  if (!p.builder) {
    Resources& r = _engine.resources();
    const std::string path = "Scene/" + p.name;
    const std::string file = r.ResolveFile(path, {".json"});
    if (file.empty()) {
      Fail(p, "no scene builder and no scene file \"" + path + ".json\"");
      return false;
    }
    std::string text;
    const FileRead read = ReadRegularFile(file, Template::kMaxFileBytes, text);
    if (!read.ok()) {
      Fail(p, file + ": " + read.error);
      return false;
    }
    p.content = Template::ParseScene(text, file, p.name, r);
    if (!p.content) {
      Fail(p, file + ": broken scene file (see the error above)");
      return false;
    }
  }
  // Added only after everything above has succeeded, so an earlier failure leaves no scene behind.
  // It is not marked loaded, which hides it from lookups.
  _scenes.emplace_back(new Scene(p.name, false));
  p.scene = _scenes.back().get();
  return true;
}

bool SceneManager::Build(Pending& p) {
  Scene* previous = _building;
  // TargetScene now returns this scene, so objects the builder creates join it.
  _building = p.scene;
  bool ok = true;
  if (p.builder) {
    SceneBuilder builder = *p.builder;  // the table may change while it runs
    ok = builder(*p.scene);
  } else {
    Template::InstantiateScene(*p.content, *p.scene);
  }
  // Restored before Fail can free the scene it points to.
  _building = previous;
  if (!ok) {
    Fail(p, "the scene builder failed");
    return false;
  }
  return true;
}

void SceneManager::Activate(Pending& p) {
  Scene* scene = p.scene;
  // Objects made by hooks while the old scenes go belong to the new one.
  if (p.mode == LoadSceneMode::Single || !_active) _active = scene;
  if (p.mode == LoadSceneMode::Single) {
    // Collected first because Unload erases from _scenes. The persistent scene is not in that list
    // and so survives.
    std::vector<Scene*> old;
    for (const auto& s : _scenes) {
      if (s.get() != scene && s->_loaded) old.push_back(s.get());
    }
    for (Scene* s : old) Unload(*s);
  }
  scene->_loaded = true;
  for (GameObject* root : std::vector<GameObject*>(scene->_roots)) {
    Ref<GameObject> alive(root);
    if (alive) _engine.world().RefreshLive(*root);
  }
  p.op->_progress = 1.0f;
  p.op->_done = true;
  // A copy, so listeners may add or remove listeners while it runs; one removed during the loop is
  // still called this time.
  auto listeners = _loadedListeners;
  for (auto& [id, l] : listeners) {
    if (l) l(*scene, p.mode);
  }
  if (p.op->completed) p.op->completed(*p.op);
}

void SceneManager::Unload(Scene& scene) {
  // Set first so lookups and SetActiveScene pass over the scene while its objects go.
  scene._unloading = true;
  if (_active == &scene) {
    _active = nullptr;
    for (const auto& other : _scenes) {
      if (other.get() != &scene && other->_loaded && !other->_unloading) {
        _active = other.get();
        break;
      }
    }
  }
  // Hooks may add objects to the dying scene; repeat until it is empty.
  for (int pass = 0; pass < 4 && !scene._roots.empty(); ++pass) {
    for (GameObject* root : std::vector<GameObject*>(scene._roots)) {
      Ref<GameObject> alive(root);
      if (alive) _engine.world().DestroyTreeNow(*root);
    }
  }
  DropRoots(scene);
  Scene* s = &scene;
  // This frees the scene itself, so it has to come last.
  std::erase_if(_scenes, [s](const auto& u) { return u.get() == s; });
}

void SceneManager::DropRoots(Scene& scene) {
  // Objects that never woke (or were made by hooks during tear-down) go without hooks.
  for (GameObject* root : std::vector<GameObject*>(scene._roots)) {
    _engine.world().Scrub(*root);
    root->_transform.DetachFromParent();
    delete root;
  }
}

// Returns true once the request is finished, well or badly, and false to be called again. An
// asynchronous load shows progress 0.3 after its first call, 0.9 after its second and 1 after the
// third, if activation is allowed by then.
bool SceneManager::Advance(Pending& p) {
  if (p.unload) {
    Scene* s = p.unload;
    const bool known = std::any_of(_scenes.begin(), _scenes.end(),
                                   [s](const auto& u) { return u.get() == s; });
    // The pointer is read only once it is known to be in _scenes. The persistent scene is kept
    // outside that list and so counts as unknown.
    if (!known || !s->_loaded || sceneCount() <= 1) {
      p.op->_failed = true;
      p.op->_error = "the scene cannot be unloaded (unknown, persistent or the last one)";
      Log::Error("Scene unload refused: ", p.op->_error);
    } else {
      Unload(*s);
    }
    p.op->_progress = 1.0f;
    p.op->_done = true;
    if (p.op->completed) p.op->completed(*p.op);
    return true;
  }
  // A plain load runs every stage now; an asynchronous one takes one stage per frame.
  for (;;) {
    switch (p.stage) {
      case 0:
        if (!Prepare(p)) return true;
        p.stage = 1;
        p.op->_progress = 0.3f;
        break;
      case 1:
        if (!Build(p)) return true;
        p.stage = 2;
        p.op->_progress = 0.9f;
        break;
      case 2:
        if (p.async && !p.op->allowSceneActivation) return false;
        Activate(p);
        return true;
    }
    if (p.async) return false;
  }
}

// Operations still queued are dropped here without being marked done.
void SceneManager::DestroyAll() {
  for (auto& p : _pending) {
    if (p->scene && !p->scene->_loaded) DropRoots(*p->scene);
  }
  _pending.clear();
  std::vector<Scene*> all;
  for (const auto& s : _scenes) all.push_back(s.get());
  all.push_back(_persistent.get());
  for (Scene* s : all) s->_unloading = true;
  // Hooks may make objects while everything goes; a few passes, then whatever is left goes
  // without hooks.
  for (int pass = 0; pass < 4; ++pass) {
    bool any = false;
    for (Scene* s : all) {
      for (GameObject* root : std::vector<GameObject*>(s->_roots)) {
        any = true;
        Ref<GameObject> alive(root);
        if (alive) _engine.world().DestroyTreeNow(*root);
      }
    }
    if (!any) break;
  }
  for (Scene* s : all) DropRoots(*s);
}

namespace detail {

namespace {
// Visits an object before its children. False means stop the whole walk; a skipped subtree returns
// true so that its siblings are still visited.
bool VisitDepthFirst(GameObject& o, bool includeInactive,
                     const std::function<bool(GameObject&)>& visit) {
  if (o.IsDestroying()) return true;
  if (!includeInactive && !o.activeSelf()) return true;
  if (!visit(o)) return false;
  const auto& children = o.transform()->children();
  for (size_t i = 0; i < children.size(); ++i) {
    if (!VisitDepthFirst(*children[i]->gameObject(), includeInactive, visit)) return false;
  }
  return true;
}
}  // namespace

void VisitLoadedObjects(bool includeInactive, const std::function<bool(GameObject&)>& visit) {
  Engine* e = Engine::Current();
  if (!e) return;
  // ForEachLoadedScene cannot be stopped, so once visit has said no this flag makes the remaining
  // scenes pass without a visit.
  bool going = true;
  e->scenes().ForEachLoadedScene([&](Scene& scene) {
    if (!going) return;
    for (GameObject* root : scene.rootObjects()) {
      if (!VisitDepthFirst(*root, includeInactive, visit)) {
        going = false;
        return;
      }
    }
  });
}

}  // namespace detail

}  // namespace eng
