// The source line rules: which lines take part, sentence ends, quote
// characters, literal removal and sentence collection.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cobol/blank_scan.h"
#include "cobol/data_entry.h"
#include "cobol/source_line.h"
#include "cobol/word_splitter.h"

namespace {

// A source line from its indicator column and the text from column 8 on.
SourceLine MakeSourceLine(char indicator, const std::string& text) {
  SourceLine r;
  FillSourceLine(std::string(6, ' ') + indicator + text, r);
  return r;
}

SourceLine RawLine(const std::string& physical) {
  SourceLine r;
  FillSourceLine(physical, r);
  return r;
}

// Feeds physical lines through sentence collection; returns the sentences closed.
std::vector<std::string> CollectSentences(const std::vector<std::string>& lines, QuoteState& quote) {
  // The sentence being built lives across loop turns because one entry may span several lines.
  // Text still open after the last line is dropped, so the caller sees closed sentences and
  // nothing of an unfinished one.
  std::vector<std::string> out;
  std::string sentence;
  for (const auto& l : lines) {
    if (CollectSentenceLine(RawLine(l), sentence, quote)) {
      out.push_back(sentence);
      // Collection appends to the string it is given, so without this the next entry would start
      // behind the previous one.
      sentence.clear();
    }
  }
  return out;
}

// quote_ carries over between calls within one test. GoogleTest builds a new fixture for every
// test, so no delimiter passes from one test to another.
class SourceLines : public ::testing::Test {
 protected:
  std::vector<std::string> CollectSentences(const std::vector<std::string>& lines) {
    // The leading :: is needed: inside the class the member hides the free function of the same
    // name, which takes the quote state as a second argument.
    return ::CollectSentences(lines, quote_);
  }
  QuoteState quote_;
};

}  // namespace

TEST_F(SourceLines, FillPadsAndCutsToEightyColumns) {
  const SourceLine shortline = RawLine("ab");
  EXPECT_EQ(std::string(shortline.text.data(), 80), "ab" + std::string(78, ' '));
  const std::string longline = std::string(80, 'x') + "TAIL";
  EXPECT_EQ(std::string(RawLine(longline).text.data(), 80), std::string(80, 'x'));
  const SourceLine tabs = RawLine("\t\t");  // a tab takes one column, unexpanded
  EXPECT_EQ(tabs.text[1], '\t');
  EXPECT_EQ(tabs.text[2], ' ');
}

// Words are compared whole: SKIP1 is rejected but SKIP3 stays, and COPYBOOK-NAME is not taken for
// COPY. A period or comma ends a word, so SKIP2. and SKIP, are rejected too.
TEST_F(SourceLines, AcceptsOnlyProgramTextWithBlankIndicator) {
  struct Case {
    std::string physical;
    bool valid;
  } cases[] = {
      {"", false},
      {"000100", false},
      {"000100 ", false},
      {"       05 A PIC X.", true},
      {"      *05 A PIC X.", false},
      {"      -05 A PIC X.", false},
      {"      /05 A PIC X.", false},
      {"      D05 A PIC X.", false},
      {"      x05 A PIC X.", false},
      {"       copy mylib.", false},
      {"           COPY.", false},
      {"       EJECT", false},
      {"       SKIP1", false},
      {"       SKIP2.", false},
      {"       SKIP, X", false},
      {"       ++include member", false},
      {"       SKIP3", true},
      {"       COPYBOOK-NAME PIC X.", true},
      {"       COPY\tX.", true},  // the tab does not end the word
      {std::string(72, ' ') + "05 A PIC X.", false},  // text only in columns 73-80
  };
  for (const auto& c : cases) EXPECT_EQ(IsValidSourceLine(RawLine(c.physical)), c.valid) << '[' << c.physical << ']';
}

// Position decides: 71 blanks put the period in column 72, the last one that counts, while 7 + 10
// + 55 characters push it to column 73.
TEST_F(SourceLines, PeriodEndsSentenceOnlyAtEndOfAreaB) {
  struct Case {
    std::string physical;
    bool end;
  } cases[] = {
      {"       05 A PIC X.", true},
      {"       05 A PIC X.   ", true},
      {"       05 A PIC X", false},
      {std::string(71, ' ') + ".", true},                  // column 72
      {"       05 A PIC X" + std::string(55, ' ') + ".", false},  // column 73
      {"       01.", true},                                // a bare level in Area A
      {"       05 A PIC X.\t", false},                     // a tab is a character
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(EndsSentence(RawLine(c.physical)), c.end) << '[' << c.physical << ']';
}

TEST_F(SourceLines, FindsFirstQuoteOfAreaB) {
  std::string q = "x";
  q = FindQuoteCharacter(MakeSourceLine(' ', "    05 A VALUE 'IT\"S'."));
  EXPECT_EQ(q, "'");
  q = FindQuoteCharacter(MakeSourceLine(' ', "    05 A VALUE \"X\"."));
  EXPECT_EQ(q, "\"");
  q = FindQuoteCharacter(MakeSourceLine(' ', "'A' 05 B PIC X."));  // Area A is not searched
  EXPECT_EQ(q, "");
  q = FindQuoteCharacter(MakeSourceLine(' ', "    05 B PIC X." + std::string(60, ' ') + "'"));  // column 80
  EXPECT_EQ(q, "");
}

// A doubled quote needs no special rule: taking out 'IT' and 'S' as neighbours leaves the same
// text. A literal without a closing quote is removed to the end, and an empty quote string leaves
// the text unchanged.
TEST_F(SourceLines, RemovesQuotedLiterals) {
  struct Case {
    std::string text, quote, result;
  } cases[] = {
      {"VALUE 'IT''S' PIC X.", "'", "VALUE  PIC X."},
      {"A 'OPEN TO THE END", "'", "A "},
      {"VALUE \"X\" 'Y'", "'", "VALUE \"X\" "},
      {"VALUE \"X\"", "\"", "VALUE "},
      {"VALUE 'X'", "", "VALUE 'X'"},
      {"''", "'", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(RemoveQuotedStrings(c.text, c.quote), c.result) << c.text;
}

TEST_F(SourceLines, CollectsEntryOverLinesUpToPeriod) {
  const auto sentences = CollectSentences({
      "       05 CUST-NAME",
      "      * a comment in between",
      "",
      "           PIC X(30)",
      "           VALUE SPACES.",
      "       05 NEXT-ONE PIC X.",
      "       05 OPEN-AT-END PIC X",
  });
  ASSERT_EQ(sentences.size(), 2u);
  // Three accepted lines of 65 characters (columns 8-72) make 195; the comment and the empty line
  // add nothing. The third line therefore starts at offset 130.
  EXPECT_EQ(sentences[0].size(), 195u);
  EXPECT_EQ(sentences[0].substr(0, 65), "05 CUST-NAME" + std::string(53, ' '));
  EXPECT_EQ(sentences[0].substr(130, 17), "    VALUE SPACES.");
  EXPECT_EQ(sentences[1], "05 NEXT-ONE PIC X." + std::string(47, ' '));
}

TEST_F(SourceLines, FirstQuoteOfAcceptedLineFixesDelimiter) {
  // The comment line is skipped before its double quote can count. The apostrophe in the first
  // entry then sets the delimiter, and the later double quote does not replace it.
  CollectSentences({
      "      *    05 A VALUE \"IGNORED IN A COMMENT\".",
      "           05 A PIC X VALUE 'Y'.",
      "           05 B PIC X VALUE \"N\".",
  });
  EXPECT_EQ(quote_.character, '\'');
  EXPECT_TRUE(quote_.found);
  // A new file clears the flag but keeps the delimiter.
  quote_.StartFile();
  CollectSentences({"           05 C PIC X."});
  EXPECT_EQ(quote_.character, '\'');
  EXPECT_FALSE(quote_.found);
}

TEST_F(SourceLines, ContinuationLineCarriesOnLiteralOrWord) {
  const std::string open = "           05 M1 PIC X(60) VALUE 'AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA";
  // The opening line must fill column 72 exactly, so that the literal is still open at the end of
  // the text area with no blanks padded into it.
  ASSERT_EQ(open.size(), 72u);
  const auto sentences = CollectSentences({
      open,
      "      -    'BBBB'.",
      "           05 M2 PIC X(5).",
      "           05 LONG-DATA-NA",
      "      -        ME PIC X(2).",
      "      -    'NOTHING OPEN: SKIPPED'.",
      "           05 M3 PIC X",
      "      *    'COMMENT'.",
      "      -    .",
  });
  ASSERT_EQ(sentences.size(), 4u);
  // The literal goes on after the quote of the continuation line and is closed there.
  EXPECT_EQ(RemoveQuotedStrings(sentences[0], std::string(1, quote_.character)), "    05 M1 PIC X(60) VALUE ." + std::string(54, ' '));
  EXPECT_EQ(sentences[1], "    05 M2 PIC X(5)." + std::string(46, ' '));
  // The padding after LONG-DATA-NA is cut before ME is joined on. ME starts in column 16, which
  // leaves 57 columns up to 72: 12 characters of text and 45 blanks.
  EXPECT_EQ(sentences[2], "    05 LONG-DATA-NAME PIC X(2)." + std::string(45, ' '));
  EXPECT_EQ(sentences[3], "    05 M3 PIC X." + std::string(60, ' '));
}

// The eight-byte scans give what a plain loop over the characters gives,
// for texts of every length and every mix of blanks, tabs, semicolons,
// letters and bytes with the high bit set.
TEST(WordScans, MatchAPlainLoop) {
  // The blank is listed three times so that runs of blanks turn up often. \xA0 is a blank with the
  // high bit set; it and the zero byte must count as word characters.
  const char alphabet[] = {' ', ' ', ' ', '\t', ';', 'A', 'p', '\0', '\xA0', '\xFF'};
  uint32_t seed = 12345;
  auto next = [&] {
    // Unsigned arithmetic wraps at 32 bits by definition. The upper half is returned because the
    // low bits of such a generator repeat with short periods.
    seed = seed * 1103515245u + 12345u;
    return seed >> 16;
  };
  auto is_separator = [](char c) { return c == ' ' || c == '\t' || c == ';'; };
  for (int round = 0; round < 4000; ++round) {
    // Lengths run from 0 to 39, so texts can be shorter than eight bytes, fill whole blocks or
    // leave a tail of 1 to 7 bytes.
    std::string text(next() % 40, ' ');
    for (char& c : text) c = alphabet[next() % sizeof alphabet];
    // Entry 0 is an empty placeholder, so the words of the text count from 1.
    std::vector<std::string> want{""};
    for (std::size_t i = 0; i < text.size();) {
      if (is_separator(text[i])) {
        ++i;
        continue;
      }
      std::size_t j = i;
      while (j < text.size() && !is_separator(text[j])) ++j;
      want.push_back(text.substr(i, j - i));
      i = j;
    }
    // A text without words still yields two entries, both empty, so entry 1 exists in either case.
    if (want.size() == 1) want.emplace_back();
    std::vector<std::string> words;
    SplitWords(text, words);
    EXPECT_EQ(words, want) << testing::PrintToString(text);
    std::vector<std::string_view> views;
    SplitWords(std::string_view(text), views);
    EXPECT_EQ(std::vector<std::string>(views.begin(), views.end()), want) << testing::PrintToString(text);

    const std::size_t from = text.empty() ? 0 : next() % text.size();
    // Here just the blank is skipped; a tab or semicolon stops the scan, unlike in the word split
    // above.
    std::size_t first = from;
    while (first < text.size() && text[first] == ' ') ++first;
    EXPECT_EQ(blank_scan::SkipBlanks(text, from), first) << testing::PrintToString(text);
    std::size_t length = text.size();
    while (length > 0 && text[length - 1] == ' ') --length;
    EXPECT_EQ(blank_scan::LengthWithoutTrailingBlanks(text), length) << testing::PrintToString(text);
  }
}
