// The objects every screen shares while the dispatcher runs: arrows, the
// screen-menu strips, the small font, the six sounds and the logo movie.
#pragma once
#include <cstdint>

#include "frontend/toolkit/picture.h"
#include "frontend/toolkit/samples.h"

namespace fe {

enum SharedSound { kSoundSoapfx6, kSoundS5, kSoundS7, kSoundClick, kSoundTrans, kSoundTransEnd, kSharedSounds };

struct SharedResources {
  bool held = false;
  Picture arrows[4][2];  // [arrow][0 inactive, 1 active]
  Picture menus[8];      // imenu0..7
  int font = 0;          // slot of "small11.fgf"
  Sample sounds[kSharedSounds];
  int saved_mode = 0;
  uint8_t saved_palette[768] = {};
};
SharedResources& Shared();

void PlayShared(SharedSound s);
void StopShared(SharedSound s);

// Loads a font member into a slot and makes it current; a missing member ends
// the program ("Could not access font file - COGNAC10.FGF").
int LoadFont(int library, const char* name);

// The previous and next arrows of a paged list: an active arrow is a button
// (a spot of the layer with its id), an inactive one is only drawn. The area
// under both is restored first, since the two states differ in shape.
struct ArrowPair {
  int previous_x, previous_y, next_x, next_y;
  bool previous_active, next_active;
  int32_t previous_id, next_id;
};
void ShowArrowPair(const ArrowPair& a, int layer);

void acquire_screen_resources();
void release_screen_resources();

}  // namespace fe
