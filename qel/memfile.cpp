// The engine's file openers: library members copied into a ring of in-memory
// files, and configuration files from the libraries or from disk.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "base/files.h"
#include "base/paths.h"
#include "mfs/mfs.h"
#include "qel/internal.h"

namespace {

// A MemFile is closed and reused once 64 later files have been opened, so each must be finished
// before then.
constexpr size_t kRingSize = 64;
// Configuration files read from disk are text; anything larger is refused.
constexpr size_t kMaxDiskCfgBytes = size_t(16) << 20;

std::unique_ptr<MemFile[]> g_ring;
size_t g_ring_pos = 0;
int g_use_mfs = -1;  // -1 not read yet, 0 disk, 1 libraries

// The ring is allocated on first use. Whatever the slot held is closed before it is handed out.
MemFile* next_record() {
  if (!g_ring) {
    g_ring.reset(new (std::nothrow) MemFile[kRingSize]);
    if (!g_ring) qelFatal("MFSfopen():malloc failed while initializing files buffer");
  }
  MemFile* f = &g_ring[g_ring_pos];
  g_ring_pos = (g_ring_pos + 1) % kRingSize;
  k3dMFSfclose(f);
  return f;
}

// USE_MFS is read once until qelResetCfgSource. Only a value starting with '0' selects the disk;
// unset or any other value selects the libraries.
bool use_mfs() {
  if (g_use_mfs < 0) {
    const char* v = std::getenv("USE_MFS");
    g_use_mfs = (v && v[0] == '0') ? 0 : 1;
    qelLog(g_use_mfs ? "$MFS$  .cfg files will be read from MFS\n" : "$MFS$  .cfg files will be read from disk\n");
  }
  return g_use_mfs == 1;
}

}  // namespace

namespace qel {

void fill_memfile(MemFile& f, std::span<const uint8_t> bytes) {
  k3dMFSfclose(&f);
  // Empty input still gets a 1-byte buffer so the image is non-null, with _bufsize 0.
  f.image.reset(new (std::nothrow) uint8_t[bytes.empty() ? 1 : bytes.size()]);
  if (!f.image) qelFatal("MFSfopen(): could not allocate file buffer memory");
  if (!bytes.empty()) std::memcpy(f.image.get(), bytes.data(), bytes.size());
  f._base = f._ptr = f.image.get();
  f._bufsize = int32_t(bytes.size());
  f.open = true;
}

}  // namespace qel

// Only the part after the last backslash is looked up, in the QEL library first and then the tools
// library, skipping handles of 0. The first match wins, no match is fatal, and the member's bytes
// are copied into a ring slot.
MemFile* MFSfopen(const char* name) {
  const char* base_name = std::strrchr(name, '\\');
  base_name = base_name ? base_name + 1 : name;
  const QelPaths& p = qelPaths();
  int thread = 0;
  MfsEntry* entry = nullptr;
  for (int h : {p.qel_handle, p.tools_handle}) {
    if (h == 0) continue;
    entry = MfsFindEntry(h, base_name);
    if (entry) {
      thread = h;
      break;
    }
  }
  if (!entry) qelFatal("MFSfopen(): could not get MFS link to: %s", base_name);
  const uint8_t* data = DerefLink(thread, entry);
  if (!data) qelFatal("MFSfopen(): could not get data pointer from MFS");
  MemFile* f = next_record();
  qel::fill_memfile(*f, std::span(data, entry->size));
  f->entry = entry;
  qelLog("$MFS$ link to %s established and de-referenced\n", base_name);
  qelLog("$MFS$ _ptr:%x _base:%x _bufsize:%d\n", unsigned(uintptr_t(f->_ptr)), unsigned(uintptr_t(f->_base)),
         f->_bufsize);
  return f;
}

// Unlike the library path, which fails fatally, a disk file that is missing or unreadable returns
// nullptr.
MemFile* qelOpenCfg(const char* name, const char* mode) {
  (void)mode;  // only reading modes are used
  if (use_mfs()) return MFSfopen(name);
  auto host = base::host_path(name);
  if (!host) return nullptr;
  auto bytes = base::read_file(*host, kMaxDiskCfgBytes);
  if (!bytes) return nullptr;
  MemFile* f = next_record();
  qel::fill_memfile(*f, *bytes);
  return f;
}

void qelResetCfgSource() { g_use_mfs = -1; }

char* qelCfgGets(char* buffer, int count, MemFile* f) { return k3dMFSgets(buffer, count, f); }
int qelCfgGetc(MemFile* f) { return k3dMFSgetc(f); }
size_t qelCfgRead(void* dst, size_t size, size_t count, MemFile* f) { return k3dMFSfread(dst, size, count, f); }
// Yields 0 for a null or closed file.
size_t qelCfgTell(MemFile* f) { return f && f->open ? size_t(k3dMFSftell(f)) : 0; }

void qelCfgSeek(MemFile* f, size_t pos) {
  // The in-memory files seek from their end only.
  if (!f || !f->open) return;
  size_t size = size_t(f->_bufsize);
  // pos becomes its distance from the end: with 100 bytes, pos 30 passes 70, and any pos past the
  // end passes 0.
  k3dMFSfseek(f, long(size - (pos < size ? pos : size)), SEEK_END);
}

void qelCfgClose(MemFile* f) { k3dMFSfclose(f); }
