// karto decode over files that encode_records.py writes from the published
// data formats: EBCDIC code pages, zoned, packed, binary and hexadecimal
// float fields, F, V and VB framing with the descriptor variants, and
// fields whose bytes are no value. Each scenario carries the options it
// needs and the values (or errors) every record must give.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "decode/decode_cli_support.h"
#include "support/tempdir.h"

namespace {

using decode_cli::ExpectedRecord;

struct Scenario {
  std::vector<std::string> args;  // options, the copybook and the data file
  std::vector<ExpectedRecord> records;
  nlohmann::json errors;
  int exit_code = 0;
  long file_size = 0;
};

// Runs the encoder for NAME in the current directory.
bool Encode(const std::string& name, Scenario& s, std::string& error) {
  const auto r = decode_cli::Shell("python3 " + decode_cli::DataDir() + "/../encode_records.py " + name + " .");
  if (r.exit_code != 0) {
    error = r.err;
    return false;
  }
  const auto meta = nlohmann::json::parse(decode_cli::ReadFile(name + ".json"));
  s.args = meta["args"].get<std::vector<std::string>>();
  s.args.push_back(decode_cli::DataDir() + "/" + meta["copybook"].get<std::string>());
  s.args.push_back(name + ".dat");
  if (meta["records"].is_array()) {
    for (const auto& rec : meta["records"]) {
      ExpectedRecord e;
      for (const auto& [path, v] : rec.items()) e[path] = {v[0].get<std::string>(), v[1].get<std::string>()};
      s.records.push_back(e);
    }
  }
  s.errors = meta["errors"];
  s.exit_code = meta["exit"];
  s.file_size = meta["file_size"];
  return true;
}

class EncodedFiles : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    if (!decode_cli::HaveProgram("python3")) GTEST_SKIP() << "python3 is not installed";
  }
  test_support::TempDir dir_;
};

TEST_P(EncodedFiles, DecodeToTheEncodedValues) {
  Scenario s;
  std::string error;
  ASSERT_TRUE(Encode(GetParam(), s, error)) << error;
  const auto json = decode_cli::Decode(s.args);
  EXPECT_EQ(json.exit_code, s.exit_code) << json.err;
  const auto records = decode_cli::JsonRecords(json.out);
  ASSERT_EQ(records.size(), s.records.size()) << json.out << json.err;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const std::string where = GetParam() + " record " + std::to_string(i + 1);
    decode_cli::ExpectJsonRecord(records[i], s.records[i], where);
    // Each field that is no value has its entry: the path, the offset in
    // the file and the bytes in hex; other records have no _errors.
    const auto entries = decode_cli::ErrorEntries(records[i]);
    const auto want = s.errors.value(std::to_string(i), nlohmann::json::array());
    EXPECT_EQ(entries.size(), want.size()) << where;
    for (const auto& w : want) {
      const std::string path = w[0], hex = w[2];
      const std::string offset = "=n:" + std::to_string(w[1].get<long>()) + " ";
      bool found = false;
      for (const std::string& e : entries) {
        std::string upper = e;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        found = found || (e.find(path) != std::string::npos && e.find(offset) != std::string::npos &&
                          upper.find(hex) != std::string::npos);
      }
      EXPECT_TRUE(found) << where << ": no _errors entry for " << path << " at " << w[1] << " with " << hex;
    }
  }
  // The summary accounts for every byte of the file.
  EXPECT_TRUE(decode_cli::HasNumber(json.err, s.file_size)) << "no file size " << s.file_size << " in\n" << json.err;

  std::vector<std::string> csv_args = {"-f", "csv"};
  csv_args.insert(csv_args.end(), s.args.begin(), s.args.end());
  const auto csv = decode_cli::Decode(csv_args);
  EXPECT_EQ(csv.exit_code, s.exit_code) << csv.err;
  const auto rows = decode_cli::CsvRecords(csv.out, error);
  EXPECT_EQ(error, "");
  ASSERT_EQ(rows.size(), s.records.size()) << csv.out;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    decode_cli::ExpectCsvRecord(rows[i], s.records[i], GetParam() + " CSV row " + std::to_string(i + 1));
  }
}

// Without -e, EBCDIC text in the first records picks cp037, said on
// standard error; the output is the one -e cp037 gives.
TEST(EncodedFile, AutomaticEncodingFindsEbcdic) {
  test_support::TempDir dir;
  Scenario s;
  std::string error;
  ASSERT_TRUE(Encode("cp037_F", s, error)) << error;
  const auto given = decode_cli::Decode(s.args);
  ASSERT_EQ(s.args[0], "-e");
  const std::vector<std::string> without(s.args.begin() + 2, s.args.end());
  const auto chosen = decode_cli::Decode(without);
  EXPECT_EQ(chosen.exit_code, 0) << chosen.err;
  EXPECT_EQ(chosen.out, given.out);
  EXPECT_NE(chosen.err.find("037"), std::string::npos) << chosen.err;
}

INSTANTIATE_TEST_SUITE_P(
    Scenarios, EncodedFiles,
    ::testing::Values("ibm_examples", "ascii_overpunch", "ascii_zoned70", "odo_v", "odo_vb", "bad_fields",
                      "cp037_F", "cp037_V", "cp037_VB", "cp037_V-little", "cp037_V-exclusive", "cp273_F",
                      "cp273_V", "cp273_VB", "cp500_F", "cp500_VB", "cp1140_F", "cp1140_V", "cp875_F",
                      "cp875_VB"),
    [](const ::testing::TestParamInfo<std::string>& info) {
      std::string name = info.param;
      for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

}  // namespace
