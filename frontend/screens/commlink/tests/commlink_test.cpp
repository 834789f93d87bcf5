// COMMLINK's rules over a new game on the world fixture's tables: targets,
// verdicts, log records and pieces, pages, the letters and what they change,
// the survivors of a lost ship and the replacement itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/core/app_state.h"
#include "frontend/core/settings.h"
#include "frontend/screens/commlink/commlink_rules.h"
#include "frontend/world/craft.h"
#include "frontend/world/crew.h"
#include "frontend/world/game_state.h"
#include "frontend/world/player_files.h"
#include "frontend/world/player_log.h"
#include "frontend/world/replacement.h"
#include "frontend/world/tests/world_fixture.h"

using namespace fe::commlink;

namespace {

// Each test starts from a new game for player 0 named so that the letters can be matched against
// "KIM", "GCV-DAWN" and "MARS". The player word of the settings is reset on both sides because
// deliver sets it to 99 for a career-ending letter, and a later test would otherwise start from
// 99.
class Commlink : public world_test::WorldTest {
 public:
  void SetUp() override {
    WorldTest::SetUp();
    g = GameState();
    new_game(g, 0);
    g.set_text(gs::kCommanderName, gs::kCommanderNameWidth, "KIM");
    g.set_text(gs::kShipName, gs::kShipNameWidth, "GCV-DAWN");
    g.set_text(gs::kLocationCode, gs::kPlaceWidth, "MARS");
    SetupSettings[kSetupPlayer] = 0;
  }
  void TearDown() override {
    SetupSettings[kSetupPlayer] = 0;
    WorldTest::TearDown();
  }
  std::string text_at(const Letter& l, int x, int y) const {
    for (const LetterText& t : l.texts)
      if (t.x == x && t.y == y) return t.text;
    return "<none>";
  }
  // Reads player 0's log from the file on each call, so it sees what deliver has just written.
  std::vector<std::string> log_records() const { return read_player_log(0).records; }
  GameState g;
};

// Every character 10 pixels wide: 50 characters fit in a piece.
int ten(std::string_view s) { return 10 * int(s.size()); }

// Mode 21 (kCarnageMode) turns "D" and "K" into kArcadeOver. A counter of 3 (kReplacementLimit)
// turns "R" into kDismissal while the place still defaults to DIREVOHQ. Only capitals are read.
// The number after "T" drops trailing non-digits and is clipped to 9999.
TEST_F(Commlink, TargetLetters) {
  struct {
    const char* target;
    int mode, replacements;
    int state;
    const char* place;
    int number;
  } cases[] = {
      {"", 0, 0, kLogView, "", 0},          {"A", 0, 0, kRetirement, "", 0},
      {"C", 0, 0, kClearQuestion, "", 0},   {"D", 0, 0, kShipDestroyed, "", 0},
      {"D", 21, 0, kArcadeOver, "", 0},     {"F", 0, 0, kDismissal, "", 0},
      {"K", 0, 0, kCommanderKilled, "", 0},          {"K", 21, 0, kArcadeOver, "", 0},
      {"M", 0, 0, kCourtMartial, "", 0},    {"R", 0, 2, kReplacement, "DIREVOHQ", 0},
      {"RMARS", 0, 0, kReplacement, "MARS", 0}, {"R", 0, 3, kDismissal, "DIREVOHQ", 0},
      {"T8", 0, 0, kHearing, "", 8},        {"T", 0, 0, kHearing, "", 0},
      {"T12X", 0, 0, kHearing, "", 12},     {"T99999999999", 0, 0, kHearing, "", 9999},
      {"X", 0, 0, kInvalid, "", 0},         {"a", 0, 0, kInvalid, "", 0},
  };
  // g is shared by all rows, so every row sets both the mode and the counter itself rather than
  // inheriting them from the row before.
  for (const auto& c : cases) {
    g.set_i16(gs::kGameMode, c.mode);
    g.set_i16(gs::kReplacements, c.replacements);
    const Target t = read_target(c.target, g);
    EXPECT_EQ(t.state, c.state) << c.target;
    EXPECT_EQ(t.place, c.place) << c.target;
    EXPECT_EQ(t.number, c.number) << c.target;
  }
}

// The fixed seed makes the 2000 draws repeat from run to run. A hearing above 7 is guilty for
// every draw, and T0 with no violations is expected to be guilty for none.
TEST_F(Commlink, Verdicts) {
  base::Rng r(12345);
  int t0 = 0, t3 = 0;
  for (int i = 0; i < 2000; ++i) {
    const int v = r.next();
    EXPECT_TRUE(guilty(8, 0, v));
    t0 += guilty(0, 0, v) ? 1 : 0;
    // T3 with 4 violations: guilty unless r x 30 / 32768 reaches 10.
    EXPECT_EQ(guilty(3, 4, v), v * 30 / 32768 < 10) << v;
    // The bounds only check that the T3 verdict falls both ways over the draws, not an exact
    // share.
    t3 += guilty(3, 4, v) ? 1 : 0;
  }
  EXPECT_EQ(t0, 0);
  EXPECT_GT(t3, 500);
  EXPECT_LT(t3, 2000);
  // 10922 x 30 = 327660, and integer division by 32768 gives 9, which is below 4 + 2 x 3 = 10.
  // 10923 x 30 = 327690 gives exactly 10, which is not below it.
  EXPECT_TRUE(guilty(3, 4, 10922));   // 9.99..: guilty
  EXPECT_FALSE(guilty(3, 4, 10923));  // exactly 10: innocent
}

// A zero byte ends a record, and two zeros in a row make an empty record. The count adds one byte
// per record even when the last one lacks its zero ("tail" counts 5). A 300-character text splits
// into records of 255 and 45, counted 256 + 46 = 302, while exactly 255 stays one record.
TEST_F(Commlink, LogRecordsAndTheirBytes) {
  const std::string long_text(300, 'x');
  struct {
    std::string bytes;
    std::vector<std::string> records;
    size_t count;
  } cases[] = {
      {"", {}, 0},
      {std::string("a\0\0b\0", 5), {"a", "", "b"}, 5},
      {"tail", {"tail"}, 5},  // a last text without its zero byte
      {long_text + '\0', {std::string(255, 'x'), std::string(45, 'x')}, 302},
      {std::string(255, 'y') + '\0', {std::string(255, 'y')}, 256},
  };
  for (const auto& c : cases) {
    // Parses from memory, so no file is involved in these cases.
    const PlayerLog log = parse_player_log(std::span(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()));
    EXPECT_EQ(log.records, c.records) << c.bytes.size();
    EXPECT_EQ(log.bytes, c.count) << c.bytes.size();
  }
  // The size question at 32768 bytes, not at 32767.
  for (size_t total : {size_t(32767), size_t(32768)}) {
    std::string file;
    while (file.size() + 101 <= total) file += std::string(100, 'z') + '\0';
    // Then one record pads the file to exactly the total: 32767 - 32724 - 1 = 42 letters plus its
    // zero. Every record stays under 255, so none is split and the byte count equals the file
    // size.
    file += std::string(total - file.size() - 1, 'w') + '\0';
    put("player0.log", world_test::Bytes(file.begin(), file.end()));
    const PlayerLog log = read_player_log(0);
    EXPECT_EQ(log.bytes, total);
    EXPECT_EQ(log_too_large(log.bytes), total == 32768);
  }
  // Deleting a log that is already gone still reports success.
  EXPECT_TRUE(delete_player_log(0));
  EXPECT_TRUE(read_player_log(0).records.empty());
  EXPECT_TRUE(delete_player_log(0));  // already gone
}

// With ten, each character is 10 pixels wide, so a piece holds 50 characters. A continuation
// spends 4 of them on kContinuation, leaving 46.
TEST_F(Commlink, Pieces) {
  using V = std::vector<std::string>;
  const std::string word255(255, 'w');
  struct {
    std::string record;
    V pieces;
  } cases[] = {
      {"", {}},
      {"short line", {"short line"}},
      // 60 characters: the break at the last blank before character 50.
      {std::string(30, 'a') + " " + std::string(14, 'b') + " " + std::string(14, 'c'),
       {std::string(30, 'a') + " " + std::string(14, 'b'), "    " + std::string(14, 'c')}},
      // The piece ends at the last blank that fits; the blanks at the start
      // of the continuation are skipped.
      {std::string(45, 'a') + "      " + std::string(10, 'd'),
       {std::string(45, 'a') + "    ", "    " + std::string(10, 'd')}},
      // No blank: the break falls where the width runs out, and the indent
      // leaves 46 characters to each continuation.
      {std::string(120, 'n'), {std::string(50, 'n'), "    " + std::string(46, 'n'), "    " + std::string(24, 'n')}},
      // A record starting with blanks and one long word: those blanks are no
      // place to break, so every piece takes characters of the word.
      {"    " + std::string(100, 'q'),
       {"    " + std::string(46, 'q'), "    " + std::string(46, 'q'), "    " + std::string(8, 'q')}},
  };
  for (const auto& c : cases) EXPECT_EQ(record_pieces(c.record, ten), c.pieces) << c.record;

  // A 255-character word, and a continuation whose only blank lies in the
  // indent: both ended in endless loops once.
  const V w = record_pieces("x " + word255, ten);
  ASSERT_EQ(w.size(), 7u);
  EXPECT_EQ(w[0], "x");
  size_t letters = 0;
  for (size_t i = 1; i < w.size(); ++i) {
    EXPECT_EQ(w[i].substr(0, 4), "    ");
    EXPECT_LE(ten(w[i]), kPieceWidth);
    letters += w[i].size() - 4;
  }
  EXPECT_EQ(letters, 255u);
  // A character wider than the whole piece still goes somewhere.
  auto huge = [](std::string_view s) { return s.find('H') == std::string_view::npos ? int(s.size()) : 1000; };
  EXPECT_EQ(record_pieces("aHb", huge), (V{"a", "    H", "    b"}));

  // The pieces of several records, empty ones adding none.
  EXPECT_EQ(log_pieces({"one", "", " ", "two"}, ten), (V{"one", " ", "two"}));
  EXPECT_TRUE(blank_piece(" "));
  EXPECT_FALSE(blank_piece("    x"));
}

// last_page_start is the highest multiple of 24 below the piece count, or 0: 25 gives 24 and 49
// gives 48. previous_page subtracts 24 and stops at 0. next_page(24, 25) stays at 24 because 24 +
// 24 is not below 25.
TEST_F(Commlink, Paging) {
  EXPECT_EQ(last_page_start(0), 0);
  EXPECT_EQ(last_page_start(24), 0);
  EXPECT_EQ(last_page_start(25), 24);
  EXPECT_EQ(last_page_start(48), 24);
  EXPECT_EQ(last_page_start(49), 48);
  EXPECT_EQ(previous_page(24), 0);
  EXPECT_EQ(previous_page(30), 6);  // a start that is no multiple of 24 steps back as it stands
  EXPECT_EQ(previous_page(0), 0);
  EXPECT_FALSE(has_next_page(0, 24));
  EXPECT_TRUE(has_next_page(0, 25));
  EXPECT_EQ(next_page(0, 25), 24);
  EXPECT_EQ(next_page(24, 25), 24);
}

// Header labels sit at x 100 and their values at x 220 on rows 15 apart. The addressee is the rank
// name followed by the commander's name. The court martial header carries an extra Violations row
// at 150, which moves its subject down to 165.
TEST_F(Commlink, LetterHeaders) {
  g.set_i16(gs::kRank, 2);
  const std::string rank(rank_name(2));
  const Letter retire = letter(g, kRetirement);
  EXPECT_EQ(text_at(retire, 100, 90), "Date/Time:");
  EXPECT_EQ(text_at(retire, 220, 105), "GALactic COMmand");
  EXPECT_EQ(text_at(retire, 220, 120), rank + " KIM");
  EXPECT_EQ(text_at(retire, 100, 135), "Last Location:");
  EXPECT_EQ(text_at(retire, 220, 135), "MARS");
  EXPECT_EQ(text_at(retire, 100, 150), "Subject:");
  EXPECT_EQ(text_at(retire, 220, 150), "RETIREMENT");
  EXPECT_EQ(text_at(retire, 100, 300), "Good luck.");

  const Letter destroyed = letter(g, kShipDestroyed);
  EXPECT_EQ(text_at(destroyed, 220, 120), "Requisitions");
  EXPECT_EQ(text_at(destroyed, 100, 135), "Subject:");
  EXPECT_EQ(text_at(destroyed, 220, 135), "DESTROYED KOLVARAN");
  EXPECT_EQ(text_at(destroyed, 100, 165), "Intel reports that GCV GCV-DAWN has been");
  EXPECT_EQ(text_at(destroyed, 100, 180), "destroyed.  " + rank + " KIM and all crew on board have now");
  EXPECT_EQ(text_at(destroyed, 100, 225), "A replacement Kolvaran is being prepared.");

  const Letter killed = letter(g, kCommanderKilled);
  EXPECT_EQ(text_at(killed, 220, 120), "Officer Training Academy");
  EXPECT_EQ(text_at(killed, 220, 135), rank + " KILLED IN ACTION");
  EXPECT_EQ(killed.heading, rank + " KILLED IN ACTION");

  g.set_i16(gs::kViolations, 6);
  const Letter court = letter(g, kCourtMartial);
  EXPECT_EQ(text_at(court, 100, 150), "Violations:");
  EXPECT_EQ(text_at(court, 220, 150), "6");
  EXPECT_EQ(text_at(court, 220, 165), "COURTMARTIAL HEARING");
  EXPECT_EQ(text_at(court, 100, 315), "You have seven Earth days to comply with this order.");
  EXPECT_EQ(text_at(letter(g, kInnocent), 100, 315), "Good Luck, " + rank + ".");
  EXPECT_EQ(text_at(letter(g, kDismissal), 100, 300), "In short,  you're fired.");

  // The arcade epitaph by the kills of crew member 9.
  struct {
    int kills;
    const char* subject;
  } epitaphs[] = {{0, "Collateral Loss"}, {4, "Collateral Loss"}, {5, "Pilot Downed"}, {24, "Pilot Downed"}, {25, "Fallen Comrade"}};
  // The kills are kept in pilot_words[1] of crew member 9. Below 5 the subject is Collateral Loss,
  // from 5 to 24 it is Pilot Downed, and from 25 up it is Fallen Comrade.
  for (const auto& e : epitaphs) {
    g.crew[9].pilot_words[1] = int16_t(e.kills);
    const Letter arcade = letter(g, kArcadeOver);
    EXPECT_EQ(text_at(arcade, 220, 120), "Xtreme Carnage Central");
    EXPECT_EQ(text_at(arcade, 220, 135), e.subject) << e.kills;
    EXPECT_EQ(text_at(arcade, 100, 135), "Subject:");
    EXPECT_NE(text_at(arcade, 100, 195), "<none>");
    EXPECT_EQ(arcade.sender, "XTREME CARNAGE CENTRAL");
  }
  // The replacement body by the counter before the replacement.
  for (int c : {0, 1, 2}) {
    g.set_i16(gs::kReplacements, c);
    const Letter l = letter(g, kReplacement);
    EXPECT_EQ(text_at(l, 220, 150), "REPLACEMENT KOLVARAN");
    EXPECT_NE(text_at(l, 100, 195), "<none>");
    EXPECT_EQ(text_at(l, 100, 210) != "<none>", c == 1) << c;
  }
  EXPECT_EQ(survivor_base(0), 135);
  EXPECT_EQ(survivor_base(1), 150);
  EXPECT_EQ(survivor_base(2), 135);
}

TEST_F(Commlink, EachLetterChangesTheCareerAndLogsBeforeTheRelease) {
  struct {
    int state;
    int career;  // -1: unchanged
    bool violations_cleared;
    bool released;
    const char* heading;
  } cases[] = {
      {kRetirement, kRetired, false, true, "RETIREMENT"},
      {kShipDestroyed, kKilled, false, true, "KOLVARAN DESTROYED"},
      {kCommanderKilled, kKilled, false, true, nullptr},  // the rank name and "KILLED IN ACTION"
      {kArcadeOver, kKilled, false, true, "GAME OVER"},
      {kDismissal, kRetired, false, true, "FAILURE"},
      {kCourtMartial, -1, false, false, "COURTMARTIALED"},
      {kGuilty, kIncarcerated, false, true, "FOUND GUILTY"},
      {kInnocent, kActive, true, false, "FOUND INNOCENT"},
  };
  // Each case rebuilds a game at rank 3, court-martialled with 5 violations, and removes the log
  // and PLAYER0.CMD. The log tail and the existence of the save then come from this delivery
  // alone.
  for (const auto& c : cases) {
    SetupSettings[kSetupPlayer] = 0;
    g = GameState();
    new_game(g, 0);
    g.set_i16(gs::kRank, 3);
    g.set_i16(gs::kCareerStatus, kCourtMartialled);
    g.set_i16(gs::kViolations, 5);
    delete_player_log(0);
    ::unlink((save_dir() + "PLAYER0.CMD").c_str());
    const Letter l = letter(g, c.state);
    // A null heading stands for the commander-killed heading, which is built from the rank name.
    EXPECT_EQ(l.heading, c.heading ? std::string(c.heading) : std::string(rank_name(3)) + " KILLED IN ACTION");
    const Delivery d = deliver(g, l);
    EXPECT_TRUE(d.saved);
    EXPECT_EQ(g.career_status(), c.career < 0 ? kCourtMartialled : c.career) << c.state;
    EXPECT_EQ(g.violations(), c.violations_cleared ? 0 : 5) << c.state;
    EXPECT_EQ(SetupSettings[kSetupPlayer], c.released ? 99 : 0) << c.state;
    const std::vector<std::string> log = log_records();
    ASSERT_GE(log.size(), 3u) << c.state;
    // deliver writes a record ending in the sender, then the heading indented by four blanks, then
    // at least one more record.
    EXPECT_EQ(log[log.size() - 2], "    " + l.heading) << c.state;
    EXPECT_EQ(log[log.size() - 3].substr(log[log.size() - 3].size() - l.sender.size()), l.sender) << c.state;
    // A career-ending letter leaves its outcome in the player's file.
    EXPECT_EQ(exists("PLAYER0.CMD"), c.released) << c.state;
    // Loading the save back shows the career status it holds is the new one, so the change is made
    // before the game is saved.
    if (c.released) {
      GameState back;
      ASSERT_EQ(load_current_game(back, 0), 0);
      EXPECT_EQ(back.career_status(), c.career) << c.state;
    }
  }
}

bool g_fail_writes = false;
// The hook returns the flag for every step and path, so one variable switches the fault on or off.
bool fail_all(base::FileStep, const std::string&) { return g_fail_writes; }

// A good save is written first, so the test can prove the failed delivery left those bytes
// untouched. The career still ends (word 99). The failure text reaches both Delivery::failure and
// the error log, which is read up to 64 KiB.
TEST_F(Commlink, AFailedSaveIsReportedAndThePlayerStillLetGo) {
  ASSERT_TRUE(save_current_game(g, 0));
  const world_test::Bytes before = file("PLAYER0.CMD");
  g_fail_writes = true;
  base::set_file_fault_hook(fail_all);
  const Delivery d = deliver(g, letter(g, kRetirement));
  base::set_file_fault_hook(nullptr);
  EXPECT_FALSE(d.saved);
  EXPECT_NE(d.failure.find("could not be saved"), std::string::npos) << d.failure;
  EXPECT_EQ(SetupSettings[kSetupPlayer], 99);
  EXPECT_EQ(file("PLAYER0.CMD"), before);
  auto log = base::read_file("ORRENDAL.LOG", 1 << 16);
  ASSERT_TRUE(log);
  EXPECT_NE(std::string(log->begin(), log->end()).find("could not be saved"), std::string::npos);
}

// Officers are listed by title at x 100, crew counts at x 270 and craft at x 460. For b = 135 the
// heading sits at 225 and the lists start 20 below it. The dead pilot in slot 11 is left out, and
// only the interceptor and shuttles in state 6 are counted.
TEST_F(Commlink, SurvivorsOfALostShip) {
  // Only the commander, officer 2, three pilots (one of them dead) and a
  // marine stand in the ship; everybody else is vacant.
  for (int s = 0; s < kCrewSlots; ++s) g.crew[size_t(s)].flags = kVacant;
  g.crew[0].flags = kOnDuty;
  g.crew[2].flags = kOnDuty;
  for (int s : {9, 10, 11, 77}) {
    g.crew[size_t(s)].flags = kOnDuty;
    g.crew[size_t(s)].in = 3;  // the bridge
  }
  g.crew[11].flags = kDead;
  for (int n = 0; n < 4; ++n) {
    g.set_i16(GameState::interceptor_offset(n) + gs::kIcState, n == 0 ? 6 : 3);
    g.set_i16(GameState::shuttle_offset(n) + gs::kShState, n < 2 ? 6 : 15);
  }
  const std::vector<LetterText> list = survivor_list(g, 135);
  auto at = [&](int x, int y) {
    for (const LetterText& t : list)
      if (t.x == x && t.y == y) return t.text;
    return std::string("<none>");
  };
  EXPECT_EQ(at(100, 225), "The following were evacuated or elsewhere in the galaxy:");
  EXPECT_EQ(at(100, 245), std::string(rank_name(g.rank())));
  EXPECT_EQ(at(100, 260), std::string(items_table(343).name()));  // officer 2's position (item 341 + 2)
  EXPECT_EQ(at(100, 275), "<none>");
  EXPECT_EQ(at(270, 245), "2 Pilots");
  EXPECT_EQ(at(270, 260), "1 Marine");
  EXPECT_EQ(at(270, 275), "<none>");
  EXPECT_EQ(at(460, 275), "1 Interceptor");
  EXPECT_EQ(at(460, 290), "2 Shuttles");
  // The two shuttles aboard carry an ATV and a drone each.
  ASSERT_GE(carried_atv(g, 0), 0);
  EXPECT_EQ(at(460, 305), "2 ATVs");
  EXPECT_EQ(at(460, 320), "2 Mining Drones");
  EXPECT_EQ(at(460, 335), "<none>");
  // An ATV out of the hangar is not counted.
  g.set_i16(GameState::atv_offset(carried_atv(g, 0)) + gs::kAtvState, 10);
  // Entry 7 follows the heading, rank, officer, pilots, marine, interceptor and shuttles. Moving
  // one carried ATV to state 10 drops the count from 2 to 1.
  EXPECT_EQ(survivor_list(g, 135)[7].text, "1 ATV");
}

// The place comes from the target, as the screen reads it. DIREVOHQ yields code 1 and MARSPORT
// code 5, and each commissioning moves the counter from 1 to 2.
TEST_F(Commlink, TheReplacementShip) {
  for (const char* place : {"DIREVOHQ", "MARSPORT"}) {
    g = GameState();
    new_game(g, 0);
    g.set_i16(gs::kReplacements, 1);
    const int code = commission_replacement(g, read_target(std::string("R") + place, g).place);
    EXPECT_EQ(code, std::string(place) == "DIREVOHQ" ? 1 : 5) << place;
    EXPECT_EQ(g.location_name(), place);
    EXPECT_EQ(g.i16(gs::kReplacements), 2);
  }
  g.set_i16(gs::kReplacements, 1);
  EXPECT_EQ(read_target("R", g).place, "DIREVOHQ");
}

}  // namespace
