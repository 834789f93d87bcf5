// Lookups in the configuration tables and the configuration dump.
#include <cstring>

#include "base/text.h"
#include "platform/iowin32.h"
#include "qel/internal.h"

using qel::engine;

namespace qel {

int32_t colour_ramp_base(std::string_view word) {
  struct Ramp {
    const char* word;
    int32_t base;
  };
  // Matching is exact and case-sensitive. Words not in the list give 0.
  static constexpr Ramp kRamps[] = {{"grey", 32}, {"green", 160}, {"brown", 192}, {"red", 64}, {"blue", 224}};
  for (const Ramp& r : kRamps)
    if (word == r.word) return r.base;
  return 0;
}

}  // namespace qel

const qel::ConfigTables& qelTables() { return engine().tables; }

// Each lookup scans its table in order and returns the first exact match, or null. The pointers
// point into the table's vectors.
const qel::PhysicalPlanet* qelFindPhysicalPlanet(const char* name) {
  for (const auto& p : engine().tables.planets)
    if (p.name == name) return &p;
  return nullptr;
}

const qel::PlanetType* qelFindPlanetType(const char* type) {
  for (const auto& p : engine().tables.planet_types)
    if (p.type == type) return &p;
  return nullptr;
}

// A climate matches only together with its planet type, so the same climate name can be defined
// for several types.
const qel::Climate* qelFindClimate(const char* climate, const char* planetType) {
  for (const auto& c : engine().tables.climates)
    if (c.type == climate && c.planet == planetType) return &c;
  return nullptr;
}

const qel::ObjectType* qelFindObjectType(const char* type) {
  for (const auto& o : engine().tables.objects)
    if (o.type == type) return &o;
  return nullptr;
}

const qel::ObjectType* qelFindObjectTypeById(int32_t type_id) {
  for (const auto& o : engine().tables.objects)
    if (o.type_id == type_id) return &o;
  return nullptr;
}

const qel::TerrainTexture* qelFindTextureById(uint16_t id) {
  for (const auto& t : engine().tables.textures)
    if (t.id == id) return &t;
  return nullptr;
}

const qel::TerrainTexture* qelFindTextureByName(const char* name) {
  for (const auto& t : engine().tables.textures)
    if (t.name == name) return &t;
  return nullptr;
}

// Assigns in place, so pointers already held to the record, such as the planet view's, see the new
// contents. When the argument is that same record, nothing is copied. Only the first record of
// that name is replaced.
bool qelReplacePhysicalPlanet(const qel::PhysicalPlanet& planet) {
  for (auto& p : engine().tables.planets)
    if (p.name == planet.name) {
      if (&p != &planet) p = planet;
      return true;
    }
  return false;
}

namespace {

const char kDoubleRule[] = "==============================================================================\n";
const char kSingleRule[] = "------------------------------------------------------------------------------\n";

// A title framed by double rules, opening each section of the dump.
void heading(const char* title) {
  platform::ConsolePrintf("%s", kDoubleRule);
  platform::ConsolePrintf("%s", title);
  platform::ConsolePrintf("%s", kDoubleRule);
}

}  // namespace

// Prints planets, planet types, climates, textures, objects and foreign entries in that order.
// Each record is followed by a single rule. The output goes to the platform console, not the log.
void qelDumpConfig() {
  using platform::ConsolePrintf;
  const qel::ConfigTables& t = engine().tables;
  heading("Physical Planets defined in qel.cfg\n");
  for (const auto& p : t.planets) {
    ConsolePrintf("Name:<%s>  Type:<%s> Flags:<0x%08x>\n", p.name.c_str(), p.type.c_str(), p.flags);
    ConsolePrintf("Size:<%d> Techlev:<%d> Deflev:<%d> Fog:<%d> GBM:<%s> kv_race:<%d>\n", p.size, p.techlev, p.deflev,
                  p.fog, p.gbm.c_str(), p.kv_race);
    for (const auto& m : p.mzones) ConsolePrintf("Mzone:<%s>  x:<%d>  y:<%d>\n", m.name.c_str(), m.x, m.y);
    for (const auto& r : p.regions)
      ConsolePrintf(
          "region: x1:<%d> y1:<%d> x2:<%d> y2:<%d>\n\t kv_race:<%d> kv_caste:<%d> kv_skill:<%d> techlev:<%d> "
          "deflev:<%d>\n",
          r.x1, r.y1, r.x2, r.y2, r.kv_race, r.kv_caste, r.kv_skill, r.techlev, r.deflev);
    ConsolePrintf("%s", kSingleRule);
  }
  heading("Planet Types defined in qel.cfg\n");
  for (const auto& p : t.planet_types) {
    ConsolePrintf("Type:<%s>\n", p.type.c_str());
    ConsolePrintf("Defined Climates: ");
    for (const auto& c : p.climates) ConsolePrintf("<%s>", c.c_str());
    ConsolePrintf("\nDefined Heightmaps: ");
    for (const auto& m : p.maps) ConsolePrintf("<%s>", m.c_str());
    ConsolePrintf("\n%s", kSingleRule);
  }
  heading("Climate Types defined in qel.cfg\n");
  for (const auto& c : t.climates) {
    ConsolePrintf("Type:<%s>  Planet:<%s>  Palette:<%s>\n", c.type.c_str(), c.planet.c_str(), c.palette.c_str());
    ConsolePrintf("Base Textures:\nRock:<%s> Soil:<%s> Vegetation:<%s> Water:<%s>\n", c.rock.c_str(), c.soil.c_str(),
                  c.vegetation.c_str(), c.water.c_str());
    ConsolePrintf("%s", kSingleRule);
  }
  heading("Textures defined in qel.cfg\n");
  for (const auto& x : t.textures) {
    ConsolePrintf("Name:<%s> Transition:<%s> Size:<%d> Scale:<%d>\n", x.name.c_str(), x.transition.c_str(), x.size,
                  x.scale);
    // pair_count limits how many base and mapto pairs are printed.
    for (int i = 0; i < x.pair_count; ++i) ConsolePrintf("Base:<%d> Mapto:<%d>\n", x.base[i], x.mapto[i]);
    ConsolePrintf("%s", kSingleRule);
  }
  heading("Objects defined in qel.cfg\n");
  for (const auto& o : t.objects) {
    // Extents 6..8 are 16.16 fixed point and are shown as decimals.
    ConsolePrintf("Type_id:<%d> Type:<%s> Class:<%s>\nextX:<%.4f> extY:<%.4f> extZ:<%.4f> Altitude:<%d>\n", o.type_id,
                  o.type.c_str(), o.class_name.c_str(), o.extents[6] / 65536.0, o.extents[7] / 65536.0,
                  o.extents[8] / 65536.0, o.altitude);
    ConsolePrintf("Techlev:<%d> Site:<%d> kv_class:<%d> kv_race:<%d> kv_caste:<%d> kv_skill:<%d>\n", o.techlev,
                  o.site_tx, o.kv_class, o.kv_race, o.kv_caste, o.kv_skill);
    ConsolePrintf("%s", kSingleRule);
  }
  ConsolePrintf("%s", kDoubleRule);
  // The foreign entries' heading also gives their count.
  ConsolePrintf("Foreign Entries defined in qel.cfg: %d\n", int(t.foreign.size()));
  ConsolePrintf("%s", kDoubleRule);
  for (const auto& f : t.foreign) {
    ConsolePrintf("Entity:<%s>\n", f.entity.c_str());
    for (const auto& s : f.lines) ConsolePrintf("String: %s\n", s.c_str());
    ConsolePrintf("%s", kSingleRule);
  }
}
