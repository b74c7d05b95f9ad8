// DOS names on a host directory tree: mapping, aliases, attributes, search.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "support/tempdir.h"

namespace fs = std::filesystem;

namespace {

// The DOS form of a host path: drive C: and backslashes.
std::string ToDosPath(const fs::path& host) {
  // An absolute host path starts with a slash, so /tmp/x becomes C:\tmp\x. A relative one would
  // become C:x, which DOS reads from the current directory.
  std::string s = "C:" + host.string();
  std::replace(s.begin(), s.end(), '/', '\\');
  return s;
}

// The part of a search result that listings are compared by. The equality operator lets EXPECT_EQ
// compare whole vectors, so the order of the hits counts too.
struct Hit {
  std::string name;
  uint8_t attribute;
  bool operator==(const Hit& o) const { return name == o.name && attribute == o.attribute; }
};

// Collects hits until FindNext returns an error. Through err the caller gets the code of FindFirst
// alone; the code that ends the loop is dropped, so 0 there means at least one hit.
std::vector<Hit> SearchAll(const std::string& pattern, uint8_t mask, int16_t* err = nullptr) {
  std::vector<Hit> out;
  dos::DirSearch s;
  dos::DirEntry r;
  int16_t e = dos::FindFirst(pattern, mask, s, r);
  if (err) *err = e;
  while (e == 0) {
    out.push_back({r.name, r.attribute});
    e = dos::FindNext(s, r);
  }
  return out;
}

std::vector<std::string> HitNames(const std::vector<Hit>& hits) {
  std::vector<std::string> n;
  for (const Hit& h : hits) n.push_back(h.name);
  return n;
}

// Joins the lines without separators, so text holding no line break comes back unchanged. The
// first error from Open or ReadLine ends the loop and is left in err.
std::string ReadAll(const std::string& dosname, int16_t& err) {
  dos::TextReader r;
  err = r.Open(dosname);
  std::string all, line;
  while (err == 0 && !r.IsAtEnd()) {
    err = r.ReadLine(line);
    all += line;
  }
  return all;
}

// Relative names are expected to resolve inside the temp directory, so it has to be the current
// directory while dir lives.
TEST(DosNames, MapOntoHostEntriesIgnoringCaseAndTrailingBlanks) {
  test_support::TempDir dir;
  dir.WriteFile("Mixed.Cob", "m");
  dir.WriteFile("customer-record.cpy", "c");
  dir.WriteFile("sub/Inner.txt", "i");
  dir.WriteFile("Long Directory/x.cpy", "x");
  const fs::path& root = dir.Path();
  struct Case {
    std::string dos_name;
    std::string host_path;  // expected, relative to the temp directory; "" for an error
    int16_t err;
  } cases[] = {
      {"mixed.cob", "Mixed.Cob", 0},
      {"MIXED.COB   ", "Mixed.Cob", 0},
      {"SUB\\INNER.TXT", "sub/Inner.txt", 0},
      {"sub \\inner.txt ", "sub/Inner.txt", 0},
      {"CUSTOM~1.CPY", "customer-record.cpy", 0},
      {"Customer-Record.CPY", "customer-record.cpy", 0},
      {"LONGDI~1\\X.CPY", "Long Directory/x.cpy", 0},
      {".\\SUB\\..\\MIXED.COB", "Mixed.Cob", 0},
      {"C:Mixed.cob", "Mixed.Cob", 0},
      {ToDosPath(root / "SUB" / "inner.TXT"), "sub/Inner.txt", 0},
      {"New.Txt", "New.Txt", 0},  // no match: created as written
      {"NEWFILE.", "NEWFILE", 0},
      {"mixed.cob. ", "Mixed.Cob", 0},
      {"NODIR\\New.Txt", "NODIR/New.Txt", 0},
      {"A:MIXED.COB", "", dos::kErrInvalidDrive},
      {"d:\\x", "", dos::kErrInvalidDrive},
      {"sub/inner.txt", "", dos::kErrBadFileName},
      {"PAY*.COB", "", dos::kErrBadFileName},
      {"", "", dos::kErrBadFileName},
  };
  for (const Case& c : cases) {
    // Starts at a value no row expects, so a call that leaves err unset fails the rows expecting 0
    // as well.
    int16_t err = -1;
    const std::string host = dos::HostPath(c.dos_name, err);
    EXPECT_EQ(err, c.err) << c.dos_name;
    // On an error the code alone is checked; the returned string is left open.
    if (c.err == 0) {
      EXPECT_EQ(host, (root / c.host_path).string()) << c.dos_name;
    }
  }
  // The root maps to a plain slash, and going above it is an error, unlike on the host, where the
  // parent of the root is the root.
  int16_t err = -1;
  EXPECT_EQ(dos::HostPath("C:\\", err), "/");
  EXPECT_EQ(err, 0);
  dos::HostPath("C:\\..", err);
  EXPECT_EQ(err, dos::kErrPathNotFound);
}

TEST(DosNames, AliasesAreStableUpperCaseAndOpenTheirHostFile) {
  // The same names created in two different orders get the same aliases.
  const std::vector<std::string> names = {"customer-record.cpy", "customer-index.cpy", "FOO.C",
                                          "foo.c", "a.b.c.txt", "x+y.cob", "Pay.cob", "lowlong.cobol"};
  std::vector<std::vector<Hit>> listings;
  for (int order = 0; order < 2; ++order) {
    test_support::TempDir dir;
    std::vector<std::string> n = names;
    // Reversing the creation order may change the order in which the host lists the directory,
    // which must show neither in the aliases nor in the order of hits.
    if (order == 1) std::reverse(n.begin(), n.end());
    // Each file holds its own host name, so reading a hit shows which file its alias really opens.
    // This tells FOO.C from foo.c, which differ in case alone.
    for (const std::string& name : n) dir.WriteFile(name, name);
    listings.push_back(SearchAll("*.*", 0));
    // Every name the search delivers opens the host file it stands for.
    for (const std::string& name : names) {
      SCOPED_TRACE(name);
      bool found = false;
      for (const Hit& h : listings.back()) {
        int16_t err = -1;
        if (ReadAll(h.name, err) == name) {
          EXPECT_EQ(err, 0);
          found = true;
        }
      }
      EXPECT_TRUE(found);
    }
  }
  // Compared before sorting, so the two searches must also deliver their hits in the same order.
  EXPECT_EQ(listings[0], listings[1]);
  std::vector<std::string> got = HitNames(listings[0]);
  std::sort(got.begin(), got.end());
  // Pay.cob fits 8.3 and is just upper-cased. The others show what forces an alias: a base over
  // eight characters, extra dots (a.b.c.txt gives ABC~1.TXT), a plus sign turned into an
  // underscore, an extension over three characters (cobol is cut to COB), or a clash once case is
  // ignored (FOO.C and FOO~1.C).
  const std::vector<std::string> want = {"ABC~1.TXT", "CUSTOM~1.CPY", "CUSTOM~2.CPY", "FOO.C",
                                         "FOO~1.C",   "LOWLON~1.COB", "PAY.COB",      "X_Y~1.COB"};
  EXPECT_EQ(got, want);
}

TEST(DosNames, AttributesAndMasks) {
  test_support::TempDir dir;
  dir.WriteFile("PLAIN.TXT", "p");
  dir.WriteFile(".hidden", "h");
  fs::create_directory(dir.Path() / "SUB");
  fs::create_directory(dir.Path() / ".git");
  ASSERT_EQ(mkfifo((dir.Path() / "PIPE").c_str(), 0600), 0);
  fs::create_symlink(dir.Path() / "PLAIN.TXT", dir.Path() / "LINK.TXT");
  // The target does not exist, so this link is expected in none of the listings below, and asking
  // for its attribute gives file not found.
  fs::create_symlink(dir.Path() / "GONE.TXT", dir.Path() / "DANGLING.TXT");

  // Ordinary files are delivered whatever the mask; its bits add further kinds of entry. The link
  // shows the attribute of the file it points to.
  EXPECT_EQ(SearchAll("*.*", 0), (std::vector<Hit>{{"LINK.TXT", 32}, {"PLAIN.TXT", 32}}));
  EXPECT_EQ(SearchAll("*.*", 16),
            (std::vector<Hit>{{"..", 16}, {"LINK.TXT", 32}, {"PLAIN.TXT", 32}, {"SUB", 16}}));
  // 18 is 16 + 2, directory and hidden. GIT~1 needs both bits, which is why mask 16 alone left it
  // out; HIDDEN~1 is 32 + 2 = 34.
  EXPECT_EQ(SearchAll("*.*", 18), (std::vector<Hit>{{"..", 16},
                                                    {"GIT~1", 18},
                                                    {"HIDDEN~1", 34},
                                                    {"LINK.TXT", 32},
                                                    {"PLAIN.TXT", 32},
                                                    {"SUB", 16}}));
  // Bit 4 brings in the pipe but no directories, so neither SUB nor the parent entry appears.
  EXPECT_EQ(SearchAll("*.*", 4), (std::vector<Hit>{{"LINK.TXT", 32}, {"PIPE", 4}, {"PLAIN.TXT", 32}}));

  struct Case {
    std::string name;
    int16_t err;
    uint8_t attribute;
  } cases[] = {
      {"plain.txt", 0, 32}, {"HIDDEN~1", 0, 34}, {"sub", 0, 16},       {"GIT~1", 0, 18},
      {"pipe", 0, 4},       {"C:\\", 0, 16},     {"SUB\\..", 0, 16},   {"NONE.TXT", dos::kErrFileNotFound, 0},
      {"NODIR\\X", dos::kErrPathNotFound, 0},   {"P*.TXT", dos::kErrBadFileName, 0},
      {"DANGLING.TXT", dos::kErrFileNotFound, 0},
  };
  for (const Case& c : cases) {
    // No row expects 99, so a successful call that does not set the attribute is noticed.
    uint8_t attr = 99;
    EXPECT_EQ(dos::GetAttribute(c.name, attr), c.err) << c.name;
    if (c.err == 0) {
      EXPECT_EQ(attr, c.attribute) << c.name;
    }
  }

  // A file the user may not write is read-only (root may write anything).
  if (geteuid() != 0) {
    fs::permissions(dir.Path() / "PLAIN.TXT", fs::perms::owner_read);
    uint8_t attr = 0;
    EXPECT_EQ(dos::GetAttribute("PLAIN.TXT", attr), 0);
    // 33 is the 32 of an ordinary file plus 1 for read-only.
    EXPECT_EQ(attr, 33);
  }

  // Sources are ordinary files only; the pipe is refused without blocking.
  dos::TextReader r;
  EXPECT_EQ(r.Open("PIPE"), dos::kErrAccessDenied);
  EXPECT_EQ(r.Open("SUB"), dos::kErrAccessDenied);
  EXPECT_EQ(r.Open("NONE.TXT"), dos::kErrFileNotFound);
  EXPECT_EQ(r.Open("NODIR\\NONE.TXT"), dos::kErrPathNotFound);
  EXPECT_EQ(r.Open("A:\\NONE.TXT"), dos::kErrInvalidDrive);
  // The same reader went through five refused opens, and none may leave it open.
  EXPECT_FALSE(r.IsOpen());
  // FileExists follows links and agrees with what the reader accepts: a directory or a pipe does
  // not count as a file.
  EXPECT_TRUE(dos::FileExists("link.txt"));
  EXPECT_FALSE(dos::FileExists("SUB"));
  EXPECT_FALSE(dos::FileExists("PIPE"));
}

// A pattern without a dot asks for an empty extension, so * finds README alone, while *.* also
// takes names without one. A question mark at the end of the base may match nothing: PAY?.* finds
// PAY.COB and PAY2.CPY, but not PAYROLL.CBL. PAY2.CPY is expected after README because hits follow
// the host spelling, and the lower-case pay2.cpy sorts behind capitals.
TEST(DosSearch, PatternsMatchBaseAndExtensionSeparately) {
  test_support::TempDir dir;
  for (const char* n : {"PAY.COB", "PAYROLL.CBL", "README", "A.B", "pay2.cpy"}) dir.WriteFile(n, "");
  struct Case {
    std::string pattern;
    std::vector<std::string> hits;
  } cases[] = {
      {"*.*", {"A.B", "PAY.COB", "PAYROLL.CBL", "README", "PAY2.CPY"}},
      {"*", {"README"}},
      {"*.", {"README"}},
      {"pay*.*", {"PAY.COB", "PAYROLL.CBL", "PAY2.CPY"}},
      {"PAY?.*", {"PAY.COB", "PAY2.CPY"}},
      {"*.C?L", {"PAYROLL.CBL"}},
      {"*.c*", {"PAY.COB", "PAYROLL.CBL", "PAY2.CPY"}},
      {"?.?", {"A.B"}},
      {"pay.cob", {"PAY.COB"}},
      {"PAY", {}},
      {"PAY.COB   ", {"PAY.COB"}},
  };
  for (const Case& c : cases) {
    int16_t err = -1;
    EXPECT_EQ(HitNames(SearchAll(c.pattern, 0, &err)), c.hits) << c.pattern;
    // A search without hits fails in FindFirst itself, with file not found.
    EXPECT_EQ(err, c.hits.empty() ? dos::kErrFileNotFound : 0) << c.pattern;
  }
}

TEST(DosSearch, DirectoryPartsParentEntryAndErrors) {
  test_support::TempDir dir;
  dir.WriteFile("TOP.TXT", "");
  dir.WriteFile("SUB/IN.TXT", "");
  // An empty last part, after a backslash or after the drive alone, searches for everything in
  // that directory.
  EXPECT_EQ(HitNames(SearchAll("SUB\\", 0)), std::vector<std::string>{"IN.TXT"});
  EXPECT_EQ(HitNames(SearchAll("sub\\*.*", 16)), (std::vector<std::string>{"..", "IN.TXT"}));
  // The parent entry has to match the pattern like other names: *.* takes it, *.TXT does not.
  EXPECT_EQ(HitNames(SearchAll("sub\\*.TXT", 16)), std::vector<std::string>{"IN.TXT"});
  EXPECT_EQ(HitNames(SearchAll("C:", 0)), std::vector<std::string>{"TOP.TXT"});
  EXPECT_EQ(HitNames(SearchAll(ToDosPath(dir.Path() / "SUB" / "IN.TXT"), 0)), std::vector<std::string>{"IN.TXT"});
  EXPECT_EQ(HitNames(SearchAll("..", 16)), std::vector<std::string>{".."});
  EXPECT_TRUE(SearchAll(".", 16).empty());

  // The root has no parent entry; "." is never delivered.
  for (const Hit& h : SearchAll("C:\\*.*", 16)) {
    EXPECT_NE(h.name, "..");
    EXPECT_NE(h.name, ".");
  }
  int16_t err = 0;
  SearchAll("NODIR\\*.*", 16, &err);
  EXPECT_EQ(err, dos::kErrPathNotFound);
  // A file used as a directory gives path not found, just like a missing directory.
  SearchAll("TOP.TXT\\*.*", 16, &err);
  EXPECT_EQ(err, dos::kErrPathNotFound);
  SearchAll("B:*.*", 16, &err);
  EXPECT_EQ(err, dos::kErrInvalidDrive);
  // A wildcard in the directory part must fail, but the exact code is left open.
  SearchAll("S*\\*.*", 16, &err);
  EXPECT_NE(err, 0);
  // An empty directory between two backslashes names no directory, for the
  // search as for an open.
  for (const char* doubled : {"SUB\\\\IN.TXT", "SUB\\\\", "C:\\\\TOP.TXT"}) {
    SCOPED_TRACE(doubled);
    SearchAll(doubled, 0, &err);
    EXPECT_EQ(err, dos::kErrPathNotFound);
    EXPECT_FALSE(dos::FileExists(doubled));
  }
}

TEST(DosSearch, HitCarriesAttributeDateTimeSizeAndName) {
  test_support::TempDir dir;
  dir.WriteFile("DATED.TXT", std::string(1234, 'x'));
  dir.WriteFile("OLD.TXT", "");
  struct tm tm {};
  // Years count from 1900 and months from 0, so 5 is June. The -1 below lets mktime work out
  // daylight saving, as the search is expected to report local time.
  tm.tm_year = 2021 - 1900;
  tm.tm_mon = 5;
  tm.tm_mday = 15;
  tm.tm_hour = 13;
  tm.tm_min = 45;
  tm.tm_sec = 31;
  tm.tm_isdst = -1;
  struct timeval tv[2] = {{mktime(&tm), 0}, {mktime(&tm), 0}};
  ASSERT_EQ(utimes((dir.Path() / "DATED.TXT").c_str(), tv), 0);
  // One day after the epoch falls in January 1970 in any time zone, well before 1980.
  struct timeval old[2] = {{86400, 0}, {86400, 0}};
  ASSERT_EQ(utimes((dir.Path() / "OLD.TXT").c_str(), old), 0);

  dos::DirSearch s;
  dos::DirEntry r;
  ASSERT_EQ(dos::FindFirst("DATED.TXT", 0, s, r), 0);
  EXPECT_EQ(r.attribute, 32);
  // Copied because r is handed to FindNext before the values are unpacked.
  const uint16_t tod = r.time;
  const uint16_t date = r.date;
  // Hours start at bit 11 and minutes at bit 5; seconds are stored in steps of two, so 31 becomes
  // 15.
  EXPECT_EQ(tod, (13 << 11) | (45 << 5) | 15);
  // Years count from 1980, so 2021 is stored as 41, followed by month 6 and day 15.
  EXPECT_EQ(date, (41 << 9) | (6 << 5) | 15);
  EXPECT_EQ(r.size, 1234u);
  EXPECT_EQ(r.name, "DATED.TXT");
  EXPECT_EQ(dos::FindNext(s, r), dos::kErrFileNotFound);

  int month, day, year, hour, minute;
  dos::UnpackDate(date, month, day, year);
  dos::UnpackTime(tod, hour, minute);
  EXPECT_EQ(std::vector<int>({month, day, year, hour, minute}), std::vector<int>({6, 15, 2021, 13, 45}));

  // A time before 1980 is held as the first day a record can show.
  ASSERT_EQ(dos::FindFirst("OLD.TXT", 0, s, r), 0);
  EXPECT_EQ(r.time, 0);
  // Year 0, month 1, day 1: 1 January 1980, with the time at midnight.
  EXPECT_EQ(r.date, (1 << 5) | 1);

  // Sizes beyond 32 bits are clamped (a sparse file takes no space).
  fs::resize_file(dir.Path() / "OLD.TXT", 5LL << 30);
  ASSERT_EQ(dos::FindFirst("OLD.TXT", 0, s, r), 0);
  EXPECT_EQ(r.size, 0xFFFFFFFFu);
}

TEST(DosNames, CurrentDirectoryIsShownInShortNames) {
  test_support::TempDir dir;
  fs::create_directories(dir.Path() / "Long Directory" / "sub");
  const std::string start = dos::CurrentDirectory();
  ASSERT_EQ(start.rfind("C:\\", 0), 0u);
  EXPECT_EQ(dos::ChangeDirectory("longdi~1\\SUB"), 0);
  // ChangeDirectory moves the current directory of the whole process, so each relative step below
  // starts where the last successful one ended.
  EXPECT_EQ(fs::current_path(), dir.Path() / "Long Directory" / "sub");
  const std::string inner = dos::CurrentDirectory();
  // Just the end is compared, since the path in front of it depends on where the temp directory
  // lies.
  EXPECT_TRUE(inner.ends_with("\\LONGDI~1\\SUB")) << inner;
  EXPECT_EQ(dos::ChangeDirectory(".."), 0);
  EXPECT_EQ(fs::current_path(), dir.Path() / "Long Directory");
  EXPECT_EQ(dos::ChangeDirectory("NODIR"), dos::kErrPathNotFound);
  EXPECT_EQ(dos::ChangeDirectory("E:\\"), dos::kErrInvalidDrive);
  EXPECT_EQ(dos::ChangeDirectory("C:\\"), 0);
  EXPECT_EQ(dos::CurrentDirectory(), "C:\\");
  // Long host names spelled in full reach the same place as their aliases.
  EXPECT_EQ(dos::ChangeDirectory(ToDosPath(dir.Path())), 0);
  EXPECT_EQ(fs::current_path(), dir.Path());
}

}  // namespace
