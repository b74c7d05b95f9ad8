// Gathering, aligning, sorting and formatting directory entries.
#include "dir_window/dir_entries.h"

#include <algorithm>

#include "cobol/data_entry.h"
#include "common/number_text.h"
#include "dir_window/wildcard.h"

namespace {

constexpr uint8_t kPlainDirectory = dos::kAttrDirectory;

// The name field of the parent entry that the listing adds outside a root.
const std::string kParentName = "..           ";

// A name as the 13-column name field: cut or blank-padded.
std::string NameField(std::string name) {
  name.resize(dir_entry::kNameLength, ' ');
  return name;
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

void AlignDirEntryName(DirEntryRecord& entry) {
  const std::string name = entry.name;
  const std::size_t dot = name.find('.');
  if (dot == std::string::npos) {
    entry.name = NameField(name);
    return;
  }
  // The period goes to column 9, whatever the length of the base.
  std::string aligned = name.substr(0, dot);
  if (aligned.size() < 8) aligned.append(8 - aligned.size(), ' ');
  aligned.push_back('.');
  aligned.append(name.substr(dot + 1, 3));
  entry.name = NameField(aligned);
}

void BuildDirEntryArray(DirEntryList& entries, int16_t& entry_count, const std::string& file_mask, int16_t& left_out) {
  entry_count = 0;
  left_out = 0;
  entries.assign(1, DirEntryRecord{});

  if (dos::CurrentDirectory().size() > 3) {
    DirEntryRecord parent;
    parent.attribute = kPlainDirectory;
    parent.name = kParentName;
    entries.push_back(parent);
    ++entry_count;
  }

  dos::DirSearch search;
  DirEntryRecord hit;
  const uint8_t mask = dos::kAttrHidden | dos::kAttrDirectory;
  for (int16_t err = dos::FindFirst("*.*", mask, search, hit); err == 0; err = dos::FindNext(search, hit)) {
    DirEntryRecord entry = hit;
    const uint8_t attr = entry.attribute;
    const bool plaindir = attr == kPlainDirectory && entry.name.compare(0, 1, ".") != 0;
    if (!plaindir && !MatchWildcard(entry.name, file_mask)) continue;
    // The listing holds the first kMaxEntries taken; the rest are only counted.
    if (entry_count >= dir_entry::kMaxEntries) {
      if (left_out < INT16_MAX) ++left_out;
      continue;
    }
    if (attr & dos::kAttrDirectory)
      for (char& c : entry.name) c = LowerCaseChar(c);
    AlignDirEntryName(entry);
    entries.push_back(entry);
    ++entry_count;
  }
}

void SortDirEntries(DirEntryList& entries) {
  if (entries.size() < 3) return;  // entry 0 and at most one entry
  // std::string compares its characters as unsigned bytes.
  std::stable_sort(entries.begin() + 1, entries.end(),
                   [](const DirEntryRecord& a, const DirEntryRecord& b) { return a.name < b.name; });
}

void FormatDirEntryLine(const DirEntryRecord& entry, std::string& line) {
  line.assign(dir_entry::kDisplayWidth, ' ');
  const std::string name = NameField(entry.name);
  line.replace(0, dir_entry::kNameLength, name);
  line.replace(14, 10, entry.attribute == kPlainDirectory ? std::string("     <DIR>") : FormatSizeColumn(entry.size));
  if (name == kParentName) {
    line.replace(25, 8, "  Parent");
    line.replace(34, 6, "Dir   ");
    return;
  }
  int month = 0, day = 0, year = 0, hour = 0, minute = 0;
  dos::UnpackDate(entry.date, month, day, year);
  dos::UnpackTime(entry.time, hour, minute);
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
