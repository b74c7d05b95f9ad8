// Gathering, cleaning, aligning, sorting and formatting directory entries.
#include "dir_window/dir_entries.h"

#include <algorithm>
#include <cstring>

#include "cobol/data_entry.h"
#include "common/little_endian.h"
#include "common/number_text.h"
#include "dir_window/wildcard.h"

namespace {

constexpr uint8_t kPlainDirectory = dos::kAttrDirectory;

// The name field of the parent entry that the listing adds outside a root.
const std::string kParentName = "..           ";

uint16_t ReadUint16(const DirEntryRecord& r, std::size_t at) { return little_endian::Get<uint16_t>(r.data() + at); }

uint32_t ReadUint32(const DirEntryRecord& r, std::size_t at) { return little_endian::Get<uint32_t>(r.data() + at); }

// The name up to its first zero byte.
std::string NameUpToZero(const DirEntryRecord& r) {
  std::size_t n = 0;
  while (n < dir_entry::kNameLength && r[dir_entry::kName + n] != 0) ++n;
  return std::string(reinterpret_cast<const char*>(r.data() + dir_entry::kName), n);
}

// The size column, 10 characters. Sizes that the "##,###,###" form cannot
// hold are shown in megabytes or gigabytes (of 1,000,000 and 1,000,000,000
// bytes) with one decimal, cut rather than rounded so that the figure never
// claims more than the file has. The search reports sizes of 4 GB and more
// as 4,294,967,295, so that value shows as "more than 4.2 GB".
std::string FormatSizeColumn(uint32_t size) {
  std::string text;
  if (size < 100000000u) {
    text = number_text::GroupThousands(size);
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

void PutTwoDigits(std::string& out, std::size_t at, int value) {
  out[at] = static_cast<char>('0' + (value / 10) % 10);
  out[at + 1] = static_cast<char>('0' + value % 10);
}

}  // namespace

std::string DirEntryName(const DirEntryRecord& entry) {
  return std::string(reinterpret_cast<const char*>(entry.data() + dir_entry::kName), dir_entry::kNameLength);
}

void SetDirEntryName(DirEntryRecord& entry, const std::string& name) {
  for (std::size_t i = 0; i < dir_entry::kNameLength; ++i)
    entry[dir_entry::kName + i] = static_cast<uint8_t>(i < name.size() ? name[i] : ' ');
}

void ClearNameAfterZero(DirEntryRecord& entry) {
  bool zero = false;
  for (std::size_t i = 0; i < dir_entry::kNameLength; ++i) {
    if (zero) entry[dir_entry::kName + i] = 0;
    if (entry[dir_entry::kName + i] == 0) zero = true;
  }
}

void AlignDirEntryName(DirEntryRecord& entry) {
  const std::string name = NameUpToZero(entry);
  const std::size_t dot = name.find('.');
  if (dot == std::string::npos) {
    SetDirEntryName(entry, name);
    return;
  }
  // The period goes to column 9, whatever the length of the base.
  std::string aligned = name.substr(0, dot);
  if (aligned.size() < 8) aligned.append(8 - aligned.size(), ' ');
  aligned.push_back('.');
  aligned.append(name.substr(dot + 1, 3));
  SetDirEntryName(entry, aligned);
}

void BuildDirEntryArray(DirEntryList& entries, int16_t& entry_count, const std::string& file_mask, int16_t& left_out) {
  entry_count = 0;
  left_out = 0;
  entries.assign(1, DirEntryRecord{});

  if (dos::CurrentDirectory().size() > 3) {
    DirEntryRecord parent;
    parent.fill(' ');
    parent[dir_entry::kAttribute] = kPlainDirectory;
    SetDirEntryName(parent, kParentName);
    entries.push_back(parent);
    ++entry_count;
  }

  dos::DirSearch search;
  DirEntryRecord hit;
  const uint8_t mask = dos::kAttrHidden | dos::kAttrDirectory;
  for (int16_t err = dos::FindFirst("*.*", mask, search, hit); err == 0; err = dos::FindNext(search, hit)) {
    DirEntryRecord entry = hit;
    ClearNameAfterZero(entry);
    const uint8_t attr = entry[dir_entry::kAttribute];
    const bool plaindir = attr == kPlainDirectory && entry[dir_entry::kName] != '.';
    if (!plaindir && !MatchWildcard(NameUpToZero(entry), file_mask)) continue;
    // The listing holds the first kMaxEntries taken; the rest are only counted.
    if (entry_count >= dir_entry::kMaxEntries) {
      if (left_out < INT16_MAX) ++left_out;
      continue;
    }
    if (attr & dos::kAttrDirectory)
      for (std::size_t i = 0; i < dir_entry::kNameLength && entry[dir_entry::kName + i] != 0; ++i)
        entry[dir_entry::kName + i] = static_cast<uint8_t>(LowerCaseChar(static_cast<char>(entry[dir_entry::kName + i])));
    AlignDirEntryName(entry);
    entries.push_back(entry);
    ++entry_count;
  }
}

void SortDirEntries(DirEntryList& entries) {
  if (entries.size() < 3) return;  // entry 0 and at most one entry
  std::stable_sort(entries.begin() + 1, entries.end(), [](const DirEntryRecord& a, const DirEntryRecord& b) {
    return std::memcmp(a.data() + dir_entry::kName, b.data() + dir_entry::kName, dir_entry::kNameLength) < 0;
  });
}

void FormatDirEntryLine(const DirEntryRecord& entry, std::string& line) {
  line.assign(dir_entry::kDisplayWidth, ' ');
  const std::string name = DirEntryName(entry);
  line.replace(0, dir_entry::kNameLength, name);
  const uint8_t attr = entry[dir_entry::kAttribute];
  line.replace(14, 10, attr == kPlainDirectory ? std::string("     <DIR>") : FormatSizeColumn(ReadUint32(entry, dir_entry::kSize)));
  if (name == kParentName) {
    line.replace(25, 8, "  Parent");
    line.replace(34, 6, "Dir   ");
    return;
  }
  int month = 0, day = 0, year = 0, hour = 0, minute = 0;
  dos::UnpackDate(ReadUint16(entry, dir_entry::kDate), month, day, year);
  dos::UnpackTime(ReadUint16(entry, dir_entry::kTime), hour, minute);
  PutTwoDigits(line, 25, month);
  line[27] = '-';
  PutTwoDigits(line, 28, day);
  line[30] = '-';
  PutTwoDigits(line, 31, year % 100);
  PutTwoDigits(line, 34, (hour + 11) % 12 + 1);
  line[36] = ':';
  PutTwoDigits(line, 37, minute);
  line[39] = hour >= 12 ? 'p' : 'a';
}
