// include-check GRAPH [FOLDER ...]: checks the includes of FOLDERs (default: game engine)
// against the library graph CMake wrote; prints each problem and exits 1 when there is one.
#include <exception>
#include <iostream>

#include "tests/layers/IncludeCheck.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: include-check GRAPH [FOLDER ...]\n";
    return 2;
  }
  std::vector<std::string> folders(argv + 2, argv + argc);
  if (folders.empty()) folders = {"game", "engine"};
  try {
    const velmora::layers::LibraryGraph graph = velmora::layers::ReadLibraryGraph(argv[1]);
    const auto problems = velmora::layers::CheckIncludes(graph, folders);
    for (const auto& problem : problems) std::cout << velmora::layers::Describe(problem) << "\n";
    std::cout << "include check: " << graph.libraries.size() << " libraries, " << problems.size() << " problems\n";
    return problems.empty() ? 0 : 1;
  } catch (const std::exception& e) {
    std::cerr << "include-check: " << e.what() << "\n";
    return 2;
  }
}
