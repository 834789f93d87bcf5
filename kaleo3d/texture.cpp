/*
 * Looks textures up by name in a process-wide list and, on a miss, decodes a PCX from the
 * memory-file libraries and appends it; k3dReadPCX instead reads a PCX from a host path, with an
 * optional palette. Each entry lives in its own unique_ptr, so pointers returned by GetTexture
 * survive the list growing but not k3dClearTextureCache.
 */
#include "kaleo3d/texture.h"

#include <memory>

#include "base/files.h"
#include "base/paths.h"
#include "kaleo3d/kaleo3d.h"

namespace {
std::vector<std::unique_ptr<TextureEntry>> g_cache;
}

// Width 100 stops at s = 7 (128 ≥ 100); width 1 still gives 1, and s never exceeds 30.
int32_t k3dTexSizeLog2(int32_t width) {
  int32_t s = 1;
  while (s < 30 && (int64_t(1) << s) < width) ++s;
  return s;
}

const TextureEntry* GetTexture(const char* name) {
  for (const auto& e : g_cache)
    if (e->name == name) return e.get();
  MemFile* f = k3dMFSfopen(name, "rb");
  platform::pcx::Picture pic;
  bool ok = f && platform::pcx::decode(std::span<const uint8_t>(f->_base, size_t(f->_bufsize)), pic) ==
                     platform::pcx::Error::none;
  k3dMFSfclose(f);
  if (!ok || pic.width <= 0 || pic.height <= 0) {
    k3dLog("GetTexture:  could not load \"%s\"\n", name);
    return nullptr;
  }
  // A full cache returns null after decoding, and the decoded picture is dropped rather than
  // evicting an entry.
  if (int(g_cache.size()) >= kK3dTextureCacheSize) {
    k3dLog("GetTexture:  Cache overflow, could not store texture %s\n", name);
    return nullptr;
  }
  auto e = std::make_unique<TextureEntry>();
  e->name = name;
  e->texels = pic.packed();
  e->width = pic.width;
  e->height = pic.height;
  e->texSizeLog2 = k3dTexSizeLog2(pic.width);
  e->mask = pic.width * pic.height - 1;
  k3dLog("GetTexture:  texture:\"%s\" size:%d mem:%d stored into cache slot %d\n", name, e->texSizeLog2,
         pic.width * pic.height, int(g_cache.size()));
  g_cache.push_back(std::move(e));
  return g_cache.back().get();
}

int k3dTexturesCached() { return int(g_cache.size()); }
void k3dClearTextureCache() { g_cache.clear(); }

int k3dReadPCX(const char* path, K3dPicture* picture, uint8_t* palette) {
  auto host = base::host_path(path);
  if (!host) return 0;
  auto bytes = base::read_file(*host, size_t(64) << 20);
  if (!bytes) return 0;
  platform::pcx::Picture pic;
  if (platform::pcx::decode(*bytes, pic) != platform::pcx::Error::none) return 0;
  picture->header = pic.header;
  picture->width = pic.width;
  picture->height = pic.height;
  picture->texels = pic.packed();
  // If the file is too short for the palette, picture has already been filled when 0 is returned.
  if (palette) {
    // The last 768 bytes of the file, 8-bit components to 6-bit.
    if (bytes->size() < platform::pcx::kHeaderSize + platform::pcx::kPaletteBytes) return 0;
    const uint8_t* p = bytes->data() + bytes->size() - platform::pcx::kPaletteBytes;
    for (size_t i = 0; i < platform::pcx::kPaletteBytes; ++i) palette[i] = uint8_t(p[i] >> 2);
  }
  return 1;
}
