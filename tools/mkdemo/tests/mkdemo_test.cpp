#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "base/bytes.h"
#include "base/files.h"
#include "base/paths.h"
#include "base/text.h"
#include "frontend/core/data_files.h"
#include "frontend/core/ini.h"
#include "frontend/world/game_state.h"
#include "frontend/world/player_files.h"
#include "frontend/world/tables.h"
#include "frontend/world/walk.h"
#include "mfs/library_format.h"
#include "mfs/mfs.h"
#include "platform/pcx.h"

namespace {

using Bytes = std::vector<uint8_t>;

// FNV-1a over a file's bytes.
uint64_t hash_of(const Bytes& b) {
  uint64_t h = 1469598103934665603ull;
  for (uint8_t c : b) h = (h ^ c) * 1099511628211ull;
  return h;
}

// Relative path -> hash of every file below dir.
void hash_tree(const std::string& dir, const std::string& rel, std::map<std::string, uint64_t>& out) {
  for (const std::string& n : base::list_dir(dir + "/" + rel)) {
    std::string r = rel.empty() ? n : rel + "/" + n;
    if (base::dir_exists(dir + "/" + r)) {
      out[r + "/"] = 0;
      hash_tree(dir, r, out);
    } else {
      out[r] = hash_of(*base::read_file(dir + "/" + r, size_t(1) << 30));
    }
  }
}

// One generated data set shared by the tests.
class DemoData : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    char t[] = "/tmp/orrdemoXXXXXX";
    root_ = ::mkdtemp(t);
    ASSERT_EQ(std::system((std::string(MKDEMO_BIN) + " " + root_ + "/a").c_str()), 0);
  }
  static void TearDownTestSuite() { std::system(("rm -rf " + root_).c_str()); }
  static std::string path(const std::string& rel) { return root_ + "/a/" + rel; }
  static Bytes file(const std::string& rel) { return *base::read_file(path(rel), size_t(1) << 30); }
  static mfs::LibraryImage library(const Bytes& bytes) { return *mfs::parse_library(bytes); }
  static std::string root_;
};
std::string DemoData::root_;

TEST_F(DemoData, SameBytesOnEveryRun) {
  // Written twice over the same folder (as every build does), it is still the same data set.
  const std::string again = std::string(MKDEMO_BIN) + " " + root_ + "/b";
  ASSERT_EQ(std::system(again.c_str()), 0);
  ASSERT_EQ(std::system(again.c_str()), 0);
  std::map<std::string, uint64_t> a, b;
  hash_tree(root_ + "/a", "", a);
  hash_tree(root_ + "/b", "", b);
  EXPECT_EQ(a, b);
  EXPECT_TRUE(a.count("ORRLIB1A.RES"));
  EXPECT_TRUE(a.count("save/"));
}

// Reads the members with the format reader alone, not the table loader.
TEST_F(DemoData, EveryTableMemberHasItsRecordsAndSize) {
  Bytes bytes = file("ORRLIB1A.RES");
  auto img = mfs::parse_library(bytes);
  ASSERT_TRUE(img);
  EXPECT_TRUE(img->header.long_entries);
  EXPECT_EQ(img->dir.at(0).offset, 10u) << "the first record follows the header";
  struct Fixed {
    const char* name;
    size_t size;
  } fixed[] = {{"systems.idx", 95 * 106}, {"power.idx", 19 * 29}, {"items.idx", 358 * 57},
               {"weapons.idx", 29 * 44},  {"planet.idx", 81 * 81}, {"star.idx", 25 * 73}};
  for (const Fixed& f : fixed) {
    int i = img->find(f.name);
    ASSERT_GE(i, 0) << f.name;
    EXPECT_EQ(img->record(size_t(i)).size(), f.size) << f.name;
  }
  for (size_t i = 0; i < img->dir.size(); ++i) EXPECT_LE(img->record(i).size(), mfs::kMaxMemberSize);

  // navdata: name, zero, 16-bit number, up to the member's end.
  auto nav = img->record(size_t(img->find("navdata.idx")));
  size_t pos = 0, entries = 0;
  while (pos < nav.size()) {
    while (pos < nav.size() && nav[pos]) ++pos;
    pos += 3;
    ++entries;
  }
  EXPECT_EQ(pos, nav.size());
  EXPECT_GT(entries, 81u);

  // message: 581 pairs of zero-terminated texts, nothing after them; bodies
  // hold at most one format, and the system report kinds exactly one "%s".
  auto msg = img->record(size_t(img->find("message.idx")));
  std::vector<std::string> texts;
  std::string cur;
  for (uint8_t c : msg) {
    if (c) {
      cur += char(c);
    } else {
      texts.push_back(cur);
      cur.clear();
    }
  }
  EXPECT_TRUE(cur.empty());
  ASSERT_EQ(texts.size(), 2u * 581);
  for (int n = 1; n <= 581; ++n) {
    const std::string& heading = texts[size_t(2 * (n - 1))];
    const std::string& body = texts[size_t(2 * (n - 1) + 1)];
    size_t percents = std::count(body.begin(), body.end(), '%');
    EXPECT_EQ(heading.find('%'), std::string::npos) << n;
    if (n >= 536 && n <= 539) {
      EXPECT_EQ(percents, 1u) << n;
      EXPECT_NE(body.find("%s"), std::string::npos) << n;
    } else {
      EXPECT_EQ(percents, 0u) << n;
    }
  }
}

TEST_F(DemoData, TablesLoadAndDescribeAPlayableWorld) {
  Mfs_Reset();
  Mfs_SetCache(256);
  free_tables();
  int lib = Mfs_OpenLibrary(path("ORRLIB1A.RES").c_str());
  ASSERT_GT(lib, 0);
  ASSERT_EQ(load_tables(lib), 0);

  PlanetRecord earth = planet_table(2);
  EXPECT_EQ(earth.name(), "EARTH");
  EXPECT_EQ(earth.starstation(), "DIREVOHQ");
  EXPECT_EQ(earth.zone(), "EARTH");
  EXPECT_EQ(earth.security(), 0);

  // Every location name is unique, every star name a planet uses exists, and
  // the star counts match the planets.
  std::set<std::string> names;
  std::map<std::string, int> planets, stations, bases;
  for (int p = 0; p < kPlanetCount; ++p) {
    PlanetRecord r = planet_table(p);
    for (std::string_view n : {r.name(), r.starstation(), r.starbase()})
      if (!n.empty()) {
        EXPECT_TRUE(names.insert(std::string(n)).second) << n;
      }
    EXPECT_LE(r.zone().size(), 7u) << "zone + \"Z\" must fit the game's 9-byte field";
    std::string star(r.star_name());
    ++planets[star];
    stations[star] += !r.starstation().empty();
    bases[star] += !r.starbase().empty();
  }
  int total = 0;
  for (int s = 0; s < kStarCount; ++s) {
    StarRecord r = star_table(s);
    std::string n(r.name());
    EXPECT_EQ(r.planets(), planets[n]) << n;
    EXPECT_EQ(r.starstations(), stations[n]) << n;
    EXPECT_EQ(r.starbases(), bases[n]) << n;
    total += planets[n];
  }
  EXPECT_EQ(total, kPlanetCount);

  // Power: full allocations within the 200 units both reactors give at 100 %.
  int full = 0;
  for (int i = 0; i < kPowerCount; ++i) {
    EXPECT_LE(power_table(i).least_allocation(), power_table(i).full_allocation()) << i;
    full += power_table(i).full_allocation();
  }
  EXPECT_LE(full, 200);
  EXPECT_GE(power_table(18).least_allocation(), 10) << "cloning needs at least 10";

  // A new game's stores fit the bays and the tanks.
  long used[4] = {0, 0, 0, 0};
  for (int i = 0; i < kItemsCount; ++i) {
    ItemRecord it = items_table(i);
    EXPECT_FALSE(it.name().empty()) << i;
    EXPECT_LE(it.storage_place(), 5) << i;
    if (it.storage_place() < 4) used[it.storage_place()] += long(it.new_game_quantity()) * it.displacement();
    if (it.storage_place() == 5) {
      long ceiling = i == 58 ? 1000 : i == 67 ? 10000 : i == 71 ? 25000 : 1;
      EXPECT_LE(it.new_game_quantity(), ceiling) << i;
    }
  }
  EXPECT_LE(used[0], 7500);
  EXPECT_LE(used[1], 7500);
  EXPECT_LE(used[2], 250);
  EXPECT_LE(used[3], 250);
  EXPECT_EQ(items_table(341).storage_place(), 4);
  EXPECT_EQ(items_table(342).name(), "CHIEF ENGINEER");
  EXPECT_EQ(items_table(349).name(), "TACTICAL OFF.");

  // Weapons: loaded weapons are matched by their code, so codes are unique,
  // and the item and the weapon record agree on it.
  std::set<std::string> codes;
  for (int w = 0; w < kWeaponsCount; ++w) {
    std::string code(weapons_table(w).name().substr(0, 3));
    EXPECT_TRUE(codes.insert(code).second) << code;
    EXPECT_EQ(items_table(kFirstWeaponItem + w).name().substr(0, 3), code) << w;
  }

  // Systems: parts are items, the not-replaceable mark, or a ship-wide choice.
  for (int s = 0; s < kSystemsCount; ++s) {
    SystemsRecord r = systems_table(s);
    EXPECT_FALSE(r.name().empty());
    ASSERT_GE(r.part_count(), 1);
    for (int j = 0; j < r.part_count(); ++j) {
      uint16_t part = r.part(j);
      EXPECT_TRUE(part < kItemsCount || (j == 0 && (part == 999 || (part >= 990 && part <= 993)))) << s << " " << j;
    }
  }

  EXPECT_NE(nav_name(1), "UNKNOWN");
  EXPECT_EQ(message_text_with(536, "The tactical computer"), "The tactical computer has been damaged.");
  // Craft reports: interceptor or shuttle n + 1 at the base number + n.
  struct Report {
    int first;
    const char* text;
  } reports[] = {{211, "Interceptor %d has launched."}, {219, "Interceptor %d has been given a bay."},
                 {235, "Interceptor %d has been destroyed."}, {251, "Shuttle %d has launched."},
                 {259, "Shuttle %d has docked."}, {263, "Shuttle %d has been destroyed."}};
  for (const Report& r : reports)
    for (int n = 0; n < 4; ++n) EXPECT_EQ(message_text(r.first + n), base::strprintf(r.text, n + 1)) << r.first + n;
  // The cargo hazard reports name items 94 and 92 in that order.
  EXPECT_NE(base::to_upper(message_text(543)).find(items_table(94).name()), std::string::npos);
  EXPECT_NE(base::to_upper(message_text(544)).find(items_table(92).name()), std::string::npos);
  free_tables();
  Mfs_Reset();
}

TEST_F(DemoData, PlayerZeroStartsOnANewGame) {
  Mfs_Reset();
  Mfs_SetCache(256);
  free_tables();
  ASSERT_EQ(load_tables(Mfs_OpenLibrary(path("ORRLIB1A.RES").c_str())), 0);
  HomePath = root_ + "/a";
  GameState g;
  ASSERT_EQ(load_current_game(g, 0), 0);
  EXPECT_EQ(g.commander_name(), "CMDR NONAME");
  EXPECT_EQ(g.ship_name(), " GCV-NONAME");  // a blank, then the name, as a new player gets it
  EXPECT_EQ(g.ship_model(), "MK2");
  EXPECT_EQ(g.player_number(), 0);
  EXPECT_EQ(g.game_clock(), 136380u);
  EXPECT_EQ(g.compartments.size(), 60u);
  EXPECT_EQ(g.events.size(), 8u);
  // The market of location 2 was filled: the current price index is that location's.
  EXPECT_EQ(g.i32(gs::kCurrentPriceIndex), g.price_index(2));
  int stocked = 0;
  for (int i = 0; i < 311; ++i) stocked += g.market_quantity(i) > 0;
  EXPECT_GT(stocked, 100);
  std::string log(reinterpret_cast<const char*>(file("save/player0.log").data()), file("save/player0.log").size());
  EXPECT_EQ(log, std::string("[04/04/3000]\0 \0    17:00 - DIREVO HQ\0    KOLVARAN COMMISSIONED\0 \0", 65));
  HomePath.reset();
  free_tables();
  Mfs_Reset();
}

// The sample is a game in trouble, and not a player of the selection.
TEST_F(DemoData, ShipInTroubleSample) {
  Mfs_Reset();
  Mfs_SetCache(256);
  free_tables();
  ASSERT_EQ(load_tables(Mfs_OpenLibrary(path("ORRLIB1A.RES").c_str())), 0);
  EXPECT_FALSE(base::file_exists(path("save/PLAYER1.CMD")));
  GameState g;
  ASSERT_EQ(read_current_game_files(path("samples/PLAYER1.CMD"), path("samples/PLAYER1.CML"), g), 0);
  EXPECT_EQ(g.player_number(), 1);
  EXPECT_EQ(g.commander_name(), "CMDR HARLAN");
  auto state = [&](int s) { return int(g.system_record(s).state()); };
  EXPECT_EQ(state(21), 4);  // repair under way
  EXPECT_EQ(state(31), 5);  // suspended
  int cleaning = 0, on_planet = 0, held = 0, preparing = 0;
  for (const CrewMember& m : g.crew) {
    cleaning += m.current() == 298;
    on_planet += m.in == 59 && m.current() == 332;
    held += m.in == 19 && m.current() == 334;
    preparing += m.current() == 340;
  }
  EXPECT_GT(cleaning, 0);
  EXPECT_EQ(on_planet, 3);
  EXPECT_EQ(held, 3);
  EXPECT_GT(preparing, 0);
  EXPECT_TRUE(deck_radiated(g, 2));
  EXPECT_EQ(g.i16(gs::kDeckCleanup + 8), 1);
  EXPECT_EQ(g.i16(GameState::interceptor_offset(0) + gs::kIcState), 10);  // launched
  EXPECT_EQ(g.i16(GameState::interceptor_offset(1) + gs::kIcState), 7);   // readying
  EXPECT_EQ(g.i16(GameState::shuttle_offset(0) + gs::kShState), 10);
  EXPECT_GT(g.condition(), 1);
  free_tables();
  Mfs_Reset();
}

TEST_F(DemoData, ConfigurationFilesReadAsTheFrontEndExpects) {
  Bytes ini = file("ORRENDAL.INI");
  std::string text(ini.begin(), ini.end());
  OrrendalIniKeys keys = parse_orrendal_ini(text);
  EXPECT_TRUE(keys.has_section);
  EXPECT_EQ(keys.home, "D:");
  EXPECT_EQ(keys.cdrom_drive, "D:\\");
  EXPECT_EQ(parse_cdrom_paths(text), std::vector<std::string>{"D:\\"});

  Bytes setup = file("SETUP.CFG");
  ASSERT_EQ(setup.size(), 66u);
  EXPECT_EQ(base::load_u16le(setup.data()), 0) << "valid settings";
  EXPECT_EQ(base::load_u16le(setup.data() + 2 * 13), 0) << "player 0";
  EXPECT_TRUE(base::dir_exists(path("save")));
  for (const char* lib : {"ORRLIB5A.RES", "ORRLIB6.RES"}) {
    Bytes b = file(lib);
    auto img = mfs::parse_library(b);
    ASSERT_TRUE(img) << lib;
    EXPECT_FALSE(img->header.long_entries) << lib;
  }
}

// Decodes a screen picture of the library, which must use no colour-cycle entry.
void screen_picture(const mfs::LibraryImage& img, const std::string& name, platform::pcx::Picture& p) {
  const int i = img.find(name);
  ASSERT_GE(i, 0) << name;
  auto rec = img.record(size_t(i));
  ASSERT_EQ(platform::pcx::decode(rec, p), platform::pcx::Error::none) << name;
  for (uint8_t c : p.packed()) ASSERT_FALSE(c == 246 || (c >= 250 && c <= 254)) << name;
}

// LOGISTIX's pictures: full-screen overlays, sliders 90 wide that fit a
// consumer row, equal button pairs that fit a status row, and a picture for
// every system of the ship and its craft.
TEST_F(DemoData, LogistixPictures) {
  Bytes bytes = file("ORRLIB1A.RES");
  auto img = mfs::parse_library(bytes);
  ASSERT_TRUE(img);
  auto picture = [&](const std::string& name, platform::pcx::Picture& p) { screen_picture(*img, name, p); };
  for (const char* name : {"lx-on.pcx", "lx-pow.pcx", "lx-eng.pcx", "lx-cra.pcx", "lx-car.pcx"}) {
    platform::pcx::Picture p;
    picture(name, p);
    EXPECT_EQ(p.width, 640) << name;
    EXPECT_EQ(p.height, 480) << name;
  }
  for (const char* name : {"slider01.pcx", "slider02.pcx"}) {
    platform::pcx::Picture p;
    picture(name, p);
    EXPECT_EQ(p.width, 90) << name;
    EXPECT_LE(p.height, 15) << name;
  }
  for (int b = 0; b < 5; ++b) {
    platform::pcx::Picture off, on;
    picture(base::strprintf("lxcbut%d0.pcx", b), off);
    picture(base::strprintf("lxcbut%d1.pcx", b), on);
    EXPECT_EQ(off.width, on.width) << b;
    EXPECT_EQ(off.height, on.height) << b;
    EXPECT_LE(off.height, 12) << b;
  }
  platform::pcx::Picture craft;
  picture("lx-but.pcx", craft);
  EXPECT_EQ(craft.width % 4, 0);
  for (int k = 0; k < 7; ++k) {
    platform::pcx::Picture p;
    picture(base::strprintf("lxrb%d.pcx", k), p);
  }
  const int systems[4] = {53, 16, 12, 14};
  for (int kind = 0; kind < 4; ++kind)
    for (int n = 0; n < (kind ? 4 : 1); ++n)
      for (int s = 0; s < systems[kind]; ++s)
        EXPECT_GE(img->find(base::strprintf("p%d%dp%02d.pcx", kind, n, s)), 0) << kind << n << s;
}

// TACTICAL's pictures: full-screen overlays, equal strips of 12 bands of 23
// rows, the portrait grid and equal button pairs, none using a cycle entry.
TEST_F(DemoData, CommlinkPictures) {
  Bytes bytes = file("ORRLIB1A.RES");
  auto img = mfs::parse_library(bytes);
  ASSERT_TRUE(img);
  for (const char* name : {"com-log.pcx", "com-dead.pcx", "com-sta.pcx", "com-clr.pcx"}) {
    const int i = img->find(name);
    ASSERT_GE(i, 0) << name;
    platform::pcx::Picture p;
    ASSERT_EQ(platform::pcx::decode(img->record(size_t(i)), p), platform::pcx::Error::none) << name;
    EXPECT_EQ(p.width, 640) << name;
    EXPECT_EQ(p.height, 480) << name;
    const auto px = p.packed();
    for (uint8_t c : px) ASSERT_FALSE(c == 246 || (c >= 250 && c <= 254)) << name;
    // The buttons (or the continue area) lie drawn under their spots.
    for (int x : {20, 100, 180}) EXPECT_NE(px[size_t(450) * size_t(p.width) + size_t(x)], 0) << name << " " << x;
  }
}

TEST_F(DemoData, TacticalPictures) {
  Bytes bytes = file("ORRLIB1A.RES");
  auto img = mfs::parse_library(bytes);
  ASSERT_TRUE(img);
  auto picture = [&](const std::string& name, platform::pcx::Picture& p) { screen_picture(*img, name, p); };
  for (const char* name : {"tac-on.pcx", "tac-cre.pcx", "tac-med.pcx", "tac-lau.pcx"}) {
    platform::pcx::Picture p;
    picture(name, p);
    EXPECT_EQ(p.width, 640) << name;
    EXPECT_EQ(p.height, 480) << name;
  }
  platform::pcx::Picture strip[2], pilots, marker;
  picture("lamenu0.pcx", strip[0]);
  picture("lamenu1.pcx", strip[1]);
  EXPECT_EQ(strip[0].height, 12 * 23);
  EXPECT_EQ(strip[1].height, strip[0].height);
  EXPECT_EQ(strip[1].width, strip[0].width);
  picture("pilots.pcx", pilots);
  EXPECT_GE(pilots.width, 72 * 3 + 1 + 74);
  EXPECT_GE(pilots.height, 84 + 1 + 70);
  picture("tacfree.pcx", marker);
  EXPECT_LE(marker.height, 17);  // within a pilot's row
  for (int t = 0; t < 4; ++t) {
    platform::pcx::Picture off, on;
    picture(base::strprintf("tmb%d0.pcx", t), off);
    picture(base::strprintf("tmb%d1.pcx", t), on);
    EXPECT_EQ(off.width, on.width) << t;
    EXPECT_EQ(off.height, on.height) << t;
    EXPECT_LE(off.height, 50) << t;  // the buttons stand 50 rows apart
  }
  for (const char* name : {"dispsnd.wav", "selpest.wav"}) {
    const int i = img->find(name);
    ASSERT_GE(i, 0) << name;
    auto rec = img->record(size_t(i));
    ASSERT_GT(rec.size(), 88u) << name;
    EXPECT_EQ(std::string(rec.begin(), rec.begin() + 4), "RIFF") << name;
  }
}

// TRADECOM's pictures: full-screen overlays, equal category strips of seven
// bands, the row buttons in equal pairs and the contraband box, none using a
// cycle entry.
TEST_F(DemoData, TradecomPictures) {
  Bytes bytes = file("ORRLIB1A.RES");
  auto img = mfs::parse_library(bytes);
  ASSERT_TRUE(img);
  auto picture = [&](const std::string& name, int width, int height) {
    const int i = img->find(name);
    ASSERT_GE(i, 0) << name;
    platform::pcx::Picture p;
    ASSERT_EQ(platform::pcx::decode(img->record(size_t(i)), p), platform::pcx::Error::none) << name;
    for (uint8_t c : p.packed()) ASSERT_FALSE(c == 246 || (c >= 250 && c <= 254)) << name;
    EXPECT_EQ(p.width, width) << name;
    EXPECT_EQ(p.height, height) << name;
  };
  picture("tra-trad.pcx", 640, 480);
  picture("tra-info.pcx", 640, 480);
  picture("lxbut80.pcx", 134, 7 * 24);
  picture("lxbut81.pcx", 134, 7 * 24);
  for (int b = 0; b < 3; ++b)
    for (int s = 0; s < 2; ++s) picture(base::strprintf("tcbut%d%d.pcx", b, s), 44, 13);
  picture("iibox.pcx", 300, 150);
}

}  // namespace

namespace {

// The fonts go into the front-end's library as checked in.
TEST_F(DemoData, FontsAreLibraryMembers) {
  Bytes bytes = file("ORRLIB1A.RES");
  auto img = mfs::parse_library(bytes);
  ASSERT_TRUE(img);
  for (const char* name : {"small11.fgf", "COGNAC10.FGF", "crystl14.fgf", "clasic08.fgf"}) {
    int i = img->find(name);
    ASSERT_GE(i, 0) << name;
    auto shipped = base::read_file(std::string(ORR_SOURCE_DIR) + "/tools/mkfont/fonts/" + base::to_lower(name), 1 << 20);
    ASSERT_TRUE(shipped) << name;
    auto rec = img->record(size_t(i));
    EXPECT_EQ(Bytes(rec.begin(), rec.end()), *shipped) << name;
  }
}

// The shared screen resources: pictures under the library's member limit in
// the one palette without the colour-cycle entries, overlays framed by colour
// 0, menu strips with a 20-row band an item plus the photo band, and WAVE sounds.
TEST_F(DemoData, SharedScreenResources) {
  Bytes bytes = file("ORRLIB1A.RES");
  auto img = mfs::parse_library(bytes);
  ASSERT_TRUE(img);
  std::vector<std::string> pictures;
  for (int k = 0; k < 5; ++k) pictures.push_back(base::strprintf("locbak%d.pcx", k));
  for (int a = 0; a < 4; ++a)
    for (int s = 0; s < 2; ++s) pictures.push_back(base::strprintf("ar%d%d.pcx", a, s));
  for (int m = 0; m < 8; ++m) pictures.push_back(base::strprintf("imenu%d.pcx", m));
  pictures.push_back("slider05.pcx");
  pictures.push_back("slider06.pcx");
  const int menu_rows[4] = {160, 140, 120, 40};
  for (const std::string& name : pictures) {
    const int i = img->find(name);
    ASSERT_GE(i, 0) << name;
    auto rec = img->record(size_t(i));
    EXPECT_LE(rec.size(), 262144u) << name;
    platform::pcx::Picture p;
    ASSERT_EQ(platform::pcx::decode(rec, p), platform::pcx::Error::none) << name;
    const Bytes px = p.packed();
    for (uint8_t c : px) ASSERT_FALSE(c == 246 || (c >= 250 && c <= 254)) << name;
    const auto pal = p.palette6();
    EXPECT_EQ(pal[3 * 255], 63) << name;  // white
    EXPECT_EQ(pal[0], 0) << name;         // black
    if (name[0] == 'l') {
      EXPECT_EQ(p.width, 640);
      EXPECT_EQ(p.height, 480);
    } else if (name[0] == 's') {
      EXPECT_EQ(p.width, 100) << name;  // the gauges: equal sizes, so a fill is a column count
      EXPECT_EQ(p.height, 9) << name;
    } else if (name[0] == 'a') {
      EXPECT_EQ(px[0], 0) << name;  // transparent corners
      EXPECT_EQ(px.back(), 0) << name;
    } else {
      EXPECT_EQ(p.width, 110) << name;
      EXPECT_EQ(p.height, menu_rows[(name[5] - '0') % 4]) << name;
    }
  }
  for (const char* name : {"soapfx6.wav", "s_5.wav", "s_7.wav", "clickit.wav", "scrtrans.wav", "scrtrane.wav"}) {
    const int i = img->find(name);
    ASSERT_GE(i, 0) << name;
    auto rec = img->record(size_t(i));
    ASSERT_GT(rec.size(), 88u) << name;
    EXPECT_EQ(std::string(rec.begin(), rec.begin() + 4), "RIFF");
    EXPECT_EQ(base::load_u32le(&rec[40]), rec.size() - 44) << name;
  }
}

}  // namespace

namespace {

TEST_F(DemoData, MusicFilesCarryTheirMagic) {
  Bytes song = file("sfx/DEMO.SNG"), patch = file("sfx/DEMO.PAT");
  ASSERT_GE(song.size(), 314u);
  EXPECT_EQ(std::string(song.begin(), song.begin() + 19), std::string("QXV-MIDISONG061595", 19));
  EXPECT_EQ(base::load_u16le(song.data() + 212), 120);  // ticks a second
  EXPECT_EQ(base::load_u16le(song.data() + 228), 3);    // tracks
  ASSERT_GE(patch.size(), 1244u);
  EXPECT_EQ(std::string(patch.begin(), patch.begin() + 19), "QXV-DIGIPATCH102395");
}

}  // namespace
