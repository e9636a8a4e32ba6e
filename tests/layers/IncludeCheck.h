#pragma once
// The include check: every #include "..." of a library's sources must name a header of that
// library or of one it links (directly or through others), and the links must not run in a
// circle. The libraries, their folders and links come from the graph CMake writes at configure
// time (build/library-graph.json); a folder's files belong to the library of the deepest folder
// that holds them.

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace velmora::layers {

struct Library {
  std::string name;
  std::string dir;                 // from the repository root, "game/guards"
  std::vector<std::string> links;  // direct links; names that are no library are ignored
};

struct LibraryGraph {
  std::filesystem::path root;
  std::vector<Library> libraries;
};

// One include that breaks the order, or a fault of the graph itself.
struct Problem {
  std::string file;  // from the repository root; empty for a fault of the graph
  int line = 0;
  std::string text;
};

// Reads the JSON graph; throws std::runtime_error on a missing or malformed file.
LibraryGraph ReadLibraryGraph(const std::filesystem::path& file);

// Checks every .h/.cpp under `folders` (from the root, "game" and "engine").
std::vector<Problem> CheckIncludes(const LibraryGraph& graph, const std::vector<std::string>& folders);

// "file:line: text", "file: text" for a whole file, or "text" for a fault of the graph.
std::string Describe(const Problem& problem);

}  // namespace velmora::layers
