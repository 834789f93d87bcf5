// Palette fades, the damaged-computer filter and the colour cycles. Palettes
// are 256 triples; components of 64 or more are 8-bit values, which the
// drawing layer divides by 4.
#pragma once
#include <cstdint>

namespace fe {

inline constexpr int kPaletteBytes = 768;

// Sets entries first..first+count-1 through from..to in steps: for i = 1 ..
// steps-1, from + (to - from) x i / steps; then the target itself.
// Step i of steps for count triples: from + (to - from) x i / steps.
void FadeStep(const uint8_t* from, const uint8_t* to, int i, int steps, int count, uint8_t* out);
void FadePalette(const uint8_t* from, const uint8_t* to, int steps, int first, int count);
// Fades the range from the palette now shown to target (black when null),
// passed through the filter, and remembers it.
void FadeTo(int first, int count, int steps, const uint8_t* target);
// Sets the whole palette (black when null) through the filter and remembers it.
void SetScreenPalette(const uint8_t* colours);
// The palette last set by SetScreenPalette or FadeTo, as given.
const uint8_t* ScreenPalette();
// Fades again to the palette last set, as the filter now shows it.
void RefadeScreenPalette(int steps);

// The red monochrome filter of a damaged computer.
void SetPaletteFilter(bool on);
bool PaletteFilter();
// Applies the filter (when set) to count triples from in to out (may alias).
void FilterColours(const uint8_t* in, uint8_t* out, int count);

struct ColourCycle {
  int entry = 0;
  int count = 0;
  const uint8_t (*table)[3] = nullptr;
  uint32_t delay = 0;  // ticks between steps
  uint32_t last = 0;   // tick of the last step
  int direction = -1;
  int position = 1;
};

// Steps the cycle when at least its delay has passed since its last step; only
// in full-screen mode.
void StepColourCycle(ColourCycle& cycle);

// The five shared cycles (entries 246, 251, 252, 253, 254) and the screen's own (250).
ColourCycle* SharedCycles();  // 5 of them
inline constexpr int kSharedCycles = 5;
ColourCycle& ScreenCycle();
// The screen's own cycle as a screen starts it: entry 250 through its 21 blues
// every 5 ticks, from the start position.
ColourCycle StandardScreenCycle();
// Back to the start position (position 1, direction -1).
void ResetCycles();

}  // namespace fe
