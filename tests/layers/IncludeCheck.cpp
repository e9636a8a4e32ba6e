/*
 * Loads a library graph from JSON and compares the quoted includes of a source tree with the links
 * in that graph. CheckIncludes drives a Checker, which looks for circles first, then reads the
 * collected files one by one. For each include it resolves the target to a path from the root,
 * finds the owning library by folder, and looks for that library among those the including one can
 * reach. Findings gather in one vector of Problem, which Describe turns into text.
 */
#include "tests/layers/IncludeCheck.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <regex>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace velmora::layers {

namespace fs = std::filesystem;

LibraryGraph ReadLibraryGraph(const fs::path& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error("cannot open the library graph " + file.string());
  // With exceptions off, a syntax error gives a discarded value, so broken JSON and a missing
  // top-level key end in the same runtime_error.
  const nlohmann::json json = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
  if (json.is_discarded() || !json.contains("root") || !json.contains("libraries")) {
    throw std::runtime_error("the library graph " + file.string() + " is not valid");
  }
  LibraryGraph graph;
  graph.root = json.at("root").get<std::string>();
  for (const auto& entry : json.at("libraries")) {
    graph.libraries.push_back(
        {entry.at("name").get<std::string>(), entry.at("dir").get<std::string>(),
         entry.at("links").get<std::vector<std::string>>()});
  }
  return graph;
}

namespace {

class Checker {
 public:
  explicit Checker(const LibraryGraph& graph) : _graph(graph) {
    // The map points into graph.libraries, so the graph must outlive the Checker and its vector
    // must not change meanwhile. When two entries share a name, the later one wins.
    for (const Library& lib : graph.libraries) _byName[lib.name] = &lib;
  }

  // The library owning `relative` (a path from the root): the deepest library folder above it.
  const Library* Owner(const std::string& relative) const {
    const Library* best = nullptr;
    for (const Library& lib : _graph.libraries) {
      // The slash keeps "g/top" from claiming "g/topaz/X.h". For "g/top/gl/G.h" both "g/top/" and
      // "g/top/gl/" match, and the longer folder wins whatever the order of the list.
      const std::string prefix = lib.dir + "/";
      if (relative.compare(0, prefix.size(), prefix) == 0 && (!best || lib.dir.size() > best->dir.size())) {
        best = &lib;
      }
    }
    return best;
  }

  // Every library `name` links, directly or through others.
  const std::set<std::string>& Reach(const std::string& name) {
    auto found = _reach.find(name);
    if (found != _reach.end()) return found->second;
    // The start is not put in the set, so a library shows up in its own reach only when some chain
    // of links leads back to it. CheckCycles relies on this.
    std::set<std::string> reach;
    std::vector<std::string> stack{name};
    while (!stack.empty()) {
      const std::string next = stack.back();
      stack.pop_back();
      auto lib = _byName.find(next);
      if (lib == _byName.end()) continue;
      for (const std::string& link : lib->second->links) {
        // Only a first insert is pushed, which ends the walk even when the links form a circle.
        if (_byName.count(link) && reach.insert(link).second) stack.push_back(link);
      }
    }
    // Cached per name; the returned reference stays valid as later names are added, because
    // std::map does not move its elements.
    return _reach[name] = std::move(reach);
  }

  void CheckCycles(std::vector<Problem>& problems) {
    for (const Library& lib : _graph.libraries) {
      // Each library on a circle gets its own problem: a and b linking each other give two. One
      // that merely links into the circle gets none.
      if (Reach(lib.name).count(lib.name)) {
        problems.push_back({"", 0, "library " + lib.name + " links itself through its own links (a circle)"});
      }
    }
  }

  void CheckFile(const fs::path& path, std::vector<Problem>& problems) {
    // The generic form has forward slashes on every platform, as the prefix match in Owner needs.
    const std::string relative = fs::relative(path, _graph.root).generic_string();
    const Library* owner = Owner(relative);
    if (owner == nullptr) {
      problems.push_back({relative, 0, "belongs to no library (no library folder holds it)"});
      return;
    }
    // Angle-bracket includes do not match, nor does a line starting with "//". Spaces around the #
    // are accepted.
    static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::ifstream in(path);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
      ++number;
      std::smatch match;
      if (!std::regex_search(line, match, include)) continue;
      const std::string target = Resolve(path, match[1].str());
      if (target.empty()) continue;  // not a file of this tree
      const Library* header = Owner(target);
      // A header without an owner is passed over here; it gets its own problem when CheckFile is
      // run on it.
      if (header == nullptr || header == owner) continue;
      if (Reach(owner->name).count(header->name)) continue;
      problems.push_back({relative, number,
                          "includes \"" + match[1].str() + "\" of " + header->name + ", which " + owner->name +
                              " does not link"});
    }
  }

 private:
  // The included file as a path from the root, or empty when it is none of the tree's files.
  std::string Resolve(const fs::path& from, const std::string& name) const {
    const fs::path fromRoot = _graph.root / name;
    // The root is tried before the including file's folder, so a name found in both places counts
    // as the one under the root.
    if (fs::is_regular_file(fromRoot)) return fs::relative(fromRoot, _graph.root).generic_string();
    const fs::path beside = from.parent_path() / name;
    if (fs::is_regular_file(beside)) return fs::relative(fs::weakly_canonical(beside), _graph.root).generic_string();
    return {};
  }

  const LibraryGraph& _graph;
  std::map<std::string, const Library*> _byName;
  std::map<std::string, std::set<std::string>> _reach;
};

bool IsSource(const fs::path& path) {
  const std::string ext = path.extension().string();
  return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".inl";
}

}  // namespace

std::vector<Problem> CheckIncludes(const LibraryGraph& graph, const std::vector<std::string>& folders) {
  Checker checker(graph);
  std::vector<Problem> problems;
  checker.CheckCycles(problems);
  std::vector<fs::path> files;
  for (const std::string& folder : folders) {
    const fs::path dir = graph.root / folder;
    if (!fs::is_directory(dir)) {
      problems.push_back({"", 0, "no folder " + folder + " under " + graph.root.string()});
      continue;
    }
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
      if (entry.is_regular_file() && IsSource(entry.path())) files.push_back(entry.path());
    }
  }
  // Directory iteration has no specified order; sorting makes the report the same from run to run.
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) checker.CheckFile(file, problems);
  return problems;
}

std::string Describe(const Problem& problem) {
  if (problem.file.empty()) return problem.text;
  if (problem.line == 0) return problem.file + ": " + problem.text;
  return problem.file + ":" + std::to_string(problem.line) + ": " + problem.text;
}

}  // namespace velmora::layers
