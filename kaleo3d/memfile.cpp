// Files read from the resource libraries: each open copies the member into
// its own buffer, since the library cache is overwritten by the next load.
#include <cstdio>
#include <cstring>
#include <vector>

#include "kaleo3d/kaleo3d.h"
#include "mfs/mfs.h"

namespace {
// Library handles, searched in the order they were added; zero handles are never added.
std::vector<int> g_libraries;
std::unique_ptr<MemFile[]> g_files;
// Next slot of the ring of kK3dMemFiles files, which is allocated on the first open; the index
// wraps back to 0 after the last slot.
int g_next = 0;
}  // namespace

void k3dAddMFSHandles(int first, int second) {
  if (first) g_libraries.push_back(first);
  if (second) g_libraries.push_back(second);
  k3dLog("K3DMFS:  got MFS handles (%d,%d)from external source\n", first, second);
}

void k3dClearMFSHandles() { g_libraries.clear(); }

// The mode argument is not read.
MemFile* k3dMFSfopen(const char* path, const char*) {
  if (!g_files) {
    g_files.reset(new (std::nothrow) MemFile[kK3dMemFiles]);
    if (!g_files) k3dFatal("k3dMFSfopen():malloc failed while initializing files buffer");
  }
  // Only the part after the last backslash is looked up, so "data\\a.bin" searches for "a.bin".
  const char* name = std::strrchr(path, '\\');
  name = name ? name + 1 : path;
  MfsEntry* entry = nullptr;
  int thread = 0;
  // The first library holding the name wins.
  for (int lib : g_libraries) {
    entry = MfsFindEntry(lib, name);
    if (entry) {
      thread = lib;
      break;
    }
  }
  const uint8_t* data = entry ? DerefLink(thread, entry) : nullptr;
  if (!data) {
    k3dLog("k3dMFSfopen(): could not get data pointer from MFS for:%s\n", name);
    return nullptr;
  }
  // The slot may still hold an earlier file: resetting image frees that buffer, so a pointer
  // returned kK3dMemFiles opens ago now reads the new file.
  MemFile& f = g_files[g_next];
  // At least one byte is allocated, so an empty member still gets a buffer and opens.
  f.image.reset(new (std::nothrow) uint8_t[entry->size ? entry->size : 1]);
  if (!f.image) k3dFatal("k3dMFSfopen(): could not allocate file buffer memory");
  std::memcpy(f.image.get(), data, entry->size);
  f._base = f._ptr = f.image.get();
  f._bufsize = int32_t(entry->size);
  f.entry = entry;
  f.open = true;
  k3dLog("$k3dMFS$ link to %s established and de-referenced\n", name);
  k3dLog("$k3dMFS$ _ptr:%x _base:%x _bufsize:%d\n", unsigned(uintptr_t(f._ptr)), unsigned(uintptr_t(f._base)),
         f._bufsize);
  g_next = (g_next + 1) % kK3dMemFiles;
  return &f;
}

// Bytes from the position to the end; readers check this before moving the position, so it never
// goes negative.
static size_t remaining(const MemFile* f) { return size_t(f->_base + f->_bufsize - f->_ptr); }

size_t k3dMFSfread(void* dst, size_t size, size_t count, MemFile* f) {
  if (!f || !f->open) return 0;
  // A size·count that would overflow size_t, or a read longer than what remains, returns 0 and
  // reads nothing; otherwise the return value counts bytes, not items.
  if (size != 0 && count > SIZE_MAX / size) return 0;
  size_t n = size * count;
  if (n > remaining(f)) return 0;
  std::memcpy(dst, f->_ptr, n);
  f->_ptr += n;
  return n;
}

int k3dMFSgetc(MemFile* f) {
  if (!f || !f->open || remaining(f) == 0) return 0;
  uint8_t c = *f->_ptr++;
  // A CR directly followed by LF is returned as the single LF. End of data also returns 0.
  if (c == '\r' && remaining(f) > 0 && *f->_ptr == '\n') c = *f->_ptr++;
  return c;
}

char* k3dMFSgets(char* buf, int n, MemFile* f) {
  if (!f || !f->open || n <= 0 || remaining(f) == 0) return nullptr;
  int i = 0;
  // Copies up to n−1 bytes and stops after a newline, which is kept; the buffer is always
  // terminated.
  while (i < n - 1 && remaining(f) > 0) {
    char c = char(*f->_ptr++);
    buf[i++] = c;
    if (c == '\n') break;
  }
  buf[i] = 0;
  return buf;
}

int k3dMFSfseek(MemFile* f, long offset, int whence) {
  // Only SEEK_END is accepted, with the offset counted back from the end: offset 10 on a 100-byte
  // file puts the position at 90. Anything else returns 1 and leaves the position unchanged.
  if (!f || !f->open || whence != SEEK_END || offset < 0 || offset > f->_bufsize) return 1;
  f->_ptr = f->_base + f->_bufsize - offset;
  return 0;
}

long k3dMFSftell(MemFile* f) { return f && f->open ? long(f->_ptr - f->_base) : -1; }

void k3dMFSfclose(MemFile* f) {
  if (!f) return;
  // The buffer is freed, but the slot stays in the ring for a later open.
  f->image.reset();
  f->_ptr = f->_base = nullptr;
  f->entry = nullptr;
  f->_bufsize = 0;
  f->open = false;
}
