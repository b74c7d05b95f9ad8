// DuckDB tables and JSON Schemas of decoded records, from their plans.
#include "decode/schema_writer.h"

#include <algorithm>

#include "decode/record_writers.h"

namespace {

// DuckDB's DECIMAL takes at most 38 digits of precision, and a HUGEINT holds any 38-digit integer;
// wider numbers become VARCHAR.
constexpr int kMaxDecimalDigits = 38;

// Digits a binary field of N bytes can hold.
int BinaryDigits(int32_t bytes, bool is_signed) {
  // The widths follow the largest stored value: 65535 gives 5 digits, 18446744073709551615 gives
  // 20. Other lengths take bits times log10(2), cut and raised by one, so 3 bytes give 7.22, then
  // 8 (16777215).
  switch (bytes) {
    case 1: return 3;
    case 2: return 5;
    case 4: return 10;
    case 8: return is_signed ? 19 : 20;
    default: return static_cast<int>(bytes * 8 * 0.30103) + 1;
  }
}

// Quoting lets hyphens and reserved words stand in a name; an inner quote is doubled so that it
// does not end the identifier.
void AppendIdentifier(std::string& out, std::string_view name) {
  out += '"';
  for (char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

void AppendDuckDbNode(const FieldPlan& plan, int node, std::string& out);

// A group's members are walked in the flat node array: the first is at node + 1, and a node's end
// is the index just past its subtree, so jumping to it reaches the next sibling. With a group at 3
// ending at 8 and a subgroup at 4 ending at 7, the loop visits 4 and 7.
void AppendDuckDbMembers(const FieldPlan& plan, int node, std::string& out) {
  const PlanNode& n = plan.Nodes()[node];
  out += "STRUCT(";
  bool first = true;
  for (int c = node + 1; c < n.end; c = plan.Nodes()[c].end) {
    if (!first) out += ", ";
    first = false;
    AppendIdentifier(out, plan.Nodes()[c].key);
    out += ' ';
    AppendDuckDbNode(plan, c, out);
  }
  out += ')';
}

void AppendDuckDbNode(const FieldPlan& plan, int node, std::string& out) {
  const PlanNode& n = plan.Nodes()[node];
  if (n.kind == PlanNode::Kind::kField) out += DuckDbFieldType(n.format);
  else AppendDuckDbMembers(plan, node, out);
  // The suffix goes after the complete type, so a repeated group becomes STRUCT(...)[].
  if (n.is_array) out += "[]";
}

const char* JsonTypeOf(const FieldFormat& format) {
  if (!IsNumericKind(format.kind)) return "[\"string\",\"null\"]";
  if (format.kind == FieldKind::kFloat) return "[\"number\",\"null\"]";
  return format.scale > 0 ? "[\"number\",\"null\"]" : "[\"integer\",\"null\"]";
}

void AppendJsonSchemaNode(const FieldPlan& plan, int node, std::string& out);

// Takes node indices because the top-level nodes have no common parent to walk. It writes no
// braces, which lets the record put its fixed properties in the same object.
void AppendJsonSchemaProperties(const FieldPlan& plan, const std::vector<int>& members, std::string& out) {
  bool first = true;
  for (int c : members) {
    if (!first) out += ',';
    first = false;
    record_text::AppendJsonString(out, plan.Nodes()[c].key);
    out += ':';
    AppendJsonSchemaNode(plan, c, out);
  }
}

void AppendJsonSchemaOccurrence(const FieldPlan& plan, int node, std::string& out) {
  const PlanNode& n = plan.Nodes()[node];
  if (n.kind == PlanNode::Kind::kField) {
    out += "{\"type\":";
    out += JsonTypeOf(n.format);
    out += '}';
    return;
  }
  std::vector<int> members;
  for (int c = node + 1; c < n.end; c = plan.Nodes()[c].end) members.push_back(c);
  // A group may be null: a REDEFINES alternative found invalid.
  out += "{\"type\":[\"object\",\"null\"],\"properties\":{";
  AppendJsonSchemaProperties(plan, members, out);
  out += "}}";
}

void AppendJsonSchemaNode(const FieldPlan& plan, int node, std::string& out) {
  const PlanNode& n = plan.Nodes()[node];
  if (!n.is_array) {
    AppendJsonSchemaOccurrence(plan, node, out);
    return;
  }
  out += "{\"type\":[\"array\",\"null\"],\"items\":";
  AppendJsonSchemaOccurrence(plan, node, out);
  out += ",\"minItems\":";
  // A table with a variable count (odo >= 0) may be as short as occurs_min. Otherwise both limits
  // are occurs_max: a fixed table of 5 gets minItems 5 and maxItems 5.
  record_text::AppendInteger(out, n.odo >= 0 ? n.occurs_min : n.occurs_max);
  out += ",\"maxItems\":";
  record_text::AppendInteger(out, n.occurs_max);
  out += '}';
}

// The constant _layout ties a schema to its record type when several stand under oneOf. _errors is
// not required, since the JSON writer adds it only to records that have errors.
void AppendJsonSchemaRecord(const FieldPlan& plan, std::string& out) {
  out += "{\"title\":";
  record_text::AppendJsonString(out, plan.Name());
  out += ",\"type\":\"object\",\"properties\":{"
         "\"_record\":{\"type\":\"integer\",\"minimum\":1},"
         "\"_offset\":{\"type\":\"integer\",\"minimum\":0},"
         "\"_layout\":{\"const\":";
  record_text::AppendJsonString(out, plan.Name());
  out += "},\"_errors\":{\"type\":\"array\",\"items\":{\"type\":\"object\",\"properties\":{"
         "\"field\":{\"type\":\"string\"},\"offset\":{\"type\":\"integer\"},\"hex\":{\"type\":\"string\"},"
         "\"reason\":{\"type\":\"string\"},\"alternative\":{\"type\":\"boolean\"}},"
         "\"required\":[\"field\",\"offset\",\"hex\",\"reason\"]}}";
  if (!plan.TopNodes().empty()) out += ',';
  AppendJsonSchemaProperties(plan, plan.TopNodes(), out);
  out += "},\"required\":[\"_record\",\"_offset\",\"_layout\"]}";
}

}  // namespace

std::string DuckDbFieldType(const FieldFormat& format) {
  switch (format.kind) {
    case FieldKind::kText:
    case FieldKind::kNational: return "VARCHAR";
    case FieldKind::kFloat: return "DOUBLE";
    case FieldKind::kPointer: return "UBIGINT";
    default: break;
  }
  // Despite its name this counts all digits, decimal places included: 9 digits with scale 2 give
  // DECIMAL(9,2).
  int whole_digits = format.digits;
  if (format.kind == FieldKind::kBinary) {
    // The value is written as stored: as many digits as the bytes hold.
    if (format.scale == 0 && format.length == 8) return format.is_signed ? "BIGINT" : "HUGEINT";
    // A 4-byte binary declared with 4 digits can still hold 10, so the larger count decides.
    whole_digits = std::max<int>(BinaryDigits(format.length, format.is_signed), format.digits);
  }
  if (format.scale <= 0) {
    // A negative scale puts zeros after the stored digits: a 4-byte binary with scale -3 needs 10
    // + 3 = 13.
    int digits = whole_digits + (format.kind == FieldKind::kBinary ? -format.scale : 0);
    if (digits <= 18) return "BIGINT";
    return digits <= kMaxDecimalDigits ? "HUGEINT" : "VARCHAR";
  }
  // DuckDB wants the scale no larger than the precision, so 3 digits with scale 5 become
  // DECIMAL(5,5).
  int precision = std::max<int>(whole_digits, format.scale);
  if (precision > kMaxDecimalDigits) return "VARCHAR";
  return "DECIMAL(" + std::to_string(precision) + "," + std::to_string(format.scale) + ")";
}

void AppendDuckDbJsonTable(const FieldPlan& plan, std::string& out) {
  out += "CREATE TABLE ";
  AppendIdentifier(out, plan.Name());
  out += " (\n  \"_record\" BIGINT,\n  \"_offset\" BIGINT,\n  \"_layout\" VARCHAR";
  for (int n : plan.TopNodes()) {
    out += ",\n  ";
    AppendIdentifier(out, plan.Nodes()[n].key);
    out += ' ';
    AppendDuckDbNode(plan, n, out);
  }
  out += ",\n  \"_errors\" STRUCT(\"field\" VARCHAR, \"offset\" BIGINT, \"hex\" VARCHAR, \"reason\" VARCHAR, "
         "\"alternative\" BOOLEAN)[]\n);\n";
}

void AppendDuckDbCsvTable(const FieldPlan& plan, std::string& out) {
  out += "CREATE TABLE ";
  AppendIdentifier(out, plan.Name());
  out += " (\n  \"_record\" BIGINT,\n  \"_offset\" BIGINT";
  // The visitor also names the CSV header's columns, which keeps the table's names and order in
  // step with the file.
  VisitCsvColumns(plan, [&out](const std::string& name, const PlanNode& node) {
    out += ",\n  ";
    AppendIdentifier(out, name);
    out += ' ';
    out += DuckDbFieldType(node.format);
  });
  out += ",\n  \"_errors\" VARCHAR\n);\n";
}

void AppendJsonSchema(const FieldPlan* plans, int count, std::string& out) {
  out += "{\"$schema\":\"https://json-schema.org/draft/2020-12/schema\",";
  if (count == 1) {
    // The record's own schema, with the draft named first.
    std::string record;
    AppendJsonSchemaRecord(plans[0], record);
    // The opening brace is already in out, before $schema, so the copy starts at the record's
    // second character.
    out.append(record, 1, std::string::npos);
  } else {
    out += "\"oneOf\":[";
    for (int i = 0; i < count; ++i) {
      if (i > 0) out += ',';
      AppendJsonSchemaRecord(plans[i], out);
    }
    out += "]}";
  }
  out += '\n';
}
