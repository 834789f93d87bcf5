#include "frontend/core/screen_loop.h"

#include <cstdlib>
#include <string>

#include "frontend/core/app_state.h"
#include "platform/iowin32.h"

namespace fe {
namespace {

// Codes 0..27. Launch rows name the launch kind; the others get their screen
// when the program fills the table.
DispatchRow g_rows[28] = {
    /* 0 */ {Dispatch::None, nullptr, 0},
    /* 1 */ {Dispatch::Launch, nullptr, 1},
    /* 2 */ {Dispatch::Launch, nullptr, 1},
    /* 3 */ {Dispatch::None, nullptr, 0},
    /* 4 */ {Dispatch::Launch, nullptr, 2},
    /* 5 */ {Dispatch::Launch, nullptr, 1},
    /* 6 */ {Dispatch::Launch, nullptr, 1},
    /* 7 */ {Dispatch::Config, nullptr, 0},
    /* 8 */ {Dispatch::Screen, nullptr, 0},  // NAVITRON
    /* 9 */ {Dispatch::Screen, nullptr, 0},  // TRADECOM
    /* 10 */ {Dispatch::Screen, nullptr, 0},  // MISCON
    /* 11 */ {Dispatch::Roster, nullptr, 0},
    /* 12 */ {Dispatch::None, nullptr, 0},
    /* 13 */ {Dispatch::None, nullptr, 0},
    /* 14 */ {Dispatch::None, nullptr, 0},
    /* 15 */ {Dispatch::None, nullptr, 0},
    /* 16 */ {Dispatch::None, nullptr, 0},
    /* 17 */ {Dispatch::Screen, nullptr, 0},  // COMMLINK
    /* 18 */ {Dispatch::Screen, nullptr, 0},  // LOGISTIX
    /* 19 */ {Dispatch::Screen, nullptr, 0},  // TACTICAL
    /* 20 */ {Dispatch::None, nullptr, 0},
    /* 21 */ {Dispatch::None, nullptr, 0},
    /* 22 */ {Dispatch::None, nullptr, 0},
    /* 23 */ {Dispatch::None, nullptr, 0},
    /* 24 */ {Dispatch::None, nullptr, 0},
    /* 25 */ {Dispatch::SaveGame, nullptr, 0},
    /* 26 */ {Dispatch::SelectEnd, nullptr, 0},
    /* 27 */ {Dispatch::SelectLaunch, nullptr, 0},
};
DispatchRow g_none{Dispatch::None, nullptr, 0};
ScreenHooks g_hooks;

template <typename F, typename... A>
void call(F f, A... a) {
  if (f) f(a...);
}

uint16_t run(ScreenFn f) { return f ? f() : 0; }

// ORR_TRACE_SCREENS (with ORR_TRANSCRIPT): "[screen] CODE" for each screen the
// loop dispatches, so that long runs can tell which screens they reached.
void trace_screen(uint16_t code) {
  static const bool on = std::getenv("ORR_TRACE_SCREENS") != nullptr;
  if (on) platform::TranscriptLine(("[screen] " + std::to_string(code)).c_str());
}

uint16_t select(int variant) { return g_hooks.player_select ? g_hooks.player_select(variant) : 0; }

}  // namespace

DispatchRow& dispatch_row(int code) {
  if (code < 0 || code > 27) {
    g_none = DispatchRow{Dispatch::None, nullptr, 0};
    return g_none;
  }
  return g_rows[code];
}

ScreenHooks& screen_hooks() { return g_hooks; }

uint16_t dispatch_screens(uint16_t code) {
  if (DispatcherDepth == 0) call(g_hooks.acquire_resources);
  ++DispatcherDepth;
  uint16_t next = code, current = 0;
  bool launch_armed = false;
  do {
    current = next;
    next = 0;
    trace_screen(current);
    const DispatchRow& row = dispatch_row(current);
    switch (row.action) {
      case Dispatch::Launch: {
        ScreenCode = current;
        call(g_hooks.prepare_location);
        // A commander who came home in a shuttle hears from headquarters
        // first: the context asked for COMMLINK instead of a launch.
        if (ScreenCode == 17) {
          next = run(dispatch_row(17).screen);
          break;
        }
        const char* place = g_hooks.launch_place ? g_hooks.launch_place(row.launch_kind) : "";
        call(g_hooks.set_game_location, place);
        // The launch shows the place it leaves from, not the one left behind.
        call(g_hooks.choose_background);
        // Only a launch hands over; a sequence ended by a quit request leaves
        // the settings and the game's place as they were.
        if (g_hooks.launch && g_hooks.launch(place) == 2) {
          call(g_hooks.set_handover, row.launch_kind);
          call(g_hooks.set_game_location, "");
        }
        next = 20;
        break;
      }
      case Dispatch::Config:
        ScreenCode = current;
        next = run(row.screen);
        break;
      case Dispatch::Screen:
        ScreenCode = current;
        call(g_hooks.prepare_location);
        next = run(row.screen);
        break;
      case Dispatch::Roster:
        ScreenCode = 11;
        call(g_hooks.prepare_location);
        if (!(g_hooks.has_campaign && g_hooks.has_campaign())) {
          next = select(1);
          if (next == 10) launch_armed = true;
        } else {
          next = run(row.screen);
        }
        break;
      case Dispatch::SaveGame:
        run(row.screen);
        next = 0;
        QuitRequest = 2;
        break;
      case Dispatch::SelectEnd:
        next = select(0);
        if (next == 26) {
          QuitRequest = 2;
          next = 0;
        }
        break;
      case Dispatch::SelectLaunch:
        next = select(1);
        if (next == 10)
          launch_armed = true;
        else
          QuitRequest = 2;
        break;
      case Dispatch::None:
        if (launch_armed) {
          launch_armed = false;
          next = 1;
        }
        break;
    }
  } while (next != 0 && QuitRequest == 0);
  if (--DispatcherDepth == 0) call(g_hooks.release_resources);
  PreviousScreenCode = ScreenCode;
  ScreenCode = current;
  return current;
}

void run_main_loop() {
  while (ScreenCode != 99 && QuitRequest == 0) {
    uint16_t c = ScreenCode;
    bool has_screen = (c >= 1 && c <= 2) || (c >= 4 && c <= 11) || c == 17 || c == 18 || c == 19 ||
                      (c >= 25 && c <= 27);
    if (has_screen) {
      dispatch_screens(c);
    } else if (c == 20) {
      ScreenCode = 99;
      PreviousScreenCode = 20;
    } else {
      // Codes without a screen fold to ROSTER; 13 folds too, instead of bouncing
      // between this loop and the dispatcher forever.
      ScreenCode = 11;
      PreviousScreenCode = 11;
    }
  }
}

}  // namespace fe
