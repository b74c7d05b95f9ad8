// The letter-case tables of the code page the program reads and writes.
#include "common/letter_case.h"

#include <array>

namespace {

// Builds two 256-entry tables once, on first use; each conversion here is then a lookup by
// character code. A code without a case partner maps to itself.
struct CaseTables {
  std::array<char, 256> upper;
  std::array<char, 256> lower;
  CaseTables() {
    for (int i = 0; i < 256; ++i) upper[i] = lower[i] = static_cast<char>(i);
    for (int c = 'a'; c <= 'z'; ++c) {
      upper[c] = static_cast<char>(c - 32);
      lower[c - 32] = static_cast<char>(c);
    }
    // Each pair is lower-case code, then upper-case code: upper turns 132 into 142, lower turns
    // 142 into 132.
    const int pairs[7][2] = {{132, 142}, {148, 153}, {129, 154}, {130, 144}, {164, 165}, {134, 143}, {135, 128}};
    for (const auto& p : pairs) {
      upper[p[0]] = static_cast<char>(p[1]);
      lower[p[1]] = static_cast<char>(p[0]);
    }
  }
};

const CaseTables& SharedCaseTables() {
  static const CaseTables kTables;
  return kTables;
}

}  // namespace

// Where char is signed, code 132 would index negatively without the cast.
char UpperCaseChar(char c) { return SharedCaseTables().upper[static_cast<unsigned char>(c)]; }
char LowerCaseChar(char c) { return SharedCaseTables().lower[static_cast<unsigned char>(c)]; }

std::string UpperCase(const std::string& text) {
  std::string out(text);
  for (char& c : out) c = UpperCaseChar(c);
  return out;
}
