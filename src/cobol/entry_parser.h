// The data description entry parser: one sentence into one entry.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cobol/clause_texts.h"
#include "cobol/data_entry.h"
#include "cobol/entry_details.h"

// The empty entry: level "00", OCCURS 1, numbers and flags 0, text blank,
// data type left as two blanks.
void InitializeEntry(DataEntry& data_name);

// Turns sentences into entries. The parser keeps the word list of the last
// sentence, so that no entry allocates one.
class EntryParser {
 public:
  // Turns one sentence into an entry and returns its status. The sentence is
  // trimmed and stripped of literals in place.
  Status Parse(std::string& sentence, DataEntry& data_name, char quote_character = '"');
  // The same, reading on the way what the clauses say as written into
  // DETAILS (whose line it leaves alone), whatever the status: its texts
  // are views into the sentence as the parser leaves it or into TEXTS.
  Status Parse(std::string& sentence, DataEntry& data_name, char quote_character, EntryDetails& details,
               ClauseTexts& texts);

 private:
  Status ParseWith(std::string& sentence, DataEntry& data_name, char quote_character, EntryDetails* details,
                   ClauseTexts* texts);
  std::vector<std::string_view> words_;
};

// One sentence through a parser of its own.
Status ParseEntry(std::string& sentence, DataEntry& data_name, char quote_character = '"');
