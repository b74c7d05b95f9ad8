// A program whose SPECIAL-NAMES say DECIMAL-POINT IS COMMA: its edited
// pictures keep their commas in the layout, and the decoder reads them with
// a decimal comma.
#include <gtest/gtest.h>

#include "decode/decode_cli_support.h"
#include "support/run_karto.h"
#include "support/tempdir.h"

namespace {

const char* const kProgram =
    "       IDENTIFICATION DIVISION.\n"
    "       PROGRAM-ID. EURO.\n"
    "       ENVIRONMENT DIVISION.\n"
    "       CONFIGURATION SECTION.\n"
    "       SPECIAL-NAMES.\n"
    "           DECIMAL-POINT IS COMMA.\n"
    "       DATA DIVISION.\n"
    "       WORKING-STORAGE SECTION.\n"
    "       01  PRICE-REC.\n"
    "           05  PRICE-EDITED     PIC ZZ.ZZ9,99.\n"
    "           05  PRICE-CODE       PIC X(3).\n";

TEST(DecimalComma, EditedPicturesReadWithTheProgramsDecimalComma) {
  test_support::TempDir dir;
  decode_cli::WriteFile("PROG.CBL", kProgram);
  decode_cli::WriteFile("prices.dat", " 1.234,50EUR     0,07USD");
  const run_karto::Result layout = run_karto::Run({"-q", "-f", "csv", "PROG.CBL"});
  EXPECT_NE(layout.out.find("\"ZZ.ZZ9,99\""), std::string::npos) << layout.out;
  const run_karto::Result r = decode_cli::Decode({"-q", "-e", "ascii", "PROG.CBL", "prices.dat"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("\"PRICE-EDITED\":1234.50,"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"PRICE-EDITED\":0.07,"), std::string::npos) << r.out;
}

}  // namespace
