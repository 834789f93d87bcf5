/*
 * The repair state chooses the colour first; only other states consult the percentage.
 */
#include "frontend/toolkit/system_colour.h"

namespace fe {

int SystemColour(int state, int percentage) {
  if (state == 0 || state == 5) return 254;
  if (state == 4) return 250;
  if (percentage < 15) return 251;
  return percentage >= 90 ? 252 : 253;
}

}  // namespace fe
