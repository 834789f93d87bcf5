// Terrain files into the live map and the section cache; placement grids.
#include <algorithm>
#include <cmath>
#include <memory>

#include "base/files.h"
#include "base/paths.h"
#include "qel/internal.h"
#include "qel/planet_internal.h"
#include "qel/terrain.h"

namespace {

// Terrain files are about 257 KB plus their records.
constexpr size_t kMaxQelBytes = size_t(64) << 20;

// Process-wide terrain state. live is created on first use. slots is the ring of cached sections,
// and next_slot is the one the next cache miss overwrites. objects decides whether placements are
// read. planet supplies kv_race to qelReadQelFile.
struct TerrainState {
  std::unique_ptr<qel::LiveMap> live;
  std::unique_ptr<qel::SectionSlot> slots[qel::kSectionSlots];
  int next_slot = 0;
  bool objects = true;
  const qel::PhysicalPlanet* planet = nullptr;
};

TerrainState& state() {
  static TerrainState s;
  return s;
}

// The file's bytes by the engine's search order: the name, then default.qel,
// each in the "qel" folder of the primary and then the alternate path.
std::vector<uint8_t> open_qel(const char* name) {
  std::string file = name;
  // The suffix is added only when ".qel" appears nowhere in the name.
  if (file.find(".qel") == std::string::npos) file += ".qel";
  const QelPaths& p = qelPaths();
  const std::string tries[4] = {p.primary + "qel\\" + file, p.alternate + "qel\\" + file,
                                p.primary + "qel\\default.qel", p.alternate + "qel\\default.qel"};
  // A file that exists but cannot be read falls through to the next try. The fatal message names
  // only the last path tried.
  for (const std::string& path : tries) {
    auto host = base::host_path(path);
    if (!host || !base::file_exists(*host)) continue;
    if (auto bytes = base::read_file(*host, kMaxQelBytes)) return std::move(*bytes);
  }
  qelFatal("qelReadQelFile() File open error: %s", tries[3].c_str());
}

qel::QelFile parse(const std::vector<uint8_t>& bytes, const char* who) {
  qel::QelFile f;
  switch (qel::read_qel_file(bytes, f)) {
    case qel::QelReadError::none: break;
    case qel::QelReadError::bad_version: qelFatal("%s(): invalid qelfile version", who);
    // Bad magic and truncation share one message.
    case qel::QelReadError::bad_magic:
    case qel::QelReadError::truncated: qelFatal("%s(): not a valid .qel file", who);
  }
  return f;
}

void copy_maps(qel::QelFile& f, qel::CellMaps& m) {
  // The file's vectors are moved out and so are left unusable.
  m.heights = std::move(f.heights);
  m.textures = std::move(f.textures);
  m.colours = std::move(f.colours);
}

qel::Placement from_record(const qel::QelPlacementRecord& r) {
  qel::Placement p;
  p.type = r.type;
  p.frame = r.frame;
  p.id = r.id;
  p.kv_race = r.kv_race;
  p.kv_caste = r.kv_caste;
  p.kv_skill = r.kv_skill;
  // desc is null when the object type is not configured.
  p.desc = qelFindObjectType(r.type.c_str());
  return p;
}

}  // namespace

namespace qel {

// A placement outside the map is logged and dropped, and the count does not change.
bool PlacementGrid::insert(int x, int y, const Placement& p) {
  if (x < 0 || y < 0 || x >= kMapCells || y >= kMapCells) {
    qelLog("$QEL$  placement \"%s\" id:%d outside the map at cell %d,%d skipped\n", p.type.c_str(), p.id, x, y);
    return false;
  }
  cell(x, y).push_back(p);
  ++count_;
  return true;
}

// Matches by address, so p must point into that cell's own list. An equal copy held elsewhere does
// not match. No match is fatal.
void PlacementGrid::remove(int x, int y, const Placement* p) {
  if (x >= 0 && y >= 0 && x < kMapCells && y < kMapCells) {
    auto& list = cell(x, y);
    for (auto it = list.begin(); it != list.end(); ++it)
      if (&*it == p) {
        list.erase(it);
        --count_;
        return;
      }
  }
  qelFatal("qelRemoveObject(): Couldn't find qelObject at %d,%d\n", x, y);
}

void PlacementGrid::remove_all() {
  // An empty grid is not walked.
  if (count_ == 0) return;
  for (auto& c : cells_) c.clear();
  count_ = 0;
}

int map_number(const PhysicalPlanet& planet, const PlanetType& type, int gx, int gy) {
  // A square that is an mzone's position takes the first such mzone's number, 16 + index.
  for (size_t i = 0; i < planet.mzones.size(); ++i)
    if (planet.mzones[i].x == gx && planet.mzones[i].y == gy) return 16 + int(i);
  // At most 4 x 4: a larger k would give numbers from 16 up, which are mzones.
  int k = std::min(4, int(std::sqrt(double(type.maps.size()))));
  if (k < 1) k = 1;
  // The height maps tile the planet in a k x k pattern. Example: 10 maps give k = 3, and square
  // (4, 5) gets 1 + 3 * 2 = 7. With no maps, k is 1 and every square gets 0.
  return (gx % k) + k * (gy % k);
}

// The objects choice survives.
void free_terrain_state() {
  TerrainState& s = state();
  s.live.reset();
  for (auto& slot : s.slots) slot.reset();
  s.next_slot = 0;
  s.planet = nullptr;
}

}  // namespace qel

qel::LiveMap& qelLiveMap() {
  TerrainState& s = state();
  if (!s.live) s.live = std::make_unique<qel::LiveMap>();
  return *s.live;
}

void qelSetObjectsEnabled(bool on) { state().objects = on; }
bool qelObjectsEnabled() { return state().objects; }
void qelSetCurrentPlanet(const qel::PhysicalPlanet* planet) { state().planet = planet; }
const qel::PhysicalPlanet* qelCurrentPlanet() { return state().planet; }

// Replaces the live map with a file. The maps are moved in and the grid is emptied. When objects
// are on, each placement goes to its cell with the current planet's kv_race, or 0 without a
// planet. This value replaces the record's own kv_race.
void qelReadQelFile(const char* name) {
  qel::QelFile f = parse(open_qel(name), "qelReadQelFile");
  qel::LiveMap& live = qelLiveMap();
  copy_maps(f, live.maps);
  live.grid.remove_all();
  if (state().objects) {
    int32_t race = state().planet ? state().planet->kv_race : 0;
    for (const auto& r : f.placements) {
      qel::Placement p = from_record(r);
      p.kv_race = race;
      live.grid.insert(qel::placement_cell_x(p), qel::placement_cell_y(p), p);
    }
  }
  if (f.version > 2) {
    live.ext.clear();
    // The live list is keyed by cell; a file's key x + y * 255 reads back as
    // the cell (key % 255, key / 255).
    for (qel::ExtTexture t : f.ext_textures) {
      if (t.key < 0 || t.key >= 255 * qel::kMapCells) continue;
      // Example: file key 600 is cell (90, 2), stored live as 2 * 256 + 90 = 602.
      t.key = qel::live_ext_key(t.key % 255, t.key / 255);
      live.ext[t.key] = t;
    }
  }
  ++live.load_count;
}

// Returns the cached slot of that name. Otherwise it reads the file into the ring's next slot. The
// scan creates every empty slot, so the slot written below always exists. Slots are never freed
// here, so a returned pointer stays valid, but a later miss in the same slot replaces its
// contents.
qel::SectionSlot* qelReadGlobalSection(const char* name) {
  TerrainState& s = state();
  for (auto& slot : s.slots) {
    if (!slot) slot = std::make_unique<qel::SectionSlot>();
    if (!slot->name.empty() && slot->name == name) return slot.get();
  }
  qel::QelFile f = parse(open_qel(name), "qelReadGlobalSection");
  qel::SectionSlot& slot = *s.slots[size_t(s.next_slot)];
  slot.version = f.version;
  // Files before version 5 get eight spaces as their text.
  slot.text = f.version < 5 ? std::string(8, ' ') : f.text;
  copy_maps(f, slot.maps);
  slot.name = name;
  slot.grid.remove_all();
  if (s.objects)
    for (const auto& r : f.placements) {
      qel::Placement p = from_record(r);
      // Unlike the live map read, placements keep the kv fields stored in the record.
      slot.grid.insert(qel::placement_cell_x(p), qel::placement_cell_y(p), p);
    }
  slot.ext.clear();
  if (f.version > 2)
    for (const auto& t : f.ext_textures) qel::add_ext_texture(slot.ext, t);
  s.next_slot = (s.next_slot + 1) % qel::kSectionSlots;
  return &slot;
}

const qel::SectionSlot& qelSectionSlot(int i) {
  // Only the low two bits select the slot, so any index maps to 0..3.
  auto& slot = state().slots[size_t(i & 3)];
  if (!slot) slot = std::make_unique<qel::SectionSlot>();
  return *slot;
}

// Reads the planet's ".pof" file from the primary path only. It checks the header, then looks for
// a record of the type in the map number of the square holding *x, *y. The position is updated
// only on success. A missing, invalid or incomplete file is fatal, while an unknown planet, a
// negative position or no record returns 0.
int qelLocateObject(const char* planet, int32_t type_id, int32_t* x, int32_t* y) {
  std::string path = qelPaths().primary + "pof\\" + planet + ".pof";
  auto host = base::host_path(path);
  // Read only: the lookup never changes the file.
  auto bytes = host && base::file_exists(*host) ? base::read_file(*host, kMaxQelBytes) : std::nullopt;
  auto header = bytes ? qel::read_pof_header(*bytes) : std::nullopt;
  if (!header) qelFatal("qelLocateObject(): cannot open .pof file");
  if (header->magic != qel::kQelMagic || header->version != qel::kPofVersion)
    qelFatal("qelPofOpenFile(): Invalid .POF version, probably old or corrupted file");
  if (header->complete != 1) qelFatal("qelLocateObject(): cannot open .pof file");
  const qel::PhysicalPlanet* pp = qelFindPhysicalPlanet(planet);
  const qel::PlanetType* type = pp ? qelFindPlanetType(pp->type.c_str()) : nullptr;
  if (!pp || !type || *x < 0 || *y < 0) return 0;
  // Example: *x 5,000,000 lies in square 2. A record X of 100.0 units then gives 4,080,000 +
  // 100,000 = 4,180,000.
  int gx = int(*x / qel::kSquareFine), gy = int(*y / qel::kSquareFine);
  auto rec = qel::find_pof_record(*bytes, *header, qel::map_number(*pp, *type, gx, gy), type_id);
  if (!rec) return 0;
  *x = int32_t(gx * qel::kSquareFine + int64_t(rec->x >> 16) * 1000);
  *y = int32_t(gy * qel::kSquareFine + int64_t(rec->y >> 16) * 1000);
  return 1;
}

int qelFindObjectById(int32_t id, qel::FoundObject* out) {
  // The high 16 bits select the first planet with that seed. The low 16 bits are compared with
  // each placement's id.
  int32_t seed = int32_t(uint32_t(id) >> 16);
  int32_t local = id & 0xFFFF;
  const qel::PhysicalPlanet* planet = nullptr;
  for (const auto& p : qelTables().planets)
    if (p.seed == seed) {
      planet = &p;
      break;
    }
  if (!planet) return 0;
  for (const auto& m : planet->mzones) {
    // Each mzone is read through the section cache, which can replace cached sections.
    const qel::SectionSlot* s = qelReadGlobalSection(m.name.c_str());
    for (int cy = 0; cy < qel::kMapCells; ++cy)
      for (int cx = 0; cx < qel::kMapCells; ++cx)
        for (const auto& p : s->grid.cell(cx, cy)) {
          if (p.id != local) continue;
          out->planet = planet->name;
          out->mzone = m.name;
          out->type = p.type;
          // The mzone's square origin plus the placement's units times 1000 fine units.
          out->x = m.x * qel::kSquareFine + int64_t(p.frame[qel::kFramePosX] >> 16) * 1000;
          out->y = m.y * qel::kSquareFine + int64_t(p.frame[qel::kFramePosY] >> 16) * 1000;
          return 1;
        }
  }
  return 0;
}
