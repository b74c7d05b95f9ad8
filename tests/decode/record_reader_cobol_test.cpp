// Record framing of files that GnuCOBOL programs write: fixed, variable
// (its own descriptor: data length, big-endian, then two zero bytes) and
// line sequential.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "decode/decode_cli_support.h"
#include "decode/diagnosis.h"
#include "decode/record_reader.h"
#include "support/tempdir.h"

namespace {

constexpr const char* kWriter = R"(       IDENTIFICATION DIVISION.
       PROGRAM-ID. WRITER.
       ENVIRONMENT DIVISION.
       INPUT-OUTPUT SECTION.
       FILE-CONTROL.
           SELECT FIX ASSIGN TO "fixed.dat"
               ORGANIZATION SEQUENTIAL.
           SELECT VAR ASSIGN TO "variable.dat"
               ORGANIZATION SEQUENTIAL.
           SELECT TXT ASSIGN TO "lines.txt"
               ORGANIZATION LINE SEQUENTIAL.
       DATA DIVISION.
       FILE SECTION.
       FD FIX.
       01 FIX-REC PIC X(10).
       FD VAR RECORD VARYING 1 TO 45 DEPENDING ON VLEN.
       01 VAR-REC PIC X(45).
       FD TXT.
       01 TXT-REC PIC X(18).
       WORKING-STORAGE SECTION.
       01 VLEN PIC 9(4) COMP.
       01 I PIC 9(4) COMP.
       01 D PIC 9.
       PROCEDURE DIVISION.
           OPEN OUTPUT FIX VAR TXT.
           PERFORM VARYING I FROM 1 BY 1 UNTIL I > 9
               MOVE I TO D
               MOVE ALL "ABCDEFGHIJ" TO FIX-REC
               MOVE D TO FIX-REC(1:1)
               WRITE FIX-REC
               MOVE SPACES TO VAR-REC
               INSPECT VAR-REC REPLACING ALL SPACE BY D
               COMPUTE VLEN = I * 5
               WRITE VAR-REC
               MOVE SPACES TO TXT-REC
               INSPECT TXT-REC(1:I * 2) REPLACING ALL SPACE BY D
               WRITE TXT-REC
           END-PERFORM.
           CLOSE FIX VAR TXT.
           STOP RUN.
)";

// Returns copies of the records' data, which outlive the reader and the file opened here. A file
// passes only if it was framed to its very end, with each byte accounted and no bad record.
std::vector<std::string> ReadAll(const std::string& path, const FramingOptions& options) {
  dos::DataFile file;
  EXPECT_EQ(file.Open(path), 0) << path;
  RecordReader reader(file, options);
  FramedRecord record;
  std::vector<std::string> out;
  while (reader.Next(record)) {
    EXPECT_EQ(record.status, RecordStatus::kOk);
    out.emplace_back(reinterpret_cast<const char*>(record.data), static_cast<std::size_t>(record.length));
  }
  EXPECT_EQ(reader.Stop(), StopReason::kEnd);
  EXPECT_EQ(reader.Account().Total(), file.Size());
  EXPECT_EQ(reader.Account().bad_records, 0);
  return out;
}

TEST(WrittenByCobol, FixedVariableAndLineFiles) {
  if (!decode_cli::HaveProgram("cobc")) GTEST_SKIP() << "cobc is not installed";
  test_support::TempDir dir;
  dir.WriteFile("writer.cob", kWriter);
  // The commands and the program's ASSIGN names are relative, so this relies on the process
  // running in dir. A failed compilation and a failed run both give a nonzero result.
  ASSERT_EQ(std::system("cobc -x writer.cob -o writer && ./writer"), 0);
  std::vector<std::string> fixed, variable, lines;
  for (int i = 1; i <= 9; ++i) {
    const char d = static_cast<char>('0' + i);
    fixed.push_back(std::string(1, d) + "BCDEFGHIJ");
    variable.push_back(std::string(static_cast<std::size_t>(i * 5), d));
    lines.push_back(std::string(static_cast<std::size_t>(i * 2), d) + std::string(static_cast<std::size_t>(18 - i * 2), ' '));
  }
  FramingOptions o;
  o.record_length = 10;
  EXPECT_EQ(ReadAll((dir.Path() / "fixed.dat").string(), o), fixed);
  o = FramingOptions{};
  o.format = RecordFormat::kVariable;
  // The length counts the data alone: the first record is 00 05 00 00 and five 1s.
  o.descriptor_length = DescriptorLength::kExclusive;
  o.record_length = 45;
  EXPECT_EQ(ReadAll((dir.Path() / "variable.dat").string(), o), variable);
  // read with the default descriptors, the diagnosis names the variant
  const std::string bytes = dir.ReadFile("variable.dat");
  DiagnosisInput in;
  in.file_size = static_cast<int64_t>(bytes.size());
  in.start = bytes;
  // Under the default rule a length of 5 includes the descriptor and leaves one data byte. The
  // next descriptor would then be read from the 1s at offset 5, where the reserved bytes are not
  // zero.
  in.framing.format = RecordFormat::kVariable;
  const std::vector<std::string> said = Diagnose(in);
  ASSERT_EQ(said.size(), 1u);
  EXPECT_NE(said[0].find("--recfm=V --rdw-length=exclusive fits (9 records followed to the end of the file)"),
            std::string::npos) << said[0];
  o = FramingOptions{};
  o.format = RecordFormat::kLine;
  o.record_length = 18;
  EXPECT_EQ(ReadAll((dir.Path() / "lines.txt").string(), o), lines);
}

}  // namespace
