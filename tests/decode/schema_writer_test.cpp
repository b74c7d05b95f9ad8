// The schemas of the decoder's output: DuckDB types of fields, the nested
// and flat tables, and the JSON Schema.
#include "decode/schema_writer.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "layout_maker.h"

namespace {

// Checks the generated schemas by comparing type names and searching the produced text, without
// running it in a database. The first test feeds hand-built FieldFormat values to DuckDbFieldType.
// The other two compile record layouts into FieldPlan objects and pass those to the table and JSON
// Schema writers. Invoice supplies the shared layout, whose repeated group shows how the nested
// and flat shapes differ.
TEST(SchemaWriterTest, FieldTypesHoldEveryValueExactly) {
  struct Case {
    FieldKind kind;
    int32_t length;
    int16_t digits, scale;
    bool is_signed;
    const char* type;
  };
  // The type must hold the largest stored value. Unsigned 8-byte binary reaches
  // 18446744073709551615, past BIGINT, so it needs HUGEINT, while signed 4-byte binary reaches
  // 2147483647, ten digits, hence DECIMAL(10,2) for a six-digit picture. With 41 digits the value
  // exceeds DECIMAL's limit of 38 and falls back to VARCHAR.
  const Case cases[] = {
      {FieldKind::kZoned, 7, 7, 2, true, "DECIMAL(7,2)"},
      {FieldKind::kPacked, 10, 18, 0, true, "BIGINT"},
      {FieldKind::kPacked, 10, 20, 0, true, "HUGEINT"},
      {FieldKind::kZoned, 3, 5, -2, false, "BIGINT"},
      {FieldKind::kZoned, 3, 3, 3, false, "DECIMAL(3,3)"},
      {FieldKind::kZoned, 41, 41, 1, false, "VARCHAR"},
      // Binary values are written as stored, beyond the picture's digits.
      {FieldKind::kBinary, 2, 4, 0, false, "BIGINT"},
      {FieldKind::kBinary, 4, 6, 2, true, "DECIMAL(10,2)"},
      {FieldKind::kBinary, 8, 18, 0, false, "HUGEINT"},
      {FieldKind::kBinary, 8, 18, 0, true, "BIGINT"},
      {FieldKind::kFloat, 8, 0, 0, true, "DOUBLE"},
      {FieldKind::kPointer, 8, 0, 0, false, "UBIGINT"},
      {FieldKind::kText, 20, 0, 0, false, "VARCHAR"},
      {FieldKind::kEdited, 9, 7, 2, false, "DECIMAL(7,2)"},
  };
  for (const Case& c : cases) {
    FieldFormat format;
    format.kind = c.kind;
    format.length = c.length;
    format.digits = c.digits;
    format.scale = c.scale;
    format.is_signed = c.is_signed;
    EXPECT_EQ(DuckDbFieldType(format), c.type) << static_cast<int>(c.kind) << " " << c.digits << "," << c.scale;
  }
}

// The record length covers both occurrences of LINE: 3 bytes of NO plus 2 times 3 bytes make 9.
// AMOUNT packs three digits and a sign into 2 bytes.
RecordLayout Invoice() {
  LayoutMaker m("INVOICE", 9);
  m.Add(5, "NO", DataType::kNumeric, 3, 0, "9(3)");
  m.Add(5, "LINE", DataType::kGroupItem, 3, 3);
  m.Occurs(2, 2);
  m.Add(10, "AMOUNT", DataType::kComp3, 2, 3, "S9(1)V99");
  m.Add(10, "FLAG", DataType::kAlphanumeric, 1, 5, "X");
  return m.Done();
}

TEST(SchemaWriterTest, TablesFollowTheJsonAndTheCsvShapes) {
  RecordLayout layout = Invoice();
  FieldPlan plan;
  std::string error;
  ASSERT_TRUE(plan.Compile(layout, {}, error)) << error;
  std::string nested;
  AppendDuckDbJsonTable(plan, nested);
  EXPECT_NE(nested.find("CREATE TABLE \"INVOICE\" ("), std::string::npos) << nested;
  EXPECT_NE(nested.find("\"NO\" BIGINT"), std::string::npos) << nested;
  // The repeated group stays one column here, a list of structs, so its fields carry no occurrence
  // number.
  EXPECT_NE(nested.find("\"LINE\" STRUCT(\"AMOUNT\" DECIMAL(3,2), \"FLAG\" VARCHAR)[]"), std::string::npos) << nested;
  EXPECT_NE(nested.find("\"_errors\" STRUCT("), std::string::npos) << nested;
  std::string flat;
  AppendDuckDbCsvTable(plan, flat);
  // One literal spans all the columns, so it also fixes their order: offset first, then each
  // occurrence's fields together, errors last.
  EXPECT_NE(flat.find("\"_offset\" BIGINT,\n  \"NO\" BIGINT,\n  \"AMOUNT_1\" DECIMAL(3,2),\n  \"FLAG_1\" VARCHAR,\n"
                      "  \"AMOUNT_2\" DECIMAL(3,2),\n  \"FLAG_2\" VARCHAR,\n  \"_errors\" VARCHAR\n);"),
            std::string::npos)
      << flat;
}

TEST(SchemaWriterTest, JsonSchemaDescribesEveryRecordType) {
  RecordLayout invoice = Invoice();
  LayoutMaker m("NOTE", 4);
  m.Add(5, "TEXT", DataType::kAlphanumeric, 4, 0, "X(4)");
  RecordLayout note = m.Done();
  FieldPlan plans[2];
  std::string error;
  ASSERT_TRUE(plans[0].Compile(invoice, {}, error)) << error;
  ASSERT_TRUE(plans[1].Compile(note, {}, error)) << error;
  std::string one;
  // The count limits the output to the first plan, whose schema then sits at the top level instead
  // of under oneOf.
  AppendJsonSchema(plans, 1, one);
  nlohmann::json schema = nlohmann::json::parse(one);
  EXPECT_EQ(schema["title"], "INVOICE");
  EXPECT_EQ(schema["properties"]["LINE"]["maxItems"], 2);
  // AMOUNT has two decimals and is a number, while NO has none and is an integer.
  EXPECT_EQ(schema["properties"]["LINE"]["items"]["properties"]["AMOUNT"]["type"][0], "number");
  EXPECT_EQ(schema["properties"]["NO"]["type"][0], "integer");
  // The writer appends, so a second document in the same string would no longer parse.
  std::string two;
  AppendJsonSchema(plans, 2, two);
  schema = nlohmann::json::parse(two);
  ASSERT_EQ(schema["oneOf"].size(), 2u);
  EXPECT_EQ(schema["oneOf"][1]["properties"]["_layout"]["const"], "NOTE");
}

}  // namespace
