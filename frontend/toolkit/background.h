// Screen backgrounds and their transitions, and the condition panel.
#pragma once
#include <cstdint>

#include "frontend/toolkit/picture.h"

namespace fe {

// The screen's palette buffer: ShowBackground loads the picture's palette
// into it when set (null: the palette is left alone).
void SetBackgroundPaletteBuffer(uint8_t* palette);
// Loads the picture (and, keyed over it, the overlay) and reveals it with
// horizontal blinds: 4 + random % 4 passes, one a tick.
void ShowBackground(int library, const char* name, const char* overlay);
const Picture& CurrentBackground();
// Copies that rectangle of the background back in five interleaved passes.
void RestoreBackground(int top, int left, int rows, int columns);
// The condition line of the game at (x centre, y).
void ShowCondition(int y, int x);
// The usual start of a screen: the location background with the screen's
// overlay, the small font and the condition line.
void StandardScreenEntry(int library, const char* overlay);
// A command screen's entry: the pointer hidden, the standard entry drawn
// with its palette held back, a fade in over 32 steps, the standard colour
// cycle and hot-spot layers 1-7 free.
void FadeInScreenEntry(int library, const char* overlay);
void FreeBackground();

}  // namespace fe
