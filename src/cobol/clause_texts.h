// The clause texts of an entry as written (PICTURE, USAGE, OCCURS with its
// range and DEPENDING ON, SYNC and the VALUE texts of a condition name),
// read from the entry's words for the layout document.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cobol/entry_details.h"

// Where the texts of a sentence's details live when they are not views into
// the sentence itself: its words read with their literals (COPY holds the
// sentence as collected), the VALUE texts and the upper-cased usage.
struct ClauseTexts {
  std::string copy, values, usage;
  std::vector<std::string_view> words;
};

// True when the parser's words of SENTENCE (as collected, before the parser
// trims it) are the words of its clauses as written: it holds no literal,
// no comma and no NUL, and its closing period is its last byte but blanks.
bool ClauseWordsAreEntryWords(std::string_view sentence);

// The words of SENTENCE as the clauses are written, numbered from 1 as the
// parser numbers its words: a literal, quotes included, is part of its
// word, a comma separates only before a separator, and the closing period
// is not part of the last word. Views into SENTENCE.
void SplitClauseWords(std::string_view sentence, std::vector<std::string_view>& words);

// Reads the clause texts of an entry from its words (numbered from 1: the
// level, the name, then the clauses) into DETAILS, whose texts are views
// into the words and into TEXTS' values and usage.
void ReadClauseTexts(const std::vector<std::string_view>& words, EntryDetails& details, ClauseTexts& texts);
