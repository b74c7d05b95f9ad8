// Shared pieces of the fuzz targets: a private working directory, a check
// that stops the run with a readable reason, and small text helpers.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace fuzz {

// A property that must hold; libFuzzer saves the input that broke it.
#define FUZZCHECK(cond, ...)                                              \
  do {                                                                    \
    if (!(cond)) {                                                        \
      std::fprintf(stderr, "property failed at %s:%d: %s\n  ", __FILE__, \
                   __LINE__, #cond);                                      \
      std::fprintf(stderr, __VA_ARGS__);                                  \
      std::fprintf(stderr, "\n");                                         \
      fuzz::LeaveScratchDir();                                               \
      std::abort();                                                       \
    }                                                                     \
  } while (0)

// A private scratch directory under the system temp directory. Each run of
// a target enters it and leaves it again, so that libFuzzer's own paths
// (corpus, crash files) stay relative to where it was started.
inline std::string& ScratchDir() {
  static std::string dir;
  return dir;
}
inline std::string& HomeDir() {
  static std::string dir;
  return dir;
}

inline void MakeScratchDir() {
  // An 8.3 name: a long one would be reached through an alias whose number
  // depends on what else the temporary directory holds at the moment.
  std::string templ = (std::filesystem::temp_directory_path() / "KFXXXXXX").string();
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) {
    std::perror("fuzz scratch directory");
    std::abort();
  }
  ScratchDir() = buf.data();
  HomeDir() = std::filesystem::current_path().string();
  // Removed at a normal exit so repeated runs do not fill the temp directory.
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(ScratchDir(), ec);
  });
}

inline void LeaveScratchDir() {
  if (!HomeDir().empty() && chdir(HomeDir().c_str()) != 0) std::perror("fuzz home directory");
}

struct ScratchDirGuard {
  ScratchDirGuard() {
    if (chdir(ScratchDir().c_str()) != 0) {
      std::perror("fuzz scratch directory");
      std::abort();
    }
  }
  ~ScratchDirGuard() { LeaveScratchDir(); }
  ScratchDirGuard(const ScratchDirGuard&) = delete;
  ScratchDirGuard& operator=(const ScratchDirGuard&) = delete;
};

inline void WriteBytes(const std::string& path, const uint8_t* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Splits a text written with CR LF line ends; a remainder without its line
// end comes back as the last element with *tail set.
inline std::vector<std::string> SplitCrLfLines(const std::string& text, std::string* tail) {
  std::vector<std::string> lines;
  size_t pos = 0;
  for (;;) {
    size_t e = text.find("\r\n", pos);
    if (e == std::string::npos) break;
    lines.emplace_back(text, pos, e - pos);
    pos = e + 2;
  }
  if (tail) *tail = text.substr(pos);
  return lines;
}

// Lines as a text reader sees them: ended by LF or CR LF, the last one
// possibly without its end.
inline std::vector<std::string> SplitSourceLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t e = text.find('\n', pos);
    size_t end = e == std::string::npos ? text.size() : e;
    size_t len = end - pos;
    if (e != std::string::npos && len > 0 && text[end - 1] == '\r') --len;
    lines.emplace_back(text, pos, len);
    if (e == std::string::npos) break;
    pos = e + 1;
  }
  return lines;
}

}  // namespace fuzz
