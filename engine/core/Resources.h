#pragma once
// Resources by path. A path has no extension ("Json/TableText", "Prefab/Guard/Patrol") and
// resolves under the search roots, first root first (assets/ by default; a test or tool may
// put its own folder in front). Each resource type has a loader; other modules register
// theirs (meshes, textures, clips, fonts, materials). Loaded resources are cached per type and
// path; a failed load is reported once and yields nullptr from then on.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

namespace eng {

class Resources;

class Resource {
 public:
  virtual ~Resource() = default;
  // The resource path it was loaded from (empty for resources made by code).
  const std::string& path() const { return _path; }
  // Unique within the process; a stable key for pools.
  uint32_t id() const { return _id; }

 protected:
  Resource();

 private:
  friend class Resources;
  std::string _path;
  uint32_t _id;
};

// A text file: .json, .txt or .bytes.
class TextAsset final : public Resource {
 public:
  explicit TextAsset(std::string text) : _text(std::move(text)) {}
  const std::string& text() const { return _text; }

 private:
  std::string _text;
};

class Resources {
 public:
  // Gets the resource path and the Resources (to find files and report errors); returns
  // nullptr after calling ReportError when it cannot load.
  template <typename T>
  using Loader = std::function<std::shared_ptr<T>(const std::string& path, Resources& resources)>;

  Resources();
  ~Resources();
  Resources(const Resources&) = delete;
  Resources& operator=(const Resources&) = delete;

  // Load through the current engine's Resources; nullptr without an engine.
  template <typename T>
  static std::shared_ptr<T> Load(std::string_view path);

  template <typename T>
  std::shared_ptr<T> LoadResource(std::string_view path) {
    return std::static_pointer_cast<T>(LoadUntyped(std::type_index(typeid(T)), path));
  }
  std::shared_ptr<Resource> LoadUntyped(std::type_index type, std::string_view path);

  // Replaces any loader of the same type.
  template <typename T>
  void RegisterLoader(Loader<T> loader) {
    RegisterUntyped(std::type_index(typeid(T)),
                    [loader = std::move(loader)](const std::string& path, Resources& r)
                        -> std::shared_ptr<Resource> { return loader(path, r); });
  }
  bool HasLoader(std::type_index type) const;

  // Search roots, first wins.
  const std::vector<std::string>& searchRoots() const { return _roots; }
  void SetSearchRoots(std::vector<std::string> roots);
  void AddSearchRoot(std::string root, bool first = true);

  // The file of `path` with the first extension that exists (extensions with the dot:
  // ".json"), under the first root that has it; empty when none. Paths that climb out of the
  // roots ("..", absolute) are refused.
  std::string ResolveFile(std::string_view path, std::initializer_list<std::string_view> extensions) const;
  // Reads a whole regular file (at most 64 MiB); false when missing, unreadable, too large or
  // not a regular file (a named pipe or device is never opened for a blocking read).
  static bool ReadFile(const std::string& file, std::string& out);
  static bool ReadFile(const std::string& file, std::vector<uint8_t>& out);

  // Logs "Resource error: <path>: <message>" once per path and message.
  void ReportError(std::string_view path, std::string_view message);

  // Puts a resource made by code under a path (tests, generated assets).
  template <typename T>
  void Add(std::string_view path, std::shared_ptr<T> resource) {
    AddUntyped(std::type_index(typeid(T)), path, std::move(resource));
  }
  void AddUntyped(std::type_index type, std::string_view path, std::shared_ptr<Resource> resource);

  // Drops cached resources nobody else holds (and remembered failures).
  void UnloadUnused();
  void Clear();
  size_t cachedCount() const { return _cache.size(); }

 private:
  using UntypedLoader = std::function<std::shared_ptr<Resource>(const std::string&, Resources&)>;
  void RegisterUntyped(std::type_index type, UntypedLoader loader);

  std::vector<std::string> _roots;
  std::map<std::type_index, UntypedLoader> _loaders;
  // nullptr entries remember failures so they are reported once.
  std::map<std::pair<std::type_index, std::string>, std::shared_ptr<Resource>, std::less<>> _cache;
  std::vector<std::pair<std::type_index, std::string>> _loading;  // cycle detection
  std::vector<std::string> _reported;
};

namespace detail {
Resources* CurrentResources();
}

template <typename T>
std::shared_ptr<T> Resources::Load(std::string_view path) {
  Resources* r = detail::CurrentResources();
  return r ? r->LoadResource<T>(path) : nullptr;
}

}  // namespace eng
