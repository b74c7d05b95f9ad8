// The file name check, in a directory holding files and subdirectories.
//
// Checked: the answer is TRUE or FALSE; a name it accepts has the shape of
// an 8.3 name (checked here independently: no trailing ":" or "\", no "\\",
// a file part of allowed characters, at most 8 before and 3 after a single
// period that does not come first); nothing is created or removed and the
// current directory stays.
#include <cstdint>
#include <string>

#include "cobol/data_entry.h"
#include "fuzz_dir.h"
#include "platform/dos_files.h"
#include "ui/file_name_check.h"

namespace {

bool IsAllowedChar(unsigned char c) {
  return c == 33 || (c >= 35 && c <= 41) || c == 45 || c == 46 || (c >= 48 && c <= 57) || (c >= 64 && c <= 90) ||
         c == 94 || c == 95 || c == 123 || c == 125 || c == 126;
}

// The shape rules alone, without the directory and existence tests.
bool HasValidShape(const std::string& name) {
  if (name.empty() || name.find_first_not_of(' ') == std::string::npos) return false;
  char last = name.back();
  if (last == ':' || last == '\\') return false;
  if (name.find("\\\\") != std::string::npos) return false;
  size_t b = name.find_first_not_of(' '), e = name.find_last_not_of(' ');
  std::string work = UpperCase(name.substr(b, e - b + 1));
  size_t sep = work.find_last_of(":\\");
  std::string file = sep == std::string::npos ? work : work.substr(sep + 1);
  for (unsigned char c : file)
    if (!IsAllowedChar(c)) return false;
  size_t dot = file.find('.');
  if (dot == std::string::npos) return file.size() <= 8;
  if (dot == 0 || file.find('.', dot + 1) != std::string::npos) return false;
  return dot <= 8 && file.size() - dot - 1 <= 3;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::MakeScratchDir();
  fuzz::MakeTree();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ScratchDirGuard scratch;
  std::string name(reinterpret_cast<const char*>(data), size);
  std::set<std::string> before = fuzz::ListTree();
  std::string cwd = dos::CurrentDirectory();
  const bool r = IsValidFileName(name);
  if (r) FUZZCHECK(HasValidShape(name), "accepted [%s]", name.c_str());
  (void)HasOrdinaryFile(name);
  FUZZCHECK(dos::CurrentDirectory() == cwd, "current directory changed");
  FUZZCHECK(fuzz::ListTree() == before, "the name check changed the directory");
  return 0;
}
