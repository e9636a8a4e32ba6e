/*
 * Finds, loads and caches resources by type and path. A load tries the cache, then runs the loader
 * registered for the type and stores what it returns. Failed loads are mostly stored too, as null,
 * so they are not retried until the cache is cleaned. Loaders receive this object and can load
 * nested resources through it; the stack of running loads stops cycles and runaway depth. Each
 * distinct error is logged once until the cache is cleaned.
 */
#include "engine/core/Resources.h"

#include "engine/log/Log.h"
#include "engine/platform/RegularFile.h"

#include <algorithm>
#include <filesystem>

namespace eng {

namespace {
uint32_t g_nextResourceId = 1;

// Resource paths come from data; keep them inside the roots.
bool SafeResourcePath(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
      path.find(':') != std::string_view::npos || path.find('\0') != std::string_view::npos) {
    return false;
  }
  size_t start = 0;
  while (start <= path.size()) {
    // When no slash is left, end becomes path.size(), so the last part is checked too and the loop
    // then stops. Only a whole ".." part is refused: "a/../b" fails, "a..b" passes.
    const size_t end = std::min(path.find('/', start), path.size());
    const std::string_view part = path.substr(start, end - start);
    if (part == "..") return false;
    start = end + 1;
  }
  return true;
}
}  // namespace

Resource::Resource() : _id(g_nextResourceId++) {}

Resources::Resources() = default;
Resources::~Resources() = default;

void Resources::SetSearchRoots(std::vector<std::string> roots) { _roots = std::move(roots); }

void Resources::AddSearchRoot(std::string root, bool first) {
  if (first) {
    _roots.insert(_roots.begin(), std::move(root));
  } else {
    _roots.push_back(std::move(root));
  }
}

void Resources::RegisterUntyped(std::type_index type, UntypedLoader loader) {
  _loaders[type] = std::move(loader);
}

bool Resources::HasLoader(std::type_index type) const { return _loaders.count(type) != 0; }

std::string Resources::ResolveFile(std::string_view path,
                                   std::initializer_list<std::string_view> extensions) const {
  if (!SafeResourcePath(path)) return {};
  std::error_code ec;
  for (const std::string& root : _roots) {
    // Roots outrank extensions: with roots A and B and extensions .x and .y, A/f.y is chosen over
    // B/f.x.
    for (std::string_view ext : extensions) {
      std::string file = root;
      if (!file.empty() && file.back() != '/') file += '/';
      file.append(path);
      file.append(ext);
      // The error_code overload does not throw on a file system error; the candidate just counts
      // as not found.
      if (std::filesystem::is_regular_file(file, ec)) return file;
    }
  }
  return {};
}

bool Resources::ReadFile(const std::string& file, std::string& out) {
  return ReadRegularFile(file, kMaxResourceFileBytes, out).ok();
}
bool Resources::ReadFile(const std::string& file, std::vector<uint8_t>& out) {
  return ReadRegularFile(file, kMaxResourceFileBytes, out).ok();
}

void Resources::ReportError(std::string_view path, std::string_view message) {
  std::string key(path);
  key += '\n';
  key.append(message);
  if (std::find(_reported.begin(), _reported.end(), key) != _reported.end()) return;
  _reported.push_back(std::move(key));
  Log::Error("Resource error: ", path, ": ", message);
}

std::shared_ptr<Resource> Resources::LoadUntyped(std::type_index type, std::string_view path) {
  auto key = std::make_pair(type, std::string(path));
  if (auto it = _cache.find(key); it != _cache.end()) return it->second;
  auto loader = _loaders.find(type);
  if (loader == _loaders.end()) {
    ReportError(path, "no loader is registered for this resource type");
    _cache.emplace(std::move(key), nullptr);
    return nullptr;
  }
  if (!SafeResourcePath(path)) {
    ReportError(path, "not a resource path (empty, absolute, or climbing out with \"..\")");
    _cache.emplace(std::move(key), nullptr);
    return nullptr;
  }
  if (std::find(_loading.begin(), _loading.end(), key) != _loading.end()) {
    ReportError(path, "refers to itself (a template that contains itself)");
    // Null is not cached here, because the outer load of the same key is still running and will
    // store its own result.
    return nullptr;
  }
  if (_loading.size() >= 32) {
    ReportError(path, "resources nest more than 32 deep");
    // Not cached either: the limit depends on how deep this request sits, and the same path may
    // load from a shallower one.
    return nullptr;
  }
  _loading.push_back(key);
  std::shared_ptr<Resource> resource = loader->second(key.second, *this);
  _loading.pop_back();
  if (resource) resource->_path = key.second;
  _cache[std::move(key)] = resource;
  return resource;
}

// Replaces any cached entry for the key; code that already holds the old resource keeps it. Adding
// null makes later loads of the path return null.
void Resources::AddUntyped(std::type_index type, std::string_view path,
                           std::shared_ptr<Resource> resource) {
  if (resource) resource->_path = std::string(path);
  _cache[std::make_pair(type, std::string(path))] = std::move(resource);
}

void Resources::UnloadUnused() {
  for (auto it = _cache.begin(); it != _cache.end();) {
    // A count of 1 means only the cache holds the resource. A resource held by another cached one
    // may survive this pass, if it is visited before its holder is erased, and go on the next
    // call. Dropping null entries lets failed loads be tried again.
    if (!it->second || it->second.use_count() == 1) {
      it = _cache.erase(it);
    } else {
      ++it;
    }
  }
  _reported.clear();
}

// Resources still in use live on with their holders, but the next load of the same path builds a
// second instance.
void Resources::Clear() {
  _cache.clear();
  _reported.clear();
}

}  // namespace eng
