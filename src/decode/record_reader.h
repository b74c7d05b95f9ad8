// Record framing: the records of a data file, found by offset for each
// record format (fixed, variable with descriptor words, blocked variable,
// text lines), with an exact account of every byte of the file.
//
// Use:
//   FramingOptions options;  ... filled from the command line
//   std::string problem = CheckFraming(options);  // "" when usable
//   RecordReader reader(file, options);           // file: an open dos::DataFile
//   FramedRecord record;
//   while (reader.Next(record)) { ... record.data, record.length ... }
//   reader.Stop() says why it ended; reader.Account() where each byte went.
//
// Threads: one RecordReader per thread, each on its own byte range of the
// same open DataFile (SplitFixedRecords gives ranges of whole records for
// F/FB files); the accounts of readers on a partition of the file add up to
// the file's size (ByteAccount::Add). A reader holds one window buffer of
// a few MB, allocated once; records are handed out as pointers into it.
//
// --skip and --count are left to the caller, since only the caller knows
// which records it decodes; for F/FB, FixedRecordRange turns them into a
// byte range so that skipped records are not even read.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/data_file.h"

enum class RecordFormat : uint8_t {
  kFixed = 0,            // F: records back to back, all record_length long
  kFixedBlocked = 1,     // FB: the same bytes on disk (blocking leaves no trace)
  kVariable = 2,         // V: each record led by a record descriptor word (RDW)
  kVariableBlocked = 3,  // VB: blocks led by a block descriptor word (BDW), holding V records
  kLine = 4,             // text lines ended by LF or CR LF
};

// How the 4-byte descriptor words are stored.
enum class DescriptorOrder : uint8_t {
  kBig = 0,     // LL LL 00 00: big-endian length in the first two bytes
  kLittle = 1,  // 00 00 LL LL: the word reversed, the length low byte first in the last two
};
enum class DescriptorLength : uint8_t {
  kInclusive = 0,  // the length counts the 4 descriptor bytes
  kExclusive = 1,  // it counts only what follows them
};

// The record length function of fixed files whose records vary in length
// (OCCURS DEPENDING ON): given the bytes from a record's first data byte on
// (AVAILABLE of them: the rest of the file or at least the maximum record
// length, whichever is less), the length of that record's data. 0 means
// AVAILABLE is too short to tell (the record is then the truncated last
// record); a negative value means the record cannot be framed (an ODO
// count out of range): the reader stops there with kUnframable.
using RecordLengthFunction = std::function<int64_t(const uint8_t* data, int64_t available)>;

struct FramingOptions {
  RecordFormat format = RecordFormat::kFixed;
  // F/FB: the record length (with a length function, the largest length it
  // may return). V/VB: the largest data length a record may have, 0 for no
  // limit below the descriptor's own. LINE: the length a shorter line is
  // padded to with pad_byte, 0 for no padding; a longer line is a bad
  // record (kLineTooLong).
  int64_t record_length = 0;
  DescriptorOrder descriptor_order = DescriptorOrder::kBig;
  DescriptorLength descriptor_length = DescriptorLength::kInclusive;
  // Bytes that belong to no record: at the start and the end of the file,
  // and around each record. For V/VB the prefix comes before the record's
  // descriptor and the suffix after its data (inside the block for VB); the
  // descriptor lengths do not count them. Not used with LINE.
  int64_t header_bytes = 0;
  int64_t trailer_bytes = 0;
  int64_t record_prefix = 0;
  int64_t record_suffix = 0;
  // LINE: the byte that pads a short line (a space in the file's code page).
  uint8_t pad_byte = 0x20;
  // F/FB only; empty for records of one length.
  RecordLengthFunction length_of;
};

// Why a record is not a good one. Fixed values: they may reach a summary
// or a test's expectations.
enum class RecordStatus : uint8_t {
  kOk = 0,
  kTruncated = 1,          // the last record: fewer bytes than its length says
  kLengthOutOfRange = 2,   // V/VB: a descriptor length above the largest allowed (the record is skipped)
  // VB: the rest of a block from a record that does not fit it (a record
  // running past the block's end, a record descriptor that is none, bytes
  // left over that are not zeros); the reader goes on with the next block.
  kInconsistentBlock = 3,
  kLineTooLong = 4,        // LINE: a line longer than record_length
};

// Why a reader ended.
enum class StopReason : uint8_t {
  kEnd = 0,            // every byte of its range was read
  kBadDescriptor = 1,  // V/VB: a descriptor that cannot be followed (length too small, reserved bytes not zero)
  kUnframable = 2,     // F with a length function: a record whose length cannot be known
  kReadError = 3,      // the host could not read the file (ReadError() has the error number)
  kFileShrank = 4,     // the file ended before the size it had when opened
};

// One record as the file holds it. The pointer stays valid until the next
// call of Next on the same reader.
struct FramedRecord {
  int64_t number = 0;       // 1-based, counting every record of the file, bad ones too
  int64_t offset = 0;       // file offset of its first byte (its prefix or descriptor, if any)
  int64_t data_offset = 0;  // file offset of its first data byte
  int64_t file_bytes = 0;   // every byte of the file that belongs to it (prefix, descriptor, data, suffix, line end)
  const uint8_t* data = nullptr;
  // Data bytes at data: for a LINE record padded to record_length (so it
  // can exceed the bytes in the file); for a truncated record what there
  // is; for kLineTooLong the whole line, or, for a line longer than the
  // window, its first max(record_length, 256) bytes.
  int64_t length = 0;
  RecordStatus status = RecordStatus::kOk;
};

// Where the bytes of a file (or of a reader's range) went. Every byte is in
// exactly one of these, so Total() is the size of what was read: a reader
// over the whole file ends with Total() == file size, also when it
// stopped; a reader over a range accounts for that range's part (see
// ByteRange), and the rest of the file is the caller's (skipped records,
// other processes' ranges). A caller that leaves out records delivered kOk (no --select
// match, an ODO count out of range) moves their file_bytes from good_records
// to bad_records itself (MoveToBad).
struct ByteAccount {
  int64_t good_records = 0;       // file_bytes of records delivered kOk
  int64_t bad_records = 0;        // file_bytes of records delivered with another status
  int64_t header_trailer = 0;     // header and trailer bytes
  int64_t block_descriptors = 0;  // VB: the block descriptor words of blocks that were followed
  int64_t padding = 0;            // zero bytes that fill the rest of a block or end the file
  int64_t unread = 0;             // from where the reader stopped to the end of its range
  // Of good_records, for the summary's detail: the record descriptors,
  // prefixes, suffixes and line ends among them (a bad record's bytes are
  // not broken down).
  int64_t record_descriptors = 0;
  int64_t prefix_suffix = 0;
  int64_t line_ends = 0;
  int64_t good_count = 0;  // records delivered kOk
  int64_t bad_count = 0;   // records delivered otherwise

  int64_t Total() const { return good_records + bad_records + header_trailer + block_descriptors + padding + unread; }
  void Add(const ByteAccount& other);
  // RECORDS records of FILE_BYTES bytes in all, delivered kOk, left out.
  void MoveToBad(int64_t file_bytes, int64_t records);
};

// A part of a fixed-record file: the records whose first byte lies in
// [begin, end) (file offsets), the first of them numbered first_number.
// The part containing offset 0 accounts the header; the part containing the
// trailer's first byte accounts the trailer.
struct ByteRange {
  int64_t begin = 0;
  int64_t end = 0;
  int64_t first_number = 1;
};

// The length the descriptor word at P holds, or -1 when it is not one: the
// reserved bytes must be zero, except that a block descriptor (BLOCK) with
// the high bit set holds a 31-bit length in all four bytes.
int64_t DescriptorWordValue(const uint8_t* p, DescriptorOrder order, bool block);
// What follows a descriptor of that value, or -1 when the value is too
// small to be one.
int64_t LengthAfterDescriptor(int64_t value, DescriptorLength rule);

// "" when the options can frame a file, else one line naming the problem
// (for the command's bad-input message): F/FB without a record length, a
// negative byte count, prefix or suffix with LINE, ...
std::string CheckFraming(const FramingOptions& options);

// The bytes from one fixed record's start to the next one's (prefix, data,
// suffix); 0 for other formats or with a length function.
int64_t FixedRecordStride(const FramingOptions& options);

// A partition of a fixed file (F/FB of one record length) into about
// PARTS ranges of whole records, in order, covering [0, file_size): one
// reader per range, on separate threads, reads every record exactly once.
// Other formats (and a length function) give one range, the whole file.
std::vector<ByteRange> SplitFixedRecords(const FramingOptions& options, int64_t file_size, int parts);

// The range of the records that begin in [start, end) (file offsets, the
// --byte-range), numbered as in the whole file; false with a message for
// records that are not of one fixed length, or start > end.
bool FixedByteRange(const FramingOptions& options, int64_t file_size, int64_t start, int64_t end, ByteRange& range,
                    std::string& error);

// The range of COUNT records after the first SKIP (COUNT < 0: all the
// rest) of a fixed file; for F/FB of one length only (other formats: the
// whole file, and the caller skips and counts).
ByteRange FixedRecordRange(const FramingOptions& options, int64_t file_size, int64_t skip, int64_t count);

class RecordReader {
 public:
  // Reads every record of FILE (which must stay open while the reader is
  // used). The options must have passed CheckFraming.
  RecordReader(const dos::DataFile& file, const FramingOptions& options);
  // Reads only the records of RANGE (fixed formats; from SplitFixedRecords,
  // FixedByteRange or FixedRecordRange).
  RecordReader(const dos::DataFile& file, const FramingOptions& options, const ByteRange& range);
  ~RecordReader();
  RecordReader(const RecordReader&) = delete;
  RecordReader& operator=(const RecordReader&) = delete;

  const dos::DataFile& File() const { return file_; }
  // Reads the records of RANGE from the start, as a new reader would,
  // keeping the window's memory (a thread going from chunk to chunk). The
  // host is not told of the read-ahead again: the caller that splits a
  // file in ranges tells it once (DataFile::AdviseSequential).
  void Restart(const ByteRange& range);

  // The next record, or false when there is none left (then Stop() says why).
  bool Next(FramedRecord& record);

  StopReason Stop() const { return stop_; }
  // Where it stopped (for kEnd: the end of its range).
  int64_t StopOffset() const { return stop_offset_; }
  // The error number of kReadError, else 0.
  int16_t ReadError() const { return read_error_; }
  // The account so far; complete once Next returned false.
  const ByteAccount& Account() const { return account_; }

  // Where the reader stands between two records, so that a later reader
  // over the same file and options can go on from there (a viewer keeps
  // such places as an index of a variable-length file).
  struct Place {
    int64_t position = 0;    // the next byte to frame
    int64_t block_end = -1;  // VB: the end of the block it is in, -1 between blocks
    int64_t number = 1;      // the number of the next record
  };
  Place Where() const { return {position_, block_end_, next_number_}; }
  // Goes on from PLACE (from Where of a reader over the same file and
  // options). The account then covers only what is read from there.
  void GoTo(const Place& place) {
    position_ = place.position;
    block_end_ = place.block_end;
    next_number_ = place.number;
    done_ = false;
    stop_ = StopReason::kEnd;
  }

  // The window's size in bytes (memory a reader holds).
  static constexpr int64_t kWindowBytes = int64_t{4} << 20;

 private:
  class Window;
  bool NextFixed(FramedRecord& record);
  bool NextVariable(FramedRecord& record);
  bool NextInBlock(FramedRecord& record);
  bool StartBlock(FramedRecord& record, bool& delivered);
  bool LongLine(FramedRecord& record);
  void Deliver(FramedRecord& record, int64_t start, int64_t data_offset, int64_t file_bytes, const uint8_t* data,
               int64_t length, RecordStatus status);
  bool NextLine(FramedRecord& record);
  bool FinishFixed(FramedRecord& record, int64_t start, int64_t data_length, int64_t stride);
  bool DeliverVariable(FramedRecord& record, int64_t start, int64_t data_length, int64_t limit, RecordStatus overrun);
  bool DeliverRest(FramedRecord& record, int64_t start, int64_t limit, RecordStatus status);
  bool SkipZeroPadding(int64_t start, int64_t limit);
  bool Ensure(int64_t offset, int64_t length);
  const uint8_t* At(int64_t offset) const;
  bool Halt(StopReason reason, int64_t offset);
  bool Finish();
  void AccountTrailer();

  const dos::DataFile& file_;
  FramingOptions options_;
  std::unique_ptr<Window> window_;
  std::vector<uint8_t> line_copy_;  // LINE: a padded short line or the head of a long one
  int64_t area_begin_ = 0;          // after the header
  int64_t area_end_ = 0;            // before the trailer
  int64_t covered_end_ = 0;         // where the bytes of this reader's last record end at most
  bool owns_header_ = true;
  bool owns_trailer_ = true;
  int64_t position_ = 0;            // the next byte to frame
  int64_t block_end_ = -1;          // VB: the end of the current block, -1 between blocks
  int64_t next_number_ = 1;
  bool done_ = false;
  StopReason stop_ = StopReason::kEnd;
  int64_t stop_offset_ = 0;
  int16_t read_error_ = 0;
  ByteAccount account_;
};
