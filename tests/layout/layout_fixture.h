// Records as the entry parser leaves them, and a run of the record steps
// through the real work file followed by the offset walk of the report.
#pragma once

#include <string>
#include <vector>

#include "cobol/data_entry.h"

namespace layout_test {

// One entry: level, name, type, size of one occurrence, occurs, redefines.
struct Entry {
  std::string level;
  std::string name;
  DataType data_type = DataType::kAlphanumeric;
  int32_t size = 0;
  int16_t occurs = 1;
  std::string redefines = "";
  std::string picture = "";
  int16_t digits = 0;
};

DataEntry MakeRecord(const Entry& e);

// Records the entries through the job's entry pipeline (group steps, then
// the write), closes the groups at the end of the source, closes the work
// file, and reads it back through the offset walk of the job's layout as
// the report writer does.
std::vector<DataEntry> Analyse(const std::vector<Entry>& entries,
                               BinaryStorage binary_storage = BinaryStorage::kByte);
// The same from the text of whole sentences, one entry each, through the
// entry parser.
std::vector<DataEntry> AnalyseSentences(const std::vector<std::string>& sentences,
                                        BinaryStorage binary_storage = BinaryStorage::kByte);

std::string NameOf(const DataEntry& d);

}  // namespace layout_test
