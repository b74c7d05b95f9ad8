// The 80-column source line, the rules that decide which lines take part,
// and the collection of an entry's text up to its closing period.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// One source line, blank-padded to 80 columns:
// columns 1-6 sequence area, 7 indicator, 8-11 Area A, 12-72 Area B,
// 73-80 identification area.
struct SourceLine {
  std::array<char, 80> text;
  char Indicator() const { return text[6]; }
  std::string ProgramText() const { return std::string(text.data() + 7, 65); }   // columns 8-72
  std::string AreaA() const { return std::string(text.data() + 7, 4); }    // columns 8-11
  std::string AreaB() const { return std::string(text.data() + 11, 61); }  // columns 12-72
};

// The literal delimiter of the file being read, and whether it has been
// chosen for this file: the first double quote or apostrophe in Area B of a
// line that takes part. The delimiter starts as the double quote and is kept
// from one file to the next; StartFile clears the flag.
struct QuoteState {
  char character = '"';
  bool found = false;
  void StartFile() { found = false; }
};

// Copies a physical line (without its line end) into the record: blank-padded
// or cut after column 80.
void FillSourceLine(const std::string& physical_line, SourceLine& line);

// The line takes part: a blank indicator, no directive (EJECT, SKIP1,
// SKIP2, SKIP, COPY, ++INCLUDE as the first word), some program text.
bool IsValidSourceLine(const SourceLine& line);
bool IsCompilerDirective(const SourceLine& line);
// Area B ends with a period.
bool EndsSentence(const SourceLine& line);
// The first double quote or apostrophe of Area B, or "" when there is none.
std::string FindQuoteCharacter(const SourceLine& line);
// The text without the literals delimited by quote_char (none when it is
// empty); an unclosed literal runs to the end.
std::string RemoveQuotedStrings(const std::string& text, const std::string& quote_char);
// The same removal in place, for one quote character.
void EraseQuotedStrings(std::string& text, char quote_char);

// One step of sentence collection for the line just read: decides whether the
// line takes part, applies the quote character selection, appends its program
// text to the sentence. Returns true when the line closes the sentence (it is
// then ready for the entry parser), else false.
// A line with a hyphen in column 7 continues a sentence already begun: after
// a leading quote character the literal goes on as written; otherwise its
// first word joins the last word of the sentence. With the sentence empty
// such a line is skipped.
bool CollectSentenceLine(const SourceLine& line, std::string& sentence, QuoteState& quote);

// The same step for a line given as its indicator and its program text (the
// text of columns 8-72 in fixed format, of any length; its first four
// characters are Area A). True when the line closes the sentence.
bool CollectProgramLine(char indicator, std::string_view program_text, std::string& sentence, QuoteState& quote);
