// Name matching against a listing mask.
//
// Input: mask and name separated by the first zero byte. Checked: "*.*"
// takes every name; a mask without wildcards takes a
// name equal to it; letter case of either side and zero bytes at the end of
// the name change nothing.
#include <cstdint>
#include <string>

#include "cobol/data_entry.h"
#include "dir_window/wildcard.h"
#include "fuzz_support.h"

namespace {

std::string LowerCase(const std::string& text) {
  std::string out(text);
  for (char& c : out) c = LowerCaseChar(c);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string all(reinterpret_cast<const char*>(data), size);
  size_t z = all.find('\0');
  std::string mask = z == std::string::npos ? all : all.substr(0, z);
  std::string name = z == std::string::npos ? std::string() : all.substr(z + 1);

  const bool r = MatchWildcard(name, mask);
  FUZZCHECK(MatchWildcard(name, "*.*"), "*.* refused a name");
  FUZZCHECK(MatchWildcard(LowerCase(name), UpperCase(mask)) == r && MatchWildcard(UpperCase(name), LowerCase(mask)) == r,
            "letter case changed the answer for [%s] [%s]", name.c_str(), mask.c_str());
  FUZZCHECK(MatchWildcard(name + std::string(3, '\0'), mask) == r, "zero bytes after the name changed the answer");
  std::string plain = name;
  while (!plain.empty() && plain.back() == '\0') plain.pop_back();
  if (!plain.empty() && plain.find_first_of("*?") == std::string::npos)
    FUZZCHECK(MatchWildcard(plain, plain), "[%s] does not match itself", plain.c_str());
  return 0;
}
