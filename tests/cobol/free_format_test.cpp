// Fixed and free format lines, the format directives and free-format
// literal continuation.
#include "cobol/free_format.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using cobol_source::ClassifiedLine;
using cobol_source::ClassifyLine;
using cobol_source::SourceFormat;
using cobol_source::SourceFormatDirective;
using cobol_source::ShowsFreeFormat;

// The match ignores case, allows blanks before and after the >>, and treats FORMAT and IS as
// optional. The $SET form needs its value in quotes or parentheses, so a bare FREE gives no
// format, and neither does a >> directive ending in a period.
TEST(FormatDirectives, AcceptedAndRejectedForms) {
  struct Case {
    const char* text;
    std::optional<SourceFormat> format;
  };
  const Case cases[] = {
      {">>SOURCE FREE", SourceFormat::kFree},
      {">>SOURCE FORMAT FREE", SourceFormat::kFree},
      {">>SOURCE FORMAT IS FREE", SourceFormat::kFree},
      {">>SOURCE IS FIXED", SourceFormat::kFixed},
      {">> SOURCE FREE", SourceFormat::kFree},
      {"  >>source format is fixed", SourceFormat::kFixed},
      {"$SET SOURCEFORMAT\"FREE\"", SourceFormat::kFree},
      {"$SET SOURCEFORMAT \"FIXED\"", SourceFormat::kFixed},
      {"$SET SOURCEFORMAT'FREE'", SourceFormat::kFree},
      {"$SET SOURCEFORMAT(FREE)", SourceFormat::kFree},
      {"$set sourceformat\"free\"", SourceFormat::kFree},
      {"$SET SOURCEFORMAT FREE", std::nullopt},
      {">>SOURCE FORMAT FREE.", std::nullopt},
      {">>SOURCE FORMAT", std::nullopt},
      {">>IF X", std::nullopt},
      {"SOURCE FREE", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(SourceFormatDirective(c.text), c.format) << c.text;
}

// A fixed line gives its indicator from column 7 and its text from column 8. A free line has no
// such columns, so its code comes back behind four blanks, which puts it where column 12 of a
// fixed line would be.
TEST(SourceLineFormats, HowEachLineTakesPart) {
  struct Case {
    const char* physical;
    SourceFormat format;
    // '*' stands for any line that adds nothing to the program, not just comments: directives,
    // listing words and >>d lines get it too. A $ in column 7 is also reported as '*', and the
    // text then starts at SET.
    char indicator;
    const char* text;  // the program text without trailing blanks
    // Set only by a format directive. The format is passed in with each call, so a switch has to
    // be carried to the following lines by whoever calls ClassifyLine.
    std::optional<SourceFormat> switch_to;
  };
  const Case cases[] = {
      {"000100 01  R.", SourceFormat::kFixed, ' ', "01  R.", std::nullopt},
      {"      *05  R.", SourceFormat::kFixed, '*', "05  R.", std::nullopt},
      {"       >>SOURCE FREE", SourceFormat::kFixed, '*', ">>SOURCE FREE", SourceFormat::kFree},
      {"      $SET SOURCEFORMAT\"FREE\"", SourceFormat::kFixed, '*', "SET SOURCEFORMAT\"FREE\"", SourceFormat::kFree},
      {"01 R. *> a comment", SourceFormat::kFree, ' ', "    01 R.", std::nullopt},
      {"05 A VALUE 'X *> Y'. *> note", SourceFormat::kFree, ' ', "    05 A VALUE 'X *> Y'.", std::nullopt},
      {"   *> indented comment", SourceFormat::kFree, '*', "", std::nullopt},
      {"* star comment", SourceFormat::kFree, '*', "", std::nullopt},
      {"/ page", SourceFormat::kFree, '*', "", std::nullopt},
      {" >>d 05 E PIC X.", SourceFormat::kFree, '*', "", std::nullopt},
      {">>SOURCE FIXED", SourceFormat::kFree, '*', "", SourceFormat::kFixed},
      // SKIP3 is a listing directive like SKIP1 and SKIP2.
      {"           SKIP3", SourceFormat::kFixed, '*', "    SKIP3", std::nullopt},
      {"           SKIP3.", SourceFormat::kFixed, '*', "    SKIP3.", std::nullopt},
      {"       SKIP30 PIC X.", SourceFormat::kFixed, ' ', "SKIP30 PIC X.", std::nullopt},
      {"  skip3", SourceFormat::kFree, '*', "", std::nullopt},
      // An inline comment ends a fixed-format line's program text too,
      // outside a literal; a comment line keeps its text.
      {"           05  A PIC X.  *> note", SourceFormat::kFixed, ' ', "    05  A PIC X.", std::nullopt},
      {"           05  A VALUE 'X *> Y'. *> note", SourceFormat::kFixed, ' ', "    05  A VALUE 'X *> Y'.",
       std::nullopt},
      {"      * 05  A PIC X. *> kept", SourceFormat::kFixed, '*', " 05  A PIC X. *> kept", std::nullopt},
  };
  for (const Case& c : cases) {
    const ClassifiedLine line = ClassifyLine(c.physical, c.format);
    // A copy is trimmed because the classified text can end in blanks, as the long line below
    // shows.
    std::string text = line.text;
    while (!text.empty() && text.back() == ' ') text.pop_back();
    EXPECT_EQ(line.indicator, c.indicator) << c.physical;
    EXPECT_EQ(text, c.text) << c.physical;
    EXPECT_EQ(line.switch_to, c.switch_to) << c.physical;
  }
  // A free line of any length is read whole.
  const std::string longline = "05 A PIC X(300)." + std::string(300, ' ') + "05 B PIC X.";
  // Compared untrimmed, so the four blanks in front and the one behind are both checked. The line
  // has 16 + 300 + 11 = 327 characters, with its second entry starting at column 317.
  EXPECT_EQ(ClassifyLine(longline, SourceFormat::kFree).text, "    " + longline + " ");
  // Letters in columns 1-6 set the flag; a plain sequence number, as in the next check, does not.
  EXPECT_TRUE(ClassifyLine("AB0100 01  R.", SourceFormat::kFixed).has_text_in_sequence_area);
  EXPECT_FALSE(ClassifyLine("000100 01  R.", SourceFormat::kFixed).has_text_in_sequence_area);
}

// Free lines joined; returns the program text of each line, trimmed.
std::vector<std::string> Joined(const std::vector<std::string>& physical) {
  std::vector<ClassifiedLine> lines;
  for (const std::string& p : physical) lines.push_back(ClassifyLine(p, SourceFormat::kFree));
  // Works in place on the whole list, since one literal may run over several lines. The pieces
  // gather on the line that opened the literal, and the lines they came from stay as empty
  // entries, so positions in the list still match the physical lines.
  cobol_source::JoinFreeContinuations(lines);
  std::vector<std::string> out;
  for (const ClassifiedLine& l : lines) {
    const std::size_t b = l.text.find_first_not_of(' ');
    // The npos test has to come first, because substr throws when its start lies past the end. For
    // "    01 R." b is 4 and the last character is at 8, giving 5 characters.
    out.push_back(b == std::string::npos ? "" : l.text.substr(b, l.text.find_last_not_of(' ') - b + 1));
  }
  return out;
}

TEST(FreeContinuation, LiteralsJoinedOverLines) {
  using L = std::vector<std::string>;
  // The blank inside the first literal survives, while its closing quote, the hyphen and the next
  // opening quote go. The parentheses around L{...} keep the macro from splitting its arguments at
  // the commas.
  EXPECT_EQ(Joined({"05 M VALUE \"OPEN \"-", "   \"CONTINUED\"."}), (L{"05 M VALUE \"OPEN CONTINUED\".", ""}));
  // A continued piece may itself end in a hyphen, and comment or blank lines in between do not
  // break the chain: five lines go in and five come out.
  EXPECT_EQ(Joined({"05 M VALUE 'A '-", "*> between", "", "  'B '-  *> after", "'C'."}),
            (L{"05 M VALUE 'A B C'.", "", "", "", ""}));
  EXPECT_EQ(Joined({"05 M VALUE \"A \" &", "\"B\"."}), (L{"05 M VALUE \"A B\".", ""}));
  EXPECT_EQ(Joined({"05 M VALUE \"A \"", "  & \"B\"."}), (L{"05 M VALUE \"A B\".", ""}));
  // Not continued: a blank before the hyphen, an open literal, a different quote.
  EXPECT_EQ(Joined({"05 M VALUE \"A \" -", "\"B\"."}), (L{"05 M VALUE \"A \" -", "\"B\"."}));
  EXPECT_EQ(Joined({"05 M VALUE \"A", "\"B\"."}), (L{"05 M VALUE \"A", "\"B\"."}));
  EXPECT_EQ(Joined({"05 M VALUE \"A \"-", "'B'."}), (L{"05 M VALUE \"A \"-", "'B'."}));
}

}  // namespace

namespace {

// What makes a line read in fixed format look as if written in free format.
TEST(FixedFormatSigns, LinesThatLookFree) {
  struct Case {
    // The long rows count columns from a 13-character start: 67 blanks put the second entry past
    // column 80, 58 put AB in columns 72 and 73, and 59 put SEQ00010 exactly in 73-80.
    std::string line;
    bool free;
  } cases[] = {
      {"           05  A  PIC X.", false},
      {"000100     05  A  PIC X.", false},
      {"CUST01     05  A  PIC X.", false},      // a tag, not code
      {"      *    05  A  PIC X. *> old", false},  // a comment line holds anything
      {"      *> a comment", false},
      {"      D    05  A  PIC X.", false},
      {"       >>SOURCE FORMAT IS FREE", false},
      {"", false},
      {"      05 A PIC X(5).", true},            // level number in column 7
      {"01 REC.", true},                       // code in columns 1-6
      {"*> comment", true},
      {"           05  A  PIC X.  *> note", true},
      {"           05  A  PIC X.  \"*>\"", false},  // inside a literal
      {"       01  R." + std::string(67, ' ') + " 05 A PIC X.", true},  // past column 80
      {"       01  R." + std::string(58, ' ') + "AB", true},           // a word across 72 and 73
      {"       01  R." + std::string(59, ' ') + "SEQ00010", false},    // identification area
  };
  for (const Case& c : cases) {
    // The brackets make leading blanks and the empty line visible in a failure message.
    EXPECT_EQ(ShowsFreeFormat(c.line), c.free) << "[" << c.line << "]";
  }
  // Looping over a std::string leaves out the terminating zero that a bare literal would add.
  for (char c : std::string(" */-Dd$")) EXPECT_TRUE(cobol_source::IsFixedIndicator(c)) << c;
  // A digit is no indicator, which fits the row above where a level number in column 7 marks the
  // line as free.
  for (char c : std::string("0A>\tx")) EXPECT_FALSE(cobol_source::IsFixedIndicator(c)) << c;
}

}  // namespace
