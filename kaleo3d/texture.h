// The texture cache through which object polygons get their textures, and
// the plain-file PCX reader of the terrain engine.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "kaleo3d/records.h"
#include "platform/pcx.h"

inline constexpr int kK3dTextureCacheSize = 512;

// The cached texture of that name, read from the libraries on first use;
// null (logged) when it cannot be read or the cache is full.
const TextureEntry* GetTexture(const char* name);
int k3dTexturesCached();
// Forgets every texture (tests only; polygons must not hold entries).
void k3dClearTextureCache();

// smallest s ≥ 1 with 2^s ≥ width
int32_t k3dTexSizeLog2(int32_t width);

// A picture read by k3dReadPCX: header fields, size and width × height
// texels, rows packed top first.
struct K3dPicture {
  platform::pcx::Header header;
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> texels;
};
// Reads a version 5 PCX file (host path rules apply). With palette given,
// fills it with the file's last 768 bytes as 6-bit components. 1 on
// success, 0 when the file cannot be read or is not a version 5 picture.
int k3dReadPCX(const char* path, K3dPicture* picture, uint8_t* palette);
