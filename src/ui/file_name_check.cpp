// File name validation.
#include "ui/file_name_check.h"

#include "cobol/data_entry.h"
#include "platform/dos_files.h"

namespace {

// Characters an 8.3 file part may hold once upper-cased.
bool IsValidFileNameChar(unsigned char c) {
  // The range from '@' to 'Z' takes in '@' along with the capitals. Lower-case letters fail, so a
  // name has to be upper-cased before it is tested here.
  if ((c >= '0' && c <= '9') || (c >= '@' && c <= 'Z')) return true;
  switch (c) {
    case '!': case '#': case '$': case '%': case '&': case '\'': case '(': case ')':
    case '-': case '.': case '^': case '_': case '{': case '}': case '~':
      return true;
    default:
      return false;
  }
}

// Splits at the first dot: 1 to 8 characters before it, 0 to 3 after it, and no second dot.
// "REPORT.TXT" has its dot at 6 and 10 - 6 - 1 = 3 characters after it, so it passes;
// "TOOLONGNAME.RPT" has its dot at 11 and fails.
bool IsValidNameShape(const std::string& part) {
  const std::size_t dot_pos = part.find('.');
  if (dot_pos == std::string::npos) return part.size() <= 8;
  if (dot_pos == 0) return false;
  if (part.find('.', dot_pos + 1) != std::string::npos) return false;
  if (dot_pos > 8) return false;
  return part.size() - dot_pos - 1 <= 3;
}

// The directory part must name a plain directory. A bare drive stands for a
// directory of that drive, which exists whenever the drive does.
bool IsValidDirectory(const std::string& directory) {
  if (directory.empty() || directory == "\\") return true;
  if (directory.size() == 2 && directory[1] == ':') {
    int16_t err = 0;
    dos::HostPath(directory, err);
    return err == 0;
  }
  dos::DirSearch search;
  dos::DirEntry hit;
  if (dos::FindFirst(directory, dos::kAttrDirectory, search, hit) != 0) return false;
  uint8_t attr = 0;
  if (dos::GetAttribute(directory, attr) != 0) return false;
  return attr == dos::kAttrDirectory;
}

}  // namespace

bool IsValidFileName(const std::string& file_name) {
  if (file_name.empty()) return false;
  if (file_name.find_first_not_of(' ') == std::string::npos) return false;
  if (file_name.back() == ':' || file_name.back() == '\\') return false;
  if (file_name.find("\\\\") != std::string::npos) return false;

  std::string work_name = UpperCase(file_name);
  work_name = work_name.substr(work_name.find_first_not_of(' '));
  work_name.erase(work_name.find_last_not_of(' ') + 1);
  const std::size_t last_separator = work_name.find_last_of(":\\");
  const std::size_t name_start = last_separator == std::string::npos ? 0 : last_separator + 1;

  if (work_name.find('\\') != std::string::npos) {
    const std::string directory = work_name.substr(0, last_separator);
    if (!IsValidDirectory(directory)) return false;
  }

  work_name = work_name.substr(name_start);
  for (char c : work_name)
    if (!IsValidFileNameChar(static_cast<unsigned char>(c))) return false;
  if (!IsValidNameShape(work_name)) return false;

  // The existence test sees the name exactly as given.
  dos::DirSearch search;
  dos::DirEntry hit;
  int16_t find_error = dos::FindFirst(file_name, 0, search, hit);
  if (find_error == 0) return true;
  if (find_error != dos::kErrFileNotFound) return false;
  find_error = dos::FindFirst(file_name, dos::kAttrDirectory, search, hit);
  if (find_error == 0) return false;
  if (find_error != dos::kErrFileNotFound) return false;
  return true;
}

bool HasOrdinaryFile(const std::string& name) {
  dos::DirSearch search;
  dos::DirEntry hit;
  return dos::FindFirst(name, 0, search, hit) == 0;
}

bool IsReadableFile(const std::string& name) {
  if (name.find_first_of("*?") != std::string::npos || !dos::FileExists(name)) return false;
  dos::TextReader reader;
  return reader.Open(name) == 0;
}
