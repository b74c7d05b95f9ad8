// Micro-benchmarks of the per-entry path: sentence collection, the entry
// parser, the size analysis, the group step, the offset step, the report
// writer and the reading of a whole source. Items per second is entries (or lines) per second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "cobol/copy_expander.h"
#include "cobol/data_entry.h"
#include "cobol/entry_parser.h"
#include "cobol/picture.h"
#include "cobol/source_line.h"
#include "layout/entry_pipeline.h"
#include "layout/offsets.h"
#include "layout/work_file.h"
#include "platform/dos_files.h"
#include "report/page_header.h"
#include "report/layout_report.h"

#include "scratch_directory.h"

namespace {

// One record of a generated copybook, columns 1-72.
const char* const kTemplateLines[] = {
    "000010*  RECORD R00001: generated layout, do not edit by hand",
    "000020 01  R00001-REC.",
    "000030         05  R00001-ORDER-1 PIC X(10).",
    "000040         05  R00001-DESC-2 PIC S9(7)V99 COMP-3.",
    "000050         05  R00001-DESC-3 PIC S9(4) COMP.",
    "000060         05  R00001-PHONE-4 PIC X.                                BENCH005",
    "000070             88  R00001-CUST-5 VALUE 'A'.",
    "000080             88  R00001-BRANCH-6 VALUE 'C'.",
    "000090         05  R00001-CUST-7.",
    "000100             10  R00001-TAX-8 OCCURS 3 TIMES.",
    "000110                 15  R00001-LINE-9 PIC 9(8).",
    "000120                 15  R00001-CUST-10.                              BENCH011",
    "000130                     20  R00001-PRICE-11 OCCURS 2.",
    "000140                         25  R00001-BRANCH-12 PIC X(11).",
    "000150                         25  R00001-REGION-13 PIC S9(5)V99 USAGE",
    "000160                             IS COMP-3.",
    "000170                         25  R00001-QTY-14 PIC S9(3) SIGN",
    "000180                             LEADING SEPARATE.",
    "000190                     20  R00001-CODE-15 PIC ZZ,ZZ9.99.",
    "000200                 15  R00001-PRICE-16 PIC 9(4) BINARY.",
    "000210         05  R00001-RATE-17 COMP-3.",
    "000220             10  R00001-CODE-18 PIC S9(9).",
    "000230             10  R00001-CUST-19 PIC S9(5)V99.",
    "000240         05  R00001-PRICE-20 PIC X(8).",
    "000250         05  R00001-LINE-21 REDEFINES R00001-PRICE-20.",
    "000260             10  R00001-DUE-22 PIC 9(4).",
    "000270             10  R00001-PAID-23 PIC 9(4).",
    "000280         05  R00001-QTY-24 REDEFINES R00001-PRICE-20 PIC 9(8).",
    "000320         05  R00001-QTY-26 PIC X(20).",
    "000330         05  R00001-PHONE-27 PIC 9(6) COMP-5.",
    "000340         05  R00001-DATE-28 PIC S9(12) COMP.",
    "000350         05  R00001-DESC-29 COMP-1.",
    "000360         05  R00001-QTY-30 PIC X(30) VALUE 'ALL SPACES'.",
    "000370         05  R00001-ACCT-31 OCCURS 3 TIMES INDEXED BY R00001-IX",
    "000380             ASCENDING KEY IS R00001-K.",
    "000390             10  R00001-BRANCH-32 PIC X(6).",
    "000400             10  R00001-ADDR-33 PIC S9(7) PACKED-DECIMAL.",
    "000410             10  R00001-HIST-34 PIC X.                            BENCH040",
    "000420             88  R00001-QTY-35 VALUE 'Y'.",
};

const std::vector<std::string>& ReadLines() {
  static const std::vector<std::string> kLines(std::begin(kTemplateLines), std::end(kTemplateLines));
  return kLines;
}

// The sentences of the template, as the line rules collect them.
const std::vector<std::string>& TemplateSentences() {
  static const std::vector<std::string> kSentences = [] {
    std::vector<std::string> out;
    QuoteState quote;
    SourceLine line;
    std::string sentence;
    for (const std::string& l : ReadLines()) {
      FillSourceLine(l, line);
      if (CollectSentenceLine(line, sentence, quote)) {
        out.push_back(sentence);
        sentence.clear();
      }
    }
    return out;
  }();
  return kSentences;
}

// The parsed and sized records of the template.
const std::vector<DataEntry>& TemplateRecords() {
  static const std::vector<DataEntry> kRecords = [] {
    std::vector<DataEntry> out;
    for (std::string s : TemplateSentences()) {
      DataEntry entry;
      InitializeEntry(entry);
      if (ParseEntry(s, entry) != Status::kOk) continue;
      ComputeDigitsAndSign(entry);
      ComputeEntrySize(entry, BinaryStorage::kByte);
      out.push_back(entry);
    }
    return out;
  }();
  return kRecords;
}


void BM_CollectSentences(benchmark::State& state) {
  const auto& lines = ReadLines();
  SourceLine line;
  std::string sentence;
  QuoteState quote;
  for (auto _ : state) {
    quote.StartFile();
    for (const std::string& l : lines) {
      FillSourceLine(l, line);
      if (CollectSentenceLine(line, sentence, quote)) {
        benchmark::DoNotOptimize(sentence.data());
        sentence.clear();
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lines.size()));
}
BENCHMARK(BM_CollectSentences);

void BM_Parse(benchmark::State& state) {
  const auto& sentences = TemplateSentences();
  std::string s;
  DataEntry entry;
  EntryParser parser;
  for (auto _ : state) {
    for (const std::string& text : sentences) {
      s = text;
      InitializeEntry(entry);
      benchmark::DoNotOptimize(parser.Parse(s, entry));
      benchmark::DoNotOptimize(entry);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(sentences.size()));
}
BENCHMARK(BM_Parse);

void BM_Size(benchmark::State& state) {
  std::vector<DataEntry> records = TemplateRecords();
  for (auto _ : state) {
    for (DataEntry& entry : records) {
      ComputeDigitsAndSign(entry);
      ComputeEntrySize(entry, BinaryStorage::kWord);
      benchmark::DoNotOptimize(entry.size);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(records.size()));
}
BENCHMARK(BM_Size);

// The group steps and the work file write, as the driver runs them per entry.
void BM_GroupStep(benchmark::State& state) {
  ScratchDirectory scratch;
  const auto& records = TemplateRecords();
  WorkFile work_file;
  work_file.Create("KARTO@@.WRK", kDataEntrySize);
  EntryPipeline pipeline(BinaryStorage::kByte, work_file);
  for (auto _ : state) {
    for (DataEntry entry : records) benchmark::DoNotOptimize(pipeline.RecordSizedEntry(entry));
  }
  work_file.Close();
  work_file.Release();
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(records.size()));
}
BENCHMARK(BM_GroupStep);

void BM_OffsetStep(benchmark::State& state) {
  std::vector<DataEntry> records = TemplateRecords();
  OffsetWalk walk;
  for (auto _ : state) {
    for (DataEntry& entry : records) {
      walk.Place(entry);
      benchmark::DoNotOptimize(entry.offset);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(records.size()));
}
BENCHMARK(BM_OffsetStep);

void BM_RecordImage(benchmark::State& state) {
  const auto& records = TemplateRecords();
  for (auto _ : state) {
    for (const DataEntry& entry : records) {
      std::string image = EntryToString(entry);
      DataEntry back = StringToEntry(image);
      benchmark::DoNotOptimize(back);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(records.size()));
}
BENCHMARK(BM_RecordImage);

// The report writer over a work file of state.range(0) records: reading the
// records back, the offset step and the formatting of the report lines.
void BM_Report(benchmark::State& state) {
  ScratchDirectory scratch;
  const auto& records = TemplateRecords();
  const long n = state.range(0);
  {
    dos::RecordFile work;
    work.Open("KARTO@@.WRK", kDataEntrySize, true);
    for (long i = 0; i < n; ++i) work.Write(i + 1, EntryToString(records[static_cast<size_t>(i) % records.size()]));
    work.Close();
  }
  wall_clock::SetFixedTime({2026, 1, 2, 3, 4, 5});
  for (auto _ : state) {
    OffsetWalk walk;
    PageHeader header;
    int16_t rc = WriteLayoutReport("BENCH.CPY", "KARTO@@.WRK", "BENCH.RPT", false, header, walk).error;
    benchmark::DoNotOptimize(rc);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Report)->Arg(1000)->Arg(30000);

// The reading side of a job on one thread: lines read from the file, told
// apart and looked at for COPY statements, and collected into sentences.
void BM_ExpandSource(benchmark::State& state) {
  ScratchDirectory scratch;
  std::string text;
  for (int record = 0; record < 5000; ++record)
    for (const std::string& l : ReadLines()) text += l + "\r\n";
  {
    dos::TextWriter out;
    out.Open("BENCH.CPY", false);
    out.Write(text);
    out.Close();
  }
  int64_t lines = 0;
  for (auto _ : state) {
    dos::TextReader source;
    source.Open("BENCH.CPY");
    cobol_source::CopyExpander expander(cobol_source::SourceOptions{});
    std::string sentence;
    QuoteState quote;
    expander.Expand("BENCH.CPY", source, [&](const cobol_source::ExpandedLine& line) {
      ++lines;
      if (CollectProgramLine(line.indicator, line.text, sentence, quote)) {
        benchmark::DoNotOptimize(sentence.data());
        sentence.clear();
      }
      return true;
    });
  }
  state.SetItemsProcessed(lines);
}
BENCHMARK(BM_ExpandSource)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
