// The CSV output of karto decode loaded into DuckDB through the table
// karto emits for it (--schema=duckdb): the sums of its DECIMAL columns must
// be exact. DuckDB comes from npm (@duckdb/node-api), installed once into
// the build directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "decode/decode_cli_support.h"
#include "support/tempdir.h"

namespace fs = std::filesystem;

namespace {

// Runs the DDL, loads the CSV with COPY into the table it made, and prints
// the sums as text with their types.
const char* kLoadScript = R"js(
const { DuckDBInstance } = require('@duckdb/node-api');
const fs = require('fs');
(async () => {
  const db = await DuckDBInstance.create(':memory:');
  const con = await db.connect();
  await con.run(fs.readFileSync('ddl.sql', 'utf8'));
  const tables = (await con.runAndReadAll(
      "SELECT table_name FROM information_schema.tables")).getRows();
  if (tables.length !== 1) throw new Error('the DDL made ' + tables.length + ' tables');
  const t = '"' + tables[0][0].replace(/"/g, '""') + '"';
  await con.run("COPY " + t + " FROM 'sums.csv' (HEADER)");
  const rows = (await con.runAndReadAll(
      'SELECT count(*)::VARCHAR, sum("S-AMOUNT")::VARCHAR, sum("S-PACKED")::VARCHAR, ' +
      'typeof(any_value("S-AMOUNT")) FROM ' + t)).getRows();
  console.log(JSON.stringify(rows[0]));
})().catch((e) => { console.error(String(e)); process.exit(1); });
)js";

TEST(DuckDb, CsvLoadsWithTheEmittedTableAndSumsExactly) {
  if (!decode_cli::HaveProgram("npm") || !decode_cli::HaveProgram("node")) {
    GTEST_SKIP() << "npm or node is not installed: the DuckDB check needs @duckdb/node-api from npm";
  }
  const std::string modules = std::string(KARTO_BUILD_DIR) + "/duckdb-node";
  test_support::TempDir dir;
  if (!fs::exists(modules + "/node_modules/@duckdb/node-api/package.json")) {
    const auto install = decode_cli::Shell("npm install --prefix '" + modules +
                                           "' --no-audit --no-fund --loglevel=error @duckdb/node-api");
    ASSERT_EQ(install.exit_code, 0) << "npm install @duckdb/node-api failed:\n" << install.out << install.err;
  }
  const auto enc = decode_cli::Shell("python3 " + decode_cli::DataDir() + "/../encode_records.py sums .");
  ASSERT_EQ(enc.exit_code, 0) << enc.err;
  const auto meta = nlohmann::json::parse(decode_cli::ReadFile("sums.json"));
  const std::string copybook = decode_cli::DataDir() + "/sums.cpy";

  const auto csv = decode_cli::Decode({"-e", "ascii", "-f", "csv", "-o", "sums.csv", copybook, "sums.dat"});
  ASSERT_EQ(csv.exit_code, 0) << csv.err;
  const auto ddl =
      decode_cli::Decode({"-e", "ascii", "-f", "csv", "--schema=duckdb", "-o", "ddl.sql", copybook, "sums.dat"});
  ASSERT_EQ(ddl.exit_code, 0) << ddl.err;
  const std::string sql = decode_cli::ReadFile("ddl.sql");
  EXPECT_NE(sql.find("DECIMAL(9,2)"), std::string::npos) << sql;

  decode_cli::WriteFile("load.cjs", kLoadScript);
  const auto run = decode_cli::Shell("NODE_PATH='" + modules + "/node_modules' node load.cjs");
  ASSERT_EQ(run.exit_code, 0) << run.err << "\nDDL:\n" << sql;
  const auto row = nlohmann::json::parse(run.out);
  const std::string sum = meta["sum"];
  EXPECT_EQ(row[0], "2000");
  EXPECT_EQ(row[1], sum);
  EXPECT_EQ(row[2], sum);
  EXPECT_EQ(row[3], "DECIMAL(9,2)");
}

}  // namespace
