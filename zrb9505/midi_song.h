// Songs: the library's own copy of a checked song image and the working
// state of the song and its tracks. Nothing the sequencer follows (offsets,
// callbacks) is taken from the image without a bounds check, and no
// callback ever comes from the image.
#pragma once
#include <cstdint>
#include <vector>

#include "zrb9505/midi.h"

namespace zrb::midi {

// Song image layout.
constexpr uint32_t kHeaderSize = 314;
constexpr uint32_t kSongRate = 212, kSongNoteSlots = 226, kSongTrackCount = 228, kSongTrackTable = 232;
constexpr uint32_t kSongOffsets[] = {34, 214, 218, 244};
// Track record layout (offsets from the record).
constexpr uint32_t kTrLoopInit = 16;      // 8 loop counters (bytes)
constexpr uint32_t kTrSongLoopInit = 24;  // the song loop counter (16-bit)
constexpr uint32_t kTrFlags = 32, kTrNumber = 71, kTrId = 73, kTrOffset75 = 75, kTrData = 87, kTrBranches = 99,
                   kTrPriority = 119, kTrChannel = 121, kTrOffset125 = 125, kTrKinds = 153;
constexpr uint32_t kMaxKinds = 16;
constexpr uint32_t kMaxNoteSlots = 4096;
constexpr uint32_t kMaxTracks = 256;
// Events one track may handle in one tick; past it the track ends (a jump to
// itself with no delta would otherwise never end the tick).
constexpr uint32_t kMaxEventsPerTick = 4096;

// Song flags.
constexpr uint16_t kSongInit = 0x1000, kSongPlaying = 0x8000, kSongPaused = 0x20, kSongMuted = 0x1;
// Track flags.
constexpr uint16_t kTrackActive = 0x8000, kTrackNoChannel = 0x10, kTrackWaiting = 0x20;

struct Branch {
  uint16_t id;
  uint32_t target;  // offset of the target in the image
};

struct Track {
  uint32_t record = 0;  // offset of the record in the image
  uint16_t file_flags = 0;
  uint16_t flags = 0;
  uint16_t number = 0, id = 0;
  uint32_t data = 0;  // first delta
  std::vector<Branch> branches;
  std::vector<uint16_t> kinds;
  uint8_t loop_init[8]{};
  uint16_t song_loop_init = 0;
  uint16_t priority = 9, init_channel = 0;
  // Working state.
  int32_t driver = -1;
  uint32_t pos = 0;
  uint8_t running = 0;
  uint32_t ticks = 0, delta = 0;
  bool delta_ready = false;  // a jump has read the next delta already
  int32_t channel = -1;  // the channel messages go out on; -1 none
  bool owns_entry = false;  // holds a channel table entry (controller 105)
  uint32_t branch_state[4]{};
  uint8_t loop[8]{};
  uint16_t song_loop = 0;
  uint32_t group = 0;
  uint64_t wait_seq = 0;
};

// Tracks with the same driver and initial channel share one channel state.
struct Group {
  int32_t driver;
  uint16_t channel;
  std::vector<uint32_t> tracks;
  uint8_t volume = 127;  // the last volume controller value
};

struct Pending {
  uint8_t note = 255;  // 255: free
  uint32_t track = 0;
  int32_t driver = 0;
  uint8_t channel = 0;
  uint32_t remaining = 0;
};

struct Song {
  uint16_t flags = 0;
  // Grows whenever the tracks start over (init, reset, stop): a tick that
  // sees it change after a callback leaves the song alone.
  uint32_t epoch = 0;
  std::vector<uint8_t> image;
  uint32_t rate = 0;
  uint16_t timer_event = 0xFFFF;
  uint32_t ticks = 0, ticks2 = 0;
  std::vector<Track> tracks;  // in track-table order
  std::vector<uint32_t> active;  // indexes, ordered by track number
  std::vector<Group> groups;
  std::vector<Pending> notes;
  std::vector<uint32_t> pending;  // indexes into notes, oldest first
  uint32_t volume = 127;
  // Fade.
  bool fading = false;
  uint32_t fade_mode = 0, fade_left = 0, fade_interval = 0, fade_countdown = 0, fade_target = 0;
  int64_t fade_volume = 0, fade_step = 0;
  // Callbacks, set only through exports or the init record.
  MidiSongEndCallback end_callback = nullptr;
  MidiTriggerCallback trigger = nullptr;
  uint32_t user = 0;
  uint32_t window = 0;
};

Song* song_slot(uint32_t handle);  // handle < kSongs, null when empty

// Sequencer (midi_sequencer.cpp); all with the timer lock held.
void song_tick(Song& s, uint32_t handle);
// Prepares every track again from the start; false when none is active.
bool prepare_tracks(Song& s, uint32_t handle);
void apply_song_volume(Song& s, uint32_t handle);
void end_pending_notes(Song& s, int32_t driver, uint8_t channel);
void release_channels(Song& s, uint32_t handle);
uint32_t stop_song_locked(uint32_t handle);
void branch_track(Song& s, uint32_t handle, uint32_t t, uint32_t target);
// Active tracks (only those of track_id when it is 0 or more) that hold a
// branch of this id take it.
void branch_song(Song& s, uint32_t handle, uint16_t id, int32_t track_id = -1);
void song_ended(Song& s, uint32_t handle);
uint32_t scaled_volume(uint32_t v, uint32_t song_volume, uint32_t driver_volume);

void set_current_tick(uint32_t tick);

// Reads a variable-length number at *pos (at most 4 bytes); false when
// malformed or past the end.
bool read_varlen(const std::vector<uint8_t>& image, uint32_t* pos, uint32_t* value);

}  // namespace zrb::midi
