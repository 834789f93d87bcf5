// The terrain configuration tables read from "qel.cfg": planet types,
// physical planets, climates, terrain textures, object types and the
// sections the engine does not know (foreign entries), each in file order.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qel {

// Field widths: a name longer than its field is a configuration error.
inline constexpr size_t kNameLen = 16;       // planet, type and climate names
inline constexpr size_t kShortNameLen = 8;   // maps, palettes, textures, object types
inline constexpr size_t kRegionNameLen = 32;
inline constexpr size_t kMaxClimates = 8;
inline constexpr size_t kMaxHeightMaps = 32;
inline constexpr size_t kMaxMzones = 64;
inline constexpr size_t kMaxTexturePairs = 4;
inline constexpr size_t kMaxIooCoords = 256;

enum PlanetFlags : uint32_t {
  kFloatingObjects = 0x01,
  kNoNavalObjects = 0x02,
  kNoAirObjects = 0x04,
  kNoCompoundObjects = 0x08,
  kNoDynamicObjects = 0x10,
  kNoAutogen = 0x20,
  kAgRegionsOnly = 0x40,
};

enum ObjectFlags : uint32_t { kObjNoAutogen = 0x1, kObjIoo = 0x2 };

struct PlanetType {
  std::string type;
  std::vector<std::string> climates;  // at most kMaxClimates
  std::vector<std::string> maps;      // height map names, at most kMaxHeightMaps
};

struct Mzone {
  std::string name;
  int32_t x = 0, y = 0;
};

struct Region {
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int32_t kv_race = 0, kv_caste = 0, kv_skill = 0, techlev = 0, deflev = 0;
  std::string name;  // optional
};

struct PhysicalPlanet {
  std::string name;
  std::string type;
  uint32_t flags = 0;
  int32_t size = 0, techlev = 0, deflev = 0, seed = 0, fog = 0;
  std::vector<Mzone> mzones;  // at most kMaxMzones
  std::string gbm;
  std::string gbmpal;
  int32_t gbmstyle = 0;
  int32_t kv_race = 0;
  std::vector<Region> regions;
};

struct Climate {
  std::string type;
  std::string planet;
  std::string rock, soil, vegetation, water, palette;
  uint16_t site[2] = {0, 0};
};

struct TerrainTexture {
  std::string name;  // lower case
  uint16_t id = 0;
  int pair_count = 0;
  int32_t base[kMaxTexturePairs] = {0, 0, 0, 0};
  int32_t mapto[kMaxTexturePairs] = {0, 0, 0, 0};
  std::string transition;
  int32_t size = 6;
  int32_t scale = 1;
};

struct ObjectType {
  int32_t type_id = 0;
  std::string type;
  std::string class_name;
  std::array<int32_t, 9> extents{};  // Extent3D order, 16.16
  int32_t techlev = 0;
  uint16_t site_tx = 0xFFFF;
  std::string tag_colour;
  uint32_t flags = 0;
  int32_t kv_class = 0, kv_race = 0, kv_caste = 0, kv_skill = 0, altitude = 0;
  std::vector<std::pair<int32_t, int32_t>> tcoords;  // IOO outline, at most kMaxIooCoords
};

struct ForeignEntry {
  std::string entity;
  std::vector<std::string> lines;
};

// The class lists: object types of each known class, in file order.
enum class ObjectClass { Static, Dynamic, Nfleet, Airborne, Naval, Compound, Special };
inline constexpr size_t kObjectClassCount = 7;
inline constexpr const char* kObjectClassNames[kObjectClassCount] = {"static", "dynamic", "nfleet", "airborne",
                                                                     "naval", "compound", "special"};

struct ConfigTables {
  std::vector<PlanetType> planet_types;
  std::vector<PhysicalPlanet> planets;
  std::vector<Climate> climates;
  std::vector<TerrainTexture> textures;
  std::vector<ObjectType> objects;
  std::vector<ForeignEntry> foreign;
  std::array<std::vector<const ObjectType*>, kObjectClassCount> classes;
};

// The colour ramp base a `mapto=` word names (0 for an unknown word).
int32_t colour_ramp_base(std::string_view word);

}  // namespace qel
