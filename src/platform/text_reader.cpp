// Text files read line by line, or piece by piece for long lines.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstring>

#include "platform/dos_files.h"
#include "platform/file_handles.h"
#include "platform/host_calls.h"

namespace dos {

namespace {
constexpr std::size_t kReadBufferSize = 64 * 1024;
}  // namespace

struct TextReader::Impl {
  int fd = -1;
  std::string buffer;
  std::size_t position = 0;
  std::size_t length = 0;
  bool reached_end = false;  // the host reported the end of the file
  int16_t err = 0;           // a read failure not yet handed to the caller
  bool line_was_cut = false;
  std::string skipped;       // the part of a long line that ReadLine drops
  std::string line_copy;     // a line of ReadLineView that the buffer does not hold whole
  std::string piece_copy;    // the same for a piece of ReadPieceView

  // A line whose end is among the first limit bytes of the buffer: taken
  // into line without its end (LF or CR LF), pointing into the buffer.
  // False, with nothing taken, when the buffer holds no such line.
  bool TakeBufferedLine(std::size_t limit, std::string_view& line) {
    const char* start = buffer.data() + position;
    const void* nl = std::memchr(start, '\n', std::min(length - position, limit));
    if (nl == nullptr) return false;
    std::size_t n = static_cast<std::size_t>(static_cast<const char*>(nl) - start);
    position += n + 1;
    if (n > 0 && start[n - 1] == '\r') --n;
    line = std::string_view(start, n);
    return true;
  }

  // Makes bytes available; false at the end of the file or on a failure.
  bool FillBuffer() {
    if (position < length) return true;
    if (reached_end || err) return false;
    const ssize_t n = host::Read(fd, buffer.data(), buffer.size());
    if (n < 0) {
      err = ErrorFromErrno(errno);
      if (err == kErrFileNotFound || err == kErrOther) err = kErrDeviceIo;
      return false;
    }
    position = 0;
    length = static_cast<std::size_t>(n);
    if (n == 0) reached_end = true;
    return n > 0;
  }

  // The pending failure, handed over once; after it the file is at its end.
  int16_t TakeError() {
    const int16_t e = err;
    err = 0;
    reached_end = true;
    return e;
  }
};

TextReader::TextReader() : impl_(std::make_unique<Impl>()) {}
TextReader::~TextReader() { Close(); }

int16_t TextReader::Open(const std::string& dosname) {
  Close();
  // Only an ordinary file is a text source; opening a pipe or a device could
  // block or disturb it.
  names::ResolvedName r;
  struct stat st;
  if (const int16_t e = ResolveExistingFile(dosname, r, st)) return e;
  const int fd = host::Open(r.host_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return OpenFailureError(errno, r);
  if (host::FStat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int16_t e = S_ISREG(st.st_mode) ? ErrorFromErrno(errno) : kErrAccessDenied;
    host::Close(fd);
    return e ? e : kErrAccessDenied;
  }
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  impl_->fd = fd;
  impl_->buffer.resize(kReadBufferSize);
  impl_->position = impl_->length = 0;
  impl_->reached_end = false;
  impl_->err = 0;
  impl_->line_was_cut = false;
  return 0;
}

bool TextReader::IsOpen() const { return impl_->fd >= 0; }

bool TextReader::IsAtEnd() {
  if (impl_->fd < 0) return true;
  if (impl_->FillBuffer()) return false;
  // A pending failure is not the end: ReadLine reports it first.
  return impl_->err == 0;
}

int16_t TextReader::ReadPiece(std::string& piece, std::size_t max_bytes, bool& line_ended) {
  piece.clear();
  line_ended = false;
  if (impl_->fd < 0 || max_bytes < 2) return kErrOther;
  if (!impl_->FillBuffer()) return impl_->err ? impl_->TakeError() : kErrOther;  // past the end
  for (;;) {
    const char* start = impl_->buffer.data() + impl_->position;
    const std::size_t avail = impl_->length - impl_->position;
    const std::size_t room = max_bytes - piece.size();
    // The line end may stand right after a full piece.
    const void* nl = std::memchr(start, '\n', std::min(avail, room + 1));
    if (nl) {
      const std::size_t n = static_cast<std::size_t>(static_cast<const char*>(nl) - start);
      piece.append(start, n);
      impl_->position += n + 1;
      if (!piece.empty() && piece.back() == '\r') piece.pop_back();
      line_ended = true;
      return 0;
    }
    const std::size_t k = std::min(avail, room);
    piece.append(start, k);
    impl_->position += k;
    if (piece.size() == max_bytes) {
      // A CR at the edge may belong to a CR LF: it goes with the next piece.
      if (piece.back() == '\r') {
        piece.pop_back();
        --impl_->position;
      }
      return 0;
    }
    if (!impl_->FillBuffer()) {
      if (impl_->err) return impl_->TakeError();
      line_ended = true;  // the last line had no end
      return 0;
    }
  }
}

int16_t TextReader::ReadPieceView(std::string_view& piece, std::size_t max_bytes, bool& line_ended) {
  Impl& r = *impl_;
  if (r.fd >= 0 && max_bytes >= 2 && r.FillBuffer()) {
    // The piece ReadPiece would give, where the buffer holds it whole.
    if (r.TakeBufferedLine(max_bytes + 1, piece)) {
      line_ended = true;
      return 0;
    }
    const char* start = r.buffer.data() + r.position;
    const std::size_t avail = r.length - r.position;
    if (avail >= max_bytes) {
      // A full piece; a CR at its edge goes with the next one.
      std::size_t n = max_bytes;
      if (start[n - 1] == '\r') --n;
      r.position += n;
      line_ended = false;
      piece = std::string_view(start, n);
      return 0;
    }
  }
  // Across the end of the buffer, at the end of the file or on a failure.
  const int16_t e = ReadPiece(r.piece_copy, max_bytes, line_ended);
  piece = r.piece_copy;
  return e;
}

int16_t TextReader::ReadLine(std::string& line) {
  impl_->line_was_cut = false;
  bool line_ended = false;
  if (const int16_t e = ReadPiece(line, kMaxLineLength, line_ended)) {
    line.clear();
    return e;
  }
  while (!line_ended) {
    if (const int16_t e = ReadPiece(impl_->skipped, kReadBufferSize, line_ended)) {
      line.clear();
      return e;
    }
    if (!impl_->skipped.empty()) impl_->line_was_cut = true;
  }
  impl_->skipped.clear();
  return 0;
}

int16_t TextReader::ReadLineView(std::string_view& line) {
  Impl& r = *impl_;
  // The buffer is shorter than the longest line, so a line it holds whole
  // is never cut.
  if (r.fd >= 0 && r.FillBuffer() && r.TakeBufferedLine(std::string_view::npos, line)) {
    r.line_was_cut = false;
    return 0;
  }
  // Across the end of the buffer, at the end of the file or on a failure.
  const int16_t e = ReadLine(r.line_copy);
  line = r.line_copy;
  return e;
}

bool TextReader::LastLineWasCut() const { return impl_->line_was_cut; }

int16_t TextReader::Rewind() {
  if (impl_->fd < 0) return kErrOther;
  if (host::Seek(impl_->fd, 0, SEEK_SET) < 0) return ErrorFromErrno(errno);
  impl_->position = impl_->length = 0;
  impl_->reached_end = false;
  impl_->err = 0;
  impl_->line_was_cut = false;
  return 0;
}

void TextReader::Close() {
  if (impl_->fd >= 0) host::Close(impl_->fd);
  impl_->fd = -1;
  impl_->buffer.clear();
  impl_->buffer.shrink_to_fit();
  impl_->skipped.clear();
  impl_->skipped.shrink_to_fit();
  impl_->line_copy.clear();
  impl_->line_copy.shrink_to_fit();
  impl_->piece_copy.clear();
  impl_->piece_copy.shrink_to_fit();
  impl_->position = impl_->length = 0;
}

}  // namespace dos
