// Short sounds of the screens: WAVE members of a resource library played on
// the sound library's digital driver while sound runs.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/messages.h"
#include "zrb9505/zrb9505.h"

namespace fe {

struct Sample {
  std::string name;  // the member it was loaded from (kept when the load fails)
  std::vector<uint8_t> data;
  uint32_t rate = 0;
  uint16_t bits = 0;
  uint16_t channels = 0;
  uint32_t format = 0;  // 0x8000: unsigned 8-bit
  uint32_t volume = 0x7FFF7FFF;
  uint32_t pan = 0x8000;
  int uses = 0;        // starts that have not ended yet
  int32_t handle = -1;  // the library's handle of the last start, -1 none
  std::vector<uint16_t> voices;  // the handles of every start that has not ended
};

// The member must begin with "RIFF" and hold the canonical 44-byte header;
// its data length is cut to what the member holds. 1 when loaded, 0 when the
// member is missing or not a WAVE file (the sample is then empty).
int LoadSample(int library, const char* name, Sample& sample);
// The same from a member's bytes (the name is kept).
int SampleFromBytes(std::span<const uint8_t> bytes, Sample& sample);
// What the sound library is given to play the sample.
DigiSampleDesc SampleDesc(const Sample& sample);
// Starts the sample when sound runs and it is not empty (traced either way).
void PlaySample(Sample& sample);
// Stops every start of the sample that still sounds, so that its data may go.
void StopSample(Sample& sample);
void FreeSample(Sample& sample);

// The sound library's notification (window message 0xA000): a sample that
// ended gives its handle back.
void HandleSoundMessage(const platform::WinMsg& m);

}  // namespace fe
