// COPY expansion on small files: what REPLACING and REPLACE make of a
// member's text, where members are found, and the origin of each line.
#include "cobol/copy_expander.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "cobol/source_line.h"
#include "platform/dos_files.h"
#include "support/tempdir.h"

namespace {

using cobol_source::CopyExpander;
using cobol_source::ExpandedLine;
using cobol_source::ExpandFailure;
using cobol_source::SourceOptions;

// Fixed-format lines: the text from column 8 on.
std::string Fixed(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += "       " + l + "\n";
  return text;
}

// Collapses blanks, so that expected texts need not count columns.
std::string Words(const std::string& text) {
  // A blank is kept only after a character that is not a blank, so "05  CNT  PIC" becomes "05 CNT
  // PIC". Blanks inside literals collapse too.
  std::string out;
  for (char c : text) {
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// Expand writes the program as P.CBL, runs it through a new expander and returns the simplified
// lines. The expander, the raw lines and the failure stay in the fixture, so a test can ask for
// origins, missing members or the reason for a stop afterwards. They always belong to the latest
// call.
class CopyExpansion : public ::testing::Test {
 protected:
  // The program text of the lines that take part, one string per line,
  // blanks collapsed; markers as "!" and their text.
  std::vector<std::string> Expand(const std::string& program, SourceOptions options = {}) {
    temp_dir_.WriteFile("P.CBL", program);
    dos::TextReader reader;
    EXPECT_EQ(reader.Open("P.CBL"), 0);
    // A new expander for each call keeps REPLACE pairs and the count of missing members from
    // reaching the next expansion.
    expander_ = std::make_unique<CopyExpander>(std::move(options));
    lines_.clear();
    // This sink never asks to stop, so the expansion ends only at the end of the source or at a
    // failure.
    failure_ = expander_->Expand("P.CBL", reader, [&](const ExpandedLine& l) {
      lines_.push_back(l);
      return true;
    });
    std::vector<std::string> out;
    for (const ExpandedLine& l : lines_) {
      if (l.kind == ExpandedLine::Kind::kMissingMember) {
        out.push_back("!" + l.text);
      } else if (l.indicator == ' ' || l.indicator == '-') {
        // Lines with any other indicator, such as comments, are left out above, and lines of
        // blanks here, so expected lists hold program text and markers only.
        const std::string w = Words(l.text);
        if (!w.empty()) out.push_back(w);
      }
    }
    return out;
  }

  test_support::TempDir temp_dir_;
  std::unique_ptr<CopyExpander> expander_;
  std::vector<ExpandedLine> lines_;
  ExpandFailure failure_;
};

using Lines = std::vector<std::string>;

TEST_F(CopyExpansion, ReplacingMatchesWholeTextWords) {
  temp_dir_.WriteFile("C.cpy", Fixed({"    05  TAG-ID            PIC 9(4).",
                                      "    05  ws-amt            PIC X.",
                                      "    05  WS-AMT            PIC X VALUE \"WS-AMT\".",
                                      "    05  WS-AMT-X          PIC X.",
                                      "    05  A-B-C             PIC X COMP-3."}));
  struct Case {
    const char* replacing;
    Lines expected;
  };
  // In the last case LEADING ==WS-== turns ws-amt into K-amt: the rest of the word keeps its own
  // case, and the literal "WS-AMT" is not touched. TRAILING ==-C== changes A-B-C to A-B-Q.
  const Case cases[] = {
      // Case is ignored, a hyphen belongs to the word, a literal is one word.
      {"==TAG== BY ==T1== WS-AMT BY ZZ ==B== BY ==Y==",
       {"05 TAG-ID PIC 9(4).", "05 ZZ PIC X.", "05 ZZ PIC X VALUE \"WS-AMT\".", "05 WS-AMT-X PIC X.", "05 A-B-C PIC X COMP-3."}},
      {"\"WS-AMT\" BY \"QQ\"", {"05 TAG-ID PIC 9(4).", "05 ws-amt PIC X.", "05 WS-AMT PIC X VALUE \"QQ\".",
                                "05 WS-AMT-X PIC X.", "05 A-B-C PIC X COMP-3."}},
      // Empty replacement text deletes the word.
      {"==COMP-3== BY ====", {"05 TAG-ID PIC 9(4).", "05 ws-amt PIC X.", "05 WS-AMT PIC X VALUE \"WS-AMT\".",
                              "05 WS-AMT-X PIC X.", "05 A-B-C PIC X ."}},
      // Several words, in the first pair that matches; replaced text is not looked at again.
      {"==PIC X== BY ==PIC X(2)== ==X(2)== BY ==X(9)==",
       {"05 TAG-ID PIC 9(4).", "05 ws-amt PIC X(2).", "05 WS-AMT PIC X(2) VALUE \"WS-AMT\".", "05 WS-AMT-X PIC X(2).",
        "05 A-B-C PIC X(2) COMP-3."}},
      {"LEADING ==WS-== BY ==K-== TRAILING ==-C== BY ==-Q==",
       {"05 TAG-ID PIC 9(4).", "05 K-amt PIC X.", "05 K-AMT PIC X VALUE \"WS-AMT\".", "05 K-AMT-X PIC X.",
        "05 A-B-Q PIC X COMP-3."}},
  };
  for (const Case& c : cases) {
    // The COPY statement is spread over three lines, with the pairs on the middle one and the
    // closing period alone on the last. The entry before it must come through unchanged, so it
    // heads each expected list.
    const Lines got = Expand(Fixed({"01  R.", "    COPY C REPLACING", c.replacing, "    ."}));
    Lines want{"01 R."};
    want.insert(want.end(), c.expected.begin(), c.expected.end());
    EXPECT_EQ(got, want) << c.replacing;
    EXPECT_EQ(failure_.kind, ExpandFailure::Kind::kNone);
  }
}

TEST_F(CopyExpansion, ColonsSeparateWordsAndGlueBack) {
  temp_dir_.WriteFile("T.cpy", Fixed({"    05  WS-:TAG:-X PIC X.", "    05  :TAG:-ID PIC X.", "    05  :PFX:-:SUB:-SALES PIC X."}));
  // The pattern :TAG: takes the colons with it, so WS-:TAG:-X closes up to WS-K-X without blanks.
  // In :PFX:-:SUB:-SALES two pairs apply to one name, the second of them written on the
  // statement's next line.
  EXPECT_EQ(Expand(Fixed({"    COPY T REPLACING ==:TAG:== BY ==K== ==:PFX:== BY ==YTD==", "    ==:SUB:== BY ==GROSS==."})),
            (Lines{"05 WS-K-X PIC X.", "05 K-ID PIC X.", "05 YTD-GROSS-SALES PIC X."}));
  // A plain word reaches the word between the colons too.
  EXPECT_EQ(Expand(Fixed({"    COPY T REPLACING TAG BY K."})),
            (Lines{"05 WS-:K:-X PIC X.", "05 :K:-ID PIC X.", "05 :PFX:-:SUB:-SALES PIC X."}));
}

TEST_F(CopyExpansion, LeadingAndTrailingChangeAWordOnce) {
  // PRE-PRE-X loses only its first PRE. PRE-CODE-SUF would suit both pairs, but the LEADING pair
  // stands first and the changed word is not tried again, so SUF stays. PRE alone counts as its
  // own leading part.
  temp_dir_.WriteFile("L.cpy", Fixed({"05 PRE-CODE.", "05 CODE-SUF.", "05 PRE.", "05 PRE-PRE-X.", "05 PRE-CODE-SUF."}));
  EXPECT_EQ(Expand(Fixed({"COPY L REPLACING LEADING ==PRE== BY ==NEW==", "TRAILING ==SUF== BY ==END==."})),
            (Lines{"05 NEW-CODE.", "05 CODE-END.", "05 NEW.", "05 NEW-PRE-X.", "05 NEW-CODE-SUF."}));
}

TEST_F(CopyExpansion, PseudoTextSpansLinesOnBothSides) {
  // The text to match starts on the member's first line and ends on its third, with a comment line
  // between, while the pattern itself breaks at another place. The replacement goes where the
  // match started, and the period after the match stays on its own later line.
  temp_dir_.WriteFile("A.cpy", Fixed({"    05  CNT  PIC 9(3)"}) + "      * between\n" + Fixed({"             VALUE 1.", "    05  N PIC X."}));
  const Lines got = Expand(Fixed({"    COPY A REPLACING ==PIC 9(3)", "        VALUE 1== BY ==PIC 9(5) VALUE 2==."}));
  EXPECT_EQ(got, (Lines{"05 CNT PIC 9(5) VALUE 2", ".", "05 N PIC X."}));
  // The period left on the later line still closes the sentence: it is in Area B.
  QuoteState quote;
  // CollectProgramLine adds each line to the sentence and returns true when a period closes it;
  // the sentence is then cleared for the next entry.
  std::string sentence;
  int closed = 0;
  for (const ExpandedLine& l : lines_)
    if (CollectProgramLine(l.indicator, l.text, sentence, quote)) {
      ++closed;
      if (closed == 1) {
        EXPECT_EQ(Words(sentence), "05 CNT PIC 9(5) VALUE 2 .");
      }
      sentence.clear();
    }
  // One sentence for CNT and one for N. If the lone period were lost, the two entries would run
  // together and only one would close.
  EXPECT_EQ(closed, 2);
}

TEST_F(CopyExpansion, InnerReplacingFirstThenOuterThenReplace) {
  // F's :TAG:-F becomes INNER-F while E copies it, so the outer pair finds no :TAG: left; with the
  // outer pair first it would be OUTER-F. WS-F passes the inner pair unchanged and is renamed by
  // the outer one. REPLACE comes last and reaches the members' lines as well as AFTER in the
  // program itself.
  temp_dir_.WriteFile("E.cpy", Fixed({"    COPY F REPLACING ==:TAG:== BY ==INNER==."}));
  temp_dir_.WriteFile("F.cpy", Fixed({"    05 :TAG:-F PIC X(3).", "    05 WS-F PIC X(3)."}));
  EXPECT_EQ(Expand(Fixed({"    REPLACE ==PIC X(3)== BY ==PIC X(9)==.",
                          "    COPY E REPLACING ==:TAG:== BY ==OUTER==", "    WS-F BY OUTER-WSF.", "    05 AFTER PIC X(3)."})),
            (Lines{"05 INNER-F PIC X(9).", "05 OUTER-WSF PIC X(9).", "05 AFTER PIC X(9)."}));
}

TEST_F(CopyExpansion, ReplaceStatementsReplaceAddDropAndEnd) {
  // The same entry follows each statement and shows the pairs in force. ALSO adds X to the earlier
  // A, giving 05 B PIC Y, and LAST OFF drops only that addition. A plain REPLACE discards the
  // older pairs, so A is no longer changed, and OFF ends them all.
  const Lines got = Expand(Fixed({"05 A PIC X.", "REPLACE ==A== BY ==B==.", "05 A PIC X.", "REPLACE ALSO ==X== BY ==Y==.",
                                  "05 A PIC X.", "REPLACE LAST OFF.", "05 A PIC X.", "REPLACE ==PIC== BY ==PICTURE==.",
                                  "05 A PIC X.", "REPLACE OFF.", "05 A PIC X."}));
  EXPECT_EQ(got, (Lines{"05 A PIC X.", "05 B PIC X.", "05 B PIC Y.", "05 B PIC X.", "05 A PICTURE X.", "05 A PIC X."}));
}

TEST_F(CopyExpansion, ReplaceInsideAMemberOutlivesIt) {
  // The member holds nothing but the statement; the entry it changes stands in the program, after
  // the COPY.
  temp_dir_.WriteFile("G.cpy", Fixed({"REPLACE ==WS-F== BY ==FROM-G==."}));
  EXPECT_EQ(Expand(Fixed({"COPY G.", "05 WS-F PIC X."})), (Lines{"05 FROM-G PIC X."}));
}

TEST_F(CopyExpansion, StatementsWhereverAnEntryMayStart) {
  temp_dir_.WriteFile("M.cpy", Fixed({"05 M PIC X."}));
  // The first line comes out as three: the text before COPY, the member's line and the text after
  // the statement's period.
  EXPECT_EQ(Expand(Fixed({"01 WS-CUSTOMER. COPY M. 05 AFTER PIC X.", "++INCLUDE M.", "copy m."})),
            (Lines{"01 WS-CUSTOMER.", "05 M PIC X.", "05 AFTER PIC X.", "05 M PIC X.", "05 M PIC X."}));
  // COPY inside a word or an entry is program text.
  EXPECT_EQ(Expand(Fixed({"05 WS-COPY PIC X.", "05 B PIC X VALUE 'COPY M.'."})),
            (Lines{"05 WS-COPY PIC X.", "05 B PIC X VALUE 'COPY M.'."}));
}

// The statement words are found wherever they stand on the line, at every
// position within the eight-byte steps of the scan and in either case.
TEST_F(CopyExpansion, StatementsAtEveryColumn) {
  temp_dir_.WriteFile("M.cpy", Fixed({"05 M PIC X."}));
  // REPLACE copies no member, so its line carries an entry of its own, 05 Q, which turns into 05
  // M. All four statements can then share one expected result.
  for (const char* statement : {"COPY M.", "copy M.", "++INCLUDE M.", "REPLACE ==Q== BY ==M==. 05 Q PIC X."}) {
    // Twenty indents put the statement's first character at each of the eight offsets at least
    // twice.
    for (std::size_t indent = 0; indent < 20; ++indent) {
      const std::string line = std::string(indent, ' ') + statement;
      EXPECT_EQ(Expand(Fixed({"01 R.", line})), (Lines{"01 R.", "05 M PIC X."})) << "[" << line << "]";
    }
  }
}

TEST_F(CopyExpansion, SearchOrderAndNames) {
  // OUT copies SIB, which exists both beside OUT and beside the program. The one beside the
  // copying member must win.
  temp_dir_.WriteFile("SUB/OUT.cpy", Fixed({"COPY SIB."}));
  temp_dir_.WriteFile("SUB/SIB.cpy", Fixed({"05 BESIDE PIC X."}));
  temp_dir_.WriteFile("SIB.cpy", Fixed({"05 SOURCE-DIR PIC X."}));
  temp_dir_.WriteFile("INC/LIB/X.CBL", Fixed({"05 IN-LIB PIC X."}));
  temp_dir_.WriteFile("INC/X.cob", Fixed({"05 IN-INC PIC X."}));
  temp_dir_.WriteFile("PATH/Y.Copy", Fixed({"05 ON-PATH PIC X."}));
  temp_dir_.WriteFile("INC/Y.cpy", Fixed({"05 FIRST-I PIC X."}));
  temp_dir_.WriteFile("stamp.txt", Fixed({"05 STAMP PIC X."}));
  SourceOptions options;
  options.copy_directories = {"INC"};
  options.copy_path = {(temp_dir_.Path() / "PATH").string()};
  // X OF LIB is found in INC/LIB, while X IN NOLIB falls back to INC itself, as there is no such
  // library directory. Y exists in INC and in PATH, and INC is searched first. A quoted name with
  // an extension is found as written. The member not found leaves a marker in place of its text,
  // with the line of the COPY.
  EXPECT_EQ(Expand(Fixed({"COPY OUT OF SUB.", "COPY X OF LIB.", "COPY X IN NOLIB.", "COPY Y.", "COPY 'stamp.txt'.",
                          "COPY \"../P.CBL\"."}),
                   options),
            (Lines{"05 BESIDE PIC X.", "05 IN-LIB PIC X.", "05 IN-INC PIC X.", "05 FIRST-I PIC X.", "05 STAMP PIC X.",
                   "!Copy member ../P.CBL not found (line 6)"}));
  // Expand takes its options by value, so this object can be changed and passed again. Without INC
  // the search reaches PATH, where the extension is written .Copy.
  options.copy_directories.clear();
  EXPECT_EQ(Expand(Fixed({"COPY Y."}), options), (Lines{"05 ON-PATH PIC X."}));
  EXPECT_EQ(expander_->MissingMembers(), 0);
}

TEST_F(CopyExpansion, EveryLineKnowsWhereItWasWritten) {
  temp_dir_.WriteFile("M.cpy", "      * comment\n" + Fixed({"05 M PIC X."}));
  Expand(Fixed({"01 R.", "COPY M.", "COPY NONE.", "05 Z PIC X."}));
  std::vector<std::string> origins;
  for (const ExpandedLine& l : lines_) {
    if (Words(l.text).empty() && l.kind == ExpandedLine::Kind::kText) continue;
    const cobol_source::SourceOrigin o = expander_->Origin(l);
    origins.push_back(o.file + ":" + std::to_string(o.line) + (o.in_member ? "m" : ""));
  }
  EXPECT_EQ(origins, (Lines{"P.CBL:1", "M.cpy:1m", "M.cpy:2m", "P.CBL:3", "P.CBL:4"}));
  EXPECT_EQ(expander_->MissingMembers(), 1);
}

TEST_F(CopyExpansion, MemberIsReadInTheFormatWhereItIsCopied) {
  // The member ends by switching to fixed format. That switch must end with the member: the
  // program's next line starts in column 1, and read as fixed it would lose its first six columns
  // as sequence area.
  temp_dir_.WriteFile("FR.cpy", "05 FREE-M PIC X. *> note\n>>SOURCE FIXED\n");
  temp_dir_.WriteFile("FX.cpy", Fixed({"05 FIXED-M PIC X."}));
  const Lines got = Expand(Fixed({">>SOURCE FREE"}) + "COPY FR.\n05 STILL-FREE PIC X.\n>>SOURCE FIXED\n" + Fixed({"COPY FX."}));
  EXPECT_EQ(got, (Lines{"05 FREE-M PIC X.", "05 STILL-FREE PIC X.", "05 FIXED-M PIC X."}));
}

TEST_F(CopyExpansion, UnreadableReplacingStops) {
  temp_dir_.WriteFile("M.cpy", Fixed({"05 A PIC X."}));
  struct Case {
    const char* statement;
    const char* message;
  };
  // In ==A BY ==B== the second == closes the first, so the text to look for is "A BY " and B
  // follows where BY is expected. LEADING takes a single word, so A B is refused. Empty text is
  // refused as a pattern, though it is allowed as a replacement.
  const Case cases[] = {
      {"COPY M REPLACING ==A BY B.", "REPLACING text opened with == is not closed (line 2)"},
      {"COPY M REPLACING ==A== BY ==B", "REPLACING text opened with == is not closed (line 2)"},
      {"COPY M REPLACING ==A BY ==B==.", "REPLACING without BY (line 2)"},
      {"COPY M REPLACING A ==B==.", "REPLACING without BY (line 2)"},
      {"COPY M REPLACING LEADING ==A B== BY ==C==.", "REPLACING needs one word of text to look for (line 2)"},
      {"COPY M REPLACING ==== BY ==B==.", "REPLACING needs one word of text to look for (line 2)"},
      {"REPLACE ==A== BY .", "REPLACE expects ==text== or a word (line 2)"},
  };
  for (const Case& c : cases) {
    Expand(Fixed({"01 R.", c.statement}));
    EXPECT_EQ(failure_.kind, ExpandFailure::Kind::kBadReplacing) << c.statement;
    EXPECT_EQ(failure_.message, c.message);
  }
}

TEST_F(CopyExpansion, StopsReadingWhenTheSinkHasEnough) {
  temp_dir_.WriteFile("M.cpy", Fixed({"05 M PIC X."}));
  temp_dir_.WriteFile("P.CBL", Fixed({"01 R.", "PROCEDURE DIVISION.", "COPY NOSUCH.", "COPY M."}));
  dos::TextReader reader;
  ASSERT_EQ(reader.Open("P.CBL"), 0);
  // The fixture's Expand never stops early, so this test drives an expander with a sink of its
  // own.
  CopyExpander expander({});
  int seen = 0;
  const ExpandFailure failure = expander.Expand("P.CBL", reader, [&](const ExpandedLine& l) {
    ++seen;
    return l.text.find("PROCEDURE") == std::string::npos;
  });
  EXPECT_EQ(failure.kind, ExpandFailure::Kind::kNone);
  // The refused line itself counts: 01 R. and PROCEDURE DIVISION. The COPY of NOSUCH after them is
  // never looked up, so no member is missing, and stopping this way is not a failure.
  EXPECT_EQ(seen, 2);
  EXPECT_EQ(expander.MissingMembers(), 0);
}

TEST(CopyPath, SplitsAtColonsLeavingOutEmptyParts) {
  // The empty parts are the one between the two colons and the one after the last colon; the order
  // of the others is kept.
  EXPECT_EQ(cobol_source::SplitCopyPath("/a:b::/c/d:"), (Lines{"/a", "b", "/c/d"}));
  EXPECT_TRUE(cobol_source::SplitCopyPath(nullptr).empty());
  EXPECT_TRUE(cobol_source::SplitCopyPath("").empty());
}

}  // namespace
