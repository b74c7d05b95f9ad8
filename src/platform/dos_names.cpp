// DOS names to host paths, and the short names of host entries.
#include "platform/dos_names.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <unordered_map>
#include <unordered_set>

#include "platform/dos_files.h"
#include "platform/host_calls.h"

namespace dos::names {

namespace {

// The first lookup failure not yet taken, as an error number; each thread
// takes the failures of its own lookups.
thread_local int16_t pending_lookup_failure = 0;

char UpperAsciiChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string UpperAscii(const std::string& s) {
  std::string r = s;
  for (char& c : r) c = UpperAsciiChar(c);
  return r;
}

bool EqualsIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (UpperAsciiChar(a[i]) != UpperAsciiChar(b[i])) return false;
  return true;
}

// Characters an 8.3 name may hold besides letters and digits.
bool IsShortNameChar(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  switch (c) {
    case '!': case '#': case '$': case '%': case '&': case '\'': case '(': case ')':
    case '-': case '@': case '^': case '_': case '{': case '}': case '~':
      return true;
    default:
      return false;
  }
}

// Characters that can never be part of a DOS name component.
bool IsBadNameChar(unsigned char c) {
  if (c < 32) return true;
  switch (c) {
    case '/': case '*': case '?': case '"': case '<': case '>': case '|': case ':':
      return true;
    default:
      return false;
  }
}

std::string TrimTrailingBlanks(const std::string& s) {
  std::size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return s.substr(0, n);
}

}  // namespace

std::string TrimComponent(const std::string& component) {
  std::string part = TrimTrailingBlanks(component);
  // "PAY." is the name PAY without an extension, as "PAY " is PAY.
  if (part.find_first_not_of('.') != std::string::npos) {
    while (!part.empty() && part.back() == '.') part.pop_back();
    part = TrimTrailingBlanks(part);
  }
  return part;
}

namespace {

bool IsDirectory(const std::string& host) {
  struct stat st;
  if (host::Stat(host.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  NoteLookupFailure(errno);
  return false;
}

// The alias letters of a host name part: upper case, blanks and periods
// dropped, anything outside the 8.3 set replaced by an underline.
std::string AliasLetters(const std::string& s) {
  std::string r;
  r.reserve(s.size());
  for (char ch : s) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c == ' ' || c == '.') continue;
    r.push_back(IsShortNameChar(c) ? UpperAsciiChar(ch) : '_');
  }
  return r;
}

}  // namespace

void NoteLookupFailure(int err) {
  if (err == 0 || err == ENOENT || err == ENOTDIR || err == ENAMETOOLONG || err == ELOOP) return;
  if (pending_lookup_failure == 0) pending_lookup_failure = ErrorFromErrno(err);
}

std::string JoinPath(const std::string& dir, const std::string& name) {
  if (!dir.empty() && dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

bool IsShortName(const std::string& name) {
  const std::size_t dot = name.find('.');
  const std::size_t baselen = dot == std::string::npos ? name.size() : dot;
  if (baselen < 1 || baselen > 8) return false;
  if (dot != std::string::npos) {
    const std::size_t extlen = name.size() - dot - 1;
    if (extlen < 1 || extlen > 3) return false;
  }
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (i == dot) continue;
    if (!IsShortNameChar(static_cast<unsigned char>(name[i]))) return false;
  }
  return true;
}

int ListDirectory(const std::string& hostdir, std::vector<Entry>& entries) {
  entries.clear();
  DIR* d = host::OpenDirectory(hostdir.c_str());
  if (!d) {
    const int err = errno;
    NoteLookupFailure(err);
    return err;
  }
  while (dirent* e = host::ReadDirectory(d)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") entries.push_back({name, std::string()});
  }
  const int err = errno;
  host::CloseDirectory(d);
  if (err != 0) {
    // A directory read that failed part of the way lists nothing.
    NoteLookupFailure(err);
    entries.clear();
    return err;
  }
  // Sorting first makes the alias numbers independent of the order in which
  // the host happens to return the entries.
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.host_name < b.host_name; });

  // Names that are already 8.3 names keep them (upper-cased); the first of
  // several that differ only in case wins, the others get aliases.
  std::unordered_set<std::string> taken;
  taken.reserve(entries.size() * 2);
  for (Entry& e : entries) {
    if (!IsShortName(e.host_name)) continue;
    std::string up = UpperAscii(e.host_name);
    if (taken.insert(up).second) e.short_name = std::move(up);
  }
  std::unordered_map<std::string, int> nextnumber;
  for (Entry& e : entries) {
    if (!e.short_name.empty()) continue;
    std::size_t start = 0;
    while (start < e.host_name.size() && e.host_name[start] == '.') ++start;
    const std::string body = e.host_name.substr(start);
    const std::size_t lastdot = body.rfind('.');
    std::string base = AliasLetters(lastdot == std::string::npos ? body : body.substr(0, lastdot));
    std::string ext = lastdot == std::string::npos ? std::string() : AliasLetters(body.substr(lastdot + 1));
    if (base.empty()) base = "_";
    if (base.size() > 6) base.resize(6);
    if (ext.size() > 3) ext.resize(3);
    const std::string key = base + "." + ext;
    int& n = nextnumber[key];
    for (;;) {
      ++n;
      const std::string tail = "~" + std::to_string(n);
      std::string candidate = base.substr(0, std::min(base.size(), 8 - std::min<std::size_t>(tail.size(), 7)));
      candidate += tail;
      if (!ext.empty()) candidate += "." + ext;
      if (taken.insert(candidate).second) {
        e.short_name = std::move(candidate);
        break;
      }
    }
  }
  return 0;
}

int FindComponent(const std::vector<Entry>& entries, const std::string& component) {
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (entries[i].host_name == component) return static_cast<int>(i);
  const std::string up = UpperAscii(component);
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (entries[i].short_name == up) return static_cast<int>(i);
  // A long host name spelled out in full, in any letter case.
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (EqualsIgnoringCase(entries[i].host_name, component)) return static_cast<int>(i);
  return -1;
}

uint8_t EntryAttribute(const std::string& hostpath, const std::string& name, const struct stat& st) {
  const bool dotted = !name.empty() && name[0] == '.' && name != "." && name != "..";
  if (S_ISDIR(st.st_mode)) return static_cast<uint8_t>(kAttrDirectory | (dotted ? kAttrHidden : 0));
  if (S_ISREG(st.st_mode)) {
    uint8_t a = kAttrArchive;
    if (host::Access(hostpath.c_str(), W_OK) != 0) a |= kAttrReadOnly;
    if (dotted) a |= kAttrHidden;
    return a;
  }
  // Devices, pipes and sockets: system entries, which ordinary lookups skip.
  return static_cast<uint8_t>(kAttrSystem | (dotted ? kAttrHidden : 0));
}

ResolvedName ResolveName(const std::string& dosname) {
  ResolvedName r;
  const std::string name = TrimTrailingBlanks(dosname);
  if (name.empty()) {
    r.err = kErrBadFileName;
    return r;
  }
  std::size_t pos = 0;
  std::string host;
  if (name.size() >= 2 && name[1] == ':' &&
      ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'))) {
    if (UpperAsciiChar(name[0]) != 'C') {
      r.err = kErrInvalidDrive;
      return r;
    }
    pos = 2;
  }
  if (pos < name.size() && name[pos] == '\\') {
    host = "/";
    ++pos;
  } else {
    if (!host::CurrentDirectory(host)) {
      NoteLookupFailure(errno);
      r.err = kErrPathNotFound;
      return r;
    }
  }

  // Components between backslashes; a trailing backslash adds none.
  std::vector<std::string> parts;
  while (pos < name.size()) {
    std::size_t end = name.find('\\', pos);
    if (end == std::string::npos) end = name.size();
    std::string part = TrimComponent(name.substr(pos, end - pos));
    if (part.empty() && end < name.size()) {
      r.err = kErrPathNotFound;  // an empty directory name
      return r;
    }
    for (char c : part) {
      if (IsBadNameChar(static_cast<unsigned char>(c))) {
        r.err = kErrBadFileName;
        return r;
      }
    }
    if (!part.empty()) parts.push_back(std::move(part));
    pos = end + 1;
  }

  bool exists = true;  // the directory in host exists
  std::vector<Entry> entries;
  r.exists = true;
  r.parent_exists = true;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    const bool last = i + 1 == parts.size();
    if (last) r.parent_exists = exists;
    std::string hostname;
    bool matched = false;
    if (part == ".") {
      matched = exists;
    } else if (part == "..") {
      if (host == "/") {
        r.err = kErrPathNotFound;  // the root has no parent
        return r;
      }
      host.erase(host.find_last_of('/'));
      if (host.empty()) host = "/";
      matched = exists;
    } else {
      hostname = part;
      if (exists) {
        struct stat st;
        const std::string direct = JoinPath(host, part);
        if (host::LStat(direct.c_str(), &st) == 0) {
          matched = true;
        } else {
          NoteLookupFailure(errno);
          if (ListDirectory(host, entries) == 0) {
            const int k = FindComponent(entries, part);
            if (k >= 0) {
              hostname = entries[k].host_name;
              matched = true;
            }
          }
        }
      }
      host = JoinPath(host, hostname);
    }
    if (last) {
      r.exists = matched;
      r.last_host_name = hostname;
    } else {
      exists = matched && IsDirectory(host);
    }
  }
  r.host_path = host;
  return r;
}

}  // namespace dos::names

namespace dos {

int16_t TakeLookupFailure() {
  const int16_t e = names::pending_lookup_failure;
  names::pending_lookup_failure = 0;
  return e;
}

}  // namespace dos
