/*
 * Copies each fixed-size table out of its library member once into a process-wide Tables object
 * and hands out record views that read fields at fixed byte offsets from those copies. An index
 * outside a table, or a table not yet loaded, yields a view of a shared all-zero record. The
 * navigation names and message texts come from variable-length members, parsed into a map and a
 * vector. load_tables fills whatever is missing; free_tables drops everything, so the next load
 * reads the library again.
 */
#include "frontend/world/tables.h"

#include <cstring>

#include "base/bytes.h"
#include "base/text.h"
#include "frontend/core/error_log.h"
#include "mfs/mfs.h"

const TableLayout kSystemsLayout{"systems.idx", "SYSTEMS.IDX", kSystemsCount, kSystemsRecordSize};
const TableLayout kPowerLayout{"power.idx", "POWER.IDX", kPowerCount, kPowerRecordSize};
const TableLayout kItemsLayout{"items.idx", "ITEMS.IDX", kItemsCount, kItemsRecordSize};
const TableLayout kWeaponsLayout{"weapons.idx", "WEAPONS.IDX", kWeaponsCount, kWeaponsRecordSize};
const TableLayout kPlanetLayout{"planet.idx", "PLANET.IDX", kPlanetCount, kPlanetRecordSize};
const TableLayout kStarLayout{"star.idx", "STAR.IDX", kStarCount, kStarRecordSize};

namespace {

// The two flags mark the variable members as loaded, because a parsed name map may be empty and so
// cannot show by itself whether loading ran.
struct Tables {
  std::vector<uint8_t> systems, power, items, weapons, planet, star;
  bool nav_loaded = false, messages_loaded = false;
  NavNameMap nav;
  std::vector<MessagePair> messages;
};

// A function-local static, built on first use and shared by every caller in the process.
Tables& tables() {
  static Tables t;
  return t;
}

// It is larger than the biggest record size (106), so any record type's accessors can read their
// fields from it and get zeros and empty text.
const uint8_t kZeroRecord[128] = {};

const uint8_t* record(const std::vector<uint8_t>& table, const TableLayout& l, int index) {
  // This branch is also taken when the table is short or empty, which is how a view fetched before
  // load_tables or after free_tables reads zeros. For example, items_table(358) lies past the 358
  // item records.
  if (index < 0 || index >= l.records || table.size() < size_t(l.records) * l.record_size) return kZeroRecord;
  return table.data() + size_t(index) * l.record_size;
}

std::string_view text(const uint8_t* p, size_t offset, size_t width) {
  return base::field_text(reinterpret_cast<const char*>(p + offset), width);
}
uint16_t u16(const uint8_t* p, size_t offset) { return base::load_u16le(p + offset); }

// The member's bytes, or a logged stop when the library lacks it.
std::span<const uint8_t> member_bytes(int library, const TableLayout& l) {
  MfsEntry* e = MfsFindEntry(library, l.member);
  if (!e) log_internal_error(std::string("unable to access ") + l.label);
  // This line is reached with a null e only if log_internal_error returns; the header states that
  // the error log ends the program.
  const uint8_t* p = DerefLink(library, e);
  return std::span(p, e->size);
}

// A table that already holds bytes is skipped, which lets load_tables be called again. Only
// records * record_size bytes are kept, so the tail of a longer member is ignored.
int load_fixed(int library, const TableLayout& l, std::vector<uint8_t>& table) {
  if (!table.empty()) return 0;
  auto bytes = member_bytes(library, l);
  size_t need = size_t(l.records) * l.record_size;
  // A short member would leave records reading past the copy.
  if (bytes.size() < need) log_internal_error(std::string("malformed ") + l.label);
  table.assign(bytes.begin(), bytes.begin() + need);
  return 0;
}

int load_nav(int library) {
  Tables& t = tables();
  if (t.nav_loaded) return 0;
  // The zero counts are unused here; the layout only supplies the member name and the label.
  auto bytes = member_bytes(library, {"navdata.idx", "NAVDATA.IDX", 0, 0});
  if (!parse_nav_names(bytes, t.nav)) log_internal_error("malformed NAVDATA.IDX");
  t.nav_loaded = true;
  return 0;
}

int load_messages(int library) {
  Tables& t = tables();
  if (t.messages_loaded) return 0;
  auto bytes = member_bytes(library, {"message.idx", "MESSAGE.IDX", 0, 0});
  if (!parse_message_texts(bytes, t.messages)) log_internal_error("malformed MESSAGE.IDX");
  t.messages_loaded = true;
  return 0;
}

}  // namespace

std::string_view SystemsRecord::name() const { return text(p, 0, 62); }
int SystemsRecord::part_count() const {
  uint16_t n = u16(p, 62);
  // A count above 20 is cut to 20, the number of part words a record holds.
  return n > kSystemMaxParts ? kSystemMaxParts : n;
}
// Parts are 16-bit words starting at byte 64, so part 19 ends at byte 104, where repair_factor
// begins; any other index gives 0.
uint16_t SystemsRecord::part(int i) const { return (i >= 0 && i < kSystemMaxParts) ? u16(p, 64 + 2 * size_t(i)) : 0; }
uint16_t SystemsRecord::repair_factor() const { return u16(p, 104); }

std::string_view PowerRecord::name() const { return text(p, 0, 25); }
uint16_t PowerRecord::full_allocation() const { return u16(p, 25); }
uint16_t PowerRecord::least_allocation() const { return u16(p, 27); }

std::string_view ItemRecord::name() const { return text(p, 0, 31); }
// Four little-endian bytes are read unsigned, then cast to signed.
int32_t ItemRecord::base_price() const { return int32_t(base::load_u32le(p + 31)); }
uint8_t ItemRecord::storage_place() const { return p[35]; }
std::string_view ItemRecord::technology() const { return text(p, 36, 3); }
std::string_view ItemRecord::system() const { return text(p, 39, 11); }
uint16_t ItemRecord::displacement() const { return u16(p, 50); }
uint16_t ItemRecord::new_game_quantity() const { return u16(p, 53); }
uint16_t ItemRecord::market_supply() const { return u16(p, 55); }

std::string_view WeaponRecord::name() const { return text(p, 0, 18); }
uint16_t WeaponRecord::min_range() const { return u16(p, 18); }
uint16_t WeaponRecord::max_range() const { return u16(p, 20); }
std::string_view WeaponRecord::guidance() const { return text(p, 22, 8); }
std::string_view WeaponRecord::energy_blast() const { return text(p, 30, 10); }
uint16_t WeaponRecord::picture_column() const { return u16(p, 40); }
uint16_t WeaponRecord::picture_row() const { return u16(p, 42); }

std::string_view PlanetRecord::name() const { return text(p, 0, 10); }
std::string_view PlanetRecord::star_name() const { return text(p, 10, 20); }
char PlanetRecord::type_letter() const { return char(p[30]); }
char PlanetRecord::weather_letter() const { return char(p[37]); }
char PlanetRecord::temperature_letter() const { return char(p[38]); }
uint8_t PlanetRecord::satellites() const { return p[39]; }
uint8_t PlanetRecord::lifeforms() const { return p[40]; }
uint8_t PlanetRecord::minerals() const { return p[41]; }
std::string_view PlanetRecord::starstation() const { return text(p, 42, 10); }
std::string_view PlanetRecord::starbase() const { return text(p, 52, 10); }
uint8_t PlanetRecord::tech_level() const { return p[62]; }
std::string_view PlanetRecord::class_level() const { return text(p, 63, 3); }
uint8_t PlanetRecord::price_level() const { return p[66]; }
uint8_t PlanetRecord::security() const { return p[67]; }
std::string_view PlanetRecord::zone() const { return text(p, 68, 9); }
uint16_t PlanetRecord::map_x() const { return u16(p, 77); }
uint16_t PlanetRecord::map_y() const { return u16(p, 79); }

std::string_view StarRecord::name() const { return text(p, 0, 20); }
std::string_view StarRecord::species() const { return text(p, 20, 12); }
std::string_view StarRecord::alliance() const { return text(p, 32, 10); }
std::string_view StarRecord::location() const { return text(p, 42, 15); }
uint8_t StarRecord::planets() const { return p[57]; }
uint8_t StarRecord::starstations() const { return p[58]; }
uint8_t StarRecord::starbases() const { return p[59]; }
std::string_view StarRecord::chart_picture() const { return text(p, 60, 9); }
uint16_t StarRecord::galaxy_x() const { return u16(p, 69); }
uint16_t StarRecord::galaxy_y() const { return u16(p, 71); }

// Each view points into the loaded vector for its table, so keep a view only while the tables stay
// loaded.
SystemsRecord systems_table(int i) { return {record(tables().systems, kSystemsLayout, i)}; }
PowerRecord power_table(int i) { return {record(tables().power, kPowerLayout, i)}; }
ItemRecord items_table(int i) { return {record(tables().items, kItemsLayout, i)}; }
WeaponRecord weapons_table(int i) { return {record(tables().weapons, kWeaponsLayout, i)}; }
PlanetRecord planet_table(int i) { return {record(tables().planet, kPlanetLayout, i)}; }
StarRecord star_table(int i) { return {record(tables().star, kStarLayout, i)}; }

// Each step stops the load at the first nonzero result. The helpers shown only ever return 0,
// since their failures go to the error log.
int load_tables(int library) {
  Tables& t = tables();
  if (int r = load_fixed(library, kSystemsLayout, t.systems)) return r;
  if (int r = load_fixed(library, kPowerLayout, t.power)) return r;
  if (int r = load_fixed(library, kItemsLayout, t.items)) return r;
  if (int r = load_fixed(library, kWeaponsLayout, t.weapons)) return r;
  if (int r = load_fixed(library, kPlanetLayout, t.planet)) return r;
  if (int r = load_fixed(library, kStarLayout, t.star)) return r;
  if (int r = load_nav(library)) return r;
  return load_messages(library);
}

// Assigning a fresh Tables clears the bytes and both flags, so tables_loaded turns false and
// load_tables reads everything again.
void free_tables() { tables() = Tables{}; }

bool tables_loaded() {
  const Tables& t = tables();
  return !t.systems.empty() && !t.power.empty() && !t.items.empty() && !t.weapons.empty() && !t.planet.empty() &&
         !t.star.empty() && t.nav_loaded && t.messages_loaded;
}

std::string_view nav_name(int number) {
  const NavNameMap& nav = tables().nav;
  // Numbers outside 0..65535 cannot be keys of the 16-bit map, so they go straight to "UNKNOWN"
  // rather than being truncated to some other key.
  auto it = (number >= 0 && number <= 0xFFFF) ? nav.find(uint16_t(number)) : nav.end();
  return it == nav.end() ? std::string_view("UNKNOWN") : std::string_view(it->second);
}

std::string_view message_heading(int number) {
  const auto& m = tables().messages;
  // Messages are numbered from 1, so number 1 reads m[0].
  return (number >= 1 && size_t(number) <= m.size()) ? std::string_view(m[size_t(number - 1)].heading) : "";
}

std::string_view message_text(int number) {
  const auto& m = tables().messages;
  return (number >= 1 && size_t(number) <= m.size()) ? std::string_view(m[size_t(number - 1)].body) : "";
}

std::string message_text_with(int number, std::string_view arg) { return substitute_one(message_text(number), arg); }

std::string substitute_one(std::string_view text, std::string_view arg) {
  size_t at = text.find("%s");
  // Only the first "%s" is replaced: "AT %s NOW" with "K" gives "AT K NOW". Text without "%s"
  // comes back unchanged, and arg is dropped.
  if (at == std::string_view::npos) return std::string(text);
  std::string out(text.substr(0, at));
  out += arg;
  out += text.substr(at + 2);
  return out;
}

// Each entry is a string read by cstring followed by a 16-bit number, read until no bytes remain.
// An empty member gives an empty map and true. A truncated entry returns false, with the entries
// read so far left in out.
bool parse_nav_names(std::span<const uint8_t> member, NavNameMap& out) {
  out.clear();
  base::ByteReader r(member);
  while (r.remaining() > 0) {
    std::string name;
    if (!r.cstring(name)) return false;
    uint16_t number = r.u16();
    if (!r.ok()) return false;
    out.try_emplace(number, std::move(name));  // the first entry of a number wins
  }
  return true;
}

bool parse_message_texts(std::span<const uint8_t> member, std::vector<MessagePair>& out) {
  // Exactly kMessageCount heading/body pairs are read in order, and bytes after the last pair are
  // ignored. A member that runs out early clears out, leaving no messages.
  out.assign(kMessageCount, MessagePair{});
  base::ByteReader r(member);
  for (MessagePair& m : out)
    if (!r.cstring(m.heading) || !r.cstring(m.body)) {
      out.clear();
      return false;
    }
  return true;
}
