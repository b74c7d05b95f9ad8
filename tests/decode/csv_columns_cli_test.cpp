// CSV columns stay unique when a repeated name meets a table of that name:
// the table's columns are NAME_1, NAME_2, ..., the repeat's NAME-2.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "decode/decode_cli_support.h"
#include "support/tempdir.h"

namespace {

// Decodes a seven-byte record in which FILLER and CODE each appear first as a table and then as a
// single field, and checks that no two CSV columns share a name. The JSON output of the same bytes
// then shows which field got which byte.
TEST(CsvColumns, ARepeatedNameBesideATableOfItKeepsEveryColumnApart) {
  test_support::TempDir dir;
  decode_cli::WriteFile("rep.cpy",
                        "       01  REC.\n"
                        "           05  FILLER  OCCURS 3 PIC X.\n"
                        "           05  FILLER  PIC X.\n"
                        "           05  CODE    OCCURS 2 PIC X.\n"
                        "           05  CODE    PIC X.\n");
  decode_cli::WriteFile("rep.dat", "abcdefg");
  const auto r = decode_cli::Decode({"-q", "-e", "ascii", "--fillers", "-f", "csv", "rep.cpy", "rep.dat"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::string header = r.out.substr(0, r.out.find("\r\n"));
  EXPECT_EQ(header, "_record,_offset,FILLER_1,FILLER_2,FILLER_3,FILLER-2,CODE_1,CODE_2,CODE-2,_errors");
  // The exact header above already fixes the names; the set names the culprit if two are equal.
  std::set<std::string> names;
  std::stringstream columns(header);
  for (std::string name; std::getline(columns, name, ',');) EXPECT_TRUE(names.insert(name).second) << name;
  // The first four bytes go to the FILLERs, so the CODE table holds "e" and "f" and the repeat
  // "g".
  const auto json = decode_cli::Decode({"-q", "-e", "ascii", "rep.cpy", "rep.dat"});
  EXPECT_NE(json.out.find("\"CODE\":[\"e\",\"f\"],\"CODE-2\":\"g\""), std::string::npos) << json.out;
}

}  // namespace
