// Items of a layout report and of a compiler's expected layout.
#include "report_items.h"

#include <fstream>
#include <sstream>

namespace report_items {

namespace {

// Strips blanks only, so tabs stay. A string of nothing but blanks gives an empty one.
std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(' ');
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

}  // namespace

// The length is tested first, so the indexing stays in range and ReportedItems may cut at fixed
// columns.
bool IsDetailLine(const std::string& line) {
  return line.size() == 76 && line[2] == ' ' && line[0] >= '0' && line[0] <= '9' && line[1] >= '0' && line[1] <= '9';
}

std::vector<std::string> ReportLines(const std::string& report) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < report.size()) {
    // A last line without CR LF runs to the end of the text. The step of two then passes the end
    // and stops the loop, and a closing CR LF adds no empty line.
    std::size_t end = report.find("\r\n", at);
    if (end == std::string::npos) end = report.size();
    lines.push_back(report.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<Item> ReadExpectedItems(const std::filesystem::path& tsv) {
  std::vector<Item> items;
  std::istringstream in(ReadFile(tsv));
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream f(line);
    Item it;
    std::getline(f, it.level, '\t');
    std::getline(f, it.name, '\t');
    std::getline(f, it.size, '\t');
    std::getline(f, it.offset, '\t');
    // Fields missing from a short line stay empty, and a line without a name is skipped.
    if (!it.name.empty()) items.push_back(it);
  }
  return items;
}

std::vector<Item> ReportedItems(const std::string& report) {
  std::vector<Item> items;
  // Counted from 0, the name is in columns 3-32, the size in 64-68 and the offset in 71-75, the
  // last five of the 76.
  for (const std::string& line : ReportLines(report))
    if (IsDetailLine(line))
      items.push_back({line.substr(0, 2), Trim(line.substr(3, 30)), Trim(line.substr(64, 5)), Trim(line.substr(71, 5))});
  return items;
}

}  // namespace report_items
