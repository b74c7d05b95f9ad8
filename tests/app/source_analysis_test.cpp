// The source's items as the job receives them: the same, in the same order,
// whether read and parsed on the job's thread or on worker threads, and a
// job that stops early or fails leaves no worker behind.
#include "app/source_analysis.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "report/details_queue.h"
#include "support/tempdir.h"

namespace {

constexpr unsigned kThreads = 4;

// One item as a comparable text: kind, status, quote, the record image and
// the details.
std::string Describe(const SourceItem& item) {
  std::string d = item.kind == SourceItem::Kind::kMissingMember ? "missing " + item.text : "entry ";
  if (item.kind == SourceItem::Kind::kEntry) {
    d += std::to_string(StatusCode(item.status)) + " " + item.quote.character + " " + EntryToString(item.entry);
    d += " line=" + std::string(item.details.line) + " pic=" + std::string(item.details.picture) +
         " usage=" + std::string(item.details.usage) + " values=" + std::string(item.details.values);
  }
  return d + (item.text_in_sequence_area ? " seq" : "");
}

// The clause texts of an entry's details, empty for any other item.
std::string DescribeDetails(const EntryDetails& d) {
  return std::string(d.line) + "|" + std::string(d.picture) + "|" + std::string(d.usage) + "|" +
         std::string(d.depending_on) + "|" + std::string(d.values) + "|" + std::to_string(d.occurs_min) + "-" +
         std::to_string(d.occurs_max) + (d.has_occurs ? "o" : "") + (d.sync ? "s" : "");
}

struct Outcome {
  std::vector<std::string> items;
  // With details collected: those of each item as the sink saw them, and
  // the same decoded from the record each entry carries.
  std::vector<std::string> item_details, record_details;
  cobol_source::ExpandFailure::Kind why = cobol_source::ExpandFailure::Kind::kNone;
  bool text_in_sequence_area = false;
  bool last_line_ended_entry = false;
  char quote = 0;
};

// Runs the analysis over P.CBL; the sink stops after stop_after items
// (never when 0).
Outcome Analyse(unsigned threads, bool details, std::size_t stop_after = 0) {
  dos::TextReader reader;
  EXPECT_EQ(reader.Open("P.CBL"), 0);
  SourceAnalysis analysis(cobol_source::SourceOptions{}, BinaryStorage::kByte, QuoteState{}, details, threads);
  Outcome out;
  out.why = analysis
                .Run("P.CBL", reader,
                     [&](SourceItem& item) {
                       out.items.push_back(Describe(item));
                       const bool entry = item.kind == SourceItem::Kind::kEntry;
                       out.item_details.push_back(entry ? DescribeDetails(item.details) : DescribeDetails({}));
                       if (details) {
                         const std::string_view record = entry ? item.details_record : "";
                         if (entry) {
                           EXPECT_EQ(DetailsRecordSize(record), record.size());
                         }
                         out.record_details.push_back(DescribeDetails(DecodeDetailsRecord(record)));
                       }
                       return stop_after == 0 || out.items.size() < stop_after;
                     })
                .kind;
  out.text_in_sequence_area = analysis.HasTextInSequenceArea();
  out.last_line_ended_entry = analysis.LastLineEndedEntry();
  out.quote = analysis.Quote().character;
  return out;
}

// Enough entries for many batches, with every kind of item between them.
std::string LongSource(int records) {
  std::string text;
  for (int r = 0; r < records; ++r) {
    const std::string n = std::to_string(r);
    text += "       01  R" + n + ".\n";
    text += "           05  A" + n + " PIC S9(5)V99 COMP-3.\n";
    text += "           05  B" + n + " PIC X(4) VALUE 'AB.C'.\n";
    text += "               88  B" + n + "-OK VALUE \"YES\" 'NO'.\n";
    text += "      * a comment line\n";
    text += "           05  C" + n + " OCCURS 2 TO 9 DEPENDING ON A" + n + "\n";
    text += "                  PIC 9(3).\n";
    text += "           05  D" + n + " COPY NOSUCH" + n + ".\n";
    if (r % 3 == 0) text += "           COPY NOSUCH" + n + ".\n";
    text += "           5   BAD LEVEL" + n + ".\n";
  }
  return text;
}

class Analysis : public ::testing::Test {
 protected:
  test_support::TempDir dir_;
};

TEST_F(Analysis, ThreadsHandOnWhatTheJobsThreadReads) {
  const std::string cases[] = {
      LongSource(700),
      // The source ends inside a sentence, after comments, on an entry.
      "       01  R.\n           05  A PIC X.\n      * end\n           05  B PIC\n",
      "       01  R.\n           05  A PIC X.\n",
      // Text in columns 1-6, and a source with no entries at all.
      "ABCDEF 01  R.\n",
      "      * nothing but a comment\n",
      // The data descriptions end at PROCEDURE DIVISION.
      "       01  R.\n           05  A PIC X.\n       PROCEDURE DIVISION.\n           05  B PIC X.\n",
  };
  for (const std::string& source : cases) {
    dir_.WriteFile("P.CBL", source);
    for (const bool details : {false, true}) {
      SCOPED_TRACE(source.substr(0, 60) + (details ? " (details)" : ""));
      const Outcome here = Analyse(0, details);
      const Outcome threaded = Analyse(kThreads, details);
      EXPECT_EQ(threaded.items, here.items);
      // Each entry's record holds its details.
      for (const Outcome* o : {&here, &threaded})
        EXPECT_EQ(o->record_details, details ? o->item_details : std::vector<std::string>{});
      EXPECT_EQ(threaded.why, here.why);
      EXPECT_EQ(threaded.text_in_sequence_area, here.text_in_sequence_area);
      EXPECT_EQ(threaded.last_line_ended_entry, here.last_line_ended_entry);
      EXPECT_EQ(threaded.quote, here.quote);
    }
  }
}

TEST_F(Analysis, StoppingTheSinkEndsTheReadingThere) {
  dir_.WriteFile("P.CBL", LongSource(2000));
  for (const std::size_t stop_after : {std::size_t{1}, std::size_t{100}, std::size_t{5000}}) {
    const Outcome here = Analyse(0, true, stop_after);
    const Outcome threaded = Analyse(kThreads, true, stop_after);
    EXPECT_EQ(here.items.size(), stop_after);
    EXPECT_EQ(threaded.items, here.items);
    // The items before the stop carry their details.
    EXPECT_EQ(here.record_details, here.item_details);
    EXPECT_EQ(threaded.record_details, threaded.item_details);
    EXPECT_EQ(threaded.why, cobol_source::ExpandFailure::Kind::kNone);
    EXPECT_FALSE(threaded.last_line_ended_entry);
  }
}

TEST_F(Analysis, AFailedReadingComesAfterEverythingBeforeIt) {
  // A member that copies itself: the chain fails after the lines before it.
  dir_.WriteFile("SELF.CPY", "           05  S PIC X.\n           COPY SELF.\n");
  dir_.WriteFile("P.CBL", LongSource(300) + "       01  LAST.\n           COPY SELF.\n");
  const Outcome here = Analyse(0, false);
  const Outcome threaded = Analyse(kThreads, false);
  EXPECT_EQ(here.why, cobol_source::ExpandFailure::Kind::kCopyChain);
  EXPECT_EQ(threaded.why, here.why);
  EXPECT_EQ(threaded.items, here.items);
}

TEST_F(Analysis, AnExceptionInTheSinkLeavesNoWorkerRunning) {
  dir_.WriteFile("P.CBL", LongSource(2000));
  dos::TextReader reader;
  ASSERT_EQ(reader.Open("P.CBL"), 0);
  SourceAnalysis analysis(cobol_source::SourceOptions{}, BinaryStorage::kByte, QuoteState{}, false, kThreads);
  int seen = 0;
  EXPECT_THROW(analysis.Run("P.CBL", reader,
                            [&](SourceItem&) {
                              if (++seen == 1000) throw std::runtime_error("sink failed");
                              return true;
                            }),
               std::runtime_error);
  EXPECT_EQ(seen, 1000);
}

}  // namespace
