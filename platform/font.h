// The table of loaded ".fgf" fonts (slots 1..32, 0 = none) and the text
// operations of the fg_ interface. The file layout is in platform/fgf.h.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/video.h"

namespace platform {

inline constexpr int kFontSlots = 32;
inline constexpr int kMaxPrintLength = 8192;

// Loads a font file of length bytes into the lowest free slot and makes it
// current; returns the slot, or 0 when every slot is taken. A damaged file
// (size out of range, cut short, a glyph larger than the font) is fatal.
int DefineFont(const uint8_t* bytes, size_t length);
// Frees the slot; if it was current, no font is current.
void DeleteFont(int slot);
// Makes a defined slot current; a free slot changes nothing.
void SelectFont(int slot);
// The current slot, 0 for none.
int CurrentFont();
// The current font's bytes per glyph row and height; nothing without a font.
void FontSize(int* bytes_per_row, int* height);
// Width (sum of the glyph widths) and height of the text; nothing without a font.
void FontExtent(const char* text, int* width, int* height);
// Draws the text with its top-left corner at (x, y) on target: ink in colour,
// the rest of the box 0 (left out by keyed copies in the full-screen capable
// modes; a colour of 0 paints the whole box). Returns the text width.
int FontText(DrawingSurface target, const char* text, int x, int y, int colour);

// Draws at most length characters at the current position with the
// justification into the active target, then moves the position right by the
// width and down by the height. Returns the new x.
int printc(const char* text, int length);
int fg_textwidth(const char* text, int length);
int fg_textheight(const char* text, int length);
// Horizontal: -1 text starts at x, 0 centred on x, other values end at x.
// Vertical: -1 bottom row on y, 0 centred on y, 1 top row below y.
void fg_justify(int horizontal, int vertical);
int fg_justifyx();
int fg_justifyy();

// Frees every font and restores the initial justification and last known
// size (8, 16). For tests.
void FontReset();

}  // namespace platform
