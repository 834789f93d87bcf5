// killsave: proves that saving survives the death of the saving process.
// Each round starts a child that saves, over and over, the current game, a
// save slot, "SETUP.CFG" and a version 10 object file, each save with new
// content; the child is killed with SIGKILL after a seeded random delay. Then
// every file must load and equal, byte for byte, one whole save: the one it
// held before the round or one the child made. The current game's ".CML" is
// written first, so it may come from a newer save than its ".CMD"; that pair
// must load as well.
//
//   killsave --game PLAYERn.CMD [--rounds N] [--seed S] [--dir DIR]
// (the game, with its ".CML", is where every save starts from)
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/files.h"
#include "base/random.h"
#include "base/text.h"
#include "frontend/core/app_state.h"
#include "frontend/core/ini.h"
#include "frontend/core/settings.h"
#include "frontend/world/game_state.h"
#include "frontend/world/player_files.h"
#include "vokedit/db/objfile.h"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

constexpr int kPlayer = 0, kSlot = 1;
// Saves of round r are numbered from r * kRoundSpan, so a file's number tells
// which round wrote it.
constexpr uint32_t kRoundSpan = 100000;

// The game every save starts from (a real one: its lists must load).
GameState g_base;

// The game of save k. Its lists grow and shrink with k, so that two saves
// differ in length as well as in bytes.
GameState game_for(uint32_t k) {
  GameState g = g_base;
  g.set_i32(gs::kFunds, int64_t(k));
  g.set_text(gs::kCommanderName, gs::kCommanderNameWidth, base::strprintf("CMDR %u", k));
  g.set_text(gs::kShipName, gs::kShipNameWidth, base::strprintf("SHIP %u", k));
  g.messages.clear();
  g.events.clear();
  for (uint32_t i = 0; i <= k % 7; ++i) {
    MessageEntry m;
    m.number = int16_t(i);
    m.kind = 1;
    m.body = base::strprintf("save %u entry %u %s", k, i, std::string(k % 97, 'x').c_str());
    g.messages.push_back(m);
    g.events.push_back(EventEntry{int16_t(k % 1000), int16_t(i)});
  }
  g.set_i16(gs::kSavedPreviousScreen, fe::PreviousScreenCode);
  g.clear_pointer_fields();
  return g;
}

std::array<int16_t, kSetupWords> settings_for(uint32_t k) {
  std::array<int16_t, kSetupWords> w{};
  for (int i = 4; i < kSetupWords; ++i) w[size_t(i)] = int16_t((k * 31 + uint32_t(i)) & 0x7FFF);
  w[1] = int16_t(k & 0x7FFF);
  w[2] = int16_t((k >> 15) & 0x7FFF);
  w[3] = int16_t(k >> 30);
  return w;
}

vokedit::ObjFile object_for(uint32_t k) {
  vokedit::ObjFile f;
  f.unit = int32_t(k);
  f.palette = "DEMO.PAL";
  f.root.name = base::strprintf("K%u", k);
  for (uint32_t i = 0; i <= k % 50; ++i) f.root.points.push_back({int32_t(k), int32_t(i), -int32_t(i)});
  return f;
}

std::string slot_name(uint32_t k) { return base::strprintf("SAVE %u", k); }

struct Paths {
  std::string cmd, cml, slot, profile, setup, object;
};

// One save of everything, as the programs save.
void save_all(uint32_t k, const Paths& p) {
  GameState g = game_for(k);
  if (!save_current_game(g, kPlayer)) std::_Exit(20);
  save_slot(g, kPlayer, kSlot, slot_name(k));
  SetupSettings = settings_for(k);
  if (!save_settings()) std::_Exit(21);
  if (!base::write_file_atomic(p.object, vokedit::write_object_file(object_for(k)))) std::_Exit(22);
}

Bytes setup_bytes(uint32_t k) {
  Bytes b;
  for (int16_t v : settings_for(k)) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(uint16_t(v) >> 8));
  }
  return b;
}

// What a file holds after the kill: the save number, or nothing with why.
struct Seen {
  std::optional<uint32_t> k;
  std::string problem;
};

Seen fail(std::string why) { return {std::nullopt, std::move(why)}; }

std::optional<Bytes> read(const std::string& host) { return base::read_file(host, kMaxPlayerFile); }

Seen check_cmd(const Bytes& cmd) {
  // The record is stored transposed; the lists of the first game let it parse.
  GameState g;
  if (parse_current_game(cmd, current_game_list_bytes(g_base), g) != 0) return fail("record does not load");
  uint32_t k = uint32_t(g.i32(gs::kFunds));
  GameState want = game_for(k);
  if (current_game_record_bytes(want) != cmd) return fail("record is no whole save");
  return {k, {}};
}

Seen check_cml(const Bytes& cml) {
  // The record of save 0 parses any list file; the lists name their save.
  GameState anchor = game_for(0), g;
  if (int e = parse_current_game(current_game_record_bytes(anchor), cml, g); e != 0) return fail(base::strprintf("lists do not load (%d)", e));
  unsigned k = 0;
  if (g.messages.empty() || std::sscanf(g.messages.front().body.c_str(), "save %u", &k) != 1)
    return fail("lists name no save");
  if (current_game_list_bytes(game_for(k)) != cml) return fail("lists are no whole save");
  return {k, {}};
}

Seen check_slot(const Bytes& slot) {
  GameState g;
  std::vector<std::string> log;
  Bytes flight;
  if (parse_slot(slot, g, log, flight) != 0) return fail("slot does not load");
  uint32_t k = uint32_t(g.i32(gs::kFunds));
  GameState want = game_for(k);
  // The slot is saved after the current game, whose save stored its checksum in the record.
  current_game_record_bytes(want);
  if (slot_bytes(want, kPlayer) != slot) return fail("slot is no whole save");
  return {k, {}};
}

Seen check_profile(const Bytes& pro) {
  Profile p = parse_profile(pro, false);
  unsigned k = 0;
  if (std::sscanf(p.names[kSlot].c_str(), "SAVE %u", &k) != 1) return fail("profile names no save");
  if (p.names[kSlot] != slot_name(k)) return fail("profile is no whole save");
  return {k, {}};
}

Seen check_setup(const Bytes& b) {
  if (b.size() != 2 * kSetupWords) return fail(base::strprintf("%zu bytes", b.size()));
  auto word = [&](int i) { return uint32_t(b[size_t(2 * i)] | b[size_t(2 * i + 1)] << 8); };
  uint32_t k = word(1) | word(2) << 15 | word(3) << 30;
  if (setup_bytes(k) != b) return fail("settings are no whole save");
  return {k, {}};
}

Seen check_object(const Bytes& b) {
  vokedit::ObjFile f;
  if (vokedit::read_object_file(b, {}, f) != vokedit::ObjReadError::none) return fail("object file does not load");
  uint32_t k = uint32_t(f.unit);
  if (vokedit::write_object_file(object_for(k)) != b) return fail("object file is no whole save");
  return {k, {}};
}

// Removes the temporary files a killed save left; their number.
int sweep_temporaries(const std::string& dir) {
  int n = 0;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    std::string name = e.path().filename().string();
    if (name.find(".tmp") != std::string::npos && name.size() - name.find(".tmp") == 10) {
      fs::remove(e.path());
      ++n;
    }
  }
  return n;
}

struct Options {
  int rounds = 1000;
  uint32_t seed = 1;
  std::string dir, game;
};

int usage() {
  std::fprintf(stderr, "usage: killsave --game PLAYERn.CMD [--rounds N] [--seed S] [--dir DIR]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (i + 1 >= argc) return usage();
    if (a == "--rounds") o.rounds = std::atoi(argv[++i]);
    else if (a == "--seed") o.seed = uint32_t(std::strtoul(argv[++i], nullptr, 10));
    else if (a == "--dir") o.dir = argv[++i];
    else if (a == "--game") o.game = argv[++i];
    else return usage();
  }
  if (o.rounds <= 0 || o.rounds >= int(UINT32_MAX / kRoundSpan) - 1 || o.game.size() < 4) return usage();
  std::string why;
  const std::string cml = o.game.substr(0, o.game.size() - 1) + (o.game.back() == 'D' ? "L" : "l");
  if (read_current_game_files(o.game, cml, g_base, &why) != 0) {
    std::fprintf(stderr, "killsave: %s does not load %s\n", o.game.c_str(), why.c_str());
    return 1;
  }
  if (o.dir.empty()) {
    const char* tmp = std::getenv("TMPDIR");
    std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/killsave.XXXXXX";
    if (!::mkdtemp(tmpl.data())) {
      std::perror("killsave: temporary folder");
      return 1;
    }
    o.dir = tmpl;
  }
  fs::create_directories(o.dir + "/home");
  if (::chdir(o.dir.c_str()) != 0) {
    std::perror(o.dir.c_str());
    return 1;
  }
  HomePath = o.dir + "/home";
  Paths p;
  p.setup = o.dir + "/SETUP.CFG";
  p.object = o.dir + "/object.3d";
  // The files start as save 0; timing it sets the range of kill delays.
  auto t0 = std::chrono::steady_clock::now();
  save_all(0, p);
  auto cycle_us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count();
  // Resolved once the save folder exists, so that they name it as it was made.
  p.cmd = *player_path("%s\\SAVE\\PLAYER%d.CMD", kPlayer);
  p.cml = *player_path("%s\\SAVE\\PLAYER%d.CML", kPlayer);
  p.slot = *player_path("%s\\save\\player%d.sg%d", kPlayer, kSlot);
  p.profile = *player_path("%s\\save\\player%d.pro", kPlayer);
  int delay_range = int(std::min<long long>(std::max<long long>(cycle_us * 4, 400), 50000));

  struct File {
    const char* name;
    const std::string* path;
    Seen (*check)(const Bytes&);
    uint32_t last = 0;
  };
  File files[] = {{"current game record", &p.cmd, check_cmd},  {"current game lists", &p.cml, check_cml},
                  {"save slot", &p.slot, check_slot},           {"save slot profile", &p.profile, check_profile},
                  {"SETUP.CFG", &p.setup, check_setup},         {"object file", &p.object, check_object}};

  base::Rng rng(o.seed);
  int problems = 0, interrupted = 0;
  uint64_t saves_seen = 0;
  for (int round = 1; round <= o.rounds && problems < 10; ++round) {
    uint32_t first = uint32_t(round) * kRoundSpan;
    int ready[2];
    if (::pipe(ready) != 0) return 1;
    pid_t child = ::fork();
    if (child < 0) {
      std::perror("killsave: fork");
      return 1;
    }
    if (child == 0) {
      ::close(ready[0]);
      if (::write(ready[1], "r", 1) != 1) std::_Exit(23);
      for (uint32_t k = first;; ++k) save_all(k, p);
    }
    ::close(ready[1]);
    char c;
    bool started = ::read(ready[0], &c, 1) == 1;
    ::close(ready[0]);
    // The delay is drawn from the seeded generator in two parts, so it spans
    // more than the generator's 15 bits.
    int delay = rng.below(delay_range / 128 + 1) * 128 + rng.below(128);
    ::usleep(useconds_t(delay));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!started || !WIFSIGNALED(status)) {
      std::fprintf(stderr, "round %d: the saving child ended by itself (status %d)\n", round, status);
      ++problems;
      continue;
    }
    interrupted += sweep_temporaries(o.dir) > 0;

    uint32_t seen[6];
    for (size_t i = 0; i < std::size(files); ++i) {
      File& f = files[i];
      auto bytes = read(*f.path);
      Seen s = bytes ? f.check(*bytes) : fail("missing");
      if (s.k && *s.k != f.last && *s.k < first) s = fail(base::strprintf("holds save %u from an earlier round", *s.k));
      if (!s.k) {
        std::fprintf(stderr, "round %d (delay %d us): %s: %s\n", round, delay, f.name, s.problem.c_str());
        ++problems;
        seen[i] = f.last;
        continue;
      }
      seen[i] = *s.k;
      f.last = *s.k;
    }
    // The lists go first, then the record; the slot first, then its profile.
    // A save killed between the two leaves the first from a save whose second
    // never went in, so the first may be newer, never older.
    auto pair = [&](size_t ahead, size_t behind, const char* what) {
      if (seen[ahead] < seen[behind]) {
        std::fprintf(stderr, "round %d: %s: saves %u and %u\n", round, what, seen[ahead], seen[behind]);
        ++problems;
      }
    };
    if (seen[0] >= first) saves_seen += seen[0] - first + 1;
    pair(1, 0, "current game lists older than the record");
    pair(2, 3, "save slot older than its profile");
    GameState loaded;
    if (read_current_game_files(p.cmd, p.cml, loaded) != 0) {
      std::fprintf(stderr, "round %d: the current game does not load\n", round);
      ++problems;
    }
  }
  std::printf("killsave: %d rounds (seed %u, kill delay 0-%d us), %d kills inside a write, %llu whole saves of the game between kills\n",
              o.rounds, o.seed, delay_range, interrupted, static_cast<unsigned long long>(saves_seen));
  if (problems) {
    std::printf("killsave: %d problems (files kept in %s)\n", problems, o.dir.c_str());
    return 1;
  }
  std::printf("killsave: every file loaded and held one whole save\n");
  fs::remove_all(o.dir);
  return 0;
}
