// A directory of a benchmark's own, made current while the benchmark runs
// and removed after it: for the work file, the source and the outputs.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <system_error>

struct ScratchDirectory {
  std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::path dir;
  ScratchDirectory() {
    char templ[] = "/tmp/kartobenchXXXXXX";
    dir = mkdtemp(templ);
    std::filesystem::current_path(dir);
  }
  ~ScratchDirectory() {
    std::filesystem::current_path(old);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};
