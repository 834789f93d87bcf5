// The ROSTER screen: the commander's statistics page and the eight crew pages,
// chosen with the category drop-down under the page's button.
#pragma once
#include <cstdint>

#include "frontend/screens/roster/roster_pages.h"
#include "frontend/toolkit/picture.h"

namespace fe {

namespace roster {
struct PageLayout;
}
// Draws a page's rules and texts in their colours; texts of the second font
// use the font slot cognac (the small font when 0).
void DrawPageLayout(const roster::PageLayout& layout, int cognac);

// ScreenCode 11 with a campaign: returns the ScreenCode chosen in the screen menu.
uint16_t roster_screen();

// The category button pictures "ros%d%d.pcx": page 0..8, normal and highlighted.
struct CategoryPictures {
  Picture pair[9][2];
};
void LoadCategoryPictures(int library, CategoryPictures& pictures);
void FreeCategoryPictures(CategoryPictures& pictures);

// The drop-down strips: one band per item, each one row higher than
// "ros01.pcx", as wide as the widest normal picture, the pictures pasted keyed
// at the top of their bands (cut to the band). Without the statistics the
// strips leave out pair 0. Returns the band height (0 without pictures).
int ComposeCategoryStrips(const CategoryPictures& pictures, bool without_statistics, Picture& normal,
                          Picture& highlighted);

// Runs the category drop-down under the button at (183, 26): the chosen page
// 0..8, or 1..8 without the statistics (TACTICAL's crew pages); -1 for none.
int CategoryMenu(const CategoryPictures& pictures, bool without_statistics);

}  // namespace fe
