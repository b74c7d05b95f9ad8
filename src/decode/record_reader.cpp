// Framing of the record formats over a bounded window of the file, and the
// account of where each byte went.
#include "decode/record_reader.h"

#include <algorithm>
#include <cstring>

namespace {

// Block and record descriptors share this size. Under the inclusive rule these four bytes are part
// of the length a descriptor states.
constexpr int64_t kDescriptorBytes = 4;
// The longest data a record descriptor can describe (a 16-bit length).
constexpr int64_t kLongestVariableRecord = 0xFFFF;
// The longest record the reader frames: its window holds one whole record.
constexpr int64_t kLongestRecord = int64_t{1} << 30;
// The head of a line too long for the window that a bad-record report sees.
constexpr int64_t kLongLineHead = 256;

bool IsFixed(RecordFormat format) { return format == RecordFormat::kFixed || format == RecordFormat::kFixedBlocked; }
bool IsVariable(RecordFormat format) {
  return format == RecordFormat::kVariable || format == RecordFormat::kVariableBlocked;
}

bool AllZero(const uint8_t* p, int64_t n) {
  for (int64_t i = 0; i < n; ++i)
    if (p[i] != 0) return false;
  return true;
}

struct Area {
  // Half-open: begin <= end holds even when the header and trailer options ask for more bytes than
  // the file has.
  int64_t begin = 0;  // after the header
  int64_t end = 0;    // before the trailer
};

// The header and trailer as far as the file holds them.
Area RecordArea(const FramingOptions& options, int64_t file_size) {
  Area area;
  area.begin = std::min(std::max<int64_t>(options.header_bytes, 0), file_size);
  // The header is clamped first and the trailer gets only what is left: a file of 10 bytes with a
  // header of 8 and a trailer of 5 gives begin 8 and end 8, an empty area.
  area.end = file_size - std::min(std::max<int64_t>(options.trailer_bytes, 0), file_size - area.begin);
  return area;
}

// The number of records (the last one possibly short) of a fixed file.
int64_t FixedRecordCount(const Area& area, int64_t stride) {
  // Rounds up so that a short last record counts: 250 bytes with a stride of 100 give 3 records,
  // the last of 50 bytes.
  return stride > 0 ? (area.end - area.begin + stride - 1) / stride : 0;
}

// The start of record K (0-based) of a fixed file, at most the area's end.
int64_t FixedRecordStart(const Area& area, int64_t stride, int64_t k) {
  if (k <= 0) return area.begin;
  // Stops at the area's end because K strides can lie beyond it when the last record is short.
  if (k >= FixedRecordCount(area, stride)) return area.end;
  return area.begin + k * stride;
}

// The first record start at or after OFFSET, at most the area's end.
int64_t FixedStartAtOrAfter(const Area& area, int64_t stride, int64_t offset) {
  if (offset <= area.begin) return area.begin;
  if (offset >= area.end) return area.end;
  // Rounds up to the next record start: with begin 10 and stride 100, offset 11 gives record 1 at
  // 110, and offset 110 gives 110 as well.
  return FixedRecordStart(area, stride, (offset - area.begin + stride - 1) / stride);
}

}  // namespace

// The word is first put in big-endian order, so one set of tests serves both byte orders. Normally
// the length is the first two bytes and the last two must be zero, else the result is -1: 00 54 00
// 00 is 84, and so is 00 00 54 00 in little order.
int64_t DescriptorWordValue(const uint8_t* p, DescriptorOrder order, bool block) {
  uint8_t w[4];
  if (order == DescriptorOrder::kLittle) {
    w[0] = p[3], w[1] = p[2], w[2] = p[1], w[3] = p[0];
  } else {
    std::memcpy(w, p, 4);
  }
  // Only a block descriptor has the long form, marked by the top bit and holding 31 bits of
  // length: 80 01 00 00 is 65536. In a record descriptor that bit is an ordinary part of the
  // 16-bit length.
  if (block && (w[0] & 0x80) != 0)
    return (int64_t{w[0] & 0x7F} << 24) | (int64_t{w[1]} << 16) | (int64_t{w[2]} << 8) | w[3];
  if (w[2] != 0 || w[3] != 0) return -1;
  return (int64_t{w[0]} << 8) | w[1];
}

// Turns a descriptor's value into the number of bytes that follow it. Inclusive 84 gives 80 and
// inclusive 4 gives 0, an empty record; inclusive 0 to 3 cannot even cover the descriptor and
// gives -1. An invalid value stays -1.
int64_t LengthAfterDescriptor(int64_t value, DescriptorLength rule) {
  if (value < 0) return -1;
  if (rule == DescriptorLength::kExclusive) return value;
  return value >= kDescriptorBytes ? value - kDescriptorBytes : -1;
}

// Sums field by field, so a counter added to ByteAccount needs its own line here or it is missing
// from merged totals.
void ByteAccount::Add(const ByteAccount& other) {
  good_records += other.good_records;
  bad_records += other.bad_records;
  header_trailer += other.header_trailer;
  block_descriptors += other.block_descriptors;
  padding += other.padding;
  unread += other.unread;
  record_descriptors += other.record_descriptors;
  prefix_suffix += other.prefix_suffix;
  line_ends += other.line_ends;
  good_count += other.good_count;
  bad_count += other.bad_count;
}

// Reclassifies records that were already counted as good. The sum of good and bad stays the same,
// so the account still covers the same bytes.
void ByteAccount::MoveToBad(int64_t file_bytes, int64_t records) {
  good_records -= file_bytes;
  bad_records += file_bytes;
  good_count -= records;
  bad_count += records;
}

// Returns the message of the first rule broken, or an empty string when the options can be used.
std::string CheckFraming(const FramingOptions& options) {
  if (options.header_bytes < 0) return "--header-bytes must not be negative";
  if (options.trailer_bytes < 0) return "--trailer-bytes must not be negative";
  if (options.record_prefix < 0) return "--record-prefix must not be negative";
  if (options.record_suffix < 0) return "--record-suffix must not be negative";
  if (options.record_length < 0) return "--lrecl must not be negative";
  if (options.record_length > kLongestRecord) return "--lrecl is larger than 1073741824 bytes";
  if (options.record_prefix + options.record_suffix > kLongestRecord) return "--record-prefix and --record-suffix are too large";
  // A zero length would leave fixed records without a stride. The other formats accept 0: it means
  // no length limit for variable records, and no limit or padding for lines.
  if (IsFixed(options.format) && options.record_length == 0) return "--recfm=F and FB need a record length above 0";
  if (options.format == RecordFormat::kLine && (options.record_prefix != 0 || options.record_suffix != 0))
    return "--record-prefix and --record-suffix do not apply to --recfm=LINE";
  // Only NextFixed calls length_of, so the other formats would ignore it.
  if (options.length_of && !IsFixed(options.format)) return "records of varying length need --recfm=F or FB";
  return "";
}

// The distance from one record start to the next, or 0 when starts cannot be computed from a
// record's number. Callers test for 0 before they use positions or split the file.
int64_t FixedRecordStride(const FramingOptions& options) {
  if (!IsFixed(options.format) || options.length_of || options.record_length <= 0) return 0;
  return options.record_prefix + options.record_length + options.record_suffix;
}

// The ranges tile the file from 0 to file_size without gaps, so that exactly one of them owns the
// header and one the trailer. Cuts fall on record starts only.
std::vector<ByteRange> SplitFixedRecords(const FramingOptions& options, int64_t file_size, int parts) {
  const int64_t stride = FixedRecordStride(options);
  const Area area = RecordArea(options, file_size);
  const int64_t count = FixedRecordCount(area, stride);
  std::vector<ByteRange> ranges;
  if (stride == 0 || parts <= 1 || count <= 1) {
    ranges.push_back({0, file_size, 1});
    return ranges;
  }
  // Rounded up, so there can be fewer ranges than PARTS: 10 records in 4 parts give 3, 3, 3 and 1,
  // numbered from 1, 4, 7 and 10, but 5 records in 4 parts give 2, 2 and 1.
  const int64_t per_part = (count + parts - 1) / parts;
  int64_t begin = 0;
  for (int64_t first = 0; first < count; first += per_part) {
    const int64_t next = first + per_part;
    // The last range runs to the end of the file, not of the area; otherwise no range would take
    // in the trailer bytes.
    const int64_t end = next >= count ? file_size : FixedRecordStart(area, stride, next);
    ranges.push_back({begin, end, first + 1});
    begin = end;
  }
  return ranges;
}

// START and END need not be record starts and are kept as given; Restart rounds both up. A record
// thus belongs to the range it starts in, and adjoining ranges read it once: with stride 100 and
// no header, 0-150 holds the records at 0 and 100, and 150-300 begins at 200.
bool FixedByteRange(const FramingOptions& options, int64_t file_size, int64_t start, int64_t end, ByteRange& range,
                    std::string& error) {
  const int64_t stride = FixedRecordStride(options);
  if (stride == 0) {
    error = "--byte-range needs records of one fixed length (--recfm=F or FB)";
    return false;
  }
  if (start < 0 || end < start) {
    error = "--byte-range needs START-END with 0 <= START <= END";
    return false;
  }
  const Area area = RecordArea(options, file_size);
  const int64_t first = FixedStartAtOrAfter(area, stride, start);
  // When no record starts in the rest of the area the number is one past the last. Dividing would
  // be wrong after a short record: 250 / 100 + 1 is 3, the number of the short record itself,
  // where 4 is wanted.
  range = {start, end, first >= area.end ? FixedRecordCount(area, stride) + 1 : (first - area.begin) / stride + 1};
  return true;
}

// A negative COUNT means all records after SKIP. Without a fixed stride the whole file is
// returned, and SKIP and COUNT have no effect here.
ByteRange FixedRecordRange(const FramingOptions& options, int64_t file_size, int64_t skip, int64_t count) {
  const int64_t stride = FixedRecordStride(options);
  if (stride == 0) return {0, file_size, 1};
  const Area area = RecordArea(options, file_size);
  const int64_t total = FixedRecordCount(area, stride);
  skip = std::clamp<int64_t>(skip, 0, total);
  ByteRange range;
  // Skipping nothing starts at 0 and not at the first record, so that the range still owns the
  // header.
  range.begin = skip == 0 ? 0 : FixedRecordStart(area, stride, skip);
  range.first_number = skip + 1;
  // Comparing COUNT with what remains, before adding, keeps skip + count from overflowing for a
  // huge COUNT. A range that reaches the last record also takes the trailer.
  range.end = count < 0 || count >= total - skip ? file_size : FixedRecordStart(area, stride, skip + count);
  return range;
}

// The bytes of the file that a reader holds: [begin_, end_) at data_.
class RecordReader::Window {
 public:
  // The memory is not initialised; only the bytes between begin_ and end_ have meaning.
  explicit Window(int64_t capacity) : capacity_(capacity), data_(new uint8_t[capacity]) {}

  int64_t Capacity() const { return capacity_; }
  // Holds nothing any more (the memory is kept).
  void Empty() { begin_ = end_ = 0; }
  int64_t End() const { return end_; }
  int64_t Begin() const { return begin_; }
  // OFFSET must lie in the window. The pointer is good only until the next Hold that has to read,
  // which moves or overwrites the bytes.
  const uint8_t* At(int64_t offset) const { return data_.get() + (offset - begin_); }

  // Makes [offset, offset + length) present (length <= capacity), reading
  // ahead as far as the window and LIMIT allow. 0, kFileShrank's -1, or
  // the error number of the read.
  int Hold(const dos::DataFile& file, int64_t offset, int64_t length, int64_t limit) {
    if (offset >= begin_ && offset + length <= end_) return 0;
    // The tail already held is moved to the front, not read again: with [0, 1000) held and offset
    // 900 wanted, 100 bytes are kept and reading goes on at file offset 1000. An offset before the
    // window keeps nothing.
    const int64_t keep = offset >= begin_ && offset < end_ ? end_ - offset : 0;
    if (keep > 0 && offset > begin_) std::memmove(data_.get(), At(offset), static_cast<std::size_t>(keep));
    begin_ = offset;
    end_ = offset + keep;
    const int64_t want = std::min(capacity_ - keep, limit - end_);
    if (want > 0) {
      int64_t got = 0;
      const int16_t err = file.Read(end_, want, data_.get() + keep, got);
      // Bytes that arrived before an error still count as held, so end_ moves before the error is
      // returned.
      end_ += got;
      if (err != 0) return err;
    }
    // Reading without an error and still falling short means the file ended sooner than its size
    // said.
    return end_ >= offset + length ? 0 : -1;
  }

 private:
  int64_t capacity_;
  std::unique_ptr<uint8_t[]> data_;
  int64_t begin_ = 0;
  int64_t end_ = 0;
};

RecordReader::RecordReader(const dos::DataFile& file, const FramingOptions& options)
    : RecordReader(file, options, ByteRange{0, file.Size(), 1}) {}

RecordReader::RecordReader(const dos::DataFile& file, const FramingOptions& options, const ByteRange& range)
    : file_(file), options_(options) {
  // Restart must come first: it sets the position_ and covered_end_ that the advice is given for.
  Restart(range);
  file_.AdviseSequential(position_, covered_end_ - position_);
}

// Puts the reader in its starting state for RANGE, so one reader can serve many ranges. It drops
// the window's contents, so records delivered earlier lose their data.
void RecordReader::Restart(const ByteRange& range) {
  const int64_t size = file_.Size();
  const Area area = RecordArea(options_, size);
  area_begin_ = area.begin;
  area_end_ = area.end;
  // The unit is the largest piece that must lie in the window at once, since a record is handed
  // out as one contiguous run of bytes.
  int64_t unit = options_.record_length + 2;  // a line of record_length and its CR LF
  if (IsFixed(options_.format)) unit = options_.record_prefix + options_.record_length + options_.record_suffix;
  if (IsVariable(options_.format))
    unit = options_.record_prefix + kDescriptorBytes + kLongestVariableRecord + options_.record_suffix;
  // A reader of a small range of fixed records (a thread's chunk) needs no
  // more window than its range and one record; a window large enough is
  // kept from the range before.
  int64_t window = kWindowBytes;
  // One unit is added because a record that starts in the range can end after it.
  if (IsFixed(options_.format) && range.end - range.begin < window) window = range.end - range.begin + unit;
  window = std::max(window, unit);
  if (!window_ || window_->Capacity() < window)
    window_ = std::make_unique<Window>(window);
  else
    window_->Empty();
  // This buffer serves two uses, a short line padded to record_length and the head of a line too
  // long for the window, so it takes the larger size.
  if (options_.format == RecordFormat::kLine)
    line_copy_.resize(static_cast<std::size_t>(std::max(options_.record_length, kLongLineHead)));
  const int64_t stride = FixedRecordStride(options_);
  const int64_t trailer_start = area_end_;
  owns_header_ = range.begin <= 0;
  // The trailer belongs to the range that contains its first byte, or that reaches the end of the
  // file. A range that begins inside the trailer does not own it, so ranges that tile the file
  // count it once.
  owns_trailer_ = range.begin <= trailer_start && (trailer_start < range.end || range.end >= size);
  position_ = area_begin_;
  covered_end_ = area_end_;
  block_end_ = -1;
  next_number_ = 1;
  done_ = false;
  stop_ = StopReason::kEnd;
  stop_offset_ = 0;
  read_error_ = 0;
  account_ = ByteAccount{};
  // Both ends are rounded up by the same rule, which makes one range stop exactly where the next
  // begins. Without a stride the reader covers the whole area whatever the range.
  if (stride > 0) {
    position_ = FixedStartAtOrAfter(area, stride, range.begin);
    covered_end_ = std::max(position_, FixedStartAtOrAfter(area, stride, range.end));
    next_number_ = (position_ - area_begin_ + stride - 1) / stride + 1;
  }
  if (owns_header_) account_.header_trailer += area_begin_;
}

RecordReader::~RecordReader() = default;

// Once it has returned false it keeps doing so until Restart; stop_ holds the reason. The data of
// a record points into the window or line_copy_, so it must be used before the next call.
bool RecordReader::Next(FramedRecord& record) {
  if (done_) return false;
  switch (options_.format) {
    case RecordFormat::kFixed:
    case RecordFormat::kFixedBlocked:
      return NextFixed(record);
    case RecordFormat::kVariable:
    case RecordFormat::kVariableBlocked:
      return NextVariable(record);
    case RecordFormat::kLine:
      return NextLine(record);
  }
  return false;
}

const uint8_t* RecordReader::At(int64_t offset) const { return window_->At(offset); }

// False means the reader has already been halted, so callers return at once. Success may have
// moved the window, so pointers taken earlier with At must be fetched again.
bool RecordReader::Ensure(int64_t offset, int64_t length) {
  if (offset >= window_->Begin() && offset + length <= window_->End()) return true;
  const int err = window_->Hold(file_, offset, length, covered_end_);
  if (err == 0) return true;
  // The record or block being framed starts at position_: its bytes are
  // all unread.
  if (err < 0) return Halt(StopReason::kFileShrank, position_);
  read_error_ = static_cast<int16_t>(err);
  return Halt(StopReason::kReadError, position_);
}

// Counts everything from OFFSET to the end of the covered bytes as unread, which keeps the account
// complete after an early stop. It returns false so that callers can pass the result straight on.
bool RecordReader::Halt(StopReason reason, int64_t offset) {
  stop_ = reason;
  stop_offset_ = offset;
  account_.unread += std::max<int64_t>(covered_end_ - offset, 0);
  position_ = covered_end_;
  done_ = true;
  AccountTrailer();
  return false;
}

bool RecordReader::Finish() {
  stop_ = StopReason::kEnd;
  stop_offset_ = position_;
  done_ = true;
  AccountTrailer();
  return false;
}

// Clearing owns_trailer_ keeps the trailer from being counted twice.
void RecordReader::AccountTrailer() {
  if (owns_trailer_) account_.header_trailer += file_.Size() - area_end_;
  owns_trailer_ = false;
}

void RecordReader::Deliver(FramedRecord& record, int64_t start, int64_t data_offset, int64_t file_bytes,
                           const uint8_t* data, int64_t length, RecordStatus status) {
  // Bad records take a number too, so numbers follow the order in the file.
  record.number = next_number_++;
  record.offset = start;
  record.data_offset = data_offset;
  record.file_bytes = file_bytes;
  record.data = data;
  record.length = length;
  record.status = status;
  if (status == RecordStatus::kOk) {
    // All file bytes of the record are counted here, framing included. The counters for
    // descriptors, prefixes, suffixes and line ends break down these good bytes and do not add to
    // them.
    account_.good_records += file_bytes;
    ++account_.good_count;
  } else {
    account_.bad_records += file_bytes;
    ++account_.bad_count;
  }
  // Position moves only after a record is framed. A read that fails earlier leaves it at the
  // record's start, and Ensure then reports the whole record as unread.
  position_ = start + file_bytes;
}

// Everything from START to LIMIT as one bad record; its data is what lies
// after the prefix and, for the variable formats, the descriptor.
bool RecordReader::DeliverRest(FramedRecord& record, int64_t start, int64_t limit, RecordStatus status) {
  const int64_t skip = options_.record_prefix + (IsVariable(options_.format) ? kDescriptorBytes : 0);
  // When the cut falls inside the prefix or descriptor, the data is empty.
  const int64_t data_offset = std::min(start + skip, limit);
  // The rest can be larger than the window, so the data may be only its head, while file_bytes
  // still covers everything up to LIMIT.
  const int64_t head = std::min(limit - data_offset, window_->Capacity() - (data_offset - start));
  if (!Ensure(start, data_offset - start + head)) return false;
  Deliver(record, start, data_offset, limit - start, At(data_offset), head, status);
  return true;
}

// True when [start, limit) holds only zero bytes, which are then padding.
bool RecordReader::SkipZeroPadding(int64_t start, int64_t limit) {
  // False has two causes: a byte that is not zero, or a failed read that halted the reader.
  // Callers tell them apart by done_. The scan may move the window past START, but position_ and
  // the account change only on success.
  for (int64_t at = start; at < limit;) {
    const int64_t n = std::min(limit - at, window_->Capacity());
    if (!Ensure(at, n)) return false;
    if (!AllZero(At(at), n)) return false;
    at += n;
  }
  account_.padding += limit - start;
  position_ = limit;
  return true;
}

bool RecordReader::NextFixed(FramedRecord& record) {
  if (position_ >= covered_end_) return Finish();
  const int64_t start = position_;
  const int64_t data_offset = start + options_.record_prefix;
  int64_t data_length = options_.record_length;
  if (options_.length_of) {
    // Near the end of the area fewer bytes than a full record are at hand, and length_of is told
    // how many it may look at.
    const int64_t available = std::min(area_end_ - data_offset, options_.record_length);
    if (available <= 0) return DeliverRest(record, start, area_end_, RecordStatus::kTruncated);
    if (!Ensure(start, data_offset - start + available)) return false;
    data_length = options_.length_of(At(data_offset), available);
    // A length of 0 is treated as a record cut off by the end of the area. A negative or too large
    // one stops the reader, because the start of the next record is then unknown.
    if (data_length == 0) return DeliverRest(record, start, area_end_, RecordStatus::kTruncated);
    if (data_length < 0 || data_length > options_.record_length) return Halt(StopReason::kUnframable, start);
  }
  return FinishFixed(record, start, data_length, options_.record_prefix + data_length + options_.record_suffix);
}

// STRIDE is the size of this one record with prefix and suffix; with length_of it differs from
// record to record.
bool RecordReader::FinishFixed(FramedRecord& record, int64_t start, int64_t data_length, int64_t stride) {
  if (start + stride > area_end_) return DeliverRest(record, start, area_end_, RecordStatus::kTruncated);
  if (!Ensure(start, stride)) return false;
  const int64_t data_offset = start + options_.record_prefix;
  account_.prefix_suffix += options_.record_prefix + options_.record_suffix;
  Deliver(record, start, data_offset, stride, At(data_offset), data_length, RecordStatus::kOk);
  return true;
}

// For VB this alternates between opening a block and taking records from it; block_end_ is -1
// while none is open. V keeps it at -1 throughout, and NextInBlock then uses the area's end as the
// limit. The loop lets empty blocks pass.
bool RecordReader::NextVariable(FramedRecord& record) {
  const bool blocked = options_.format == RecordFormat::kVariableBlocked;
  while (!done_) {
    if (blocked && block_end_ >= 0) {
      if (position_ < block_end_) return NextInBlock(record);
      block_end_ = -1;
      continue;
    }
    if (position_ >= area_end_) return Finish();
    if (!blocked) return NextInBlock(record);
    bool delivered = false;
    if (!StartBlock(record, delivered)) return false;
    if (delivered) return true;
  }
  return false;
}

// Reads the block descriptor at the current position. A descriptor cut off
// by the end of the file is a truncated record; zeros to the end are
// padding; anything else that is no descriptor stops the reader.
bool RecordReader::StartBlock(FramedRecord& record, bool& delivered) {
  const int64_t start = position_;
  if (area_end_ - start < kDescriptorBytes) {
    // Skipped padding returns true with nothing delivered; position_ is then at the area's end and
    // NextVariable finishes.
    if (SkipZeroPadding(start, area_end_)) return true;
    if (done_) return false;
    delivered = DeliverRest(record, start, area_end_, RecordStatus::kTruncated);
    return delivered;
  }
  if (!Ensure(start, kDescriptorBytes)) return false;
  const uint8_t* p = At(start);
  const int64_t length = LengthAfterDescriptor(DescriptorWordValue(p, options_.descriptor_order, true),
                                               options_.descriptor_length);
  // An exclusive length of 0 would pass as an empty block, so zero descriptors are tested
  // separately: they must be padding up to the area's end, or the reader stops.
  if (length < 0 || AllZero(p, kDescriptorBytes)) {
    if (SkipZeroPadding(start, area_end_)) return true;
    if (done_) return false;
    return Halt(StopReason::kBadDescriptor, start);
  }
  account_.block_descriptors += kDescriptorBytes;
  position_ = start + kDescriptorBytes;
  // Inclusive 100 at offset 0 gives position 4 and block end 100. A block said to run past the
  // area ends with it, which makes NextInBlock report a cut record as truncated and not as an
  // inconsistent block.
  block_end_ = std::min(position_ + length, area_end_);
  return true;
}

// The record at the current position: in the current block (VB) or the
// file (V). In a block, bytes that hold no record whose descriptor fits are
// an inconsistent block, and the reader goes on with the next block.
bool RecordReader::NextInBlock(FramedRecord& record) {
  const bool in_block = block_end_ >= 0;
  const int64_t limit = in_block ? block_end_ : area_end_;
  const RecordStatus overrun =
      in_block && limit < area_end_ ? RecordStatus::kInconsistentBlock : RecordStatus::kTruncated;
  const int64_t start = position_;
  const int64_t descriptor_at = start + options_.record_prefix;
  if (limit - descriptor_at < kDescriptorBytes) {
    if (SkipZeroPadding(start, limit)) return NextVariable(record);
    if (done_) return false;
    return DeliverRest(record, start, limit, overrun);
  }
  if (!Ensure(start, descriptor_at - start + kDescriptorBytes)) return false;
  const uint8_t* p = At(descriptor_at);
  const bool zero = AllZero(p, kDescriptorBytes);
  // Zero and length are worked out before SkipZeroPadding, which may move the window and leave P
  // pointing at other bytes.
  const int64_t length = LengthAfterDescriptor(DescriptorWordValue(p, options_.descriptor_order, false),
                                               options_.descriptor_length);
  // Zeros up to the limit are padding. When other bytes follow, a zero descriptor is an empty
  // record under the exclusive rule and an error under the inclusive one.
  if (zero && SkipZeroPadding(start, limit)) return NextVariable(record);
  if (done_) return false;
  if (length < 0 || (zero && options_.descriptor_length == DescriptorLength::kInclusive)) {
    // Without a block nothing tells where the next record starts. In a block the bad rest is given
    // up and reading resumes at block_end_.
    if (!in_block) return Halt(StopReason::kBadDescriptor, start);
    return DeliverRest(record, start, limit, overrun);
  }
  return DeliverVariable(record, start, length, limit, overrun);
}

// The record whose descriptor at START says DATA_LENGTH; one that runs past
// LIMIT is delivered as the rest up to LIMIT, with status OVERRUN.
bool RecordReader::DeliverVariable(FramedRecord& record, int64_t start, int64_t data_length, int64_t limit,
                                   RecordStatus overrun) {
  const int64_t frame = options_.record_prefix + kDescriptorBytes + options_.record_suffix;
  if (start + frame + data_length > limit) return DeliverRest(record, start, limit, overrun);
  if (!Ensure(start, frame + data_length)) return false;
  const int64_t data_offset = start + options_.record_prefix + kDescriptorBytes;
  // Such a record is framed correctly but longer than allowed, so it is delivered as bad and the
  // next one is still found. Its descriptor, prefix and suffix are left out of the breakdown of
  // good bytes.
  const bool too_long = options_.record_length > 0 && data_length > options_.record_length;
  if (!too_long) {
    account_.record_descriptors += kDescriptorBytes;
    account_.prefix_suffix += options_.record_prefix + options_.record_suffix;
  }
  Deliver(record, start, data_offset, frame + data_length, At(data_offset), data_length,
          too_long ? RecordStatus::kLengthOutOfRange : RecordStatus::kOk);
  return true;
}

bool RecordReader::NextLine(FramedRecord& record) {
  if (position_ >= area_end_) return Finish();
  const int64_t start = position_;
  int64_t searched = start;  // bytes before this hold no LF
  const uint8_t* lf = nullptr;
  while (true) {
    // Asking for one byte beyond those searched makes Hold read as far ahead as the window allows,
    // while START stays held so that the line remains in one piece.
    if (!Ensure(start, std::min(area_end_ - start, searched - start + 1))) return false;
    const int64_t end = window_->End();
    lf = static_cast<const uint8_t*>(std::memchr(At(searched), '\n', static_cast<std::size_t>(end - searched)));
    if (lf != nullptr || end >= area_end_) break;
    if (end - start >= window_->Capacity()) return LongLine(record);
    searched = end;
  }
  // A last line without LF is still a record and ends with the area.
  const int64_t content_end = lf != nullptr ? start + (lf - At(start)) : area_end_;
  const int64_t line_end = lf != nullptr ? content_end + 1 : content_end;
  int64_t length = content_end - start;
  // A CR is dropped only when an LF follows it; in an unterminated last line it stays data.
  if (lf != nullptr && length > 0 && At(start)[length - 1] == '\r') --length;
  const int64_t want = options_.record_length;
  RecordStatus status = RecordStatus::kOk;
  const uint8_t* data = At(start);
  int64_t data_length = length;
  if (want > 0 && length > want) {
    status = RecordStatus::kLineTooLong;
  } else if (want > length) {
    std::memcpy(line_copy_.data(), data, static_cast<std::size_t>(length));
    std::memset(line_copy_.data() + length, options_.pad_byte, static_cast<std::size_t>(want - length));
    data = line_copy_.data();
    data_length = want;
  }
  if (status == RecordStatus::kOk) account_.line_ends += line_end - start - length;
  Deliver(record, start, start, line_end - start, data, data_length, status);
  return true;
}

// A line that does not fit the window: its head is kept, the rest is read
// through up to its LF, and it is a bad record.
bool RecordReader::LongLine(FramedRecord& record) {
  const int64_t start = position_;
  const int64_t head = static_cast<int64_t>(line_copy_.size());
  // The head must be copied before the scan, which slides the window over the bytes at START.
  std::memcpy(line_copy_.data(), At(start), static_cast<std::size_t>(head));
  int64_t at = start;
  int64_t line_end = area_end_;
  while (at < area_end_) {
    const int64_t n = std::min(area_end_ - at, window_->Capacity());
    // Nothing has been delivered yet, so after a failed read the whole line counts as unread.
    if (!Ensure(at, n)) return false;
    const void* lf = std::memchr(At(at), '\n', static_cast<std::size_t>(n));
    if (lf != nullptr) {
      line_end = at + (static_cast<const uint8_t*>(lf) - At(at)) + 1;
      break;
    }
    at += n;
  }
  Deliver(record, start, start, line_end - start, line_copy_.data(), head, RecordStatus::kLineTooLong);
  return true;
}
