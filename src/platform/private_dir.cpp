// A private scratch directory of the run.
#include "platform/private_dir.h"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <unistd.h>

#include "platform/dos_files.h"

namespace private_dir {

// Absolute and relative paths part ways here: "/tmp/a" becomes "C:\tmp\a", while "a/b" becomes
// "a\b" without a drive, and an empty path stays empty.
std::string DosNameOfHostPath(const std::string& path) {
  std::string name = path;
  for (char& c : name)
    if (c == '/') c = '\\';
  if (!name.empty() && name[0] == '\\') name.insert(0, "C:");
  return name;
}

std::string Create(int16_t& err) {
  err = 0;
  const char* base = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset. Trailing slashes are then stripped down to one character at
  // the least.
  std::string pattern = base != nullptr && *base != '\0' ? base : "/tmp";
  while (pattern.size() > 1 && pattern.back() == '/') pattern.pop_back();
  pattern += "/karto-XXXXXX";
  // mkdtemp writes the chosen name over the X's in place, so pattern holds the real path
  // afterwards.
  if (mkdtemp(pattern.data()) == nullptr) {
    err = dos::ErrorFromErrno(errno);
    return "";
  }
  return DosNameOfHostPath(pattern);
}

void Remove(const std::string& dos_name) {
  // Create returns an empty name on failure, so its result can be passed here unchecked.
  if (dos_name.empty()) return;
  int16_t err = 0;
  const std::string path = dos::HostPath(dos_name, err);
  if (err != 0 || path.empty()) return;
  if (DIR* dir = opendir(path.c_str())) {
    while (const dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      unlink((path + "/" + name).c_str());
    }
    closedir(dir);
  }
  // rmdir takes only an empty directory, hence the unlinking first.
  rmdir(path.c_str());
}

}  // namespace private_dir
