// The one palette of the demo screens: every picture and movie of the front-end
// is drawn in it, so the logo movie (drawn without a palette of its own) and
// the pictures share their colours. Entries, as 6-bit triples:
//   0 black, 255 white (reserved by the palette code)
//   1..15 greys, dark to light (15 is the bracket colour of the text drawing)
//   16..239 seven ramps of 32 colours, dark to bright: steel, cyan, amber,
//   red, green, violet, deep space
//   240..245, 247..249 fixed accents
//   246, 250..254 the colour-cycle entries: they hold the first colour of
//   their cycle, and no picture or movie pixel may use them, because the
//   screens cycle them.
#pragma once
#include <array>
#include <cstdint>

namespace mkdemo::pal {

inline constexpr int kGrey = 1;  // kGrey .. kGrey + 14
inline constexpr int kRamp = 32;
inline constexpr int kSteel = 16;
inline constexpr int kCyan = 48;
inline constexpr int kAmber = 80;
inline constexpr int kRed = 112;
inline constexpr int kGreen = 144;
inline constexpr int kViolet = 176;
inline constexpr int kSpace = 208;
inline constexpr int kYellow = 240, kOrange = 241, kBrightGreen = 242, kBlue = 243, kMidGrey = 244, kMagenta = 245;

inline constexpr bool is_cycle_entry(int i) { return i == 246 || (i >= 250 && i <= 254); }

std::array<uint8_t, 768> screen_palette();

}  // namespace mkdemo::pal
