// Helpers of the command-line tests of karto decode.
#include "decode/decode_cli_support.h"

#include <sys/wait.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <cmath>
#include <sstream>

namespace decode_cli {

// Runs commands for the tests and turns their output into maps that can be compared with tables of
// expected values. JSON Lines are split by Lines and flattened by a SAX handler into path and
// value pairs; CSV is parsed into rows keyed by the header's names. Expected records are keyed by
// JSON path, so the CSV comparison first converts each path to its column name. Both comparisons
// share one float check. Relative paths, and the files Shell writes its output to, belong to the
// current directory, so two Shell calls must not overlap there.
std::string DataDir() { return std::string(KARTO_SOURCE_DIR) + "/tests/decode/data"; }

run_karto::Result Decode(const std::vector<std::string>& args) {
  std::vector<std::string> all = {"decode"};
  all.insert(all.end(), args.begin(), args.end());
  return run_karto::Run(all);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

ShellResult Shell(const std::string& command) {
  // The parentheses make the redirections cover the whole command, also when it is a list such as
  // "a; b". With /dev/null as input, a program that reads standard input sees its end at once and
  // can't hang the test.
  const std::string full = "( " + command + " ) >.shell.out 2>.shell.err </dev/null";
  const int rc = std::system(full.c_str());
  ShellResult r;
  // -1 marks a shell that did not exit normally, for example one ended by a signal.
  r.exit_code = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  r.out = ReadFile(".shell.out");
  r.err = ReadFile(".shell.err");
  std::remove(".shell.out");
  std::remove(".shell.err");
  return r;
}

bool HaveProgram(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    // Drops the CR of a CR LF ending, so "a\r\nb\n" gives "a" and "b". Blank lines in the middle
    // are kept, but the final newline adds none.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

namespace {

// Builds a Flat from the parser's events, keeping numbers as written.
class Flattener : public nlohmann::json_sax<nlohmann::json> {
 public:
  explicit Flattener(Flat& flat) : flat_(flat) {}
  bool null() override { return Leaf("null"); }
  bool boolean(bool v) override { return Leaf(v ? "true" : "false"); }
  bool number_integer(number_integer_t v) override { return Leaf("n:" + std::to_string(v)); }
  bool number_unsigned(number_unsigned_t v) override { return Leaf("n:" + std::to_string(v)); }
  // Takes the token's text and ignores the parsed double, so 1.50 stays "n:1.50" and a test can
  // check the digits written.
  bool number_float(number_float_t, const string_t& s) override { return Leaf("n:" + s); }
  bool string(string_t& v) override { return Leaf("s:" + v); }
  bool binary(binary_t&) override { return false; }
  bool start_object(std::size_t) override { return Open(false); }
  bool key(string_t& k) override {
    frames_.back().key = k;
    return true;
  }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(true); }
  bool end_array() override { return Close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
    error_ = e.what();
    return false;
  }
  const std::string& Error() const { return error_; }
  bool SawObject() const { return saw_object_; }

 private:
  // One open object or array. An array uses next, the 0-based index of the element being read; an
  // object uses key, the name of its current member.
  struct Frame {
    bool array = false;
    int next = 0;
    std::string key;
  };
  // Joins the open frames from the outside in: key OD-ENTRY, index 1, key OD-VAL give
  // "OD-ENTRY[1].OD-VAL". A subscript gets no dot before it.
  std::string Path() const {
    std::string p;
    for (const Frame& f : frames_) {
      if (f.array) {
        p += "[" + std::to_string(f.next) + "]";
      } else {
        if (!p.empty()) p += ".";
        p += f.key;
      }
    }
    return p;
  }
  bool Leaf(const std::string& v) {
    // Returning false stops the parser without a parse error, so Error() stays empty and
    // FlattenJson supplies its own message.
    if (frames_.empty()) return false;  // a scalar at the top
    flat_[Path()] = v;
    Advance();
    return true;
  }
  bool Open(bool array) {
    if (frames_.empty()) {
      if (array) return false;
      saw_object_ = true;
    }
    frames_.push_back(Frame{array, 0, ""});
    return true;
  }
  bool Close() {
    // The pop must come first: the finished container is an element of the one around it, and it
    // is that outer array's index that has to move on.
    frames_.pop_back();
    Advance();
    return true;
  }
  void Advance() {
    if (!frames_.empty() && frames_.back().array) ++frames_.back().next;
  }
  Flat& flat_;
  std::vector<Frame> frames_;
  std::string error_;
  bool saw_object_ = false;
};

// False (with what is wrong in error) when line is not one JSON object.
bool FlattenJson(const std::string& line, Flat& flat, std::string& error) {
  Flattener f(flat);
  // sax_parse is strict by default, so anything but white space after the closing brace fails too;
  // a line can't hold two records.
  const bool ok = nlohmann::json::sax_parse(line, &f);
  if (!ok || !f.SawObject()) {
    error = f.Error().empty() ? "not a JSON object" : f.Error();
    return false;
  }
  return true;
}

// RFC 4180 rows.
std::vector<std::vector<std::string>> ParseCsv(const std::string& text, std::string& error) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::string cell;
  // in_row tells a last row without a line ending from text that ended cleanly. Without it, a
  // final CR LF would add a row of one empty cell.
  bool quoted = false, in_row = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      // A doubled quote inside quotes stands for one quote: "a""b" reads as a"b. It must be tested
      // before the closing quote.
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        cell += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        cell += c;
      }
      continue;
    }
    in_row = true;
    if (c == '"') {
      if (!cell.empty()) error = "a quote inside an unquoted cell";
      quoted = true;
    } else if (c == ',') {
      row.push_back(cell);
      cell.clear();
    } else if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      row.push_back(cell);
      cell.clear();
      rows.push_back(row);
      row.clear();
      in_row = false;
    } else {
      cell += c;
    }
  }
  if (quoted) error = "a quoted cell is not closed";
  if (in_row) {
    row.push_back(cell);
    rows.push_back(row);
  }
  return rows;
}

}  // namespace

std::vector<std::map<std::string, std::string>> CsvRecords(const std::string& text, std::string& error) {
  const auto rows = ParseCsv(text, error);
  std::vector<std::map<std::string, std::string>> records;
  if (rows.empty()) return records;
  for (std::size_t r = 1; r < rows.size(); ++r) {
    // A row of the wrong length sets error but is still returned, with the cells that have a
    // header name. A later problem overwrites an earlier one, and error is left alone when all is
    // well, so the caller should pass it in empty.
    if (rows[r].size() != rows[0].size()) {
      error = "row " + std::to_string(r) + " has " + std::to_string(rows[r].size()) + " cells, the header " +
              std::to_string(rows[0].size());
    }
    std::map<std::string, std::string> rec;
    for (std::size_t c = 0; c < rows[r].size() && c < rows[0].size(); ++c) rec[rows[0][c]] = rows[r][c];
    records.push_back(rec);
  }
  return records;
}

namespace {

// The CSV column of a JSON path: the last name, then _N for each
// subscript (0-based in the path, 1-based in the column).
std::string CsvColumn(const std::string& path) {
  std::string name, subscripts;
  std::size_t i = 0;
  while (i < path.size()) {
    if (path[i] == '[') {
      const std::size_t close = path.find(']', i);
      subscripts += "_" + std::to_string(std::stoi(path.substr(i + 1, close - i - 1)) + 1);
      i = close + 1;
    } else if (path[i] == '.') {
      // Only the name is dropped at a dot; the subscripts of outer tables stay.
      // "OD-ENTRY[1].OD-VAL[0]" becomes "OD-VAL_2_1".
      name.clear();
      ++i;
    } else {
      name += path[i++];
    }
  }
  return name + subscripts;
}

bool SameFloat(const std::string& kind, const std::string& actual, const std::string& expected) {
  char* end = nullptr;
  const double a = std::strtod(actual.c_str(), &end);
  // The whole text must be a number; trailing characters or an empty cell fail.
  if (actual.empty() || *end != '\0') return false;
  const double e = std::strtod(expected.c_str(), nullptr);
  // The decoder writes the shortest text that reads back to the same value
  // in the field's own format; an IBM short float holds 21 to 24 bits, a
  // long one 53 to 56, so the text is within half a unit of that precision.
  const double tolerance = std::fabs(e) * (kind == "f32" ? std::ldexp(1.0, -21) : std::ldexp(1.0, -52));
  // The tolerance scales with the expected value: for 100 as f32 it is about 0.00005. For 0 it is
  // 0, so only a zero matches.
  return std::fabs(a - e) <= tolerance;
}

// The value of a path in a record, also when the record's fields sit under
// a key of the 01's name.
const std::string* Find(const Flat& actual, const std::string& path) {
  auto it = actual.find(path);
  if (it != actual.end()) return &it->second;
  auto layout = actual.find("_layout");
  // With _layout "s:REC", the path "ID" is looked up again as "REC.ID". The pointer returned
  // points into actual and is valid only as long as that map is.
  if (layout != actual.end() && layout->second.rfind("s:", 0) == 0) {
    it = actual.find(layout->second.substr(2) + "." + path);
    if (it != actual.end()) return &it->second;
  }
  return nullptr;
}

}  // namespace

void ExpectJsonRecord(const Flat& actual, const ExpectedRecord& expected, const std::string& where) {
  // Only the expected paths are checked; further fields in the record are not a failure.
  for (const auto& [path, e] : expected) {
    const std::string* v = Find(actual, path);
    if (!v) {
      ADD_FAILURE() << where << ": no " << path;
      continue;
    }
    if (e.kind == "str") {
      EXPECT_EQ(*v, "s:" + e.text) << where << " " << path;
    } else if (e.kind == "num") {
      EXPECT_EQ(*v, "n:" + e.text) << where << " " << path;
    } else if (e.kind == "null") {
      EXPECT_EQ(*v, "null") << where << " " << path;
    } else {
      // Every other kind lands here and is compared as a float; only "f32" gets the wider
      // tolerance.
      EXPECT_TRUE(v->rfind("n:", 0) == 0 && SameFloat(e.kind, v->substr(2), e.text))
          << where << " " << path << ": " << *v << ", expected " << e.text;
    }
  }
}

void ExpectCsvRecord(const std::map<std::string, std::string>& actual, const ExpectedRecord& expected,
                     const std::string& where) {
  for (const auto& [path, e] : expected) {
    const std::string column = CsvColumn(path);
    const auto it = actual.find(column);
    if (it == actual.end()) {
      ADD_FAILURE() << where << ": no column " << column;
      continue;
    }
    if (e.kind == "null") {
      // CSV shows null as an empty cell, so here a null can't be told from an empty string.
      EXPECT_EQ(it->second, "") << where << " " << column;
    } else if (e.kind == "f32" || e.kind == "f64") {
      EXPECT_TRUE(SameFloat(e.kind, it->second, e.text)) << where << " " << column << ": " << it->second
                                                         << ", expected " << e.text;
    } else {
      EXPECT_EQ(it->second, e.text) << where << " " << column;
    }
  }
}

std::vector<Flat> JsonRecords(const std::string& out) {
  std::vector<Flat> records;
  for (const std::string& line : Lines(out)) {
    Flat flat;
    std::string error;
    EXPECT_TRUE(FlattenJson(line, flat, error)) << error << ": " << line;
    // A line that fails to parse still adds its record, empty or partly filled, so indexes keep
    // matching the output lines.
    records.push_back(flat);
  }
  return records;
}

std::vector<std::string> ErrorEntries(const Flat& record) {
  // Keyed by number because the paths sort as text, which puts "_errors[10]" before "_errors[2]".
  std::map<int, std::string> entries;
  for (const auto& [path, v] : record) {
    if (path.rfind("_errors[", 0) != 0) continue;
    const int n = std::stoi(path.substr(8));
    // Collects the entry's leaves into one text: "_errors[0].offset" with "n:7" adds ".offset=n:7
    // ".
    entries[n] += path.substr(path.find(']') + 1) + "=" + v + " ";
  }
  std::vector<std::string> out;
  for (const auto& [n, text] : entries) out.push_back(text);
  return out;
}

bool HasNumber(const std::string& text, long n) {
  std::string plain = std::to_string(n), grouped;
  for (std::size_t i = 0; i < plain.size(); ++i) {
    // A comma goes in wherever a multiple of three digits remains: 300000 becomes "300,000". The
    // sign test keeps -300000 from becoming "-,300,000".
    if (i > 0 && (plain.size() - i) % 3 == 0 && plain[i - 1] != '-') grouped += ',';
    grouped += plain[i];
  }
  for (const std::string& form : {plain, grouped}) {
    for (std::size_t at = text.find(form); at != std::string::npos; at = text.find(form, at + 1)) {
      // The match must not be the tail of a longer number: 300 is not found in "1300", "1,300" or
      // "1.300".
      const bool starts = at == 0 || !(std::isdigit(static_cast<unsigned char>(text[at - 1])) ||
                                       text[at - 1] == ',' || text[at - 1] == '.');
      const std::size_t end = at + form.size();
      // A comma ends the number unless a digit follows: "300, then" holds 300, but "300,000" does
      // not.
      const bool ends = end == text.size() || !(std::isdigit(static_cast<unsigned char>(text[end])) ||
                                                (text[end] == ',' && end + 1 < text.size() &&
                                                 std::isdigit(static_cast<unsigned char>(text[end + 1]))));
      if (starts && ends) return true;
    }
  }
  return false;
}

// The numbers may stand in any order, but all on the same line; the first such line is returned.
std::string LineWithNumbers(const std::string& text, const std::vector<long>& numbers) {
  for (const std::string& line : Lines(text)) {
    bool all = true;
    for (long n : numbers) all = all && HasNumber(line, n);
    if (all) return line;
  }
  return "";
}

}  // namespace decode_cli
