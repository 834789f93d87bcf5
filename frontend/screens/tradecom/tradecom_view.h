// What the TRADECOM pages share while the screen runs: the library, the
// fonts and the pictures the screen loads on entry.
#pragma once
#include "frontend/screens/tradecom/tradecom_rules.h"
#include "frontend/toolkit/picture.h"

namespace fe::tradecom {

enum Button { kBuyButton = 0, kSellButton = 1, kRecruitButton = 2 };

struct View {
  int library = 0;
  int crystal = 0, cognac = 0;  // font slots
  Picture gauge[2];             // "slider05.pcx" empty, "slider06.pcx" full
  Picture categories[2];        // "lxbut80.pcx", "lxbut81.pcx": seven bands
  Picture buttons[3][2];        // "tcbut%d%d.pcx": [button][0 off, 1 on]
};
View& view();

// The page's overlay over the location background; layers 2-7 freed.
void page_entry(const char* overlay);

// Each page runs until a page spot or the screen menu gives an id: the next
// page id or a ScreenCode.
// The first call after the screen's entry finds the overlay drawn already.
int trade_page(bool enter);
int information_page_run();

}  // namespace fe::tradecom
