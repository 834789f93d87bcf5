// Writers of the library's music files: song images ("QXV-MIDISONG061595")
// and digital patch files ("QXV-DIGIPATCH102395"). Used by mkdemo, the tests,
// the fuzz seeds and the benchmarks.
//
// Song image: a 314-byte header (rate at 212, note slots at 226, track count
// at 228, track table offset at 232), the track table (one 32-bit offset per
// track), then per track its record (flags 32, track number 71, id 73, event
// data 87, branch table 99, priority 119, channel 121, loop counters 16..23,
// song loop counter 24, driver kinds from 153 ended by 0), its branch table
// (count byte, then 16-bit id | 0x8000 and 32-bit image offset) and its
// events. Events: a variable-length delta before each; channel messages
// (note-on: note, velocity, variable-length duration); 0xF0 with a 32-bit
// length; meta 0xFF type, variable-length length, data (0x2F ends the track);
// library events 0xFE type (0x10 skip: 32-bit length at 4, length + 9 bytes;
// 0x11 jump: value at 2, target at 4 relative to the track record, 8 bytes;
// 0x12 reload loop counter n at 2, 4 bytes; 0x13 counted jump: counter n at
// 2, target at 4, 12 bytes; 0x14 reload the song loop counter, 4 bytes; 0x15
// counted song branch and 0x16 song branch: id at 2, 8 bytes).
// A jump target is the offset of a 32-bit tick count followed by the next
// delta; inline, it is written as a 12-byte skip event whose last four bytes
// are that count, so a track reading straight on passes over it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace zrb::images {

class EventWriter {
 public:
  // Waits n ticks before the next event.
  EventWriter& wait(uint32_t ticks);
  EventWriter& note(uint8_t channel, uint8_t note, uint8_t velocity, uint32_t duration);
  EventWriter& note_off(uint8_t channel, uint8_t note);
  EventWriter& controller(uint8_t channel, uint8_t c, uint8_t v);
  EventWriter& program(uint8_t channel, uint8_t p);
  EventWriter& bend(uint8_t channel, uint8_t high);
  EventWriter& sysex(const std::vector<uint8_t>& data);
  EventWriter& meta(uint8_t type, const std::vector<uint8_t>& data);
  // A jump target here; returns its offset within the events.
  uint32_t label();
  // Jumps (0x11) or counted jumps (0x13 on counter n) to a label.
  EventWriter& jump(uint32_t label, uint8_t value = 0);
  EventWriter& counted_jump(uint32_t label, uint8_t counter);
  EventWriter& song_branch(uint16_t id, bool counted);
  EventWriter& raw(const std::vector<uint8_t>& bytes);
  EventWriter& end();

  const std::vector<uint8_t>& bytes() const { return out_; }
  struct Fixup {
    uint32_t at;     // where the 32-bit target goes
    uint32_t label;  // offset within the events
  };
  const std::vector<Fixup>& fixups() const { return fixups_; }

 private:
  void delta();
  std::vector<uint8_t> out_;
  std::vector<Fixup> fixups_;
  uint32_t pending_ = 0;
  uint32_t ticks_ = 0;
};

struct TrackSpec {
  uint16_t number = 0, id = 0, priority = 9, channel = 0, flags = 0;
  std::vector<uint16_t> kinds = {0xA000};
  EventWriter events;
  std::vector<std::pair<uint16_t, uint32_t>> branches;  // id, label
  uint8_t loops[8] = {};
  uint16_t song_loop = 0;
};

struct SongSpec {
  uint16_t rate = 120;
  uint16_t note_slots = 64;
  std::vector<TrackSpec> tracks;
};

std::vector<uint8_t> build_song(const SongSpec& song);

// Patch files: a 1244-byte header (defaults at 76 and 80, melodic table at
// 84, percussion table at 88), two 128-entry tables of instrument offsets,
// then 156-byte instrument headers and their data. A melodic instrument is a
// list of headers linked at 0x04, one per root key.
struct PatchSample {
  std::vector<uint8_t> data;
  uint32_t rate = 11025;
  uint16_t bits = 8, channels = 1, format = 0;
  uint16_t pan_or_root = 60;
  uint32_t flags = 0;
};

struct PatchSpec {
  uint8_t default_percussion = 0xFF, default_program = 0xFF;
  std::vector<std::pair<uint8_t, PatchSample>> percussion;                // note, sample
  std::vector<std::pair<uint8_t, std::vector<PatchSample>>> melodic;      // program, samples
};

std::vector<uint8_t> build_patch(const PatchSpec& patch);

// The demo song (a short tune on three tracks, one with a branch) and the
// demo patch file; their tick length at the song's rate is demo_song_ticks().
std::vector<uint8_t> demo_song();
uint32_t demo_song_ticks();
uint16_t demo_song_rate();
std::vector<uint8_t> demo_patch();

}  // namespace zrb::images
