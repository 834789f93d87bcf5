/*
 * Stands in for screens that have no implementation: the page shows the screen's name, waits for a
 * key, a click or a close request, and then returns to the screen it came from.
 * install_scaffold_screens fills only dispatch rows that are still empty, so it must run after the
 * real screens are installed.
 */
#include "frontend/app/scaffold_screen.h"

#include "frontend/core/app_state.h"
#include "frontend/core/screen_loop.h"
#include "frontend/toolkit/event_loop.h"
#include "platform/fgemu.h"
#include "platform/iowin32.h"
#include "platform/video.h"

namespace fe {

uint16_t scaffold_page(const char* name) {
  using namespace platform;
  fg_usecolour(0);
  fg_fillrect(0, 639, 0, 479);
  // The name is centred on 320 at 4 pixels per character. "COMMLINK" has 8 characters and so
  // starts at x 288.
  TextAt(name, 320 - 4 * int(std::char_traits<char>::length(name)), 220, 15);
  TextAt("(this screen is not built yet: press a key or click)", 112, 250, 7);
  FlushInput();
  for (;;) {
    int x, y, buttons;
    MouseRead(&x, &y, &buttons);
    if (buttons) {
      while (buttons) MouseRead(&x, &y, &buttons);
      break;
    }
    if (KeyPoll() >= 0 || CloseRequested()) break;
  }
  FlushInput();
  // The screen to go back to is returned, and the current code becomes the new previous one.
  uint16_t back = PreviousScreenCode;
  PreviousScreenCode = ScreenCode;
  return back;
}

namespace {
template <const char* Name>
uint16_t page() {
  return scaffold_page(Name);
}
constexpr char kCommlink[] = "COMMLINK";
}  // namespace

void install_scaffold_screens() {
  struct {
    int code;
    ScreenFn fn;
  } rows[] = {{17, page<kCommlink>}};
  for (auto& r : rows)
    if (!dispatch_row(r.code).screen) dispatch_row(r.code).screen = r.fn;
}

}  // namespace fe
