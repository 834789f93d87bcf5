// The text console drawn at the bottom of the window. Text also goes to
// standard output and to the transcript, so runs without a screen are readable.
#include <cstdarg>
#include <cstring>
#include <string>

#include "base/text.h"
#include "platform/consolefont.h"
#include "platform/internal.h"
#include "platform/video_internal.h"

namespace platform {
namespace {

constexpr int kTextColour = 10;
int g_x = kConsoleCharWidth;
int g_y = 480 - kConsoleLineHeight - 8;

int client_w() { return Screen().width; }
int client_h() { return Screen().height; }

void line_break() {
  Surface& s = ScreenSurface();
  int lh = kConsoleLineHeight;
  if (s.pixels && s.height > lh) {
    std::memmove(s.pixels, s.pixels + size_t(lh) * size_t(s.pitch), size_t(s.height - lh) * size_t(s.pitch));
  }
  // The band the window system fills excludes its right and bottom edges.
  FillSurfaceRect(s, 0, client_h() - lh - 8, client_w() - 3, client_h() - 1,
                  PixelValue(Screen().clear_colour, s.bpp));
  g_x = kConsoleCharWidth;
  g_y = client_h() - lh - 8;
  MarkScreenDirty();
}

void draw_char(int c, bool opaque) {
  Surface& s = ScreenSurface();
  DrawGlyph(s, g_x, g_y, c, PixelValue(kTextColour, s.bpp),
            opaque ? int64_t(PixelValue(Screen().clear_colour, s.bpp)) : -1);
  MarkScreenDirty();
}

void advance() {
  g_x += kConsoleCharWidth;
  if (g_x >= client_w() - kConsoleCharWidth) line_break();
}

void draw_text(const std::string& text) {
  for (unsigned char c : text) {
    if (c == '\t') {
      do {
        g_x += kConsoleCharWidth;
        if (g_x >= client_w() - kConsoleCharWidth) {
          line_break();
          break;
        }
      } while ((g_x - kConsoleCharWidth) % (8 * kConsoleCharWidth) != 0);
    } else if (c == '\n') {
      line_break();
    } else {
      draw_char(c, false);
      advance();
    }
  }
  MaybePresent();
}

void mirror(const std::string& text, FILE* stream) {
  std::fputs(text.c_str(), stream);
  std::fflush(stream);
  TranscriptWrite(text);
}

}  // namespace

bool ConsoleHasWindow() { return CurrentBackend() != nullptr; }

void ConsoleResetMetrics() {
  g_x = kConsoleCharWidth;
  g_y = client_h() - kConsoleLineHeight - 8;
}

void ConsolePrintf(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::string text = base::vstrprintf(fmt, ap);
  va_end(ap);
  mirror(text, stdout);
  if (ConsoleHasWindow()) draw_text(text);
}

void ConsoleFprintf(FILE* stream, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::string text = base::vstrprintf(fmt, ap);
  va_end(ap);
  if ((stream == stdout || stream == stderr) && ConsoleHasWindow()) {
    mirror(text, stdout);
    draw_text(text);
  } else {
    std::fputs(text.c_str(), stream);
  }
}

void ConsolePutChar(int code) {
  if (!ConsoleHasWindow()) {
    std::fputc(code == 13 ? '\n' : code, stdout);
    return;
  }
  if (code == 13) {
    line_break();
  } else {
    draw_char(code, true);
    advance();
  }
  MaybePresent();
}

void ConsoleBackspace() {
  if (g_x > kConsoleCharWidth) g_x -= kConsoleCharWidth;
}

// The line ReadLine returns is echoed to stdout and the transcript whole, so a
// transcript shows what was typed without the cursor drawing.
void ConsoleMirrorLine(const char* line) { mirror(std::string(line) + "\n", stdout); }

}  // namespace platform
