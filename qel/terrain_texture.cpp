// The terrain texture table: plain base textures and texture ids read from
// their pictures, transition textures made of a plain texture with the
// overlays of its differing sides, each block inside one 64 KB segment.
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "kaleo3d/kaleo3d.h"
#include "kaleo3d/texture.h"
#include "platform/iowin32.h"
#include "platform/pcx.h"
#include "qel/internal.h"
#include "qel/planet_internal.h"
#include "qel/texture.h"

namespace {

constexpr uint32_t kEmptyMark = 0xFF123456;
constexpr uintptr_t kSegment = 0x10000;

struct Slot {
  std::unique_ptr<uint8_t[]> raw;
  uint8_t* texels = nullptr;  // inside raw, within one segment
  uint32_t mark = kEmptyMark;
};

struct TextureState {
  std::vector<Slot> slots = std::vector<Slot>(qel::kTextureSlots);
  qel::OverlayCache overlays;
  bool env_read = false;
  std::string env_path;  // "QEL_TEXTURES"
  uint32_t generation = 0;
};

TextureState& tex() {
  static TextureState t;
  return t;
}

bool within_segment(const uint8_t* p, size_t bytes) {
  const uintptr_t a = reinterpret_cast<uintptr_t>(p);
  return (a & (kSegment - 1)) + bytes <= kSegment;
}

// A block of `bytes` that does not cross a 64 KB boundary, or null.
uint8_t* allocate_block(Slot& s, size_t bytes) {
  s.raw.reset(new (std::nothrow) uint8_t[bytes]);
  if (!s.raw) return nullptr;
  if (within_segment(s.raw.get(), bytes)) return s.raw.get();
  // Twice the size holds a whole block on one side of the boundary.
  s.raw.reset(new (std::nothrow) uint8_t[2 * bytes]);
  if (!s.raw) return nullptr;
  uint8_t* p = s.raw.get();
  if (within_segment(p, bytes)) return p;
  const uintptr_t a = reinterpret_cast<uintptr_t>(p);
  uint8_t* next = p + ((kSegment - (a & (kSegment - 1))) & (kSegment - 1));
  if (next + bytes <= p + 2 * bytes && within_segment(next, bytes)) return next;
  s.raw.reset();
  return nullptr;
}

uint8_t* alloc_texture(int slot, size_t bytes, const char* failure) {
  Slot& s = tex().slots[size_t(slot)];
  if (s.mark != kEmptyMark) qelFatal("qelAllocTexture(): trying to realloc existing texture");
  uint8_t* p = allocate_block(s, bytes);
  if (!p) qelFatal("%s", failure);
  s.texels = p;
  s.mark = 0;
  return p;
}

// The decoded picture "qel\<name>.pcx" (or QEL_TEXTURES + name + ".pcx"),
// rows packed top first; empty when it cannot be read.
std::vector<uint8_t> read_picture(const std::string& name, bool allow_override) {
  TextureState& t = tex();
  if (allow_override && !t.env_path.empty()) {
    K3dPicture pic;
    if (!k3dReadPCX((t.env_path + name + ".pcx").c_str(), &pic, nullptr)) return {};
    return std::move(pic.texels);
  }
  MemFile* f = k3dMFSfopen((qelPaths().primary + "qel\\" + name + ".pcx").c_str(), "rb");
  if (!f) return {};
  platform::pcx::Picture pic;
  const bool ok = platform::pcx::decode(std::span<const uint8_t>(f->_base, size_t(f->_bufsize)), pic) ==
                  platform::pcx::Error::none;
  k3dMFSfclose(f);
  return ok ? pic.packed() : std::vector<uint8_t>{};
}

const qel::Climate& current_climate() {
  const qel::Climate* c = qelPlanetView().climate;
  if (!c) qelFatal("qelGetTerrainTexture(): no environment set");
  return *c;
}

const qel::TerrainTexture& base_descriptor(int base) {
  const std::string& name = qel::base_texture_name(current_climate(), base);
  const qel::TerrainTexture* d = qelFindTextureByName(name.c_str());
  if (!d) qelFatal("QEL configuration error! Texture Descriptor not found: %s", name.c_str());
  return *d;
}

// A plain base texture or a texture id, read from its picture.
const uint8_t* load_picture_texture(int slot, uint16_t number) {
  const qel::TerrainTexture* d;
  int size;
  if (qel::is_texture_id(number)) {
    const qel::TerrainTexture* named = qelFindTextureById(uint16_t(slot));
    if (!named) qelFatal("qelGetTerrainTexture: texture descriptor not found! ID = %d\n", slot);
    d = named;
    size = d->size;
  } else {
    d = &base_descriptor(qel::centre_base(number));
    size = 6;  // base textures are 64 x 64
  }
  if (size < 1 || size > 15) qelFatal("qelAllocTexture(): 64k boundary crossed");
  const size_t bytes = size_t(1) << (2 * size);
  std::vector<uint8_t> pic = read_picture(d->name, true);
  // A picture smaller than its block would be read past its end.
  if (pic.size() < bytes) qelFatal("texture file not found: %s\n", d->name.c_str());
  uint8_t* block = alloc_texture(slot, bytes, "qelAllocTexture(): 64k boundary crossed");
  std::copy(pic.begin(), pic.begin() + ptrdiff_t(bytes), block);
  qel::remap_colours(*d, std::span<uint8_t>(block, bytes));
  return block;
}

// The overlay of a side texture's transition, from the cache or its picture;
// null when there is none.
const uint8_t* overlay(const qel::TerrainTexture& side, qel::Side which) {
  const std::string name =
      (side.transition + qel::kSideSuffix[int(which)]).substr(0, qel::OverlayCache::kNameLen);
  qel::OverlayCache& cache = tex().overlays;
  if (const uint8_t* hit = cache.find(name)) return hit;
  std::vector<uint8_t> pic = read_picture(name, false);
  if (pic.empty()) {
    platform::ConsolePrintf("Overlay not found: %s\n", name.c_str());
    return nullptr;
  }
  pic.resize(qel::kBaseTextureBytes, 0);
  // 0 is the overlay's transparent colour whatever the pairs say.
  for (uint8_t& c : pic)
    if (c) c = qel::remap_colour(side, c);
  return cache.store(name, pic);
}

const uint8_t* create_transition(int slot, uint16_t number) {
  if (qel::is_texture_id(number)) qelFatal("qelCreateTransitionTexture(): invalid TextureId");
  const int centre = qel::centre_base(number);
  const uint8_t* plain = qelGetTerrainTexture(1, qel::plain_number(centre));
  uint8_t* block = alloc_texture(slot, qel::kBaseTextureBytes, "Out off memory while allocating texture buffer");
  std::copy(plain, plain + qel::kBaseTextureBytes, block);
  for (int s = 0; s < 4; ++s) {
    const int base = qel::side_base(number, qel::Side(s));
    if (base == centre) continue;
    const uint8_t* o = overlay(base_descriptor(base), qel::Side(s));
    if (!o) continue;
    for (size_t i = 0; i < qel::kBaseTextureBytes; ++i)
      if (o[i]) block[i] = o[i];
  }
  return block;
}

}  // namespace

namespace qel {

void clear_texture_table() {
  TextureState& t = tex();
  for (Slot& s : t.slots) {
    s.raw.reset();
    s.texels = nullptr;
    s.mark = kEmptyMark;
  }
  ++t.generation;
}

uint32_t texture_generation() { return tex().generation; }

void free_texture_state() {
  clear_texture_table();
  TextureState& t = tex();
  t.overlays.clear();
  t.env_read = false;
  t.env_path.clear();
}

}  // namespace qel

int qelTexturesCached() {
  int n = 0;
  for (const Slot& s : tex().slots) n += s.mark != kEmptyMark;
  return n;
}

const uint8_t* qelGetTerrainTexture(int, uint16_t number) {
  TextureState& t = tex();
  if (!t.env_read) {
    const char* e = std::getenv("QEL_TEXTURES");
    t.env_path = e ? e : "";
    t.env_read = true;
  }
  const int slot = qel::texture_slot(number);
  if (slot >= qel::kTextureSlots) qelFatal("qelGetTerrainTexture(): invalid TextureId %d", slot);
  if (t.slots[size_t(slot)].mark != kEmptyMark) return t.slots[size_t(slot)].texels;
  if (qel::is_texture_id(number) || qel::is_plain_base(number)) return load_picture_texture(slot, number);
  return create_transition(slot, number);
}
