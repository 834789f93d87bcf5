// Whole-file reads with a size bound, and atomic writes: every file the
// programs write goes to a temporary file in the same folder, is flushed and
// then renamed over the old one, so a failure never leaves a half-written file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace base {

// The whole file, or nullopt when it cannot be opened or read or holds more
// than max_bytes. err (optional) receives the reason.
std::optional<std::vector<uint8_t>> read_file(const std::string& host, size_t max_bytes,
                                              std::string* err = nullptr);

// Replaces host with data atomically. False (and err) on any failure; the
// old file is then untouched.
bool write_file_atomic(const std::string& host, std::span<const uint8_t> data,
                       std::string* err = nullptr);
inline bool write_file_atomic(const std::string& host, std::string_view text, std::string* err = nullptr) {
  return write_file_atomic(host, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), err);
}

// Streaming form of write_file_atomic for large outputs. Nothing is visible
// under the final name until commit() succeeds; destruction without commit
// removes the temporary file.
class AtomicFile {
 public:
  AtomicFile() = default;
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  bool open(const std::string& host, std::string* err = nullptr);
  bool write(std::span<const uint8_t> data);
  bool write(std::string_view text) {
    return write(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  }
  // Flushes, syncs and renames; false (and err) if any write or this fails.
  bool commit(std::string* err = nullptr);
  void discard();
  bool is_open() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
  bool failed_ = false;
  int error_ = 0;
  std::string target_, temp_;
};

// Test hook: called before each step of an atomic write; returning true makes
// that step fail as an I/O error would. Null (the default) injects nothing.
enum class FileStep { Open, Write, Sync, Rename };
using FileFaultHook = bool (*)(FileStep step, const std::string& target);
void set_file_fault_hook(FileFaultHook hook);

// Appends to a file (logs), creating it when create is set.
bool append_file(const std::string& host, std::span<const uint8_t> data, bool create, std::string* err = nullptr);

}  // namespace base
