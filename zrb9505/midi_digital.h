// Digital MIDI drivers: MIDI notes played as samples of a digital output
// driver, from the instruments of a digital patch file.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "zrb9505/midi.h"

namespace zrb::midi {

class DigitalPort : public Port {
 public:
  DigitalPort* digital() override { return this; }
  virtual uint32_t set_patch_file(const char* name) = 0;
  virtual uint32_t release_patch_file() = 0;
  // Loads (reference-counted) every instrument a track's events use.
  virtual void load_track(uint32_t song, const std::vector<uint8_t>& image, uint32_t data) = 0;
  virtual void release_song(uint32_t song) = 0;
};

std::unique_ptr<Port> make_digital_port(uint32_t handle, bool percussion);
// Gives back the instruments a song's tracks loaded, on every driver.
void release_song_instruments(uint32_t song);

// Patch file layout.
constexpr uint32_t kPatchHeader = 1244, kInstrumentHeader = 156;
constexpr uint32_t kPatchDefaultPercussion = 76, kPatchDefaultProgram = 80, kPatchMelodicTable = 84,
                   kPatchPercussionTable = 88;
// Instrument header fields.
constexpr uint32_t kInsFlags = 0x00, kInsNext = 0x04, kInsData = 0x24, kInsLength = 0x28, kInsRate = 0x44,
                   kInsChannels = 0x48, kInsFormat = 0x4A, kInsBits = 0x4C, kInsPanOrRoot = 0x50;
constexpr uint32_t kInsToEnd = 0x1000;   // plays to its end, ignores note-off
constexpr uint32_t kInsSustain = 0x0100;  // melodic sample loops until released
constexpr uint32_t kMaxSamplesPerInstrument = 16;

// The pitch table T[0..168] (16.16 ratios; index 84 is unison), the ratio
// for a bend (64 centre) and bend range, and a sample's rate for a note:
// indexes are clamped to the table, and the rate to 1..65535.
uint32_t pitch_ratio(int index);
uint32_t bent_ratio(int index, uint32_t bend, uint32_t range);
uint32_t note_rate(uint32_t sample_rate, uint32_t ratio);

}  // namespace zrb::midi
