// The engine's terrain state: the live map the viewer flies over, the cache
// of four map sections, their placement grids and extended texture lists,
// and the lookups on placement files and sections.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "qel/config.h"
#include "qel/terrain_format.h"

namespace qel {

// An object placed on a cell (a copy owned by the grid).
struct Placement {
  std::string type;
  FrameWords frame{};
  int32_t id = 0;
  int32_t kv_race = 0, kv_caste = 0, kv_skill = 0;
  const ObjectType* desc = nullptr;
};

// The cell of a placement: its position shifted right by 19 (8 units a cell).
inline int placement_cell_x(const Placement& p) { return p.frame[kFramePosX] >> 19; }
inline int placement_cell_y(const Placement& p) { return p.frame[kFramePosY] >> 19; }

// 256 x 256 cell lists.
class PlacementGrid {
 public:
  PlacementGrid() : cells_(kCellCount) {}
  // Appends a copy to the cell's list; false (and logged) for a cell outside the grid.
  bool insert(int x, int y, const Placement& p);
  // Removes the placement (by address) from the cell's list; fatal when absent.
  void remove(int x, int y, const Placement* p);
  void remove_all();
  size_t count() const { return count_; }
  const std::vector<Placement>& cell(int x, int y) const { return cells_[size_t(y) * kMapCells + size_t(x)]; }
  std::vector<Placement>& cell(int x, int y) { return cells_[size_t(y) * kMapCells + size_t(x)]; }

 private:
  std::vector<std::vector<Placement>> cells_;
  size_t count_ = 0;
};

// Extended texture records sorted by cell key; a record with a key already
// there replaces it.
using ExtTextureList = std::map<int32_t, ExtTexture>;
inline void add_ext_texture(ExtTextureList& list, const ExtTexture& t) { list[t.key] = t; }

struct CellMaps {
  std::vector<uint8_t> heights = std::vector<uint8_t>(kCellCount);
  std::vector<uint16_t> textures = std::vector<uint16_t>(kCellCount);
  std::vector<uint8_t> colours = std::vector<uint8_t>(kCellCount);
};

struct LiveMap {
  CellMaps maps;
  PlacementGrid grid;
  ExtTextureList ext;  // keyed by cell: y * 256 + x
  int load_count = 0;
};

struct SectionSlot {
  std::string name;  // empty: the slot is free
  int32_t version = 0;
  std::string text;  // eight spaces for versions below 5
  CellMaps maps;
  PlacementGrid grid;
  ExtTextureList ext;
};

inline constexpr int kSectionSlots = 4;
// A global grid square is 2040 units: 2,040,000 thousandths.
inline constexpr int64_t kSquareFine = 2040000;

// The map number of a global square: an mzone's 16 + index, else the
// planet type's height maps tiled k x k (k = the square root of their count).
int map_number(const PhysicalPlanet& planet, const PlanetType& type, int gx, int gy);

struct FoundObject {
  std::string planet, mzone, type;
  int64_t x = 0, y = 0;  // global fine position
};

}  // namespace qel

qel::LiveMap& qelLiveMap();
// Placements are read only while objects are on (the viewer's switch; on by default).
void qelSetObjectsEnabled(bool on);
bool qelObjectsEnabled();
// The planet whose kv_race placements read into the live map take (none: 0).
void qelSetCurrentPlanet(const qel::PhysicalPlanet* planet);
const qel::PhysicalPlanet* qelCurrentPlanet();

// Reads a terrain file into the live map; fatal on any error.
void qelReadQelFile(const char* name);
// The section from the cache, or read into the next of the four slots.
qel::SectionSlot* qelReadGlobalSection(const char* name);
const qel::SectionSlot& qelSectionSlot(int i);

// Finds the first placement of type_id in the planet's placement file within
// the map of the square holding (x, y) (global fine units): 1 and x, y moved
// to that object, else 0.
int qelLocateObject(const char* planet, int32_t type_id, int32_t* x, int32_t* y);
// Finds a placed object by its id (the planet's seed << 16 + its id within the
// mzone section): 1 and out filled, else 0.
int qelFindObjectById(int32_t id, qel::FoundObject* out);
