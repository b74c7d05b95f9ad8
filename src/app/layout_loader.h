// The records of one source as values, read the way the layout run reads
// it: for the decoder and the viewer, which need the layout, not a report.
#pragma once

#include <string>
#include <vector>

#include "cobol/free_format.h"
#include "common/binary_storage.h"
#include "layout/record_layout.h"

struct LayoutRequest {
  std::string source;                  // a host path, as the user gave it
  std::vector<std::string> copy_dirs;  // where COPY members are looked for, in order (before COBCPY)
  cobol_source::SourceFormat format = cobol_source::SourceFormat::kFixed;
  BinaryStorage binary_storage = BinaryStorage::kByte;
};

struct LayoutLoad {
  // The exit code the layout run would give: 0, 13 when COPY members were
  // not found (the records are there, without them), or the code of the
  // failure (no records then).
  int exit_code = 0;
  // The lines the layout run would write to standard error, each ended by
  // a line end: warnings, and what went wrong. The caller prints them.
  std::string messages;
  std::vector<RecordLayout> records;
};

// Reads and lays out the source. Prints nothing, needs no terminal and
// leaves no file behind; may be called any number of times.
LayoutLoad LoadRecordLayouts(const LayoutRequest& request);
