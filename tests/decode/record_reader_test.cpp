// Record framing against files built byte by byte from the record formats.
#include "decode/record_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <random>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "descriptor_words.h"
#include "platform/dos_files.h"
#include "platform/fault_injection.h"
#include "support/tempdir.h"

namespace {

// Checks RecordReader on files whose bytes are put together here, so that the place of each record
// and the use of each byte are known beforehand. ReaderTest::Read writes the bytes to a temporary
// file and hands it to ReadWith, which drains a reader and keeps its records, the reason it
// stopped and its byte account in a Result. Read also demands that the account adds up to the
// file's size, for damaged files as well. Later tests split a file into ranges, let a read fail
// and try random bytes.
std::string Block(const std::string& records, DescriptorOrder order = DescriptorOrder::kBig,
                  DescriptorLength rule = DescriptorLength::kInclusive) {
  return Rdw(records, order, rule);  // a block descriptor has the same form
}

// A framed record with its data copied into a string, since the reader hands out only a pointer
// and is gone when the test compares.
struct Seen {
  int64_t number, offset, data_offset, file_bytes;
  std::string data;
  RecordStatus status;
};

// All that a reader reports up to its end, taken over before the reader is destroyed.
struct Result {
  std::vector<Seen> records;
  StopReason stop = StopReason::kEnd;
  int64_t stop_offset = 0;
  int16_t read_error = 0;
  ByteAccount account;
};

// Reads RANGE (or the whole file) with a new reader, or with REUSED
// restarted on it, as a thread does from chunk to chunk.
Result ReadWith(const dos::DataFile& file, const FramingOptions& options, const ByteRange* range = nullptr,
                RecordReader* reused = nullptr) {
  EXPECT_EQ(CheckFraming(options), "");
  Result r;
  // The whole file as a range: from byte 0 to its size, with the first record numbered 1.
  const ByteRange whole{0, file.Size(), 1};
  std::unique_ptr<RecordReader> own;
  // A reused reader keeps the options it was made with; those passed here are then only checked,
  // so the caller has to pass the same ones.
  if (reused != nullptr)
    reused->Restart(range ? *range : whole);
  else
    own = std::make_unique<RecordReader>(file, options, range ? *range : whole);
  RecordReader& reader = reused != nullptr ? *reused : *own;
  FramedRecord rec;
  while (reader.Next(rec))
    r.records.push_back({rec.number, rec.offset, rec.data_offset, rec.file_bytes,
                         std::string(reinterpret_cast<const char*>(rec.data), static_cast<std::size_t>(rec.length)),
                         rec.status});
  // Asked once more after the end, before the results are taken, so a reader that started again or
  // changed its account would be noticed.
  EXPECT_FALSE(reader.Next(rec)) << "a reader that ended stays ended";
  r.stop = reader.Stop();
  r.stop_offset = reader.StopOffset();
  r.read_error = reader.ReadError();
  r.account = reader.Account();
  return r;
}

class ReaderTest : public testing::Test {
 protected:
  // Each call overwrites the same file, so a test can read many inputs in turn.
  Result Read(const std::string& bytes, const FramingOptions& options) {
    dir_.WriteFile("data.bin", bytes);
    dos::DataFile file;
    EXPECT_EQ(file.Open((dir_.Path() / "data.bin").string()), 0);
    Result r = ReadWith(file, options);
    EXPECT_EQ(r.account.Total(), static_cast<int64_t>(bytes.size())) << "every byte accounted";
    return r;
  }
  std::vector<std::string> Data(const Result& r) {
    std::vector<std::string> out;
    for (const Seen& s : r.records) out.push_back(s.data);
    return out;
  }
  test_support::TempDir dir_;
};

using Strings = std::vector<std::string>;

TEST_F(ReaderTest, FixedRecordsWithHeaderTrailerAndShortTail) {
  FramingOptions o;
  o.record_length = 4;
  o.header_bytes = 3;
  o.trailer_bytes = 1;
  o.record_prefix = 1;
  o.record_suffix = 1;
  // header HHH, records [p AAAA s] [p BBBB s], a tail "pCC", trailer T
  const Result r = Read("HHH<AAAA>[BBBB]<CCT", o);
  // Each full record takes 1 + 4 + 1 = 6 bytes behind the 3 of the header, so the second starts at
  // 9 and its data at 10. The 3 bytes left before the trailer are too few and make a truncated
  // record.
  ASSERT_EQ(r.records.size(), 3u);
  EXPECT_EQ(Data(r), (Strings{"AAAA", "BBBB", "CC"}));
  EXPECT_EQ(r.records[1].number, 2);
  EXPECT_EQ(r.records[1].offset, 9);
  EXPECT_EQ(r.records[1].data_offset, 10);
  EXPECT_EQ(r.records[2].status, RecordStatus::kTruncated);
  EXPECT_EQ(r.records[2].file_bytes, 3);
  EXPECT_EQ(r.account.header_trailer, 4);
  // The 19 bytes are 4 + 12 + 3. The 4 prefix and suffix bytes are a part of the 12 good ones and
  // are not added again.
  EXPECT_EQ(r.account.good_records, 12);
  EXPECT_EQ(r.account.prefix_suffix, 4);
  EXPECT_EQ(r.account.bad_records, 3);
  EXPECT_EQ(r.stop, StopReason::kEnd);
}

TEST_F(ReaderTest, FileShorterThanHeaderAndTrailer) {
  FramingOptions o;
  o.record_length = 10;
  o.header_bytes = 4;
  o.trailer_bytes = 4;
  // Header and trailer ask for 8 bytes and the file has 6 or none. There must be no record, and
  // the bytes must still add up.
  EXPECT_TRUE(Read("abcdef", o).records.empty());
  EXPECT_TRUE(Read("", o).records.empty());
}

// Records big enough and many enough that the window is refilled many times.
TEST_F(ReaderTest, FixedRecordsAcrossWindowRefills) {
  FramingOptions o;
  o.record_length = 1237;
  o.header_bytes = 11;
  std::string bytes(11, 'h');
  const int kRecords = 9000;  // about 11 MB
  for (int i = 0; i < kRecords; ++i) {
    // A record starts with its own number and is filled up with a letter that follows from it, so
    // both its ends show whether it was put together rightly across a refill.
    std::string rec = std::to_string(i);
    rec.resize(1237, static_cast<char>('a' + i % 26));
    bytes += rec;
  }
  const Result r = Read(bytes, o);
  ASSERT_EQ(r.records.size(), static_cast<std::size_t>(kRecords));
  for (int i = 0; i < kRecords; i += 997) {
    EXPECT_EQ(r.records[i].data.substr(0, std::to_string(i).size()), std::to_string(i));
    EXPECT_EQ(r.records[i].data.back(), static_cast<char>('a' + i % 26));
    // The product is formed in 64 bits, like the offsets it is compared with.
    EXPECT_EQ(r.records[i].offset, 11 + int64_t{i} * 1237);
  }
}

// Ranges for threads and --byte-range: together they hold every record
// once, in order, numbered as in the whole file, and their accounts add up
// to the file's size.
TEST_F(ReaderTest, RangesPartitionTheRecords) {
  FramingOptions o;
  o.record_length = 7;
  o.header_bytes = 5;
  o.trailer_bytes = 3;
  std::string bytes = "HEAD!";
  // Each record is r and the number in 6 digits, 7 bytes in all, so the records take bytes 5 to
  // 7004 and the file has 7009.
  for (int i = 0; i < 1000; ++i) bytes += "r" + std::string(6 - std::to_string(i).size(), '0') + std::to_string(i);
  bytes += "tail";  // one byte of a truncated record, then the trailer
  dir_.WriteFile("data.bin", bytes);
  dos::DataFile file;
  ASSERT_EQ(file.Open((dir_.Path() / "data.bin").string()), 0);
  const Result whole = ReadWith(file, o);
  // 1000 full records and the truncated one of a single byte, the t of tail.
  ASSERT_EQ(whole.records.size(), 1001u);

  // Each part read by a new reader, and by one reader restarted on part
  // after part, which keeps its window.
  RecordReader restarted(file, o, ByteRange{0, 1, 1});
  auto check = [&](const std::vector<ByteRange>& ranges, const std::string& what) {
    // The cast gives both entries of the list one type; a bare nullptr would leave the loop
    // without a type to deduce.
    for (RecordReader* reused : {static_cast<RecordReader*>(nullptr), &restarted}) {
      std::vector<Seen> all;
      ByteAccount sum;
      for (const ByteRange& range : ranges) {
        const Result part = ReadWith(file, o, &range, reused);
        // A part may hold no record, such as one that lies within the header, and then has no
        // first number to compare.
        if (!part.records.empty()) {
          EXPECT_EQ(part.records.front().number, range.first_number) << what;
        }
        all.insert(all.end(), part.records.begin(), part.records.end());
        sum.Add(part.account);
      }
      ASSERT_EQ(all.size(), whole.records.size()) << what;
      for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].number, whole.records[i].number) << what;
        EXPECT_EQ(all[i].data, whole.records[i].data) << what;
      }
      EXPECT_EQ(sum.Total(), static_cast<int64_t>(bytes.size())) << what;
      // 5 header and 3 trailer bytes, counted once over all parts however the file is cut.
      EXPECT_EQ(sum.header_trailer, 8) << what;
    }
  };
  // 2000 parts are more than there are records, so the split must cope with having too little to
  // give out.
  for (int parts : {1, 2, 3, 8, 2000}) check(SplitFixedRecords(o, file.Size(), parts), "parts " + std::to_string(parts));
  for (const std::vector<int64_t>& cuts : std::vector<std::vector<int64_t>>{
           {0, 3, 5, 6, 100, 7004, 7005, 7008, 7013},  // in the header, mid-record, at the tail and the trailer
           {0, 2, 12, 13, 7013},
           {0, 7013}}) {
    std::vector<ByteRange> ranges;
    // Each cut ends one range and starts the next, so together they cover the file. The last cut,
    // 7013, lies past the 7009 bytes and has to be accepted as well.
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
      ByteRange range;
      std::string error;
      ASSERT_TRUE(FixedByteRange(o, file.Size(), cuts[i], cuts[i + 1], range, error)) << error;
      ranges.push_back(range);
    }
    check(ranges, "cuts from " + std::to_string(cuts[1]));
  }
  // the same on threads at once, on one open file
  const std::vector<ByteRange> ranges = SplitFixedRecords(o, file.Size(), 4);
  // Sized before the threads start, so that each one writes to an element of its own and nothing
  // moves meanwhile.
  std::vector<Result> parts(ranges.size());
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < ranges.size(); ++i)
    threads.emplace_back([&, i] { parts[i] = ReadWith(file, o, &ranges[i]); });
  for (std::thread& t : threads) t.join();
  // Goes through the parts in file order, whichever thread ended first. The count at the end shows
  // that none was left out.
  std::size_t next = 0;
  for (const Result& part : parts)
    for (const Seen& s : part.records) EXPECT_EQ(s.data, whole.records[next++].data);
  EXPECT_EQ(next, whole.records.size());
  // Skips 10 records and takes 5: numbers 11 to 15, which are the elements 10 to 14 of the whole.
  const ByteRange skipped = FixedRecordRange(o, file.Size(), 10, 5);
  const Result part = ReadWith(file, o, &skipped);
  ASSERT_EQ(part.records.size(), 5u);
  EXPECT_EQ(part.records[0].number, 11);
  EXPECT_EQ(part.records[4].data, whole.records[14].data);
}

TEST(Framing, BadOptionsAreNamed) {
  FramingOptions o;
  EXPECT_NE(CheckFraming(o), "") << "F without a record length";
  o.record_length = 10;
  EXPECT_EQ(CheckFraming(o), "");
  o.header_bytes = -1;
  EXPECT_NE(CheckFraming(o).find("--header-bytes"), std::string::npos);
  // Starts again from the defaults, so that only the prefix, which line records do not allow, can
  // be the mistake.
  o = FramingOptions{};
  o.format = RecordFormat::kLine;
  o.record_prefix = 2;
  EXPECT_NE(CheckFraming(o), "");
  o = FramingOptions{};
  o.format = RecordFormat::kVariable;
  ByteRange range;
  std::string error;
  // Variable records have no fixed positions to cut at, so a byte range is refused and the message
  // names the option.
  EXPECT_FALSE(FixedByteRange(o, 100, 0, 10, range, error));
  EXPECT_NE(error.find("--byte-range"), std::string::npos);
}

TEST_F(ReaderTest, VariableRecordsInEveryDescriptorVariant) {
  for (DescriptorOrder order : {DescriptorOrder::kBig, DescriptorOrder::kLittle})
    for (DescriptorLength rule : {DescriptorLength::kInclusive, DescriptorLength::kExclusive}) {
      FramingOptions o;
      o.format = RecordFormat::kVariable;
      o.descriptor_order = order;
      o.descriptor_length = rule;
      const std::string long_one(300, 'z');  // a length above 255 uses both length bytes
      // The empty record has a length of 4 under the inclusive rule and 0 under the exclusive one.
      // Even then it is a record and not padding, because more data follows.
      const Result r = Read(Rdw("first", order, rule) + Rdw("", order, rule) + Rdw(long_one, order, rule), o);
      EXPECT_EQ(Data(r), (Strings{"first", "", long_one})) << int(order) << int(rule);
      ASSERT_EQ(r.records.size(), 3u);
      // 9 bytes for first and 4 for the empty record put the third at 13, with its data 4 bytes
      // on.
      EXPECT_EQ(r.records[2].offset, 13);
      EXPECT_EQ(r.records[2].data_offset, 17);
      EXPECT_EQ(r.account.record_descriptors, 12);
    }
}

TEST_F(ReaderTest, VariableRecordsWithPrefixAndSuffix) {
  FramingOptions o;
  o.format = RecordFormat::kVariable;
  o.record_prefix = 2;
  o.record_suffix = 1;
  // The prefix stands before the descriptor and the suffix after the data. The first record takes
  // 2 + 7 + 1 = 10 bytes, the second 2 + 6 + 1 = 9.
  const Result r = Read("pp" + Rdw("abc") + "s" + "pp" + Rdw("de") + "s", o);
  EXPECT_EQ(Data(r), (Strings{"abc", "de"}));
  EXPECT_EQ(r.records[1].offset, 10);
  EXPECT_EQ(r.records[1].file_bytes, 9);
}

TEST_F(ReaderTest, VariableFileProblems) {
  FramingOptions o;
  o.format = RecordFormat::kVariable;
  o.record_length = 5;
  {
    // a descriptor with reserved bytes set cannot be followed: stop there
    const Result r = Read(Rdw("abc") + std::string("\x00\x09\x01\x00", 4) + "12345" + Rdw("xyz"), o);
    EXPECT_EQ(Data(r), (Strings{"abc"}));
    EXPECT_EQ(r.stop, StopReason::kBadDescriptor);
    EXPECT_EQ(r.stop_offset, 7);
    // The bad descriptor and all behind it, 4 + 5 + 7 bytes. The good record xyz is among them,
    // since without a length there is no way to its start.
    EXPECT_EQ(r.account.unread, 16);
  }
  {
    // a length below the descriptor's own 4 bytes
    const Result r = Read(Rdw("abc") + std::string("\x00\x03\x00\x00", 4) + "zz", o);
    EXPECT_EQ(r.stop, StopReason::kBadDescriptor);
    EXPECT_EQ(r.stop_offset, 7);
  }
  {
    // longer than allowed: left out, the next record still found; last one cut off
    const Result r = Read(Rdw("abcdefg") + Rdw("ok") + Rdw("whole").substr(0, 6), o);
    ASSERT_EQ(r.records.size(), 3u);
    EXPECT_EQ(r.records[0].status, RecordStatus::kLengthOutOfRange);
    EXPECT_EQ(r.records[1].status, RecordStatus::kOk);
    EXPECT_EQ(r.records[1].data, "ok");
    EXPECT_EQ(r.records[2].status, RecordStatus::kTruncated);
    EXPECT_EQ(r.records[2].data, "wh");
    EXPECT_EQ(r.stop, StopReason::kEnd);
  }
  {
    // zeros after the last record are padding; a descriptor cut short is a truncated record
    EXPECT_EQ(Read(Rdw("abc") + std::string(9, '\0'), o).account.padding, 9);
    const Result r = Read(Rdw("abc") + std::string("\x00\x09", 2), o);
    ASSERT_EQ(r.records.size(), 2u);
    EXPECT_EQ(r.records[1].status, RecordStatus::kTruncated);
  }
}

TEST_F(ReaderTest, BlockedVariableRecords) {
  for (DescriptorOrder order : {DescriptorOrder::kBig, DescriptorOrder::kLittle})
    for (DescriptorLength rule : {DescriptorLength::kInclusive, DescriptorLength::kExclusive}) {
      FramingOptions o;
      o.format = RecordFormat::kVariableBlocked;
      o.descriptor_order = order;
      o.descriptor_length = rule;
      const std::string b1 = Block(Rdw("one", order, rule) + Rdw("two", order, rule), order, rule);
      const std::string b2 = Block(Rdw("three", order, rule), order, rule);
      const Result r = Read(b1 + b2, o);
      EXPECT_EQ(Data(r), (Strings{"one", "two", "three"}));
      // Two blocks with a descriptor of 4 bytes each.
      EXPECT_EQ(r.account.block_descriptors, 8);
      ASSERT_EQ(r.records.size(), 3u);
      // The second block's own descriptor comes first: 18 bytes of the first block and 4 more give
      // 22.
      EXPECT_EQ(r.records[2].offset, static_cast<int64_t>(b1.size()) + 4);
    }
}

TEST_F(ReaderTest, BlockedVariableProblems) {
  FramingOptions o;
  o.format = RecordFormat::kVariableBlocked;
  {
    // a record overrunning its block: the rest of the block is bad, the next block is read
    const std::string bad = Block(Rdw("ab") + std::string("\x00\x20\x00\x00", 4) + "cd");
    const Result r = Read(bad + Block(Rdw("next")), o);
    ASSERT_EQ(r.records.size(), 3u);
    EXPECT_EQ(r.records[1].status, RecordStatus::kInconsistentBlock);
    EXPECT_EQ(r.records[1].file_bytes, 6);
    EXPECT_EQ(r.records[2].data, "next");
  }
  {
    // an extended block descriptor: high bit set, a 4-byte length
    const std::string records = Rdw("xy") + Rdw("z");
    // 6 + 5 bytes of records and the descriptor's own 4 make 15, which fits the last of its bytes.
    const int64_t n = static_cast<int64_t>(records.size()) + 4;
    const std::string bdw{'\x80', '\0', '\0', static_cast<char>(n)};
    EXPECT_EQ(Data(Read(bdw + records, o)), (Strings{"xy", "z"}));
  }
  {
    // zeros filling a block and ending the file are padding
    const std::string padded = Block(Rdw("ab") + std::string(5, '\0'));
    // 5 zeros inside the first block and 20 after the last one, counted together.
    const Result r = Read(padded + Block(Rdw("cd")) + std::string(20, '\0'), o);
    EXPECT_EQ(Data(r), (Strings{"ab", "cd"}));
    EXPECT_EQ(r.account.padding, 25);
  }
  {
    // no block descriptor where one belongs
    const Result r = Read(Block(Rdw("ab")) + "garbage!", o);
    EXPECT_EQ(r.stop, StopReason::kBadDescriptor);
    // The good block has 4 + 6 = 10 bytes. The text after it cannot be a block descriptor, and its
    // 8 bytes stay unread.
    EXPECT_EQ(r.stop_offset, 10);
    EXPECT_EQ(r.account.unread, 8);
  }
  {
    // a block cut off by the end of the file
    const Result r = Read(Block(Rdw("abcdef")).substr(0, 12), o);
    ASSERT_EQ(r.records.size(), 1u);
    EXPECT_EQ(r.records[0].status, RecordStatus::kTruncated);
  }
}

TEST_F(ReaderTest, Lines) {
  FramingOptions o;
  o.format = RecordFormat::kLine;
  o.record_length = 4;
  // Short lines are filled up to 4 and an empty line becomes a full record of spaces. A CR counts
  // as part of the line end only right before the LF; the one in x and y is data. The last line
  // needs no line end.
  const Result r = Read("ab\ncd\r\n\nabcd\nabcde\r\nx\ry\nlast", o);
  EXPECT_EQ(Data(r), (Strings{"ab  ", "cd  ", "    ", "abcd", "abcde", "x\ry ", "last"}));
  EXPECT_EQ(r.records[4].status, RecordStatus::kLineTooLong);
  EXPECT_EQ(r.records[1].offset, 3);
  EXPECT_EQ(r.records[1].file_bytes, 4);
  EXPECT_EQ(r.records[6].file_bytes, 4);
  // 1 + 2 + 1 + 1 + 1 bytes; the CR LF of abcde is counted with the bad line.
  EXPECT_EQ(r.account.line_ends, 6);  // not those of the bad line
  // Without a record length nothing is filled up, so the pad byte plays no part until the length
  // is 3. Then 0x40, an @ in ASCII, fills a up to a@@.
  o.record_length = 0;
  o.pad_byte = 0x40;
  EXPECT_EQ(Data(Read("a\nbb\n", o)), (Strings{"a", "bb"}));
  o.record_length = 3;
  EXPECT_EQ(Data(Read("a\n", o)), (Strings{"a@@"}));
  EXPECT_TRUE(Read("", o).records.empty());
}

TEST_F(ReaderTest, LinesAcrossTheWindowAndLongerThanIt) {
  FramingOptions o;
  o.format = RecordFormat::kLine;
  std::string bytes;
  std::vector<std::string> want;
  // Lengths run from 0 to 4999 and the line ends alternate, so the edges of the window meet lines,
  // and CR LF pairs, at many different places.
  for (int i = 0; bytes.size() < 9u << 20; ++i) {
    want.push_back(std::string(static_cast<std::size_t>(i % 5000), static_cast<char>('a' + i % 26)));
    bytes += want.back() + (i % 2 ? "\n" : "\r\n");
  }
  // No length limit is set, so it is the size of the window alone that makes this line too long.
  // It has to be passed over up to its line end for the line after it to be found.
  const std::string huge(RecordReader::kWindowBytes + 10, 'H');
  bytes += huge + "\nafter";
  const Result r = Read(bytes, o);
  ASSERT_EQ(r.records.size(), want.size() + 2);
  for (std::size_t i = 0; i < want.size(); ++i) ASSERT_EQ(r.records[i].data, want[i]) << i;
  EXPECT_EQ(r.records[want.size()].status, RecordStatus::kLineTooLong);
  EXPECT_EQ(r.records[want.size()].file_bytes, static_cast<int64_t>(huge.size()) + 1);
  EXPECT_EQ(r.records.back().data, "after");
}

// Records whose length follows from a count in them: byte 0 holds N, then
// N two-byte entries.
TEST_F(ReaderTest, RecordsOfVaryingLength) {
  FramingOptions o;
  // The longest record, with a count of 9: 1 + 2 x 9 = 19 bytes.
  o.record_length = 1 + 2 * 9;
  o.length_of = [](const uint8_t* data, int64_t available) -> int64_t {
    if (available < 1) return 0;
    // A digit 2 gives 1 + 2 x 2 = 5 bytes; a byte that is no digit gives -1, as no length follows
    // from it.
    const int n = data[0] - '0';
    return n >= 0 && n <= 9 ? 1 + 2 * n : -1;
  };
  Result r = Read("2aabb0" "1cc" "3dd", o);
  EXPECT_EQ(Data(r), (Strings{"2aabb", "0", "1cc", "3dd"}));
  // The count 3 asks for 7 bytes and the file ends after 3.
  EXPECT_EQ(r.records[3].status, RecordStatus::kTruncated);
  r = Read("1aaXbbb", o);
  EXPECT_EQ(Data(r), (Strings{"1aa"}));
  // X gives no length, so the reader stops at byte 3, and X and bbb stay unread.
  EXPECT_EQ(r.stop, StopReason::kUnframable);
  EXPECT_EQ(r.stop_offset, 3);
  EXPECT_EQ(r.account.unread, 4);
  EXPECT_EQ(SplitFixedRecords(o, 7, 4).size(), 1u) << "no split without fixed positions";
}

// A read that fails stops the reader with the error number; the bytes from
// the record it was framing on are unread, so the account still adds up.
TEST_F(ReaderTest, ReadErrorStopsWithItsNumber) {
  FramingOptions fixed;
  // With the prefix a record takes 1000 bytes.
  fixed.record_length = 997;
  fixed.record_prefix = 3;
  FramingOptions variable;
  variable.format = RecordFormat::kVariable;
  FramingOptions lines;
  lines.format = RecordFormat::kLine;
  std::string v, text;
  while (v.size() < 9u << 20) v += Rdw(std::string(1000 + v.size() % 7, 'v'));
  while (text.size() < 9u << 20) text += std::string(80 + text.size() % 13, 't') + "\n";
  const struct {
    FramingOptions options;
    std::string bytes;
  } cases[] = {{fixed, std::string(9u << 20, 'x')}, {variable, v}, {lines, text}};
  for (const auto& c : cases) {
    dir_.WriteFile("data.bin", c.bytes);
    dos::DataFile file;
    ASSERT_EQ(file.Open((dir_.Path() / "data.bin").string()), 0);
    // Installed after the file is written and opened, so the reader's own reads are the ones that
    // count. The second fails: the first has brought some records by then, and the 9 MB need more
    // than one.
    fault::Fault f;
    f.op = fault::Op::kRead;
    f.nth = 2;
    f.error = EIO;
    fault::Install(f);
    const Result r = ReadWith(file, c.options);
    // Taken away before the checks, so that the next case can write and open its file undisturbed.
    fault::Clear();
    EXPECT_EQ(r.stop, StopReason::kReadError);
    EXPECT_EQ(r.read_error, dos::kErrDeviceIo);
    EXPECT_GT(r.records.size(), 0u);
    EXPECT_EQ(r.account.Total(), static_cast<int64_t>(c.bytes.size()));
    EXPECT_EQ(r.account.unread, static_cast<int64_t>(c.bytes.size()) - r.stop_offset);
  }
}

// Any bytes under any options: no crash, records in order without overlap,
// and every byte accounted.
TEST_F(ReaderTest, AnyBytesAreAccounted) {
  // A fixed seed, and a plain remainder instead of a library distribution, so each run tries the
  // same 400 inputs and a failing round can be repeated.
  std::mt19937 random(25);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  for (int round = 0; round < 400; ++round) {
    std::string bytes(static_cast<std::size_t>(pick(3000)), '\0');
    // A quarter of the bytes are of any value, another quarter zero and the rest below 40. Such
    // bytes often form descriptors that can be followed for a while, which evenly random ones
    // seldom would.
    for (char& c : bytes) c = static_cast<char>(pick(4) == 0 ? pick(256) : pick(3) == 0 ? 0 : pick(40));
    FramingOptions o;
    o.format = static_cast<RecordFormat>(pick(5));
    // Fixed formats need a record length of at least 1 to pass CheckFraming; for the others 0 is
    // tried too.
    o.record_length = o.format == RecordFormat::kFixed || o.format == RecordFormat::kFixedBlocked ? 1 + pick(50) : pick(60);
    o.descriptor_order = static_cast<DescriptorOrder>(pick(2));
    o.descriptor_length = static_cast<DescriptorLength>(pick(2));
    o.header_bytes = pick(3) == 0 ? pick(12) : 0;
    o.trailer_bytes = pick(3) == 0 ? pick(12) : 0;
    // CheckFraming refuses a prefix for line records.
    if (o.format != RecordFormat::kLine) {
      o.record_prefix = pick(4) == 0 ? pick(4) : 0;
      o.record_suffix = pick(4) == 0 ? pick(3) : 0;
    }
    if (o.format == RecordFormat::kFixed && pick(3) == 0) {
      o.length_of = [max = o.record_length](const uint8_t* data, int64_t available) -> int64_t {
        const int64_t n = data[0] % 64;
        // May ask for one byte more than there is, to bring about truncated records: with 5 bytes
        // left, a limit of 40 and n = 20 it returns 6. The value 63 stands for a record whose
        // length cannot be told.
        return n == 63 ? -1 : std::min<int64_t>(1 + n, std::min(max, available + 1));
      };
    }
    const Result r = Read(bytes, o);
    // The last byte taken by the record before. It starts at -1 so that a first record at offset 0
    // passes.
    int64_t at = -1;
    for (const Seen& seen : r.records) {
      ASSERT_GT(seen.offset, at) << round;
      ASSERT_GE(seen.data_offset, seen.offset) << round;
      ASSERT_LE(seen.offset + seen.file_bytes, static_cast<int64_t>(bytes.size())) << round;
      at = seen.offset + seen.file_bytes - 1;
    }
  }
}

}  // namespace
