// The queue of details: memory, a scratch file behind it, and the window
// through which the file is read back; and the encoding of one record.
#include "report/details_queue.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <utility>

#include "platform/dos_files.h"

namespace {

// The fixed part of a record; its texts follow it in the same order.
struct Header {
  uint16_t line_length, picture_length, usage_length, depending_length;
  uint32_t values_length;
  int32_t occurs_min, occurs_max;
  uint8_t has_occurs, sync, unused[2];
};
static_assert(sizeof(Header) == 24 && std::is_trivially_copyable_v<Header>, "a header copied as bytes, without padding");

// The size of the record whose header starts at record.
std::size_t RecordLength(const char* record) {
  Header h;
  std::memcpy(&h, record, sizeof h);
  return sizeof h + std::size_t{h.line_length} + h.picture_length + h.usage_length + h.depending_length +
         h.values_length;
}

}  // namespace

void AppendDetailsRecord(std::string& out, const EntryDetails& details) {
  Header h{};
  const auto cut = [](std::string_view text, auto& length) {
    using Length = std::remove_reference_t<decltype(length)>;
    // A text too long for its length field is cut; no entry comes near.
    if (text.size() > static_cast<std::size_t>(static_cast<Length>(-1))) text = text.substr(0, static_cast<Length>(-1));
    length = static_cast<Length>(text.size());
    return text;
  };
  const std::string_view line = cut(details.line, h.line_length);
  const std::string_view picture = cut(details.picture, h.picture_length);
  const std::string_view usage = cut(details.usage, h.usage_length);
  const std::string_view depending_on = cut(details.depending_on, h.depending_length);
  const std::string_view values = cut(details.values, h.values_length);
  h.occurs_min = details.occurs_min;
  h.occurs_max = details.occurs_max;
  h.has_occurs = details.has_occurs ? 1 : 0;
  h.sync = details.sync ? 1 : 0;
  out.append(reinterpret_cast<const char*>(&h), sizeof h);
  out.append(line);
  out.append(picture);
  out.append(usage);
  out.append(depending_on);
  out.append(values);
}

std::size_t DetailsRecordSize(std::string_view text) {
  if (text.size() < sizeof(Header)) return 0;
  const std::size_t size = RecordLength(text.data());
  return size <= text.size() ? size : 0;
}

EntryDetails DecodeDetailsRecord(std::string_view record) {
  EntryDetails d;
  if (record.size() < sizeof(Header)) return d;
  Header h;
  std::memcpy(&h, record.data(), sizeof h);
  const char* text = record.data() + sizeof h;
  const auto take = [&text](std::size_t length) {
    const std::string_view part(text, length);
    text += length;
    return part;
  };
  d.line = take(h.line_length);
  d.picture = take(h.picture_length);
  d.usage = take(h.usage_length);
  d.depending_on = take(h.depending_length);
  d.values = take(h.values_length);
  d.occurs_min = h.occurs_min;
  d.occurs_max = h.occurs_max;
  d.has_occurs = h.has_occurs != 0;
  d.sync = h.sync != 0;
  return d;
}

DetailsQueue::DetailsQueue(std::string scratch_file_name, std::size_t memory_bytes)
    : scratch_name_(std::move(scratch_file_name)), memory_bytes_(memory_bytes) {}

void DetailsQueue::Fail(int16_t error) {
  if (error_ == 0) error_ = error;
  memory_.clear();
  memory_at_ = window_at_ = window_end_ = in_file_ = 0;
}

void DetailsQueue::Clear() {
  file_.Remove();
  error_ = 0;
  memory_.clear();
  // One very large job does not keep its memory for the next.
  if (memory_.capacity() > 2 * memory_bytes_ + 4096) std::string().swap(memory_);
  memory_at_ = window_at_ = window_end_ = in_file_ = 0;
}

void DetailsQueue::MakeRoom() {
  // What has been read goes once it is most of what memory holds.
  if (memory_at_ > 0 && memory_at_ >= memory_.size() / 2) {
    memory_.erase(0, memory_at_);
    memory_at_ = 0;
  }
}

void DetailsQueue::SpillWhenFull() {
  if (memory_.size() - memory_at_ >= memory_bytes_ && !scratch_name_.empty()) Spill();
}

void DetailsQueue::Push(std::string_view record) {
  if (error_ != 0) return;
  MakeRoom();
  memory_.append(record);
  SpillWhenFull();
}

void DetailsQueue::Push(const EntryDetails& details) {
  if (error_ != 0) return;
  MakeRoom();
  AppendDetailsRecord(memory_, details);
  SpillWhenFull();
}

void DetailsQueue::Spill() {
  if (!file_.IsOpen()) {
    if (const int16_t e = file_.Create(scratch_name_)) return Fail(e);
  }
  const std::string_view newest = std::string_view(memory_).substr(memory_at_);
  if (const int16_t e = file_.Append(newest)) return Fail(e);
  in_file_ += newest.size();
  memory_.clear();
  memory_at_ = 0;
}

bool DetailsQueue::ReadableFromFile() {
  for (;;) {
    const std::string_view held = std::string_view(window_).substr(window_at_, window_end_ - window_at_);
    if (DetailsRecordSize(held) != 0) return true;
    if (in_file_ == 0) {
      // A part of a record and nothing more: the file lost what it was given.
      if (!held.empty()) Fail(dos::kErrDeviceIo);
      return false;
    }
    // The part not yet read moves to the front, the file fills the rest.
    if (window_at_ > 0) {
      std::memmove(window_.data(), window_.data() + window_at_, held.size());
      window_end_ = held.size();
      window_at_ = 0;
    }
    const std::size_t room = std::max(memory_bytes_, std::size_t{4096});
    if (window_.size() < window_end_ + room) window_.resize(window_end_ + room);
    const std::size_t want = std::min(in_file_, window_.size() - window_end_);
    std::size_t got = 0;
    if (const int16_t e = file_.Read(window_.data() + window_end_, want, got)) {
      Fail(e);
      return false;
    }
    if (got == 0) {
      Fail(dos::kErrDeviceIo);
      return false;
    }
    window_end_ += got;
    in_file_ -= got;
  }
}

std::string_view DetailsQueue::PopRecord() {
  if (error_ != 0) return {};
  // The records in the file came before those in memory.
  if (window_at_ < window_end_ || in_file_ > 0) {
    if (!ReadableFromFile()) return {};
    const std::string_view held = std::string_view(window_).substr(window_at_, window_end_ - window_at_);
    const std::size_t size = DetailsRecordSize(held);
    window_at_ += size;
    return held.substr(0, size);
  }
  const std::string_view held = std::string_view(memory_).substr(memory_at_);
  const std::size_t size = DetailsRecordSize(held);
  if (size == 0) return {};
  memory_at_ += size;
  return held.substr(0, size);
}

EntryDetails DetailsQueue::Pop() { return DecodeDetailsRecord(PopRecord()); }
