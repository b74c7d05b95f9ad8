// Records of a data file by number and by offset, and the background count
// of a variable-length file.
#include "viewer/record_source.h"

#include <algorithm>

namespace {

// Finds records by number or by offset. With a fixed stride both are plain arithmetic and the
// count is known at once. Otherwise CountRecords walks the file, normally in the background, and
// leaves a sparse list of places, from which ReaderAt and NumberAt jump to the nearest one and
// read forward. places_ and stop_ are shared with the counting under mutex_. Lookups work before
// the count is finished; they just read further.
std::string StopText(const RecordReader& reader) {
  const std::string at = " at offset " + std::to_string(reader.StopOffset());
  switch (reader.Stop()) {
    case StopReason::kEnd: return "";
    case StopReason::kBadDescriptor: return "a descriptor word that cannot be followed" + at;
    case StopReason::kUnframable: return "a record whose length cannot be known" + at;
    case StopReason::kReadError: return "the file cannot be read" + at;
    case StopReason::kFileShrank: return "the file shrank while it was read" + at;
  }
  return "";
}

}  // namespace

// every_ is kept at 1 or more because KeepPlace divides by it.
RecordSource::RecordSource(const dos::DataFile& file, const FramingOptions& framing, int64_t expected,
                           IndexShape shape)
    : file_(file),
      framing_(framing),
      expected_(expected),
      stride_(FixedRecordStride(framing)),
      every_(std::max<int64_t>(shape.every, 1)),
      most_(std::max<std::size_t>(shape.most, 2)) {
  const int64_t size = file.Size();
  // Clamped so that 0 <= area_begin_ <= area_end_ <= size even for a file shorter than its header
  // and trailer: size 100, header 80 and trailer 50 give an empty area at 80.
  area_begin_ = std::min(std::max<int64_t>(framing.header_bytes, 0), size);
  area_end_ = size - std::min(std::max<int64_t>(framing.trailer_bytes, 0), size - area_begin_);
  if (stride_ > 0) {
    // Rounded up, so a truncated last record counts: 250 bytes at stride 100 are 3 records.
    count_ = (area_end_ - area_begin_ + stride_ - 1) / stride_;
    counted_bytes_ = size;
    done_ = true;
  }
  // The first record's place is there from the start, so the list is not empty and the lookups may
  // use front().
  places_.push_back(RecordReader::Place{area_begin_, -1, 1});
}

RecordSource::~RecordSource() {
  // Set before the join, or closing would wait for the whole file to be counted. The join has to
  // finish before the members the counting uses are destroyed.
  cancel_ = true;
  counter_.Join();
}

void RecordSource::StartCounting() {
  if (done_) return;
  // If the counter cannot start, the count runs here and the call returns when it is through.
  if (!counter_.Start([this] { CountRecords(cancel_); })) CountRecords(cancel_);
}

void RecordSource::WaitForCount() { counter_.Join(); }

std::size_t RecordSource::PlaceCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return places_.size();
}

std::string RecordSource::CountStop() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return stop_;
}

void RecordSource::CountRecords(std::atomic<bool>& cancel) {
  RecordReader reader(file_, framing_);
  FramedRecord record;
  int64_t count = 0;
  for (;;) {
    // Taken before Next, as it is the place of the record about to be read. The constructor
    // already stored that of record 1.
    const RecordReader::Place place = reader.Where();
    if (!reader.Next(record)) break;
    ++count;
    if (record.number > 1) KeepPlace(place);
    // Progress is published, and a cancel noticed, every 4096 records. A cancelled count leaves
    // done_ false.
    if (count % 4096 == 0) {
      count_ = count;
      counted_bytes_ = record.offset + record.file_bytes;
      if (cancel) return;
    }
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = StopText(reader);
  }
  count_ = count;
  counted_bytes_ = file_.Size();
  // Last, so that count_ and stop_ are final once done_ is seen; Fetch refuses numbers beyond a
  // finished count.
  done_ = true;
}

// Keeps the place of every every_-th record; when the places grow too
// many, every second one goes and the step doubles.
void RecordSource::KeepPlace(const RecordReader::Place& place) {
  if ((place.number - 1) % every_ != 0) return;
  std::lock_guard<std::mutex> lock(mutex_);
  places_.push_back(place);
  if (places_.size() < most_) return;
  // With a step of 100 and a limit of 4, the places of records 1, 101, 201 and 301 shrink to 1 and
  // 201 and the step becomes 200. Record 1 stays at any step, and the order stays ascending, which
  // the binary searches need.
  every_ *= 2;
  std::size_t kept = 0;
  for (const RecordReader::Place& p : places_)
    if ((p.number - 1) % every_ == 0) places_[kept++] = p;
  places_.resize(kept);
}

// The last place at or before number: with places for records 1, 201 and 401, both 201 and 250
// give 201.
RecordReader::Place RecordSource::NearestPlace(int64_t number) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = std::upper_bound(places_.begin(), places_.end(), number,
                             [](int64_t n, const RecordReader::Place& p) { return n < p.number; });
  return it == places_.begin() ? places_.front() : *(it - 1);
}

// The same search by file position; it works because positions rise along with the numbers.
RecordReader::Place RecordSource::NearestPlaceByOffset(int64_t offset) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = std::upper_bound(places_.begin(), places_.end(), offset,
                             [](int64_t o, const RecordReader::Place& p) { return o < p.position; });
  return it == places_.begin() ? places_.front() : *(it - 1);
}

std::unique_ptr<RecordReader> RecordSource::ReaderAt(int64_t number) {
  number = std::max<int64_t>(number, 1);
  if (stride_ > 0) {
    // Capped at the file's end, so a number past the last record gives a reader with nothing to
    // read.
    const int64_t start = std::min(area_begin_ + (number - 1) * stride_, file_.Size());
    return std::make_unique<RecordReader>(file_, framing_, ByteRange{start, file_.Size(), number});
  }
  auto reader = std::make_unique<RecordReader>(file_, framing_);
  const RecordReader::Place place = NearestPlace(number);
  reader->GoTo(place);
  FramedRecord skipped;
  // Reads over the records between the place and the one wanted: 49 of them for record 250 from
  // place 201. If the file ends first, the caller's own Next fails.
  for (int64_t n = place.number; n < number; ++n)
    if (!reader->Next(skipped)) break;
  return reader;
}

void RecordSource::Copy(const FramedRecord& framed, int64_t expected, ViewRecord& record) {
  record.number = framed.number;
  record.offset = framed.offset;
  record.data_offset = framed.data_offset;
  // The bytes are copied because Fetch's reader goes away when it returns, while the record lives
  // on.
  record.data.assign(framed.data, framed.data + framed.length);
  record.status = framed.status;
  // A truncated record of 50 bytes where 80 are expected lacks 30; an expected length below the
  // actual one gives 0.
  record.missing = framed.status == RecordStatus::kTruncated ? std::max<int64_t>(expected - framed.length, 0) : 0;
}

bool RecordSource::Fetch(int64_t number, ViewRecord& record, std::string& error) {
  if (number < 1 || (CountDone() && number > Count())) {
    error = "there is no record " + std::to_string(number);
    return false;
  }
  std::unique_ptr<RecordReader> reader;
  if (stride_ > 0) {
    // Just this record's bytes.
    const int64_t start = area_begin_ + (number - 1) * stride_;
    reader = std::make_unique<RecordReader>(file_, framing_, ByteRange{start, start + 1, number});
  } else {
    reader = ReaderAt(number);
  }
  FramedRecord framed;
  // The number is compared as well, so a reader standing elsewhere cannot pass off another record.
  // At a plain end of file StopText is empty and the message gives no reason.
  if (!reader->Next(framed) || framed.number != number) {
    const std::string why = StopText(*reader);
    error = "there is no record " + std::to_string(number) + (why.empty() ? "" : ": " + why);
    return false;
  }
  Copy(framed, expected_, record);
  return true;
}

int64_t RecordSource::NumberAt(int64_t offset, std::string& error) {
  if (offset < area_begin_ || offset >= area_end_) {
    error = "offset " + std::to_string(offset) + " holds no record (the file's records lie in " +
            std::to_string(area_begin_) + " to " + std::to_string(area_end_ - 1) + ")";
    return 0;
  }
  // With the area starting at 10 and a stride of 80, offset 175 gives 165 / 80 + 1 = 3.
  if (stride_ > 0) return (offset - area_begin_) / stride_ + 1;
  RecordReader reader(file_, framing_);
  reader.GoTo(NearestPlaceByOffset(offset));
  FramedRecord framed;
  while (reader.Next(framed)) {
    if (offset < framed.offset) return framed.number;  // a block descriptor before this record
    if (offset < framed.offset + framed.file_bytes) return framed.number;
  }
  // Reached when the reader stops before it gets to the offset.
  error = "offset " + std::to_string(offset) + " lies in no record";
  return 0;
}

std::vector<std::string> OpeningNotes(const RecordSource& source) {
  std::vector<std::string> notes;
  const int64_t size = source.File().Size();
  const int64_t stride = FixedRecordStride(source.Framing());
  // Header and trailer do not count towards the records: an area of 250 bytes at stride 100 leaves
  // 50 over, so 50 are missing.
  const int64_t area = size - source.Framing().header_bytes - source.Framing().trailer_bytes;
  if (stride > 0 && area > 0 && area % stride != 0)
    notes.push_back("the file's size, " + std::to_string(size) + " bytes, is not a multiple of the record length " +
                    std::to_string(stride) + ": the last record is truncated (" +
                    std::to_string(stride - area % stride) + " bytes missing)");
  return notes;
}
