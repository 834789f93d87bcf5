/*
 * Draws text from a start x worked out from its measured width and the justification. The
 * bracketed form prints three pieces, each starting where the pen stopped, switching to colour 15
 * for the brackets and restoring the caller's colour at the end.
 */
#include "frontend/toolkit/text.h"

#include <cstring>

#include "platform/fgemu.h"
#include "platform/font.h"

namespace fe {

using namespace platform;

int TextWidth(const char* text) { return fg_textwidth(text, int(std::strlen(text))); }

namespace {
// For width 9 centred at 100 the text starts at 96; any justify value other than right or centre
// means left.
int start_x(int x, int width, int justify) {
  if (justify == kJustifyRight) return x - width;
  if (justify == kJustifyCentre) return x - width / 2;
  return x;
}
}  // namespace

void DrawText(const char* text, int x, int y, int justify) {
  fg_justify(-1, 1);
  const int length = int(std::strlen(text));
  const int width = fg_textwidth(text, length);
  if (std::strcmp(text, " ") == 0) {
    fg_moveto(x + width, y);
    return;
  }
  fg_moveto(start_x(x, width, justify), y);
  printc(text, length);
}

void DrawBracketText(const char* text, int x, int y, int justify) {
  fg_justify(-1, 1);
  const int length = int(std::strlen(text));
  const int width = fg_textwidth("[", 1) + fg_textwidth(text, length) + fg_textwidth("]", 1);
  const int colour = fg_colour();
  fg_moveto(start_x(x, width, justify), y);
  fg_usecolour(15);
  printc("[", 1);
  // Each piece restarts at the pen's x but the original y, so all three share one line.
  fg_moveto(fg_penx(), y);
  fg_usecolour(colour);
  printc(text, length);
  fg_moveto(fg_penx(), y);
  fg_usecolour(15);
  printc("]", 1);
  fg_usecolour(colour);
}

}  // namespace fe
