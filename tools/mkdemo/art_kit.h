// Drawing kit of the demo art: a paletted canvas with panels and text in the
// project's bitmap fonts, and the tone and WAVE makers of the demo sounds.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fgf.h"
#include "tools/mkdemo/screen_art.h"

namespace mkdemo {

struct Canvas {
  int w, h;
  std::vector<uint8_t> px;  // top row first
  Canvas(int width, int height, uint8_t fill = 0);
  void set(int x, int y, int c);
  void fill(int x1, int y1, int x2, int y2, int c);  // inclusive, clipped
  // A raised panel: light top and left edges, dark bottom and right.
  void panel(int x1, int y1, int x2, int y2, int ramp, int shade);
  // A recessed box: dark top and left edges, light bottom and right.
  void sunken(int x1, int y1, int x2, int y2, int ramp, int shade);
  // A lit sphere of the ramp, shaded in bands of 4 pixels so rows keep long runs.
  void disc(int cx, int cy, int r, int ramp);
  void text(const platform::fgf::Font& f, std::string_view s, int x, int top, int colour);
  void centred(const platform::fgf::Font& f, std::string_view s, int cx, int top, int colour);
};

struct Fonts {
  platform::fgf::Font small, cognac, crystal;
};
// A checked-in font of tools/mkfont/fonts.
bool load_font(const char* name, platform::fgf::Font& f, std::string* error);
// The checked-in fonts small11, cognac10 and crystl14.
bool load_fonts(Fonts& f, std::string* error);
// The narrow font of tabs and small buttons, "clasic08.fgf" (the small font
// when it cannot be read).
const platform::fgf::Font& narrow_font(const Fonts& f);

ArtPicture take(std::string name, const Canvas& c);

// 8-bit unsigned mono at 11025 Hz, closed by 44 bytes of silence.
std::vector<uint8_t> wave_file(const std::vector<uint8_t>& sound);
// A triangle tone sweeping from f1 to f2 Hz over ms, fading out, mixed with
// noise percent of noise.
std::vector<uint8_t> tone(int f1, int f2, int ms, int noise);

// The pictures of each screen, drawn in the screen palette without the
// colour-cycle entries.
std::vector<ArtPicture> roster_pictures(const Fonts& f);
std::vector<ArtPicture> player_pictures(const Fonts& f);
std::vector<ArtPicture> config_pictures(const Fonts& f);
std::vector<ArtPicture> miscon_pictures(const Fonts& f);
std::vector<ArtPicture> navitron_pictures(const Fonts& f);
std::vector<ArtPicture> launch_pictures(const Fonts& f);
std::vector<ArtPicture> tactical_pictures(const Fonts& f);
std::vector<ArtPicture> logistix_pictures(const Fonts& f);
std::vector<ArtPicture> tradecom_pictures(const Fonts& f);
std::vector<ArtPicture> commlink_pictures(const Fonts& f);

}  // namespace mkdemo
