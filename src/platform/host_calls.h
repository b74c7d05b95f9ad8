// The host file-system calls of the platform layer, each retried when the
// host interrupts it and counted for fault injection. Internal to the
// platform layer.
#pragma once

#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>

namespace host {

// Each returns what the system call returns, with errno set on failure. A
// call interrupted by a signal (EINTR) is made again; a read or write of a
// regular file that the host reports as temporarily impossible (EAGAIN) is
// made again a bounded number of times.
int Open(const char* path, int flags, mode_t mode = 0);
ssize_t Read(int fd, void* buf, std::size_t n);
ssize_t PRead(int fd, void* buf, std::size_t n, off_t offset);
ssize_t Write(int fd, const void* buf, std::size_t n);
ssize_t PWrite(int fd, const void* buf, std::size_t n, off_t offset);
// Writes all n bytes at the current position (offset < 0) or at offset,
// write after write. Returns 0 or the error number of the failure; a write
// that takes no bytes is ENOSPC.
int WriteAll(int fd, const void* buf, std::size_t n, off_t offset = -1);
off_t Seek(int fd, off_t offset, int whence);
// A close that the host interrupts has still released the descriptor, so it
// counts as done.
int Close(int fd);
int Unlink(const char* path);
int Rename(const char* from, const char* to);
int Truncate(int fd, off_t length);
int Lock(int fd, int operation);
int Stat(const char* path, struct stat* st);
int LStat(const char* path, struct stat* st);
int FStat(int fd, struct stat* st);
int Access(const char* path, int mode);
// The current directory, or false with errno set.
bool CurrentDirectory(std::string& dir);
DIR* OpenDirectory(const char* path);
// The next entry, or nullptr at the end (errno 0) or on a failure (errno set).
dirent* ReadDirectory(DIR* dir);
void CloseDirectory(DIR* dir);

}  // namespace host
