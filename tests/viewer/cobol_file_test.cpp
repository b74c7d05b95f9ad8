// The record view of a file that a GnuCOBOL program wrote: the values the
// program set, read back through the same record description, on the
// terminal's 80 x 24 and on a larger screen.
#include <gtest/gtest.h>

#include <string>

#include "platform/keys.h"
#include "support/tmux.h"
#include "viewer_fixture.h"

namespace viewer_test {
namespace {

// Has a compiled COBOL program write three records and compares what the viewer shows with the
// values the program computed. The copybook text is used twice, by the program through COPY and by
// the viewer as its record description, so both work from one layout. SetUp writes the sources,
// compiles and runs them; the test then opens the resulting ORDERS.DAT at two screen sizes and
// reads values out of the drawn rows.
const char kRecord[] =
    "       01  ORDER-REC.\n"
    "           05  ORDER-ID       PIC 9(6).\n"
    "           05  CUSTOMER       PIC X(12).\n"
    "           05  AMOUNT         PIC S9(5)V99 COMP-3.\n"
    "           05  QTY            PIC S9(4) COMP.\n"
    "           05  ITEMS OCCURS 2 TIMES.\n"
    "               10  SKU        PIC X(4).\n"
    "           05  CODE-VIEW REDEFINES ITEMS PIC 9(8).\n";

// The loop writes records for N = 1, 2 and 3. For N = 1 AMOUNT is 100.25 - 250 = -149.75 and QTY
// is 7 - 10 = -3; for N = 3 they are 50.75 and 11. Changing a formula here means changing the
// expected values in the test.
const char kProgram[] =
    "       IDENTIFICATION DIVISION.\n"
    "       PROGRAM-ID. WRITER.\n"
    "       ENVIRONMENT DIVISION.\n"
    "       INPUT-OUTPUT SECTION.\n"
    "       FILE-CONTROL.\n"
    "           SELECT OUT-FILE ASSIGN TO \"ORDERS.DAT\"\n"
    "               ORGANIZATION IS SEQUENTIAL.\n"
    "       DATA DIVISION.\n"
    "       FILE SECTION.\n"
    "       FD  OUT-FILE.\n"
    "       COPY \"ORDER.CPY\".\n"
    "       WORKING-STORAGE SECTION.\n"
    "       01  N                  PIC 9(4) VALUE 0.\n"
    "       PROCEDURE DIVISION.\n"
    "           OPEN OUTPUT OUT-FILE\n"
    "           PERFORM VARYING N FROM 1 BY 1 UNTIL N > 3\n"
    "               MOVE N TO ORDER-ID\n"
    "               MOVE \"ACME\" TO CUSTOMER\n"
    "               COMPUTE AMOUNT = N * 100.25 - 250\n"
    "               COMPUTE QTY = N * 7 - 10\n"
    "               MOVE \"AB01\" TO SKU(1)\n"
    "               MOVE \"CD02\" TO SKU(2)\n"
    "               IF N = 3\n"
    "                   MOVE \"12345678\" TO CODE-VIEW\n"
    "               END-IF\n"
    "               WRITE ORDER-REC\n"
    "           END-PERFORM\n"
    "           CLOSE OUT-FILE\n"
    "           STOP RUN.\n";

class CobolFileTest : public ViewerTest {
 protected:
  void SetUp() override {
    // Must come first, because it creates the directory that the files below are written to.
    ViewerTest::SetUp();
    // The shell prints nothing when it finds no cobc, so an empty answer skips the test instead of
    // failing it.
    if (test_support::RunCommand("command -v cobc").empty()) GTEST_SKIP() << "cobc (GnuCOBOL) is not installed";
    dir_->WriteFile("ORDER.CPY", kRecord);
    dir_->WriteFile("WRITER.COB", kProgram);
    // The && chain prints WRITTEN only if both the compiler and the program succeed; otherwise the
    // merged output goes into the failure message.
    const std::string out = test_support::RunCommand("cobc -x -o writer WRITER.COB 2>&1 && ./writer 2>&1 && echo WRITTEN");
    ASSERT_NE(out.find("WRITTEN"), std::string::npos) << out;
  }
  // The value column of the row of NAME.
  std::string ValueOf(const std::string& name) {
    const std::string row = Row(RowWith(name));
    // Takes the last blank-separated word of the row, so it suits only values without blanks
    // inside.
    const std::size_t last = row.find_last_not_of(' ');
    const std::size_t start = row.rfind(' ', last);
    return row.substr(start + 1, last - start);
  }
};

TEST_F(CobolFileTest, RecordViewShowsTheValuesTheProgramWrote) {
  for (const auto& [rows, columns] : {std::pair{24, 80}, std::pair{50, 160}}) {
    SCOPED_TRACE(std::to_string(columns) + "x" + std::to_string(rows));
    OpenFiles("ORDER.CPY", "ORDERS.DAT", {}, rows, columns);
    EXPECT_NE(Status().find("record 1 of 3 "), std::string::npos) << Status();
    EXPECT_NE(Status().find("01 ORDER-REC"), std::string::npos);
    EXPECT_NE(Status().find("| ascii |"), std::string::npos) << "chosen from the data";
    EXPECT_EQ(ValueOf("05 ORDER-ID"), "1");
    EXPECT_EQ(ValueOf("05 CUSTOMER"), "ACME");
    EXPECT_EQ(ValueOf("05 AMOUNT"), "-149.75");
    EXPECT_EQ(ValueOf("05 QTY"), "-3");
    EXPECT_EQ(ValueOf("10 SKU (1)"), "AB01");
    EXPECT_EQ(ValueOf("10 SKU (2)"), "CD02");
    // The raw bytes are shown too: packed decimal keeps the digits 0014975 and the sign D for
    // minus, and FFFD below is -3 in two bytes.
    EXPECT_NE(Row(RowWith("05 AMOUNT")).find("0014975D"), std::string::npos) << Row(RowWith("05 AMOUNT"));
    EXPECT_NE(Row(RowWith("05 QTY")).find("FFFD"), std::string::npos);
    // ITEMS holds "AB01CD02" here, which PIC 9(8) cannot read as a number.
    EXPECT_EQ(Row(RowWith("CODE-VIEW"))[0], '?') << "the alternative is no number in this record";
    // Two steps right, from record 1 to record 3.
    Keys({keys::kRightArrow, keys::kRightArrow});
    EXPECT_EQ(ValueOf("05 AMOUNT"), "50.75");
    EXPECT_EQ(ValueOf("05 QTY"), "11");
    EXPECT_EQ(ValueOf("05 CODE-VIEW"), "12345678");
    EXPECT_EQ(Row(RowWith("CODE-VIEW"))[0], ' ');
    // Record 3 stored 12345678 through CODE-VIEW, over the same eight bytes, so the first SKU now
    // reads "1234".
    EXPECT_EQ(ValueOf("10 SKU (1)"), "1234");
  }
}

}  // namespace
}  // namespace viewer_test
