// The typed schema of the decoder's output, for --schema: DuckDB CREATE
// TABLE statements (nested for JSON Lines, flat for CSV) and a JSON Schema
// of the JSON Lines records.
//
// Types: a number with decimal places is DECIMAL(p,s) (p the picture's
// digits, for binary fields the digits their bytes can hold, since the value
// is written as stored); without places BIGINT up to 18 digits (HUGEINT up
// to 38, and for 8-byte unsigned binaries); COMP-1/COMP-2 DOUBLE; POINTER
// and INDEX UBIGINT; text VARCHAR; a number of more than 38 digits VARCHAR.
// JSON Lines tables: groups are STRUCT, tables LIST (TYPE[]), with the
// _record, _offset, _layout and _errors columns; CSV tables: the CSV's
// columns in order. One table per record type, named by its 01.
#pragma once

#include <string>

#include "decode/field_plan.h"

// The DuckDB type of one elementary field.
std::string DuckDbFieldType(const FieldFormat& format);
// Appends the CREATE TABLE of PLAN's records.
void AppendDuckDbJsonTable(const FieldPlan& plan, std::string& out);
void AppendDuckDbCsvTable(const FieldPlan& plan, std::string& out);
// Appends a JSON Schema (draft 2020-12) of the JSON Lines records of the
// plans, one after another when there are several: PLANS[0..count).
void AppendJsonSchema(const FieldPlan* plans, int count, std::string& out);
