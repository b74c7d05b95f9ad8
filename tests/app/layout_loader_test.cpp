// The records as values against the JSON document of the same source, item
// by item, for every copybook the tests keep; the failures of the layout
// run with its exit codes and messages; loads one after the other, and
// nothing left in the scratch directory.
#include "app/layout_loader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cobol/copy_expander.h"
#include "common/exit_codes.h"
#include "report/layout_document.h"
#include "report/layout_report.h"
#include "support/run_karto.h"
#include "support/tempdir.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Both roots hang off the build's source directory, so the tests find their copybooks from any
// working directory.
const fs::path kAppBooks = fs::path(KARTO_SOURCE_DIR) / "tests" / "app" / "copybooks";
const fs::path kLayoutBooks = fs::path(KARTO_SOURCE_DIR) / "tests" / "layout" / "copybooks";

// The records keep their text in code page 437, while JSON text is UTF-8, so names, usages and
// values go through this before they are compared.
std::string Utf8(const std::string& text) { return Cp437ToUtf8(text); }

// The records mark an absent picture, DEPENDING ON name or REDEFINES target with an empty string,
// where the document writes null.
json StrOrNull(const std::string& text) { return text.empty() ? json(nullptr) : json(Utf8(text)); }

// The "type" the document gives the item.
std::string TypeText(const LayoutItem& item) {
  DataTypeLiterals literals;
  LoadDataTypeLiterals(literals);
  // Only the three fields copied from the item are filled in and the rest stay zero. The code
  // therefore comes from the type and the two sign flags alone.
  DataEntry entry{};
  entry.data_type = item.type;
  entry.sign_separate = item.sign_separate;
  entry.sign_leading = item.sign_leading;
  return std::string(TypeCode(entry, literals));
}

// The item as the document writes it, without its children.
json ItemJson(const LayoutItem& item) {
  const bool condition = item.IsCondition();
  // The result is compared with the document's object as a whole, so a key present on just one
  // side fails as surely as a wrong value. A key added to the document's items must be added here
  // or erased in Flatten.
  json j = json::object();
  j["level"] = item.level;
  j["name"] = Utf8(item.name);
  j["picture"] = StrOrNull(item.picture);
  j["type"] = TypeText(item);
  // An empty usage means two things. For a level-88 condition, a group or a level 66 the document
  // has null, but an elementary item without a USAGE clause is written as DISPLAY.
  if (!item.usage.empty())
    j["usage"] = Utf8(item.usage);
  else if (condition || item.IsGroup() || item.level == 66)
    j["usage"] = nullptr;
  else
    j["usage"] = "DISPLAY";
  j["occurs"] = item.has_occurs ? json{{"min", item.occurs_min},
                                       {"max", item.occurs_max},
                                       {"depending_on", StrOrNull(item.depending_on)}}
                                : json(nullptr);
  // A condition takes no storage of its own, so size and storage are null for it. Its offset is
  // still written and compared.
  j["size"] = condition ? json(nullptr) : json(item.size);
  j["storage"] = condition ? json(nullptr) : json(item.storage);
  j["offset"] = item.offset;
  j["redefines"] = StrOrNull(item.redefines);
  // One flag is enough to make the sign object: a plain S9(4), with neither sign flag set, gives
  // leading false and separate false. Null is left for items with none of the three.
  j["sign"] = item.is_signed || item.sign_separate || item.sign_leading
                  ? json{{"leading", item.sign_leading}, {"separate", item.sign_separate}}
                  : json(nullptr);
  j["sync"] = item.sync;
  // A condition has an array even when it holds no values; every other item has null. The two are
  // not equal in JSON, so the cases must stay apart.
  if (condition) {
    j["values"] = json::array();
    for (const std::string& v : item.values) j["values"].push_back(Utf8(v));
  } else {
    j["values"] = nullptr;
  }
  // A bare line number becomes a JSON number and one with a colon stays text: "12" compares as 12,
  // but a line such as "X:3" as the string. The colon test must come first, since stoll would read
  // only the leading digits or throw.
  if (item.line.empty())
    j["line"] = nullptr;
  else if (item.line.find(':') == std::string::npos)
    j["line"] = std::stoll(item.line);
  else
    j["line"] = Utf8(item.line);
  return j;
}

// The items of a document's record in source order (each before its
// children), with the index of their parent among them.
void Flatten(const json& item, int parent, std::vector<std::pair<json, int>>& out) {
  // The index is taken before the item is appended, so it is the item's own position in out, and
  // its children receive it as their parent. A holding B and D, with C inside B, gives parents -1,
  // 0, 1, 0 for A, B, C, D.
  const int index = static_cast<int>(out.size());
  json own = item;
  // What is erased here has no counterpart in ItemJson. The children are checked through the
  // parent indexes, and the record's length separately in ExpectSameLayout.
  own.erase("children");
  own.erase("start");
  own.erase("end");
  own.erase("length");
  out.emplace_back(own, parent);
  for (const json& child : item["children"]) Flatten(child, index, out);
}

// Every difference between a source of the document and the records.
void ExpectSameLayout(const json& source, const std::vector<RecordLayout>& records, const std::string& name) {
  const json& want = source["records"];
  // The counts are asserted before anything is indexed by them. A failed assertion leaves only
  // this function, so the caller goes on to its remaining checks.
  ASSERT_EQ(want.size(), records.size()) << name;
  for (std::size_t r = 0; r < records.size(); ++r) {
    const RecordLayout& record = records[r];
    EXPECT_EQ(Utf8(record.source), source["name"].get<std::string>());
    EXPECT_EQ(record.min_length, want[r]["length"]["min"].get<int64_t>()) << name << " " << record.Name();
    EXPECT_EQ(record.max_length, want[r]["length"]["max"].get<int64_t>()) << name << " " << record.Name();
    std::vector<std::pair<json, int>> items;
    Flatten(want[r], -1, items);
    ASSERT_EQ(items.size(), record.items.size()) << name << " " << record.Name();
    for (std::size_t i = 0; i < items.size(); ++i) {
      const LayoutItem& item = record.items[i];
      EXPECT_EQ(ItemJson(item), items[i].first) << name << " item " << i;
      EXPECT_EQ(item.parent, items[i].second) << name << " item " << i;
      // The children are those whose parent it is, in order.
      std::vector<int> children;
      // The search can start after the item itself because Flatten puts each parent before its
      // children. Only direct children match; a grandchild carries the index of its own parent.
      for (std::size_t k = i + 1; k < items.size(); ++k)
        if (items[k].second == static_cast<int>(i)) children.push_back(static_cast<int>(k));
      EXPECT_EQ(item.children, children) << name << " item " << i;
    }
  }
}

// Names are relative to dir, so a failure shows which files were left, and the recursive walk also
// catches files inside subdirectories.
std::vector<std::string> Leftovers(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    names.push_back(e.path().lexically_relative(dir).string());
  return names;
}

struct Source {
  fs::path path;
  std::vector<std::string> copy_dirs;
  bool free = false;
};

// Every source the tests keep, read as they are meant to be read.
std::vector<Source> AllSources() {
  std::vector<Source> sources;
  const auto add_folder = [&](const fs::path& folder, const std::vector<std::string>& copy_dirs, bool free) {
    std::vector<fs::path> paths;
    for (const auto& e : fs::directory_iterator(folder)) {
      std::string ext = e.path().extension().string();
      // The cast to unsigned char is needed because tolower is undefined for negative char values.
      std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
      if (e.is_regular_file() && (ext == ".cpy" || ext == ".cbl" || ext == ".copy")) paths.push_back(e.path());
    }
    // Directory iteration has no set order; sorting makes the sequence of loads the same on every
    // machine.
    std::sort(paths.begin(), paths.end());
    for (const fs::path& p : paths) sources.push_back({p, copy_dirs, free});
  };
  // The folder walk does not descend, so each subfolder has its own call with its own settings.
  // Sources in copy/LIB still search from copy, not from LIB.
  add_folder(kLayoutBooks, {}, false);
  add_folder(kAppBooks, {}, false);
  add_folder(kAppBooks / "classes", {}, false);
  add_folder(kAppBooks / "copy", {(kAppBooks / "copy").string()}, false);
  add_folder(kAppBooks / "copy" / "LIB", {(kAppBooks / "copy").string()}, false);
  add_folder(kAppBooks / "free", {}, true);
  return sources;
}

// Each test loads records in this process and sets them against a run of the program on the same
// request, with scratch files directed to a directory that must end up empty.
class LayoutLoader : public ::testing::Test {
 protected:
  void SetUp() override {
    // The scratch directory is a subdirectory, so the sources a test writes into dir_ are not
    // counted as leftovers.
    tmp_ = dir_.Path() / "tmp";
    fs::create_directory(tmp_);
    setenv("TMPDIR", tmp_.c_str(), 1);
  }
  void TearDown() override { unsetenv("TMPDIR"); }

  // The layout run's JSON document of the request, and its exit code and
  // standard error.
  run_karto::Result JsonRun(const LayoutRequest& request) {
    std::vector<std::string> args = {"-q", "-f", "json"};
    // Byte storage and fixed format add no option, so the comparison relies on the program's
    // defaults agreeing with those two settings.
    if (request.binary_storage == BinaryStorage::kWord) args.push_back("-b");
    if (request.binary_storage == BinaryStorage::kWord) args.push_back("word");
    if (request.format == cobol_source::SourceFormat::kFree) args.push_back("--free");
    for (const std::string& d : request.copy_dirs) {
      args.push_back("-I");
      args.push_back(d);
    }
    args.push_back(request.source);
    return run_karto::Run(args);
  }

  // The load agrees with the run: exit code, messages and every item.
  void ExpectLoadAsRun(const LayoutRequest& request) {
    const run_karto::Result run = JsonRun(request);
    const LayoutLoad load = LoadRecordLayouts(request);
    EXPECT_EQ(load.exit_code, run.exit_code) << request.source << "\n" << run.err;
    EXPECT_EQ(load.messages, run.err) << request.source;
    // A missing COPY member still yields a document, so its items are compared as after a clean
    // run. After any other code there is nothing to parse, and the load must return no records.
    if (run.exit_code == 0 || run.exit_code == exit_code::kMissingCopyMembers) {
      const json doc = json::parse(run.out);
      ASSERT_EQ(doc["sources"].size(), 1u) << request.source;
      ExpectSameLayout(doc["sources"][0], load.records, request.source);
    } else {
      EXPECT_TRUE(load.records.empty());
    }
    EXPECT_EQ(Leftovers(tmp_), std::vector<std::string>{}) << request.source;
  }

  test_support::TempDir dir_;
  fs::path tmp_;
};

TEST_F(LayoutLoader, EveryCopybookAsTheJsonDocumentHasIt) {
  const std::vector<Source> sources = AllSources();
  // A moved or emptied folder would otherwise let the loop pass while checking next to nothing.
  ASSERT_GT(sources.size(), 40u);
  for (const Source& s : sources) {
    for (const BinaryStorage storage : {BinaryStorage::kByte, BinaryStorage::kWord}) {
      LayoutRequest request;
      request.source = s.path.string();
      request.copy_dirs = s.copy_dirs;
      request.format = s.free ? cobol_source::SourceFormat::kFree : cobol_source::SourceFormat::kFixed;
      request.binary_storage = storage;
      ExpectLoadAsRun(request);
    }
  }
}

// Each failure gives the layout run's exit code and lines, and no records;
// a missing COPY member gives its code and the records without it.
TEST_F(LayoutLoader, FailuresAsTheLayoutRunGivesThem) {
  dir_.WriteFile("NOPIC.CPY", run_karto::SourceText({"01  A.", "    05  B PIC X(3).", "    05  C PICTURE."}));
  dir_.WriteFile("TOOBIG.CPY",
                 run_karto::SourceText({"01  T.", "    05  T1 PIC X OCCURS 40000 TIMES.", "    05  T2 PIC X."}));
  dir_.WriteFile("EMPTY.CPY", "");
  dir_.WriteFile("NOCOPY.CPY",
                 run_karto::SourceText({"01  A.", "    05  B PIC X(3).", "    COPY NOSUCH.", "    05  C PIC 9."}));
  fs::create_directory(dir_.Path() / "ADIR");
  struct Case {
    const char* source;
    int exit_code;
  };
  // The codes are spelled out as well as compared with the run, so a change that shifts the loader
  // and the program together is still noticed.
  for (const Case& c : {Case{"MISSING.CPY", 53}, Case{"ADIR", 70}, Case{"NOPIC.CPY", 7}, Case{"TOOBIG.CPY", 10},
                        Case{"EMPTY.CPY", 25}, Case{"NOCOPY.CPY", exit_code::kMissingCopyMembers}}) {
    LayoutRequest request;
    request.source = (dir_.Path() / c.source).string();
    const LayoutLoad load = LoadRecordLayouts(request);
    EXPECT_EQ(load.exit_code, c.exit_code) << c.source << "\n" << load.messages;
    EXPECT_FALSE(load.messages.empty()) << c.source;
    ExpectLoadAsRun(request);
  }
  // A missing member leaves the rest of the record in place.
  LayoutRequest request;
  request.source = (dir_.Path() / "NOCOPY.CPY").string();
  const LayoutLoad load = LoadRecordLayouts(request);
  ASSERT_EQ(load.records.size(), 1u);
  // The three items are A, B and C: the COPY statement adds none, and C after it is kept.
  EXPECT_EQ(load.records[0].items.size(), 3u);
  EXPECT_NE(load.messages.find("NOSUCH"), std::string::npos) << load.messages;
}

// The decoder may lay a source out with both storage rules: each load
// stands on its own.
TEST_F(LayoutLoader, LoadsOneAfterTheOther) {
  dir_.WriteFile("BIN.CPY", run_karto::SourceText({"01  R.", "    05  A PIC S9(5) COMP.", "    05  B PIC X(2).",
                                                   "    05  C PIC 9(9) BINARY OCCURS 2."}));
  LayoutRequest request;
  request.source = (dir_.Path() / "BIN.CPY").string();
  // Byte, word, then byte again: the third load would differ from the first if the word load left
  // any state behind.
  const LayoutLoad first = LoadRecordLayouts(request);
  request.binary_storage = BinaryStorage::kWord;
  const LayoutLoad word = LoadRecordLayouts(request);
  request.binary_storage = BinaryStorage::kByte;
  const LayoutLoad again = LoadRecordLayouts(request);
  ASSERT_EQ(first.exit_code, 0) << first.messages;
  ASSERT_EQ(word.exit_code, 0) << word.messages;
  ASSERT_EQ(first.records.size(), 1u);
  ASSERT_EQ(word.records.size(), 1u);
  const RecordLayout& byte_record = first.records[0];
  const RecordLayout& word_record = word.records[0];
  // Only A changes size: S9(5) COMP takes 3 bytes under the byte rule and 4 under the word rule. B
  // takes 2 and the two occurrences of C take 4 each, so the totals are 13 and 14.
  EXPECT_EQ(byte_record.max_length, 3 + 2 + 2 * 4);
  EXPECT_EQ(word_record.max_length, 4 + 2 + 2 * 4);
  ExpectLoadAsRun(request);
  ASSERT_EQ(again.records.size(), 1u);
  ASSERT_EQ(again.records[0].items.size(), byte_record.items.size());
  for (std::size_t i = 0; i < byte_record.items.size(); ++i) {
    EXPECT_EQ(ItemJson(again.records[0].items[i]), ItemJson(byte_record.items[i]));
    EXPECT_EQ(byte_record.items[i].binary_storage, BinaryStorage::kByte);
    EXPECT_EQ(word_record.items[i].binary_storage, BinaryStorage::kWord);
  }
  // The lower-case name finds C, and the result is its index in items: R is 0, A 1, B 2, C 3.
  EXPECT_EQ(byte_record.Find("c"), 3);
  // A relative path is read from the current directory and kept as given.
  request.source = "BIN.CPY";
  // This finds the file only while the current directory is the one BIN.CPY was written to.
  const LayoutLoad relative = LoadRecordLayouts(request);
  ASSERT_EQ(relative.records.size(), 1u) << relative.messages;
  EXPECT_EQ(relative.records[0].source, "BIN.CPY");
  EXPECT_EQ(relative.records[0].max_length, byte_record.max_length);
  EXPECT_EQ(Leftovers(tmp_), std::vector<std::string>{});
}

}  // namespace
