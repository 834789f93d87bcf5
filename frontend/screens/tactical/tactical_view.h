// What the TACTICAL pages share while the screen runs: the library, the
// second font, the change sound, the drawing of page data and the page entry.
#pragma once
#include "frontend/screens/tactical/tactical_rules.h"
#include "frontend/toolkit/samples.h"

namespace fe::tactical {

struct View {
  int library = 0;
  int cognac = 0;  // font slot of "cognac10.fgf"
  Sample change;   // "dispsnd.wav"
};
View& view();

void draw(const PageLayout& layout);
// The page's overlay over the location background; layers 2-7 freed.
void page_entry(const char* overlay);
// A value that changed: the change sound.
void changed();

// Each page runs until a page spot or the screen menu gives an id: the next
// page id or a ScreenCode.
int crew_page();
int medical_page();
int launch_page();
int loading_page();

}  // namespace fe::tactical
