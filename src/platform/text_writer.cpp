// Text files written from the start or appended to, through a buffer.
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/dos_files.h"
#include "platform/file_handles.h"
#include "platform/host_calls.h"

namespace dos {

namespace {
constexpr std::size_t kWriteBufferSize = 64 * 1024;
}  // namespace

struct TextWriter::Impl {
  int fd = -1;
  // The text not yet written. It goes out in one piece once it reaches
  // kWriteBufferSize.
  ByteRun buffer;
  int16_t err = 0;

  int16_t DrainBuffer() {
    if (!buffer.Empty() && err == 0) err = WriteAll(fd, buffer.Data(), buffer.Size(), -1);
    buffer.Clear();
    return err;
  }

  int16_t Append(std::string_view text, bool line_end) {
    if (fd < 0) return err ? err : kErrOther;
    if (err) return err;
    const std::size_t used = buffer.Size();
    buffer.Resize(used + text.size() + (line_end ? 2 : 0));
    char* at = buffer.Data() + used;
    if (!text.empty()) std::memcpy(at, text.data(), text.size());
    if (line_end) {
      at[text.size()] = '\r';
      at[text.size() + 1] = '\n';
    }
    if (buffer.Size() >= kWriteBufferSize) return DrainBuffer();
    return 0;
  }
};

TextWriter::TextWriter() : impl_(std::make_unique<Impl>()) {}
TextWriter::~TextWriter() { Close(); }

int16_t TextWriter::Open(const std::string& dosname, bool append) {
  Close();
  impl_->err = 0;
  names::ResolvedName r = names::ResolveName(dosname);
  if (r.err) return r.err;
  if (!r.parent_exists) return kErrPathNotFound;
  int fd = -1;
  ActiveStage stage;
  if (FindActiveStage(r.host_path, stage) && !stage.temp_path.empty()) {
    // The new text of a file being replaced; it must still be the file the
    // stage made.
    fd = host::Open(stage.temp_path.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return ErrorFromErrno(errno);
    struct stat st;
    int16_t e = 0;
    if (host::FStat(fd, &st) != 0)
      e = ErrorFromErrno(errno);
    else if (st.st_dev != stage.device || st.st_ino != stage.inode)
      e = kErrAccessDenied;
    else if (!append && host::Truncate(fd, 0) != 0)
      e = ErrorFromErrno(errno);
    if (e != 0) {
      host::Close(fd);
      return e;
    }
  } else {
    // Non-blocking only for the open itself, so a pipe without a reader
    // fails instead of hanging.
    fd = host::Open(r.host_path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | (append ? O_APPEND : O_TRUNC),
                    0666);
    if (fd < 0) return OpenFailureError(errno, r);
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  }
  impl_->fd = fd;
  impl_->buffer.Clear();
  // A full buffer and a line of the largest piece the listing copies fit
  // without a move.
  impl_->buffer.Reserve(2 * kWriteBufferSize + 2);
  return 0;
}

bool TextWriter::IsOpen() const { return impl_->fd >= 0; }

int16_t TextWriter::Write(const std::string& text) { return impl_->Append(text, false); }
int16_t TextWriter::WriteLine(const std::string& text) { return impl_->Append(text, true); }
int16_t TextWriter::WriteView(std::string_view text) { return impl_->Append(text, false); }
int16_t TextWriter::WriteLineView(std::string_view text) { return impl_->Append(text, true); }

int16_t TextWriter::Flush() {
  if (impl_->fd < 0) return impl_->err ? impl_->err : kErrOther;
  return impl_->DrainBuffer();
}

int16_t TextWriter::Close() {
  if (impl_->fd < 0) return impl_->err;
  impl_->DrainBuffer();
  if (host::Close(impl_->fd) != 0 && impl_->err == 0) impl_->err = ErrorFromErrno(errno);
  impl_->fd = -1;
  impl_->buffer.Release();
  return impl_->err;
}

int16_t TextWriter::Error() const { return impl_->err; }

}  // namespace dos
