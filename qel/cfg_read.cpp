// "qel.cfg": two passes over the file and its includes, one reader per
// section kind.
#include <cstring>
#include <string>
#include <vector>

#include "base/text.h"
#include "qel/internal.h"

using qel::has_key;
using qel::parse_int;
using qel::value_of;

namespace {

// Line buffer size: kCfgLine characters plus the terminator.
constexpr int kCfgLine = 80;

// The first six enumerators, Planet through Foreign, index Counts::n; Include, End and None are
// never counted.
enum class Kind { Planet, PhysicalPlanet, Climate, Texture, Object, Foreign, Include, End, None };

// Any line holding both '[' and ']' anywhere is a header, even one with '=' such as "x=[a]", and
// it ends the section. Tags are matched as substrings, include and end first. Any other bracketed
// line is Foreign.
Kind header_kind(std::string_view line) {
  if (line.find('[') == std::string_view::npos || line.find(']') == std::string_view::npos) return Kind::None;
  if (line.find("[include]") != std::string_view::npos) return Kind::Include;
  if (line.find("[end]") != std::string_view::npos) return Kind::End;
  if (line.find("[planet]") != std::string_view::npos) return Kind::Planet;
  if (line.find("[physical_planet]") != std::string_view::npos) return Kind::PhysicalPlanet;
  if (line.find("[climate]") != std::string_view::npos) return Kind::Climate;
  if (line.find("[texture]") != std::string_view::npos) return Kind::Texture;
  if (line.find("[object]") != std::string_view::npos) return Kind::Object;
  return Kind::Foreign;
}

// A name value checked against its field.
std::string name_value(std::string_view value, size_t max, const char* section, const char* key) {
  // A value exactly max characters long passes; with max 8, nine characters is fatal.
  if (value.size() > max)
    qelFatal("qel.cfg [%s] %s value \"%.*s\" is longer than %zu characters", section, key, int(value.size()),
             value.data(), max);
  return std::string(value);
}

// Callers check before adding, so this fires on the (max+1)th entry.
[[noreturn]] void too_many(const char* section, const char* key, size_t max) {
  qelFatal("qel.cfg [%s] %s more than %zu entries", section, key, max);
}

// The file being read: the main file and at most one included file.
class CfgReader {
 public:
  // The pass number is used only in the include error message.
  CfgReader(MemFile* main, int pass) : main_(main), pass_(pass) {}
  // Closes a still-open include; the main file belongs to the caller and stays open.
  ~CfgReader() { close_include(); }

  MemFile* current() { return inc_ ? inc_ : main_; }

  // The next line of the current file with comments removed; false at its end.
  // Lines starting with ';' are skipped.
  bool line(std::string& out) {
    char buf[kCfgLine + 1];
    for (;;) {
      if (!qelCfgGets(buf, sizeof buf, current())) return false;
      // Lines starting with ';' are dropped whole before strip_comment removes other comments.
      if (buf[0] == ';') continue;
      out = std::string(qel::strip_comment(buf));
      return true;
    }
  }
  // Reads a line that a section reader then gives back when it is a header.
  size_t mark() { return qelCfgTell(current()); }
  // Seeks the file current at the time of the call, so a mark must be put back before the include
  // changes.
  void put_back(size_t pos) { qelCfgSeek(current(), pos); }

  bool in_include() const { return inc_ != nullptr; }
  void close_include() {
    if (inc_) qelCfgClose(inc_);
    inc_ = nullptr;
  }
  // The file name is on the line after "[include]", after its '='. A second include while one is
  // open is fatal, as is a missing line or '='. A name without ".cfg" or ".ini" anywhere gets
  // ".cfg", so "terrain" becomes "terrain.cfg".
  void open_include() {
    std::string next;
    if (inc_ || !line(next) || next.find('=') == std::string::npos) qelFatal("Invalid [include] directive");
    std::string name(value_of(next));
    if (name.find(".cfg") == std::string::npos && name.find(".ini") == std::string::npos) name += ".cfg";
    inc_ = qelOpenCfg(name.c_str(), "r");
    if (!inc_) qelFatal("qelParseCfg%d(): Cannot open included file", pass_);
  }

 private:
  MemFile* main_;
  MemFile* inc_ = nullptr;
  int pass_;
};

// Runs fn on each line of the current section; stops before the next header.
template <typename Fn>
void section_lines(CfgReader& r, Fn fn) {
  std::string line;
  for (;;) {
    // The position is taken before reading, so a header that ends the section is read again by
    // run_pass. Reaching the end of the current file also ends the section.
    size_t at = r.mark();
    if (!r.line(line)) return;
    if (header_kind(line) != Kind::None) {
      r.put_back(at);
      return;
    }
    fn(line);
  }
}

// type= keeps its last value, while climate= and map= accumulate. A section missing any of the
// three is fatal.
void read_planet(CfgReader& r, qel::ConfigTables& t) {
  qel::PlanetType p;
  bool have_type = false;
  section_lines(r, [&](const std::string& line) {
    std::string_view v = value_of(line);
    if (has_key(line, "type=")) {
      p.type = name_value(v, qel::kNameLen, "planet", "type=");
      have_type = true;
    }
    if (has_key(line, "climate=")) {
      if (p.climates.size() == qel::kMaxClimates) too_many("planet", "climate=", qel::kMaxClimates);
      p.climates.push_back(name_value(v, qel::kNameLen, "planet", "climate="));
    }
    if (has_key(line, "map=")) {
      if (p.maps.size() == qel::kMaxHeightMaps) too_many("planet", "map=", qel::kMaxHeightMaps);
      p.maps.push_back(name_value(v, qel::kShortNameLen, "planet", "map="));
    }
  });
  if (!have_type || p.climates.empty() || p.maps.empty()) qelFatal("ReadPlanet(): required cfg entry missing");
  t.planet_types.push_back(std::move(p));
}

struct FlagName {
  const char* word;
  uint32_t bit;
};
constexpr FlagName kPlanetFlags[] = {
    {"floating_objects", qel::kFloatingObjects},   {"no_naval_objects", qel::kNoNavalObjects},
    {"no_air_objects", qel::kNoAirObjects},        {"no_compound_objects", qel::kNoCompoundObjects},
    {"no_dynamic_objects", qel::kNoDynamicObjects}, {"no_autogen", qel::kNoAutogen},
    {"ag_regions_only", qel::kAgRegionsOnly},
};

// Always returns at least one field. A trailing comma adds an empty last field: "a, b," gives "a",
// "b", "".
std::vector<std::string_view> split_commas(std::string_view v) {
  std::vector<std::string_view> out;
  for (;;) {
    size_t comma = v.find(',');
    out.push_back(qel::trim_right(qel::trim_left(v.substr(0, comma))));
    if (comma == std::string_view::npos) return out;
    v.remove_prefix(comma + 1);
  }
}

// Fields 4 to 8 may be "default", which takes the planet's kv_race, -1, -1, techlev and deflev as
// read so far. A kv_race= line below a region= line does not change that region. A tenth field is
// cut to kRegionNameLen, and any further fields are ignored.
qel::Region parse_region(std::string_view v, const qel::PhysicalPlanet& p) {
  std::vector<std::string_view> f = split_commas(v);
  if (f.size() < 9) qelFatal("qel.cfg [physical_planet] region= needs 9 numbers: %.*s", int(v.size()), v.data());
  auto or_default = [&](std::string_view s, int32_t dflt) { return s == "default" ? dflt : parse_int(s); };
  qel::Region g;
  g.x1 = parse_int(f[0]);
  g.y1 = parse_int(f[1]);
  g.x2 = parse_int(f[2]);
  g.y2 = parse_int(f[3]);
  g.kv_race = or_default(f[4], p.kv_race);
  g.kv_caste = or_default(f[5], -1);
  g.kv_skill = or_default(f[6], -1);
  g.techlev = or_default(f[7], p.techlev);
  g.deflev = or_default(f[8], p.deflev);
  if (f.size() > 9) g.name = std::string(f[9].substr(0, qel::kRegionNameLen));
  return g;
}

void read_physical_planet(CfgReader& r, qel::ConfigTables& t) {
  qel::PhysicalPlanet p;
  // The seen slots kName to kFog are required; kGbm and kGbmpal are checked as a pair below.
  enum { kName, kType, kSize, kTechlev, kDeflev, kSeed, kFog, kGbm, kGbmpal, kCount };
  bool seen[kCount] = {};
  section_lines(r, [&](const std::string& line) {
    std::string_view v = value_of(line);
    const char* sec = "physical_planet";
    if (has_key(line, "name=")) p.name = name_value(v, qel::kNameLen, sec, "name="), seen[kName] = true;
    if (has_key(line, "type=")) p.type = name_value(v, qel::kNameLen, sec, "type="), seen[kType] = true;
    if (has_key(line, "size=")) p.size = parse_int(v), seen[kSize] = true;
    if (has_key(line, "techlev=")) p.techlev = parse_int(v), seen[kTechlev] = true;
    if (has_key(line, "deflev=")) p.deflev = parse_int(v), seen[kDeflev] = true;
    if (has_key(line, "seed=")) p.seed = parse_int(v), seen[kSeed] = true;
    if (has_key(line, "fog=")) p.fog = parse_int(v), seen[kFog] = true;
    if (has_key(line, "gbm=")) p.gbm = name_value(v, qel::kShortNameLen, sec, "gbm="), seen[kGbm] = true;
    if (has_key(line, "gbmpal=")) p.gbmpal = name_value(v, qel::kShortNameLen, sec, "gbmpal="), seen[kGbmpal] = true;
    if (has_key(line, "gbmstyle=")) p.gbmstyle = parse_int(v);
    if (has_key(line, "kv_race=")) p.kv_race = parse_int(v);
    if (has_key(line, "flags=")) {
      bool known = false;
      for (const FlagName& f : kPlanetFlags)
        if (v == f.word) p.flags |= f.bit, known = true;
      if (!known) qelFatal("ReadPPlanet() configuration error: invalid flag");
    }
    if (has_key(line, "mzone=")) {
      if (p.mzones.size() == qel::kMaxMzones) too_many(sec, "mzone=", qel::kMaxMzones);
      std::vector<std::string_view> f = split_commas(v);
      if (f.size() < 3) qelFatal("qel.cfg [physical_planet] mzone= needs a name, x and y: %.*s", int(v.size()), v.data());
      p.mzones.push_back({name_value(f[0], qel::kNameLen, sec, "mzone="), parse_int(f[1]), parse_int(f[2])});
    }
    if (has_key(line, "region=")) p.regions.push_back(parse_region(v, p));
  });
  for (int k = kName; k <= kFog; ++k)
    if (!seen[k]) qelFatal("ReadPPlanet(): required cfg entry missing");
  if (seen[kGbm] && !seen[kGbmpal]) qelFatal("ReadPPlanet(): required cfg entry missing (gbmpal)");
  // Without gbm=, both names become "default", overwriting any gbmpal= given on its own.
  if (!seen[kGbm]) p.gbm = p.gbmpal = "default";
  // The planet's circumference in thousandths of a unit must be a positive 32-bit number.
  if (p.size < 1 || p.size > 1052) qelFatal("ReadPPlanet() configuration error: invalid size %d", p.size);
  t.planets.push_back(std::move(p));
}

void read_climate(CfgReader& r, qel::ConfigTables& t) {
  qel::Climate c;
  int seen = 0;
  section_lines(r, [&](const std::string& line) {
    std::string_view v = value_of(line);
    // The position of each entry picks its bit in seen, so the seven entries together make 0x7F.
    struct Key {
      const char* key;
      std::string* field;
      size_t max;
    } keys[] = {{"type=", &c.type, qel::kNameLen},           {"planet=", &c.planet, qel::kNameLen},
                {"palette=", &c.palette, qel::kShortNameLen}, {"rock=", &c.rock, qel::kShortNameLen},
                {"soil=", &c.soil, qel::kShortNameLen},       {"vegetation=", &c.vegetation, qel::kShortNameLen},
                {"water=", &c.water, qel::kShortNameLen}};
    for (size_t i = 0; i < std::size(keys); ++i)
      if (has_key(line, keys[i].key)) {
        *keys[i].field = name_value(v, keys[i].max, "climate", keys[i].key);
        seen |= 1 << i;
      }
    if (has_key(line, "site=")) {
      size_t comma = v.find(',');
      if (comma == std::string_view::npos) qelFatal("GetClimate(): second site texture entry is missing");
      // site= needs two comma-separated numbers, each cut to 16 bits; the key itself is optional.
      c.site[0] = uint16_t(parse_int(v.substr(0, comma)));
      c.site[1] = uint16_t(parse_int(v.substr(comma + 1)));
    }
  });
  if (seen != 0x7F) qelFatal("ReadClimate(): required cfg entry missing");
  t.climates.push_back(std::move(c));
}

void read_texture(CfgReader& r, qel::ConfigTables& t) {
  qel::TerrainTexture x;
  bool have_name = false, have_base = false, have_mapto = false;
  section_lines(r, [&](const std::string& line) {
    std::string_view v = value_of(line);
    if (has_key(line, "name=")) {
      x.name = base::to_lower(name_value(v, qel::kShortNameLen, "texture", "name="));
      have_name = true;
    }
    if (has_key(line, "base=")) {
      // base= writes the slot at pair_count and mapto= writes that slot and advances. So a base=
      // then a mapto= make one pair, and two base= lines in a row overwrite the same slot.
      if (x.pair_count == int(qel::kMaxTexturePairs)) too_many("texture", "base=", qel::kMaxTexturePairs);
      x.base[x.pair_count] = parse_int(v);
      have_base = true;
    }
    if (has_key(line, "mapto=")) {
      if (x.pair_count == int(qel::kMaxTexturePairs)) too_many("texture", "mapto=", qel::kMaxTexturePairs);
      x.mapto[x.pair_count++] = qel::colour_ramp_base(v);
      have_mapto = true;
    }
    if (has_key(line, "id=")) x.id = uint16_t(parse_int(v));
    if (has_key(line, "transition=")) x.transition = name_value(v, qel::kShortNameLen, "texture", "transition=");
    if (has_key(line, "size=")) x.size = parse_int(v);
    if (has_key(line, "scale=")) x.scale = parse_int(v);
  });
  if (!have_name || !have_base || !have_mapto) qelFatal("ReadTexture(): required cfg entry missing");
  t.textures.push_back(std::move(x));
}

// u,v pairs, each number followed by a comma; a backslash continues the list
// on the next line.
void read_tcoords(CfgReader& r, std::string_view v, qel::ObjectType& o) {
  // Works on a copy, because a continuation line replaces the text. "1, 2, 3, 4," gives (1,2) and
  // (3,4); "1" alone hits the odd-count error.
  std::string text(v);
  size_t i = 0;
  auto skip_blanks = [&] {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  };
  auto number = [&] {
    size_t start = i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return parse_int(std::string_view(text).substr(start, i - start));
  };
  for (;;) {
    skip_blanks();
    if (i < text.size() && text[i] == '\\') {
      std::string next;
      // Continuation lines are consumed here, so section_lines never sees them; the end of the
      // file simply ends the list.
      if (!r.line(next)) return;
      text = std::string(qel::trim_right(qel::trim_left(next)));
      i = 0;
      continue;
    }
    if (i >= text.size()) return;
    int32_t u = number();
    skip_blanks();
    if (i >= text.size() || text[i] != ',') qelFatal("qelReadObject(): odd number of ioo_coords is invalid");
    ++i;
    skip_blanks();
    int32_t w = number();
    if (o.tcoords.size() == qel::kMaxIooCoords) qelFatal("qelReadObject(): too many ioo_coords");
    o.tcoords.emplace_back(u, w);
    skip_blanks();
    if (i < text.size() && text[i] == ',') ++i;
    else if (i < text.size() && text[i] != '\\') return;  // anything else ends the list
  }
}

// Missing type, class or techlev is fatal, while missing type_id or extents is only logged.
void read_object(CfgReader& r, qel::ConfigTables& t) {
  qel::ObjectType o;
  bool have_type = false, have_class = false, have_techlev = false, have_id = false, have_extents = false;
  section_lines(r, [&](const std::string& line) {
    std::string_view v = value_of(line);
    if (has_key(line, "type=")) o.type = name_value(v, qel::kShortNameLen, "object", "type="), have_type = true;
    if (has_key(line, "class=")) o.class_name = name_value(v, qel::kShortNameLen, "object", "class="), have_class = true;
    if (has_key(line, "techlev=")) o.techlev = parse_int(v), have_techlev = true;
    if (has_key(line, "type_id=")) o.type_id = parse_int(v), have_id = true;
    if (has_key(line, "extents=")) {
      std::string_view s = v;
      // Each number starts at the next non-blank and ends at the next blank or tab. Fewer than
      // nine is fatal, and anything after the ninth is ignored.
      for (int k = 0; k < 9; ++k) {
        s = qel::trim_left(s);
        if (s.empty()) qelFatal("qel.cfg [object] extents= needs 9 numbers: %.*s", int(v.size()), v.data());
        o.extents[size_t(k)] = parse_int(s);
        size_t end = s.find_first_of(" \t");
        s = end == std::string_view::npos ? std::string_view() : s.substr(end);
      }
      have_extents = true;
    }
    if (has_key(line, "site_tx=")) o.site_tx = uint16_t(parse_int(v));
    if (has_key(line, "tag_colour=")) o.tag_colour = std::string(v);
    if (has_key(line, "altitude=")) o.altitude = parse_int(v);
    if (has_key(line, "kv_class=")) o.kv_class = parse_int(v);
    if (has_key(line, "kv_race=")) o.kv_race = parse_int(v);
    if (has_key(line, "kv_caste=")) o.kv_caste = parse_int(v);
    if (has_key(line, "kv_skill=")) o.kv_skill = parse_int(v);
    // Unknown object flags are only logged, unlike planet flags, which are fatal.
    if (has_key(line, "flags=")) {
      if (v == "no_autogen") o.flags |= qel::kObjNoAutogen;
      else if (v == "ioo") o.flags |= qel::kObjIoo;
      else qelLog("$CFG$  readobject() \"%s\" unknown flag <%.*s> ignored\n", o.type.c_str(), int(v.size()), v.data());
    }
    // May read further lines when the list ends with a backslash.
    if (has_key(line, "tcoords=")) read_tcoords(r, v, o);
  });
  if (!have_type || !have_class || !have_techlev) qelFatal("ReadObject(): required cfg entry missing");
  if (!have_id || !have_extents) qelLog("$CFG$  readobject() \"%s\" mandatory entry missing\n", o.type.c_str());
  t.objects.push_back(std::move(o));
}

void read_foreign(CfgReader& r, std::string_view header, qel::ConfigTables& t) {
  qel::ForeignEntry e;
  size_t open = header.find('['), close = header.find(']', open);
  // The entity name lies between the first '[' and the next ']'; with no ']' after that '[' it is
  // empty.
  std::string_view entity = close == std::string_view::npos ? std::string_view() : header.substr(open + 1, close - open - 1);
  e.entity = name_value(entity, qel::kNameLen, "foreign entry", "name");
  section_lines(r, [&](const std::string& line) {
    // Only lines with '=' are kept, right-trimmed and in file order.
    if (line.find('=') != std::string::npos) e.lines.emplace_back(qel::trim_right(line));
  });
  t.foreign.push_back(std::move(e));
}

struct Counts {
  size_t n[6] = {};
};

// One pass; pass 1 counts the sections, pass 2 reads them.
void run_pass(MemFile* file, int pass, Counts& counts, qel::ConfigTables& t) {
  // A fresh reader per pass; its destructor closes any include still open when the pass ends.
  CfgReader r(file, pass);
  std::string line;
  for (;;) {
    if (!r.line(line)) {
      // The end of an include goes back to the main file; the end of the main file ends the pass.
      if (!r.in_include()) return;
      r.close_include();
      continue;
    }
    Kind k = header_kind(line);
    switch (k) {
      case Kind::None: continue;
      case Kind::Include: r.open_include(); continue;
      case Kind::End:
        // "[end]" in the main file stops the pass there, and in an include it returns to the main
        // file.
        if (!r.in_include()) return;
        r.close_include();
        continue;
      default: break;
    }
    // Pass 1 only counts headers; the body lines that follow are not headers, so the loop above
    // skips them.
    if (pass == 1) {
      ++counts.n[int(k)];
      continue;
    }
    switch (k) {
      case Kind::Planet: read_planet(r, t); break;
      case Kind::PhysicalPlanet: read_physical_planet(r, t); break;
      case Kind::Climate: read_climate(r, t); break;
      case Kind::Texture: read_texture(r, t); break;
      case Kind::Object: read_object(r, t); break;
      default: read_foreign(r, line, t); break;
    }
  }
}

}  // namespace

void qelReadConfigFile(const char* name) {
  MemFile* f = qelOpenCfg(name, "r");
  if (!f) qelFatal("qelConfigure: failed to open configuration file");
  // Existing terrain state is freed before anything is read, so a fatal error in the file leaves
  // none behind.
  qel::free_terrain_state();
  Counts counts;
  qel::ConfigTables t;
  run_pass(f, 1, counts, t);
  // Only the main file is rewound; includes are opened again by name in pass 2.
  qelCfgSeek(f, 0);
  // Counts from pass 1 size each vector, so pass 2 fills them without reallocating.
  t.planet_types.reserve(counts.n[int(Kind::Planet)]);
  t.planets.reserve(counts.n[int(Kind::PhysicalPlanet)]);
  t.climates.reserve(counts.n[int(Kind::Climate)]);
  t.textures.reserve(counts.n[int(Kind::Texture)]);
  t.objects.reserve(counts.n[int(Kind::Object)]);
  t.foreign.reserve(counts.n[int(Kind::Foreign)]);
  run_pass(f, 2, counts, t);
  // Pointers are taken only after every object is in place, so no later push in this function
  // moves them. An object goes into each class whose name equals its class_name, and one with an
  // unknown class goes into none.
  for (const qel::ObjectType& o : t.objects)
    for (size_t c = 0; c < qel::kObjectClassCount; ++c)
      if (o.class_name == qel::kObjectClassNames[c]) t.classes[c].push_back(&o);
  qelCfgClose(f);
  // The engine's tables are replaced as a whole.
  qel::engine().tables = std::move(t);
}
