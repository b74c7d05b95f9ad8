// Items of a layout report and of a compiler's expected layout, for tests
// that compare the two item by item.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace report_items {

struct Item {
  std::string level, name, size, offset;
};

// The whole file, bytes as they are.
std::string ReadFile(const std::filesystem::path& path);

// The expected layout: one "level<TAB>name<TAB>size<TAB>offset" line per
// named item.
std::vector<Item> ReadExpectedItems(const std::filesystem::path& tsv);

// The lines of a report, without their CR LF.
std::vector<std::string> ReportLines(const std::string& report);

// True for a detail line: 76 columns starting with a two-digit level.
bool IsDetailLine(const std::string& line);

// The detail lines of a report, in order.
std::vector<Item> ReportedItems(const std::string& report);

}  // namespace report_items
