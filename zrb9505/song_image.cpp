/*
 * Serializes song and patch descriptions into the library's little-endian binary file layouts. An
 * EventWriter collects one track's event bytes. Ticks given to wait() are held back and written as
 * the delta in front of the next event, and each jump site is recorded for later because its
 * target is known only once the track's place in the image is fixed. build_song lays out the
 * header, the track table, each record and its branch table, copies in each track's events and
 * then patches those sites. build_patch writes a header with two 128-entry offset tables and
 * appends instrument headers with their data. The demo functions run fixed specs and synthesized
 * 8-bit tones through these two builders.
 */
#include "zrb9505/song_image.h"

#include <cmath>
#include <cstring>

#include "base/bytes.h"

namespace zrb::images {
namespace {

// Writes 7-bit groups, most significant first, with 0x80 set on every byte but the last. For
// example, 200 becomes 0x81 0x48 and 0 becomes a single 0x00; at most four bytes are written.
void varlen(std::vector<uint8_t>& out, uint32_t v) {
  uint8_t tmp[4];
  int n = 0;
  do {
    tmp[n++] = uint8_t(v & 0x7F);
    v >>= 7;
  } while (v && n < 4);
  while (n > 1) out.push_back(uint8_t(tmp[--n] | 0x80));
  out.push_back(tmp[0]);
}

// Both writers store into bytes that already exist, so callers resize the vector first.
void put16(std::vector<uint8_t>& b, size_t at, uint16_t v) { base::store_u16le(b.data() + at, v); }
void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) { base::store_u32le(b.data() + at, v); }

}  // namespace

void EventWriter::delta() {
  // Flushes the held-back wait ticks as this event's delta and adds them to the running tick count
  // that label() records.
  varlen(out_, pending_);
  ticks_ += pending_;
  pending_ = 0;
}

EventWriter& EventWriter::wait(uint32_t ticks) {
  // Successive waits add up. raw() does not flush them, so they carry over to the next event that
  // calls delta().
  pending_ += ticks;
  return *this;
}

EventWriter& EventWriter::note(uint8_t ch, uint8_t n, uint8_t vel, uint32_t duration) {
  delta();
  out_.insert(out_.end(), {uint8_t(0x90 | ch), n, vel});
  // The duration follows the velocity and is not added to the tick count, so note-ons need no
  // separate note-off.
  varlen(out_, duration);
  return *this;
}

EventWriter& EventWriter::note_off(uint8_t ch, uint8_t n) {
  delta();
  out_.insert(out_.end(), {uint8_t(0x80 | ch), n, 0});
  return *this;
}

EventWriter& EventWriter::controller(uint8_t ch, uint8_t c, uint8_t v) {
  delta();
  out_.insert(out_.end(), {uint8_t(0xB0 | ch), c, v});
  return *this;
}

EventWriter& EventWriter::program(uint8_t ch, uint8_t p) {
  delta();
  out_.insert(out_.end(), {uint8_t(0xC0 | ch), p});
  return *this;
}

EventWriter& EventWriter::bend(uint8_t ch, uint8_t high) {
  delta();
  // The low data byte of the bend is always 0.
  out_.insert(out_.end(), {uint8_t(0xE0 | ch), 0, high});
  return *this;
}

EventWriter& EventWriter::sysex(const std::vector<uint8_t>& data) {
  delta();
  out_.push_back(0xF0);
  size_t at = out_.size();
  // Four bytes are reserved, then filled with the 32-bit little-endian length; the data follows
  // with no terminator.
  out_.resize(at + 4);
  put32(out_, at, uint32_t(data.size()));
  out_.insert(out_.end(), data.begin(), data.end());
  return *this;
}

EventWriter& EventWriter::meta(uint8_t type, const std::vector<uint8_t>& data) {
  delta();
  out_.insert(out_.end(), {0xFF, type});
  varlen(out_, uint32_t(data.size()));
  out_.insert(out_.end(), data.begin(), data.end());
  return *this;
}

uint32_t EventWriter::label() {
  delta();
  // A skip event of 3 data bytes: its last four bytes hold the tick count.
  size_t at = out_.size();
  out_.insert(out_.end(), {0xFE, 0x10, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0});
  // Written after the delta flush, so the stored count includes every tick up to this point. The
  // returned offset points at the count, for example 64 when the event starts at 56.
  put32(out_, at + 8, ticks_);
  return uint32_t(at + 8);
}

EventWriter& EventWriter::jump(uint32_t label, uint8_t value) {
  delta();
  size_t at = out_.size();
  out_.insert(out_.end(), {0xFE, 0x11, value, 0, 0, 0, 0, 0});
  // The target stays zero here; the fixup records where it goes and the events-relative label, and
  // build_song resolves it.
  fixups_.push_back({uint32_t(at + 4), label});
  return *this;
}

EventWriter& EventWriter::counted_jump(uint32_t label, uint8_t counter) {
  delta();
  size_t at = out_.size();
  out_.insert(out_.end(), {0xFE, 0x13, counter, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  fixups_.push_back({uint32_t(at + 4), label});
  return *this;
}

EventWriter& EventWriter::song_branch(uint16_t id, bool counted) {
  delta();
  // A branch needs no fixup: the id is stored little-endian at 2 and the remaining bytes are zero.
  out_.insert(out_.end(), {0xFE, uint8_t(counted ? 0x15 : 0x16), uint8_t(id), uint8_t(id >> 8), 0, 0, 0, 0});
  return *this;
}

EventWriter& EventWriter::raw(const std::vector<uint8_t>& bytes) {
  out_.insert(out_.end(), bytes.begin(), bytes.end());
  return *this;
}

EventWriter& EventWriter::end() {
  delta();
  out_.insert(out_.end(), {0xFF, 0x2F, 0});
  return *this;
}

std::vector<uint8_t> build_song(const SongSpec& song) {
  constexpr uint32_t kHeader = 314, kRecord = 153;
  std::vector<uint8_t> img;
  img.reserve(1 << 16);  // also keeps g++ 12 from a false -Warray-bounds on the growth below
  img.assign(kHeader, 0);
  // Copying 19 bytes writes the 18 characters and their terminating NUL.
  std::memcpy(img.data(), "QXV-MIDISONG061595", 19);
  put16(img, 212, song.rate);
  put16(img, 226, song.note_slots);
  put16(img, 228, uint16_t(song.tracks.size()));
  put32(img, 232, kHeader);
  img.resize(kHeader + 4 * song.tracks.size(), 0);
  for (size_t i = 0; i < song.tracks.size(); ++i) {
    const TrackSpec& t = song.tracks[i];
    uint32_t rec = uint32_t(img.size());
    put32(img, kHeader + 4 * i, rec);
    // The extra 2 bytes leave a zero entry after the last driver kind, which ends that list.
    img.resize(rec + kRecord + 2 * (t.kinds.size() + 1), 0);
    std::memcpy(img.data() + rec, "TRACK", 5);
    std::memcpy(img.data() + rec + 16, t.loops, 8);
    put16(img, rec + 24, t.song_loop);
    put16(img, rec + 32, t.flags);
    put16(img, rec + 71, t.number);
    put16(img, rec + 73, t.id);
    put16(img, rec + 119, t.priority);
    put16(img, rec + 121, t.channel);
    for (size_t k = 0; k < t.kinds.size(); ++k) put16(img, rec + kRecord + 2 * k, t.kinds[k]);
    uint32_t branches = 0;
    // Room for the branch table is reserved before the events, and its entries are filled in once
    // the events' offset is known.
    if (!t.branches.empty()) {
      branches = uint32_t(img.size());
      img.push_back(uint8_t(t.branches.size()));
      img.resize(img.size() + 6 * t.branches.size(), 0);
    }
    uint32_t data = uint32_t(img.size());
    const std::vector<uint8_t>& ev = t.events.bytes();
    img.insert(img.end(), ev.begin(), ev.end());
    // For the demo melody, with three tracks the record is at 326, its branch table at 485 and its
    // events at 492.
    put32(img, rec + 87, data);
    put32(img, rec + 99, branches);
    for (size_t b = 0; b < t.branches.size(); ++b) {
      put16(img, branches + 1 + 6 * b, uint16_t(t.branches[b].first | 0x8000));
      // Branch targets are absolute image offsets: the coda label 64 becomes 492 + 64 = 556.
      put32(img, branches + 1 + 6 * b + 2, data + t.branches[b].second);
    }
    // f.at is relative to the events, so data + f.at is its place in the image. The target stored
    // there is relative to the track record, as the 0x11 and 0x13 events require.
    for (const EventWriter::Fixup& f : t.events.fixups()) put32(img, data + f.at, data + f.label - rec);
  }
  return img;
}

std::vector<uint8_t> build_patch(const PatchSpec& patch) {
  constexpr uint32_t kHeader = 1244, kIns = 156;
  // The header and both offset tables start zeroed; a zero entry means no instrument.
  std::vector<uint8_t> f(kHeader + 2 * 128 * 4, 0);
  std::memcpy(f.data(), "QXV-DIGIPATCH102395", 19);
  f[76] = patch.default_percussion;
  f[80] = patch.default_program;
  uint32_t melodic = kHeader, percussion = kHeader + 512;
  put32(f, 84, melodic);
  put32(f, 88, percussion);
  auto add = [&](const PatchSample& s, uint32_t next_slot) {
    uint32_t at = uint32_t(f.size());
    f.resize(at + kIns, 0);
    put32(f, at + 0x00, s.flags);
    // Each sample's data is placed directly after its own 156-byte header.
    put32(f, at + 0x24, at + kIns);
    put32(f, at + 0x28, uint32_t(s.data.size()));
    put32(f, at + 0x44, s.rate);
    put16(f, at + 0x48, s.channels);
    put16(f, at + 0x4A, s.format);
    put16(f, at + 0x4C, s.bits);
    put16(f, at + 0x50, s.pan_or_root);
    f.insert(f.end(), s.data.begin(), s.data.end());
    // A next_slot of 0 means the caller stores the offset itself; header offsets are never 0
    // because they all lie past the tables.
    if (next_slot) put32(f, next_slot, at);
    return at;
  };
  for (const auto& [note, s] : patch.percussion) put32(f, percussion + 4 * note, add(s, 0));
  for (const auto& [program, samples] : patch.melodic) {
    uint32_t link = melodic + 4 * program;
    // The first header's offset goes into the program's table entry, and each later header's
    // offset goes into the previous header at 0x04, forming the chain.
    for (const PatchSample& s : samples) link = add(s, link) + 0x04;
  }
  return f;
}

namespace {

constexpr uint16_t kDemoRate = 120;
constexpr uint32_t kBeat = 60;  // 120 beats a minute

SongSpec demo_spec() {
  SongSpec song;
  song.rate = kDemoRate;
  song.note_slots = 48;
  // Melody: two bars; branch 1 jumps to a short closing phrase instead.
  TrackSpec melody;
  melody.number = 0;
  melody.id = 1;
  melody.channel = 0;
  melody.kinds = {0xA000, 0xA007};
  EventWriter& m = melody.events;
  m.program(0, 0).controller(0, 7, 110).controller(0, 10, 48);
  const uint8_t tune[] = {64, 67, 72, 71, 69, 67, 64, 62};
  // Each note sounds for 54 of its 60 ticks; the delay before the next event is the full beat.
  for (uint8_t n : tune) m.note(0, n, 100, kBeat - 6).wait(kBeat);
  m.end();
  // The label comes after the end of track, so the coda is reached only through branch 1.
  uint32_t coda = m.label();
  m.note(0, 60, 100, 2 * kBeat).wait(2 * kBeat).end();
  melody.branches = {{1, coda}};
  // Bass: whole notes.
  TrackSpec bass;
  bass.number = 1;
  bass.id = 2;
  bass.channel = 1;
  bass.kinds = {0xA000, 0xA007};
  EventWriter& b = bass.events;
  b.program(1, 33).controller(1, 7, 100);
  const uint8_t roots[] = {48, 45};
  for (uint8_t n : roots) b.note(1, n, 90, 4 * kBeat - 10).wait(4 * kBeat);
  b.end();
  // Drums: one bar played twice through a counted jump.
  TrackSpec drums;
  drums.number = 2;
  drums.id = 3;
  drums.channel = 9;
  drums.kinds = {0xA000, 0xA005};
  // Loop counter 0 feeds the counted jump below, which the comment above takes as two plays of the
  // bar.
  drums.loops[0] = 1;
  EventWriter& d = drums.events;
  d.controller(9, 7, 120);
  uint32_t bar = d.label();
  for (int beat = 0; beat < 4; ++beat) {
    // Each beat adds 30 + 30 ticks of hi-hat after an alternating kick (36) and snare (38), so the
    // bar is 240 ticks.
    d.note(9, beat % 2 == 0 ? 36 : 38, 110, 10);
    d.note(9, 42, 70, 10).wait(kBeat / 2);
    d.note(9, 42, 60, 10).wait(kBeat / 2);
  }
  d.counted_jump(bar, 0).end();
  song.tracks.push_back(std::move(melody));
  song.tracks.push_back(std::move(bass));
  song.tracks.push_back(std::move(drums));
  return song;
}

// A decaying tone or noise burst, 8-bit unsigned.
std::vector<uint8_t> tone(uint32_t rate, double hz, double seconds, bool noise, double decay) {
  // rate * seconds samples, for example 11025 * 0.25 = 2756.
  std::vector<uint8_t> out(size_t(rate * seconds));
  uint32_t lfsr = 0xACE1;
  for (size_t i = 0; i < out.size(); ++i) {
    double t = double(i) / rate;
    double env = std::exp(-decay * t);
    double v;
    if (noise) {
      // A shift register gives a pseudo-random low bit, turned into +1 or -1; hz is ignored for
      // noise.
      lfsr = (lfsr >> 1) ^ (-(lfsr & 1u) & 0xB400u);
      v = (lfsr & 1) ? 1.0 : -1.0;
    } else {
      double ph = t * hz;
      // The fundamental plus its second and third harmonics, with weights adding up to 1.0.
      v = 0.6 * std::sin(2 * M_PI * ph) + 0.3 * std::sin(4 * M_PI * ph) + 0.1 * std::sin(6 * M_PI * ph);
    }
    // Since env and |v| are at most 1, the values stay between 28 and 228 around the unsigned
    // midpoint of 128.
    out[i] = uint8_t(std::lround(128 + 100 * env * v));
  }
  return out;
}

}  // namespace

std::vector<uint8_t> demo_song() { return build_song(demo_spec()); }
uint16_t demo_song_rate() { return kDemoRate; }
// The last end of track: the melody's (8 beats); the drums' bar twice ends too.
uint32_t demo_song_ticks() { return 8 * kBeat; }

std::vector<uint8_t> demo_patch() {
  constexpr uint32_t rate = 11025;
  PatchSpec p;
  p.default_percussion = 38;
  p.default_program = 0;
  auto drum = [&](double hz, bool noise, double decay, double len, uint16_t pan) {
    PatchSample s;
    s.data = tone(rate, hz, len, noise, decay);
    s.rate = rate;
    s.format = 0x8000;  // unsigned 8-bit
    s.pan_or_root = pan;
    s.flags = 0x1000;   // plays to its end
    return s;
  };
  p.percussion = {{36, drum(60, false, 12, 0.25, 0x8000)},
                  {38, drum(0, true, 18, 0.2, 0x7000)},
                  {42, drum(0, true, 40, 0.08, 0x9000)}};
  auto voice = [&](uint16_t root, double decay) {
    PatchSample s;
    // Converts a note number to its equal-tempered frequency: 69 gives 440 Hz and 60 gives about
    // 261.6 Hz.
    double hz = 440.0 * std::pow(2.0, (int(root) - 69) / 12.0);
    s.data = tone(rate, hz, 1.0, false, decay);
    s.rate = rate;
    s.format = 0x8000;
    s.pan_or_root = root;
    return s;
  };
  // Program 33 is the one the demo bass track selects.
  p.melodic = {{0, {voice(48, 3), voice(60, 3), voice(72, 3)}}, {33, {voice(36, 2), voice(48, 2)}}};
  return build_patch(p);
}

}  // namespace zrb::images
