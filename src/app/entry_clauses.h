// The clauses of an entry's text that the layout document shows as written:
// PICTURE, USAGE, OCCURS with its range and DEPENDING ON, SYNC and the
// VALUE texts of a condition name.
#pragma once

#include <string>
#include <string_view>

#include "report/layout_document.h"

// Reads the sentence of one entry (level, name, clauses, closing period) as
// collected from the source, before the entry parser changes it. The texts
// of DETAILS are views into SENTENCE, and into VALUES for the VALUE texts of
// a condition name; USAGE_TEXT holds the upper-cased usage.
void ReadEntryClauses(const std::string& sentence, EntryDetails& details, std::string& values, std::string& usage_text);
