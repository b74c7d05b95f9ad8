// The records of one data file for the viewer, by number and by byte
// offset: a fixed-length file is reckoned (record N starts at the header
// plus N-1 strides), a variable-length or line file is counted by a
// background thread that keeps every 1024th record's place (every 2048th,
// 4096th... once the index would grow past 65,536 places), so that going
// to a record reads from the nearest kept place on. Only the records asked
// for are read; memory is bounded by the reader's window and the index.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "decode/record_reader.h"
#include "platform/data_file.h"
#include "platform/worker_thread.h"

// One record as the viewer holds it: a copy of its bytes.
struct ViewRecord {
  int64_t number = 0;       // 1-based; 0 when there is none
  int64_t offset = 0;       // of its first byte in the file (descriptor or prefix included)
  int64_t data_offset = 0;  // of its first data byte
  std::vector<uint8_t> data;
  RecordStatus status = RecordStatus::kOk;
  int64_t missing = 0;      // a truncated record: the bytes it lacks of its length
};

class RecordSource {
 public:
  // FILE must stay open while the source is used. EXPECTED is the length a
  // record should have (the layout's), for the missing bytes of a short one.
  // The index keeps every EVERY-th record's place, at most MOST places.
  struct IndexShape {
    int64_t every = 1024;
    std::size_t most = 65536;
  };
  RecordSource(const dos::DataFile& file, const FramingOptions& framing, int64_t expected)
      : RecordSource(file, framing, expected, IndexShape()) {}
  RecordSource(const dos::DataFile& file, const FramingOptions& framing, int64_t expected, IndexShape shape);
  ~RecordSource();
  RecordSource(const RecordSource&) = delete;
  RecordSource& operator=(const RecordSource&) = delete;

  // Starts counting a variable-length file on a worker thread; nothing to
  // do for a fixed one.
  void StartCounting();
  // Waits for the count (tests, and the end of the session).
  void WaitForCount();

  bool IsFixed() const { return stride_ > 0; }
  const dos::DataFile& File() const { return file_; }
  const FramingOptions& Framing() const { return framing_; }
  // The records known so far; the whole count once CountDone().
  int64_t Count() const { return count_.load(); }
  bool CountDone() const { return done_.load(); }
  // Bytes counted so far, for the progress shown.
  int64_t CountedBytes() const { return counted_bytes_.load(); }
  // Why the count ended before the end of the file ("" when it did not).
  std::string CountStop() const;

  // Record NUMBER; false with error set when there is none.
  bool Fetch(int64_t number, ViewRecord& record, std::string& error);
  // The number of the record that holds file offset OFFSET; 0 with error
  // set when none does.
  int64_t NumberAt(int64_t offset, std::string& error);
  // A reader whose next record is record NUMBER (or the end).
  std::unique_ptr<RecordReader> ReaderAt(int64_t number);

  // Places kept so far (for tests of the index).
  std::size_t PlaceCount() const;

 private:
  void CountRecords(std::atomic<bool>& cancel);
  void KeepPlace(const RecordReader::Place& place);
  RecordReader::Place NearestPlace(int64_t number) const;
  RecordReader::Place NearestPlaceByOffset(int64_t offset) const;
  static void Copy(const FramedRecord& framed, int64_t expected, ViewRecord& record);

  const dos::DataFile& file_;
  FramingOptions framing_;
  int64_t expected_;
  int64_t stride_;
  int64_t area_begin_ = 0;
  int64_t area_end_ = 0;
  std::atomic<int64_t> count_{0};
  std::atomic<int64_t> counted_bytes_{0};
  std::atomic<bool> done_{false};
  std::atomic<bool> cancel_{false};
  mutable std::mutex mutex_;
  std::vector<RecordReader::Place> places_;  // record 1, 1 + every_, 1 + 2 * every_, ...
  int64_t every_;
  std::size_t most_;
  std::string stop_;
  worker::Thread counter_;
};

// What is wrong with the file as a whole, as far as its size and framing
// tell before any record is read: a fixed-length file whose size is not a
// whole number of records. (The decoder's diagnosis of copybook and file
// adds its findings here once it gives them as lines.)
std::vector<std::string> OpeningNotes(const RecordSource& source);
