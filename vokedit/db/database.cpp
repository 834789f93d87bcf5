// Editor-wide state: the two trees, units and terrain mode.
#include <cstdio>

#include "vokedit/db/database.h"
#include "vokedit/db/oom.h"

namespace vokedit {

namespace {

// Indexed directly by unit code, so the order of entries is the code numbering that unit_info,
// unit_set and saved files rely on.
const UnitInfo kUnits[] = {
    {"mm", 1},      {"cm", 10},     {"m", 1000},     {"Km", 1000000}, {"in", 25.4},
    {"ft", 304.8},  {"yd", 914.4},  {"mi", 1609344}, {"Mm", 10},      {"Ly", 10},
};

std::unique_ptr<Group> new_root(const char* name) {
  auto g = std::make_unique<Group>();
  g->name = name;
  return g;
}

}  // namespace

// Any code outside 0 to 9 falls back to entry 0; for example, code 12 yields {"mm", 1}.
UnitInfo unit_info(int32_t code) { return code >= 0 && code <= 9 ? kUnits[code] : kUnits[0]; }

bool Structure::closed() const {
  // Only the point indices are compared, so an outline whose last texel differs from its first
  // still counts as closed.
  return refs.size() >= 3 && refs.front().index == refs.back().index;
}

const std::string& Structure::stored_texture_name() const { return texture ? texture->name : texture_name; }

Database::Database() {
  message = [](const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); };
  console = [](const std::string& text) { std::fputs(text.c_str(), stdout); };
  guard_alloc("group_create", [&] {
    root = new_root("MAIN");
    font = new_root("STDFONT");
  });
  // The working group starts at the root; the font tree is never the working group here.
  working = root.get();
}

Database::~Database() = default;

void database_clear(Database& db) {
  // Candidates point at structures in the tree about to be freed, so they are dropped first to
  // leave no dangling entries.
  db.candidates.clear();
  db.root.reset();
  db.root = guard_alloc("group_create", [] { return new_root("MAIN"); });
  db.working = db.root.get();
  db.compact_needed = false;
}

void unit_set(Database& db, int32_t code) {
  UnitInfo u = unit_info(code);
  // An unknown code read from a file is kept, so saving writes it back.
  db.unit_code = code;
  db.unit_name = u.name;
  // Terrain mode divides the factor by 32; for example, code 2 (m) gives 1000 normally and 31.25
  // in terrain mode.
  db.unit_factor = db.terrain ? u.mm_per_unit / 32 : u.mm_per_unit;
  db.astro_scale = code == 8 ? 1 : code == 9 ? 2 : 0;
}

void terrain_toggle(Database& db) {
  db.terrain = !db.terrain;
  // The current code is reapplied so the factor follows the new mode.
  unit_set(db, db.unit_code);
}

}  // namespace vokedit
