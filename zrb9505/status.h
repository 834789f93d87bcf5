// Status codes: the message index in the high 16 bits, a detail below.
#pragma once
#include <cstdint>

namespace zrb {

// Each value is an index into the message table in status.cpp; indices not named here remain valid
// table entries.
enum Err : uint32_t {
  kAlreadyInit = 1,
  kNotInit = 2,
  kNoHandles = 3,
  kBadWindow = 4,
  kDriverNotInit = 5,
  kNotMme = 6,
  kNoDriver = 7,
  kNullPointer = 8,
  kMemory = 15,
  kTimeout = 18,
  kFullSlots = 23,
  kBadHandle = 24,
  kStreamPlaying = 25,
  kStreamEmpty = 26,
  kStreamAlreadyPaused = 27,
  kBadFormat = 28,
  kTimeCaps = 29,
  kTimeKill = 30,
  kTimeEndPeriod = 31,
  kTimeBeginPeriod = 32,
  kWaveOutPrepare = 36,
  kWaveOutClose = 38,
  kWaveOutWrite = 40,
  kWaveInOpenCapture = 44,
  kStreamNotPaused = 56,
  kInvalidData = 57,
  kWaveOutOpen = 58,
  kWaveInOpen = 59,
  kNoDirectSound = 65,
};

// The detail is cut to 16 bits: status(kBadHandle, 0x12345) gives 0x00182345.
constexpr uint32_t status(uint32_t index, uint32_t detail = 0) { return (index << 16) | (detail & 0xFFFF); }

}  // namespace zrb
