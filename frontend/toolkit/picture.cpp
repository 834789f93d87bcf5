/*
 * Pictures keep their pixels bottom row first, so image row r starts at (rows - 1 - r) * columns,
 * matching the drawing layer, which draws up from the lower-left point given to fg_moveto.
 * LoadPicture decodes a PCX entry of an MFS library into a temporary virtual buffer and flips it
 * into that order. The draw, grab and blit functions all turn top-based coordinates into this
 * layout.
 */
#include "frontend/toolkit/picture.h"

#include <algorithm>
#include <cstring>

#include "base/text.h"
#include "mfs/mfs.h"
#include "platform/fgemu.h"
#include "platform/iowin32.h"

namespace fe {

using namespace platform;

uint8_t Picture::at(int row, int column) const {
  // Reads outside the picture give 0, which keyed pastes treat as transparent.
  if (row < 0 || column < 0 || row >= rows || column >= columns) return 0;
  return pixels[size_t(rows - 1 - row) * size_t(columns) + size_t(column)];
}

void ResourceFatal(const char* text) {
  ShowMessageBox("FATAL ERROR", text);
  ExitProgram(-1);
}

void LoadPicture(int library, const char* name, Picture& picture, uint8_t* palette) {
  FreePicture(picture);
  MfsEntry* entry = MfsFindEntry(library, name);
  if (!entry) ResourceFatal(base::strprintf("Could not find %s", name).c_str());
  const uint8_t* data = DerefLink(library, entry);
  if (!data) ResourceFatal(base::strprintf("Could not find %s", name).c_str());
  const int size = int(entry->size);
  // The palette is read before the size check, so even a short entry can fill it.
  if (palette) PcxPalette(data, size, palette);
  // Below the 128-byte PCX header the picture is left empty, as FreePicture made it.
  if (size < 128) return;
  int x1 = 0, x2 = -1, y1 = 0, y2 = -1;
  fg_pcxextent(data, &x1, &x2, &y1, &y2);
  const int columns = x2 - x1 + 1, rows = y2 - y1 + 1;
  // Extents outside 1 to 2048 in either direction leave the picture empty.
  if (columns <= 0 || rows <= 0 || columns > 2048 || rows > 2048) return;
  std::vector<uint8_t> top_first(size_t(rows) * size_t(columns), 0);
  // Hands the entry's bytes to the image buffer for the loadpcx call below; it is cleared again on
  // every path out.
  fg_imagebuf(data, size);
  const int slot = fg_vbmake(top_first.data(), columns, rows);
  if (slot < 0) {
    fg_imagebuf(nullptr, 0);
    return;
  }
  const int previous = FgActiveBuffer();
  fg_vbuse(slot);
  const int failed = loadpcx("", 0);
  // Restores whichever buffer was active before, or the screen when there was none.
  if (previous >= 0) fg_vbuse(previous); else fg_vbusescreen();
  fg_vbforget(slot);
  fg_imagebuf(nullptr, 0);
  // A failed decode leaves the picture empty.
  if (failed) return;
  picture.rows = rows;
  picture.columns = columns;
  picture.pixels.resize(top_first.size());
  for (int r = 0; r < rows; ++r)
    std::memcpy(&picture.pixels[size_t(rows - 1 - r) * size_t(columns)], &top_first[size_t(r) * size_t(columns)],
                size_t(columns));
}

void DrawPicture(const Picture& picture, int top, int left, bool keyed) {
  if (picture.empty()) return;
  fg_moveto(left, top + picture.rows - 1);
  if (keyed)
    putimage_keyed(picture.pixels.data(), picture.columns, picture.rows);
  else
    putimage(picture.pixels.data(), picture.columns, picture.rows);
}

void DrawPictureRows(const Picture& picture, int first, int count, int top, int left) {
  first = std::max(0, first);
  // first and count are counted from the top. For example, with 10 rows, first 8 and count 5,
  // count becomes 2 and last 9.
  count = std::min(count, picture.rows - first);
  if (count <= 0) return;
  const int last = first + count - 1;
  fg_moveto(left, top + last);
  // Top rows first to last are stored contiguously from storage row rows - 1 - last upward.
  putimage(&picture.pixels[size_t(picture.rows - 1 - last) * size_t(picture.columns)], picture.columns, count);
}

void GrabPicture(Picture& picture, int top, int left, int rows, int columns) {
  NewPicture(picture, nullptr, rows, columns);
  if (picture.empty()) return;
  fg_moveto(left, top + rows - 1);
  getimage(picture.pixels.data(), columns, rows);
}

void NewPicture(Picture& picture, const uint8_t* source, int rows, int columns) {
  FreePicture(picture);
  if (rows <= 0 || columns <= 0) return;
  picture.rows = rows;
  picture.columns = columns;
  picture.pixels.assign(size_t(rows) * size_t(columns), 0);
  if (source) std::memcpy(picture.pixels.data(), source, picture.pixels.size());
}

void BlitPicture(Picture& dst, const Picture& src, int st, int sl, int rows, int columns, int dt, int dl,
                 bool keyed) {
  // Clip the rectangle against both pictures, moving both corners together.
  auto clip = [](int& s, int& d, int& n, int s_size, int d_size) {
    // For example, a source start of -3 with 10 rows becomes start 0 with 7 rows, and the
    // destination moves down 3; the count is then cut to what both pictures hold.
    if (s < 0) { n += s; d -= s; s = 0; }
    if (d < 0) { n += d; s -= d; d = 0; }
    n = std::min({n, s_size - s, d_size - d});
  };
  clip(st, dt, rows, src.rows, dst.rows);
  clip(sl, dl, columns, src.columns, dst.columns);
  if (rows <= 0 || columns <= 0) return;
  for (int r = 0; r < rows; ++r) {
    const uint8_t* s = &src.pixels[size_t(src.rows - 1 - (st + r)) * size_t(src.columns) + size_t(sl)];
    uint8_t* d = &dst.pixels[size_t(dst.rows - 1 - (dt + r)) * size_t(dst.columns) + size_t(dl)];
    for (int c = 0; c < columns; ++c)
      if (!keyed || s[c]) d[c] = s[c];
  }
}

void FreePicture(Picture& picture) {
  picture.rows = picture.columns = 0;
  picture.pixels.clear();
  // shrink_to_fit also releases the pixel storage.
  picture.pixels.shrink_to_fit();
}

}  // namespace fe
