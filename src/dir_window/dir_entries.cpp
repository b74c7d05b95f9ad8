#include "dir_window/dir_entries.h"

#include <algorithm>
#include <cstring>

#include "cobol/data_entry.h"
#include "dir_window/wildcard.h"

namespace {

constexpr uint8_t PLAINDIRECTORY = DOSFS::ATTRDIRECTORY;

// The name field of the parent entry that the listing adds outside a root.
const std::string PARENTNAME = "..           ";

uint16_t GET16(const DTATYPE& r, std::size_t at) {
  return static_cast<uint16_t>(r[at] | (r[at + 1] << 8));
}

uint32_t GET32(const DTATYPE& r, std::size_t at) {
  return static_cast<uint32_t>(r[at]) | (static_cast<uint32_t>(r[at + 1]) << 8) |
         (static_cast<uint32_t>(r[at + 2]) << 16) | (static_cast<uint32_t>(r[at + 3]) << 24);
}

// The name up to its first zero byte.
std::string NAMETOZERO(const DTATYPE& r) {
  std::size_t n = 0;
  while (n < DTA::NAMELENGTH && r[DTA::NAME + n] != 0) ++n;
  return std::string(reinterpret_cast<const char*>(r.data() + DTA::NAME), n);
}

// Digits with a comma every three places.
std::string GROUPED(uint32_t value) {
  std::string digits = std::to_string(value);
  std::string out;
  out.reserve(digits.size() + digits.size() / 3);
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return out;
}

// The size column, 10 characters. Sizes that the "##,###,###" form cannot
// hold are shown in megabytes or gigabytes (of 1,000,000 and 1,000,000,000
// bytes) with one decimal, cut rather than rounded so that the figure never
// claims more than the file has. The search reports sizes of 4 GB and more
// as 4,294,967,295, so that value shows as "more than 4.2 GB".
std::string SIZETEXT(uint32_t size) {
  std::string text;
  if (size < 100000000u) {
    text = GROUPED(size);
  } else if (size == 0xFFFFFFFFu) {
    text = ">4.2 GB";
  } else if (size < 1000000000u) {
    const uint32_t tenths = size / 100000u;
    text = std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " MB";
  } else {
    const uint32_t tenths = size / 100000000u;
    text = std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " GB";
  }
  return std::string(10 - text.size(), ' ') + text;
}

void TWODIGITS(std::string& out, std::size_t at, int value) {
  out[at] = static_cast<char>('0' + (value / 10) % 10);
  out[at + 1] = static_cast<char>('0' + value % 10);
}

}  // namespace

std::string DTANAME(const DTATYPE& DTAIN) {
  return std::string(reinterpret_cast<const char*>(DTAIN.data() + DTA::NAME), DTA::NAMELENGTH);
}

void SETDTANAME(DTATYPE& DTAIN, const std::string& NAME) {
  for (std::size_t i = 0; i < DTA::NAMELENGTH; ++i)
    DTAIN[DTA::NAME + i] = static_cast<uint8_t>(i < NAME.size() ? NAME[i] : ' ');
}

void CLEANUPDTAFILENAME(DTATYPE& DTAIN) {
  bool zero = false;
  for (std::size_t i = 0; i < DTA::NAMELENGTH; ++i) {
    if (zero) DTAIN[DTA::NAME + i] = 0;
    if (DTAIN[DTA::NAME + i] == 0) zero = true;
  }
}

void JUSTIFYDTAFILENAME(DTATYPE& DTAIN) {
  const std::string name = NAMETOZERO(DTAIN);
  const std::size_t dot = name.find('.');
  if (dot == std::string::npos) {
    SETDTANAME(DTAIN, name);
    return;
  }
  // The period goes to column 9, whatever the length of the base.
  std::string aligned = name.substr(0, dot);
  if (aligned.size() < 8) aligned.append(8 - aligned.size(), ' ');
  aligned.push_back('.');
  aligned.append(name.substr(dot + 1, 3));
  SETDTANAME(DTAIN, aligned);
}

void BUILDDIRECTORYARRAY(DTAARRAYTYPE& DTAARRAY, int16_t& FILECOUNT, const std::string& MASK, int16_t& LEFTOUT) {
  const std::string UPMASK = UPCASE(MASK);
  FILECOUNT = 0;
  LEFTOUT = 0;

  if (DOSFS::CURRENTDIRECTORY().size() > 3) {
    DTATYPE parent;
    parent.fill(' ');
    parent[DTA::ATTRIBUTE] = PLAINDIRECTORY;
    SETDTANAME(parent, PARENTNAME);
    DTAARRAY[++FILECOUNT] = parent;
  }

  DOSFS::SEARCH search;
  DTATYPE hit;
  const uint8_t mask = DOSFS::ATTRHIDDEN | DOSFS::ATTRDIRECTORY;
  for (int16_t err = DOSFS::FINDFIRST("*.*", mask, search, hit); err == 0; err = DOSFS::FINDNEXT(search, hit)) {
    DTATYPE entry = hit;
    CLEANUPDTAFILENAME(entry);
    const uint8_t attr = entry[DTA::ATTRIBUTE];
    const bool plaindir = attr == PLAINDIRECTORY && entry[DTA::NAME] != '.';
    if (!plaindir && !WILDMATCHFILE(NAMETOZERO(entry), UPMASK)) continue;
    // The array holds the first MAXENTRIES taken; the rest are only counted.
    if (FILECOUNT >= DTA::MAXENTRIES) {
      if (LEFTOUT < INT16_MAX) ++LEFTOUT;
      continue;
    }
    if (attr & DOSFS::ATTRDIRECTORY)
      for (std::size_t i = 0; i < DTA::NAMELENGTH && entry[DTA::NAME + i] != 0; ++i)
        entry[DTA::NAME + i] = static_cast<uint8_t>(LOWCASECHAR(static_cast<char>(entry[DTA::NAME + i])));
    JUSTIFYDTAFILENAME(entry);
    DTAARRAY[++FILECOUNT] = entry;
  }
}

void BUILDDIRECTORYARRAY(DTAARRAYTYPE& DTAARRAY, int16_t& FILECOUNT, const std::string& MASK) {
  int16_t leftout = 0;
  BUILDDIRECTORYARRAY(DTAARRAY, FILECOUNT, MASK, leftout);
}

void SORTDTAARRAY(DTAARRAYTYPE& DTAARRAY, const int16_t& FILECOUNT) {
  if (FILECOUNT < 2) return;
  const int16_t count = std::min(FILECOUNT, DTA::MAXENTRIES);
  std::stable_sort(DTAARRAY.begin() + 1, DTAARRAY.begin() + 1 + count, [](const DTATYPE& a, const DTATYPE& b) {
    return std::memcmp(a.data() + DTA::NAME, b.data() + DTA::NAME, DTA::NAMELENGTH) < 0;
  });
}

void DTATYPETODISPLAYTYPE(const DTATYPE& DTAIN, std::string& DISPLAYOUT) {
  DISPLAYOUT.assign(DTA::DISPLAYWIDTH, ' ');
  const std::string name = DTANAME(DTAIN);
  DISPLAYOUT.replace(0, DTA::NAMELENGTH, name);
  const uint8_t attr = DTAIN[DTA::ATTRIBUTE];
  DISPLAYOUT.replace(14, 10, attr == PLAINDIRECTORY ? std::string("     <DIR>") : SIZETEXT(GET32(DTAIN, DTA::SIZE)));
  if (name == PARENTNAME) {
    DISPLAYOUT.replace(25, 8, "  Parent");
    DISPLAYOUT.replace(34, 6, "Dir   ");
    return;
  }
  int month = 0, day = 0, year = 0, hour = 0, minute = 0;
  DOSFS::UNPACKDATE(GET16(DTAIN, DTA::DATE), month, day, year);
  DOSFS::UNPACKTIME(GET16(DTAIN, DTA::TIME), hour, minute);
  TWODIGITS(DISPLAYOUT, 25, month);
  DISPLAYOUT[27] = '-';
  TWODIGITS(DISPLAYOUT, 28, day);
  DISPLAYOUT[30] = '-';
  TWODIGITS(DISPLAYOUT, 31, year % 100);
  TWODIGITS(DISPLAYOUT, 34, (hour + 11) % 12 + 1);
  DISPLAYOUT[36] = ':';
  TWODIGITS(DISPLAYOUT, 37, minute);
  DISPLAYOUT[39] = hour >= 12 ? 'p' : 'a';
}
