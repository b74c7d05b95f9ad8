// A small directory tree for the targets that look names up: files of
// several kinds and subdirectories, made once inside the scratch directory.
#pragma once

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "fuzz_support.h"

namespace fuzz {

inline void MakeTree() {
  namespace fs = std::filesystem;
  ScratchDirGuard here;
  for (const char* d : {"SUBDIR", "SRC", "MY.DIR", "SRC/DEEP"}) fs::create_directories(d);
  for (const char* f : {"IN.CBL", "PAY.COB", "PAYROLL.CPY", "README", "SRC/A.CBL", "SRC/DEEP/B.CPY",
                        "lower.cbl", "Long Name File.txt", ".hidden"}) {
    std::ofstream(f) << "       01 R PIC X.\n";
  }
  fs::permissions("PAYROLL.CPY", fs::perms::owner_read | fs::perms::group_read, fs::perm_options::replace);
}

// Every entry below the scratch directory, to show that a check made or
// removed nothing.
inline std::set<std::string> ListTree() {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::recursive_directory_iterator(ScratchDir()))
    names.insert(e.path().string());
  return names;
}

}  // namespace fuzz
