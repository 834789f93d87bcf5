/*
 * Keeps one process-wide Reader, which holds up to 16 open libraries, one shared cache buffer and
 * the state of the last loose file found. Mfs_OpenLibrary reads a library's header and directory
 * into a free slot and returns slot index + 1 as a handle. MfsFindEntry first asks the hook for a
 * loose file and then searches the directory; the MfsEntry it returns lives as long as the reader.
 * DerefLink reads that entry's bytes into the cache, over whatever the previous load left there.
 * Mfs_SetCache must run before DerefLink, and format and read errors end the program through
 * mfs_fatal.
 */
#include "mfs/mfs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <forward_list>
#include <memory>
#include <new>
#include <vector>

#include "base/paths.h"
#include "base/text.h"
#include "mfs/library_format.h"
#include "platform/iowin32.h"

namespace {

struct Library {
  int fd = -1;
  std::string name;
  mfs::LibraryHeader header;
  std::vector<mfs::DirEntry> dir;
  bool long_search = false;
  // Example: after index 4 is found, hint is 5, so a lookup of entry 5's name succeeds with one
  // compare.
  uint32_t hint = 0;  // long layout: the index after the last entry found
  // These are allocated once in Load_Library and handed out by pointer.
  std::unique_ptr<MfsEntry[]> entries;
};

struct Reader {
  std::array<std::unique_ptr<Library>, kMfsMaxLibraries> slots;
  std::unique_ptr<uint8_t[]> cache;
  size_t cache_size = 0;
  // Each element is a unique_ptr, so an entry keeps its address while more entries are added.
  std::forward_list<std::unique_ptr<MfsEntry>> loose_only;  // newest first
  uint16_t loose_count = 0;
  MfsLooseFileHook hook;
  // The loose file found by the last lookup.
  std::string loose_path;
  int loose_fd = -1;
  uint32_t loose_size = 0;
  // Set by mfs_fatal so that a later Mfs_Shutdown leaves the cache alone.
  bool stopping = false;
  // Libraries that could not be opened, each with where it was looked for:
  // a lookup through handle 0 names them instead of a bare bad id.
  std::vector<std::string> failed_opens;
};

Reader& reader() {
  static Reader r;
  return r;
}

// Formats like printf, adds a final newline when one is missing, prints the text and exits with
// code 10. It never returns, so callers need no error path after it.
[[noreturn]] __attribute__((format(printf, 1, 2))) void mfs_fatal(const char* fmt, ...) {
  reader().stopping = true;
  va_list ap;
  va_start(ap, fmt);
  std::string text = base::vstrprintf(fmt, ap);
  va_end(ap);
  if (text.empty() || text.back() != '\n') text += '\n';
  platform::ConsolePrintf("%s", text.c_str());
  platform::ExitProgram(10);
}

int open_read(const std::string& path) {
  // A name that host_path cannot map gives -1, just as a failed open does.
  auto host = base::host_path(path);
  if (!host) return -1;
  return ::open(host->c_str(), O_RDONLY | O_CLOEXEC);
}

// "NAME (looked for as /abs/path: reason)" for a library that did not open.
std::string open_failure(const char* name, int error) {
  if (!name) return "(no name)";
  auto host = base::host_path(name);
  if (!host) return base::strprintf("%s (its drive is not mapped)", name);
  std::string where = *host;
  // A relative path is made absolute with the current directory, so the message shows where the
  // file was looked for. If getcwd fails, the relative path is kept.
  if (where.empty() || where[0] != '/') {
    char cwd[4096];
    if (::getcwd(cwd, sizeof cwd)) where = std::string(cwd) + "/" + where;
  }
  return base::strprintf("%s (looked for as %s: %s)", name, where.c_str(), std::strerror(error));
}

// Reads exactly n bytes at offset; false on error or end of file.
bool read_at(int fd, uint8_t* dst, size_t n, uint64_t offset) {
  while (n > 0) {
    // pread leaves the file offset alone, so one descriptor can serve reads at any offset. A
    // return of 0 means end of file, which counts as failure here.
    ssize_t got = ::pread(fd, dst, n, off_t(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    dst += got;
    n -= size_t(got);
    offset += uint64_t(got);
  }
  return true;
}

void close_loose() {
  Reader& r = reader();
  // Every lookup starts here, so the loose state only ever describes the latest lookup.
  if (r.loose_fd >= 0) ::close(r.loose_fd);
  r.loose_fd = -1;
  r.loose_path.clear();
  r.loose_size = 0;
}

// Opens the library into a slot; false when the file cannot be opened.
bool Load_Library(Library& lib, const char* name) {
  lib.fd = open_read(name);
  if (lib.fd < 0) return false;
  lib.name = name;
  platform::ConsolePrintf("File %d is %s\n", lib.fd, name);
  uint8_t head[mfs::kLongHeaderSize] = {};
  // Up to 10 bytes are read. A file of 6..9 bytes gives a short read, which parse_header accepts
  // as a short header.
  ssize_t got = ::pread(lib.fd, head, sizeof head, 0);
  auto h = got > 0 ? mfs::parse_header(std::span(head, size_t(got))) : std::nullopt;
  if (!h) mfs_fatal("Error reading header for library %s.\n", name);
  lib.header = *h;
  // Exactly count entries are read from dir_offset, so bytes after the directory are ignored.
  std::vector<uint8_t> raw(size_t(h->count) * h->entry_size());
  if (!read_at(lib.fd, raw.data(), raw.size(), h->dir_offset) || !mfs::parse_directory(raw, *h, lib.dir))
    mfs_fatal("Error reading header records from library %s.\n", name);
  // Sizes come from neighbouring offsets, so disorder would give nonsense sizes.
  if (!mfs::directory_is_consistent(*h, lib.dir)) mfs_fatal("Bad directory in library %s.\n", name);
  lib.long_search = mfs::searches_long(lib.dir);
  lib.entries.reset(new MfsEntry[h->count]);
  for (uint16_t i = 0; i < h->count; ++i) lib.entries[i].id = uint16_t(i + 1);
  return true;
}

// Directory index of the name, -1 when absent, or -2 - index when a loose file
// replaces the member.
int Find_Library_Record(Library& lib, const char* name) {
  Reader& r = reader();
  close_loose();
  if (r.hook) {
    // The hook runs on every lookup, before the directory search. A path that cannot be opened or
    // stat'ed counts as no loose file, and sizes too large for u32 are clamped.
    if (auto path = r.hook(name)) {
      int fd = open_read(*path);
      struct stat st;
      if (fd >= 0 && ::fstat(fd, &st) == 0) {
        r.loose_path = *path;
        r.loose_fd = fd;
        r.loose_size = st.st_size > 0xFFFFFFFF ? 0xFFFFFFFFu : uint32_t(st.st_size);
      } else if (fd >= 0) {
        ::close(fd);
      }
    }
  }
  mfs::NameKey key = mfs::name_key(name);
  uint32_t n = lib.header.count;
  if (!lib.long_search) {
    for (uint32_t i = 0; i < n; ++i)
      if (mfs::key_matches(key, lib.dir[i], false)) return r.loose_fd >= 0 ? -2 - int(i) : int(i);
    return -1;
  }
  // A loose file never replaces a member of a long-layout library.
  if (lib.hint > 0 && lib.hint < n && mfs::key_matches(key, lib.dir[lib.hint], true)) return int(lib.hint++);
  for (uint32_t i = 0; i < n; ++i)
    if (mfs::key_matches(key, lib.dir[i], true)) {
      lib.hint = i + 1;
      return int(i);
    }
  return -1;
}

Library* library(int thread) {
  // Handle 0, out-of-range handles and empty slots all give null.
  if (thread < 1 || thread > kMfsMaxLibraries) return nullptr;
  return reader().slots[size_t(thread - 1)].get();
}

// Returns the library's descriptor positioned at the record (as an offset) and its size.
int Open_Library_Record(Library* lib, uint32_t index, uint64_t& offset, uint32_t& size) {
  if (!lib) mfs_fatal("NULL pointer passed to Open_Library_Record (%p rec %u).", static_cast<void*>(lib), index);
  if (lib->fd < 0) mfs_fatal("Attempt to open record %d in a closed library file.", int(index));
  // An index past count returns -1 and leaves offset and size unset.
  if (index >= lib->header.count) return -1;
  offset = lib->dir[index].offset;
  size = mfs::record_size(lib->header, lib->dir, index);
  return lib->fd;
}

void AllocSlot(int thread, MfsEntry* entry) {
  Reader& r = reader();
  if (!entry) mfs_fatal("NULL slot passed to MfsAllocSlot");
  if (entry->kind == -1) {
    int fd = open_read(entry->path);
    if (fd < 0) mfs_fatal("Can't open %s (out of file handles?)", entry->path.c_str());
    struct stat st;
    // Mfs_SetCache never allocates less than kMaxMemberSize, so a file within this limit fits in
    // the cache.
    if (::fstat(fd, &st) != 0 || st.st_size > off_t(mfs::kMaxMemberSize)) {
      ::close(fd);
      mfs_fatal("File '%s' to big to read into MFS buffer.\n", entry->path.c_str());
    }
    bool ok = read_at(fd, r.cache.get(), size_t(st.st_size), 0);
    ::close(fd);
    // A short read must never hand out stale cache bytes.
    if (!ok) mfs_fatal("Error reading %s.\n", entry->path.c_str());
    entry->size = uint32_t(st.st_size);  // the file may have changed since the lookup
    return;
  }
  Library* lib = library(thread);
  uint32_t count = lib ? lib->header.count : 0;
  // location is 1-based, so 0 or a value above the record count is fatal. A missing library gives
  // a count of 0, which rejects every location before Open_Library_Record can see null.
  if (entry->location > count || entry->location == 0) mfs_fatal("AllocSlot: Bad record number (%d)\n", int(entry->location));
  uint64_t offset = 0;
  uint32_t size = 0;
  int fd = Open_Library_Record(lib, entry->location - 1, offset, size);
  if (size > mfs::kMaxMemberSize) {
    std::string what = base::strprintf("lib %s, rec %d", lib->name.c_str(), int(entry->location - 1));
    mfs_fatal("File '%s' to big to read into MFS buffer.\n", what.c_str());
  }
  if (fd < 0 || !read_at(fd, r.cache.get(), size, offset))
    mfs_fatal("Error reading record %d of library %s.\n", int(entry->location - 1), lib->name.c_str());
}

}  // namespace

void Mfs_SetLooseFileHook(MfsLooseFileHook hook) { reader().hook = std::move(hook); }

void Mfs_SetCache(uint32_t kilobytes) {
  Reader& r = reader();
  size_t size = size_t(kilobytes & 0xFFFFFF) * 1024;
  // Example: 100 gives 102400 bytes, below the minimum, so 262144 are allocated, while 1024 gives
  // 1048576. Masking to 24 bits keeps the size below 16 GiB.
  if (size <= mfs::kMaxMemberSize) size = mfs::kMaxMemberSize;
  // The old buffer is freed before the new one is allocated, so the two never exist at once.
  r.cache.reset();
  r.cache_size = 0;
  r.cache.reset(new (std::nothrow) uint8_t[size]);
  if (!r.cache) mfs_fatal("Unable to allocate %zu bytes of MFS cache memory.", size);
  r.cache_size = size;
}

int Mfs_OpenLibrary(const char* name) {
  Reader& r = reader();
  for (size_t s = 0; s < r.slots.size(); ++s) {
    if (r.slots[s]) continue;
    auto lib = std::make_unique<Library>();
    // Only the first free slot is tried. On failure it stays free, and the reason is kept for
    // MfsFindEntry's messages.
    if (!name || !Load_Library(*lib, name)) {
      r.failed_opens.push_back(open_failure(name, errno));
      return 0;
    }
    r.slots[s] = std::move(lib);
    return int(s + 1);
  }
  if (name) r.failed_opens.push_back(base::strprintf("%s (not opened: %d libraries are open)", name, kMfsMaxLibraries));
  return 0;
}

MfsEntry* MfsFindEntry(int thread, const char* name) {
  Reader& r = reader();
  // A null name is treated as empty so that it can appear in messages.
  if (!name) name = "";
  if (thread < 1 || thread > kMfsMaxLibraries) {
    // Handle 0 is what a failed open gave: say which library is missing.
    if (thread == 0 && r.failed_opens.size() == 1)
      mfs_fatal("Cannot read \"%s\": the library %s could not be opened", name, r.failed_opens[0].c_str());
    if (thread == 0 && !r.failed_opens.empty()) {
      std::string all;
      for (const std::string& f : r.failed_opens) all += (all.empty() ? "" : ", ") + f;
      mfs_fatal("Cannot read \"%s\": its library could not be opened; not opened: %s", name, all.c_str());
    }
    mfs_fatal("Bad thread id in MfsFindEntry(%d, \"%s\")", thread, name);
  }
  Library* lib = library(thread);
  if (!lib) return nullptr;  // a slot with no library holds nothing
  int i = Find_Library_Record(*lib, name);
  if (i == -1) {
    // If the hook found a file, an entry for it is reused when its path was seen before, so
    // repeated lookups return the same pointer.
    if (r.loose_fd < 0) return nullptr;
    for (auto& e : r.loose_only)
      if (e->path == r.loose_path) return e.get();
    auto e = std::make_unique<MfsEntry>();
    e->kind = -1;
    e->path = r.loose_path;
    e->id = ++r.loose_count;
    e->size = r.loose_size;
    r.loose_only.push_front(std::move(e));
    return r.loose_only.front().get();
  }
  // The member's entry is reset on each lookup, so it becomes a library record again once the hook
  // stops finding a loose file.
  if (i >= 0) {
    MfsEntry& e = lib->entries[size_t(i)];
    e.kind = 0;
    e.location = uint32_t(i + 1);
    e.size = mfs::record_size(lib->header, lib->dir, size_t(i));
    e.path.clear();
    return &e;
  }
  // The member's own entry is turned into a loose-file entry, so pointers callers already hold
  // follow the replacement.
  MfsEntry& e = lib->entries[size_t(-2 - i)];
  e.kind = -1;
  e.path = r.loose_path;
  e.size = r.loose_size;
  return &e;
}

uint8_t* DerefLink(int thread, MfsEntry* entry) {
  Reader& r = reader();
  if (!entry) return nullptr;
  if (!r.cache) mfs_fatal("DerefLink without any cache memory!");
  AllocSlot(thread, entry);
  // The result is always the start of the cache; only entry->size bytes of it belong to this load.
  return r.cache.get();
}

void Mfs_Shutdown() {
  Reader& r = reader();
  if (r.stopping) return;
  r.cache.reset();
  r.cache_size = 0;
}

void Mfs_Reset() {
  Reader& r = reader();
  // Entries are dropped here, so MfsEntry pointers from before must not be used afterwards.
  // Mfs_SetCache must run again before DerefLink.
  close_loose();
  for (auto& s : r.slots)
    if (s) {
      if (s->fd >= 0) ::close(s->fd);
      s.reset();
    }
  r.loose_only.clear();
  r.failed_opens.clear();
  r.loose_count = 0;
  r.hook = nullptr;
  r.cache.reset();
  r.cache_size = 0;
  // Clearing stopping lets a later Mfs_Shutdown free the cache again.
  r.stopping = false;
}
