// Song slots: init (with the image check), reset, the life cycle exports,
// volumes, fades, tempo, branches and location queries.
#include "zrb9505/midi_song.h"

#include <cstring>
#include <memory>

#include "base/bytes.h"
#include "zrb9505/host.h"
#include "zrb9505/midi_digital.h"
#include "zrb9505/timer.h"

namespace zrb::midi {
namespace {

constexpr char kMagic[] = "QXV-MIDISONG061595";  // with its zero byte: 19 bytes

// One slot per song handle: the handle is the index, and an empty pointer marks a free slot.
// zrbMIDIInitSong fills the lowest free slot.
std::unique_ptr<Song> g_songs[kSongs];
std::atomic<uint32_t> g_tick{0};

// Songs are freed only when no song work is under way: a callback may free
// the song that a tick or an export is still working on (all under the
// timer lock, so plain counters do).
uint32_t g_work_depth = 0;
// Songs taken out of their slot while song work is open wait here. The outermost SongWork
// destructor clears the vector, and that is when these Song objects are destroyed.
std::vector<std::unique_ptr<Song>> g_retired;

// Guard that counts nested song work. The tick callback, with_song and the stop exports each open
// one, so a song freed during the call stays alive until the outermost guard closes.
class SongWork {
 public:
  SongWork() { ++g_work_depth; }
  ~SongWork() {
    if (--g_work_depth == 0) g_retired.clear();
  }
  SongWork(const SongWork&) = delete;
  SongWork& operator=(const SongWork&) = delete;
};

// Either way the slot is emptied at once, so song_slot returns null for this handle from now on.
// Only the Song object's destruction is deferred while work is open.
void free_song(uint32_t handle) {
  if (!g_songs[handle]) return;
  if (g_work_depth > 0)
    g_retired.push_back(std::move(g_songs[handle]));
  else
    g_songs[handle].reset();
}

// The check is written as length <= size - offset, after offset <= size, so nothing can wrap.
// Example: size 100, offset 90, length 20 gives 20 <= 10, which is false.
bool within(size_t size, uint64_t offset, uint64_t length) { return offset <= size && length <= size - offset; }

// Reads the header and the track records, checking every offset and length
// against the image. False for anything malformed.
bool parse(Song& s) {
  const std::vector<uint8_t>& img = s.image;
  if (img.size() < kHeaderSize || std::memcmp(img.data(), kMagic, sizeof kMagic) != 0) return false;
  base::ByteReader r(img);
  r.seek(kSongRate);
  s.rate = r.u16();
  // The rate becomes a divisor in location and zrbMIDIFadeSong, so 0 is refused. The upper bound
  // of 1000 matches the cap in zrbMIDISongAlterTempo.
  if (s.rate < 1 || s.rate > 1000) return false;
  r.seek(kSongNoteSlots);
  uint32_t note_slots = r.u16();
  uint32_t count = r.u16();
  r.seek(kSongTrackTable);
  uint32_t table = r.u32();
  // No tracks is a sound image that plays on no driver (0x20000 + handle).
  if (count > kMaxTracks || note_slots > kMaxNoteSlots) return false;
  // The table size is computed in 64 bits. Every table + i * 4 read in the loop below stays inside
  // this checked range.
  if (!within(img.size(), table, uint64_t(count) * 4)) return false;
  // Each header offset in this list may be 0, meaning absent; otherwise it must point inside the
  // image.
  for (uint32_t off : kSongOffsets) {
    r.seek(off);
    uint32_t v = r.u32();
    if (v && v >= img.size()) return false;
  }
  s.notes.assign(note_slots, Pending{});
  s.tracks.clear();
  for (uint32_t i = 0; i < count; ++i) {
    Track t;
    r.seek(table + i * 4);
    t.record = r.u32();
    // The record must leave room up to kTrKinds. The reads through tr below are not checked one by
    // one; tr.ok() judges them together.
    if (!within(img.size(), t.record, kTrKinds)) return false;
    base::ByteReader tr(std::span<const uint8_t>(img).subspan(t.record));
    tr.seek(kTrLoopInit);
    for (uint8_t& l : t.loop_init) l = tr.u8();
    t.song_loop_init = tr.u16();
    tr.seek(kTrFlags);
    t.file_flags = tr.u16();
    tr.seek(kTrNumber);
    t.number = tr.u16();
    t.id = tr.u16();
    uint32_t off75 = tr.u32();
    tr.seek(kTrData);
    t.data = tr.u32();
    tr.seek(kTrBranches);
    uint32_t branches = tr.u32();
    tr.seek(kTrPriority);
    t.priority = tr.u16();
    t.init_channel = tr.u16();
    tr.seek(kTrOffset125);
    uint32_t off125 = tr.u32();
    // MIDI channels run from 0 to 15.
    if (!tr.ok() || t.init_channel > 15) return false;
    if ((off75 && off75 >= img.size()) || (off125 && off125 >= img.size())) return false;
    if (t.data >= img.size()) return false;
    // Driver kinds: 16-bit values ended by 0, all inside the image.
    uint32_t k = t.record + kTrKinds;
    // Reads 2 bytes at a time until a zero, failing if the list runs past the image or past
    // kMaxKinds entries. The zero itself is not stored. Example: bytes 05 00 07 00 00 00 give
    // kinds {5, 7}.
    for (;;) {
      if (!within(img.size(), k, 2) || t.kinds.size() > kMaxKinds) return false;
      uint16_t kind = base::load_u16le(img.data() + k);
      k += 2;
      if (kind == 0) break;
      t.kinds.push_back(kind);
    }
    // A branch table is a count byte followed by n entries of 6 bytes each: a u16 id, then a u32
    // target. With n = 2, the table needs 13 bytes starting at the branches offset.
    if (branches) {
      if (!within(img.size(), branches, 1)) return false;
      uint32_t n = img[branches];
      if (!within(img.size(), uint64_t(branches) + 1, uint64_t(n) * 6)) return false;
      for (uint32_t b = 0; b < n; ++b) {
        const uint8_t* e = img.data() + branches + 1 + b * 6;
        Branch br{base::load_u16le(e), base::load_u32le(e + 2)};
        // A target holds the tick count there, then the next delta.
        if (!within(img.size(), br.target, 5)) return false;
        t.branches.push_back(br);
      }
    }
    s.tracks.push_back(std::move(t));
  }
  return true;
}

// ctx carries the slot index, not a pointer, so the song is looked up again on every tick. An
// emptied slot turns the tick into a no-op.
void song_tick_cb(void* ctx) {
  uint32_t handle = uint32_t(reinterpret_cast<uintptr_t>(ctx));
  SongWork work;
  if (Song* s = song_slot(handle)) song_tick(*s, handle);
}

// The song exports' common start: under the MIDI lock, f(song, slot) for the
// song in the handle's low 16 bits, or the bad-handle status. The lock is
// re-entrant, so f may call other song exports.
template <typename F>
uint32_t with_song(uint32_t handle, F f) {
  auto lock = timer::lock();
  SongWork work;
  // Only the low 16 bits select the song; the higher bits are dropped.
  handle &= 0xFFFF;
  Song* s = song_slot(handle);
  if (!s) return status(kBadHandle, handle);
  return f(*s, handle);
}

uint32_t location(const Song& s, uint32_t ticks, uint16_t* minutes, uint16_t* seconds, uint16_t* hundredths) {
  if (!minutes || !seconds || !hundredths) return status(kNullPointer);
  // Ticks become hundredths of a second at the song's rate. Example: rate 120 and 9000 ticks give
  // 7500 hundredths, which is 1 minute 15 seconds 0 hundredths. Minutes are capped at 0xFFFF.
  uint64_t h = uint64_t(ticks) * 100 / s.rate;
  *hundredths = uint16_t(h % 100);
  *seconds = uint16_t(h / 100 % 60);
  *minutes = uint16_t(std::min<uint64_t>(h / 6000, 0xFFFF));
  return 0;
}

}  // namespace

Song* song_slot(uint32_t handle) { return handle < kSongs ? g_songs[handle].get() : nullptr; }

uint32_t current_tick() { return g_tick.load(); }
void set_current_tick(uint32_t t) { g_tick.store(t); }

// The callers shown hold the timer lock. Each stop's status is ignored.
void stop_all_songs_locked() {
  for (uint32_t i = 0; i < kSongs; ++i)
    if (g_songs[i]) stop_song_locked(i);
}

// Opens its own SongWork, so every song freed in the loop is destroyed only after all slots are
// handled, or later if outer work is still open.
void clear_all_songs() {
  SongWork work;
  for (uint32_t i = 0; i < kSongs; ++i)
    if (g_songs[i]) {
      stop_song_locked(i);
      release_song_instruments(i);
      free_song(i);
    }
}

void apply_all_song_volumes() {
  for (uint32_t i = 0; i < kSongs; ++i)
    if (g_songs[i]) apply_song_volume(*g_songs[i], i);
}

// Acts only on songs that have at least one track on the given driver. The song is stopped while
// its tracks still name the driver, so prepare_tracks inside stop_song_locked still sees the old
// drivers. Those tracks are detached afterwards.
void forget_driver(uint32_t handle) {
  for (uint32_t i = 0; i < kSongs; ++i) {
    Song* s = g_songs[i].get();
    if (!s) continue;
    bool uses = false;
    for (const Track& t : s->tracks) uses = uses || t.driver == int32_t(handle);
    if (!uses) continue;
    // A song playing on a driver that goes away stops; its tracks never
    // send to the freed slot again.
    stop_song_locked(i);
    release_song_instruments(i);
    for (Track& t : s->tracks)
      if (t.driver == int32_t(handle)) {
        t.driver = -1;
        t.flags = 0;
      }
    // active holds track indices. Any index whose track has lost its driver is dropped.
    std::erase_if(s->active, [&](uint32_t t) { return s->tracks[t].driver < 0; });
    for (Pending& p : s->notes)
      if (p.driver == int32_t(handle)) p.note = 255;
    std::erase_if(s->pending, [&](uint32_t n) { return s->notes[n].note == 255; });
  }
}

uint32_t stop_song_locked(uint32_t handle) {
  Song* s = song_slot(handle);
  // A plain 2, not built with status(), is returned for an empty slot or a song that is not
  // playing.
  if (!s || !(s->flags & kSongPlaying)) return 2;
  // 0xFFFF means no timer event. The event's tag is set to 0xFF before the event is removed;
  // zrbMIDIStartSong set that tag to the handle.
  if (s->timer_event != 0xFFFF) {
    timer::set_song_tag(s->timer_event, 0xFF);
    zrbTIMERRemoveEvent(s->timer_event);
    s->timer_event = 0xFFFF;
  }
  release_channels(*s, handle);
  s->flags &= uint16_t(~(kSongPlaying | kSongPaused));
  // Tracks are prepared again, as zrbMIDIResetSong does, but the result is not checked here.
  prepare_tracks(*s, handle);
  return 0;
}

}  // namespace zrb::midi

using namespace zrb;
using namespace zrb::midi;

// The image is parsed before a slot is chosen, so a malformed image never takes a handle. A null
// init or image returns kNullPointer; a null handle returns kNullPointer with 1.
extern "C" uint32_t zrbMIDIInitSong(MidiSongInit* init, uint16_t* handle) {
  auto lock = timer::lock();
  if (!init || !init->image) return status(kNullPointer);
  if (!handle) return status(kNullPointer, 1);
  auto s = std::make_unique<Song>();
  const auto* bytes = static_cast<const uint8_t*>(init->image);
  // The client's buffer is copied, so the song afterwards reads only its own image.
  s->image.assign(bytes, bytes + init->imageSize);
  if (!parse(*s)) return status(kInvalidData);
  uint32_t h = kSongs;
  for (uint32_t i = 0; i < kSongs; ++i)
    if (!g_songs[i]) {
      h = i;
      break;
    }
  if (h == kSongs) return status(kNoHandles);
  s->end_callback = init->endCallback;
  s->user = init->user;
  s->window = init->notifyWindow;
  // The song is placed in its slot before prepare_tracks, which receives the handle h.
  g_songs[h] = std::move(s);
  Song& song = *g_songs[h];
  if (!prepare_tracks(song, h)) {
    // No handle reaches the client, so the slot must not stay taken.
    release_song_instruments(h);
    free_song(h);
    return status(kNotInit, h);
  }
  // The flags are assigned, not OR-ed, so any bits set during preparation are replaced.
  song.flags = kSongInit | 0x2000;
  *handle = uint16_t(h);
  return 0;
}

// Teardown runs in this order: stop, release instruments, then free. with_song's guard keeps the
// Song behind s alive until the lambda returns.
extern "C" uint32_t zrbMIDIUnInitSong(uint32_t handle) {
  return with_song(handle, [](Song&, uint32_t h) {
    stop_song_locked(h);
    release_song_instruments(h);
    free_song(h);
    return 0u;
  });
}

// The second argument is ignored. A playing song has its channels released but keeps its playing
// flag.
extern "C" uint32_t zrbMIDIResetSong(uint32_t handle, uint32_t) {
  return with_song(handle, [](Song& s, uint32_t h) {
    if (!(s.flags & kSongInit)) return status(kAlreadyInit, h);
    if (s.flags & kSongPlaying) release_channels(s, h);
    if (!prepare_tracks(s, h)) return status(kNotInit, h);
    return 0u;
  });
}

// A song needs the init flag and at least one active track before it can start. Starting a song
// that is already playing succeeds without doing anything. A failure from register_internal is
// returned unchanged, and the flags stay as they were.
extern "C" uint32_t zrbMIDIStartSong(uint32_t handle) {
  return with_song(handle, [](Song& s, uint32_t h) {
    if (!(s.flags & kSongInit) || s.active.empty()) return status(kNotInit, h);
    if (s.flags & kSongPlaying) return 0u;
    uint16_t ev = 0xFFFF;
    uint32_t r = timer::register_internal(s.rate, song_tick_cb, reinterpret_cast<void*>(uintptr_t(h)), &ev);
    if (r) return r;
    timer::set_song_tag(ev, uint8_t(h));
    s.timer_event = ev;
    s.flags |= kSongPlaying;
    return 0u;
  });
}

// Does not use with_song: an empty or idle slot below kSongs yields stop_song_locked's 2, not
// kBadHandle.
extern "C" uint32_t zrbMIDIStopSong(uint32_t handle) {
  auto lock = timer::lock();
  SongWork work;
  handle &= 0xFFFF;
  if (handle >= kSongs) return status(kBadHandle, handle);
  return stop_song_locked(handle);
}

extern "C" uint32_t zrbMIDIStopAllSongs(void) {
  auto lock = timer::lock();
  SongWork work;
  stop_all_songs_locked();
  return 0;
}

// Returns 0 while the song is playing and 1 otherwise; a bad handle gets its status value instead.
extern "C" uint32_t zrbMIDISongDone(uint32_t handle) {
  return with_song(handle, [](Song& s, uint32_t) { return (s.flags & kSongPlaying) ? 0u : 1u; });
}

// Pausing only sets the flag; bit 0 of flags also mutes the song. Pausing twice returns status 20.
extern "C" uint32_t zrbMIDIPauseSong(uint32_t handle, uint32_t flags) {
  return with_song(handle, [&](Song& s, uint32_t h) {
    if (s.flags & kSongPaused) return status(20, h);
    s.flags |= kSongPaused;
    if (flags & 1) zrbMIDIMuteSong(h);
    return 0u;
  });
}

// Resuming unmutes any mute, including one set through zrbMIDIMuteSong rather than by the pause.
extern "C" uint32_t zrbMIDIResumeSong(uint32_t handle) {
  return with_song(handle, [](Song& s, uint32_t h) {
    if (!(s.flags & kSongPaused)) return status(21, h);
    s.flags &= uint16_t(~kSongPaused);
    if (s.flags & kSongMuted) zrbMIDIUnMuteSong(h);
    return 0u;
  });
}

extern "C" uint32_t zrbMIDIMuteSong(uint32_t handle) {
  return with_song(handle, [](Song& s, uint32_t h) {
    s.flags |= kSongMuted;
    apply_song_volume(s, h);
    return 0u;
  });
}

extern "C" uint32_t zrbMIDIUnMuteSong(uint32_t handle) {
  return with_song(handle, [](Song& s, uint32_t h) {
    s.flags &= uint16_t(~kSongMuted);
    apply_song_volume(s, h);
    return 0u;
  });
}

extern "C" uint32_t zrbMIDISetSongVolume(uint32_t handle, uint32_t volume) {
  return with_song(handle, [&](Song& s, uint32_t h) {
    // Volumes run from 0 to 127; anything above is clamped.
    s.volume = volume > 127 ? 127 : volume;
    apply_song_volume(s, h);
    return 0u;
  });
}

extern "C" uint32_t zrbMIDIGetSongVolume(uint32_t handle) {
  return with_song(handle, [](Song& s, uint32_t) { return s.volume; });
}

extern "C" uint32_t zrbMIDIFadeSong(uint32_t handle, uint32_t mode, uint32_t time, uint32_t from, uint32_t to,
                                    uint32_t interval) {
  return with_song(handle, [&](Song& s, uint32_t h) {
    from = from > 127 ? 127 : from;
    to = to > 127 ? 127 : to;
    // Ticks of the fade: time (hundredths) at the song's rate, in 64 bits.
    uint64_t per = 6553600 / s.rate;
    uint64_t e = uint64_t(time) * 65536 / per;
    if (e > 0xFFFF) e = 0xFFFF;
    // A zero-length fade takes effect at once: mode 4 stops the song, and any other mode jumps
    // straight to the target volume.
    if (e == 0) {
      s.fading = false;
      if (mode == 4) {
        stop_song_locked(h);  // no message and no end callback: the client asked for it
      } else {
        zrbMIDISetSongVolume(h, to);
      }
      return 0u;
    }
    zrbMIDISetSongVolume(h, from);
    // Only mode 1 takes to minus from; every other mode takes from minus to.
    int64_t diff = mode == 1 ? int64_t(to) - int64_t(from) : int64_t(from) - int64_t(to);
    s.fade_step = diff * 65536 / int64_t(e);
    s.fade_volume = int64_t(from) * 65536;
    s.fade_mode = mode;
    s.fade_left = uint32_t(e);
    // An interval of 0 is treated as 1.
    s.fade_interval = interval ? interval : 1;
    s.fade_countdown = s.fade_interval;
    s.fade_target = to;
    s.fading = true;
    return 0u;
  });
}

extern "C" uint32_t zrbMIDISongAlterTempo(uint32_t handle, uint32_t percent) {
  return with_song(handle, [&](Song& s, uint32_t h) {
    if (!(s.flags & kSongPlaying)) return status(kBadHandle, h);
    // The percentage is scaled in 16.16 fixed point against the song's stored rate, so repeated
    // calls do not compound. Example: 150 percent at rate 120 gives 150 * 65536 / 100 = 98304,
    // times 120, divided by 65536 = 180.
    uint64_t rate = uint64_t(percent) * 65536 / 100 * s.rate / 65536;
    if (rate < 1) rate = 1;
    if (rate > 1000) rate = 1000;  // the timer's highest rate
    return zrbTIMERAlterEventRate(s.timer_event, uint32_t(rate));
  });
}

extern "C" uint32_t zrbMIDIBranchToSongID(uint32_t handle, uint32_t id) {
  return with_song(handle, [&](Song& s, uint32_t h) {
    // For a song that is not playing, the call does nothing but still returns 0. The id is cut to
    // 16 bits.
    if (s.flags & kSongPlaying) branch_song(s, h, uint16_t(id));
    return 0u;
  });
}

extern "C" uint32_t zrbMIDIBranchToTrackID(uint32_t handle, uint32_t track_id, uint32_t id) {
  return with_song(handle, [&](Song& s, uint32_t h) {
    // The track id passed on comes from its low 16 bits, so it is never negative.
    if (s.flags & kSongPlaying) branch_song(s, h, uint16_t(id), int32_t(uint16_t(track_id)));
    return 0u;
  });
}

extern "C" uint32_t zrbMIDIRegisterTriggerFunction(uint32_t handle, MidiTriggerCallback function) {
  return with_song(handle, [&](Song& s, uint32_t) {
    s.trigger = function;
    return 0u;
  });
}

extern "C" uint32_t zrbMIDIGetSongLocation(uint32_t handle, uint16_t* minutes, uint16_t* seconds,
                                           uint16_t* hundredths) {
  return with_song(handle,
                   [&](Song& s, uint32_t) { return location(s, s.ticks, minutes, seconds, hundredths); });
}

extern "C" uint32_t zrbMIDIGetTrackLocation(uint32_t handle, uint32_t track_id, uint16_t* minutes,
                                            uint16_t* seconds, uint16_t* hundredths) {
  return with_song(handle, [&](Song& s, uint32_t) {
    // The first track with a matching id is used. If none matches, kBadHandle is returned carrying
    // the track id.
    for (const Track& t : s.tracks)
      if (t.id == uint16_t(track_id)) return location(s, t.ticks, minutes, seconds, hundredths);
    return status(kBadHandle, track_id);
  });
}

extern "C" uint32_t zrbMIDISetActiveWindow(uint32_t handle, uint32_t window) {
  return with_song(handle, [&](Song& s, uint32_t) {
    // This is the same field that notifyWindow sets at init.
    s.window = window;
    return 0u;
  });
}
