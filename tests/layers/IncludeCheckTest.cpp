/*
 * Runs the include check on small source trees written to the temp folder and compares the
 * described problems, text and order, with the expected list. Each Case carries its own graph and
 * files; the fixture writes them out, and the test body checks and deletes them. A separate test
 * covers reading the JSON graph.
 */
#include "tests/layers/IncludeCheck.h"

#include <gtest/gtest.h>

#include <fstream>

namespace velmora::layers {
namespace {

namespace fs = std::filesystem;

struct File {
  std::string path;
  std::string text;
};

// The name serves as both the temp folder suffix and the gtest parameter name, so it must be
// unique and hold only letters, digits and underscores.
struct Case {
  const char* name;
  std::vector<Library> libraries;
  std::vector<File> files;
  std::vector<std::string> problems;  // Describe() of each, in order
};

// base <- mid <- top, and top's gl/ subfolder a library of its own above top.
std::vector<Library> Layers() {
  // "SomeLib::Target" names no entry here, so the walk over the links has to skip it.
  return {{"base", "g/base", {}},
          {"mid", "g/mid", {"base", "SomeLib::Target"}},
          {"top", "g/top", {"mid"}},
          {"top_gl", "g/top/gl", {"top"}}};
}

class IncludeCheckTest : public ::testing::TestWithParam<Case> {
 protected:
  fs::path MakeTree(const Case& c) {
    fs::path root = fs::temp_directory_path() / ("velmora_include_check_" + std::string(c.name));
    // Clears what an interrupted earlier run may have left, since a stray file would be checked
    // too.
    fs::remove_all(root);
    for (const File& f : c.files) {
      fs::create_directories((root / f.path).parent_path());
      // The temporary stream closes at the end of the statement, so the text is on disk before the
      // check reads it.
      std::ofstream(root / f.path) << f.text;
    }
    return root;
  }
};

TEST_P(IncludeCheckTest, ReportsEveryIncludeAgainstTheLinks) {
  const Case& c = GetParam();
  const fs::path root = MakeTree(c);
  const std::vector<Problem> problems = CheckIncludes({root, c.libraries}, {"g"});
  std::vector<std::string> described;
  for (const Problem& p : problems) described.push_back(Describe(p));
  // EXPECT rather than ASSERT lets a failing case go on to delete its tree.
  EXPECT_EQ(described, c.problems);
  fs::remove_all(root);
}

// In the first case T.cpp may include B.h because top reaches base through mid, and
// "nlohmann/json.hpp" is ignored as no file of the tree. In the second, "gl/G.h" is found beside
// T.cpp and belongs to top_gl, which links top but not the other way round. In the third, A.h adds
// no problem, as a does link b; the circle faults come before the file fault.
INSTANTIATE_TEST_SUITE_P(
    Trees, IncludeCheckTest,
    ::testing::Values(
        Case{"downward_direct_and_through_links",
             Layers(),
             {{"g/base/B.h", "#pragma once\n#include <vector>\n#include \"nlohmann/json.hpp\"\n"},
              {"g/mid/M.h", "#include \"g/base/B.h\"\n"},
              {"g/top/T.cpp", "#include \"g/mid/M.h\"\n  #  include \"g/base/B.h\"\n"},
              {"g/top/gl/G.cpp", "#include \"g/top/T.h\"\n#include \"G.h\"\n"},
              {"g/top/gl/G.h", ""},
              {"g/top/T.h", ""}},
             {}},
        Case{"upward_and_into_a_subfolder_library",
             Layers(),
             {{"g/base/B.cpp", "// the base\n#include \"g/base/B.h\"\n#include \"g/mid/M.h\"\n"},
              {"g/base/B.h", ""},
              {"g/mid/M.h", "#include \"g/top/gl/G.h\"\n"},
              {"g/top/T.cpp", "\n\n#include \"gl/G.h\"\n"},
              {"g/top/gl/G.h", ""}},
             {"g/base/B.cpp:3: includes \"g/mid/M.h\" of mid, which base does not link",
              "g/mid/M.h:1: includes \"g/top/gl/G.h\" of top_gl, which mid does not link",
              "g/top/T.cpp:3: includes \"gl/G.h\" of top_gl, which top does not link"}},
        Case{"circle_and_a_file_of_no_library",
             {{"a", "g/a", {"b"}}, {"b", "g/b", {"a"}}},
             {{"g/a/A.h", "#include \"g/b/B.h\"\n"}, {"g/b/B.h", ""}, {"g/loose/L.h", ""}},
             {"library a links itself through its own links (a circle)",
              "library b links itself through its own links (a circle)",
              "g/loose/L.h: belongs to no library (no library folder holds it)"}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(IncludeCheckGraph, ReadsTheGraphCMakeWritesAndRefusesABrokenOne) {
  const fs::path file = fs::temp_directory_path() / "velmora_include_check_graph.json";
  std::ofstream(file) << R"({"root": "/r", "libraries": [{"name": "x", "dir": "g/x", "links": ["y"]}]})";
  const LibraryGraph graph = ReadLibraryGraph(file);
  EXPECT_EQ(graph.root, fs::path("/r"));
  // Stops here on a wrong size, as the next lines index the first element.
  ASSERT_EQ(graph.libraries.size(), 1u);
  EXPECT_EQ(graph.libraries[0].dir, "g/x");
  EXPECT_EQ(graph.libraries[0].links, std::vector<std::string>{"y"});
  // Opening the stream again truncates the file, so only the broken text remains. After the
  // removal below, the same call must throw for a missing file.
  std::ofstream(file) << "{not json";
  EXPECT_THROW(ReadLibraryGraph(file), std::runtime_error);
  fs::remove(file);
  EXPECT_THROW(ReadLibraryGraph(file), std::runtime_error);
}

}  // namespace
}  // namespace velmora::layers
