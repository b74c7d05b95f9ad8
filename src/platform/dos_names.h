// DOS names on the host file system: the pieces shared by the file services
// and the directory search. Internal to the platform layer.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

namespace dos::names {

// What a DOS name stands for on the host.
struct ResolvedName {
  int16_t err = 0;            // the name cannot be mapped (drive, characters)
  std::string host_path;           // host path
  bool parent_exists = false;  // the directory that would hold the last component exists
  bool exists = false;        // the last component matched an entry (or there is none)
  std::string last_host_name;       // host name of the last component, "" for a root, "." or ".."
};

// Maps a DOS name. Wildcards are bad characters here; the directory search
// splits its pattern off before resolving the directory part.
ResolvedName ResolveName(const std::string& dosname);

// A component without its trailing blanks and periods ("PAY. " is PAY);
// "." and ".." stay as they are.
std::string TrimComponent(const std::string& component);

// One host directory entry with the 8.3 name the program sees for it.
struct Entry {
  std::string host_name;
  std::string short_name;  // upper-case 8.3 name or alias
};

// Notes a host failure met during a lookup (errno value); absent entries
// (ENOENT, ENOTDIR) are not failures. See dos::TakeLookupFailure.
void NoteLookupFailure(int err);

// Every entry of a host directory except "." and "..", sorted by host name,
// with stable short names. Returns 0, or the host error (errno) when the
// directory cannot be read (entries is then empty).
int ListDirectory(const std::string& hostdir, std::vector<Entry>& entries);

// Index of the entry a DOS component denotes, or -1.
int FindComponent(const std::vector<Entry>& entries, const std::string& component);

// The 8.3 name test used for host names: base 1-8, optional extension 1-3,
// characters of the 8.3 set (letters of either case).
bool IsShortName(const std::string& name);

// Attribute byte of a host entry whose stat is st and whose name is name.
uint8_t EntryAttribute(const std::string& hostpath, const std::string& name, const struct stat& st);

// The host path joined with one more name.
std::string JoinPath(const std::string& dir, const std::string& name);

}  // namespace dos::names
