// File name validation.
#include "ui/file_name_check.h"

#include "cobol/data_entry.h"
#include "platform/dos_files.h"

namespace {

// Characters an 8.3 file part may hold once upper-cased.
bool ISVALIDFILENAME_CHAROK(unsigned char c) {
  if ((c >= '0' && c <= '9') || (c >= '@' && c <= 'Z')) return true;
  switch (c) {
    case '!': case '#': case '$': case '%': case '&': case '\'': case '(': case ')':
    case '-': case '.': case '^': case '_': case '{': case '}': case '~':
      return true;
    default:
      return false;
  }
}

bool ISVALIDFILENAME_SHAPEOK(const std::string& part) {
  const std::size_t DECIMALLOC = part.find('.');
  if (DECIMALLOC == std::string::npos) return part.size() <= 8;
  if (DECIMALLOC == 0) return false;
  if (part.find('.', DECIMALLOC + 1) != std::string::npos) return false;
  if (DECIMALLOC > 8) return false;
  return part.size() - DECIMALLOC - 1 <= 3;
}

// The directory part must name a plain directory. A bare drive stands for a
// directory of that drive, which exists whenever the drive does.
bool ISVALIDFILENAME_DIRECTORYOK(const std::string& DATEST) {
  if (DATEST.empty() || DATEST == "\\") return true;
  if (DATEST.size() == 2 && DATEST[1] == ':') {
    int16_t err = 0;
    DOSFS::HOSTPATH(DATEST, err);
    return err == 0;
  }
  DOSFS::SEARCH search;
  DOSFS::DTARECORD hit;
  if (DOSFS::FINDFIRST(DATEST, DOSFS::ATTRDIRECTORY, search, hit) != 0) return false;
  uint8_t attr = 0;
  if (DOSFS::GETATTRIBUTE(DATEST, attr) != 0) return false;
  return attr == DOSFS::ATTRDIRECTORY;
}

}  // namespace

int16_t ISVALIDFILENAME(const std::string& INNAME) {
  if (INNAME.empty()) return FALSE;
  if (INNAME.find_first_not_of(' ') == std::string::npos) return FALSE;
  if (INNAME.back() == ':' || INNAME.back() == '\\') return FALSE;
  if (INNAME.find("\\\\") != std::string::npos) return FALSE;

  std::string WORKNAME = UPCASE(INNAME);
  WORKNAME = WORKNAME.substr(WORKNAME.find_first_not_of(' '));
  WORKNAME.erase(WORKNAME.find_last_not_of(' ') + 1);
  const std::size_t SEP = WORKNAME.find_last_of(":\\");
  const std::size_t FILESTART = SEP == std::string::npos ? 0 : SEP + 1;

  if (WORKNAME.find('\\') != std::string::npos) {
    const std::string DATEST = WORKNAME.substr(0, SEP);
    if (!ISVALIDFILENAME_DIRECTORYOK(DATEST)) return FALSE;
  }

  WORKNAME = WORKNAME.substr(FILESTART);
  for (char c : WORKNAME)
    if (!ISVALIDFILENAME_CHAROK(static_cast<unsigned char>(c))) return FALSE;
  if (!ISVALIDFILENAME_SHAPEOK(WORKNAME)) return FALSE;

  // The existence test sees the name exactly as given.
  DOSFS::SEARCH search;
  DOSFS::DTARECORD hit;
  int16_t DATESTERROR2 = DOSFS::FINDFIRST(INNAME, 0, search, hit);
  if (DATESTERROR2 == 0) return TRUE;
  if (DATESTERROR2 != DOSFS::ERRFILENOTFOUND) return FALSE;
  DATESTERROR2 = DOSFS::FINDFIRST(INNAME, DOSFS::ATTRDIRECTORY, search, hit);
  if (DATESTERROR2 == 0) return FALSE;
  if (DATESTERROR2 != DOSFS::ERRFILENOTFOUND) return FALSE;
  return TRUE;
}

bool FINDORDINARYFILE(const std::string& name) {
  DOSFS::SEARCH search;
  DOSFS::DTARECORD hit;
  return DOSFS::FINDFIRST(name, 0, search, hit) == 0;
}
