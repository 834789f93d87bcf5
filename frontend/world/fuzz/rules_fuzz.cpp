// The shipboard rules called in any order with any arguments, over a new
// game or over player files from the input, checking the game's bookkeeping
// after every call.
//   byte 0: bit 0 clear: a new game; set: a new game's record patched by the
//           input and its list file replaced by the input, read back through
//           the player file reader
//   bytes 1..2: the random seed
//   then (files only): list length (2 bytes), the list file, patch count
//           (1 byte), patches (record offset 2 bytes, value 1 byte)
//   then calls: rule (1 byte), arguments (2 bytes each, signed)
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "base/random.h"
#include "frontend/world/craft.h"
#include "frontend/world/game_minute.h"
#include "frontend/world/game_state.h"
#include "frontend/world/invariants.h"
#include "frontend/world/player_files.h"
#include "frontend/world/replacement.h"
#include "frontend/world/rules_script.h"
#include "frontend/world/stores.h"
#include "frontend/world/tables.h"
#include "mfs/library_format.h"
#include "mfs/mfs.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Tables with goods in every bay, a fuel, people and powered consumers.
void load_fuzz_tables() {
  Bytes items(kItemsCount * kItemsRecordSize);
  for (int i = 0; i < kItemsCount; ++i) {
    uint8_t* p = items.data() + size_t(i) * kItemsRecordSize;
    p[35] = i >= 341 ? 4 : (i == 58 || i == 67 || i == 71 || i == 331) ? 5 : uint8_t(i % 4);
    base::store_u16le(p + 50, uint16_t(i % 7));
    base::store_u16le(p + 53, uint16_t(i % 11));
  }
  // Systems with worn parts of every largest need, some not replaceable,
  // some with a piece of equipment.
  Bytes systems(kSystemsCount * kSystemsRecordSize);
  for (int i = 0; i < kSystemsCount; ++i) {
    uint8_t* p = systems.data() + size_t(i) * kSystemsRecordSize;
    const uint16_t parts[4] = {uint16_t(i % 3 == 0 ? 999 : 300 + i % 40), uint16_t(86 + i % 11), 128,
                               uint16_t(i % 4 == 0 ? 990 + i % 4 : 7)};
    base::store_u16le(p + 62, 4);
    for (size_t j = 0; j < 4; ++j) base::store_u16le(p + 64 + 2 * j, parts[j]);
    base::store_u16le(p + 104, uint16_t(i % 6));
  }
  Bytes power(kPowerCount * kPowerRecordSize);
  for (int i = 0; i < kPowerCount; ++i) {
    base::store_u16le(power.data() + size_t(i) * kPowerRecordSize + 25, uint16_t(10 + i));
    base::store_u16le(power.data() + size_t(i) * kPowerRecordSize + 27, 5);
  }
  base::ByteWriter msg;
  for (int i = 1; i <= kMessageCount; ++i) {
    msg.cstring("FROM");
    msg.cstring("BODY %s");
  }
  base::ByteWriter nav;
  nav.cstring("PLACE");
  nav.u16(12);
  nav.cstring("");
  nav.u16(0);
  Bytes weapons(kWeaponsCount * kWeaponsRecordSize);
  for (int w = 0; w < kWeaponsCount; ++w) std::memcpy(weapons.data() + size_t(w) * kWeaponsRecordSize, w % 2 ? "AAA" : "BBB", 3);
  mfs::LibraryWriter lib(mfs::Layout::Long);
  lib.add("systems.idx", systems);
  lib.add("power.idx", power);
  lib.add("items.idx", items);
  lib.add("weapons.idx", weapons);
  lib.add("planet.idx", Bytes(kPlanetCount * kPlanetRecordSize));
  lib.add("star.idx", Bytes(kStarCount * kStarRecordSize));
  lib.add("navdata.idx", nav.take());
  lib.add("message.idx", msg.take());
  char path[] = "/tmp/orrrulesXXXXXX";
  int fd = ::mkstemp(path);
  if (fd < 0) std::abort();
  ::close(fd);
  if (!lib.write(path)) std::abort();
  Mfs_SetCache(256);
  if (load_tables(Mfs_OpenLibrary(path)) != 0) std::abort();
  ::unlink(path);
}

void fail(const char* what) {
  std::fprintf(stderr, "broken: %s\n", what);
  __builtin_trap();
}

// A file may hold what no rule would make; the checks start from a game
// whose bookkeeping holds.
void normalize(GameState& g) {
  for (int i = 0; i < kItemSlots; ++i) g.set_item_quantity(i, std::max<int>(0, g.item_quantity(i)));
  for (int i = 0; i < kTransferItems; ++i) g.set_i16(gs::kTransferStore + 2 * size_t(i), std::max<int>(0, g.transfer_quantity(i)));
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i < kCargoItems; ++i) {
      size_t s = GameState::shuttle_offset(k) + gs::kShCargo + 2 * size_t(i);
      size_t a = GameState::atv_offset(k) + gs::kAtvCargo + 2 * size_t(i);
      g.set_i16(s, std::max<int>(0, g.i16(s)));
      g.set_i16(a, std::max<int>(0, g.i16(a)));
    }
  for (int k = 0; k < 4; ++k)
    for (int j = 0; j < 5; ++j) {
      size_t q = GameState::drone_offset(k) + gs::kDrQuantities + 2 * size_t(j);
      g.set_i16(q, std::max<int>(0, g.i16(q)));
    }
  // Free space is a 16-bit word: bays whose contents it cannot express are
  // emptied.
  for (int b = 0; b < 4; ++b) {
    int64_t used = 0;
    for (int i = 0; i < kItemSlots; ++i)
      if (items_table(i).storage_place() == b) used += int64_t(g.item_quantity(i)) * items_table(i).displacement();
    if (used > 30000)
      for (int i = 0; i < kItemSlots; ++i)
        if (items_table(i).storage_place() == b) g.set_item_quantity(i, 0);
  }
  int64_t transfer = 0;
  for (int i = 0; i < kTransferItems; ++i) transfer += int64_t(g.transfer_quantity(i)) * items_table(i).displacement();
  if (transfer > 30000)
    for (int i = 0; i < kTransferItems; ++i) g.set_i16(gs::kTransferStore + 2 * size_t(i), 0);
  recount_spaces(g);
  for (auto& m : g.crew) {
    m.lf = std::min<uint8_t>(m.lf, 100);
    m.ff = std::min<uint8_t>(m.ff, 100);
  }
  if (g.condition() < 0 || g.condition() > 4) g.set_i16(gs::kCondition, 1);
  // An integrity above 100 ends the program by design; a file cannot hold one.
  for (int s = 0; s < kSystemRecords; ++s) {
    size_t at = GameState::system_offset(s) + gs::kSysIntegrity;
    g.set_u8(at, std::min<uint8_t>(g.u8(at), 100));
  }
  for (auto& c : g.compartments) c.occupants.clear();
  for (int s = 0; s < kCrewSlots; ++s) {
    CrewMember& m = g.crew[size_t(s)];
    if (!(m.flags & (kVacant | kDead)) && m.in >= 0 && size_t(m.in) < g.compartments.size())
      g.compartments[size_t(m.in)].occupants.push_back(s);
  }
  // Each interceptor in one bay at most, linked to that bay only.
  for (int b = 0; b < 4; ++b) {
    int n = bay_holder(g, b);
    if (n >= 0 && bay_of(g, n) != b) g.set_u8(gs::kBayInterceptor + size_t(b), kFreeBay);
  }
  if (g.compartments.size() == size_t(kCompartmentCount))
    for (int b = 0; b < 4; ++b)
      for (int n = 0; n < 4; ++n) {
        auto& bay = g.compartments[size_t(33 + b)].neighbours;
        auto& ic = g.compartments[size_t(47 + n)].neighbours;
        bay.erase(std::remove(bay.begin(), bay.end(), 47 + n), bay.end());
        ic.erase(std::remove(ic.begin(), ic.end(), 33 + b), ic.end());
        if (bay_holder(g, b) == n) {
          bay.push_back(47 + n);
          ic.push_back(33 + b);
        }
      }
}

void check(const GameState& g) {
  std::string broken = bookkeeping_fault(g);
  if (!broken.empty()) fail(broken.c_str());
  if (g.condition() < 0 || g.condition() > 4) fail("condition");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool once = (load_fuzz_tables(), true);
  (void)once;
  base::ByteReader r(std::span<const uint8_t>(data, size));
  uint8_t mode = r.u8();
  uint16_t seed = r.u16();
  if (!r.ok()) return 0;
  base::rng().seed(seed);
  GameState g;
  new_game(g, 0);
  if (mode & 1) {
    size_t len = r.u16();
    auto cml = r.view(len);
    int patches = r.u8();
    if (!r.ok()) return 0;
    for (int i = 0; i < patches && r.ok(); ++i) {
      size_t off = r.u16();
      uint8_t v = r.u8();
      if (off < gs::kStoredDataSize) g.rec[off] = v;
    }
    Bytes record = current_game_record_bytes(g);
    GameState loaded;
    if (parse_current_game(record, Bytes(cml.begin(), cml.end()), loaded) != 0) return 0;
    g = std::move(loaded);
    normalize(g);
  }
  check(g);
  auto rules = rule_entries();
  static const char* const kPlaces[] = {"DIREVOHQ", "", "OUTPOST K", "A PLACE NAME TOO LONG FOR ITS FIELD"};
  while (r.remaining() > 0) {
    size_t pick = r.u8() % (rules.size() + 1);
    if (pick == rules.size()) {  // the one rule with a text argument
      uint8_t place = r.u8();
      if (!r.ok()) break;
      commission_replacement(g, kPlaces[place % 4]);
      check(g);
      continue;
    }
    const RuleEntry& rule = rules[pick];
    int args[3] = {0, 0, 0};
    for (int i = 0; i < rule.arguments; ++i) args[i] = r.i16();
    if (!r.ok()) break;
    // Whole minutes are slow; a few per call find the same faults.
    std::string_view name = rule.name;
    if (name == "advance_minutes" || name == "steps") args[0] = std::abs(args[0]) % 12;
    rule.call(g, args);
    check(g);
  }
  complete_minute(g);  // the step counter outlives the input
  return 0;
}
