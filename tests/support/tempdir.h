// A fresh temporary directory that becomes the current directory for the
// life of the object; the old current directory is restored afterwards.
#pragma once

#include <filesystem>
#include <string>

namespace test_support {

class TEMPDIR {
 public:
  TEMPDIR();
  ~TEMPDIR();
  TEMPDIR(const TEMPDIR&) = delete;
  TEMPDIR& operator=(const TEMPDIR&) = delete;
  const std::filesystem::path& PATH() const { return path_; }
  // Writes a file (relative to the directory) with the given bytes.
  void WRITEFILE(const std::string& relative, const std::string& bytes) const;
  std::string READFILE(const std::string& relative) const;

 private:
  std::filesystem::path path_;
  std::filesystem::path old_;
};

}  // namespace TESTSUPPORT
