/*
 * Owns the single set of pictures, font, sounds and saved display state that the screens share,
 * with the calls that set it up and tear it down. acquire_screen_resources saves the video mode
 * and palette and switches to mode 25 when needed. It then routes app messages to
 * HandleSoundMessage, loads everything from the main library and marks the set held.
 * release_screen_resources undoes this only when held, and ShowArrowPair draws a paged list's
 * arrows from these pictures.
 */
#include "frontend/toolkit/shared.h"

#include <algorithm>
#include <cstring>

#include "base/text.h"
#include "frontend/core/app_state.h"
#include "frontend/toolkit/background.h"
#include "frontend/toolkit/hotspots.h"
#include "frontend/toolkit/location.h"
#include "frontend/toolkit/movies.h"
#include "frontend/toolkit/palettes.h"
#include "frontend/toolkit/tips.h"
#include "mfs/mfs.h"
#include "platform/fgemu.h"
#include "platform/font.h"
#include "platform/iowin32.h"
#include "platform/video.h"

namespace fe {

using namespace platform;

namespace {
SharedResources g_shared;
// Indexed by SharedSound, so the order must match that enum.
const char* const kSoundNames[kSharedSounds] = {"soapfx6.wav", "s_5.wav",      "s_7.wav",
                                                "clickit.wav", "scrtrans.wav", "scrtrane.wav"};
}  // namespace

SharedResources& Shared() { return g_shared; }
void PlayShared(SharedSound s) { PlaySample(g_shared.sounds[s]); }
void StopShared(SharedSound s) { StopSample(g_shared.sounds[s]); }

void ShowArrowPair(const ArrowPair& a, int layer) {
  const Picture& previous = g_shared.arrows[0][a.previous_active ? 1 : 0];
  const Picture& next = g_shared.arrows[1][a.next_active ? 1 : 0];
  // The restored box covers both arrows: a 20x20 previous at (x 10, y 10) and a 24-row, 20-column
  // next at (40, 10) restore 24 rows by 50 columns from (10, 10).
  const int top = std::min(a.previous_y, a.next_y), left = std::min(a.previous_x, a.next_x);
  const int bottom = std::max(a.previous_y + previous.rows, a.next_y + next.rows);
  const int right = std::max(a.previous_x + previous.columns, a.next_x + next.columns);
  RestoreBackground(top, left, bottom - top, right - left);
  if (a.previous_active)
    AddPictureHotSpot(previous, a.previous_y, a.previous_x, layer, a.previous_id, nullptr);
  else
    DrawPicture(previous, a.previous_y, a.previous_x, true);
  if (a.next_active)
    AddPictureHotSpot(next, a.next_y, a.next_x, layer, a.next_id, nullptr);
  else
    DrawPicture(next, a.next_y, a.next_x, true);
}

int LoadFont(int library, const char* name) {
  MfsEntry* entry = MfsFindEntry(library, name);
  const uint8_t* data = entry ? DerefLink(library, entry) : nullptr;
  // The same text for every font, as the players know it.
  if (!data) ResourceFatal("Could not access font file - COGNAC10.FGF");
  return DefineFont(data, entry->size);
}

void acquire_screen_resources() {
  SharedResources& s = g_shared;
  s.saved_mode = fg_currentmode();
  fg_getpalette(0, 256, s.saved_palette);
  if (s.saved_mode != 25) {
    fg_setmode(25);
    ClearScreen(0);
    SetScreenPalette(nullptr);
  }
  fg_mouseinit();
  // Set before any sample plays, so the sound started at the end already has its freed messages
  // handled.
  SetAppMessageHandler(HandleSoundMessage);
  ChooseLocationBackground();
  const int lib = MainLibrary();
  for (int a = 0; a < 4; ++a)
    for (int k = 0; k < 2; ++k) LoadPicture(lib, base::strprintf("ar%d%d.pcx", a, k).c_str(), s.arrows[a][k], nullptr);
  for (int m = 0; m < 8; ++m) LoadPicture(lib, base::strprintf("imenu%d.pcx", m).c_str(), s.menus[m], nullptr);
  s.font = LoadFont(lib, "small11.fgf");
  ResetCycles();
  for (int i = 0; i < kSharedSounds; ++i) LoadSample(lib, kSoundNames[i], s.sounds[i]);
  OpenLogoMovie();
  // held is set last; release_screen_resources does nothing until it is.
  s.held = true;
  PlayShared(kSoundS5);
}

void release_screen_resources() {
  SharedResources& s = g_shared;
  if (!s.held) return;
  CloseLogoMovie();
  HideTip();
  FreeBackground();
  for (auto& pair : s.arrows)
    for (Picture& p : pair) FreePicture(p);
  for (Picture& p : s.menus) FreePicture(p);
  if (s.font) DeleteFont(s.font);
  s.font = 0;
  FadeTo(0, 256, 16, nullptr);
  ClearScreen(0);
  if (s.saved_mode != 25) fg_setmode(s.saved_mode);
  fg_setpalette(0, 256, s.saved_palette);
  // Samples are freed while the message handler is still set.
  for (Sample& sample : s.sounds) FreeSample(sample);
  SetAppMessageHandler(nullptr);
  s.held = false;
}

}  // namespace fe
