// Runs of the real program with options: the layout as JSON and CSV checked
// against the report of the same source and against the shipped schema,
// help and version, bad command lines, file errors and several sources.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>
#include <signal.h>

#include "cobol/copy_expander.h"
#include "common/exit_codes.h"
#include "report_items.h"
#include "support/run_karto.h"
#include "support/tempdir.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

using report_items::ReadFile;
using run_karto::SourceText;

// Names come back sorted because directory_iterator gives no fixed order, and the tests compare
// the whole list with a literal one. Subdirectories count as entries but are not entered, so a
// nested file shows only through its directory.
std::vector<std::string> ListDir(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A small validator for the parts of JSON Schema the shipped schema uses:
// type, enum, required, properties, additionalProperties, items, allOf,
// minimum, maximum and references into $defs.
class SchemaCheck {
 public:
  explicit SchemaCheck(json schema) : root_(std::move(schema)) {}
  // Empty when the value fits, else the path of the first misfit and why.
  std::string Check(const json& value) const { return Check(value, root_, "$"); }

 private:
  // "integer" accepts signed and unsigned whole numbers but not a number parsed as floating point,
  // such as 3.0; "number" accepts both. An unknown type name matches nothing, so a misspelt type
  // in the schema shows up as a misfit instead of passing.
  static bool HasType(const json& value, const std::string& type) {
    if (type == "object") return value.is_object();
    if (type == "array") return value.is_array();
    if (type == "string") return value.is_string();
    if (type == "integer") return value.is_number_integer();
    if (type == "number") return value.is_number();
    if (type == "boolean") return value.is_boolean();
    if (type == "null") return value.is_null();
    return false;
  }

  // The target takes the place of the whole schema object that holds the $ref: "#/$defs/x" gives
  // root_["$defs"]["x"]. The result refers into root_ or into the argument, so nothing is copied
  // and it must not outlive either. A name absent from $defs throws from at().
  const json& Resolve(const json& schema) const {
    if (!schema.is_object() || !schema.contains("$ref")) return schema;
    const std::string ref = schema["$ref"];
    const std::string prefix = "#/$defs/";
    // rfind with position 0 is a "starts with" test. Any other kind of reference throws, which
    // fails the test, where skipping it would let the value through unchecked.
    if (ref.rfind(prefix, 0) != 0) throw std::runtime_error("unsupported $ref " + ref);
    return root_["$defs"].at(ref.substr(prefix.size()));
  }

  // Recursive core: path grows by ".name" or "[i]" on the way down, and the first misfit found is
  // returned unchanged through all levels. Each keyword is tested only when the schema has it, so
  // an empty schema accepts any value, and keywords not handled here are ignored.
  std::string Check(const json& value, const json& raw, const std::string& path) const {
    // A schema may be just true or false. contains() finds nothing in a boolean, so without this
    // test a false schema would let a string pass.
    if (raw.is_boolean()) return raw.get<bool>() ? "" : path + ": not allowed";
    const json& schema = Resolve(raw);
    // Every part sees the same value under the same path, since the parts add demands on one value
    // and do not describe members of it.
    if (schema.contains("allOf"))
      for (const json& part : schema["allOf"])
        if (std::string e = Check(value, part, path); !e.empty()) return e;
    if (schema.contains("type")) {
      bool ok = false;
      // A list such as ["integer", "null"] accepts a value that has at least one of the types.
      if (schema["type"].is_array()) {
        for (const json& t : schema["type"]) ok = ok || HasType(value, t);
      } else {
        ok = HasType(value, schema["type"]);
      }
      if (!ok) return path + ": wrong type " + std::string(value.type_name());
    }
    // Comparison is by JSON value, so an enum may hold strings, numbers or null alike.
    if (schema.contains("enum")) {
      bool ok = false;
      for (const json& v : schema["enum"]) ok = ok || v == value;
      if (!ok) return path + ": not one of the allowed values";
    }
    // Bounds are inclusive and apply to numbers only; a null allowed by the type list passes them
    // untouched.
    if (value.is_number()) {
      if (schema.contains("minimum") && value.get<double>() < schema["minimum"].get<double>()) return path + ": below minimum";
      if (schema.contains("maximum") && value.get<double>() > schema["maximum"].get<double>()) return path + ": above maximum";
    }
    // Missing members are looked for first, then each present member is checked against its own
    // schema.
    if (value.is_object()) {
      if (schema.contains("required"))
        for (const json& name : schema["required"])
          if (!value.contains(name.get<std::string>())) return path + ": missing " + name.get<std::string>();
      // With no "properties" an empty object stands in, so each member falls through to the
      // additionalProperties test.
      const json properties = schema.value("properties", json::object());
      for (const auto& [name, member] : value.items()) {
        const std::string here = path + "." + name;
        if (properties.contains(name)) {
          // Only a literal false closes the object. A member unknown here is still accepted when a
          // part of allOf declares it, so a schema can be put together from shared pieces and
          // closed at the top.
          if (std::string e = Check(member, properties[name], here); !e.empty()) return e;
        } else if (schema.contains("additionalProperties") && schema["additionalProperties"] == false &&
                   !IsAllowedByAllOf(schema, name)) {
          return here + ": not allowed";
        }
      }
    }
    // One schema serves all elements, and the index goes into the path, as in
    // "$.sources[0].records[2]". An empty array fits.
    if (value.is_array() && schema.contains("items")) {
      for (std::size_t i = 0; i < value.size(); ++i)
        if (std::string e = Check(value[i], schema["items"], path + "[" + std::to_string(i) + "]"); !e.empty()) return e;
    }
    return "";
  }

  // Each part is resolved first, because its properties may sit behind a $ref. Only the name is
  // looked up here; the member's value was already checked when Check went through allOf.
  bool IsAllowedByAllOf(const json& schema, const std::string& name) const {
    if (!schema.contains("allOf")) return false;
    for (const json& part : schema["allOf"])
      if (Resolve(part).value("properties", json::object()).contains(name)) return true;
    return false;
  }

  // The whole schema is kept, not just the top level, because every $ref is looked up from the
  // root.
  json root_;
};

// One detail line of the report: level, name, size (blank for a condition
// name) and offset.
struct ReportItem {
  int level;
  // The size stays text so that a blank column can be told from a size of 0.
  std::string name, size;
  long offset;
};

// Removes blanks at both ends and keeps those inside; a column of blanks only gives "". For "  7
// " the first and last non-blank are both at 2, so substr(2, 1) gives "7".
std::string Trim(std::string s) {
  const auto a = s.find_first_not_of(' ');
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// Reads the report by fixed columns counted from 0: level at 0-1, name at 3-32, size at 64-68,
// offset from 71. A change to the report's layout must be followed here. Lines that do not look
// like a detail line are skipped without an error, which is why the caller checks how many items
// it got.
std::vector<ReportItem> ReportItems(const std::string& report) {
  std::vector<ReportItem> items;
  std::istringstream in(report);
  std::string line;
  while (std::getline(in, line)) {
    // getline takes off only the line feed. The carriage return has to go before the length test,
    // or it would count as a column.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The length test stands first because the others index into the line, and the substr calls
    // below would throw on a short one.
    if (line.size() < 76 || !isdigit(static_cast<unsigned char>(line[0])) || !isdigit(static_cast<unsigned char>(line[1])) ||
        line[2] != ' ')
      continue;
    if (line.rfind("12-", 0) == 0 || line.find("Page") != std::string::npos) continue;  // page header
    // Conversion is decimal, so "05" gives 5 and is not read as octal. stol skips the blanks
    // before the offset and stops at the first character that is not a digit.
    items.push_back({std::stoi(line.substr(0, 2)), Trim(line.substr(3, 30)), Trim(line.substr(64, 5)),
                     std::stol(line.substr(71))});
  }
  return items;
}

// The items of a source in document order, each with its dotted path.
void Flatten(const json& item, const std::string& parent, std::vector<std::pair<std::string, json>>& out) {
  // A top-level item has an empty parent and gets its bare name; below it the names are joined, as
  // in "ORDER-REC.ORD-LINE.LINE-CODE".
  const std::string path = parent.empty() ? item["name"].get<std::string>() : parent + "." + item["name"].get<std::string>();
  // The item goes in before its children, which gives the order of the source lines. The tests
  // rely on this when they pair items with report lines and CSV rows by index.
  out.emplace_back(path, item);
  for (const json& child : item["children"]) Flatten(child, path, out);
}

// RFC 4180 rows; fields may be quoted, with "" for a quote.
std::vector<std::vector<std::string>> ParseCsv(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::string field;
  // True between an opening quote and its closing one; commas and line feeds are then plain
  // content of the field.
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      // The next character decides whether a quote is content or the end of the field: "a""b"
      // yields a"b. The second quote is skipped so that it is not taken for a closing one, and the
      // bound keeps a quote at the very end of the text from reading past it.
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      row.push_back(field);
      field.clear();
    } else if (c == '\n') {
      // A line feed closes the last field and the row. A carriage return is not dropped, so rows
      // ending in CR LF would keep it in their last field and fail the comparisons.
      row.push_back(field);
      field.clear();
      rows.push_back(row);
      row.clear();
    } else {
      field += c;
    }
  }
  // Whatever follows the last line feed is not put into rows, so a truncated table has to be
  // reported here.
  EXPECT_TRUE(field.empty() && row.empty()) << "the last row has no line end";
  return rows;
}

// Tables of every kind: a count that depends on another item, a sign, SYNC,
// condition names with several values and ranges, a REDEFINES, group usage
// and a code page 437 letter (0x8E, A with diaeresis) in a literal.
const std::string kDetailed = SourceText({
    "01  ORDER-REC.",
    "    05  ORD-COUNT        PIC 9(2).",
    "    05  ORD-KIND         PIC X.",
    "        88  ORD-SPECIAL  VALUES 'A' 'B' 'X' THRU 'Z'.",
    "        88  ORD-UMLAUT   VALUE '\x8e'.",
    "    05  ORD-TOTAL        PIC S9(5)V99 SIGN LEADING SEPARATE.",
    "    05  ORD-BIN          PIC S9(4) COMP SYNC.",
    "    05  ORD-PACKED       USAGE COMP-3.",
    "        10  ORD-P1       PIC S9(5).",
    "    05  ORD-DATE         PIC 9(8).",
    "    05  ORD-DATE-X REDEFINES ORD-DATE PIC X(8).",
    "    05  ORD-LINE OCCURS 1 TO 10 TIMES DEPENDING ON ORD-COUNT.",
    "        10  LINE-CODE    PIC X(4).",
    "        10  LINE-QTY     PIC 9(3).",
});

class Options : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path example = fs::path(KARTO_SOURCE_DIR) / "examples" / "CUSTOMER.CPY";
    dir_.WriteFile("CUSTOMER.CPY", ReadFile(example));
    dir_.WriteFile("ORDER.CPY", kDetailed);
    // The scratch directory of the runs, to see that nothing stays in it.
    tmp_ = dir_.Path() / "tmp";
    fs::create_directory(tmp_);
    // Runs are child processes and take TMPDIR from this environment, so it must be set before the
    // first run of a test.
    setenv("TMPDIR", tmp_.c_str(), 1);
  }
  // Keeps the scratch directory of one test from being used by the runs of a later one.
  void TearDown() override { unsetenv("TMPDIR"); }

  // For runs that write JSON to standard output and succeed. The exit code is checked with EXPECT
  // because ASSERT cannot be used in a function that returns a value; output that is not JSON
  // makes parse throw, which also fails the test.
  json Document(const std::vector<std::string>& args) {
    const run_karto::Result r = run_karto::Run(args);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    return json::parse(r.out);
  }

  static json Schema() { return json::parse(ReadFile(fs::path(KARTO_SOURCE_DIR) / "schema" / "karto-layout.schema.json")); }

  test_support::TempDir dir_;
  fs::path tmp_;
};

// The report is the yardstick: JSON is compared with it item by item, then CSV with the JSON. The
// columns picture, type, occurs, storage and redefines are not compared here.
TEST_F(Options, JsonAndCsvGiveTheItemsOfTheReport) {
  const run_karto::Result report = run_karto::Run({"-q", "CUSTOMER.CPY"});
  ASSERT_EQ(report.exit_code, 0) << report.err;
  EXPECT_EQ(report.err, "");
  const std::vector<ReportItem> expected = ReportItems(report.out);
  // Guards the loops below: if the column parser recognised nothing, an empty list could agree
  // with an empty document.
  ASSERT_GT(expected.size(), 20u);

  const json doc = Document({"-q", "--format=json", "CUSTOMER.CPY"});
  ASSERT_EQ(doc["sources"].size(), 1u);
  EXPECT_EQ(doc["sources"][0]["name"], "CUSTOMER.CPY");
  // No -b was given, so this is the default storage rule.
  EXPECT_EQ(doc["sources"][0]["storage"], "byte");
  std::vector<std::pair<std::string, json>> items;
  for (const json& record : doc["sources"][0]["records"]) Flatten(record, "", items);
  // Must stop the test on a difference, since the loop indexes both lists with the same i.
  ASSERT_EQ(items.size(), expected.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    const json& item = items[i].second;
    const ReportItem& want = expected[i];
    EXPECT_EQ(item["level"], want.level) << i;
    EXPECT_EQ(item["name"], want.name) << i;
    EXPECT_EQ(item["offset"], want.offset) << want.name;
    // A blank size in the report, as for a condition name, has to be null in JSON and not 0.
    if (want.size.empty()) {
      EXPECT_TRUE(item["size"].is_null()) << want.name;
    } else {
      EXPECT_EQ(item["size"], std::stol(want.size)) << want.name;
    }
    // offset counts from 0, start and end from 1, and end is inclusive: an item at offset 10 with
    // 4 bytes of storage has start 11 and end 14. Storage covers all occurrences of a table, size
    // only one.
    if (!item["start"].is_null()) {
      EXPECT_EQ(item["start"], want.offset + 1) << want.name;
      EXPECT_EQ(item["end"].get<long>(), want.offset + item["storage"].get<long>()) << want.name;
    }
  }

  const run_karto::Result csv = run_karto::Run({"-q", "-f", "csv", "CUSTOMER.CPY"});
  ASSERT_EQ(csv.exit_code, 0) << csv.err;
  const auto rows = ParseCsv(csv.out);
  // One row more than there are items, for the header.
  ASSERT_EQ(rows.size(), items.size() + 1);
  // The column order is part of the format, and the indexes used below depend on it.
  EXPECT_EQ(rows[0], (std::vector<std::string>{"path", "level", "name", "picture", "type", "occurs", "size", "storage",
                                               "offset", "start", "end", "redefines", "line"}));
  for (std::size_t i = 0; i < items.size(); ++i) {
    const auto& row = rows[i + 1];
    const json& item = items[i].second;
    // Ends the test before row[12] could read past a short row.
    ASSERT_EQ(row.size(), 13u) << i;
    EXPECT_EQ(row[0], items[i].first);
    EXPECT_EQ(row[1], std::to_string(item["level"].get<int>()));
    EXPECT_EQ(row[2], item["name"]);
    // CSV has no null, so an empty field takes its place.
    EXPECT_EQ(row[6], item["size"].is_null() ? "" : std::to_string(item["size"].get<long>())) << row[0];
    EXPECT_EQ(row[8], std::to_string(item["offset"].get<long>())) << row[0];
    EXPECT_EQ(row[9], item["start"].is_null() ? "" : std::to_string(item["start"].get<long>())) << row[0];
    EXPECT_EQ(row[10], item["end"].is_null() ? "" : std::to_string(item["end"].get<long>())) << row[0];
    // Reading the line as int works because items of this source carry a plain number; for an item
    // from a copy member it is a string and get would throw.
    EXPECT_EQ(row[12], std::to_string(item["line"].get<int>())) << row[0];
  }
}

TEST_F(Options, DocumentFitsTheShippedSchema) {
  const SchemaCheck check(Schema());
  // Both sources are needed for coverage: ORDER.CPY brings the varying table, sign, SYNC,
  // condition names and REDEFINES.
  for (const char* source : {"CUSTOMER.CPY", "ORDER.CPY"}) {
    const json doc = Document({"-q", "-f", "json", "-b", "word", source});
    EXPECT_EQ(check.Check(doc), "") << source;
  }
  const json rule = Document({"-q", "-f", "json", "-b", "1-2-4-8", "ORDER.CPY"});
  EXPECT_EQ(rule["sources"][0]["storage"], "1-2-4-8");
  EXPECT_EQ(check.Check(rule), "");
  // The check itself tells a misfit.
  json doc = Document({"-q", "-f", "json", "ORDER.CPY"});
  // Each misfit starts from a fresh document with a single change, so an earlier one cannot hide
  // that the next goes unnoticed. The three are a missing member, a number given as text and a
  // storage name that does not exist.
  doc["sources"][0]["records"][0].erase("offset");
  EXPECT_NE(check.Check(doc), "");
  doc = Document({"-q", "-f", "json", "ORDER.CPY"});
  doc["sources"][0]["records"][0]["children"][0]["size"] = "9";
  EXPECT_NE(check.Check(doc), "");
  doc = Document({"-q", "-f", "json", "ORDER.CPY"});
  doc["sources"][0]["storage"] = "nibble";
  EXPECT_NE(check.Check(doc), "");
}

TEST_F(Options, JsonShowsTheClausesAsWritten) {
  const json doc = Document({"-q", "-f", "json", "ORDER.CPY"});
  const json& record = doc["sources"][0]["records"][0];
  std::map<std::string, json> by_name;
  std::vector<std::pair<std::string, json>> items;
  Flatten(record, "", items);
  // Names are unique in ORDER.CPY; with duplicates the last item would win. Asking the map for a
  // name the document lacks creates a null item, so the expectation fails.
  for (const auto& [path, item] : items) by_name[item["name"]] = item;

  // The braces build a JSON array from plain strings, but an object from pairs that start with a
  // string, as for the sign below.
  EXPECT_EQ(by_name["ORD-SPECIAL"]["values"], json({"'A'", "'B'", "'X' THRU 'Z'"}));
  EXPECT_EQ(by_name["ORD-UMLAUT"]["values"], json({"'\xc3\x84'"}));  // A with diaeresis in UTF-8
  EXPECT_EQ(by_name["ORD-TOTAL"]["sign"], json({{"leading", true}, {"separate", true}}));
  EXPECT_EQ(by_name["ORD-TOTAL"]["type"], "SL");
  EXPECT_EQ(by_name["ORD-BIN"]["sync"], true);
  EXPECT_EQ(by_name["ORD-BIN"]["usage"], "COMP");
  EXPECT_EQ(by_name["ORD-P1"]["usage"], "COMP-3");  // from its group
  EXPECT_EQ(by_name["ORD-DATE-X"]["redefines"], "ORD-DATE");
  // A redefinition begins where the item it redefines begins.
  EXPECT_EQ(by_name["ORD-DATE-X"]["offset"], by_name["ORD-DATE"]["offset"]);
  // Condition names appear as children of the item they belong to.
  EXPECT_EQ(by_name["ORD-KIND"]["children"].size(), 2u);
  const json& table = by_name["ORD-LINE"];
  EXPECT_EQ(table["occurs"], json({{"min", 1}, {"max", 10}, {"depending_on", "ORD-COUNT"}}));
  // One occurrence is X(4) plus 9(3), 4 + 3 = 7 bytes; the storage is taken for the maximum of 10
  // occurrences, 10 * 7 = 70.
  EXPECT_EQ(table["size"], 7);
  EXPECT_EQ(table["storage"], 70);
  // The 1 is added because end is the last byte of the table, not the one after it.
  EXPECT_EQ(table["end"].get<long>() - table["start"].get<long>() + 1, 70);
  // The table is the twelfth line of kDetailed, so inserting a line above it changes this number.
  EXPECT_EQ(table["line"], 12);
  EXPECT_EQ(record["length"]["max"], record["storage"]);
  // At the minimum of one occurrence, nine of the ten are missing: 9 * 7 = 63 bytes less than the
  // full record.
  EXPECT_EQ(record["length"]["min"].get<long>(), record["length"]["max"].get<long>() - 63);
}

// Literals long enough to be scanned in several steps, with what JSON must
// escape at different places, and words parted by commas and semicolons.
TEST_F(Options, JsonEscapesLongLiteralsAnywhere) {
  dir_.WriteFile("LIT.CPY", SourceText({
                                "01  LIT-REC.",
                                "    05  LIT-F1 PIC X(20).",
                                "        88  LIT-BACK  VALUE \"ABCDEFGHIJ\\KLMNOP\".",
                                "        88  LIT-QUOTE VALUE 'ABCDEFGHIJK\"LMNO'.",
                                "        88  LIT-TAB   VALUE \"ABCDEFGHIJKL\tM\".",
                                "        88  LIT-HIGH  VALUE \"ABCDEFGHIJKLMNOPQRS\x8e\".",
                                "        88  LIT-SEPS, VALUE \"AB;CD,EF GH\" \"X\" THRU \"Y\".",
                                "    05  LIT-F2 PIC X(4);OCCURS 2 TIMES.",
                            }));
  const json doc = Document({"-q", "-f", "json", "LIT.CPY"});
  std::vector<std::pair<std::string, json>> items;
  Flatten(doc["sources"][0]["records"][0], "", items);
  std::map<std::string, json> by_name;
  for (const auto& [path, item] : items) by_name[item["name"]] = item;
  // The expected values are what the parser gives back after undoing the escapes, so these cases
  // show both that the output is valid JSON and that no character was lost. The literals keep the
  // kind of quote used in the source.
  const std::pair<const char*, json> cases[] = {
      {"LIT-BACK", json({"\"ABCDEFGHIJ\\KLMNOP\""})},
      {"LIT-QUOTE", json({"'ABCDEFGHIJK\"LMNO'"})},
      {"LIT-TAB", json({"\"ABCDEFGHIJKL\tM\""})},
      {"LIT-HIGH", json({"\"ABCDEFGHIJKLMNOPQRS\xc3\x84\""})},
      {"LIT-SEPS", json({"\"AB;CD,EF GH\"", "\"X\" THRU \"Y\""})},
  };
  for (const auto& [name, values] : cases) EXPECT_EQ(by_name[name]["values"], values) << name;
  // The semicolon after the picture only separates clauses and must not end up in it, while those
  // inside LIT-SEPS are content.
  EXPECT_EQ(by_name["LIT-F2"]["picture"], "X(4)");
  EXPECT_EQ(by_name["LIT-F2"]["occurs"]["max"], 2);
}

TEST_F(Options, HelpAndVersion) {
  // A source is named as well, to show that these options win over it and that no output file is
  // written.
  for (const char* arg : {"--help", "--version"}) {
    const run_karto::Result r = run_karto::Run({arg, "CUSTOMER.CPY"});
    EXPECT_EQ(r.exit_code, 0) << arg;
    EXPECT_EQ(r.err, "") << arg;
    EXPECT_EQ(ListDir(dir_.Path()), (std::vector<std::string>{"CUSTOMER.CPY", "ORDER.CPY", "tmp"})) << arg;
  }
  const run_karto::Result help = run_karto::Run({"--help"});
  EXPECT_EQ(help.out.rfind("Usage: karto [OPTION]... SOURCE...\n", 0), 0u) << help.out;
  for (const char* option : {"--output", "--format", "--listing", "--append", "--binary", "--copy-dir", "--free", "--fixed",
                             "--quiet"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  // The whole output is compared, so a new version number has to be changed here too.
  EXPECT_EQ(run_karto::Run({"--version"}).out, "karto 1.50\n");
}

TEST_F(Options, BadCommandLinesSayWhatIsWrong) {
  const struct {
    std::vector<std::string> args;
    std::string says;
  } cases[] = {
      {{"--bogus", "CUSTOMER.CPY"}, "unknown option '--bogus'"},
      {{"-z", "CUSTOMER.CPY"}, "unknown option '-z'"},
      {{"CUSTOMER.CPY", "-o"}, "option '-o' needs an argument"},
      {{"--format"}, "option '--format' needs an argument"},
      {{"--format=xml", "CUSTOMER.CPY"}, "unknown format 'xml'"},
      {{"-b", "nibble", "CUSTOMER.CPY"}, "unknown binary storage 'nibble'"},
      {{"-a", "-f", "json", "-o", "OUT.JSON", "CUSTOMER.CPY"}, "--append is for the report format only"},
      {{"--append", "--format=csv", "-o", "OUT.CSV", "CUSTOMER.CPY"}, "--append is for the report format only"},
      {{"-q"}, "no source file given"},
  };
  // Each bad command line must end with code 8, nothing on standard output, exactly one line on
  // standard error with the reason and the hint, and no new file, not even the one named by -o.
  for (const auto& c : cases) {
    const run_karto::Result r = run_karto::Run(c.args);
    EXPECT_EQ(r.exit_code, 8) << c.says;
    EXPECT_EQ(r.out, "") << c.says;
    EXPECT_EQ(r.err.rfind("karto: " + c.says, 0), 0u) << r.err;
    EXPECT_NE(r.err.find("; try 'karto --help'\n"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(ListDir(dir_.Path()), (std::vector<std::string>{"CUSTOMER.CPY", "ORDER.CPY", "tmp"})) << c.says;
  }
}

TEST_F(Options, FileErrorsGiveTheirNumbers) {
  // A directory given as a source, for the case that expects 70.
  fs::create_directory(dir_.Path() / "adir");
  const struct {
    std::vector<std::string> args;
    int code;
    std::string says;
  } cases[] = {
      {{"-f", "json", "adir"}, 70, "Error on Open of Input File #  70"},
      {{"-f", "json", "missing.cpy"}, 53, "Error on Open of Input File #  53"},
      {{"nodir/missing.cpy"}, 76, "Error on Open of Input File #  76"},
      {{"-f", "json", "-o", "nodir/out.json", "CUSTOMER.CPY"}, 76, "Error on nodir/out.json - path not found - Status= 76"},
      {{"-o", "nodir/out.rpt", "CUSTOMER.CPY"}, 76, "- path not found - Status= 76"},
  };
  // The exit code is the same number as the status in the message. A file missing from an existing
  // directory gives 53, a missing directory 76, for input and output alike.
  for (const auto& c : cases) {
    const run_karto::Result r = run_karto::Run(c.args);
    EXPECT_EQ(r.exit_code, c.code) << c.says;
    EXPECT_EQ(r.out, "") << c.says;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(ListDir(dir_.Path()), (std::vector<std::string>{"CUSTOMER.CPY", "ORDER.CPY", "adir", "tmp"})) << c.says;
    EXPECT_EQ(ListDir(tmp_), std::vector<std::string>{}) << c.says;
  }
  // Linux has this device: it opens normally, but every write fails as if the disk were full.
  // Systems without it skip this part.
  if (fs::exists("/dev/full")) {
    const run_karto::Result r = run_karto::Run({"-q", "-f", "json", "-o", "/dev/full", "CUSTOMER.CPY"});
    EXPECT_EQ(r.exit_code, 61) << r.err;
    EXPECT_NE(r.err.find("Error on /dev/full - "), std::string::npos) << r.err;
  }
}

// Several sources make one document, one table or one report with one page
// numbering and one trailer; the work file never appears beside them.
TEST_F(Options, SeveralSourcesMakeOneOutput) {
  fs::create_directory(dir_.Path() / "sub");
  dir_.WriteFile("sub/order.cpy", kDetailed);
  // The argument "--" ends the options. The second and third sources have the same text, so their
  // records must be equal although they are read under different names.
  const json doc = Document({"-q", "-f", "json", "--", "CUSTOMER.CPY", "sub/order.cpy", "ORDER.CPY"});
  ASSERT_EQ(doc["sources"].size(), 3u);
  EXPECT_EQ(doc["sources"][1]["name"], "sub/order.cpy");
  EXPECT_EQ(doc["sources"][1]["records"], doc["sources"][2]["records"]);

  const run_karto::Result csv = run_karto::Run({"-q", "-f", "csv", "ORDER.CPY", "ORDER.CPY"});
  ASSERT_EQ(csv.exit_code, 0);
  const auto rows = ParseCsv(csv.out);
  // The header appears once, so two equal sources with n items each give 2n + 1 rows, an odd
  // number.
  EXPECT_EQ(rows.size() % 2, 1u);
  // Integer division gives n, so the first item of the second source is at 1 + n: 14 items make 29
  // rows, and rows[1] is compared with rows[15].
  EXPECT_EQ(rows[1], rows[1 + rows.size() / 2]);

  const run_karto::Result report = run_karto::Run({"-l", "-o", "BOTH.RPT", "CUSTOMER.CPY", "ORDER.CPY"});
  ASSERT_EQ(report.exit_code, 0) << report.err;
  EXPECT_EQ(report.out, "");
  // Messages go to standard error: banner, one line per source.
  EXPECT_EQ(std::count(report.err.begin(), report.err.end(), '\n'), 3) << report.err;
  // The count takes in every entry of ORDER.CPY: the record, its groups and items, and the two
  // condition names.
  EXPECT_NE(report.err.find("Processing:ORDER.CPY     14 datanames processed. End of Job "), std::string::npos) << report.err;
  const std::string text = ReadFile(dir_.Path() / "BOTH.RPT");
  // Numbers run on through both sources. The line end in each pattern keeps "Page    1" from
  // matching a longer number.
  for (const char* page : {"Page    1\r\n", "Page    2\r\n", "Page    3\r\n", "Page    4\r\n"})
    EXPECT_NE(text.find(page), std::string::npos) << page;
  std::size_t trailers = 0;
  // Moving one character on after each match keeps find from returning the same trailer forever.
  for (std::size_t at = 0; (at = text.find("*** END OF REPORT ***", at)) != std::string::npos; ++at) ++trailers;
  EXPECT_EQ(trailers, 1u);
  EXPECT_EQ(text.back(), '\f');
  EXPECT_EQ(ListDir(dir_.Path()), (std::vector<std::string>{"BOTH.RPT", "CUSTOMER.CPY", "ORDER.CPY", "sub", "tmp"}));
  EXPECT_EQ(ListDir(tmp_), std::vector<std::string>{});

  // The same report on standard output, byte for byte.
  const run_karto::Result out = run_karto::Run({"-q", "-l", "CUSTOMER.CPY", "ORDER.CPY"});
  EXPECT_EQ(out.out, text);
}

// -I and --free reach the source reading: members found in a directory
// named on the command line carry FILE:LINE, and a free-format twin gives
// the layout of its fixed-format original.
TEST_F(Options, CopyDirectoriesAndFreeFormat) {
  const fs::path copy_dir = fs::path(KARTO_SOURCE_DIR) / "tests" / "app" / "copybooks" / "copy";
  dir_.WriteFile("PROGRAM.CBL", ReadFile(copy_dir / "PROGRAM.CBL"));
  // Without -I most members are missing; with it only those the fixture
  // leaves out on purpose.
  const run_karto::Result alone = run_karto::Run({"-q", "-f", "csv", "PROGRAM.CBL"});
  // Missing members still let the run finish, but with an exit code of their own.
  EXPECT_EQ(alone.exit_code, exit_code::kMissingCopyMembers);
  const run_karto::Result found = run_karto::Run({"-q", "-f", "json", "-I", copy_dir.string(), "PROGRAM.CBL"});
  // Counts lines on standard error; both runs use -q, and -I must make the count smaller.
  const auto missing = [](const std::string& err) { return std::count(err.begin(), err.end(), '\n'); };
  EXPECT_LT(missing(found.err), missing(alone.err)) << found.err;
  // Parsed directly, without Document, because some members stay missing and that helper expects
  // exit code 0.
  const json doc = json::parse(found.out);
  std::vector<std::pair<std::string, json>> items;
  for (const json& record : doc["sources"][0]["records"]) Flatten(record, "", items);
  bool member_line = false;
  // An item taken from a member has a string such as "NAME.cpy:3" as its line; an item of the
  // source itself has a number.
  for (const auto& [path, item] : items)
    member_line = member_line || (item["line"].is_string() && item["line"].get<std::string>().find(".cpy:") != std::string::npos);
  EXPECT_TRUE(member_line);

  const fs::path free_dir = fs::path(KARTO_SOURCE_DIR) / "tests" / "app" / "copybooks" / "free";
  dir_.WriteFile("FREE.CPY", ReadFile(free_dir / "CUSTOMER.CPY"));
  // Only path, offset and size are compared below.
  json fixed = Document({"-q", "-f", "json", "CUSTOMER.CPY"})["sources"][0]["records"];
  json free = Document({"-q", "-f", "json", "--free", "FREE.CPY"})["sources"][0]["records"];
  std::vector<std::pair<std::string, json>> a, b;
  for (const json& r : fixed) Flatten(r, "", a);
  for (const json& r : free) Flatten(r, "", b);
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].first, b[i].first);
    EXPECT_EQ(a[i].second["offset"], b[i].second["offset"]) << a[i].first;
    EXPECT_EQ(a[i].second["size"], b[i].second["size"]) << a[i].first;
  }
}

// A copybook of one 01 and n - 1 elementary items, each with its details.
std::string LargeCopybook(int n) {
  // Seven blanks put the level number in column 8, and the eleven below put theirs in column 12,
  // where fixed-format COBOL expects them.
  std::string s = "       01  BIG-REC.\n";
  char line[80];
  for (int i = 1; i < n; ++i) {
    // The number always has seven digits, so all lines are equally long and fit the buffer. The
    // loop starts at 1, so the text has n lines and the last item is F with n - 1.
    std::snprintf(line, sizeof line, "           05  F%07d PIC S9(4) COMP-3.\n", i);
    s += line;
  }
  return s;
}

// Whatever a run leaves in the scratch directory, and where its details
// file is while it runs.
std::vector<std::string> ScratchLeftovers(const fs::path& tmp) {
  // Goes into subdirectories and lists them too, so even an empty directory left by a run counts
  // as a leftover. Paths are relative to tmp, to be readable in a failure.
  std::vector<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(tmp)) names.push_back(e.path().lexically_relative(tmp).string());
  return names;
}

// A source with more details than a run keeps in memory: the document is
// complete, and a scratch file that fails ends the run with its error and
// no document, never with a short one. Nothing stays in the scratch
// directory on any of these paths.
TEST_F(Options, LargeSourcesKeepEveryDetail) {
  constexpr int kEntries = 60000;
  dir_.WriteFile("BIG.CPY", LargeCopybook(kEntries));
  const run_karto::Result csv = run_karto::Run({"-q", "-f", "csv", "BIG.CPY"});
  ASSERT_EQ(csv.exit_code, 0) << csv.err;
  const auto rows = ParseCsv(csv.out);
  ASSERT_EQ(rows.size(), kEntries + 1u);
  EXPECT_EQ(rows.back(), (std::vector<std::string>{"BIG-REC.F0059999", "5", "F0059999", "S9(4)", "C3", "", "3", "3",
                                                   "179994", "179995", "179997", "", "60000"}));
  EXPECT_EQ(ScratchLeftovers(tmp_), std::vector<std::string>{});

  const struct {
    const char* fault;
    int code;
    const char* says;
  } cases[] = {
      {"open:1:EACCES:.DTL", 70, "access denied - Status= 70"},
      {"write:1:ENOSPC:.DTL", 61, "disk full - Status= 61"},
      {"write:2:ENOSPC:.DTL", 61, "disk full - Status= 61"},
      {"read:1:EIO:.DTL", 57, "device I/O error - Status= 57"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    // Set only around the one run, because every later child process would inherit it.
    setenv("KARTO_FAULT", c.fault, 1);
    const run_karto::Result r = run_karto::Run({"-q", "-f", "json", "-o", "BIG.JSON", "BIG.CPY"});
    unsetenv("KARTO_FAULT");
    EXPECT_EQ(r.exit_code, c.code);
    // The message shows the scratch file under a DOS path, not under its real place in tmp_.
    EXPECT_EQ(r.err.rfind("Error on C:", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("\\KARTO@@.DTL - " + std::string(c.says) + "\n"), std::string::npos) << r.err;
    // The source itself is fine, so only the failed scratch file can keep the document from
    // appearing.
    EXPECT_FALSE(fs::exists(dir_.Path() / "BIG.JSON"));
    EXPECT_EQ(ScratchLeftovers(tmp_), std::vector<std::string>{});
  }
}

// A document written to a file is built while the source is read, one record
// at a time; on standard output it is built afterwards from the whole work
// file. Both give the same bytes: a generated level-01 record, condition
// names and RENAMES after their record's items, level-77 items, many
// records, and a record whose details go through the scratch file.
TEST_F(Options, DocumentFileMatchesStandardOutput) {
  // These come before any level 01, so the program has to generate the record that holds them.
  std::vector<std::string> many = {"05  LOOSE-ITEM PIC X(3).", "05  LOOSE-NUM PIC 9(4) COMP."};
  // Item A varies from 1 to 7 bytes, so the offsets differ between records. Two occurrences of C
  // at 3 bytes each make the 6 bytes that D redefines.
  for (int i = 0; i < 300; ++i) {
    const std::string r = "R" + std::to_string(i);
    for (const std::string& line :
         {"01  " + r + "-REC.", "    05  " + r + "-A PIC X(" + std::to_string(i % 7 + 1) + ").",
          "        88  " + r + "-YES VALUE 'Y'.", "    05  " + r + "-B OCCURS 2 TIMES.",
          "        10  " + r + "-C PIC S9(5) COMP-3.", "    05  " + r + "-D REDEFINES " + r + "-B PIC X(6).",
          "    66  " + r + "-E RENAMES " + r + "-A.", "77  " + r + "-F PIC 9(2)."})
      many.push_back(line);
  }
  dir_.WriteFile("MANY.CPY", SourceText(many));
  dir_.WriteFile("BIG.CPY", LargeCopybook(60000));
  // A level-77 item first: its record and the generated one before it are
  // final at once.
  dir_.WriteFile("LONE.CPY", SourceText({"77  FIRST PIC 9(3).", "77  SECOND PIC X.", "    88  YES VALUE 'Y'.",
                                         "01  R.", "    05  A PIC X(2).", "77  LAST PIC S9 COMP-3."}));
  // MANY.CPY stands both before and after the large source, so ordinary records are also checked
  // once details have gone through the scratch file.
  const std::vector<std::string> sources = {"CUSTOMER.CPY", "LONE.CPY", "MANY.CPY", "ORDER.CPY", "BIG.CPY", "MANY.CPY"};
  for (const char* format : {"json", "csv"}) {
    SCOPED_TRACE(format);
    std::vector<std::string> to_stdout = {"-q", "-f", format};
    to_stdout.insert(to_stdout.end(), sources.begin(), sources.end());
    std::vector<std::string> to_file = {"-q", "-f", format, "-o", "OUT.DOC"};
    to_file.insert(to_file.end(), sources.begin(), sources.end());
    const run_karto::Result out = run_karto::Run(to_stdout);
    ASSERT_EQ(out.exit_code, 0) << out.err;
    const run_karto::Result file = run_karto::Run(to_file);
    ASSERT_EQ(file.exit_code, 0) << file.err;
    // Warnings must not depend on where the document goes either.
    EXPECT_EQ(file.err, out.err);
    const std::string doc = ReadFile(dir_.Path() / "OUT.DOC");
    // Used for the failure text only. The form with four iterators stops at the shorter text, so
    // it also works when the sizes differ.
    const auto differ = std::mismatch(doc.begin(), doc.end(), out.out.begin(), out.out.end());
    // The comparison is wrapped in EXPECT_TRUE so that a failure prints sizes and a position and
    // not two texts of over a megabyte.
    EXPECT_TRUE(doc == out.out) << "sizes " << doc.size() << " and " << out.out.size() << ", first difference at byte "
                                << (differ.first - doc.begin());
    // Two equally truncated outputs would also be equal; at least 60000 * 20 = 1200000 bytes rules
    // that out.
    EXPECT_GT(out.out.size(), 60000u * 20);
  }
  EXPECT_EQ(ScratchLeftovers(tmp_), std::vector<std::string>{});

  // A source that stops the run after records were written leaves no
  // document, and none of the run's files.
  dir_.WriteFile("TOOBIG.CPY", SourceText({"01  A.", "    05  B PIC X.", "01  T.", "    05  T1 PIC X OCCURS 40000 TIMES.",
                                           "    05  T2 PIC X."}));
  // The loop above left its last document here, which would make the check for an absent file
  // fail.
  fs::remove(dir_.Path() / "OUT.DOC");
  // MANY.CPY goes first so that records are already finished when the second source stops the run.
  const run_karto::Result stopped = run_karto::Run({"-q", "-f", "json", "-o", "OUT.DOC", "MANY.CPY", "TOOBIG.CPY"});
  EXPECT_EQ(stopped.exit_code, 10) << stopped.err;
  EXPECT_FALSE(fs::exists(dir_.Path() / "OUT.DOC"));
  EXPECT_EQ(ScratchLeftovers(tmp_), std::vector<std::string>{});
}

// Ctrl-C while the details wait in their scratch file takes the file and
// the run's directory with it.
TEST_F(Options, InterruptLeavesNoScratchFiles) {
  // Far more entries than in the other tests, to keep the run busy long enough to be caught with
  // its scratch file in place.
  dir_.WriteFile("BIG.CPY", LargeCopybook(400000));
  run_karto::Process run({"-q", "-f", "json", "-o", "BIG.JSON", "BIG.CPY"});
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  bool spilled = false;
  // Signal 0 is not delivered; it only asks whether the process exists. The deadline bounds the
  // wait in any case.
  while (!spilled && std::chrono::steady_clock::now() < until && kill(run.Pid(), 0) == 0) {
    for (const std::string& name : ScratchLeftovers(tmp_)) spilled = spilled || name.ends_with("KARTO@@.DTL");
    // The pause is short because the scratch file may exist only briefly.
    if (!spilled) std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  // Whether the file is seen depends on timing, so missing it skips the test and does not fail it.
  if (!spilled) GTEST_SKIP() << "the run ended before its details went to the scratch file";
  kill(run.Pid(), SIGINT);
  const run_karto::Result r = run.Wait();
  // The run may also finish between the last look and the signal; then there was no interrupt to
  // judge.
  if (r.signal == 0) GTEST_SKIP() << "the run ended before the signal";
  // The parent must see a process ended by SIGINT, not one that exited with a code, although it
  // cleaned up first.
  EXPECT_EQ(r.signal, SIGINT);
  EXPECT_EQ(ScratchLeftovers(tmp_), std::vector<std::string>{});
  EXPECT_FALSE(fs::exists(dir_.Path() / "BIG.JSON"));
}

// The DOS command tail as before, with "/" between directories.
TEST_F(Options, DosTailTakesSlashes) {
  fs::create_directory(dir_.Path() / "sub");
  dir_.WriteFile("sub/customer.cpy", ReadFile(dir_.Path() / "CUSTOMER.CPY"));
  // Here the arguments are plain words by position, not options, and the messages go to standard
  // output.
  const run_karto::Result r = run_karto::Run({"sub/customer.cpy", "out.rpt", "n", "n", "b"});
  EXPECT_EQ(r.exit_code, 0) << r.out;
  // The tail is echoed in upper case, with the slash kept.
  EXPECT_NE(r.out.find("Processing:SUB/CUSTOMER.CPY OUT.RPT N N B"), std::string::npos) << r.out;
  // The output was named in lower case, but the file is created in upper case.
  EXPECT_TRUE(fs::exists(dir_.Path() / "OUT.RPT"));
  // The same tail as a single argument with semicolons. The existing directory keeps its lower
  // case, and only the new file name becomes upper case.
  const run_karto::Result semi = run_karto::Run({"sub/customer.cpy;sub/out2.rpt;y;n;w"});
  EXPECT_EQ(semi.exit_code, 0) << semi.out;
  EXPECT_TRUE(fs::exists(dir_.Path() / "sub" / "OUT2.RPT"));
  const run_karto::Result help = run_karto::Run({"/h"});
  // Unlike --help, which ends with 0, the old help switch ends with 8.
  EXPECT_EQ(help.exit_code, 8);
  EXPECT_NE(help.out.find("Usage: KARTO sourcefile;"), std::string::npos);
}

}  // namespace
