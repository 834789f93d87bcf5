#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "base/paths.h"
#include "frontend/core/app_state.h"
#include "frontend/core/settings.h"
#include "frontend/world/compartments.h"
#include "frontend/world/crew.h"
#include "frontend/world/current_game.h"
#include "frontend/world/game_state.h"
#include "frontend/world/list_file.h"
#include "frontend/world/player_files.h"
#include "frontend/world/routines.h"
#include "frontend/world/stored_form.h"
#include "frontend/world/tests/world_fixture.h"

namespace {

using world_test::Bytes;
using world_test::WorldTest;

// The stored form written independently: bit 8j + k of a block read as a
// 64-bit number moves to bit 8k + j.
Bytes reference_stored_form(const Bytes& record) {
  Bytes out = record;
  for (size_t at = 0; at < 24320; at += 8) {
    uint64_t in = 0, t = 0;
    for (int i = 0; i < 8; ++i) in |= uint64_t(record[at + size_t(i)]) << (8 * i);
    for (int bit = 0; bit < 64; ++bit)
      if (in >> bit & 1) t |= uint64_t(1) << ((bit % 8) * 8 + bit / 8);
    for (int i = 0; i < 8; ++i) out[at + size_t(i)] = uint8_t(t >> (8 * i));
  }
  uint32_t sum = 0;
  for (size_t i = 0; i < 24316; ++i) sum += out[i];
  base::store_u32le(&out[24320], sum);
  return out;
}

TEST(StoredForm, TransposeVectors) {
  uint8_t a[8] = {255, 0, 0, 0, 0, 0, 0, 0};
  transpose_block(a);
  EXPECT_EQ(Bytes(a, a + 8), Bytes(8, 1));
  uint8_t b[8] = {1, 1, 1, 1, 1, 1, 1, 1};
  transpose_block(b);
  EXPECT_EQ(Bytes(b, b + 8), (Bytes{255, 0, 0, 0, 0, 0, 0, 0}));
  uint8_t c[8] = {0x02, 0, 0, 0, 0, 0, 0x81, 0};  // bit k of byte j moves to bit j of byte k
  transpose_block(c);
  EXPECT_EQ(Bytes(c, c + 8), (Bytes{0x40, 0x01, 0, 0, 0, 0, 0, 0x40}));
  base::Rng r(7);
  for (int n = 0; n < 100; ++n) {
    uint8_t d[8], e[8];
    for (uint8_t& x : d) x = uint8_t(r.next());
    std::copy(d, d + 8, e);
    transpose_block(e);
    transpose_block(e);
    EXPECT_EQ(Bytes(d, d + 8), Bytes(e, e + 8));
  }
}

TEST(StoredForm, EveryCheckedByteCountsAndTheTailDoesNot) {
  Bytes rec(24324);
  base::Rng r(3);
  for (auto& b : rec) b = uint8_t(r.next());
  Bytes stored = rec;
  uint32_t sum = stored_form_store(std::span(stored).first(24320), 24320);
  base::store_u32le(&stored[24320], sum);
  EXPECT_EQ(stored, [&] {
    Bytes ref = reference_stored_form(rec);
    return ref;
  }());
  for (size_t i = 0; i < 24320; ++i) {
    Bytes bad = stored;
    bad[i] ^= 0x10;
    bool ok = stored_form_read(std::span(bad).first(24320), 24320, base::load_u32le(&bad[24320]));
    EXPECT_EQ(ok, i >= 24316) << i;
  }
}

class PlayerFiles : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    new_game(g, 0);
    g.set_text(gs::kCommanderName, 20, "CMDR TEST");
    add_message(g, 1, 5);
    add_message(g, 2, 6);
    add_message(g, 3, 8);
    fe::PreviousScreenCode = 7;
  }
  GameState g;
};

TEST_F(PlayerFiles, SavedRecordEqualsTheIndependentTransform) {
  base::Rng r(11);
  for (size_t i = 0; i < 24320; ++i) g.rec[i] = uint8_t(r.next());
  // Keep the record loadable: pointer fields and system compartment numbers.
  g.clear_pointer_fields();
  for (int i = 0; i < kSystemRecords; ++i) g.system_record(i).set_compartment(-1);
  g.set_i16(gs::kSavedPreviousScreen, 7);
  Bytes plain(g.rec.begin(), g.rec.end());
  ASSERT_TRUE(save_current_game(g, 4));
  EXPECT_EQ(file("PLAYER4.CMD"), reference_stored_form(plain));
  GameState back;
  ASSERT_EQ(load_current_game(back, 4), 0);
  EXPECT_TRUE(std::equal(back.rec.begin(), back.rec.begin() + 24320, plain.begin()));

  // Bytes 24316..24319 are not summed: a change there still loads, and shows.
  Bytes cmd = file("PLAYER4.CMD");
  cmd[24317] ^= 0xFF;
  put("PLAYER4.CMD", cmd);
  ASSERT_EQ(load_current_game(back, 4), 0);
  EXPECT_NE(back.rec[24316] ^ plain[24316], 0);
  // A changed checked byte or checksum fails, and the game is left alone.
  for (size_t at : {size_t(0), size_t(12000), size_t(24315), size_t(24320), size_t(24323)}) {
    Bytes bad = file("PLAYER4.CMD");
    bad[at] ^= 1;
    put("PLAYER4.CMD", bad);
    GameState untouched;
    untouched.rec[5] = 42;
    EXPECT_EQ(load_current_game(untouched, 4), 1) << at;
    EXPECT_EQ(untouched.rec[5], 42);
    bad[at] ^= 1;
    put("PLAYER4.CMD", bad);
  }
}

TEST_F(PlayerFiles, TheCurrentGameIsSavedAsThePlayerOfTheSettings) {
  g.set_i16(gs::kPlayerNumber, 5);
  fe::Game = &g;
  struct {
    int16_t player;
    const char* written;
  } cases[] = {{3, "PLAYER3.CMD"}, {99, nullptr}};
  for (auto& c : cases) {
    SetupSettings[kSetupPlayer] = c.player;
    EXPECT_TRUE(fe::SaveCurrentPlayerGame()) << c.player;
    if (c.written) {
      EXPECT_TRUE(exists(c.written)) << c.player;
    }
    EXPECT_FALSE(exists("PLAYER5.CMD")) << "the record's own number is not the player";
    EXPECT_FALSE(exists("PLAYER99.CMD"));
  }
  fe::Game = nullptr;
  EXPECT_TRUE(fe::SaveCurrentPlayerGame()) << "no game: nothing to save";
  SetupSettings[kSetupPlayer] = 0;
}

TEST_F(PlayerFiles, SaveLoadSaveReversesOnlyTheTwoLists) {
  ASSERT_TRUE(save_current_game(g, 0));
  Bytes cmd1 = file("PLAYER0.CMD"), cml1 = file("PLAYER0.CML");
  EXPECT_EQ(cmd1.size(), 24324u);
  GameState h;
  fe::PreviousScreenCode = 0;
  ASSERT_EQ(load_current_game(h, 0), 0);
  EXPECT_EQ(fe::PreviousScreenCode, 7);
  EXPECT_EQ(h.commander_name(), "CMDR TEST");
  ASSERT_EQ(h.messages.size(), 3u);
  EXPECT_EQ(h.messages[0].number, 8);
  ASSERT_TRUE(save_current_game(h, 0));
  EXPECT_EQ(file("PLAYER0.CMD"), cmd1);
  GameState reversed = g;
  std::reverse(reversed.messages.begin(), reversed.messages.end());
  std::reverse(reversed.events.begin(), reversed.events.end());
  EXPECT_EQ(file("PLAYER0.CML"), current_game_list_bytes(reversed));
  EXPECT_NE(file("PLAYER0.CML"), cml1);
  // The crew and compartments came back in place.
  for (int s = 0; s < kCrewSlots; ++s) EXPECT_EQ(h.crew[size_t(s)].in, g.crew[size_t(s)].in) << s;
  for (int c = 0; c < 60; ++c) {
    EXPECT_EQ(h.compartments[size_t(c)].neighbours, g.compartments[size_t(c)].neighbours);
    EXPECT_EQ(h.compartments[size_t(c)].occupants.size(), g.compartments[size_t(c)].occupants.size());
  }
  // A second round restores the first order.
  GameState k;
  ASSERT_EQ(load_current_game(k, 0), 0);
  ASSERT_TRUE(save_current_game(k, 0));
  EXPECT_EQ(file("PLAYER0.CML"), cml1);
}

TEST_F(PlayerFiles, ListFileLayout) {
  GameState h = g;
  h.messages.clear();
  h.events.resize(1);
  h.events[0] = EventEntry{0x0102, -1};
  MessageEntry empty;
  h.messages.push_back(empty);  // written as nothing at all, not a bare mark
  Bytes cml = current_game_list_bytes(h);
  Bytes head = {'#', '~', 2, 1, 0xFF, 0xFF, '#', 0, 0, 'K', 'O', 'L', 'V', 'A', 'R', 'A', 'N', 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
  ASSERT_GE(cml.size(), head.size());
  EXPECT_EQ(Bytes(cml.begin(), cml.begin() + long(head.size())), head);
  // The links follow the 60 compartments: the first is 1-7 from the turbo shaft.
  size_t links = head.size();
  for (int c = 1; c < 60; ++c) {
    base::ByteWriter w;
    w.i16(int16_t(c));
    write_compartment(w, h.compartments[size_t(c)]);
    links += w.size();
  }
  EXPECT_EQ(Bytes(cml.begin() + long(links), cml.begin() + long(links) + 6), (Bytes{0x0E, 0x27, 1, 0, 7, 0}));
  size_t crew = 0;
  for (int s = 0; s < kCrewSlots; ++s) crew += crew_form_size(crew_class(s));
  EXPECT_EQ(Bytes(cml.end() - long(crew) - 2, cml.end() - long(crew)), (Bytes{0x0F, 0x27}));
}

TEST_F(PlayerFiles, MalformedListsFailTheLoad) {
  ASSERT_TRUE(save_current_game(g, 1));
  Bytes cml = file("PLAYER1.CML");
  GameState h;
  // Cut short anywhere: fails, never reads past the end.
  for (size_t n : {size_t(0), size_t(1), cml.size() / 3, cml.size() - 1}) {
    put("PLAYER1.CML", Bytes(cml.begin(), cml.begin() + long(n)));
    EXPECT_EQ(load_current_game(h, 1), 1) << n;
  }
  // Missing list file: a failed load.
  ::unlink((save_dir() + "PLAYER1.CML").c_str());
  EXPECT_EQ(load_current_game(h, 1), 1);
  // A link to a compartment that does not exist.
  Bytes bad = cml;
  size_t first_link = 0;
  for (size_t i = 0; i + 6 <= bad.size(); ++i)
    if (bad[i] == 0x0E && bad[i + 1] == 0x27 && bad[i + 2] == 1 && bad[i + 3] == 0 && bad[i + 4] == 7) {
      first_link = i;
      break;
    }
  ASSERT_NE(first_link, 0u);
  bad[first_link + 4] = 60;
  put("PLAYER1.CML", bad);
  EXPECT_EQ(load_current_game(h, 1), 1);
  // A bad mark in the message log stops the program through the error log.
  bad = cml;
  bad[0] = 'x';
  put("PLAYER1.CML", bad);
  EXPECT_EXIT(load_current_game(h, 1), ::testing::ExitedWithCode(1), "Internal Error logged in ORRENDAL.LOG");
  auto log = base::read_file("ORRENDAL.LOG", 1 << 16);
  ASSERT_TRUE(log);
  EXPECT_NE(std::string(log->begin(), log->end()).find("FRONTEND: error loading COMLST"), std::string::npos);
}

// Fails the n-th atomic-write step of the chosen kind.
base::FileStep g_fail_step;
int g_fail_countdown;
bool fail_nth(base::FileStep step, const std::string&) {
  return step == g_fail_step && g_fail_countdown-- == 0;
}

TEST_F(PlayerFiles, InterruptedSaveKeepsTheOldFiles) {
  ASSERT_TRUE(save_current_game(g, 2));
  Bytes old_cmd = file("PLAYER2.CMD"), old_cml = file("PLAYER2.CML");
  GameState changed = g;
  changed.set_text(gs::kCommanderName, 20, "CMDR CHANGED");
  add_message(changed, 1, 9);
  // Each of the two files: its open, a write, its sync and its rename.
  for (base::FileStep step : {base::FileStep::Open, base::FileStep::Write, base::FileStep::Sync, base::FileStep::Rename}) {
    for (int nth = 0; nth < 2; ++nth) {
      GameState original = g;
      ASSERT_TRUE(save_current_game(original, 2));
      g_fail_step = step;
      g_fail_countdown = nth;
      base::set_file_fault_hook(fail_nth);
      GameState attempt = changed;
      GameFilesFailure failure;
      bool ok = save_current_game(attempt, 2, &failure);
      base::set_file_fault_hook(nullptr);
      EXPECT_FALSE(ok) << int(step) << " " << nth;
      EXPECT_FALSE(failure.reason.empty()) << int(step) << " " << nth;
      Bytes cmd = file("PLAYER2.CMD"), cml = file("PLAYER2.CML");
      EXPECT_EQ(cmd, old_cmd) << int(step) << " " << nth;
      // Once the lists are renamed, a failure of the record leaves the new lists beside the old record.
      bool lists_renamed = nth == 1 && (step == base::FileStep::Rename || step == base::FileStep::Sync);
      EXPECT_EQ(cml, lists_renamed ? current_game_list_bytes(changed) : old_cml) << int(step) << " " << nth;
      EXPECT_EQ(failure.lists_replaced, lists_renamed) << int(step) << " " << nth;
      GameState back;
      EXPECT_EQ(load_current_game(back, 2), 0);
      EXPECT_EQ(back.commander_name(), "CMDR TEST");
      for (const std::string& n : base::list_dir(save_dir())) EXPECT_EQ(n.find(".tmp"), std::string::npos) << n;
    }
  }
  ASSERT_TRUE(save_current_game(changed, 2));
  GameState back;
  ASSERT_EQ(load_current_game(back, 2), 0);
  EXPECT_EQ(back.commander_name(), "CMDR CHANGED");
}

// A failed save of the current game says which of the player's files are kept.
TEST_F(PlayerFiles, FailedSaveSaysWhichFilesAreKept) {
  struct Case {
    bool earlier_save;
    base::FileStep step;
    int nth;
    const char* says;
  } cases[] = {
      {true, base::FileStep::Open, 0, "Its previous save, PLAYER6.CMD and PLAYER6.CML, was kept."},
      {true, base::FileStep::Rename, 1, "PLAYER6.CML holds the new lists, but PLAYER6.CMD was kept as it was."},
      {false, base::FileStep::Write, 0, "It had no earlier save, so no game of this player is kept."},
      {false, base::FileStep::Rename, 1, "PLAYER6.CMD was not written, so there is no saved game."},
  };
  fe::Game = &g;
  SetupSettings[kSetupPlayer] = 6;
  for (const Case& c : cases) {
    for (const char* f : {"PLAYER6.CMD", "PLAYER6.CML"}) ::unlink((save_dir() + "/" + f).c_str());
    if (c.earlier_save) {
      ASSERT_TRUE(fe::SaveCurrentPlayerGame());
    }
    g_fail_step = c.step;
    g_fail_countdown = c.nth;
    base::set_file_fault_hook(fail_nth);
    std::string text;
    EXPECT_FALSE(fe::SaveCurrentPlayerGame(&text));
    base::set_file_fault_hook(nullptr);
    EXPECT_EQ(text.rfind("The game of player 6 could not be saved (", 0), 0u) << text;
    EXPECT_NE(text.find(c.says), std::string::npos) << text;
  }
  fe::Game = nullptr;
  SetupSettings[kSetupPlayer] = 0;
}

TEST_F(PlayerFiles, KilledWhileSavingLeavesOldOrNew) {
  GameState a = g, b = g;
  b.set_text(gs::kCommanderName, 20, "CMDR OTHER");
  for (int i = 0; i < 40; ++i) add_message(b, 4, 10 + i);
  ASSERT_TRUE(save_current_game(a, 5));
  Bytes a_cmd = file("PLAYER5.CMD"), a_cml = file("PLAYER5.CML");
  ASSERT_TRUE(save_current_game(b, 5));
  Bytes b_cmd = file("PLAYER5.CMD"), b_cml = file("PLAYER5.CML");
  ASSERT_TRUE(save_current_game(a, 5));
  base::Rng r(5);
  for (int round = 0; round < 25; ++round) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int i = 0;; ++i) save_current_game(i % 2 ? a : b, 5);
    }
    ::usleep(useconds_t(500 + r.below(20000)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    Bytes cmd = file("PLAYER5.CMD"), cml = file("PLAYER5.CML");
    EXPECT_TRUE(cmd == a_cmd || cmd == b_cmd) << round;
    EXPECT_TRUE(cml == a_cml || cml == b_cml) << round;
    GameState back;
    EXPECT_EQ(load_current_game(back, 5), 0) << round;
  }
}

TEST_F(PlayerFiles, SaveSlotAndRestore) {
  SetupSettings[kSetupPlayer] = 3;
  g.set_i16(gs::kPlayerNumber, 3);
  log_day_header(g);
  log_event(g, "DIREVO HQ", "KOLVARAN COMMISSIONED");
  Bytes log = file("player3.log");
  using namespace std::string_literals;
  // Minute 136380 is day 94 of the year (April 4th) at 17:00.
  const std::string expected_log = "[04/04/3000]\0 \0    17:00 - DIREVO HQ\0    KOLVARAN COMMISSIONED\0 \0"s;
  EXPECT_EQ(std::string(log.begin(), log.end()), expected_log);
  put("player3.sav", Bytes{9, 8, 7});
  save_slot(g, 3, 4, "FIRST MISSION   \t  ");
  Bytes slot = file("player3.sg4");
  // Record as in memory, the lists, the log and its end mark, then the flight data.
  ASSERT_GE(slot.size(), 24324u);
  EXPECT_TRUE(std::equal(g.rec.begin(), g.rec.end(), slot.begin()));
  Bytes lists = current_game_list_bytes(g);
  EXPECT_TRUE(std::equal(lists.begin(), lists.end(), slot.begin() + 24324));
  std::string tail(slot.begin() + 24324 + long(lists.size()), slot.end());
  EXPECT_EQ(tail, expected_log + std::string("<END OF LOG>\0", 13) + "\x09\x08\x07");
  Profile p = read_profile(3, false);
  EXPECT_EQ(p.names[4], "FIRST MISSION");
  EXPECT_TRUE(p.choosable[4]);
  EXPECT_FALSE(p.choosable[3]);
  EXPECT_EQ(p.names[3], "<AVAILABLE>");

  // Play on, then restore: the game, the log and the flight data come back.
  GameState current = g;
  current.set_text(gs::kCommanderName, 20, "CHANGED");
  put("player3.log", Bytes{'x', 0});
  ::unlink((save_dir() + "player3.sav").c_str());
  SavedGameRestored = false;
  ASSERT_TRUE(restore_slot(current, 3, 4));
  EXPECT_TRUE(SavedGameRestored);
  EXPECT_EQ(current.commander_name(), "CMDR TEST");
  EXPECT_EQ(current.messages.size(), 3u);
  EXPECT_EQ(current.messages[0].number, 8);  // reversed by the reading
  Bytes restored_log = file("player3.log");
  EXPECT_EQ(std::string(restored_log.begin(), restored_log.end()), expected_log);
  EXPECT_EQ(file("player3.sav"), (Bytes{9, 8, 7}));
}

TEST_F(PlayerFiles, SlotWithoutLogOrFlightData) {
  put("player6.sav", Bytes{1});
  save_slot(g, 6, 0, "");
  Bytes slot = file("player6.sg0");
  Bytes lists = current_game_list_bytes(g);
  EXPECT_EQ(std::string(slot.begin() + 24324 + long(lists.size()), slot.end()), std::string("<END OF LOG>\0\x01", 14));
  put("player6.log", Bytes{'a', 0});
  ASSERT_TRUE(restore_slot(g, 6, 0));
  EXPECT_FALSE(exists("player6.log"));  // the slot had no log
  EXPECT_FALSE(exists("player6.sav"));  // fewer than 2 bytes of flight data
}

TEST_F(PlayerFiles, BadSlotKeepsTheCurrentGame) {
  save_slot(g, 1, 2, "SLOT");
  Bytes slot = file("player1.sg2");
  GameState current;
  new_game(current, 1);
  current.set_text(gs::kCommanderName, 20, "KEEP ME");
  EXPECT_FALSE(restore_slot(current, 1, 7));  // missing
  put("player1.sg2", Bytes(slot.begin(), slot.begin() + 30000));
  EXPECT_FALSE(restore_slot(current, 1, 2));  // cut short
  Bytes no_end = slot;
  no_end.resize(no_end.size() - 1);  // no flight data; now cut the end mark's zero
  put("player1.sg2", no_end);
  EXPECT_FALSE(restore_slot(current, 1, 2));
  EXPECT_EQ(current.commander_name(), "KEEP ME");
  EXPECT_EQ(current.compartments.size(), 60u);
}

TEST_F(PlayerFiles, ProfileReading) {
  Profile missing = read_profile(8, true);
  for (int s = 0; s < 10; ++s) {
    EXPECT_EQ(missing.names[size_t(s)], "<AVAILABLE>");
    EXPECT_TRUE(missing.choosable[size_t(s)]);
  }
  EXPECT_FALSE(read_profile(8, false).choosable[0]);
  Bytes pro = {7, '<', 'B', 'L', 'A', 'N', 'K', '>', 3, 'O', 'N', 'E', 0, 200, 'X'};  // the third runs past the end
  Profile p = parse_profile(pro, false);
  EXPECT_EQ(p.names[0], "<BLANK>");
  EXPECT_FALSE(p.choosable[0]);
  EXPECT_EQ(p.names[1], "ONE");
  EXPECT_TRUE(p.choosable[1]);
  EXPECT_EQ(p.names[2], "");
  EXPECT_EQ(p.names[3], "<AVAILABLE>");
  EXPECT_FALSE(p.choosable[3]);
  EXPECT_EQ(trim_slot_name("ABCDEFGHIJKLMNOPQRSTUVWXYZ1234"), "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  EXPECT_EQ(trim_slot_name("ABCDEFGHIJKLMNOPQRSTUVWX  Z1234"), "ABCDEFGHIJKLMNOPQRSTUVWX");
  EXPECT_EQ(trim_slot_name("  "), "");
}

TEST_F(PlayerFiles, DeletePlayerRemovesOnlyItsFiles) {
  for (const char* n : {"PLAYER3.CMD", "PLAYER3.CML", "player3.sg0", "player3.sg9", "player3.pro", "player3.log",
                        "player3.sav", "PLAYER30.CMD", "player4.log", "player3"})
    put(n, Bytes{1});
  EXPECT_EQ(delete_player(3), 0);
  EXPECT_EQ(base::list_dir(save_dir()), (std::vector<std::string>{"PLAYER30.CMD", "player3", "player4.log"}));
  // A file that cannot be removed is reported, and the rest still go.
  ::mkdir((save_dir() + "player4.dir").c_str(), 0755);
  put("player4.dir/inner", Bytes{1});
  EXPECT_EQ(delete_player(4), 1);
  EXPECT_FALSE(exists("player4.log"));
}

TEST_F(PlayerFiles, AGameOfManyMessagesLoadsBackOrIsRefusedWhole) {
  // 5,000 messages of 220 characters: a list file over a megabyte.
  for (int i = 0; i < 5000; ++i) {
    MessageEntry m;
    m.number = int16_t(i % 900);
    m.kind = uint8_t(i % 7);
    m.body = std::string(220, char('A' + i % 26));
    g.messages.push_back(std::move(m));
  }
  ASSERT_TRUE(save_current_game(g, 0));
  ASSERT_GT(file("PLAYER0.CML").size(), size_t(1) << 20);
  GameState back;
  ASSERT_EQ(load_current_game(back, 0), 0);
  ASSERT_EQ(back.messages.size(), g.messages.size());
  for (size_t i = 0; i < g.messages.size(); ++i) {
    const MessageEntry& a = g.messages[i];
    const MessageEntry& b = back.messages[back.messages.size() - 1 - i];  // the reading reverses the log
    ASSERT_TRUE(a.number == b.number && a.kind == b.kind && a.body == b.body && a.heading == b.heading) << i;
  }
  // A game whose list file would be over the bound is refused before
  // anything is written: the last save stays whole and loadable.
  Bytes cmd = file("PLAYER0.CMD"), cml = file("PLAYER0.CML");
  GameState bigger = g;
  bigger.set_text(gs::kCommanderName, 20, "CMDR BIGGER");
  add_message(bigger, 1, 5);
  const std::string cmd_host = save_dir() + "PLAYER0.CMD", cml_host = save_dir() + "PLAYER0.CML";
  GameFilesFailure why;
  EXPECT_FALSE(write_current_game_files(bigger, cmd_host, cml_host, &why, cml.size()));
  EXPECT_EQ(why.reason, "the game is too large to save");
  EXPECT_FALSE(why.lists_replaced);
  EXPECT_EQ(file("PLAYER0.CMD"), cmd);
  EXPECT_EQ(file("PLAYER0.CML"), cml);
  for (const std::string& n : base::list_dir(save_dir())) EXPECT_EQ(n.find(".tmp"), std::string::npos) << n;
  ASSERT_EQ(load_current_game(back, 0), 0);
  EXPECT_EQ(back.commander_name(), "CMDR TEST");
  EXPECT_TRUE(write_current_game_files(bigger, cmd_host, cml_host, nullptr, cml.size() + 1000));
}

TEST_F(PlayerFiles, TheFirstLogEntriesOfAHomeWithoutASaveFolder) {
  // The folder made on first use is "SAVE"; the log must land in it even
  // where names are told apart by case.
  std::system(("rm -rf " + save_dir()).c_str());
  g.set_i16(gs::kPlayerNumber, 2);
  log_event(g, "DIREVO HQ", "KOLVARAN COMMISSIONED");
  auto log = base::read_file(*HomePath + "/SAVE/player2.log", 1 << 16);
  ASSERT_TRUE(log);
  using namespace std::string_literals;
  EXPECT_EQ(std::string(log->begin(), log->end()),
            "[04/04/3000]\0 \0    17:00 - DIREVO HQ\0    KOLVARAN COMMISSIONED\0 \0"s);
}

TEST_F(PlayerFiles, TheDeadAreNobodysOccupantsBeforeAndAfterLoading) {
  // Slot 20 dies where it stands; slot 21 dies and is being cloned. Both keep
  // their compartment numbers in the list file, but in play the dead are
  // nobody's occupants, so a load must not bring them back: the compartments
  // would then show somebody present and hurt (512, 1024) only after a load.
  const int fallen = 20, cloned = 21;
  const int fell_in = g.crew[fallen].in;
  ASSERT_GE(fell_in, 0);
  damage_member(g, fallen, 200);
  damage_member(g, cloned, 200);
  start_cloning(g, cloned);
  ASSERT_TRUE(save_current_game(g, 0));
  GameState back;
  ASSERT_EQ(load_current_game(back, 0), 0);
  EXPECT_EQ(back.crew[fallen].in, fell_in);
  for (int c = 0; c < kCompartmentCount; ++c) {
    auto before = g.compartments[size_t(c)].occupants, after = back.compartments[size_t(c)].occupants;
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before) << c;
    EXPECT_EQ(compartment_status(back, c), compartment_status(g, c)) << c;
    for (int slot : after) EXPECT_FALSE(back.crew[size_t(slot)].flags & kDead) << c << " " << slot;
  }
}

TEST_F(PlayerFiles, PlayerGameAtStartUp) {
  SetupSettings[kSetupPlayer] = 12;  // above 9: player 0
  SetupSettings[kSetupHandOver] = 0;
  GameState h;
  EXPECT_EQ(load_player_game(h), 1);
  EXPECT_EQ(SetupSettings[kSetupHandOver], 16384);
  ASSERT_TRUE(save_current_game(g, 0));
  SetupSettings[kSetupHandOver] = 0;
  EXPECT_EQ(load_player_game(h), 0);
  EXPECT_EQ(SetupSettings[kSetupHandOver], 0);
  EXPECT_TRUE(save_current_game(g, kNoPlayer));
  EXPECT_FALSE(exists("PLAYER99.CMD"));
}

}  // namespace
