// Micro-benchmarks of the per-entry path: sentence collection, the entry
// parser, the size analysis, the group step, the offset step and the report
// writer. Items per second is entries (or lines) per second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "cobol/data_entry.h"
#include "cobol/entry_parser.h"
#include "cobol/picture.h"
#include "cobol/source_line.h"
#include "layout/group_sizes.h"
#include "layout/offsets.h"
#include "layout/work_file.h"
#include "platform/dos_files.h"
#include "report/page_header.h"
#include "report/layout_report.h"

namespace {

// One record of a generated copybook, columns 1-72.
const char* const TEMPLATE[] = {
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

const std::vector<std::string>& LINES() {
  static const std::vector<std::string> lines(std::begin(TEMPLATE), std::end(TEMPLATE));
  return lines;
}

// The sentences of the template, as the line rules collect them.
const std::vector<std::string>& SENTENCES() {
  static const std::vector<std::string> sentences = [] {
    std::vector<std::string> out;
    RESETQUOTESTATE();
    QUOTEFOUND = FALSE;
    COBOLRECORDTYPE RAWSLINE;
    std::string Y;
    for (const std::string& l : LINES()) {
      FILLRAWSLINE(l, RAWSLINE);
      if (COLLECTSENTENCELINE(RAWSLINE, Y) == TRUE) {
        out.push_back(Y);
        Y.clear();
      }
    }
    return out;
  }();
  return sentences;
}

// The parsed and sized records of the template.
const std::vector<DATANAMETYPE>& RECORDS() {
  static const std::vector<DATANAMETYPE> records = [] {
    std::vector<DATANAMETYPE> out;
    for (std::string s : SENTENCES()) {
      DATANAMETYPE R;
      INITIALIZEDATANAME(R);
      int16_t STATUS = 0;
      BREAKUPSOURCELINE(s, R, STATUS);
      if (STATUS != OK) continue;
      int16_t CSTORE = COMPSTORAGEBYTE;
      UPDATEDIGITSANDSIGN(R, STATUS);
      UPDATEDATASIZE(R, CSTORE, STATUS);
      out.push_back(R);
    }
    return out;
  }();
  return records;
}

// A scratch directory for the work file and the report.
struct SCRATCH {
  std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::path dir;
  SCRATCH() {
    char templ[] = "/tmp/kartobenchXXXXXX";
    dir = mkdtemp(templ);
    std::filesystem::current_path(dir);
  }
  ~SCRATCH() {
    std::filesystem::current_path(old);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

void BM_COLLECTSENTENCES(benchmark::State& state) {
  const auto& lines = LINES();
  COBOLRECORDTYPE RAWSLINE;
  std::string Y;
  for (auto _ : state) {
    QUOTEFOUND = FALSE;
    for (const std::string& l : lines) {
      FILLRAWSLINE(l, RAWSLINE);
      if (COLLECTSENTENCELINE(RAWSLINE, Y) == TRUE) {
        benchmark::DoNotOptimize(Y.data());
        Y.clear();
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lines.size()));
}
BENCHMARK(BM_COLLECTSENTENCES);

void BM_PARSE(benchmark::State& state) {
  const auto& sentences = SENTENCES();
  std::string s;
  DATANAMETYPE R;
  for (auto _ : state) {
    for (const std::string& text : sentences) {
      s = text;
      INITIALIZEDATANAME(R);
      int16_t STATUS = 0;
      BREAKUPSOURCELINE(s, R, STATUS);
      benchmark::DoNotOptimize(R);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(sentences.size()));
}
BENCHMARK(BM_PARSE);

void BM_SIZE(benchmark::State& state) {
  std::vector<DATANAMETYPE> records = RECORDS();
  int16_t CSTORE = COMPSTORAGEWORD;
  for (auto _ : state) {
    for (DATANAMETYPE& R : records) {
      int16_t STATUS = 0;
      UPDATEDIGITSANDSIGN(R, STATUS);
      UPDATEDATASIZE(R, CSTORE, STATUS);
      benchmark::DoNotOptimize(R.SIZE);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(records.size()));
}
BENCHMARK(BM_SIZE);

// The group steps and the work file write, as the driver runs them per entry.
void BM_GROUPSTEP(benchmark::State& state) {
  SCRATCH scratch;
  const auto& records = RECORDS();
  int16_t HANDLE = 0, STATUS = 0, CSTORE = COMPSTORAGEBYTE;
  std::string W(DATANAMESIZE, ' ');
  WORKFILESUB(WORKFILE::OPEN, "KARTO@@.WRK", W, 0, HANDLE, STATUS);
  GROUPTABLE GROUP{};
  int32_t NORECORDS = 0;
  RESETGROUPSTATE();
  for (auto _ : state) {
    for (DATANAMETYPE R : records) {
      ++NORECORDS;
      PROCESSGROUPSTARTEND(R, GROUP, NORECORDS, HANDLE);
      UPDATEGROUPARRAY(R, GROUP, CSTORE, STATUS);
      std::string DN = DATANAMETOSTRING(R);
      WORKFILESUB(WORKFILE::WRITE, "", DN, NORECORDS, HANDLE, STATUS);
    }
  }
  WORKFILESUB(WORKFILE::CLOSE, "", W, 0, HANDLE, STATUS);
  CLOSEALLWORKFILES();
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(records.size()));
}
BENCHMARK(BM_GROUPSTEP);

void BM_OFFSETSTEP(benchmark::State& state) {
  std::vector<DATANAMETYPE> records = RECORDS();
  RESETOFFSETSTATE();
  int16_t SECONDFILE = FALSE;
  for (auto _ : state) {
    for (DATANAMETYPE& R : records) {
      UPDATERECORDOFFSET(R, SECONDFILE);
      benchmark::DoNotOptimize(R.OFFSET);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(records.size()));
}
BENCHMARK(BM_OFFSETSTEP);

void BM_RECORDIMAGE(benchmark::State& state) {
  const auto& records = RECORDS();
  for (auto _ : state) {
    for (const DATANAMETYPE& R : records) {
      std::string DN = DATANAMETOSTRING(R);
      DATANAMETYPE back = STRINGTODATANAME(DN);
      benchmark::DoNotOptimize(back);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(records.size()));
}
BENCHMARK(BM_RECORDIMAGE);

// The report writer over a work file of state.range(0) records: reading the
// records back, the offset step and the formatting of the report lines.
void BM_REPORT(benchmark::State& state) {
  SCRATCH scratch;
  const auto& records = RECORDS();
  const long n = state.range(0);
  {
    DOSFS::RECORDFILE work;
    work.OPEN("KARTO@@.WRK", DATANAMESIZE, true);
    for (long i = 0; i < n; ++i) work.WRITE(i + 1, DATANAMETOSTRING(records[static_cast<size_t>(i) % records.size()]));
    work.CLOSE();
  }
  CLOCK::SETFIXED({2026, 1, 2, 3, 4, 5});
  for (auto _ : state) {
    RESETHEADERSTATE();
    RESETOFFSETSTATE();
    int32_t NODATANAMES = 0;
    int16_t RESTART = FALSE;
    int16_t rc = SHOWWORKFILE("BENCH.CPY", "KARTO@@.WRK", "BENCH.RPT", NODATANAMES, RESTART, FALSE);
    benchmark::DoNotOptimize(rc);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_REPORT)->Arg(1000)->Arg(30000);

}  // namespace

BENCHMARK_MAIN();
