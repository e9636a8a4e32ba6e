#pragma once
// Where table text comes from. A text source maps a resource path without extension
// ("Json/TableText") to the resource's text, or nothing when there is no such resource.
// FolderTextSource reads <root>/<path>.json; the game may hand the manager any other source
// (the engine's resource loader, an in-memory set for tests).

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace DataModule {

class ITextSource {
 public:
  virtual ~ITextSource() = default;
  virtual std::optional<std::string> LoadText(const std::string& path) = 0;
  // Where `path` was looked for, for error messages (a file name, a resource path).
  virtual std::string Describe(const std::string& path) const { return path; }
  // Why the last LoadText gave nothing ("table file is missing" unless the source knows more).
  virtual std::string LastProblem() const { return "table file is missing"; }
};

// Reads `root` + "/" + path + ".json": a regular file of at most 64 MiB.
class FolderTextSource : public ITextSource {
 public:
  explicit FolderTextSource(std::string root);
  std::optional<std::string> LoadText(const std::string& path) override;
  std::string Describe(const std::string& path) const override;
  std::string LastProblem() const override { return _lastProblem; }
  const std::string& Root() const { return _root; }

 private:
  std::string _root;
  std::string _lastProblem;
};

// Texts held in memory by resource path; counts the reads of each path.
class MemoryTextSource : public ITextSource {
 public:
  MemoryTextSource() = default;
  explicit MemoryTextSource(std::map<std::string, std::string> texts) : _texts(std::move(texts)) {}
  void Set(const std::string& path, std::string text) { _texts[path] = std::move(text); }
  void Remove(const std::string& path) { _texts.erase(path); }
  std::optional<std::string> LoadText(const std::string& path) override;
  int Reads(const std::string& path) const;
  int TotalReads() const { return _totalReads; }

 private:
  std::map<std::string, std::string> _texts;
  std::map<std::string, int> _reads;
  int _totalReads = 0;
};

// Adapts a function, for wiring an existing loader without a new class.
class FunctionTextSource : public ITextSource {
 public:
  using Loader = std::function<std::optional<std::string>(const std::string&)>;
  explicit FunctionTextSource(Loader loader) : _loader(std::move(loader)) {}
  std::optional<std::string> LoadText(const std::string& path) override {
    return _loader ? _loader(path) : std::nullopt;
  }

 private:
  Loader _loader;
};

// The shipped resources folder baked in at build time (the repository's assets/).
std::string DefaultAssetsRoot();

}  // namespace DataModule
