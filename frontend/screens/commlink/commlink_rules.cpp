/*
 * Holds the screen-free rules behind COMMLINK: decoding the target string into a state, the
 * court-martial verdict, wrapping log records into width-limited pieces and paging through them,
 * and building and delivering headquarters letters. Letters come from a static table keyed by
 * state. letter fills the placeholders from the game state and swaps in other body text for arcade
 * and replacement letters. It returns positioned texts together with the career effects, which
 * deliver then applies to the game, logs and, for releasing letters, saves. survivor_list lists
 * the crew and craft still aboard after a ship is replaced.
 */
#include "frontend/screens/commlink/commlink_rules.h"

#include <algorithm>

#include "base/text.h"
#include "frontend/core/error_log.h"
#include "frontend/core/game_clock.h"
#include "frontend/core/settings.h"
#include "frontend/world/craft.h"
#include "frontend/world/crew.h"
#include "frontend/world/current_game.h"
#include "frontend/world/game_state.h"
#include "frontend/world/player_files.h"
#include "frontend/world/tables.h"
#include "frontend/world/walk.h"

namespace fe::commlink {

namespace {

constexpr int kLabelX = 100, kValueX = 220;
constexpr std::string_view kHeadquarters = "DIREVOHQ";

// Who a letter is addressed to.
enum Addressee { kCommander, kRequisitions, kAcademy, kCarnageCentral };

// One row of the letters' table: the prose stands here, the screen only
// places it. %1 is the rank name, %2 the commander's name, %3 the ship name.
struct BodyLine {
  int y;
  const char* text;
};
struct LetterRow {
  // released marks letters after which deliver saves the game and lets the player go.
  int state;
  Addressee to;
  int subject_y;
  const char* subject;  // %1 as above
  std::vector<BodyLine> body;
  const char* sender;
  const char* heading;  // %1 as above
  int career_status;    // -1 unchanged
  bool clear_violations;
  bool released;
};

// Built once on first use; letter looks rows up by state, so each state should appear only once.
const std::vector<LetterRow>& letter_rows() {
  static const std::vector<LetterRow> rows = {
      {kRetirement, kCommander, 150, "RETIREMENT",
       {{180, "Your request for early retirement from active service"},
        {195, "has been received and acknowledged by this office."},
        {210, "Galactic Command regrets the loss of an able officer."},
        {240, "In recognition of your service you are offered a"},
        {255, "teaching post at the Officer Training Academy, where"},
        {270, "your experience will serve the next generation."},
        {300, "Good luck."}},
       "DIREVO HQ", "RETIREMENT", kRetired, false, true},
      {kShipDestroyed, kRequisitions, 135, "DESTROYED KOLVARAN",
       {{165, "Intel reports that GCV %3 has been"},
        {180, "destroyed.  %1 %2 and all crew on board have now"},
        {195, "been listed as Killed In Action."},
        {225, "A replacement Kolvaran is being prepared."}},
       "DIREVO HQ", "KOLVARAN DESTROYED", kKilled, false, true},
      {kCommanderKilled, kAcademy, 135, "%1 KILLED IN ACTION",
       {{165, "%1 %2 has been killed in the line of duty."},
        {180, "Please forward the profiles of qualifying officers"},
        {195, "to replace our fallen comrade at the earliest date."}},
       "DIREVO HQ", "%1 KILLED IN ACTION", kKilled, false, true},
      {kDismissal, kCommander, 150, "FAILURE",
       {{180, "The war against the enemy fleets has been lost."},
        {195, "Every starstation of the sector has fallen and"},
        {210, "Galactic Command is being disbanded as of today."},
        {225, "The failures of your command contributed to this."},
        {255, "No further commission will be offered to you"},
        {270, "by any office of the fleet."},
        {300, "In short,  you're fired."}},
       "DIREVO HQ", "FAILURE", kRetired, false, true},
      {kCourtMartial, kCommander, 165, "COURTMARTIAL HEARING",
       {{195, "The violations on your record have reached the limit"},
        {210, "this office can tolerate. You are hereby ordered to"},
        {225, "return to the headquarters starstation to face court"},
        {240, "martial proceedings. Failure to report will be taken"},
        {255, "as desertion, and directive 7 authorises your capture"},
        {270, "by any fleet vessel. Your command stays in force"},
        {285, "until the hearing."},
        {315, "You have seven Earth days to comply with this order."}},
       "DIREVO HQ", "COURTMARTIALED", -1, false, false},
      {kGuilty, kCommander, 165, "COURTMARTIAL RESULTS",
       {{195, "The court martial has found you guilty of the charges"},
        {210, "brought against you."},
        {240, "You are relieved of your command with immediate effect."},
        {255, "Your crew will be reassigned to other vessels of the"},
        {270, "fleet."}},
       "DIREVO HQ", "FOUND GUILTY", kIncarcerated, false, true},
      {kInnocent, kCommander, 165, "COURTMARTIAL RESULTS",
       {{195, "The court martial has found you innocent of the"},
        {210, "charges brought against you."},
        {225, "All violations have been cleared from your record."},
        {240, "You are reinstated to active duty with the full"},
        {255, "confidence of this office, and your command is"},
        {270, "returned to you."},
        {315, "Good Luck, %1."}},
       "DIREVO HQ", "FOUND INNOCENT", kActive, true, false},
      {kArcadeOver, kCarnageCentral, 135, "", {}, "XTREME CARNAGE CENTRAL", "GAME OVER", kKilled, false, true},
      {kReplacement, kCommander, 150, "REPLACEMENT KOLVARAN", {}, "DIREVO HQ", "KOLVARAN REPLACED", -1, false,
       false},
  };
  return rows;
}

// The replacement letter's body by the counter before the replacement.
std::vector<BodyLine> replacement_body(int before) {
  switch (before) {
    case 0:
      return {{180, "Your Kolvaran was lost, but your command stands. A new"},
              {195, "Kolvaran has been commissioned and awaits you."}};
    case 1:
      return {{180, "This is the second Kolvaran lost under your command."},
              {195, "A replacement has been commissioned, but Galactic"},
              {210, "Command expects far better care of its ships."}};
    default:
      return {{180, "This replacement Kolvaran is your last chance. Should"},
              {195, "it be lost, you will be dismissed from the fleet."}};
  }
}

// The epitaphs of an arcade game, by the subject.
struct Epitaph {
  std::string_view subject;
  const char* lines[3];
};
// epitaph_subject returns entries by position and letter matches them by subject text, so order
// and subjects must stay consistent.
constexpr Epitaph kEpitaphs[] = {
    {"Collateral Loss",
     {"Your pilot barely cleared the launch tube before the", "enemy swatted the craft from the sky. The galaxy",
      "will not remember this flight."}},
    {"Pilot Downed",
     {"Your pilot fought hard and took a fair share of the", "enemy along, but in the end the odds were too",
      "great. The squadron salutes a worthy effort."}},
    {"Fallen Comrade",
     {"Your pilot carved a legend across the battle zone", "before falling at last. Songs of this flight will",
      "be sung in every hangar of the fleet."}},
};

// Replaces %1, %2 and %3; any other character after % and a % at the very end are copied as they
// stand. For example, "%1 %2" gives the rank name, a space and the commander's name, and "%5"
// stays "%5".
std::string fill(std::string_view pattern, const GameState& g) {
  std::string out;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '%' && i + 1 < pattern.size()) {
      switch (pattern[i + 1]) {
        case '1': out += rank_name(g.rank()); ++i; continue;
        case '2': out += g.commander_name(); ++i; continue;
        case '3': out += g.ship_name(); ++i; continue;
        default: break;
      }
    }
    out += pattern[i];
  }
  return out;
}

// Adds the name at x 100 and the value at x 220 on the same row.
void label(Letter& l, int y, std::string_view name, std::string value) {
  l.texts.push_back({kLabelX, y, std::string(name)});
  l.texts.push_back({kValueX, y, std::move(value)});
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.remove_suffix(1);
  return s;
}

std::string counted(int n, std::string_view what) {
  // Adds an "s" only when n is above 1, for example "3 Medics" but "1 Medic".
  return base::strprintf("%d %.*s%s", n, int(what.size()), what.data(), n > 1 ? "s" : "");
}

}  // namespace

// Reads leading digits only, stopping at the first other character; the value is clamped at each
// step, so "12x" gives 12, "" gives 0 and "123456" gives 9999, with no overflow.
int target_number(std::string_view digits) {
  int n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') break;
    n = std::min(n * 10 + (c - '0'), 9999);
  }
  return n;
}

// An empty target keeps the default Target. The first letter picks the state, and only R and T
// read the rest; in carnage mode D and K both become kArcadeOver. R becomes a dismissal once the
// replacement counter reaches kReplacementLimit, and without a place it uses the headquarters
// code.
Target read_target(std::string_view target, const GameState& g) {
  Target t;
  if (target.empty()) return t;
  const std::string_view rest = target.substr(1);
  const bool carnage = g.game_mode() == kCarnageMode;
  switch (target[0]) {
    case 'A': t.state = kRetirement; break;
    case 'C': t.state = kClearQuestion; break;
    case 'D': t.state = carnage ? kArcadeOver : kShipDestroyed; break;
    case 'F': t.state = kDismissal; break;
    case 'K': t.state = carnage ? kArcadeOver : kCommanderKilled; break;
    case 'M': t.state = kCourtMartial; break;
    case 'R':
      t.state = g.i16(gs::kReplacements) < kReplacementLimit ? kReplacement : kDismissal;
      t.place = rest.empty() ? std::string(kHeadquarters) : std::string(rest);
      break;
    case 'T':
      t.state = kHearing;
      t.number = target_number(rest);
      break;
    default: t.state = kInvalid; break;
  }
  return t;
}

// A number above 7 is always guilty. Otherwise r is scaled by 30/32768 and compared with
// violations plus twice n; for example, r = 16384 scales to 15, so 10 violations and n = 3 (total
// 16) is guilty, while n = 2 (total 14) is not. The 64-bit arithmetic keeps r * 30 from
// overflowing.
bool guilty(int n, int violations, int r) {
  if (n > 7) return true;
  return int64_t(r) * 30 / 32768 < int64_t(violations) + 2 * int64_t(n);
}

bool log_too_large(size_t bytes) { return bytes >= kLogSizeLimit; }

// Splits one record into pieces no wider than kPieceWidth. Every piece after the first drops its
// leading spaces and starts with kContinuation. Characters are added until the width is exceeded,
// and the piece then ends at the last blank after some text, or at the width limit when there is
// none. The piece is rebuilt from the record slice, so characters tried past the break are
// dropped. An empty record gives no pieces, and trailing spaces after a break give none.
std::vector<std::string> record_pieces(std::string_view record, const WidthFn& width) {
  std::vector<std::string> pieces;
  size_t pos = 0;
  bool first = true;
  while (pos < record.size()) {
    std::string piece;
    const bool first_piece = first;
    if (!first) {
      while (pos < record.size() && record[pos] == ' ') ++pos;
      if (pos == record.size()) break;
      piece = kContinuation;
    }
    first = false;
    // Only a blank after some text is a place to break: one at the piece's
    // start or in the indent would give a piece that takes nothing of the
    // record, over and over.
    size_t last_blank = std::string_view::npos, i = pos;
    bool text_seen = false;
    for (; i < record.size(); ++i) {
      piece.push_back(record[i]);
      if (width(piece) > kPieceWidth) {
        piece.pop_back();
        break;
      }
      if (record[i] != ' ')
        text_seen = true;
      else if (text_seen)
        last_blank = i;
    }
    size_t end = i;
    if (i < record.size()) {
      if (last_blank != std::string_view::npos) end = last_blank;
      end = std::max(end, pos + 1);  // every piece takes at least one character
    }
    piece = std::string(first_piece ? "" : kContinuation) + std::string(record.substr(pos, end - pos));
    pieces.push_back(std::move(piece));
    pos = end;
  }
  return pieces;
}

std::vector<std::string> log_pieces(const std::vector<std::string>& records, const WidthFn& width) {
  std::vector<std::string> out;
  for (const std::string& r : records)
    for (std::string& p : record_pieces(r, width)) out.push_back(std::move(p));
  return out;
}

// An empty piece also counts as blank.
bool blank_piece(std::string_view piece) {
  return std::all_of(piece.begin(), piece.end(), [](char c) { return c == ' '; });
}

// Rounds down to a multiple of kPageSize; with a page size of 25, 51 pieces give (50 / 25) * 25 =
// 50, and 50 pieces give 25.
int last_page_start(int pieces) { return pieces <= 0 ? 0 : (pieces - 1) / kPageSize * kPageSize; }
// Clamps at 0, so a first of kPageSize or less goes back to the first page.
int previous_page(int first) { return first > kPageSize ? first - kPageSize : 0; }
bool has_next_page(int first, int pieces) { return first + kPageSize < pieces; }
// Stays on the same first piece when no further page exists.
int next_page(int first, int pieces) { return has_next_page(first, pieces) ? first + kPageSize : first; }

// 0 to 4 kills give the first epitaph, 5 to 24 the second, and 25 or more the third.
std::string_view epitaph_subject(int kills) {
  if (kills <= 4) return kEpitaphs[0].subject;
  if (kills > 24) return kEpitaphs[2].subject;
  return kEpitaphs[1].subject;
}

// A second replacement's body has a third line, at 210, so its survivor list begins 15 pixels
// lower.
int survivor_base(int replacements_before) { return replacements_before == 1 ? 150 : 135; }

// An unknown state gives an empty letter. Otherwise the letter has a header, a Violations row for
// the court-martial letters and a subject at the row's own height, followed by the body, with
// every text passed through fill.
Letter letter(const GameState& g, int state) {
  Letter l;
  const auto& rows = letter_rows();
  const auto row = std::find_if(rows.begin(), rows.end(), [&](const LetterRow& r) { return r.state == state; });
  if (row == rows.end()) return l;
  label(l, 90, "Date/Time:", game_date_time_text(g.game_clock()));
  label(l, 105, "From:", "GALactic COMmand");
  switch (row->to) {
    case kCommander:
      label(l, 120, "To:", fill("%1 %2", g));
      label(l, 135, "Last Location:", std::string(g.location_code()));
      break;
    case kRequisitions: label(l, 120, "To:", "Requisitions"); break;
    case kAcademy: label(l, 120, "To:", "Officer Training Academy"); break;
    case kCarnageCentral: label(l, 120, "To:", "Xtreme Carnage Central"); break;
  }
  if (state == kCourtMartial || state == kGuilty || state == kInnocent)
    label(l, 150, "Violations:", base::strprintf("%d", g.violations()));
  std::vector<BodyLine> body = row->body;
  std::string subject = fill(row->subject, g);
  if (state == kArcadeOver) {
    const int kills = g.crew[9].pilot_words[1];
    for (const Epitaph& e : kEpitaphs)
      if (e.subject == epitaph_subject(kills)) {
        subject = std::string(e.subject);
        body = {{165, e.lines[0]}, {180, e.lines[1]}, {195, e.lines[2]}};
      }
  }
  // letter runs before the replacement is commissioned, so this counter still holds the number of
  // earlier replacements.
  if (state == kReplacement) body = replacement_body(g.i16(gs::kReplacements));
  label(l, row->subject_y, "Subject:", subject);
  for (const BodyLine& b : body) l.texts.push_back({kLabelX, b.y, fill(b.text, g)});
  l.sender = row->sender;
  l.heading = fill(row->heading, g);
  l.career_status = row->career_status;
  l.clear_violations = row->clear_violations;
  l.released = row->released;
  return l;
}

// Builds three columns. At x 100 are the commander if on duty, then the crew in slots 1 to 8 who
// are on duty. At x 270 are counts of the member groups. At x 460 are counts of craft. The groups
// and the craft share one row counter, so the craft rows continue below the last group row.
std::vector<LetterText> survivor_list(const GameState& g, int b) {
  std::vector<LetterText> out;
  out.push_back({kLabelX, b + 90, "The following were evacuated or elsewhere in the galaxy:"});
  const int top = b + 110, step = 15;
  int y = top;
  if (g.crew[0].flags & kOnDuty) {
    out.push_back({100, y, std::string(rank_name(g.rank()))});
    y += step;
  }
  for (int i = 1; i <= 8; ++i) {
    if (!(g.crew[size_t(i)].flags & kOnDuty)) continue;
    out.push_back({100, y, std::string(trimmed(items_table(341 + i).name()))});
    y += step;
  }
  struct Group {
    int first, last;
    const char* name;
  };
  static constexpr Group kGroups[] = {{9, 16, "Pilot"},          {17, 36, "System Engineer"}, {37, 56, "Flight Engineer"},
                                      {57, 76, "Medic"},         {77, 116, "Marine"},         {117, 156, "Guest"},
                                      {157, 196, "Prisoner"}};
  int row = 0;
  for (const Group& grp : kGroups) {
    int n = 0;
    for (int m = grp.first; m <= grp.last; ++m) n += member_aboard(g, m) ? 1 : 0;
    if (n > 0) out.push_back({270, top + step * row++, counted(n, grp.name)});
  }
  int interceptors = 0, shuttles = 0, atvs = 0, drones = 0;
  for (int n = 0; n < kInterceptorCount; ++n) interceptors += interceptor_aboard(interceptor_state(g, n)) ? 1 : 0;
  // An ATV or a drone is counted only when it is carried by a shuttle that is aboard and is itself
  // available.
  for (int n = 0; n < kShuttleCount; ++n) {
    if (!craft_aboard(g, shuttle_state(g, n))) continue;
    ++shuttles;
    const int atv = carried_atv(g, n), drone = carried_drone(g, n);
    if (atv >= 0 && atv_state(g, atv) == kCraftAvailable) ++atvs;
    if (drone >= 0 && drone_state(g, drone) == kCraftAvailable) ++drones;
  }
  const std::pair<int, const char*> craft[] = {
      {interceptors, "Interceptor"}, {shuttles, "Shuttle"}, {atvs, "ATV"}, {drones, "Mining Drone"}};
  for (const auto& [n, name] : craft)
    if (n > 0) out.push_back({460, top + step * row++, counted(n, name)});
  return out;
}

// The career status and violation changes are applied before the event is logged; a letter that
// does not release the player stops after logging, with the Delivery left at its defaults.
Delivery deliver(GameState& g, const Letter& l) {
  Delivery d;
  if (l.career_status >= 0) g.set_i16(gs::kCareerStatus, l.career_status);
  if (l.clear_violations) g.set_i16(gs::kViolations, 0);
  log_event(g, l.sender, l.heading);
  if (!l.released) return d;
  // The outcome must reach the player's file before the player is let go:
  // nothing is saved for player 99 at the end.
  if (!SaveAsCurrentPlayer(g, &d.failure)) {
    d.saved = false;
    log_error(d.failure);
  }
  // The player setting is cleared even when the save failed.
  SetupSettings[kSetupPlayer] = kNoPlayer;
  return d;
}

}  // namespace fe::commlink
