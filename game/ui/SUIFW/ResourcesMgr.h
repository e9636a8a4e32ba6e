#pragma once
// Loads resources (optionally keeping them in its own cache) and clones templates.

#include <map>
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/core/Core.h"

namespace velmora::SUIFW {

class ResourcesMgr : public eng::Component {
 public:
  static void Reflect(eng::Reflector&) {}
  static constexpr const char* kObjectName = "_ResourceMgr";

  // The manager, on an object "_ResourceMgr" made when there is none.
  static ResourcesMgr& GetInstance();

  template <typename T>
  std::shared_ptr<T> LoadResource(const std::string& path, bool cache) {
    return std::static_pointer_cast<T>(LoadResource(typeid(T), path, cache));
  }
  std::shared_ptr<eng::Resource> LoadResource(const std::type_info& type, const std::string& path, bool cache);
  // A new instance of the template at `path` (under `parent`, if given), named
  // "<template root>(Clone)"; null (logged) when the template is missing or the instance fails.
  eng::GameObject* LoadAsset(const std::string& path, bool cache, eng::Transform* parent = nullptr);

  size_t CacheCount() const { return _ht.size(); }

 private:
  std::map<std::string, std::shared_ptr<eng::Resource>> _ht;
  static inline eng::Ref<ResourcesMgr> _instance;
};

}  // namespace velmora::SUIFW
