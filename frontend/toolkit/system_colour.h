// The colour of a system's line by its repair state and operational percentage.
#pragma once

namespace fe {

// State 0 or 5 (repair suspended or not scheduled): 254; 4 (under repair):
// 250; otherwise below 15 % 251, from 90 % 252, between 253.
int SystemColour(int state, int percentage);

}  // namespace fe
