// Pictures of the screens: rows x columns bytes, bottom row first (the image
// layout of the fg_ interface), placed by their top-left corner.
#pragma once
#include <cstdint>
#include <vector>

namespace fe {

struct Picture {
  int rows = 0;
  int columns = 0;
  std::vector<uint8_t> pixels;  // rows x columns, bottom row first

  bool empty() const { return rows == 0 || columns == 0; }
  // The pixel at (row from the top, column); 0 outside.
  uint8_t at(int row, int column) const;
};

// Shows a "FATAL ERROR" box with the text and ends the program with code -1:
// the way a missing picture or font ends the front-end.
[[noreturn]] void ResourceFatal(const char* text);

// Loads a PCX member of the library; palette (768 bytes, 6-bit) receives its
// palette when given. A missing member ends the program ("Could not find
// NAME"); a member that is not a usable picture gives an empty picture.
void LoadPicture(int library, const char* name, Picture& picture, uint8_t* palette);
void DrawPicture(const Picture& picture, int top, int left, bool keyed);
// Draws rows first..first+count-1 (counted from the top) of the picture placed
// with its top-left corner at (left, top): a band of a menu strip. Rows
// outside the picture are left out.
void DrawPictureRows(const Picture& picture, int first, int count, int top, int left);
void GrabPicture(Picture& picture, int top, int left, int rows, int columns);
void NewPicture(Picture& picture, const uint8_t* source, int rows, int columns);
// Copies a rectangle (top-left based) between pictures, clipped to both;
// keyed leaves out source pixels of 0.
void BlitPicture(Picture& destination, const Picture& source, int source_top, int source_left, int rows,
                 int columns, int destination_top, int destination_left, bool keyed);
void FreePicture(Picture& picture);

}  // namespace fe
