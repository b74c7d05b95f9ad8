// Micro-benchmarks of the report side and the record I/O: report lines into
// a sink that keeps nothing, the source listing, text lines and records
// through the file layer, and the entry image. Items per second is lines,
// records or entries per second.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "cobol/data_entry.h"
#include "cobol/data_type.h"
#include "layout/offsets.h"
#include "platform/dos_files.h"
#include "report/layout_report.h"
#include "report/page_header.h"
#include "report/report_sink.h"
#include "report/source_listing.h"
#include "scratch_directory.h"

namespace {

// A report destination that only counts what it is given, so the cost of
// the formatting is measured without the file system's.
class CountingSink : public ReportSink {
 public:
  int16_t Write(std::string_view text) override {
    bytes_ += text.size();
    return 0;
  }
  int16_t WriteLine(std::string_view text) override {
    bytes_ += text.size() + 2;
    return 0;
  }
  std::size_t Bytes() const { return bytes_; }

 private:
  std::size_t bytes_ = 0;
};

// Entries like those of a generated copybook: groups, items of each usage,
// conditions and a REDEFINES.
std::vector<DataEntry> SampleEntries() {
  struct Sample {
    const char* level;
    const char* name;
    const char* picture;
    DataType type;
    int32_t size;
    int16_t occurs;
    const char* redefines;
  };
  const Sample samples[] = {
      {"01", "R00001-REC", "", DataType::kGroupItem, 342, 1, ""},
      {"05", "R00001-ORDER-1", "X(10)", DataType::kAlphanumeric, 10, 1, ""},
      {"05", "R00001-DESC-2", "S9(7)V99", DataType::kComp3, 5, 1, ""},
      {"05", "R00001-PHONE-4", "X", DataType::kAlphanumeric, 1, 1, ""},
      {"88", "R00001-CUST-5", "", DataType::kCondition, 0, 1, ""},
      {"05", "R00001-CUST-7", "", DataType::kGroupItem, 126, 1, ""},
      {"10", "R00001-TAX-8", "", DataType::kGroupItem, 42, 3, ""},
      {"15", "R00001-LINE-9", "9(8)", DataType::kNumeric, 8, 1, ""},
      {"25", "R00001-BRANCH-12", "X(11)", DataType::kAlphanumeric, 11, 2, ""},
      {"15", "R00001-PRICE-16", "9(4)", DataType::kComp, 2, 1, ""},
      {"05", "R00001-PRICE-20", "X(8)", DataType::kAlphanumeric, 8, 1, ""},
      {"05", "R00001-QTY-24", "9(8)", DataType::kNumeric, 8, 1, "R00001-PRICE-20"},
      {"05", "R00001-CODE-19", "ZZ,ZZ9.99", DataType::kEditedNumeric, 9, 1, ""},
  };
  std::vector<DataEntry> out;
  for (const Sample& s : samples) {
    DataEntry e{};
    SetField(e.level, s.level);
    SetField(e.data_name, s.name);
    SetField(e.picture, s.picture);
    SetField(e.redefines, s.redefines);
    e.has_redefines = *s.redefines != 0;
    e.data_type = s.type;
    e.size = s.size;
    e.occurs = s.occurs;
    out.push_back(e);
  }
  return out;
}

void WriteWorkFile(long n) {
  const std::vector<DataEntry> entries = SampleEntries();
  dos::RecordFile work;
  work.Open("KARTO@@.WRK", kDataEntrySize, true);
  for (long i = 0; i < n; ++i) work.Write(i + 1, EntryToString(entries[static_cast<std::size_t>(i) % entries.size()]));
  work.Close();
}

// The report of state.range(0) entries into a sink that keeps nothing.
void BM_ReportLines(benchmark::State& state) {
  ScratchDirectory scratch;
  const long n = state.range(0);
  WriteWorkFile(n);
  wall_clock::SetFixedTime({2026, 1, 2, 3, 4, 5});
  for (auto _ : state) {
    CountingSink sink;
    OffsetWalk walk;
    PageHeader header;
    benchmark::DoNotOptimize(WriteLayoutReport("BENCH.CPY", "KARTO@@.WRK", sink, header, walk).error);
    benchmark::DoNotOptimize(sink.Bytes());
  }
  wall_clock::ClearFixedTime();
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ReportLines)->Arg(30000);

// The source listing of a source of state.range(0) lines into a sink that
// keeps nothing.
void BM_Listing(benchmark::State& state) {
  ScratchDirectory scratch;
  const long n = state.range(0);
  {
    std::ofstream out("BENCH.CPY", std::ios::binary);
    for (long i = 0; i < n; ++i)
      out << "000010         05  R" << i << "-FIELD-" << i % 30 << " PIC X(" << 1 + i % 40 << ").\n";
  }
  wall_clock::SetFixedTime({2026, 1, 2, 3, 4, 5});
  dos::TextReader source;
  source.Open("BENCH.CPY");
  for (auto _ : state) {
    CountingSink sink;
    PageHeader header;
    benchmark::DoNotOptimize(WriteSourceListing(source, "BENCH.CPY", sink, header).error);
    benchmark::DoNotOptimize(sink.Bytes());
  }
  wall_clock::ClearFixedTime();
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Listing)->Arg(30000);

// Report-width lines through a text writer to the null device.
void BM_TextWriterLines(benchmark::State& state) {
  const std::string line(76, 'x');
  dos::TextWriter out;
  out.Open("C:\\DEV\\NULL", false);
  for (auto _ : state) benchmark::DoNotOptimize(out.WriteLineView(line));
  out.Close();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TextWriterLines);

// state.range(0) work-file records written in order, then read back in order.
void BM_RecordFileWriteRead(benchmark::State& state) {
  ScratchDirectory scratch;
  const long n = state.range(0);
  const DataEntryImage image = EncodeEntry(SampleEntries()[1]);
  const std::string_view bytes(reinterpret_cast<const char*>(image.data()), image.size());
  char back[kDataEntrySize];
  for (auto _ : state) {
    dos::RecordFile work;
    work.Open("KARTO@@.WRK", kDataEntrySize, true);
    for (long i = 1; i <= n; ++i) benchmark::DoNotOptimize(work.WriteView(i, bytes));
    for (long i = 1; i <= n; ++i) benchmark::DoNotOptimize(work.ReadInto(i, back));
    work.Close();
  }
  state.SetItemsProcessed(state.iterations() * n * 2);
}
BENCHMARK(BM_RecordFileWriteRead)->Arg(30000);

// The entry image both ways.
void BM_EntryImage(benchmark::State& state) {
  const std::vector<DataEntry> entries = SampleEntries();
  for (auto _ : state) {
    for (const DataEntry& entry : entries) {
      const DataEntryImage image = EncodeEntry(entry);
      DataEntry back = DecodeEntry(image);
      benchmark::DoNotOptimize(back);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(entries.size()));
}
BENCHMARK(BM_EntryImage);

}  // namespace

BENCHMARK_MAIN();
