// The layout document: the details queue within its
// memory budget and with their scratch file, and how texts are escaped in
// JSON and quoted in CSV.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cobol/data_entry.h"
#include "cobol/entry_parser.h"
#include "platform/fault_injection.h"
#include "report/details_queue.h"
#include "report/layout_document.h"
#include "support/owned_details.h"
#include "support/tempdir.h"

namespace {

namespace fs = std::filesystem;

const std::string kScratchName = "KARTO@@.DTL";

using Details = test_support::OwnedDetails;

void ExpectSame(const Details& want, const EntryDetails& got, std::size_t n) {
  SCOPED_TRACE(n);
  EXPECT_EQ(got.line, want.line);
  EXPECT_EQ(got.picture, want.picture);
  EXPECT_EQ(got.usage, want.usage);
  EXPECT_EQ(got.depending_on, want.depending_on);
  EXPECT_EQ(got.values, want.values);
  EXPECT_EQ(got.has_occurs, want.has_occurs);
  EXPECT_EQ(got.occurs_min, want.occurs_min);
  EXPECT_EQ(got.occurs_max, want.occurs_max);
  EXPECT_EQ(got.sync, want.sync);
}

// Records of every shape: empty ones (a generated record), short ones, and
// some longer than a small budget, with every byte in their texts.
std::vector<Details> SampleDetails(int count) {
  std::vector<Details> all;
  for (int i = 0; i < count; ++i) {
    Details d;
    d.line = i % 7 == 3 ? "" : (i % 5 == 0 ? "MEMBER.CPY:" : "") + std::to_string(i + 1);
    if (i % 3 != 1) d.picture = "S9(" + std::to_string(i % 18 + 1) + ")V99";
    if (i % 4 == 2) d.usage = "COMP-3";
    if (i % 6 == 5) {
      d.has_occurs = true;
      d.occurs_min = i % 2;
      d.occurs_max = i;
      d.depending_on = "COUNT-" + std::to_string(i);
    }
    d.sync = i % 9 == 4;
    if (i % 11 == 10) {
      for (int c = 0; c < 256; ++c) d.values += static_cast<char>((c + i) % 256);
      d.values += "\n'X' THRU 'Z'";
    }
    all.push_back(d);
  }
  return all;
}

bool ScratchFileExists() { return fs::exists(kScratchName); }

class DetailsQueueTest : public ::testing::Test {
 protected:
  void TearDown() override { fault::Clear(); }
  test_support::TempDir dir_;
};

// A whole job's details, in memory, spilled record by record, and spilled in
// pieces that cut records in two: the same details come back, pushed as
// details or as records, and Clear leaves no file for the next job.
TEST_F(DetailsQueueTest, GivesBackEveryRecordInOrder) {
  const std::vector<Details> sample = SampleDetails(300);
  const struct {
    std::size_t budget;
    bool scratch;
    bool spills;
  } cases[] = {
      {DetailsQueue::kMemoryBytes, true, false},
      {0, false, false},  // no scratch file: all stays in memory
      {0, true, true},
      {100, true, true},
      {5000, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.budget);
    DetailsQueue queue("", c.budget);
    if (c.scratch) queue.SetScratchFile(kScratchName);
    for (int job = 0; job < 2; ++job) {
      for (const Details& d : sample) queue.Push(d.View());
      EXPECT_EQ(ScratchFileExists(), c.spills);
      for (std::size_t n = 0; n < sample.size(); ++n) ExpectSame(sample[n], queue.Pop(), n);
      ExpectSame(Details{}, queue.Pop(), sample.size());  // beyond the last: empty
      EXPECT_EQ(queue.Error(), 0);
      queue.Clear();
      EXPECT_FALSE(ScratchFileExists());
    }
  }
}

std::string Encoded(const Details& d) {
  std::string record;
  AppendDetailsRecord(record, d.View());
  return record;
}

// Records go in and come out first in, first out, in any rhythm of pushes
// and pops: within memory, through the scratch file, and with both at once;
// the file goes with the queue.
TEST_F(DetailsQueueTest, GivesRecordsBackInTheOrderTheyCame) {
  const std::vector<Details> sample = SampleDetails(400);
  for (const std::size_t budget : {DetailsQueue::kMemoryBytes, std::size_t{0}, std::size_t{100}, std::size_t{3000}}) {
    for (const std::size_t burst : {std::size_t{1}, std::size_t{7}, std::size_t{150}}) {
      SCOPED_TRACE(std::to_string(budget) + " " + std::to_string(burst));
      {
        DetailsQueue queue(kScratchName, budget);
        std::size_t pushed = 0, popped = 0;
        while (popped < sample.size()) {
          for (std::size_t k = 0; k < burst && pushed < sample.size(); ++k) queue.Push(Encoded(sample[pushed++]));
          // Fewer out than in, until the end.
          for (std::size_t k = 0; k < (burst + 1) / 2 || (pushed == sample.size() && popped < pushed); ++k) {
            if (popped == pushed) break;
            ExpectSame(sample[popped], queue.Pop(), popped);
            ++popped;
          }
        }
        ExpectSame(Details{}, queue.Pop(), sample.size());  // none left: empty
        EXPECT_EQ(queue.Error(), 0);
        if (budget == 0 || budget == DetailsQueue::kMemoryBytes) {
          EXPECT_EQ(ScratchFileExists(), budget == 0);
        }
      }
      EXPECT_FALSE(ScratchFileExists());
    }
  }
}

// A scratch file that cannot be made, written or read: the queue says so
// and gives empty details from then on; Clear forgets the failure.
TEST_F(DetailsQueueTest, FailuresOfTheScratchFileAreKept) {
  const std::vector<Details> sample = SampleDetails(200);
  const struct {
    fault::Op op;
    int error;
    int16_t expected;
  } cases[] = {
      {fault::Op::kOpen, EACCES, 70},
      {fault::Op::kWrite, ENOSPC, 61},
      {fault::Op::kRead, EIO, 57},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(fault::OpName(c.op));
    fault::Fault f;
    f.op = c.op;
    f.nth = 1;
    f.error = c.error;
    if (c.op != fault::Op::kOpen) f.path_suffix = ".DTL";
    {
      DetailsQueue queue(kScratchName, 1000);
      fault::Install(f);
      for (const Details& d : sample) queue.Push(Encoded(d));
      std::size_t popped = 0;
      for (; popped < sample.size(); ++popped) {
        const EntryDetails got = queue.Pop();
        if (queue.Error() != 0) break;
        ExpectSame(sample[popped], got, popped);
      }
      fault::Clear();
      EXPECT_EQ(queue.Error(), c.expected);
      EXPECT_LT(popped, sample.size());
      ExpectSame(Details{}, queue.Pop(), popped);
      queue.Clear();
      EXPECT_EQ(queue.Error(), 0);
      EXPECT_FALSE(ScratchFileExists());
      queue.Push(Encoded(sample[0]));
      ExpectSame(sample[0], queue.Pop(), 0);
    }
    EXPECT_FALSE(ScratchFileExists());
  }
}

// What the document receives.
class StringSink : public ReportSink {
 public:
  int16_t Write(std::string_view text) override {
    text_ += text;
    return 0;
  }
  int16_t WriteLine(std::string_view text) override {
    text_ += text;
    text_ += "\r\n";
    return 0;
  }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

DataEntry Entry(const char* level, const std::string& name, DataType type, int32_t size) {
  DataEntry e;
  InitializeEntry(e);
  SetField(e.level, level);
  SetField(e.data_name, name);
  e.data_type = type;
  e.size = size;
  return e;
}

// A record with one item of PICTURE and a condition with VALUES, as
// document FORMAT.
std::string Document(DocumentFormat format, const std::string& picture, const std::string& values) {
  StringSink sink;
  LayoutDocument document(format, sink);
  EXPECT_EQ(document.Begin(), 0);
  document.BeginSource("IN.CPY", BinaryStorage::kByte);
  Details item;
  item.picture = picture;
  Details condition;
  condition.values = values;
  EXPECT_EQ(document.AddEntry(Entry("01", "REC", DataType::kGroupItem, 4), EntryDetails{}), 0);
  EXPECT_EQ(document.AddEntry(Entry("05", "ITEM", DataType::kAlphanumeric, 4), item.View()), 0);
  EXPECT_EQ(document.AddEntry(Entry("88", "COND", DataType::kCondition, 4), condition.View()), 0);
  EXPECT_EQ(document.EndSource(), 0);
  EXPECT_EQ(document.End(), 0);
  return sink.Text();
}

// Every byte of code page 437 in a JSON string: as UTF-8, escaped as the
// JSON library escapes it.
TEST(LayoutDocumentText, JsonStringsHoldEveryByte) {
  using Json = nlohmann::ordered_json;
  const auto dumped = [](const std::string& text) {
    return Json(Cp437ToUtf8(text)).dump(-1, ' ', false, Json::error_handler_t::replace);
  };
  std::string all_bytes;
  for (int c = 1; c < 256; ++c)
    if (c != '\n') all_bytes += static_cast<char>(c);
  const std::vector<std::string> texts = {"PLAIN", all_bytes, "\"\\\x7f\x01\x1f\xe1\xff", all_bytes.substr(100)};
  for (const std::string& text : texts) {
    const std::string doc = Document(DocumentFormat::kJson, text, text + "\n" + text);
    EXPECT_NE(doc.find("\"picture\":" + dumped(text) + ","), std::string::npos) << doc;
    EXPECT_NE(doc.find("\"values\":[" + dumped(text) + "," + dumped(text) + "]"), std::string::npos) << doc;
    EXPECT_TRUE(Json::accept(doc));
  }
}

TEST(LayoutDocumentText, CsvFieldsAreQuotedWhenTheyMustBe) {
  const struct {
    std::string picture;
    std::string field;
  } cases[] = {
      {"X(4)", "X(4)"},
      {"ZZ,ZZ9.99", "\"ZZ,ZZ9.99\""},
      {"A\"B", "\"A\"\"B\""},
      {"A\rB\nC", "\"A\rB\nC\""},
      {"\x8e\xe1", "\xc3\x84\xc3\x9f"},
      {"\x8e,\"", "\"\xc3\x84,\"\"\""},
      {"'QUOTE'", "'QUOTE'"},
  };
  for (const auto& c : cases) {
    const std::string doc = Document(DocumentFormat::kCsv, c.picture, "");
    EXPECT_NE(doc.find("\nREC.ITEM,5,ITEM," + c.field + ",AN,,4,4,0,1,4,,\n"), std::string::npos) << doc;
  }
}

}  // namespace
