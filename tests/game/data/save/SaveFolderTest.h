#pragma once
// A test whose saves go to a fresh folder under /tmp, removed afterwards; the log's stderr copy is
// off meanwhile, as the cases provoke errors on purpose.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "engine/log/Log.h"

namespace velmora {

class SaveFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/velmora-save-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    eng::Log::SetStderrEnabled(false);
  }
  void TearDown() override {
    std::filesystem::remove_all(dir);
    eng::Log::SetStderrEnabled(true);
  }

  std::filesystem::path dir;
};

}  // namespace velmora
