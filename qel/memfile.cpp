// The engine's file openers: library members copied into a ring of in-memory
// files, and configuration files from the libraries or from disk.
#include <cstdlib>
#include <cstring>
#include <memory>

#include "base/files.h"
#include "base/paths.h"
#include "mfs/mfs.h"
#include "qel/internal.h"

namespace {

constexpr size_t kRingSize = 64;
// Configuration files read from disk are text; anything larger is refused.
constexpr size_t kMaxDiskCfgBytes = size_t(16) << 20;

std::unique_ptr<QelMemFile[]> g_ring;
size_t g_ring_pos = 0;
int g_use_mfs = -1;  // -1 not read yet, 0 disk, 1 libraries

QelMemFile* next_record() {
  if (!g_ring) {
    g_ring.reset(new (std::nothrow) QelMemFile[kRingSize]);
    if (!g_ring) qelFatal("MFSfopen():malloc failed while initializing files buffer");
  }
  QelMemFile* f = &g_ring[g_ring_pos];
  g_ring_pos = (g_ring_pos + 1) % kRingSize;
  *f = QelMemFile{};
  return f;
}

bool use_mfs() {
  if (g_use_mfs < 0) {
    const char* v = std::getenv("USE_MFS");
    g_use_mfs = (v && v[0] == '0') ? 0 : 1;
    qelLog(g_use_mfs ? "$MFS$  .cfg files will be read from MFS\n" : "$MFS$  .cfg files will be read from disk\n");
  }
  return g_use_mfs == 1;
}

}  // namespace

QelMemFile* MFSfopen(const char* name) {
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
  QelMemFile* f = next_record();
  f->image.assign(data, data + entry->size);
  f->open = true;
  f->from_library = true;
  qelLog("$MFS$ link to %s established and de-referenced\n", base_name);
  qelLog("$MFS$ _ptr:%x _base:%x _bufsize:%d\n", 0u, 0u, int(entry->size));
  return f;
}

QelMemFile* qelOpenCfg(const char* name, const char* mode) {
  (void)mode;  // only reading modes are used
  if (use_mfs()) return MFSfopen(name);
  auto host = base::host_path(name);
  if (!host) return nullptr;
  auto bytes = base::read_file(*host, kMaxDiskCfgBytes);
  if (!bytes) return nullptr;
  QelMemFile* f = next_record();
  f->image = std::move(*bytes);
  f->open = true;
  return f;
}

void qelResetCfgSource() { g_use_mfs = -1; }

char* qelCfgGets(char* buffer, int count, QelMemFile* f) {
  if (!f || !f->open || count <= 1 || f->pos >= f->image.size()) return nullptr;
  int n = 0;
  while (n < count - 1 && f->pos < f->image.size()) {
    uint8_t c = f->image[f->pos];
    // CR LF reads as LF, as a text-mode read would give it.
    if (c == '\r' && f->pos + 1 < f->image.size() && f->image[f->pos + 1] == '\n') {
      ++f->pos;
      continue;
    }
    buffer[n++] = char(c);
    ++f->pos;
    if (c == '\n') break;
  }
  buffer[n] = 0;
  return buffer;
}

int qelCfgGetc(QelMemFile* f) {
  if (!f || !f->open || f->pos >= f->image.size()) return -1;
  if (f->image[f->pos] == '\r' && f->pos + 1 < f->image.size() && f->image[f->pos + 1] == '\n') ++f->pos;
  return f->image[f->pos++];
}

size_t qelCfgRead(void* dst, size_t size, size_t count, QelMemFile* f) {
  if (!f || !f->open || size == 0 || count == 0) return 0;
  size_t left = f->image.size() - f->pos;
  if (count > left / size) return 0;
  std::memcpy(dst, f->image.data() + f->pos, size * count);
  f->pos += size * count;
  return size * count;
}

size_t qelCfgTell(QelMemFile* f) { return f ? f->pos : 0; }

void qelCfgSeek(QelMemFile* f, size_t pos) {
  if (f) f->pos = pos <= f->image.size() ? pos : f->image.size();
}

void qelCfgClose(QelMemFile* f) {
  if (f) *f = QelMemFile{};
}
