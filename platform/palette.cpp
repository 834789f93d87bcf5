// The 256-colour palette: entries 0 and 255 are reserved for black and white.
#include <cstring>

#include "platform/internal.h"
#include "platform/video_internal.h"

namespace platform {
namespace {

struct Palette {
  uint8_t rgb[256][3];
  Palette() {
    // Until a program sets colours: the text-mode colours in 0..15, white at 255.
    static const uint8_t kText[16][3] = {{0, 0, 0},       {0, 0, 170},     {0, 170, 0},    {0, 170, 170},
                                         {170, 0, 0},     {170, 0, 170},   {170, 85, 0},   {170, 170, 170},
                                         {85, 85, 85},    {85, 85, 255},   {85, 255, 85},  {85, 255, 255},
                                         {255, 85, 85},   {255, 85, 255},  {255, 255, 85}, {255, 255, 255}};
    std::memset(rgb, 0, sizeof rgb);
    std::memcpy(rgb, kText, sizeof kText);
    rgb[255][0] = rgb[255][1] = rgb[255][2] = 255;
  }
};

Palette g_pal;
uint32_t g_generation = 0;

void set_entry(int i, const uint8_t* c) {
  for (int k = 0; k < 3; ++k) g_pal.rgb[i][k] = uint8_t((c[k] & 63) * 4);
}

void realized() {
  // The window backing rebuilds its back buffer with the new colours; what it held is lost.
  if (Screen().backing == Backing::Window && BackBufferExists()) CreateDrawingSurface();
  ++g_generation;
  MarkScreenDirty();
  MaybePresent();
}

}  // namespace

void RealizePalette(const uint8_t* colours) {
  if (!colours) return;
  for (int i = 1; i < 255; ++i) set_entry(i, colours + 3 * i);
  std::memset(g_pal.rgb[0], 0, 3);
  std::memset(g_pal.rgb[255], 255, 3);
  realized();
}

void RealizePaletteRange(int first, int count, const uint8_t* colours) {
  if (!colours || count <= 0) return;
  for (int i = 0; i < count; ++i) {
    int e = first + i;
    if (e <= 0 || e >= 255) continue;  // reserved entries keep their colours; their triples are skipped
    set_entry(e, colours + 3 * i);
  }
  realized();
}

uint32_t PaletteGeneration() { return g_generation; }
const uint8_t* PresentedPalette() { return &g_pal.rgb[0][0]; }

uint32_t PixelValue(int colour, int bpp) {
  colour &= 0xFF;
  if (bpp != 16) return uint32_t(colour);
  const uint8_t* c = g_pal.rgb[colour];
  return uint32_t(((c[0] >> 3) << 11) | ((c[1] >> 2) << 5) | (c[2] >> 3));
}

}  // namespace platform
