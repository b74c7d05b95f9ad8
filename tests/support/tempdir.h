// A fresh temporary directory that becomes the current directory for the
// life of the object; the old current directory is restored afterwards.
#pragma once

#include <filesystem>
#include <string>

namespace test_support {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& Path() const { return path_; }
  // Writes a file (relative to the directory) with the given bytes.
  void WriteFile(const std::string& relative, const std::string& bytes) const;
  std::string ReadFile(const std::string& relative) const;

 private:
  std::filesystem::path path_;
  std::filesystem::path old_;
};

}  // namespace TESTSUPPORT
