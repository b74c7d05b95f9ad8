// A whole source file through the analysis, the work file, the report and
// the source listing, in a scratch directory, as one batch job runs it.
//
// Checked on every input:
// - every line of the layout report has its fixed width and ends in CR LF;
// - the report has one detail line per work file record, and the count the
//   report writer returns is the number of records written;
// - the listing repeats the source line for line;
// - in every record whose layout is well formed (levels nested properly,
//   every parent a group, each REDEFINES as long as the item before it, no
//   OCCURS 0 group, no level 77 or 66 inside it, sizes within 32,767), a
//   group's size is the storage of its members without REDEFINES, and an
//   item outside every REDEFINES lies inside its parent: offset and
//   OCCURS x SIZE within the parent's first occurrence.
#include <cstdint>
#include <string>
#include <climits>
#include <vector>

#include "cobol/entry_error.h"
#include "cobol/data_entry.h"
#include "cobol/source_line.h"
#include "fuzz_support.h"
#include "layout/entry_pipeline.h"
#include "layout/offsets.h"
#include "layout/work_file.h"
#include "platform/dos_files.h"
#include "report/page_header.h"
#include "report/source_listing.h"
#include "report/layout_report.h"

namespace {

const std::string kSourceFileName = "IN.CBL";
const std::string kReportFileName = "OUT.RPT";
const std::string kWorkFileName = "KARTO@@.WRK";

struct Job {
  int16_t status = 0;
  BinaryStorage binary_storage = BinaryStorage::kByte;
  WorkFile work_file;
  int32_t record_count = 0;
};

int LevelNumber(const DataEntry& entry) {
  char a = entry.level[0], b = entry.level[1];
  if (a < '0' || a > '9' || b < '0' || b > '9') return -1;
  return (a - '0') * 10 + (b - '0');
}

constexpr long long kNoNumber = INT64_MIN;

// Reads a number written right-aligned, possibly with a minus sign.
long long ParseNumber(const std::string& f) {
  size_t s = f.find_first_not_of(' ');
  if (s == std::string::npos) return kNoNumber;
  bool neg = f[s] == '-';
  if (neg) ++s;
  if (s >= f.size()) return kNoNumber;
  long long v = 0;
  for (size_t i = s; i < f.size(); ++i) {
    if (f[i] < '0' || f[i] > '9' || v > INT64_MAX / 20) return kNoNumber;
    v = v * 10 + (f[i] - '0');
  }
  return neg ? -v : v;
}

// Characters by which a number overflows a column of the given width.
size_t OverflowChars(long long v, size_t width) {
  size_t len = std::to_string(v).size();
  return len > width ? len - width : 0;
}

struct Item {
  DataEntry entry;
  int level;
  long long offset;  // from the report, NONUMBER until read
};

// Records whose layout was checked, shown at exit when FUZZ_VERBOSE is set.
long checked_records = 0, records_seen = 0;

// Checks one level-01 record, items [first, last).
void CheckRecord(const std::vector<Item>& items, size_t first, size_t last) {
  // Pass 1: is the layout well formed? Build the parent of every item.
  std::vector<long> parent(last - first, -1);
  std::vector<long> stack;  // indices (relative) of the open items
  for (size_t k = first; k < last; ++k) {
    const Item& it = items[k];
    size_t i = k - first;
    int lv = it.level;
    if (k == first) {
      if (lv != 1 || it.entry.data_type != DataType::kGroupItem || it.entry.sign_separate) return;
      stack.push_back(static_cast<long>(i));
      continue;
    }
    if (lv == 88) continue;
    if (lv < 2 || lv > 49) return;  // 66, 77 or an odd level inside the record
    while (!stack.empty() && items[first + stack.back()].level > lv) stack.pop_back();
    if (stack.empty()) return;
    if (items[first + stack.back()].level == lv) {
      stack.pop_back();
    } else if (stack.size() > 1 && items[first + stack[stack.size() - 2]].level >= lv) {
      return;
    }
    if (stack.empty()) return;
    long p = stack.back();
    if (items[first + p].entry.data_type != DataType::kGroupItem) return;  // members under an elementary item
    if (items[first + p].level >= lv) return;              // a level between two used levels
    parent[i] = p;
    stack.push_back(static_cast<long>(i));
  }
  // Storage of every item from the tree, and the REDEFINES length rule.
  size_t n = last - first;
  std::vector<long long> own(n, 0);  // storage of one occurrence, from the tree
  std::vector<long long> members(n, 0);
  for (size_t i = n; i-- > 1;) {
    const Item& it = items[first + i];
    if (it.level == 88) continue;
    if (it.entry.data_type == DataType::kGroupItem) {
      if (it.entry.occurs == 0) return;
      // A SIGN SEPARATE clause on a group gives the group a byte of its own
      // in the size step (reported, not yet settled); such records are left out.
      if (it.entry.sign_separate) return;
      own[i] = members[i];
    } else {
      own[i] = it.entry.size;
    }
    if (it.entry.occurs < 0 || own[i] < 0) return;
    long long storage = own[i] * it.entry.occurs;
    if (storage > 32767) return;
    if (parent[i] >= 0 && !it.entry.has_redefines) members[parent[i]] += storage;
  }
  own[0] = members[0];
  if (own[0] > 32767) return;
  // A REDEFINES must be as long as the item before it at its level.
  for (size_t i = 1; i < n; ++i) {
    const Item& it = items[first + i];
    if (it.level == 88 || !it.entry.has_redefines) continue;
    long prev = -1;
    for (size_t j = i; j-- > 1;) {
      if (items[first + j].level == 88) continue;
      if (parent[j] == parent[i]) { prev = static_cast<long>(j); break; }
      if (items[first + j].level < it.level) break;
    }
    if (prev < 0) return;
    if (own[prev] * items[first + prev].entry.occurs != own[i] * it.entry.occurs) return;
  }
  // Properties.
  ++checked_records;
  for (size_t i = 0; i < n; ++i) {
    const Item& it = items[first + i];
    if (it.level == 88) continue;
    if (it.entry.data_type == DataType::kGroupItem)
      FUZZCHECK(it.entry.size == own[i], "group %s: size %d, members add up to %lld",
                FieldText(it.entry.data_name).c_str(), it.entry.size, own[i]);
  }
  std::vector<bool> underredefines(n, false);
  for (size_t i = 1; i < n; ++i) {
    const Item& it = items[first + i];
    if (it.level == 88) continue;
    underredefines[i] = it.entry.has_redefines || underredefines[parent[i]];
    if (underredefines[i]) continue;
    const Item& p = items[first + parent[i]];
    FUZZCHECK(it.offset != kNoNumber && p.offset != kNoNumber, "offset of %s not shown",
              FieldText(it.entry.data_name).c_str());
    long long end = it.offset + own[i] * it.entry.occurs;
    FUZZCHECK(it.offset >= p.offset && end <= p.offset + own[parent[i]],
              "%s at offset %lld, %lld bytes, outside its group %s at %lld of %lld bytes",
              FieldText(it.entry.data_name).c_str(), it.offset, own[i] * it.entry.occurs,
              FieldText(p.entry.data_name).c_str(), p.offset, own[parent[i]]);
  }
  FUZZCHECK(items[first].offset == 0, "a level-01 record at offset %lld",
            items[first].offset);
}

void ResetRun() {
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::MakeScratchDir();
  if (std::getenv("FUZZ_VERBOSE"))
    std::atexit([] { std::fprintf(stderr, "layout checked in %ld of %ld records\n", checked_records, records_seen); });
  wall_clock::SetFixedTime({2026, 3, 4, 5, 6, 7});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ScratchDirGuard scratch;
  // The first byte picks the storage rule, the rest is the source file.
  if (size < 1) return 0;
  Job job;
  job.binary_storage = (data[0] & 1) ? BinaryStorage::kWord : BinaryStorage::kByte;
  fuzz::WriteBytes(kSourceFileName, data + 1, size - 1);
  std::remove(kReportFileName.c_str());
  ResetRun();
  console::StartCapture();

  job.status = job.work_file.Create(kWorkFileName, kDataEntrySize);
  FUZZCHECK(job.status == 0, "work file not created: %d", job.status);

  dos::TextReader in;
  int16_t open_error = in.Open(kSourceFileName);
  FUZZCHECK(open_error == 0, "source not opened: %d", open_error);
  QuoteState quote;
  DataEntry data_name;
  InitializeEntry(data_name);
  if (in.IsAtEnd()) {
    job.status = StatusCode(Status::kEmptyInputFile);
  } else {
    std::string physical_line, sentence;
    SourceLine line;
    EntryPipeline pipeline(job.binary_storage, job.work_file);
    Status status = Status::kOk;
    while (!in.IsAtEnd()) {
      status = Status::kOk;
      FUZZCHECK(in.ReadLine(physical_line) == 0, "source read failed");
      FillSourceLine(physical_line, line);
      if (!CollectSentenceLine(line, sentence, quote)) continue;
      const EntryPipeline::Step step = pipeline.AddSentence(sentence, quote.character);
      FUZZCHECK(step.write_error == 0, "work file write failed: %d", step.write_error);
      status = step.status;
      if (status == Status::kLogicalEof) break;
      sentence.clear();
    }
    if (status == Status::kLogicalEof) status = Status::kOk;
    pipeline.Finish();
    data_name = pipeline.Entry();
    job.record_count = pipeline.RecordCount();
    job.status = StatusCode(status);
  }
  if (job.status != 0) {
    // The batch run writes the line of the status, as the job runner does.
    if (const std::string line = EntryErrorLine(job.status); !line.empty()) console::WriteLine(line);
    in.Close();
    job.work_file.Release();
    WorkFile::Delete(kWorkFileName);
    console::StopCapture();
    return 0;
  }
  in.Close();
  job.status = job.work_file.Close();
  FUZZCHECK(job.status == 0, "work file not closed: %d", job.status);
  int32_t entry_count = -1;
  OffsetWalk walk = OffsetWalk::FromRecords();
  PageHeader header;
  const ReportOutcome reported = WriteLayoutReport(kSourceFileName, kWorkFileName, kReportFileName, false, header, walk);
  int16_t rc = reported.error;
  entry_count = reported.entry_count;
  FUZZCHECK(rc == 0, "report failed: %d", rc);
  FUZZCHECK(entry_count == job.record_count, "count %d, records written %d", entry_count, job.record_count);
  std::string layout = fuzz::ReadBytes(kReportFileName);
  rc = WriteSourceListing(kSourceFileName, kReportFileName, header).error;
  FUZZCHECK(rc == 0, "listing failed: %d", rc);
  std::string whole = fuzz::ReadBytes(kReportFileName);
  console::StopCapture();

  // The records as written, for the sizes, levels and flags.
  std::vector<Item> items;
  {
    dos::RecordFile work;
    FUZZCHECK(work.Open(kWorkFileName, kDataEntrySize, false) == 0, "work file gone");
    long count = work.RecordCount();
    FUZZCHECK(count == job.record_count, "work file holds %ld records, %d written", count, job.record_count);
    std::string rec;
    for (long i = 1; i <= count; ++i) {
      FUZZCHECK(work.Read(i, rec) == 0, "work file record %ld unreadable", i);
      DataEntry entry = StringToEntry(rec);
      items.push_back({entry, LevelNumber(entry), kNoNumber});
    }
    work.Close();
  }
  job.work_file.Release();
  WorkFile::Delete(kWorkFileName);

  // Layout report: fixed widths, one detail line per record.
  std::string tail;
  std::vector<std::string> lines = fuzz::SplitCrLfLines(layout, &tail);
  FUZZCHECK(tail.empty(), "report ends without CR LF: %zu bytes left", tail.size());
  size_t detail = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    size_t w = l.size();
    if (w >= 76 && detail < items.size() && l.compare(0, 2, FieldText(items[detail].entry.level)) == 0 &&
        l.compare(3, 30, FieldText(items[detail].entry.data_name)) == 0) {
      // A detail line: 76 characters, more only by the digits of a number
      // too wide for its column.
      Item& it = items[detail];
      size_t cut = l.find_last_of(' ');
      it.offset = ParseNumber(l.substr(cut == std::string::npos ? 0 : cut));
      FUZZCHECK(it.offset != kNoNumber, "no offset on detail line %zu: [%s]", i + 1, l.c_str());
      size_t extra = OverflowChars(it.offset, 5);
      if (it.entry.occurs > 1) extra += OverflowChars(it.entry.occurs, 5);
      if (it.entry.data_type != DataType::kCondition) extra += OverflowChars(it.entry.size, 5);
      FUZZCHECK(w == 76 + extra, "detail line %zu is %zu characters: [%s]", i + 1, w, l.c_str());
      if (extra == 0 && it.entry.data_type != DataType::kCondition)
        FUZZCHECK(ParseNumber(l.substr(64, 5)) == it.entry.size, "size column of record %zu", detail + 1);
      if (FieldText(it.entry.redefines).find_first_not_of(' ') != std::string::npos) {
        FUZZCHECK(i + 1 < lines.size() && lines[i + 1].size() == 62 && lines[i + 1].compare(10, 9, "REDEFINES") == 0,
                  "no REDEFINES line after record %zu", detail + 1);
        ++i;
      }
      ++detail;
      continue;
    }
    bool ok = w == 0 || w == 77 || w == 78 || w == 79 || l == "\f";
    FUZZCHECK(ok, "report line %zu is %zu characters: [%s]", i + 1, w, l.c_str());
  }
  FUZZCHECK(detail == items.size(), "%zu detail lines for %zu records", detail, items.size());

  // Listing: every source line copied as read, paged like the report.
  {
    std::vector<std::string> lst = fuzz::SplitCrLfLines(whole.substr(layout.size()), &tail);
    FUZZCHECK(tail.empty(), "listing ends without CR LF");
    std::vector<std::string> src = fuzz::SplitSourceLines(fuzz::ReadBytes(kSourceFileName));
    bool crtail = size > 1 && data[size - 1] == '\r';  // a CR that ends the file without LF
    size_t k = 0;
    auto header = [&](bool first) {
      FUZZCHECK(k + 5 <= lst.size() && lst[k] == "\f" && lst[k + 1].size() == 79 && lst[k + 2].size() == 77 &&
                    lst[k + 3] == "COBOL Source File Listing" && lst[k + 4] == "------------------------- ",
                "listing page header expected at listing line %zu", k + 1);
      k += 5;
      if (first) {
        FUZZCHECK(k < lst.size() && lst[k].empty(), "no empty line under the first listing heading");
        ++k;
      }
    };
    header(true);
    int printed = 6;
    for (size_t s = 0; s < src.size(); ++s) {
      if (printed > 55) {
        header(false);
        printed = 5;
      }
      FUZZCHECK(k < lst.size(), "listing stops before source line %zu", s + 1);
      if (!(crtail && s + 1 == src.size()))
        FUZZCHECK(lst[k] == src[s], "listing line %zu differs from source line %zu", k + 1, s + 1);
      ++k;
      ++printed;
    }
    FUZZCHECK(k + 2 == lst.size() && lst[k].empty() && lst[k + 1] == " End Of COBOL input file",
              "listing not closed as expected");
  }

  // Offsets and sizes, record by record. Slack bytes in front of a
  // SYNCHRONIZED item belong to its group, so a source with SYNC is left out.
  const std::string source_text = fuzz::ReadBytes(kSourceFileName);
  if (UpperCase(source_text).find("SYNC") != std::string::npos) items.clear();
  for (size_t a = 0; a < items.size();) {
    size_t b = a + 1;
    while (b < items.size() && items[b].level != 1 && items[b].level != 77) ++b;
    if (items[a].level == 1) {
      ++records_seen;
      CheckRecord(items, a, b);
    }
    a = b;
  }
  std::remove(kReportFileName.c_str());
  return 0;
}
