/*
 * Implements bounded whole-file reads, temporary-then-rename writes and appends over raw POSIX
 * descriptors. AtomicFile expects open, then any number of writes, then commit or discard. The
 * first failed write sets failed_ and error_, and later writes return false at once. Commit then
 * skips sync and rename, removes the temporary and reports the saved error. The fault hook is
 * consulted before open, before each write, and before sync and rename; a true answer makes that
 * step fail with EIO.
 */
#include "base/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace base {

static FileFaultHook g_fault_hook = nullptr;

void set_file_fault_hook(FileFaultHook hook) { g_fault_hook = hook; }

// Setting errno lets an injected failure be reported through the same errno path as a real one.
static bool injected(FileStep step, const std::string& target) {
  if (g_fault_hook && g_fault_hook(step, target)) {
    errno = EIO;
    return true;
  }
  return false;
}

static void set_err(std::string* err, const std::string& what, int code) {
  if (err) *err = what + ": " + std::strerror(code);
}

// Writes everything or fails with the error number in err.
static bool write_all(int fd, std::span<const uint8_t> data, int& err) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    // An interrupted write is retried. A zero-byte write is treated as EIO so the loop cannot spin
    // forever.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      err = n < 0 ? errno : EIO;
      return false;
    }
    done += size_t(n);
  }
  return true;
}

std::optional<std::vector<uint8_t>> read_file(const std::string& host, size_t max_bytes, std::string* err) {
  int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    set_err(err, host, errno);
    return std::nullopt;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    // When fstat succeeds but the file is not regular, errno may be zero, so EISDIR is reported
    // instead.
    int e = errno ? errno : EISDIR;
    ::close(fd);
    set_err(err, host, e);
    return std::nullopt;
  }
  // A size equal to max_bytes is accepted; for example, a 5-byte file is read with a bound of 5.
  if (uint64_t(st.st_size) > max_bytes) {
    ::close(fd);
    if (err) *err = host + ": file too large";
    return std::nullopt;
  }
  std::vector<uint8_t> data(size_t(st.st_size));
  size_t got = 0;
  while (got < data.size()) {
    ssize_t n = ::read(fd, data.data() + got, data.size() - got);
    if (n < 0 && errno == EINTR) continue;
    // Reaching end of file before st_size bytes have arrived counts as EIO.
    if (n <= 0) {
      int e = n < 0 ? errno : EIO;
      ::close(fd);
      set_err(err, host, e);
      return std::nullopt;
    }
    got += size_t(n);
  }
  ::close(fd);
  return data;
}

AtomicFile::~AtomicFile() { discard(); }

bool AtomicFile::open(const std::string& host, std::string* err) {
  discard();
  target_ = host;
  // mkstemp replaces the trailing XXXXXX in place, so temp_ ends up holding the real temporary
  // name that commit and discard use. Because the temporary sits in the same folder as the target,
  // the rename stays within one file system.
  temp_ = host + ".tmpXXXXXX";
  fd_ = injected(FileStep::Open, host) ? -1 : ::mkstemp(temp_.data());
  if (fd_ < 0) {
    set_err(err, host, errno);
    temp_.clear();
    return false;
  }
  // mkstemp creates 0600; give the file the usual permissions.
  mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd_, 0666 & ~mask);
  failed_ = false;
  error_ = 0;
  return true;
}

bool AtomicFile::write(std::span<const uint8_t> data) {
  if (fd_ < 0 || failed_) return false;
  if (injected(FileStep::Write, target_)) {
    failed_ = true;
    error_ = EIO;
    return false;
  }
  if (!write_all(fd_, data, error_)) failed_ = true;
  return !failed_;
}

bool AtomicFile::commit(std::string* err) {
  if (fd_ < 0) {
    if (err) *err = target_ + ": not open";
    return false;
  }
  // Sync is skipped after a failed write, which keeps the first error in error_.
  if (!failed_ && (injected(FileStep::Sync, target_) || ::fsync(fd_) != 0)) {
    failed_ = true;
    error_ = errno;
  }
  // The descriptor is closed on every path, but a close error is recorded only if nothing failed
  // before it.
  if (::close(fd_) != 0 && !failed_) {
    failed_ = true;
    error_ = errno;
  }
  fd_ = -1;
  if (!failed_ && (injected(FileStep::Rename, target_) || ::rename(temp_.c_str(), target_.c_str()) != 0)) {
    failed_ = true;
    error_ = errno;
  }
  // On any failure the temporary is removed and was never renamed over the target, so the old file
  // stays as it was.
  if (failed_) {
    ::unlink(temp_.c_str());
    temp_.clear();
    set_err(err, target_, error_);
    return false;
  }
  // Clearing temp_ after the rename stops discard, and the destructor, from unlinking the file
  // that now carries the final name.
  temp_.clear();
  return true;
}

void AtomicFile::discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
}

bool write_file_atomic(const std::string& host, std::span<const uint8_t> data, std::string* err) {
  AtomicFile f;
  if (!f.open(host, err)) return false;
  // The write result is not checked here because commit reports a failed write through failed_.
  f.write(data);
  return f.commit(err);
}

bool append_file(const std::string& host, std::span<const uint8_t> data, bool create, std::string* err) {
  int flags = O_WRONLY | O_APPEND | O_CLOEXEC | (create ? O_CREAT : 0);
  // The 0666 mode applies only when O_CREAT creates the file, and it is narrowed by the umask.
  int fd = ::open(host.c_str(), flags, 0666);
  if (fd < 0) {
    set_err(err, host, errno);
    return false;
  }
  int e = 0;
  if (!write_all(fd, data, e)) {
    ::close(fd);
    set_err(err, host, e);
    return false;
  }
  if (::close(fd) != 0) {
    set_err(err, host, errno);
    return false;
  }
  return true;
}

}  // namespace base
