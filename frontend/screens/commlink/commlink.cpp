/*
 * Runs the COMMLINK screen: commlink_screen decodes the pending target, shows either the paged
 * message log or one headquarters letter, and then loops in run until a result leaves the screen.
 * Every helper works on one Commlink record, which holds the current state, whether the system is
 * broken, the log wrapped into pieces, the first piece shown, the log size and the palette read on
 * entry. The wrapping, paging, letter text and delivery come from commlink_rules. Letters lock the
 * menu until they are read. On exit the final state picks the next ScreenCode, and the
 * end-of-career states set a quit request.
 */
#include "frontend/screens/commlink/commlink.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/random.h"
#include "frontend/core/app_state.h"
#include "frontend/screens/commlink/commlink_rules.h"
#include "frontend/screens/roster/roster.h"
#include "frontend/screens/roster/roster_pages.h"
#include "frontend/toolkit/background.h"
#include "frontend/toolkit/event_loop.h"
#include "frontend/toolkit/hotspots.h"
#include "frontend/toolkit/palettes.h"
#include "frontend/toolkit/picture.h"
#include "frontend/toolkit/shared.h"
#include "frontend/toolkit/text.h"
#include "frontend/world/game_state.h"
#include "frontend/world/player_files.h"
#include "frontend/world/player_log.h"
#include "frontend/world/replacement.h"
#include "frontend/world/walk.h"
#include "platform/fgemu.h"
#include "platform/font.h"

namespace fe {

namespace {

using namespace platform;
using namespace commlink;

constexpr int kTextColour = 250, kWarningColour = 251, kFailureColour = 15;
constexpr int kPageTop = 80, kPageLeft = 45, kPageRows = 360, kPageColumns = 550;
constexpr int kButtonTop = 437, kButtonBottom = 468;
constexpr int kArrowRight = 41, kPreviousY = 80, kNextY = 100;
// kYes and kPrevious share the value 1, so run tells them apart by whether a question is open.
enum : int32_t { kNo = 0, kYes = 1, kPrevious = 1, kNext = 2, kLogButton = 5, kStatusButton = 6, kClearButton = 7 };

// first indexes pieces; bytes is the log size, checked against the size limit; palette receives
// the background's palette on entry and is the target of the fades.
struct Commlink {
  int library = 0;
  int state = kLogView;
  bool broken = false;
  std::vector<std::string> pieces;
  int first = 0;
  size_t bytes = 0;
  uint8_t palette[kPaletteBytes] = {};
};

int width_of(std::string_view s) { return TextWidth(std::string(s).c_str()); }

// Wraps the current player's log records by the font's widths and opens at the last page.
void read_log(Commlink& c) {
  const PlayerLog log = read_player_log(Game->player_number());
  c.bytes = log.bytes;
  c.pieces = log_pieces(log.records, width_of);
  c.first = last_page_start(int(c.pieces.size()));
}

// The page rectangle is restored from the background before drawing so no earlier text stays
// behind; a blank piece advances by half a line, 7 pixels instead of 14.
void show_page(const Commlink& c) {
  if (c.broken) return;
  RestoreBackground(kPageTop, kPageLeft, kPageRows, kPageColumns);
  fg_usecolour(kTextColour);
  int y = kPageTop;
  const int end = std::min(int(c.pieces.size()), c.first + kPageSize);
  for (int i = c.first; i < end; ++i) {
    const std::string& p = c.pieces[size_t(i)];
    const bool blank = blank_piece(p);
    if (!blank) DrawText(p.c_str(), kPageLeft, y);
    y += blank ? 7 : 14;
  }
}

// Both arrows only work in the log view. The previous arrow is live past the first page and the
// next arrow while more pieces follow; each picture's x is chosen so its right edge lies at column
// kArrowRight.
void show_arrows(const Commlink& c) {
  ClearHotSpots(2, true);
  const Picture& previous = Shared().arrows[0][1];
  const Picture& next = Shared().arrows[1][1];
  const bool log = c.state == kLogView;
  ShowArrowPair({kArrowRight + 1 - previous.columns, kPreviousY, kArrowRight + 1 - next.columns, kNextY,
                 log && c.first > 0, log && has_next_page(c.first, int(c.pieces.size())), kPrevious, kNext},
                2);
}

// The three menu buttons sit side by side along the bottom, in hotspot group 1, which the page
// changes leave alone.
void page_buttons() {
  ClearHotSpots(1, false);
  AddHotSpot(1, kButtonTop, 16, kButtonBottom, 79, kLogButton, nullptr);
  AddHotSpot(1, kButtonTop, 79, kButtonBottom, 137, kStatusButton, nullptr);
  AddHotSpot(1, kButtonTop, 137, kButtonBottom, 202, kClearButton, nullptr);
}

// Redraws from the pieces already held; the log file is not read again.
void log_page(Commlink& c) {
  fg_mousevisible(0);
  StandardScreenEntry(c.library, "com-log.pcx");
  c.state = kLogView;
  show_page(c);
  show_arrows(c);
  fg_mousevisible(1);
}

void status_page(Commlink& c) {
  fg_mousevisible(0);
  StandardScreenEntry(c.library, "com-sta.pcx");
  ClearHotSpots(2, true);
  c.state = kStatusPage;
  roster::PageLayout layout = roster::statistics_panels(*Game);
  DrawPageLayout(layout, 0);
  fg_mousevisible(1);
}

void clear_question(Commlink& c) {
  fg_mousevisible(0);
  StandardScreenEntry(c.library, "com-clr.pcx");
  ClearHotSpots(2, true);
  fg_usecolour(kTextColour);
  DrawText("Delete Commlink log?", 240, 190);
  AddTextButton(2, 190, 400, kJustifyCentre, "YES", kYes, nullptr);
  AddTextButton(2, 190, 430, kJustifyCentre, "NO", kNo, nullptr);
  c.state = kClearQuestion;
  fg_mousevisible(1);
}

// Draws over the page area only, keeping the log screen's picture and menu, unlike clear_question,
// which loads a screen of its own.
void size_question(Commlink& c) {
  RestoreBackground(kPageTop, kPageLeft, kPageRows, kPageColumns);
  ClearHotSpots(2, true);
  fg_usecolour(kTextColour);
  DrawText("WARNING: Log file is getting large. Delete it?", 320, 190, kJustifyCentre);
  AddTextButton(2, 210, 290, kJustifyCentre, "YES", kYes, nullptr);
  AddTextButton(2, 210, 350, kJustifyCentre, "NO", kNo, nullptr);
  c.state = kSizeQuestion;
}

// Only from a question or a "C" target: a fresh log with its day header.
void clear_log(Commlink& c) {
  // A day header is written into the emptied log, then read back; read_log jumps to the last page,
  // so first is reset to 0.
  delete_player_log(Game->player_number());
  c.pieces.clear();
  log_day_header(*Game);
  read_log(c);
  c.first = 0;
  show_page(c);
  c.state = kLogView;
}

// Draws the letter for c.state and delivers it; the single hotspot over the menu area returns
// PreviousScreenCode.
void show_letter(Commlink& c, const Target& target) {
  GameState& g = *Game;
  const Letter l = letter(g, c.state);
  fg_usecolour(kTextColour);
  for (const LetterText& t : l.texts) DrawText(t.text.c_str(), t.x, t.y);
  if (c.state == kReplacement) {
    // Read before commissioning, since the survivor list is placed by the counter as it was before
    // this replacement.
    const int before = g.i16(gs::kReplacements);
    const int code = commission_replacement(g, target.place);
    // The chain goes on to the launch at the new ship's station; the next
    // visit shows the log.
    PreviousScreenCode = uint16_t(code);
    ScreenCode = 17;
    fg_usecolour(kTextColour);
    for (const LetterText& t : survivor_list(g, survivor_base(before))) DrawText(t.text.c_str(), t.x, t.y);
  }
  const Delivery d = deliver(g, l);
  if (!d.saved) {
    fg_usecolour(kFailureColour);
    DrawText("THE GAME COULD NOT BE SAVED: SEE ORRENDAL.LOG", 100, 410);
  }
  AddHotSpot(2, kButtonTop, 16, kButtonBottom, 202, PreviousScreenCode, nullptr);
}

// Performs the entry state's first action; a log that has reached its size limit asks about
// deletion before any page is shown.
void state_action(Commlink& c, const Target& target) {
  switch (c.state) {
    case kLogView:
      if (c.broken) return;
      read_log(c);
      if (log_too_large(c.bytes))
        size_question(c);
      else
        show_page(c);
      return;
    case kClearQuestion: clear_log(c); return;
    case kHearing:
      // The verdict replaces kHearing before the letter is built, so both the text and its career
      // effects follow it.
      c.state = guilty(target.number, Game->violations(), base::rng().next()) ? kGuilty : kInnocent;
      show_letter(c, target);
      return;
    default: show_letter(c, target); return;
  }
}

// Only the log states get controls; a broken system shows a warning instead of buttons, and the
// size question keeps its own YES and NO in place of the arrows.
void controls(Commlink& c) {
  if (c.state != kLogView && c.state != kClearQuestion && c.state != kSizeQuestion) return;
  if (c.broken) {
    fg_usecolour(kWarningColour);
    DrawText("The COMMLINK computer is malfunctioning", 50, 106);
    DrawText("and cannot be accessed.", 50, 121);
    return;
  }
  page_buttons();
  if (c.state != kSizeQuestion) show_arrows(c);
}

bool letter_state(int state) {
  return state != kLogView && state != kClearQuestion && state != kSizeQuestion && state != kStatusPage;
}

// Runs the pages until a result leaves the screen.
int run(Commlink& c) {
  for (;;) {
    const int r = RunScreenLoop(kScreenMenu);
    // A letter or a broken system leaves on the first result.
    if (letter_state(c.state) || c.broken) return r;
    const bool question = c.state == kClearQuestion || c.state == kSizeQuestion;
    // YES clears the log; either answer returns to the log page.
    if (question && (r == kYes || r == kNo)) {
      if (r == kYes) clear_log(c);
      log_page(c);
      continue;
    }
    if (!question && (r == kPrevious || r == kNext)) {
      const int f = r == kPrevious ? previous_page(c.first) : next_page(c.first, int(c.pieces.size()));
      // Redraws only when the page moves or the view was not showing the log; the arrows are
      // refreshed either way.
      if (f != c.first || c.state != kLogView) {
        c.first = f;
        show_page(c);
        c.state = kLogView;
      }
      show_arrows(c);
      continue;
    }
    switch (r) {
      case kLogButton: log_page(c); continue;
      case kStatusButton: status_page(c); continue;
      case kClearButton: clear_question(c); continue;
      // Any other result, such as one from the screen menu, leaves the screen.
      default: return r;
    }
  }
}

}  // namespace

uint16_t commlink_screen() {
  // Returns straight to the previous screen and drops the pending target.
  if (!Game) {
    // Nothing to read or write without a game.
    CommlinkTarget.clear();
    const uint16_t back = PreviousScreenCode;
    ScreenCode = PreviousScreenCode;
    return back;
  }
  Commlink c;
  c.library = MainLibrary();
  ScreenCycle() = StandardScreenCycle();
  fg_mousevisible(0);
  const Target target = read_target(CommlinkTarget, *Game);
  // A target that read_target could not decode ends the program.
  if (target.state == kInvalid) ResourceFatal("COMMLINK: invalid argument!");
  c.state = target.state;
  c.broken = !system_works(*Game, kCommlinkSystem);
  ClearHotSpots(1, true);
  // A letter holds the player until it is read. "C" only clears the log and
  // then shows it, so it keeps the log's picture and a menu to leave by.
  const bool locking = c.state != kLogView && c.state != kClearQuestion;
  bool was_locked = false;
  // The palette of the entry picture is captured into c.palette during StandardScreenEntry and
  // then faded in.
  SetBackgroundPaletteBuffer(c.palette);
  if (locking) {
    StandardScreenEntry(c.library, "com-dead.pcx");
    was_locked = LockScreenMenu(true);
  } else {
    StandardScreenEntry(c.library, "com-log.pcx");
  }
  SetBackgroundPaletteBuffer(nullptr);
  FadeTo(0, 256, 32, c.palette);
  // A broken system turns on the palette filter and fades a second time.
  if (c.broken) {
    SetPaletteFilter(true);
    FadeTo(0, 256, 32, c.palette);
  }
  state_action(c, target);
  controls(c);
  fg_mousevisible(1);
  int result = run(c);

  SetPaletteFilter(false);
  FreeBackground();
  ClearHotSpots(1, true);
  // Puts back the lock state found on entry rather than simply unlocking.
  if (locking) LockScreenMenu(was_locked);
  c.pieces.clear();
  CommlinkTarget.clear();
  // For kReplacement, show_letter has already set PreviousScreenCode to the commission's code, so
  // the screen goes on there.
  switch (c.state) {
    case kLogView:
    case kReplacement:
    case kCourtMartial:
    case kInnocent:
    case kStatusPage: ScreenCode = PreviousScreenCode; break;
    case kShipDestroyed:
    case kCommanderKilled:
    case kGuilty:
    case kRetirement:
    case kDismissal:
      // These states leave for screen 98 with result 0 and a quit request.
      ScreenCode = 98;
      result = 0;
      QuitRequest = 2;
      break;
    default: break;
  }
  // A negative result is returned as 0.
  return uint16_t(result < 0 ? 0 : result);
}

}  // namespace fe
