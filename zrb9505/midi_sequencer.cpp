// The song tick: pending notes, the fade, and each active track's events.
// Event data is read from the song's checked copy; a malformed event ends
// its track, never the process.
#include <algorithm>

#include "base/bytes.h"
#include "zrb9505/host.h"
#include "zrb9505/midi_digital.h"
#include "zrb9505/midi_song.h"

namespace zrb::midi {
namespace {

// Checks the range without adding offset and length: size 10, offset 8, length 4 fails because 4 >
// 2.
bool within(size_t size, uint64_t offset, uint64_t length) { return offset <= size && length <= size - offset; }

// Numbers each track as it starts to wait, so among equal priorities the earliest waiter is served
// first.
uint64_t g_wait_seq = 0;

// Each note-off goes out as a note-on with velocity 0.
void send_note_offs(const std::vector<Pending>& notes) {
  for (const Pending& p : notes) driver_send(uint32_t(p.driver), uint8_t(0x90 | p.channel), p.note, 0, 3);
}

// Kinds are tried in the track's order, and each against drivers by handle. The synth kind matches
// technologies 1, 2 or 5, FM matches 4, and any other kind must equal the driver's device id. -1
// means no driver, and prepare_tracks then skips the track.
int32_t choose_driver(const Track& t) {
  for (uint16_t kind : t.kinds)
    for (uint32_t h = 0; h < kDrivers; ++h) {
      DriverSlot& d = driver_slot(h);
      if (!d.used) continue;
      uint16_t tech = d.desc.technology;
      bool match = kind == ZRB_MIDI_KIND_SYNTH  ? (tech == 1 || tech == 2 || tech == 5)
                   : kind == ZRB_MIDI_KIND_FM ? tech == 4
                                              : d.desc.device == kind;
      if (match) return int32_t(h);
    }
  return -1;
}

bool sends(const Track& t) { return !(t.file_flags & kTrackNoChannel) && t.channel >= 0 && t.driver >= 0; }

// The channel nibble becomes the track's current channel, which allocation may have remapped.
void send(const Track& t, uint8_t st, uint8_t d1, uint8_t d2, uint32_t length) {
  if (sends(t)) driver_send(uint32_t(t.driver), uint8_t((st & 0xF0) | t.channel), d1, d2, length);
}

ChannelEntry* entry_of(const Track& t) {
  if (t.driver < 0 || t.channel < 0) return nullptr;
  return driver_slot(uint32_t(t.driver)).entry(uint8_t(t.channel));
}

void join_active(Song& s, uint32_t t) {
  if (std::find(s.active.begin(), s.active.end(), t) != s.active.end()) return;
  // active stays sorted by track number; upper_bound puts a new track after those with an equal
  // number.
  auto at = std::upper_bound(s.active.begin(), s.active.end(), t,
                             [&](uint32_t a, uint32_t b) { return s.tracks[a].number < s.tracks[b].number; });
  s.active.insert(at, t);
}

// Channel allocation (controller 105 and its kin).
void give_channel(Song& s, uint32_t handle, uint32_t t);

// Returns true without change when the track has no driver or already owns an entry. A percussion
// track keeps its channel. Otherwise it takes a free entry, or steals the unlocked entry with the
// largest priority number above its own. A track that gets nothing waits on channel -1 and sends
// nothing.
bool take_channel(Song& s, uint32_t handle, uint32_t t) {
  Track& tr = s.tracks[t];
  if (tr.driver < 0 || tr.owns_entry) return true;
  tr.flags &= uint16_t(~kTrackWaiting);
  if (tr.init_channel == kPercussion) {
    tr.channel = kPercussion;  // the percussion channel is never remapped
    return true;
  }
  DriverSlot& d = driver_slot(uint32_t(tr.driver));
  // Song handle in the high 16 bits, track index in the low: song 2, track 5 gives 0x20005.
  int32_t owner = int32_t(handle << 16 | t);
  ChannelEntry* pick = nullptr;
  for (ChannelEntry& e : d.channels)
    if (e.channel != 255 && !(e.flags & kChanInUse)) {
      pick = &e;
      break;
    }
  if (!pick) {
    // Take over the least important unlocked channel, when it is less
    // important than this track.
    for (ChannelEntry& e : d.channels)
      if (e.channel != 255 && !(e.flags & kChanLocked) && e.priority > tr.priority &&
          (!pick || e.priority > pick->priority))
        pick = &e;
    if (pick) {
      Song* os = song_slot(uint32_t(pick->owner) >> 16);
      uint32_t ot = uint32_t(pick->owner) & 0xFFFF;
      if (os && ot < os->tracks.size()) {
        Track& prev = os->tracks[ot];
        // The previous owner's notes end on that channel, and it starts waiting for another.
        end_pending_notes(*os, prev.driver, pick->channel);
        prev.owns_entry = false;
        prev.channel = -1;
        prev.flags |= kTrackWaiting;
        prev.wait_seq = ++g_wait_seq;
      }
    }
  }
  if (!pick) {
    tr.channel = -1;
    tr.flags |= kTrackWaiting;
    tr.wait_seq = ++g_wait_seq;
    return false;
  }
  // Replaces any earlier flags, so the new owner starts unlocked.
  pick->flags = kChanInUse;
  pick->owner = owner;
  pick->priority = tr.priority;
  tr.channel = pick->channel;
  tr.owns_entry = true;
  return true;
}

// The most important waiting track of any song on the driver tries again.
void serve_waiting(int32_t driver) {
  Song* best_song = nullptr;
  uint32_t best_handle = 0, best_track = 0;
  for (uint32_t h = 0; h < kSongs; ++h) {
    Song* s = song_slot(h);
    if (!s || !(s->flags & kSongPlaying)) continue;
    for (uint32_t t = 0; t < s->tracks.size(); ++t) {
      const Track& tr = s->tracks[t];
      if (tr.driver != driver || !(tr.flags & kTrackWaiting)) continue;
      if (!best_song) {
        best_song = s, best_handle = h, best_track = t;
        continue;
      }
      const Track& b = best_song->tracks[best_track];
      // A lower priority number wins; a tie goes to the smaller wait_seq.
      if (tr.priority < b.priority || (tr.priority == b.priority && tr.wait_seq < b.wait_seq))
        best_song = s, best_handle = h, best_track = t;
    }
  }
  if (best_song) take_channel(*best_song, best_handle, best_track);
}

// The entry is freed only if this track still owns it, and its priority is reset to 9. The track
// then falls back to its file channel, and a waiting track gets a chance at the freed entry.
void give_channel(Song& s, uint32_t handle, uint32_t t) {
  Track& tr = s.tracks[t];
  tr.flags &= uint16_t(~kTrackWaiting);
  if (!tr.owns_entry) return;
  if (ChannelEntry* e = entry_of(tr)) {
    if (e->owner == int32_t(handle << 16 | t)) {
      e->flags = 0;
      e->owner = -1;
      e->priority = 9;
    }
  }
  tr.owns_entry = false;
  tr.channel = tr.init_channel;  // back on the track's own channel
  serve_waiting(tr.driver);
}

void end_track(Song& s, uint32_t handle, uint32_t t) {
  Track& tr = s.tracks[t];
  tr.flags &= uint16_t(~(kTrackActive | kTrackWaiting));
  std::erase(s.active, t);
  // The song stops and announces its end once its last active track ends.
  if (s.active.empty() && (s.flags & kSongPlaying)) {
    stop_song_locked(handle);
    song_ended(s, handle);
  }
}

// Jumps a track to a target: the tick count there, then the next delta.
bool jump(Song& s, uint32_t handle, uint32_t t, uint64_t target) {
  Track& tr = s.tracks[t];
  // Notes from the old position end and the channel is given back before the move.
  if (sends(tr)) end_pending_notes(s, tr.driver, uint8_t(tr.channel));
  if (!(tr.file_flags & kTrackNoChannel)) give_channel(s, handle, t);
  // The target must hold a 4-byte tick count, followed by the first delta.
  if (!within(s.image.size(), target, 4)) return false;
  tr.ticks = base::load_u32le(s.image.data() + target);
  tr.pos = uint32_t(target + 4);
  tr.running = 0;
  if (!read_varlen(s.image, &tr.pos, &tr.delta)) return false;
  tr.flags |= kTrackActive;
  // Tells song_tick not to read another delta after this event.
  tr.delta_ready = true;
  join_active(s, t);
  return true;
}

void controller(Song& s, uint32_t handle, uint32_t t, uint8_t c, uint8_t v) {
  Track& tr = s.tracks[t];
  switch (c) {
    case 7: {
      s.groups[tr.group].volume = v;
      ChannelEntry* e = entry_of(tr);
      // Each factor divides by 127 with truncation: v 100 at song 127, master 127 and driver 64
      // gives 100, then 100, then 50.
      uint32_t dv = e ? e->driver_volume : 127;
      uint32_t out = (s.flags & kSongMuted) ? 0 : scaled_volume(v, s.volume, dv);
      if (e) {
        e->volume = v;
        e->effective_volume = uint8_t(out);
      }
      // The percussion channel gets no volume controller; handle_event scales its velocities
      // instead.
      if (tr.channel != kPercussion) send(tr, 0xB0, 7, uint8_t(out), 3);
      return;
    }
    case 103:  // 115 sets every branch state
    case 104:  // 115 clears every branch state
      if (v == 115)
        std::fill(std::begin(tr.branch_state), std::end(tr.branch_state), c == 103 ? 255u : 0u);
      else
        tr.branch_state[v & 3] &= ~1u;
      return;
    case 105:
      if (v)
        take_channel(s, handle, t);
      else
        give_channel(s, handle, t);
      return;
    case 106:
      if (ChannelEntry* e = tr.owns_entry ? entry_of(tr) : nullptr) {
        if (v)
          e->flags |= kChanLocked;
        else
          e->flags &= uint16_t(~kChanLocked);
      }
      // Unlocking may let a waiting track steal this entry.
      if (!v) serve_waiting(tr.driver);
      return;
    case 107:
      tr.priority = v;
      if (ChannelEntry* e = tr.owns_entry ? entry_of(tr) : nullptr) e->priority = v;
      serve_waiting(tr.driver);
      return;
    case 108:
      if (sends(tr)) end_pending_notes(s, tr.driver, uint8_t(tr.channel));
      return;
    case 119:
      if (s.trigger) s.trigger(handle, tr.number, v, s.user);
      return;
    default:
      send(tr, 0xB0, c, v, 3);
      return;
  }
}

uint32_t data_bytes(uint8_t st) {
  switch (st & 0xF0) {
    case 0xC0:
    case 0xD0:
      return 1;
    default:
      return 2;
  }
}

// Handles the event at the track's position. False ends the track (end of
// track, or a malformed event).
bool handle_event(Song& s, uint32_t handle, uint32_t t) {
  Track& tr = s.tracks[t];
  tr.delta_ready = false;
  const std::vector<uint8_t>& img = s.image;
  uint32_t p = tr.pos;
  if (p >= img.size()) return false;
  uint8_t st = img[p];
  uint32_t at = p;  // the status byte's position (library events count from it)
  if (st & 0x80) {
    ++p;
    if (st < 0xF0) tr.running = st;
  } else {
    // Data bytes with no running status are malformed and end the track.
    if (!tr.running) return false;
    st = tr.running;
  }
  if (st < 0xF0) {
    uint32_t n = data_bytes(st);
    if (!within(img.size(), p, n)) return false;
    uint8_t d1 = img[p], d2 = n > 1 ? img[p + 1] : 0;
    // A data byte with its top bit set ends the track.
    if ((d1 | d2) & 0x80) return false;
    p += n;
    switch (st & 0xF0) {
      case 0x90: {
        uint32_t duration = 0;
        // The duration is in ticks; song_tick counts it down and sends the note-off.
        if (!read_varlen(img, &p, &duration)) return false;
        tr.pos = p;
        uint8_t vel = d2;
        if (tr.channel == kPercussion) {
          ChannelEntry* e = entry_of(tr);
          // Percussion velocity is scaled by the entry's effective volume: 100 at 64 gives 50, and
          // a muted song gives 0.
          vel = (s.flags & kSongMuted) ? 0 : uint8_t(vel * (e ? e->effective_volume : 127) / 127);
        }
        // Without a channel the event is consumed silently.
        if (!sends(tr)) return true;
        if (vel == 0) {
          send(tr, 0x90, d1, 0, 3);
          return true;
        }
        // Without a free entry the note is not started: it could never end.
        auto free = std::find_if(s.notes.begin(), s.notes.end(), [](const Pending& q) { return q.note == 255; });
        if (free == s.notes.end()) return true;
        *free = Pending{d1, t, tr.driver, uint8_t(tr.channel), duration};
        s.pending.push_back(uint32_t(free - s.notes.begin()));
        send(tr, 0x90, d1, vel, 3);
        return true;
      }
      case 0x80:
        tr.pos = p;
        send(tr, 0x90, d1, 0, 3);
        return true;
      case 0xB0:
        tr.pos = p;
        controller(s, handle, t, d1, d2);
        return true;
      default:
        tr.pos = p;
        // The length is the status plus its data bytes: 2 for C0 and D0, 3 otherwise.
        send(tr, st, d1, d2, n + 1);
        return true;
    }
  }
  if (st == 0xF0) {
    if (!within(img.size(), p, 4)) return false;
    uint32_t len = base::load_u32le(img.data() + p);
    p += 4;
    if (!within(img.size(), p, len)) return false;
    if (sends(tr)) {
      DriverSlot& d = driver_slot(uint32_t(tr.driver));
      // SysEx data is not sent to a driver that is unused or released.
      if (d.used && !d.released) d.port->send_data(img.data() + p, len);
    }
    tr.pos = p + len;
    return true;
  }
  if (st == 0xFF) {
    if (p >= img.size()) return false;
    uint8_t type = img[p++];
    uint32_t len = 0;
    if (!read_varlen(img, &p, &len) || !within(img.size(), p, len)) return false;
    // Meta event 2F (end of track) ends the track.
    if (type == 0x2F) return false;
    tr.pos = p + len;  // other meta events carry nothing the library uses
    return true;
  }
  // The type byte follows the status, and every size counts from the status byte.
  if (st != 0xFE || !within(img.size(), at, 4)) return false;
  uint8_t type = img[at + 1];
  switch (type) {
    case 0x10: {
      if (!within(img.size(), at, 8)) return false;
      uint64_t len = uint64_t(base::load_u32le(img.data() + at + 4)) + 9;
      if (!within(img.size(), at, len)) return false;
      tr.pos = uint32_t(at + len);
      return true;
    }
    case 0x11:
    case 0x13: {
      uint32_t size = type == 0x11 ? 8 : 12;
      if (!within(img.size(), at, size)) return false;
      // Jump targets are relative to the track's record offset.
      uint64_t target = uint64_t(tr.record) + base::load_u32le(img.data() + at + 4);
      if (type == 0x13) {
        // The low 3 bits of byte 2 choose one of eight loop counters. A counter at zero falls
        // through past the event; otherwise it is decremented and the jump is taken.
        uint8_t& counter = tr.loop[img[at + 2] & 7];
        if (counter == 0) {
          tr.pos = at + size;
          return true;
        }
        --counter;
      }
      // No branch or loop callback can be set, so the jump is always taken.
      return jump(s, handle, t, target);
    }
    case 0x12:
      // Reloads one loop counter from its initial value.
      tr.loop[img[at + 2] & 7] = tr.loop_init[img[at + 2] & 7];
      tr.pos = at + 4;
      return true;
    case 0x14:
      tr.song_loop = tr.song_loop_init;
      tr.pos = at + 4;
      return true;
    case 0x15:
    case 0x16: {
      if (!within(img.size(), at, 8)) return false;
      uint16_t id = base::load_u16le(img.data() + at + 2);
      tr.pos = at + 8;
      if (type == 0x15) {
        // A 0x15 branch is ignored once the song loop count runs out.
        if (tr.song_loop == 0) return true;
        --tr.song_loop;
      }
      branch_song(s, handle, id);
      // The song's tick count follows this track's position after the branch.
      if (type == 0x15) s.ticks = s.tracks[t].ticks;
      // The branch may have ended or moved this track; returning false ends it in song_tick.
      return (s.tracks[t].flags & kTrackActive) != 0;
    }
    default:
      return false;
  }
}

void advance_fade(Song& s, uint32_t handle) {
  if (!s.fading) return;
  // fade_volume is 16.16. It moves by fade_step every tick, and the whole-number part is applied
  // every fade_interval ticks.
  --s.fade_left;
  --s.fade_countdown;
  // Mode 3 holds its start volume until the end.
  if (s.fade_mode == 1)
    s.fade_volume += s.fade_step;
  else if (s.fade_mode == 2 || s.fade_mode == 4)
    s.fade_volume -= s.fade_step;
  if (s.fade_countdown == 0) {
    // For example, 0x3F8000 applies volume 63.
    int64_t v = std::clamp<int64_t>(s.fade_volume >> 16, 0, 127);
    s.volume = uint32_t(v);
    apply_song_volume(s, handle);
    s.fade_countdown = s.fade_interval;
  }
  if (s.fade_left == 0) {
    s.fading = false;
    // Mode 4 stops the song when the fade ends; the other modes settle on fade_target.
    if (s.fade_mode == 4) {
      stop_song_locked(handle);
      song_ended(s, handle);
    } else {
      s.volume = s.fade_target;
      apply_song_volume(s, handle);
    }
  }
}

}  // namespace

// Reads up to 4 bytes, 7 bits each, high bits first: 81 00 gives 128. It fails at the image's end
// or on a fourth byte with its top bit set, and *pos has already advanced past the bytes read.
bool read_varlen(const std::vector<uint8_t>& image, uint32_t* pos, uint32_t* value) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) {
    if (*pos >= image.size()) return false;
    uint8_t b = image[(*pos)++];
    v = (v << 7) | (b & 0x7F);
    if (!(b & 0x80)) {
      *value = v;
      return true;
    }
  }
  return false;
}

uint32_t scaled_volume(uint32_t v, uint32_t song_volume, uint32_t driver_volume) {
  uint32_t out = v * song_volume / 127;
  out = out * master_volume() / 127;
  out = out * driver_volume / 127;
  // The product of two factors, at most 127 × 127, never overflows 32 bits.
  return out > 127 ? 127 : out;
}

void end_pending_notes(Song& s, int32_t driver, uint8_t channel) {
  // The note list is settled before anything is sent: a callback driver's
  // client may change the song from inside a send.
  std::vector<Pending> ended;
  std::erase_if(s.pending, [&](uint32_t n) {
    Pending& p = s.notes[n];
    if (p.driver != driver || p.channel != channel) return false;
    ended.push_back(p);
    p.note = 255;
    return true;
  });
  send_note_offs(ended);
}

// Ends each track's notes and gives back its channel, then ends whatever pending notes remain.
void release_channels(Song& s, uint32_t handle) {
  for (uint32_t t = 0; t < s.tracks.size(); ++t) {
    Track& tr = s.tracks[t];
    if (tr.driver < 0) continue;
    tr.flags &= uint16_t(~kTrackWaiting);
    if (sends(tr)) end_pending_notes(s, tr.driver, uint8_t(tr.channel));
    if (!(tr.file_flags & kTrackNoChannel)) give_channel(s, handle, t);
  }
  // Notes of tracks that lost their channel meanwhile end too.
  std::vector<Pending> ended;
  for (uint32_t n : s.pending) {
    ended.push_back(s.notes[n]);
    s.notes[n].note = 255;
  }
  s.pending.clear();
  send_note_offs(ended);
}

// Tracks of a group share a driver and a file channel, so only the first sending track of each
// group sends the volume.
void apply_song_volume(Song& s, uint32_t) {
  for (Group& g : s.groups)
    for (uint32_t t : g.tracks) {
      Track& tr = s.tracks[t];
      if (!sends(tr)) continue;
      ChannelEntry* e = entry_of(tr);
      uint32_t out = (s.flags & kSongMuted) ? 0 : scaled_volume(g.volume, s.volume, e ? e->driver_volume : 127);
      if (e) e->effective_volume = uint8_t(out);
      if (tr.channel != kPercussion) send(tr, 0xB0, 7, uint8_t(out), 3);
      break;
    }
}

void branch_track(Song& s, uint32_t handle, uint32_t t, uint32_t target) {
  // A jump that fails ends the track.
  if (!jump(s, handle, t, target)) end_track(s, handle, t);
}

void branch_song(Song& s, uint32_t handle, uint16_t id, int32_t track_id) {
  // A branch may end tracks, which changes the active list.
  std::vector<uint32_t> active = s.active;
  for (uint32_t t : active) {
    // track_id -1 branches every active track; a branch matches when its id equals id with 0x8000
    // set.
    if (track_id >= 0 && s.tracks[t].id != uint16_t(track_id)) continue;
    for (const Branch& b : s.tracks[t].branches)
      if (b.id == uint16_t(id | 0x8000)) {
        branch_track(s, handle, t, b.target);
        break;
      }
  }
}

void song_ended(Song& s, uint32_t handle) {
  // The done message is posted and flushed before the end callback runs.
  post(s.window, ZRB_WM_NOTIFY, ZRB_MSG_SONG_DONE, intptr_t(handle));
  flush_posts();  // no driver lock is held here
  if (s.end_callback) s.end_callback(handle, s.user);
}

bool prepare_tracks(Song& s, uint32_t handle) {
  // The new epoch tells a song_tick in progress to stop after its next callback.
  ++s.epoch;
  // Gives back instruments loaded on an earlier run before the tracks load them again.
  release_song_instruments(handle);
  s.ticks = s.ticks2 = 0;
  s.volume = 127;
  s.fading = false;
  s.active.clear();
  s.groups.clear();
  for (Pending& p : s.notes) p = Pending{};
  s.pending.clear();
  for (uint32_t i = 0; i < s.tracks.size(); ++i) {
    Track& t = s.tracks[i];
    t.flags = 0;
    t.driver = choose_driver(t);
    if (t.driver < 0) continue;
    if (DigitalPort* dp = driver_slot(uint32_t(t.driver)).port->digital())
      dp->load_track(handle, s.image, t.data);
    t.pos = t.data;
    t.running = 0;
    t.ticks = 0;
    // A track without a readable first delta gets no driver and takes no part.
    if (!read_varlen(s.image, &t.pos, &t.delta)) {
      t.driver = -1;
      continue;
    }
    t.flags = kTrackActive | 0x1000;
    std::fill(std::begin(t.branch_state), std::end(t.branch_state), 255u);
    std::copy(std::begin(t.loop_init), std::end(t.loop_init), std::begin(t.loop));
    t.song_loop = t.song_loop_init;
    t.channel = t.init_channel;
    t.owns_entry = false;
    // Tracks sharing a driver and file channel form one group with a common volume, starting at
    // 127.
    auto g = std::find_if(s.groups.begin(), s.groups.end(),
                          [&](const Group& x) { return x.driver == t.driver && x.channel == t.init_channel; });
    if (g == s.groups.end()) {
      s.groups.push_back(Group{t.driver, t.init_channel, {}, 127});
      g = s.groups.end() - 1;
    }
    g->tracks.push_back(i);
    t.group = uint32_t(g - s.groups.begin());
    join_active(s, i);
  }
  // False when no track could be prepared.
  return !s.active.empty();
}

void song_tick(Song& s, uint32_t handle) {
  // Paused or stopped songs do not advance.
  if (!(s.flags & kSongPlaying) || (s.flags & kSongPaused)) return;
  // Callbacks (the end, the trigger, a callback driver's client) may free,
  // stop, reset or restart this song. A freed song stays allocated until the
  // tick is over; after each callback the tick goes on only with the same
  // song, still playing, and its tracks where they were.
  const uint32_t epoch = s.epoch;
  auto same_song = [&] { return song_slot(handle) == &s && s.epoch == epoch && (s.flags & kSongPlaying); };
  set_current_tick(s.ticks);
  ++s.ticks;
  ++s.ticks2;
  std::vector<Pending> ended;
  // A note with remaining 0 ends: with duration 2, its note-off goes out on the third tick after
  // the one it started in.
  std::erase_if(s.pending, [&](uint32_t n) {
    Pending& p = s.notes[n];
    if (p.remaining > 0) {
      --p.remaining;
      return false;
    }
    ended.push_back(p);
    p.note = 255;
    return true;
  });
  send_note_offs(ended);
  if (!same_song()) return;
  advance_fade(s, handle);
  if (!same_song()) return;
  // Iterates over a copy, because events may end tracks or branch the song.
  std::vector<uint32_t> active = s.active;
  for (uint32_t t : active) {
    if (!same_song()) return;
    if (!(s.tracks[t].flags & kTrackActive)) continue;
    ++s.tracks[t].ticks;
    uint32_t events = 0;
    while (s.tracks[t].flags & kTrackActive) {
      Track& tr = s.tracks[t];
      // The delta counts down one per tick. Events due at zero run back to back in the same tick,
      // up to kMaxEventsPerTick, and more than that ends the track.
      if (tr.delta > 0) {
        --tr.delta;
        break;
      }
      if (++events > kMaxEventsPerTick || !handle_event(s, handle, t)) {
        if (same_song()) end_track(s, handle, t);
        break;
      }
      if (!same_song()) return;
      Track& after = s.tracks[t];
      if (after.delta_ready) {
        after.delta_ready = false;  // a jump read the delta at its target
      } else if ((after.flags & kTrackActive) && !read_varlen(s.image, &after.pos, &after.delta)) {
        end_track(s, handle, t);
        break;
      }
    }
  }
}

}  // namespace zrb::midi
