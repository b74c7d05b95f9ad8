// The queue of details: memory, a scratch file behind it, and the window
// through which the file is read back.
#include "report/details_queue.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/dos_files.h"

DetailsQueue::DetailsQueue(std::string scratch_file_name, std::size_t memory_bytes)
    : scratch_name_(std::move(scratch_file_name)), memory_bytes_(memory_bytes) {}

void DetailsQueue::Fail(int16_t error) {
  if (error_ == 0) error_ = error;
  memory_.clear();
  memory_at_ = window_at_ = window_end_ = in_file_ = 0;
}

void DetailsQueue::Push(std::string_view record) {
  if (error_ != 0) return;
  // What has been read goes once it is most of what memory holds.
  if (memory_at_ > 0 && memory_at_ >= memory_.size() / 2) {
    memory_.erase(0, memory_at_);
    memory_at_ = 0;
  }
  memory_.append(record);
  if (memory_.size() - memory_at_ >= memory_bytes_ && !scratch_name_.empty()) Spill();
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
    if (DetailsStore::RecordSize(held) != 0) return true;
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

EntryDetails DetailsQueue::Pop() {
  if (error_ != 0) return {};
  // The records in the file came before those in memory.
  if (window_at_ < window_end_ || in_file_ > 0) {
    if (!ReadableFromFile()) return {};
    const std::string_view held = std::string_view(window_).substr(window_at_, window_end_ - window_at_);
    const std::size_t size = DetailsStore::RecordSize(held);
    window_at_ += size;
    return DetailsStore::DecodeRecord(held.substr(0, size));
  }
  const std::string_view held = std::string_view(memory_).substr(memory_at_);
  const std::size_t size = DetailsStore::RecordSize(held);
  if (size == 0) return {};
  memory_at_ += size;
  return DetailsStore::DecodeRecord(held.substr(0, size));
}
