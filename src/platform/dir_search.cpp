// Directory search, attributes and the current directory.
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <ctime>

#include "platform/dos_files.h"
#include "platform/dos_names.h"
#include "platform/host_calls.h"

namespace dos {

namespace {

using names::ResolvedName;

// Only a to z change; bytes above 127 pass through as they are, whatever the locale.
char UpperAsciiChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// A name in the 11-character form of a directory entry: base blank-padded
// to 8, extension to 3. In a pattern "*" fills the rest of its field with
// "?", so "*" alone matches only names without an extension and "*.*"
// matches every name; characters past a field's width are ignored.
std::string ToEntryNameForm(const std::string& name, bool pattern) {
  std::string out(11, ' ');
  // These two keep their dots in the base field; the split at the first dot below would lose them.
  if (name == "." || name == "..") {
    out.replace(0, name.size(), name);
    return out;
  }
  // Copies name[from, to) into the field at start and stops at width, so the blanks already there
  // pad a short part.
  auto fill = [&](std::size_t from, std::size_t to, std::size_t start, std::size_t width) {
    std::size_t k = 0;
    for (std::size_t i = from; i < to && k < width; ++i) {
      if (pattern && name[i] == '*') {
        while (k < width) out[start + k++] = '?';
      } else {
        out[start + k++] = UpperAsciiChar(name[i]);
      }
    }
  };
  // The first dot splits the name; a later one is copied into the extension as an ordinary
  // character.
  const std::size_t dot = name.find('.');
  fill(0, dot == std::string::npos ? name.size() : dot, 0, 8);
  if (dot != std::string::npos) fill(dot + 1, name.size(), 8, 3);
  return out;
}

// Both arguments must be in the 11-character form. A "?" also matches padding, so "A?" finds "A"
// as well as "AB".
bool EntryNameMatches(const std::string& pattern11, const std::string& name11) {
  for (int i = 0; i < 11; ++i)
    if (pattern11[i] != '?' && pattern11[i] != name11[i]) return false;
  return true;
}

// Local-time packed date and time, clamped to the years a directory entry
// can hold.
void PackDateTime(time_t t, uint16_t& date, uint16_t& tod) {
  struct tm tm {};
  localtime_r(&t, &tm);
  int year = tm.tm_year + 1900;
  int mon = tm.tm_mon + 1, day = tm.tm_mday, hour = tm.tm_hour, min = tm.tm_min, sec = tm.tm_sec;
  // Out of range, the whole date and time move to the nearest end, not just the year.
  if (year < 1980) {
    year = 1980; mon = 1; day = 1; hour = 0; min = 0; sec = 0;
  } else if (year > 2107) {
    year = 2107; mon = 12; day = 31; hour = 23; min = 59; sec = 58;
  }
  if (sec > 59) sec = 59;  // a leap second
  // Year since 1980 from bit 9, month from bit 5, day below: 15 March 2024 gives 44 * 512 + 3 * 32
  // + 15 = 22639.
  date = static_cast<uint16_t>(((year - 1980) << 9) | (mon << 5) | day);
  // Seconds are kept in steps of two to fit five bits: 13:45:30 gives 13 * 2048 + 45 * 32 + 15 =
  // 28079.
  tod = static_cast<uint16_t>((hour << 11) | (min << 5) | (sec / 2));
}

DirEntry MakeEntry(const std::string& shortname, uint8_t attr, const struct stat& st) {
  DirEntry e;
  e.attribute = attr;
  PackDateTime(st.st_mtime, e.date, e.time);
  if (S_ISREG(st.st_mode)) e.size = st.st_size > 0xFFFFFFFFLL ? 0xFFFFFFFFu : static_cast<uint32_t>(st.st_size);
  e.name = shortname.substr(0, 12);
  return e;
}

// Hidden, system and directory entries are delivered only when their bit is
// in the mask; read-only and archive files always are.
bool PassesAttributeMask(uint8_t attr, uint8_t mask) {
  const uint8_t special = kAttrHidden | kAttrSystem | kAttrDirectory;
  // What remains are the special bits the caller did not ask for; a hidden directory therefore
  // needs both bits in the mask.
  return (attr & special & static_cast<uint8_t>(~mask)) == 0;
}

// Splits a pattern (trailing blanks dropped) into its directory part and
// the name pattern after it; a directory alone means "*.*" in it.
void SplitDirectoryPart(const std::string& p, std::string& dirpart, std::string& namepart) {
  if (p.back() == ':' || p.back() == '\\') {
    dirpart = p;
    namepart = "*.*";
    return;
  }
  const std::size_t slash = p.rfind('\\');
  std::size_t cut = 0;
  if (slash != std::string::npos) {
    cut = slash + 1;
  } else if (p.size() >= 2 && p[1] == ':') {
    cut = 2;
  }
  dirpart = p.substr(0, cut);
  namepart = p.substr(cut);
}

// The host directory of a search's directory part ("" for the current
// directory): 0, or the error number.
int16_t ResolveSearchDirectory(const std::string& dirpart, std::string& hostdir) {
  // An empty name between two backslashes is no directory: an open of such
  // a name fails, so the search finds nothing there either.
  if (dirpart.find("\\\\") != std::string::npos) return kErrPathNotFound;
  if (dirpart.empty()) {
    if (host::CurrentDirectory(hostdir)) return 0;
    names::NoteLookupFailure(errno);
    return kErrPathNotFound;
  }
  // "C:\" resolves to the root, "C:" and "SUB\" to their directory.
  std::string d = dirpart;
  if (d.size() > 1 && d.back() == '\\' && !(d.size() == 3 && d[1] == ':')) d.pop_back();
  ResolvedName r = names::ResolveName(d);
  if (r.err) return r.err;
  struct stat st;
  if (!r.exists) return kErrPathNotFound;
  if (host::Stat(r.host_path.c_str(), &st) != 0) {
    names::NoteLookupFailure(errno);
    return kErrPathNotFound;
  }
  if (!S_ISDIR(st.st_mode)) return kErrPathNotFound;
  hostdir = r.host_path;
  return 0;
}

// A character that no name pattern may hold.
bool IsBadPatternCharacter(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return u < 32 || c == '/' || c == '"' || c == '<' || c == '>' || c == '|' || c == ':';
}

// The host directory a search pattern's directory part names, and the
// name pattern after it.
int16_t SplitSearchPattern(const std::string& pattern, std::string& hostdir, std::string& namepart) {
  std::size_t n = pattern.size();
  while (n > 0 && pattern[n - 1] == ' ') --n;
  const std::string p = pattern.substr(0, n);
  if (p.empty()) return kErrFileNotFound;
  std::string dirpart;
  SplitDirectoryPart(p, dirpart, namepart);
  if (const int16_t e = ResolveSearchDirectory(dirpart, hostdir)) return e;
  for (char c : namepart)
    if (IsBadPatternCharacter(c)) return kErrBadFileName;
  return 0;
}

}  // namespace

// Does not ask whether the file exists; on an error the path is empty and err holds the reason.
std::string HostPath(const std::string& dosname, int16_t& err) {
  ResolvedName r = names::ResolveName(dosname);
  err = r.err;
  return r.err ? std::string() : r.host_path;
}

// Walks the host path from the root and replaces each component with the short name found for it
// in its parent's listing.
std::string CurrentDirectory() {
  std::string cwd;
  if (!host::CurrentDirectory(cwd)) {
    names::NoteLookupFailure(errno);
    return "C:\\";
  }
  std::string out = "C:";
  std::string host = "/";
  std::vector<names::Entry> entries;
  std::size_t pos = 1;
  while (pos < cwd.size()) {
    std::size_t end = cwd.find('/', pos);
    if (end == std::string::npos) end = cwd.size();
    const std::string part = cwd.substr(pos, end - pos);
    pos = end + 1;
    if (part.empty()) continue;
    std::string shown;
    if (names::ListDirectory(host, entries) == 0) {
      for (const names::Entry& e : entries)
        if (e.host_name == part) {
          shown = e.short_name;
          break;
        }
    }
    // The parent could not be listed or lacks the component: its host name is shown in upper case,
    // at whatever length it has.
    if (shown.empty()) {
      for (char c : part) shown.push_back(UpperAsciiChar(c));
    }
    out += "\\" + shown;
    host = names::JoinPath(host, part);
  }
  // At the host root the loop adds nothing, and "C:" alone would not name the root.
  if (out == "C:") out = "C:\\";
  return out;
}

int16_t ChangeDirectory(const std::string& dosname) {
  ResolvedName r = names::ResolveName(dosname);
  if (r.err) return r.err;
  struct stat st;
  if (!r.exists || host::Stat(r.host_path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return kErrPathNotFound;
  // This moves the whole process, so CurrentDirectory and searches without a directory part follow
  // it. The directory may vanish after the check above, hence ENOENT is mapped here too.
  if (chdir(r.host_path.c_str()) != 0) return errno == ENOENT ? kErrPathNotFound : ErrorFromErrno(errno);
  return 0;
}

// True for regular files only; a directory or a failed lookup gives false.
bool FileExists(const std::string& dosname) {
  ResolvedName r = names::ResolveName(dosname);
  if (r.err || !r.exists) return false;
  struct stat st;
  if (host::Stat(r.host_path.c_str(), &st) != 0) {
    names::NoteLookupFailure(errno);
    return false;
  }
  return S_ISREG(st.st_mode);
}

int16_t GetAttribute(const std::string& dosname, uint8_t& attr) {
  attr = 0;
  ResolvedName r = names::ResolveName(dosname);
  if (r.err) return r.err;
  // Tells a missing directory on the way apart from a missing last name.
  if (!r.parent_exists) return kErrPathNotFound;
  struct stat st;
  if (!r.exists) return kErrFileNotFound;
  if (host::Stat(r.host_path.c_str(), &st) != 0) {
    names::NoteLookupFailure(errno);
    return kErrFileNotFound;
  }
  attr = names::EntryAttribute(r.host_path, r.last_host_name, st);
  return 0;
}

int16_t FindFirst(const std::string& pattern, uint8_t mask, DirSearch& search, DirEntry& hit) {
  search.hits.clear();
  search.next_hit = 0;
  std::string hostdir, namepart;
  if (int16_t e = SplitSearchPattern(pattern, hostdir, namepart)) return e;

  const bool wild = namepart.find_first_of("*?") != std::string::npos;
  struct stat st;
  // The parent entry comes first, as in any directory but the root.
  if (hostdir != "/" && (mask & kAttrDirectory) &&
      (namepart == ".." || (wild && EntryNameMatches(ToEntryNameForm(namepart, true), ToEntryNameForm("..", false))))) {
    if (host::Stat(names::JoinPath(hostdir, "..").c_str(), &st) == 0) search.hits.push_back(MakeEntry("..", kAttrDirectory, st));
  }
  if (namepart != "." && namepart != "..") {
    std::vector<names::Entry> entries;
    if (const int err = names::ListDirectory(hostdir, entries)) return ErrorFromErrno(err);
    auto consider = [&](const names::Entry& e) {
      const std::string path = names::JoinPath(hostdir, e.host_name);
      if (host::Stat(path.c_str(), &st) != 0) {
        names::NoteLookupFailure(errno);  // a dangling link is simply not listed
        return;
      }
      const uint8_t attr = names::EntryAttribute(path, e.host_name, st);
      if (PassesAttributeMask(attr, mask)) search.hits.push_back(MakeEntry(e.short_name, attr, st));
    };
    if (wild) {
      const std::string p11 = ToEntryNameForm(namepart, true);
      for (const names::Entry& e : entries)
        if (EntryNameMatches(p11, ToEntryNameForm(e.short_name, false))) consider(e);
    } else {
      // A plain name finds what opening it would open.
      const int k = names::FindComponent(entries, names::TrimComponent(namepart));
      if (k >= 0) consider(entries[k]);
    }
  }
  return FindNext(search, hit);
}

int16_t FindNext(DirSearch& search, DirEntry& hit) {
  if (search.next_hit >= search.hits.size()) return kErrFileNotFound;
  hit = search.hits[search.next_hit++];
  return 0;
}

// The reverse of PackDateTime: 22639 gives month 3, day 15 and year 1980 + 44 = 2024.
void UnpackDate(uint16_t packed, int& month, int& day, int& year) {
  day = packed & 0x1F;
  month = (packed >> 5) & 0x0F;
  year = 1980 + (packed >> 9);
}

// The seconds in the low five bits are dropped: 28079 gives 13:45.
void UnpackTime(uint16_t packed, int& hour, int& minute) {
  hour = packed >> 11;
  minute = (packed >> 5) & 0x3F;
}

}  // namespace dos
