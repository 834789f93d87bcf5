/*
 * Checks that zrbGetErrorString picks its message from the code's upper 16 bits and ignores the
 * lower 16. It also checks that indexes past the last entry, 0x41, give the unknown-code text
 * instead of reading beyond the table.
 */
#include <gtest/gtest.h>

#include "zrb9505/zrb9505.h"

// Pairs of code and expected text. The low words 0x17 and 0x0003 show that the low bits never
// change which message is chosen.
TEST(Status, MessagesByIndex) {
  struct Case {
    uint32_t code;
    const char* text;
  } cases[] = {
      {0, "ERROR : Error Code Does Not Indicate An Error"},
      {0x17, "ERROR : Error Code Does Not Indicate An Error"},  // the full-table code keeps index 0
      {0x180003, "ERROR : Invalid Handle"},
      {0x20000, "ERROR : Specified System Has Not Been Initialized"},
      {0x90000, "ERROR : No Settings Are Available For The Specified Driver"},
      {0xA0000, "ERROR : No Settings Are Available For The Specified Driver"},
      {0x390000, "ERROR : Invalid Data"},
      {0x410000, "ERROR : Direct Sound DLL Not Found"},
      {0x400000, "ERROR : midiOutClose"},
  };
  // The code is streamed in hex into the failure message, so a mismatch names its case.
  for (const Case& c : cases) EXPECT_STREQ(zrbGetErrorString(c.code), c.text) << std::hex << c.code;
}

// 0x42 is one past the highest index that has a message; 0xFFFF is the largest index a code can
// carry.
TEST(Status, IndexPastTheTableIsNotReadPastIt) {
  EXPECT_STREQ(zrbGetErrorString(0x420000), "ERROR : Unknown Error Code");
  EXPECT_STREQ(zrbGetErrorString(0xFFFF0000u), "ERROR : Unknown Error Code");
}
