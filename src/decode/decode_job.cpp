// The decoding run: each file framed and decoded, on threads for records of
// one fixed length, the output written in record order, every record and
// every byte accounted for in the summary.
#include "decode/decode_job.h"

#include <algorithm>
#include <cstdio>

#include "common/number_text.h"
#include "decode/ordered_chunks.h"
#include "decode/record_writers.h"
#include "platform/dos_files.h"
#include "platform/progress_line.h"

namespace {

// Records per chunk of a threaded run, in bytes: few enough that a chunk's
// window and output (some four times the input as JSON Lines) stay in the
// core's own cache while a thread decodes it, enough that what each chunk
// costs besides (a read, a write, a hand-over) is lost in its records.
constexpr int64_t kChunkBytes = int64_t{64} << 10;
// The memory the chunks in flight may take, and what one chunk takes of it
// at most: its output, up to twice its size while a buffer grows, and its
// window. Within it each thread keeps up to kMostResults chunks, and
// chunks of very long records run on fewer threads.
constexpr int64_t kChunksInFlightBytes = int64_t{40} << 20;
constexpr int64_t kBytesPerChunkByte = 10;
constexpr int64_t kMostResults = 8;

// How many threads to run chunks of STEP bytes on (at most THREADS), and
// how many chunks each of them keeps.
struct ChunkPlan {
  int threads = 1;
  int results = 2;
};
ChunkPlan PlanChunks(int threads, int64_t step) {
  using Runner = OrderedChunks<int>;
  const int64_t per_result = std::max<int64_t>(step * kBytesPerChunkByte, 1);
  const int64_t fewest = Runner::kFewestResults;
  ChunkPlan plan;
  plan.threads = static_cast<int>(
      std::clamp<int64_t>(kChunksInFlightBytes / (per_result * fewest), 1, std::max(threads, 1)));
  plan.results = static_cast<int>(
      std::clamp<int64_t>(kChunksInFlightBytes / (per_result * plan.threads), fewest, kMostResults));
  return plan;
}

// A sequential run writes its buffers out beyond this size.
constexpr std::size_t kFlushBytes = std::size_t{1} << 20;
// Bytes of a bad record shown in hex.
constexpr int64_t kBadRecordHexBytes = 16;
constexpr double kProgressSeconds = 0.25;

std::string Count(int64_t n) { return number_text::GroupThousands(n); }

const char* RecordStatusText(RecordStatus status) {
  switch (status) {
    case RecordStatus::kOk: return "";
    case RecordStatus::kTruncated: return "the last record is shorter than its length";
    case RecordStatus::kLengthOutOfRange: return "its descriptor's length is out of range";
    case RecordStatus::kInconsistentBlock: return "the bytes of its block hold no whole record";
    case RecordStatus::kLineTooLong: return "the line is longer than the record";
  }
  return "";
}

const char* StopText(StopReason reason) {
  switch (reason) {
    case StopReason::kEnd: return "";
    case StopReason::kBadDescriptor: return "a descriptor word that cannot be followed";
    case StopReason::kUnframable: return "a record whose length cannot be known";
    case StopReason::kReadError: return "the file could not be read";
    case StopReason::kFileShrank: return "the file ended before its size";
  }
  return "";
}

}  // namespace

std::string BadRecordLine(const std::string& file, int64_t number, int64_t offset, const uint8_t* data,
                          int64_t length, const std::string& reason) {
  std::string line = "karto: " + file + ": record " + Count(number) + " at offset " + Count(offset) +
                     " left out: " + reason;
  if (data != nullptr && length > 0) {
    line += " [";
    record_text::AppendHex(line, data, std::min(length, kBadRecordHexBytes));
    line += ']';
  }
  return line;
}

// What a thread keeps from one range of records to the next: its decoder
// and its reader, whose window it refills.
struct DecodeJob::Lane {
  std::unique_ptr<RecordDecoder> decoder;
  std::unique_ptr<RecordReader> reader;
};

// What one range of records leaves: its output, its messages and counts.
struct DecodeJob::Chunk {
  std::vector<std::string> buffers;
  std::vector<std::string> messages;
  DecodeTotals totals;
  int64_t skip_left = 0;
  int64_t count_left = -1;
  bool stop_run = false;
  StopReason stop = StopReason::kEnd;
  int64_t stop_offset = 0;
  int16_t read_error = 0;

  // Empties the chunk for the next range; the buffers keep their memory.
  void Reset(std::size_t outputs) {
    buffers.resize(outputs);
    for (std::string& b : buffers) b.clear();
    messages.clear();
    totals = DecodeTotals{};
    stop_run = false;
    stop = StopReason::kEnd;
    stop_offset = 0;
    read_error = 0;
  }
};

DecodeJob::DecodeJob(const RecordDecoder& decoder, const CodePage& page, const DecodeRunSettings& settings,
                     std::vector<dos::DataOutput*> outputs)
    : decoder_(decoder), page_(page), settings_(settings), outputs_(std::move(outputs)) {}

int DecodeJob::Run(const std::vector<std::unique_ptr<dos::DataFile>>& files) {
  for (const auto& file : files) total_bytes_ += file->Size();
  started_ = progress_line::MonotonicSeconds();
  for (const auto& file : files) {
    const DecodeTotals before = totals_;
    DecodeFile(*file);
    bytes_before_file_ += file->Size();
    if (settings_.progress) progress_line::Clear();
    if (!settings_.quiet) WriteSummary(*file, before);
    if (totals_.stopped) break;
  }
  if (write_error_ != 0) return write_error_;
  if (read_error_ != 0) return read_error_;
  return bad_data_ ? decode_exit::kBadData : decode_exit::kClean;
}

void DecodeJob::DecodeFile(const dos::DataFile& file) {
  const FramingOptions& framing = settings_.framing;
  const bool fixed = FixedRecordStride(framing) > 0;
  ByteRange whole{0, file.Size(), 1};
  if (fixed && settings_.has_byte_range) {
    std::string error;
    FixedByteRange(framing, file.Size(), settings_.range_start, settings_.range_end, whole, error);
  } else if (fixed && (settings_.skip > 0 || settings_.count >= 0)) {
    whole = FixedRecordRange(framing, file.Size(), settings_.skip, settings_.count);
  }
  if (!fixed || settings_.threads <= 1 || settings_.max_errors >= 0) {
    DecodeInOrder(file, fixed ? &whole : nullptr);
    return;
  }
  std::vector<ByteRange> ranges;
  const int64_t stride = FixedRecordStride(framing);
  const int64_t step = std::max<int64_t>(1, kChunkBytes / stride) * stride;
  for (int64_t begin = whole.begin; begin < whole.end; begin += step)
    ranges.push_back({begin, std::min(whole.end, begin + step), 0});
  if (ranges.empty()) ranges.push_back(whole);
  const ChunkPlan plan = PlanChunks(settings_.threads, step);
  DecodeInChunks(file, ranges, plan.threads, plan.results);
}

void DecodeJob::DecodeRange(const dos::DataFile& file, const ByteRange* range, Lane& lane, Chunk& chunk,
                            bool sequential) {
  // A thread's decoder and reader go on to its next range, the reader with
  // its window, so that memory is not allocated and faulted in per chunk.
  if (!lane.decoder) lane.decoder = std::make_unique<RecordDecoder>(decoder_);
  if (range == nullptr)
    lane.reader = std::make_unique<RecordReader>(file, settings_.framing);
  else if (lane.reader && &lane.reader->File() == &file)
    lane.reader->Restart(*range);
  else
    lane.reader = std::make_unique<RecordReader>(file, settings_.framing, *range);
  RecordReader& reader = *lane.reader;
  RecordDecoder& decoder = *lane.decoder;
  DecodeTotals& t = chunk.totals;
  // Records framed well but left out by the decoder: their bytes move from
  // the records read to those left out.
  int64_t moved_bytes = 0, moved_records = 0;
  FramedRecord record;
  while (reader.Next(record)) {
    ++t.records;
    if (chunk.skip_left > 0 || chunk.count_left == 0) {
      if (chunk.skip_left > 0) --chunk.skip_left;
      ++t.skipped;
      continue;
    }
    if (chunk.count_left > 0) --chunk.count_left;
    if (record.status != RecordStatus::kOk) {
      ++t.left_out;
      NoteBadRecord(file, record, RecordStatusText(record.status), chunk.messages);
    } else {
      const RecordOutcome& outcome =
          decoder.Decode(record.data, record.length, record.number, record.data_offset, chunk.buffers);
      t.empty_fields += outcome.empty_fields;
      switch (outcome.status) {
        case DecodeStatus::kClean: ++t.decoded; break;
        case DecodeStatus::kFieldErrors: ++t.decoded; ++t.with_errors; break;
        case DecodeStatus::kBad:
          ++t.left_out;
          NoteBadRecord(file, record, outcome.reason, chunk.messages);
          break;
        case DecodeStatus::kUnmatched: ++t.unmatched; break;
      }
      if (outcome.status == DecodeStatus::kBad || outcome.status == DecodeStatus::kUnmatched) {
        moved_bytes += record.file_bytes;
        ++moved_records;
      }
    }
    if (!sequential) continue;
    if ((record.number & 4095) == 0) ShowProgress(record.offset);
    if (settings_.max_errors >= 0 && t.with_errors + t.left_out >= settings_.max_errors) {
      chunk.stop_run = true;
      break;
    }
    if (chunk.buffers.front().size() >= kFlushBytes || chunk.messages.size() > 64) {
      if (!TakeChunk(file, chunk)) return;
    }
  }
  t.bytes = reader.Account();
  t.bytes.MoveToBad(moved_bytes, moved_records);
  chunk.stop = reader.Stop();
  chunk.stop_offset = reader.StopOffset();
  chunk.read_error = reader.ReadError();
}

void DecodeJob::DecodeInOrder(const dos::DataFile& file, const ByteRange* range) {
  in_order_ = true;
  Lane lane;
  Chunk chunk;
  chunk.Reset(outputs_.size());
  // A fixed range already leaves the records that --skip and --count pass over.
  chunk.skip_left = range != nullptr ? 0 : settings_.skip;
  chunk.count_left = range != nullptr ? -1 : settings_.count;
  DecodeRange(file, range, lane, chunk, true);
  TakeChunk(file, chunk);
  if (chunk.stop_run) totals_.stopped = true;
}

void DecodeJob::DecodeInChunks(const dos::DataFile& file, const std::vector<ByteRange>& ranges, int threads,
                              int results) {
  in_order_ = false;
  // One hint for the whole part of the file, rather than one per chunk from
  // every thread.
  file.AdviseSequential(ranges.front().begin, ranges.back().end - ranges.front().begin);
  std::vector<Lane> lanes(static_cast<std::size_t>(threads));
  OrderedChunks<Chunk>::Run(
      static_cast<int64_t>(ranges.size()), threads, results,
      [&](int64_t n, int thread, Chunk& chunk) {
        chunk.Reset(outputs_.size());
        chunk.count_left = -1;
        DecodeRange(file, &ranges[static_cast<std::size_t>(n)], lanes[static_cast<std::size_t>(thread)], chunk, false);
      },
      [&](int64_t, Chunk& chunk) { return TakeChunk(file, chunk); });
}

// Adds what a chunk did to the run: its messages, output, counts and bytes;
// its buffers and counts are emptied. False when the run cannot go on.
bool DecodeJob::TakeChunk(const dos::DataFile& file, Chunk& chunk) {
  for (const std::string& line : chunk.messages) {
    if (settings_.progress) progress_line::Clear();
    console::WriteErrorLine(line);
  }
  chunk.messages.clear();
  if (write_error_ == 0) write_error_ = WriteOutputs(chunk.buffers);
  DecodeTotals& t = chunk.totals;
  totals_.records += t.records;
  totals_.decoded += t.decoded;
  totals_.with_errors += t.with_errors;
  totals_.left_out += t.left_out;
  totals_.unmatched += t.unmatched;
  totals_.skipped += t.skipped;
  totals_.empty_fields += t.empty_fields;
  totals_.bytes.Add(t.bytes);
  if (t.with_errors + t.left_out > 0) bad_data_ = true;
  t = DecodeTotals{};
  if (chunk.stop != StopReason::kEnd) {
    if (chunk.stop == StopReason::kReadError) {
      read_error_ = chunk.read_error;
      console::WriteErrorLine("karto: " + file.Path() + ": " + dos::ErrorText(chunk.read_error));
    } else {
      console::WriteErrorLine("karto: " + file.Path() + ": stopped at offset " + Count(chunk.stop_offset) + ": " +
                              StopText(chunk.stop));
      bad_data_ = true;
    }
    totals_.stopped = true;
    chunk.stop = StopReason::kEnd;
  }
  // A sequential run shows its progress by the offset of its records.
  if (!in_order_) ShowProgress(totals_.bytes.Total() - bytes_before_file_);
  return write_error_ == 0 && !totals_.stopped;
}

int16_t DecodeJob::WriteOutputs(std::vector<std::string>& buffers) {
  for (std::size_t i = 0; i < buffers.size() && i < outputs_.size(); ++i) {
    if (buffers[i].empty()) continue;
    if (int16_t e = outputs_[i]->Write(buffers[i].data(), buffers[i].size())) {
      failed_output_ = i;
      return e;
    }
    buffers[i].clear();
  }
  return 0;
}

void DecodeJob::NoteBadRecord(const dos::DataFile& file, const FramedRecord& record, const std::string& reason,
                              std::vector<std::string>& messages) const {
  messages.push_back(BadRecordLine(file.Path(), record.number, record.offset, record.data, record.length, reason));
}

void DecodeJob::ShowProgress(int64_t done_bytes) {
  if (!settings_.progress || total_bytes_ <= 0) return;
  const double now = progress_line::MonotonicSeconds();
  if (now - last_drawn_ < kProgressSeconds) return;
  last_drawn_ = now;
  const int64_t done = bytes_before_file_ + done_bytes;
  const double elapsed = std::max(now - started_, 1e-6);
  const double share = static_cast<double>(done) / static_cast<double>(total_bytes_);
  const int filled = static_cast<int>(share * 30);
  std::string bar(static_cast<std::size_t>(std::clamp(filled, 0, 30)), '#');
  bar.resize(30, '.');
  char text[160];
  const double rate = static_cast<double>(totals_.records) / elapsed;
  const double left = share > 0 ? elapsed * (1 - share) / share : 0;
  std::snprintf(text, sizeof text, "[%s] %3d%%  %s of %s MB  %.0f records/s  %.0f s left", bar.c_str(),
                static_cast<int>(share * 100), Count(done >> 20).c_str(), Count(total_bytes_ >> 20).c_str(), rate,
                left);
  progress_line::Draw(text);
}

void DecodeJob::WriteSummary(const dos::DataFile& file, const DecodeTotals& before) const {
  const DecodeTotals& t = totals_;
  const int64_t records = t.records - before.records;
  const int64_t decoded = t.decoded - before.decoded;
  const int64_t with_errors = t.with_errors - before.with_errors;
  const int64_t left_out = t.left_out - before.left_out;
  const int64_t unmatched = t.unmatched - before.unmatched;
  const int64_t skipped = t.skipped - before.skipped;
  std::string line = "karto: " + file.Path() + ": " + Count(records) + " records read, " + Count(decoded) +
                     " decoded (" + Count(with_errors) + " with errors), " + Count(left_out) + " left out";
  if (unmatched > 0) line += ", " + Count(unmatched) + " matching no --select";
  if (skipped > 0) line += ", " + Count(skipped) + " skipped";
  console::WriteErrorLine(line);
  const ByteAccount& bytes = t.bytes;
  const ByteAccount& earlier = before.bytes;
  const int64_t in_records = bytes.good_records - earlier.good_records;
  const int64_t in_bad = bytes.bad_records - earlier.bad_records;
  const int64_t other = (bytes.header_trailer - earlier.header_trailer) +
                        (bytes.block_descriptors - earlier.block_descriptors) + (bytes.padding - earlier.padding);
  const int64_t unread = bytes.unread - earlier.unread;
  const int64_t outside = file.Size() - (bytes.Total() - earlier.Total());
  std::string sum = "karto: " + file.Path() + ": " + Count(file.Size()) + " bytes = " + Count(in_records) +
                    " in records read + " + Count(in_bad) + " in records left out + " + Count(other) +
                    " in headers, trailers, block descriptors and padding";
  if (unread > 0) sum += " + " + Count(unread) + " not read after the stop";
  if (outside > 0) sum += " + " + Count(outside) + " outside the records asked for";
  console::WriteErrorLine(sum);
}
