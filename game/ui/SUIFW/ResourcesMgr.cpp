/*
 * Fetches resources by path from the engine and builds scene objects from templates. LoadAsset
 * gets its template through LoadResource, so both share the path cache and the logged null on a
 * miss. The manager itself is a component that GetInstance finds or makes on demand.
 */
#include "game/ui/SUIFW/ResourcesMgr.h"

#include <typeindex>

#include "engine/log/Log.h"

namespace velmora::SUIFW {

ResourcesMgr& ResourcesMgr::GetInstance() {
  if (!_instance) {
    // A manager already in the scene is taken over before a new one is made.
    if (auto* found = eng::Object::FindObjectOfType<ResourcesMgr>(true)) {
      _instance = found;
    } else {
      eng::GameObject* object = eng::GameObject::Create(kObjectName);
      eng::Object::DontDestroyOnLoad(object);
      _instance = object->AddComponent<ResourcesMgr>();
    }
  }
  return *_instance.Get();
}

std::shared_ptr<eng::Resource> ResourcesMgr::LoadResource(const std::type_info& type, const std::string& path,
                                                          bool cache) {
  // The lookup runs even when cache is false; that flag only decides whether a fresh load is kept.
  // A failed load is not stored, so the next call tries again.
  if (auto it = _ht.find(path); it != _ht.end()) return it->second;
  std::shared_ptr<eng::Resource> resource =
      eng::Engine::Current()->resources().LoadUntyped(std::type_index(type), path);
  if (!resource) {
    eng::Log::Error(eng::detail::DemangledName(type), "/GetInstance()/TResource 提取的资源找不到，请检查。 path=", path);
    return nullptr;
  }
  if (cache) _ht[path] = resource;
  return resource;
}

eng::GameObject* ResourcesMgr::LoadAsset(const std::string& path, bool cache, eng::Transform* parent) {
  auto tmpl = LoadResource<eng::Template>(path, cache);
  if (!tmpl) return nullptr;
  eng::GameObject* clone = eng::Object::Instantiate(*tmpl, parent);
  if (clone == nullptr) {
    eng::Log::Error(eng::detail::DemangledName(typeid(eng::GameObject)), "/LoadAsset()/克隆资源不成功，请检查。 path=", path);
    return nullptr;
  }
  clone->SetName(clone->name() + "(Clone)");
  return clone;
}

}  // namespace velmora::SUIFW
