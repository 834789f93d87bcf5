// The category drop-down of the ROSTER and TACTICAL crew pages.
#include <algorithm>

#include "base/text.h"
#include "frontend/toolkit/dropdown.h"
#include "frontend/screens/roster/roster.h"

namespace fe {

namespace {
// The top and left of the category button; the drop-down opens at the same place.
constexpr int kButtonTop = 26, kButtonLeft = 183;
}

void LoadCategoryPictures(int library, CategoryPictures& pictures) {
  // Loads ros00.pcx to ros81.pcx: the first digit is the page and the second is 0 for normal, 1
  // for highlighted.
  for (int p = 0; p < 9; ++p)
    for (int s = 0; s < 2; ++s)
      LoadPicture(library, base::strprintf("ros%d%d.pcx", p, s).c_str(), pictures.pair[p][s], nullptr);
}

void FreeCategoryPictures(CategoryPictures& pictures) {
  // Frees all eighteen pictures, whether or not each of them loaded.
  for (auto& pair : pictures.pair)
    for (Picture& p : pair) FreePicture(p);
}

int ComposeCategoryStrips(const CategoryPictures& pictures, bool without_statistics, Picture& normal,
                          Picture& highlighted) {
  // Without the statistics, the strips start at pair 1 and hold eight bands instead of nine.
  const int first = without_statistics ? 1 : 0;
  const int count = 9 - first;
  // The band height comes from ros01.pcx alone: a 2-row picture gives bands of 3 rows, the extra
  // row staying blank.
  const int band = pictures.pair[0][1].rows + 1;
  // As wide as the widest of the nine normal pictures, also without the statistics.
  int width = 0;
  for (int p = 0; p < 9; ++p) width = std::max(width, pictures.pair[p][0].columns);
  // A missing ros01.pcx gives band 1, and no normal pictures give width 0. In either case both
  // strips are freed, so callers see empty pictures.
  if (band <= 1 || width <= 0) {
    FreePicture(normal);
    FreePicture(highlighted);
    return 0;
  }
  // Both strips are band × count rows by width columns; with 9 items and bands of 3, that is 27
  // rows.
  NewPicture(normal, nullptr, band * count, width);
  NewPicture(highlighted, nullptr, band * count, width);
  for (int k = 0; k < count; ++k) {
    // A taller picture would spill into the next item's band.
    const Picture& n = pictures.pair[first + k][0];
    const Picture& h = pictures.pair[first + k][1];
    // Pasted keyed at row k × band, so colour 0 leaves the strip's background showing. Rows past
    // the band are cut, and narrower pictures leave their right side blank.
    BlitPicture(normal, n, 0, 0, std::min(n.rows, band), n.columns, k * band, 0, true);
    BlitPicture(highlighted, h, 0, 0, std::min(h.rows, band), h.columns, k * band, 0, true);
  }
  return band;
}

int CategoryMenu(const CategoryPictures& pictures, bool without_statistics) {
  Picture normal, highlighted;
  const int band = ComposeCategoryStrips(pictures, without_statistics, normal, highlighted);
  // No strips means no menu to run, which reports the same -1 as no choice.
  if (band == 0) return -1;
  const int count = without_statistics ? 8 : 9;
  // The pointer box reaches 5 above and left of the button and 10 beyond the strip's bottom and
  // right edges.
  const PointerBox box{kButtonTop - 5, kButtonLeft - 5, kButtonTop + normal.rows + 10,
                       kButtonLeft + normal.columns + 10};
  const int item = DropDownMenu(normal, highlighted, kButtonTop, kButtonLeft, count, 0, band, box);
  if (item < 0) return -1;
  // Drop-down items count from 0; without the statistics, item 0 is page 1.
  return without_statistics ? item + 1 : item;
}

}  // namespace fe
