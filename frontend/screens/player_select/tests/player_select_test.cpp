// Rules of the player selection and save-game screens, driven without a
// screen over real player files in a temporary home folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "base/files.h"
#include "base/text.h"
#include "frontend/core/app_state.h"
#include "frontend/core/settings.h"
#include "frontend/screens/player_select/player_select_rules.h"
#include "frontend/world/new_player.h"
#include "frontend/world/current_game.h"
#include "frontend/world/game_state.h"
#include "frontend/world/player_files.h"
#include "frontend/world/tests/world_fixture.h"

namespace {

using namespace fe;
using world_test::Bytes;

// Every write of a current-game file fails.
bool fail_current_game_files(base::FileStep, const std::string& target) {
  // The step kind is ignored, so any step on a name ending in .CMD or .CML fails, whatever its
  // case, since the last four characters are uppercased first. Slot files such as player2.sg1
  // still go through.
  const std::string ext = base::to_upper(target.substr(target.size() - 4));
  return ext == ".CMD" || ext == ".CML";
}

// Each test starts from cleared settings, no current game, ScreenCode 27, PreviousScreenCode 11
// and QuitRequest 0, so any change to these values comes from the rules under test.
class Selection : public world_test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    SetupSettings.fill(0);
    DiscardCurrentGame();
    ScreenCode = 27;
    PreviousScreenCode = 11;
    QuitRequest = 0;
  }
  void TearDown() override {
    // The hook is cleared here as well, so a test that stops before clearing it cannot make the
    // next test's files fail.
    base::set_file_fault_hook(nullptr);
    DiscardCurrentGame();
    WorldTest::TearDown();
  }
  // Player p's current game on disk, with that commander.
  void make_player(int p, const char* commander, int scenario = 999) {
    GameState g;
    // The scenario defaults to 999, which the hand-over table below treats as a game with no
    // scenario yet.
    new_game(g, p);
    g.set_text(gs::kCommanderName, gs::kCommanderNameWidth, commander);
    g.set_i16(gs::kScenario, scenario);
    ASSERT_TRUE(save_current_game(g, p));
  }
  // Player p becomes the current player with its game loaded.
  void make_current(int p) {
    // The player number has to be set first: it picks whose files load_player_game reads into the
    // new current game, and 0 means it loaded.
    SetupSettings[kSetupPlayer] = int16_t(p);
    ASSERT_EQ(load_player_game(CreateCurrentGame()), 0);
  }
  // This mimics entering the screen: begin_selection sets the variant, and list_pass fills
  // slot_status and slot_label from the files, saving the current game first.
  SelectionState enter(int variant) {
    SelectionState s;
    begin_selection(s, variant);
    list_pass(s);
    return s;
  }
  // This reads the raw fixed-width field, trailing zero bytes included, where ship_name() would
  // stop at the terminator.
  std::string ship_field() const {
    return std::string(reinterpret_cast<const char*>(&Game->rec[gs::kShipName]), gs::kShipNameWidth);
  }
};

// In restore mode, only a loaded game with a real commander is active. In new-game mode every slot
// is active, and a missing game or an "<AVAILABLE>" commander becomes a free slot labelled
// "<AVAILABLE>".
TEST(SelectionLooks, PlayerSlotsByModeAndGame) {
  struct Case {
    int mode;
    bool loaded;
    const char* name;
    bool active;
    int status;
    const char* label;
  } cases[] = {
      {kModeRestore, true, "KIM", true, kSlotHoldsGame, "KIM"},
      {kModeRestore, false, "", false, kSlotInactive, ""},
      {kModeRestore, true, "<AVAILABLE>", false, kSlotInactive, ""},
      {kModeNewGame, true, "KIM", true, kSlotHoldsGame, "KIM"},
      {kModeNewGame, false, "", true, kSlotFree, "<AVAILABLE>"},
      {kModeNewGame, true, "<AVAILABLE>", true, kSlotFree, "<AVAILABLE>"},
  };
  for (const Case& c : cases) {
    SlotLook l = player_slot_look(c.mode, c.loaded, c.name);
    EXPECT_EQ(l.active, c.active) << c.mode << c.name;
    EXPECT_EQ(l.status, c.status) << c.mode << c.name;
    EXPECT_EQ(l.label, c.label) << c.mode << c.name;
  }
  // A restore needs a named save, so neither placeholder counts. The new-game mode never activates
  // saved games, and saving may go over any slot, "<AVAILABLE>" included.
  EXPECT_TRUE(saved_game_active(kModeRestore, "MY GAME"));
  EXPECT_FALSE(saved_game_active(kModeRestore, "<BLANK>"));
  EXPECT_FALSE(saved_game_active(kModeRestore, "<AVAILABLE>"));
  EXPECT_FALSE(saved_game_active(kModeNewGame, "MY GAME"));
  EXPECT_TRUE(saved_game_active(kModeSave, "<AVAILABLE>"));
}

TEST(SelectionLooks, ButtonBar) {
  // Each button prints as button, active flag, x and id; for example, "31@73:1" is button 3,
  // active, at x 73, with id 1.
  auto bar = [](int mode, int player, int game, bool dialog) {
    SelectionState s;
    s.mode = mode;
    s.selected_player = player;
    s.selected_game = game;
    s.dialog_open = dialog;
    std::string out;
    for (const BarButton& b : button_bar(s)) out += base::strprintf("%d%d@%d:%d ", b.button, b.active, b.x, b.id);
    return out;
  };
  EXPECT_EQ(bar(kModeRestore, -1, -1, false), "30@73:0 11@141:-1 ");
  EXPECT_EQ(bar(kModeRestore, 4, -1, false), "30@73:0 11@141:-1 ");
  // The restore button at x 73 becomes active, with id 1, only once a saved game is selected as
  // well as a player.
  EXPECT_EQ(bar(kModeRestore, 4, 2, false), "31@73:1 11@141:-1 ");
  EXPECT_EQ(bar(kModeNewGame, -1, -1, false), "00@73:0 20@7:0 11@141:-1 ");
  // The new-game button at x 7 carries the selected player's id. While a dialog is open, that
  // button and the button at x 141 are both inactive with id 0.
  EXPECT_EQ(bar(kModeNewGame, 3, -1, false), "00@73:0 21@7:3 11@141:-1 ");
  EXPECT_EQ(bar(kModeNewGame, 3, -1, true), "00@73:0 10@141:0 20@7:0 ");
  // The save mode shows only the exit, active, with id -1.
  EXPECT_EQ(bar(kModeSave, 3, 1, false), "11@141:-1 ");
}

// Both variants, with the current player present or 99: which slots can be
// clicked, and which game is current after the list pass.
TEST_F(Selection, ListPassByVariantAndCurrentPlayer) {
  make_player(0, "ALPHA");
  make_player(2, "BRAVO");
  make_player(5, "<AVAILABLE>");
  for (int variant : {0, 1}) {
    for (int current : {2, kNoPlayer}) {
      SCOPED_TRACE(testing::Message() << "variant " << variant << " current " << current);
      DiscardCurrentGame();
      // Player 2's file is written again each round, because the previous round's list pass saved
      // "BRAVO CHANGED" over it.
      make_player(2, "BRAVO");
      if (current == 2) {
        make_current(2);
        // The new name exists only in memory. Seeing it as slot 2's label shows that the list pass
        // saved the current game before reading the files.
        Game->set_text(gs::kCommanderName, gs::kCommanderNameWidth, "BRAVO CHANGED");
      } else {
        SetupSettings[kSetupPlayer] = kNoPlayer;
      }
      SelectionState s = enter(variant);
      // Variant 1 is the new-game variant, with free slots; variant 0 shows them inactive. Slot 5,
      // whose commander is "<AVAILABLE>", counts as empty.
      const int held = kSlotHoldsGame, free = variant == 1 ? kSlotFree : kSlotInactive;
      const std::string avail = variant == 1 ? "<AVAILABLE>" : "";
      const std::string bravo = current == 2 ? "BRAVO CHANGED" : "BRAVO";
      for (int i = 0; i < kSlotCount; ++i) {
        const bool holds = i == 0 || i == 2;
        EXPECT_EQ(s.slot_status[size_t(i)], holds ? held : free) << i;
        EXPECT_EQ(s.slot_label[size_t(i)], i == 0 ? "ALPHA" : i == 2 ? bravo : avail) << i;
      }
      if (current == 2) {
        // Saved, dropped and read back.
        ASSERT_NE(Game, nullptr);
        EXPECT_EQ(Game->commander_name(), "BRAVO CHANGED");
        EXPECT_EQ(current_player(), 2);
        EXPECT_TRUE(s.message.empty());
      } else {
        // Nobody's game is taken up for player 99 (not player 0's).
        EXPECT_EQ(Game, nullptr);
        EXPECT_EQ(current_player(), kNoPlayer);
      }
      // Selecting: a holding slot lists its games; a free one starts a new game in variant 1.
      EXPECT_EQ(select_player(s, 0), 0);
      EXPECT_EQ(s.selected_player, 0);
      EXPECT_EQ(s.listed_player, 0);
      // Slot 7 holds no game. Variant 1 selects it and asks for a new game, while variant 0
      // ignores the click and keeps player 0.
      EXPECT_EQ(select_player(s, 7), variant == 1 ? kResultNewGame : 0);
      EXPECT_EQ(s.selected_player, variant == 1 ? 7 : 0);
      // Ids outside 0..kSlotCount-1 leave the selection as it was.
      for (int bad : {-1, 10, 99}) {
        EXPECT_EQ(select_player(s, bad), 0);
        EXPECT_EQ(s.selected_player, variant == 1 ? 7 : 0);
      }
      // While a dialog is open, player clicks are refused.
      s.dialog_open = true;
      EXPECT_EQ(select_player(s, 2), 0);
      EXPECT_NE(s.selected_player, 2);
    }
  }
}

TEST_F(Selection, APlayerWhoseGameNoLongerLoadsBecomes99) {
  make_player(3, "CHARLIE");
  make_current(3);
  // With the file gone and nothing in memory to save, the list pass drops the player to kNoPlayer,
  // hands over with 16384 and shows slot 3 as free.
  std::remove((save_dir() + "PLAYER3.CMD").c_str());
  DiscardCurrentGame();  // as if it never loaded; the list pass has nothing to save
  SelectionState s = enter(1);
  EXPECT_EQ(Game, nullptr);
  EXPECT_EQ(current_player(), kNoPlayer);
  EXPECT_EQ(SetupSettings[kSetupHandOver], 16384);
  EXPECT_EQ(s.slot_status[3], kSlotFree);
}

TEST_F(Selection, DeletingTheCurrentPlayerThenExitSavesNothing) {
  make_player(1, "DELTA");
  make_player(2, "ECHO");
  make_current(2);
  ScreenCode = 27;
  SelectionState s = enter(1);
  EXPECT_FALSE(delete_selected(s));  // nobody selected
  ASSERT_EQ(select_player(s, 2), 0);
  // Deleting the current player removes both of its files and drops the game in memory, so later
  // list passes and the exit have nothing to write back.
  ASSERT_TRUE(delete_selected(s));
  EXPECT_EQ(current_player(), kNoPlayer);
  EXPECT_EQ(Game, nullptr);
  EXPECT_FALSE(exists("PLAYER2.CMD"));
  EXPECT_FALSE(exists("PLAYER2.CML"));
  EXPECT_TRUE(exists("PLAYER1.CMD"));
  list_pass(s);
  EXPECT_EQ(s.slot_status[2], kSlotFree);
  EXPECT_EQ(Game, nullptr);
  cancel_selection(s);
  // After a cancel, finish_selection hands back the ScreenCode it was entered with and sets
  // QuitRequest 2.
  EXPECT_EQ(finish_selection(s), 27);
  EXPECT_EQ(QuitRequest, 2);
  EXPECT_EQ(Game, nullptr);  // so the shutdown saves nothing
  EXPECT_EQ(current_player(), kNoPlayer);
  EXPECT_FALSE(exists("PLAYER2.CMD"));
}

TEST_F(Selection, NewGameWithEmptyNames) {
  make_player(2, "FOXTROT", 4);
  make_current(2);
  SelectionState s = enter(1);
  // A slot file left over from a deleted player 4 has to be gone once the new game starts.
  put("player4.sg0", Bytes(10, 1));  // leftovers of a deleted player go
  ASSERT_EQ(select_player(s, 4), kResultNewGame);
  // Empty names take defaults. The ship name is a blank plus the name, zero-padded to the 20-byte
  // field: " GCV-NONAME" is 11 bytes, plus 9 zeros.
  ASSERT_TRUE(start_new_game(s, "", ""));
  EXPECT_EQ(finish_selection(s), 10);
  ASSERT_NE(Game, nullptr);
  EXPECT_EQ(Game->commander_name(), "CMDR NONAME");
  EXPECT_EQ(ship_field(), std::string(" GCV-NONAME") + std::string(9, '\0'));
  EXPECT_EQ(Game->ship_model(), "MK2");
  EXPECT_EQ(Game->player_number(), 4);
  EXPECT_EQ(current_player(), 4);
  EXPECT_EQ(SetupSettings[kSetupHandOver], 8192);
  EXPECT_EQ(PreviousScreenCode, 1);
  EXPECT_EQ(ScreenCode, 10);
  EXPECT_FALSE(exists("player4.sg0"));
  // The log starts with the commissioning.
  const Bytes log = file("player4.log");
  const std::string text(log.begin(), log.end());
  // The needle is built with an explicit length of 22, so its terminating zero byte has to match
  // too.
  EXPECT_NE(text.find(std::string("KOLVARAN COMMISSIONED\0", 22)), std::string::npos);
  EXPECT_NE(text.find("DIREVO HQ"), std::string::npos);
  // The game left behind was saved.
  GameState back;
  // The game that was current, player 2's, was saved to its own files before the new game replaced
  // it.
  ASSERT_EQ(load_current_game(back, 2), 0);
  EXPECT_EQ(back.commander_name(), "FOXTROT");
}

TEST_F(Selection, NewGameOnlyInAFreeSlot) {
  make_player(2, "GOLF");
  SelectionState s = enter(1);
  // selected_player is set directly, bypassing select_player, to show that start_new_game checks
  // for itself: a slot holding a game, slot 12 and the restore variant are all refused, and player
  // 2's file survives.
  s.selected_player = 2;  // holds a game: no new game over it
  EXPECT_FALSE(start_new_game(s, "X", "Y"));
  EXPECT_TRUE(exists("PLAYER2.CMD"));
  s.selected_player = 12;
  EXPECT_FALSE(start_new_game(s, "X", "Y"));
  SelectionState r = enter(0);
  r.selected_player = 4;
  EXPECT_FALSE(start_new_game(r, "X", "Y"));
}

TEST_F(Selection, ShipNameKeepsATerminatorInItsField) {
  GameState& g = CreateCurrentGame();
  new_game(g, 0);
  g.set_text(gs::kShipModel, gs::kShipModelWidth, "MK2");
  // A blank and at most 18 characters, so that a reader of zero-terminated
  // text stops inside the field.
  const std::string name18 = "ABCDEFGHIJKLMNOPQR";
  // Names of 18, 19 and 22 characters all end up as a blank, 18 characters and one zero, which is
  // 20 bytes. The ship model stays "MK2", so nothing spills into the next field.
  for (const std::string& given : {name18, name18 + "S", name18 + "STUV"}) {
    set_ship_name(g, given);
    EXPECT_EQ(ship_field(), " " + name18 + std::string(1, '\0')) << given;
    EXPECT_EQ(g.ship_name(), " " + name18);
    EXPECT_EQ(g.ship_model(), "MK2");
  }
  set_ship_name(g, "KV");
  // "KV" fills 3 bytes; the other 17 are zeros.
  EXPECT_EQ(ship_field(), std::string(" KV") + std::string(17, '\0'));
  // A field filled to its end by a file from elsewhere shows whole.
  std::memcpy(&g.rec[gs::kShipName], " NOPQRSTUVWXYZ123456", 20);
  EXPECT_EQ(g.ship_name(), " NOPQRSTUVWXYZ123456");
  EXPECT_EQ(g.ship_model(), "MK2");
  ASSERT_TRUE(save_current_game(g, 3));
  GameState back;
  ASSERT_EQ(load_current_game(back, 3), 0);
  EXPECT_EQ(back.ship_name(), " NOPQRSTUVWXYZ123456");
}

TEST_F(Selection, NewGameWithLongestNamesStoresThemWhole) {
  SetupSettings[kSetupPlayer] = kNoPlayer;
  SelectionState s = enter(1);
  ASSERT_EQ(select_player(s, 6), kResultNewGame);
  // These names are the longest kept whole in the test: 13 characters for the commander, and 18
  // for the ship after its blank.
  ASSERT_TRUE(start_new_game(s, "ABCDEFGHIJKLM", "NOPQRSTUVWXYZ12345"));
  ASSERT_TRUE(save_current_game(*Game, 6));
  GameState back;
  ASSERT_EQ(load_current_game(back, 6), 0);
  EXPECT_EQ(back.commander_name(), "ABCDEFGHIJKLM");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&back.rec[gs::kShipName]), 20),
            std::string(" NOPQRSTUVWXYZ12345") + std::string(1, '\0'));
  EXPECT_EQ(back.ship_model(), "MK2");
}

// Player 2 is current with scenario 5, and slot 1 saved as "FIRST" holds the commander "HOTEL".
// The name in memory is then changed, so a restored game can be told apart from the one left
// behind.
class Restore : public Selection {
 protected:
  void SetUp() override {
    Selection::SetUp();
    make_player(2, "HOTEL", 5);
    make_current(2);
    save_slot(*Game, 2, 1, "FIRST");
    Game->set_text(gs::kCommanderName, gs::kCommanderNameWidth, "HOTEL LATER");
  }
};

TEST_F(Restore, OwnSaveHandsOverAsARestoredGame) {
  SelectionState s = enter(0);
  ASSERT_EQ(select_player(s, 2), 0);
  // Slot 0 is still "<AVAILABLE>", and 10 is past the last slot.
  EXPECT_FALSE(select_saved_game(s, 0));  // "<AVAILABLE>"
  EXPECT_FALSE(select_saved_game(s, 10));
  ASSERT_TRUE(select_saved_game(s, 1));
  ASSERT_TRUE(restore_selected(s));
  // A restore hands over with 8192 and screen code 20, which also becomes the previous screen
  // code.
  EXPECT_EQ(finish_selection(s), 20);
  EXPECT_EQ(PreviousScreenCode, 20);
  EXPECT_EQ(SetupSettings[kSetupHandOver], 8192);
  EXPECT_EQ(Game->commander_name(), "HOTEL");
  EXPECT_EQ(current_player(), 2);
  // The game left behind was saved before the restore.
  GameState back;
  ASSERT_EQ(load_current_game(back, 2), 0);
  // Player 2's current file holds the name that was only in memory, so the left-behind game was
  // written before the restore replaced it.
  EXPECT_EQ(back.commander_name(), "HOTEL LATER");
}

TEST_F(Restore, AnotherPlayersSave) {
  make_player(7, "INDIA");
  SetupSettings[kSetupPlayer] = 7;
  {
    // This local game only exists to write player 7's slot 4, and it is gone before the selection
    // starts.
    GameState india;
    ASSERT_EQ(load_current_game(india, 7), 0);
    save_slot(india, 7, 4, "INDIA GAME");
  }
  SetupSettings[kSetupPlayer] = 2;
  SelectionState s = enter(0);
  ASSERT_EQ(select_player(s, 7), 0);
  ASSERT_TRUE(select_saved_game(s, 4));
  ASSERT_TRUE(restore_selected(s));
  // Restoring another player's save makes that player current, with its own player number in the
  // game.
  EXPECT_EQ(current_player(), 7);
  EXPECT_EQ(Game->commander_name(), "INDIA");
  EXPECT_EQ(Game->player_number(), 7);
  EXPECT_EQ(SetupSettings[kSetupHandOver], 8192);
  EXPECT_EQ(ScreenCode, 20);
}

TEST_F(Restore, RefusedRestoresChangeNothing) {
  ScreenCode = 26;
  SelectionState s = enter(0);
  EXPECT_FALSE(restore_selected(s));  // nothing selected
  ASSERT_EQ(select_player(s, 2), 0);
  // selected_game is set directly to an empty slot and then past the end, to exercise
  // restore_selected's own checks.
  s.selected_game = 0;  // an empty slot
  EXPECT_FALSE(restore_selected(s));
  s.selected_game = 11;
  EXPECT_FALSE(restore_selected(s));
  // Listed, but the slot file is gone.
  ASSERT_TRUE(select_saved_game(s, 1));
  std::remove((save_dir() + "player2.sg1").c_str());
  // A missing slot file gives a message and leaves the current game, the player and ScreenCode 26
  // as they were.
  EXPECT_FALSE(restore_selected(s));
  EXPECT_NE(s.message, "");
  ASSERT_NE(Game, nullptr);
  EXPECT_EQ(Game->commander_name(), "HOTEL LATER");
  EXPECT_EQ(current_player(), 2);
  EXPECT_EQ(ScreenCode, 26);
}

// A player file with a bad entry mark would stop the program when it is read
// for play; the selection only lists it as free and refuses to restore it.
TEST_F(Restore, DamagedFilesAreListedFreeAndNotRestored) {
  make_player(4, "KILO");
  Bytes cml = file("PLAYER4.CML");
  ASSERT_FALSE(cml.empty());
  // The first byte of the CML file, and the byte just after the first record in the slot file, are
  // overwritten. Player 4 then lists as free or inactive, while player 2 still holds a game, since
  // only its slot file was hurt.
  cml[0] = 'X';
  put("PLAYER4.CML", cml);
  Bytes slot = file("player2.sg1");
  ASSERT_GT(slot.size(), size_t(gs::kRecordSize));
  slot[gs::kRecordSize] = 'X';
  put("player2.sg1", slot);
  for (int variant : {0, 1}) {
    SelectionState s = enter(variant);
    EXPECT_EQ(s.slot_status[4], variant == 1 ? kSlotFree : kSlotInactive);
    EXPECT_EQ(s.slot_status[2], kSlotHoldsGame);
  }
  SelectionState s = enter(0);
  ASSERT_EQ(select_player(s, 2), 0);
  ASSERT_TRUE(select_saved_game(s, 1));
  EXPECT_FALSE(restore_selected(s));
  EXPECT_NE(s.message, "");
  ASSERT_NE(Game, nullptr);
  EXPECT_EQ(Game->commander_name(), "HOTEL LATER");
  EXPECT_EQ(current_player(), 2);
}

// A failed save of the current game: the list pass keeps the game and says
// so; a restore or new game after it is not carried out.
TEST_F(Restore, FailedSavesKeepTheGame) {
  make_player(7, "JULIET");
  SetupSettings[kSetupPlayer] = 7;
  {
    GameState juliet;
    ASSERT_EQ(load_current_game(juliet, 7), 0);
    save_slot(juliet, 7, 0, "JULIET GAME");
  }
  SetupSettings[kSetupPlayer] = 2;
  GameState* const before = Game;
  base::set_file_fault_hook(fail_current_game_files);
  SelectionState s = enter(0);
  // The list pass could not save player 2's game. It keeps the same object, flags game_kept, and
  // labels the slot with the unsaved name in memory.
  EXPECT_NE(s.message.find("COULD NOT BE SAVED"), std::string::npos);
  EXPECT_TRUE(s.game_kept);
  EXPECT_EQ(Game, before);
  EXPECT_EQ(Game->commander_name(), "HOTEL LATER");
  EXPECT_EQ(s.slot_label[2], "HOTEL LATER");
  // The message is cleared so the next check shows the restore setting it again.
  s.message.clear();

  ASSERT_EQ(select_player(s, 7), 0);
  ASSERT_TRUE(select_saved_game(s, 0));
  EXPECT_FALSE(restore_selected(s));
  EXPECT_NE(s.message.find("COULD NOT BE SAVED"), std::string::npos);
  EXPECT_EQ(Game, before);
  EXPECT_EQ(Game->commander_name(), "HOTEL LATER");
  EXPECT_EQ(current_player(), 2);

  // Cancel keeps it too: the shutdown may still save it.
  cancel_selection(s);
  EXPECT_EQ(Game, before);
  EXPECT_EQ(QuitRequest, 2);
  base::set_file_fault_hook(nullptr);
}

TEST_F(Restore, FailedSaveStopsANewGame) {
  base::set_file_fault_hook(fail_current_game_files);
  SelectionState s = enter(1);
  // A profile of player 4 is placed beforehand. It must still exist afterwards, because the new
  // game stops at the failed save before deleting anything.
  put("player4.pro", Bytes{1, 'A'});
  ASSERT_EQ(select_player(s, 4), kResultNewGame);
  // The message is cleared after the selection, so only start_new_game can set it.
  s.message.clear();
  EXPECT_FALSE(start_new_game(s, "KILO", "LIMA"));
  EXPECT_NE(s.message, "");
  EXPECT_EQ(Game->commander_name(), "HOTEL LATER");
  EXPECT_EQ(current_player(), 2);
  EXPECT_TRUE(exists("player4.pro"));  // nothing of player 4 deleted
  EXPECT_FALSE(exists("player4.log"));
}

// In these cases, word 15 is 0 only for the same player with no new game and no restore. The
// screen code stays 18 (the previous one) unless the scenario is 999 or the player changed, and
// then it is 10.
TEST(HandOver, WordFifteenAndScreenCode) {
  struct Case {
    int player, entry;
    bool new_game, restored;
    int scenario;
    int word15, code;
  } cases[] = {
      {3, 3, false, false, 5, 0, 18},   // same player, a scenario: back where it was
      {3, 3, false, false, 999, 0, 10}, // no scenario yet: MISCON
      {3, 4, false, false, 5, 8192, 10},
      {3, 3, true, false, 5, 8192, 18},
      {3, 3, false, true, 5, 8192, 18},
  };
  for (const Case& c : cases) {
    GameState& g = CreateCurrentGame();
    g.set_i16(gs::kScenario, c.scenario);
    SetupSettings[kSetupPlayer] = int16_t(c.player);
    PreviousScreenCode = 18;
    SelectionState s;
    s.entry_player = c.entry;
    s.new_game = c.new_game;
    s.restored = c.restored;
    hand_over(s);
    EXPECT_EQ(SetupSettings[kSetupHandOver], c.word15) << c.player << c.entry << c.new_game << c.restored;
    EXPECT_EQ(ScreenCode, c.code) << c.player << c.entry << c.new_game << c.restored;
  }
  // A plain TEST has no fixture teardown, so the game created in the loop is dropped here.
  DiscardCurrentGame();
}

TEST_F(Selection, SaveGameScreenRules) {
  // With no current game, nothing can be saved and no slot file is written.
  EXPECT_FALSE(can_save_game());
  EXPECT_FALSE(save_game_to_slot(0, "NOTHING"));
  EXPECT_FALSE(exists("player0.sg0"));
  make_player(3, "MIKE");
  make_current(3);
  ASSERT_TRUE(can_save_game());
  // An empty name and a name of only blanks are both stored as "GAME WITH NONAME". Slot 10 is past
  // the end and is refused.
  EXPECT_TRUE(save_game_to_slot(2, ""));
  EXPECT_TRUE(save_game_to_slot(5, "   "));
  EXPECT_TRUE(save_game_to_slot(6, "BEFORE THE JUMP"));
  EXPECT_FALSE(save_game_to_slot(10, "OUT"));
  Profile p = read_profile(3, false);
  EXPECT_EQ(p.names[2], "GAME WITH NONAME");
  EXPECT_EQ(p.names[5], "GAME WITH NONAME");
  EXPECT_EQ(p.names[6], "BEFORE THE JUMP");
  EXPECT_EQ(p.names[0], "<AVAILABLE>");
  EXPECT_TRUE(exists("player3.sg2"));
  // save_field_text turns the "<AVAILABLE>" placeholder into an empty edit field, and passes real
  // names through unchanged.
  EXPECT_EQ(save_field_text("<AVAILABLE>"), "");
  EXPECT_EQ(save_field_text("BEFORE THE JUMP"), "BEFORE THE JUMP");
  // Leaving the save screen always hands back 0, with ScreenCode 20 and QuitRequest 2, whether or
  // not a game was saved.
  EXPECT_EQ(finish_save_screen(), 0);
  EXPECT_EQ(ScreenCode, 20);
  EXPECT_EQ(QuitRequest, 2);
}

}  // namespace
