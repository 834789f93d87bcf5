// The digital percussion (0xA005) and melodic (0xA007) MIDI drivers, the
// pitch table and digital patch files.
#include "zrb9505/midi_digital.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>

#include "base/bytes.h"
#include "base/files.h"
#include "zrb9505/driver.h"
#include "zrb9505/midi_song.h"
#include "zrb9505/timer.h"

namespace zrb::midi {
namespace {

// Only the 19 characters are compared; the terminating zero is not.
constexpr char kPatchMagic[] = "QXV-DIGIPATCH102395";  // 19 characters
// Size limit passed to read_file when a patch file is loaded.
constexpr size_t kMaxPatchFile = 256u << 20;
// Size of each driver's voice ring and the upper bound for the voices parameter; as an entry
// number it means "no ring entry".
constexpr uint32_t kVoiceEntries = 32;
// on_sample_done uses the tag to ignore samples no digital MIDI driver started, and the low 16
// bits to find the driver.
constexpr uint32_t kSampleIdTag = 0x4D490000;  // sample ids: tag | MIDI driver handle

// One octave of 16.16 ratios on each side of unison, one entry per note step; PitchTable extends
// them over the whole table.
constexpr uint32_t kUp[12] = {65536, 69444, 73577, 77936, 82571, 87481, 92692, 98203, 104040, 110228, 116792, 123731};
constexpr uint32_t kDown[12] = {65536, 61865, 58396, 55114, 52020, 49101, 46346, 43740, 41285, 38968, 36788, 34722};

// Entries 73 to 95 come from kDown and kUp around 84. Entries 96 to 168 double the entry 12 below,
// and 72 down to 0 halve the entry 12 above: T[96] = 131072, T[72] = 32768, T[0] = 512.
struct PitchTable {
  uint32_t t[169];
  PitchTable() {
    for (int k = 0; k < 12; ++k) {
      t[84 + k] = kUp[k];
      t[84 - k] = kDown[k];
    }
    for (int i = 96; i <= 168; ++i) t[i] = 2 * t[i - 12];
    for (int i = 72; i >= 0; --i) t[i] = t[i + 12] / 2;
  }
};
// Built during static initialization; pitch_ratio is its only reader.
const PitchTable g_pitch;

// The library has two voice tables for all digital MIDI drivers.
bool g_table_taken[2] = {false, false};

// Samples that ended, by MIDI driver: filled by the mixer's callback (which
// runs under the output driver's lock, so it may only take this leaf lock)
// and drained by the MIDI driver under the timer lock.
std::mutex g_ended_mu;
// One list per driver handle, indexed by the low 16 bits of the sample id.
std::vector<uint32_t> g_ended[kDrivers];

// Queues the ended sample's handleCopy for its driver. Ids without the tag, or with a driver
// number of kDrivers or more, are ignored.
void on_sample_done(DigiSampleDesc* slot) {
  uint32_t driver = slot->id & 0xFFFF;
  if ((slot->id & 0xFFFF0000) != kSampleIdTag || driver >= kDrivers) return;
  std::lock_guard lock(g_ended_mu);
  g_ended[driver].push_back(slot->handleCopy);
}

// Owns a copy of its bytes, so it stays valid after file_ is cleared.
struct Sample {
  std::vector<uint8_t> data;
  // pan_or_root is the default pan for percussion and the root key for melodic samples.
  uint32_t flags = 0, rate = 0, channels = 1, format = 0, bits = 8, pan_or_root = 0;
};

// refs counts successful load calls: one for the patch file's default and one for each song track
// list that named it.
struct Instrument {
  uint32_t refs = 0;
  std::vector<Sample> samples;  // melodic: sorted by root key
};

// A ring entry; a handle of -1 marks it free.
struct Voice {
  int32_t handle = -1;
  uint8_t note = 0, velocity = 0, channel = 0;
  uint32_t instrument = 0;
};

// Kept per playing sample handle. It holds what retune needs (note, root, rate) and the
// instrument, so the sample can be stopped when its instrument unloads. entry is kVoiceEntries
// when the sample got no ring entry.
struct VoiceRecord {
  uint8_t note, root, channel, velocity;
  uint32_t rate;  // the sample's own rate
  uint32_t entry;
  uint32_t instrument;
};

// Per melodic channel: bend 64 is the centre, and a pan of 0x80 or more means no pan is applied.
struct ChannelState {
  uint8_t program = 0, volume = 127, bend = 64, range = 2, sustain = 0, pan = 0x80;
};

// Walks a track's events from its first delta and reports the programs
// changed to and the notes started. Stops at anything malformed.
void scan_track(const std::vector<uint8_t>& img, uint32_t pos, bool* programs, bool* notes) {
  // Running status is kept only for channel messages.
  uint8_t running = 0;
  // Stops after 2^20 events at most.
  for (uint32_t n = 0; n < (1u << 20); ++n) {
    uint32_t delta = 0;
    // Each event is preceded by its delta; a truncated delta, or a delta that ends the image,
    // stops the scan.
    if (!read_varlen(img, &pos, &delta) || pos >= img.size()) return;
    uint32_t at = pos;
    uint8_t st = img[pos];
    if (st & 0x80) {
      ++pos;
      if (st < 0xF0) running = st;
    } else if (running) {
      st = running;
    } else {
      return;
    }
    if (st < 0xF0) {
      // (st & 0xE0) == 0xC0 matches both C0 and D0, the one-byte messages.
      uint32_t k = (st & 0xE0) == 0xC0 ? 1 : 2;
      if (pos + k > img.size()) return;
      if ((st & 0xF0) == 0xC0) programs[img[pos] & 0x7F] = true;
      if ((st & 0xF0) == 0x90) notes[img[pos] & 0x7F] = true;
      pos += k;
      // Note-ons carry a varlen duration after the velocity, which is skipped here as in
      // handle_event.
      if ((st & 0xF0) == 0x90 && !read_varlen(img, &pos, &delta)) return;
      continue;
    }
    if (st == 0xF0) {
      if (pos + 4 > img.size()) return;
      // A SysEx is a 4-byte little-endian length followed by its data; the sum is taken in 64 bits
      // so a large length cannot wrap.
      uint64_t next = uint64_t(pos) + 4 + base::load_u32le(img.data() + pos);
      if (next > img.size()) return;
      pos = uint32_t(next);
    } else if (st == 0xFF) {
      // End of track (meta 2F) ends the scan.
      if (pos >= img.size() || img[pos] == 0x2F) return;
      ++pos;
      uint32_t len = 0;
      if (!read_varlen(img, &pos, &len) || uint64_t(pos) + len > img.size()) return;
      pos += len;
    } else if (st == 0xFE && uint64_t(at) + 8 <= img.size()) {
      uint8_t type = img[at + 1];
      uint64_t size = type == 0x10   ? uint64_t(base::load_u32le(img.data() + at + 4)) + 9
                      : type == 0x13 ? 12
                      : (type == 0x12 || type == 0x14) ? 4
                      : (type >= 0x11 && type <= 0x16) ? 8
                                                       : 0;
      if (!size || at + size > img.size()) return;
      pos = uint32_t(at + size);
    } else {
      return;
    }
  }
}

// Voices are tracked twice: in a ring of kVoiceEntries capped by limit_, and in records_ keyed by
// sample handle. Ended samples arrive through g_ended and are drained before each message.
class Digital : public DigitalPort {
 public:
  Digital(uint32_t handle, bool percussion) : handle_(handle), percussion_(percussion) {}
  // Stopping gives back the shared voice table and the patch file.
  ~Digital() override { stop(); }

  // The parameter must be MidiDigitalParams. Start returns 1 for a null parameter, an output
  // driver that is not started, or when both voice tables are taken.
  uint32_t start(const void* param) override {
    const auto* p = static_cast<const MidiDigitalParams*>(param);
    if (!p) return 1;
    uint32_t code = 0;
    if (!started_driver(p->output, &code)) return 1;
    int table = !g_table_taken[0] ? 0 : !g_table_taken[1] ? 1 : -1;
    if (table < 0) return 1;
    g_table_taken[table] = true;
    table_ = table;
    output_ = p->output;
    // 0 voices becomes 1, and 100 becomes 32.
    limit_ = std::clamp<uint32_t>(p->voices, 1, kVoiceEntries);
    // Adds 2 for percussion and 1 for melodic to the caller's flags; percussion tests bit 4 of the
    // result to skip velocity scaling.
    flags_ = uint32_t(p->flags) + (percussion_ ? 2 : 1);
    pan_ = 0x8000;  // unset
    volume_ = 127;
    clear_voices();
    {
      std::lock_guard lock(g_ended_mu);
      g_ended[handle_].clear();
    }
    return 0;
  }

  void stop() override {
    // table_ is -1 unless start succeeded, so a second stop does nothing.
    if (table_ < 0) return;
    stop_all_voices();
    release_patch_file();
    g_table_taken[table_] = false;
    table_ = -1;
  }

  // Keeps the voice table and the patch file; only voices and channel state are cleared.
  void reset() override {
    stop_all_voices();
    clear_voices();
    for (ChannelState& c : chan_) c = ChannelState{};
  }

  void send_data(const uint8_t*, uint32_t) override {}

  void send(uint8_t st, uint8_t d1, uint8_t d2, uint32_t) override {
    if (table_ < 0) return;
    // Ended samples free their ring entries first, so this message counts only live voices.
    drain_ended();
    uint8_t ch = st & 0x0F;
    uint8_t kind = st & 0xF0;
    if (percussion_)
      percussion(kind, ch, d1, d2);
    else
      melodic(kind, ch, d1, d2);
  }

  uint32_t set_patch_file(const char* name) override {
    if (!name) return status(kNullPointer);
    auto file = base::read_file(name, kMaxPatchFile);
    // Every check runs before release_patch_file, so a rejected file leaves the current patches in
    // place.
    if (!file || file->size() < kPatchHeader || std::memcmp(file->data(), kPatchMagic, 19) != 0)
      return status(kInvalidData);
    // The 4-byte offset of the 128-entry instrument table sits at byte 88 for percussion and byte
    // 84 for melodic.
    uint32_t table = base::load_u32le(file->data() + (percussion_ ? kPatchPercussionTable : kPatchMelodicTable));
    if (table == 0 || uint64_t(table) + 128 * 4 > file->size()) return status(kInvalidData);
    release_patch_file();
    file_ = std::move(*file);
    table_offset_ = table;
    // Bytes 76 and 80 name the default instruments; a value of 128 or more is never loaded.
    default_percussion_ = file_[kPatchDefaultPercussion];
    default_program_ = file_[kPatchDefaultProgram];
    cache_.assign(128, std::nullopt);
    has_patches_ = true;
    // The defaults stand in for anything a track asks for that is missing.
    uint32_t def = percussion_ ? default_percussion_ : default_program_;
    // This reference is held as long as the file is loaded, because unload skips default_loaded_.
    if (def < 128 && load(def)) default_loaded_ = def;
    return 0;
  }

  uint32_t release_patch_file() override {
    // Returns kBadHandle when no patch file is set.
    if (!has_patches_) return status(kBadHandle, handle_);
    stop_all_voices();
    cache_.clear();
    file_.clear();
    // Song lists are dropped with the cache, because their references went with it.
    songs_.clear();
    has_patches_ = false;
    default_loaded_ = 0xFF;
    return 0;
  }

  void load_track(uint32_t song, const std::vector<uint8_t>& image, uint32_t data) override {
    // For percussion, each note number played names an instrument; for melodic, each program
    // changed to does. songs_[song] gets one entry per successful load, so release_song gives back
    // exactly those references.
    if (!has_patches_) return;
    bool programs[128] = {}, notes[128] = {};
    scan_track(image, data, programs, notes);
    if (!percussion_) programs[0] = true;  // a channel starts on program 0
    const bool* used = percussion_ ? notes : programs;
    for (uint32_t i = 0; i < 128; ++i)
      if (used[i] && load(i)) songs_[song].push_back(i);
  }

  void release_song(uint32_t song) override {
    auto it = songs_.find(song);
    if (it == songs_.end()) return;
    for (uint32_t i : it->second) unload(i);
    songs_.erase(it);
  }

 private:
  // Loads instrument i (or adds a reference); false when there is none.
  bool load(uint32_t i) {
    // cache_ stays empty until a patch file is set, which makes every load fail.
    if (i >= 128 || cache_.empty()) return false;
    if (cache_[i]) {
      ++cache_[i]->refs;
      return true;
    }
    // Entry i of the table is the file offset of the instrument's first header; 0 means none.
    uint32_t at = base::load_u32le(file_.data() + table_offset_ + i * 4);
    if (at == 0) return false;
    Instrument ins;
    // Melodic instruments follow kInsNext through up to 16 headers, while percussion takes only
    // the first; a header that runs past the file ends the chain.
    for (uint32_t n = 0; at && n < kMaxSamplesPerInstrument; ++n) {
      if (uint64_t(at) + kInstrumentHeader > file_.size()) break;
      const uint8_t* h = file_.data() + at;
      Sample s;
      s.flags = base::load_u32le(h + kInsFlags);
      uint32_t data = base::load_u32le(h + kInsData), length = base::load_u32le(h + kInsLength);
      s.rate = base::load_u32le(h + kInsRate);
      s.channels = base::load_u16le(h + kInsChannels);
      s.format = base::load_u16le(h + kInsFormat);
      s.bits = base::load_u16le(h + kInsBits);
      s.pan_or_root = base::load_u16le(h + kInsPanOrRoot);
      // A sample with bad fields is skipped; the instrument fails only when no valid sample
      // remains.
      bool sane = (s.bits == 8 || s.bits == 16) && (s.channels == 1 || s.channels == 2) && s.rate >= 1 &&
                  s.rate <= 0xFFFF && length > 0 && uint64_t(data) + length <= file_.size();
      if (sane) {
        s.data.assign(file_.begin() + data, file_.begin() + data + length);
        ins.samples.push_back(std::move(s));
      }
      if (percussion_) break;
      at = base::load_u32le(h + kInsNext);
    }
    if (ins.samples.empty()) return false;
    // Sorted by root key, so note_on can take the last root at or below a note.
    std::sort(ins.samples.begin(), ins.samples.end(),
              [](const Sample& a, const Sample& b) { return a.pan_or_root < b.pan_or_root; });
    ins.refs = 1;
    cache_[i] = std::move(ins);
    return true;
  }

  void unload(uint32_t i) {
    if (i >= cache_.size() || !cache_[i] || --cache_[i]->refs > 0) return;
    if (i == default_loaded_) return;  // held by the patch file itself
    // Nothing may keep playing data that goes away.
    for (auto it = records_.begin(); it != records_.end();) {
      uint32_t h = it->first;
      bool uses = it->second.instrument == i;
      ++it;
      if (uses) stop_voice_by_handle(h);
    }
    cache_[i].reset();
  }

  const Instrument* instrument(uint32_t i) const {
    return i < cache_.size() && cache_[i] ? &*cache_[i] : nullptr;
  }

  // Voice table (a ring of 32 entries with a limit).
  void clear_voices() {
    for (Voice& v : voices_) v = Voice{};
    count_ = oldest_ = next_ = 0;
    records_.clear();
  }
  // Fails once count_ reaches limit_. Otherwise it takes the first free entry from next_ on,
  // wrapping: with next_ = 30 and entry 30 busy, it tries 31, 0, 1 and so on.
  bool add_voice(int32_t sample, uint8_t note, uint8_t vel, uint8_t ch, uint32_t ins, uint32_t* entry) {
    if (count_ >= limit_) return false;
    for (uint32_t k = 0; k < kVoiceEntries; ++k) {
      uint32_t e = (next_ + k) % kVoiceEntries;
      if (voices_[e].handle >= 0) continue;
      voices_[e] = Voice{sample, note, vel, ch, ins};
      next_ = (e + 1) % kVoiceEntries;
      ++count_;
      *entry = e;
      return true;
    }
    return false;
  }
  void remove_voice(uint32_t e) {
    if (voices_[e].handle < 0) return;
    voices_[e] = Voice{};
    --count_;
    if (e == oldest_) oldest_ = (e + 1) % kVoiceEntries;
  }
  // Removes the record and every ring entry holding h, then asks the output driver to stop the
  // sample.
  void stop_voice_by_handle(uint32_t h) {
    auto it = records_.find(h);
    uint32_t entry = it != records_.end() ? it->second.entry : kVoiceEntries;
    if (it != records_.end()) records_.erase(it);
    if (entry < kVoiceEntries && voices_[entry].handle == int32_t(h)) remove_voice(entry);
    for (uint32_t e = 0; e < kVoiceEntries; ++e)
      if (voices_[e].handle == int32_t(h)) remove_voice(e);
    zrbDIGIStopSample(output_, h);
  }
  // Handles come from both records_ and the ring, since a record may have no ring entry. The final
  // drain discards ends those stops queued.
  void stop_all_voices() {
    std::vector<uint32_t> handles;
    for (const auto& [h, r] : records_) handles.push_back(h);
    for (const Voice& v : voices_)
      if (v.handle >= 0) handles.push_back(uint32_t(v.handle));
    for (uint32_t h : handles) zrbDIGIStopSample(output_, h);
    clear_voices();
    drain_ended();
  }
  // The driver's list is swapped out under the leaf lock and processed without it, so the mixer's
  // callback waits only for the swap.
  void drain_ended() {
    std::vector<uint32_t> ended;
    {
      std::lock_guard lock(g_ended_mu);
      ended.swap(g_ended[handle_]);
    }
    for (uint32_t h : ended) {
      auto it = records_.find(h);
      if (it != records_.end()) records_.erase(it);
      for (uint32_t e = 0; e < kVoiceEntries; ++e)
        if (voices_[e].handle == int32_t(h)) remove_voice(e);
    }
  }

  // The id lets on_sample_done route the sample's end back to this driver. A missing pan is sent
  // as 0x8000. The handle is filled in only when the output driver starts the sample.
  uint32_t start_sample(const Sample& s, uint32_t volume, int32_t loops, uint32_t rate, std::optional<uint32_t> pan,
                        uint16_t* handle) {
    DigiSampleDesc d{};
    d.data = s.data.data();
    d.length = uint32_t(s.data.size());
    d.id = kSampleIdTag | handle_;
    d.volume = volume;
    d.loops = loops;
    d.rate = rate;
    d.bits = s.bits;
    d.channels = s.channels;
    d.format = s.format;
    d.pan = pan ? *pan : 0x8000;
    d.onDone = on_sample_done;
    return zrbDIGIStartSample(output_, &d, handle);
  }

  // Controllers 7, 10 and 123 set the level, set the pan and stop the channel. Note-ons and
  // note-offs choose the instrument by note number.
  void percussion(uint8_t kind, uint8_t ch, uint8_t note, uint8_t vel) {
    if (kind == 0xB0) {
      if (note == 7) {
        volume_ = vel;
        for (const Voice& v : voices_)
          if (v.handle >= 0) {
            // Velocity × level × 2 goes into both 16-bit halves: velocity 100 at level 127 gives
            // 25400.
            uint32_t x = uint32_t(v.velocity) * vel * 2;
            zrbDIGISetSampleVolume(output_, uint32_t(v.handle), x | x << 16);
          }
      } else if (note == 10) {
        pan_ = vel;
        for (const Voice& v : voices_)
          if (v.handle >= 0) zrbDIGISetPanLocation(output_, uint32_t(v.handle), uint32_t(vel) * 512);
      } else if (note == 123) {
        stop_channel(ch);
      }
      return;
    }
    if (kind != 0x90 && kind != 0x80) return;
    uint32_t ins = note;
    // A missing instrument falls back to the patch file's default percussion.
    if (!instrument(ins)) ins = default_percussion_;
    const Instrument* in = instrument(ins);
    if (!in) return;
    const Sample& s = in->samples[0];
    bool to_end = s.flags & kInsToEnd;
    if (kind == 0x80 || vel == 0) {
      if (!to_end) stop_matching(ch, ins);
      return;
    }
    // Unless the sample plays to its end, a new hit first stops an earlier hit of the same
    // instrument on this channel.
    if (!to_end) stop_matching(ch, ins);
    // When the ring is full, one voice of this channel is stopped. If there is none, add_voice
    // fails and the sample plays with no ring entry.
    if (count_ >= limit_) {
      for (const Voice& v : voices_)
        if (v.handle >= 0 && v.channel == ch) {
          stop_voice_by_handle(uint32_t(v.handle));
          break;
        }
    }
    uint32_t volume = 0x7FFF7FFF;
    if (!(flags_ & 4)) {
      // Level × velocity × 2, capped at 0x7FFF: 127 × 127 × 2 = 32258.
      uint32_t x = std::min<uint32_t>(volume_ * vel * 2, 0x7FFF);
      volume = x | x << 16;
    }
    std::optional<uint32_t> pan;
    // The channel pan is used when set; otherwise the sample's own pan, capped at 0xFFFF.
    if (!(pan_ & 0x8000)) pan = pan_ * 512;
    else pan = std::min<uint32_t>(s.pan_or_root, 0xFFFF);
    uint16_t h = 0;
    if (start_sample(s, volume, 0, s.rate, pan, &h) != 0) return;
    uint32_t entry = 0;
    // A sample that got no ring entry is still recorded, so it can be stopped later.
    if (add_voice(h, note, vel, ch, ins, &entry)) {
      records_[h] = VoiceRecord{note, 0, ch, vel, s.rate, entry, ins};
    } else {
      records_[h] = VoiceRecord{note, 0, ch, vel, s.rate, kVoiceEntries, ins};
    }
  }

  void stop_matching(uint8_t ch, uint32_t ins) {
    for (const Voice& v : voices_)
      if (v.handle >= 0 && v.channel == ch && v.instrument == ins) {
        stop_voice_by_handle(uint32_t(v.handle));
        return;
      }
  }
  void stop_channel(uint8_t ch) {
    for (const Voice& v : voices_)
      if (v.handle >= 0 && v.channel == ch) stop_voice_by_handle(uint32_t(v.handle));
  }

  // Recomputes the rate of every playing sample on the channel from its note, root and own rate
  // with the new bend and range.
  void retune(uint8_t ch) {
    for (auto& [h, r] : records_) {
      if (r.channel != ch) continue;
      int index = 84 + int(r.note) - int(r.root);
      zrbDIGISetSampleRate(output_, h, note_rate(r.rate, bent_ratio(index, chan_[ch].bend, chan_[ch].range)));
    }
  }

  void melodic(uint8_t kind, uint8_t ch, uint8_t d1, uint8_t d2) {
    ChannelState& c = chan_[ch];
    switch (kind) {
      case 0xC0:
        c.program = d1;
        return;
      case 0xE0:
        // Only the high data byte of the bend is kept, so 64 is the centre.
        c.bend = d2;
        retune(ch);
        return;
      case 0xB0:
        switch (d1) {
          case 7: c.volume = d2; return;
          case 10: c.pan = d2; return;
          case 64: c.sustain = d2; return;
          // The value is halved: 24 gives a range of 12.
          case 102: c.range = uint8_t(d2 / 2); return;
          case 121:
            c.volume = 127, c.bend = 64, c.range = 2, c.sustain = 0;
            retune(ch);
            return;
          default: return;
        }
      case 0x80:
        note_off(ch, d1);
        return;
      case 0x90:
        if (d2 == 0) {
          note_off(ch, d1);
          return;
        }
        note_on(ch, d1, d2);
        return;
      default:
        return;
    }
  }

  void note_off(uint8_t ch, uint8_t note) {
    // While sustain is held, note-offs are ignored; otherwise only the first matching record is
    // released.
    if (chan_[ch].sustain) return;
    for (auto& [h, r] : records_)
      if (r.channel == ch && r.note == note) {
        // Released: it ends at the end of its current pass.
        zrbDIGISetLoopCount(output_, h, 0);
        return;
      }
  }

  void note_on(uint8_t ch, uint8_t note, uint8_t vel) {
    ChannelState& c = chan_[ch];
    uint32_t prog = c.program;
    // An unloaded program falls back to the default program, and the channel switches to it.
    if (!instrument(prog)) {
      if (default_program_ == 0xFF) return;
      prog = default_program_;
      c.program = uint8_t(prog);
    }
    const Instrument* in = instrument(prog);
    if (!in) return;
    // The nearest root key at or below the note, else the nearest above.
    const Sample* s = nullptr;
    // With roots 36, 60 and 84, note 70 picks 60, and note 20 picks 36.
    for (const Sample& x : in->samples)
      if (x.pan_or_root <= note) s = &x;
    if (!s) s = &in->samples.front();
    uint8_t root = uint8_t(std::min<uint32_t>(s->pan_or_root, 127));
    // Index 84 is unison: note 72 on root 60 gives index 96, twice the sample's rate.
    int index = 84 + int(note) - int(root);
    uint32_t ratio = c.bend == 64 ? pitch_ratio(index) : bent_ratio(index, c.bend, c.range);
    std::optional<uint32_t> pan;
    if (c.pan < 0x80) pan = uint32_t(c.pan) * 512;
    // When the ring is full, the lowest-numbered busy entry is stopped.
    if (count_ >= limit_) {
      for (uint32_t e = 0; e < kVoiceEntries; ++e)
        if (voices_[e].handle >= 0) {
          stop_voice_by_handle(uint32_t(voices_[e].handle));
          break;
        }
    }
    uint16_t h = 0;
    // Sustaining samples loop until note_off sets their loop count to 0.
    int32_t loops = (s->flags & kInsSustain) ? -1 : 0;
    // Only a sample that started gets a voice.
    if (start_sample(*s, 0x20002000, loops, note_rate(s->rate, ratio), pan, &h) != 0) return;
    uint32_t entry = kVoiceEntries;
    add_voice(h, note, vel, ch, prog, &entry);
    // The record is kept even without a ring entry, so retune and note_off still reach the sample.
    records_[h] = VoiceRecord{note, root, ch, vel, s->rate, entry, prog};
  }

  uint32_t handle_;
  bool percussion_;
  int table_ = -1;
  uint32_t output_ = 0, limit_ = 32, flags_ = 0, pan_ = 0x8000, volume_ = 127;
  Voice voices_[kVoiceEntries];
  uint32_t count_ = 0, oldest_ = 0, next_ = 0;
  std::map<uint32_t, VoiceRecord> records_;  // by sample handle
  ChannelState chan_[16];
  // Patches.
  bool has_patches_ = false;
  std::vector<uint8_t> file_;
  uint32_t table_offset_ = 0;
  uint8_t default_percussion_ = 0xFF, default_program_ = 0xFF;
  uint32_t default_loaded_ = 0xFF;
  std::vector<std::optional<Instrument>> cache_;
  // Per song handle, the instrument numbers load_track took references on.
  std::map<uint32_t, std::vector<uint32_t>> songs_;
};

// Returns null with *code set by live_driver, or with kNotMme when the driver is not digital.
Digital* digital_of(uint32_t driver, uint32_t* code) {
  DriverSlot* d = live_driver(driver, code);
  if (!d) return nullptr;
  DigitalPort* p = d->port->digital();
  if (!p) *code = status(kNotMme, driver & 0xFFFF);
  return static_cast<Digital*>(p);
}

}  // namespace

// Out-of-range indexes clamp: -5 reads T[0], and 200 reads T[168].
uint32_t pitch_ratio(int index) { return g_pitch.t[std::clamp(index, 0, 168)]; }

// Each note step covers 64 / range bend units, and the remainder interpolates toward the next
// step. With range 2 (step 32) and i = 84: bend 96 gives T(85) = 69444, and bend 32 gives T(83) =
// 61865.
uint32_t bent_ratio(int i, uint32_t bend, uint32_t range) {
  // A range of 0 leaves no step: it counts as 1.
  int64_t r = std::clamp<uint32_t>(range, 1, 64);
  int64_t step = 64 / r;
  int64_t b = std::min<uint32_t>(bend, 127);
  auto T = [](int64_t k) { return int64_t(pitch_ratio(int(std::clamp<int64_t>(k, 0, 168)))); };
  int64_t R;
  if (b >= 64) {
    int64_t s = (b - 64) / step;
    R = T(i) + (T(i + s) - T(i)) + ((b - 64) - s * step) * ((T(i + s + 1) - T(i + s)) / step);
  } else {
    int64_t s = (64 - b) / step;
    R = T(i) - (T(i) - T(i - s)) - ((64 - b) - s * step) * ((T(i - s) - T(i - s - 1)) / step);
  }
  return uint32_t(std::clamp<int64_t>(R, 1, 0xFFFFFFFF));
}

uint32_t note_rate(uint32_t sample_rate, uint32_t ratio) {
  // 22050 × 131072 >> 16 = 44100; a result of 88200 clamps to 65535.
  uint64_t r = (uint64_t(sample_rate) * ratio) >> 16;
  return uint32_t(std::clamp<uint64_t>(r, 1, 0xFFFF));
}

std::unique_ptr<Port> make_digital_port(uint32_t handle, bool percussion) {
  return std::make_unique<Digital>(handle, percussion);
}

// prepare_tracks calls this with the song handle to give back references taken on an earlier run.
void release_song_instruments(uint32_t song) {
  for (uint32_t h = 0; h < kDrivers; ++h) {
    DriverSlot& d = driver_slot(h);
    if (d.used && d.port)
      if (DigitalPort* p = d.port->digital()) p->release_song(song);
  }
}

}  // namespace zrb::midi

using namespace zrb;
using namespace zrb::midi;

extern "C" uint32_t zrbMIDISetDigitalPatchFile(uint32_t driver, const char* file) {
  // The timer lock orders patch changes with song ticks, which send messages and drain ends under
  // it.
  auto lock = timer::lock();
  uint32_t code = 0;
  Digital* d = digital_of(driver, &code);
  if (!d) return code;
  return d->set_patch_file(file);
}

extern "C" uint32_t zrbMIDIReleaseDigitalPatchFile(uint32_t driver) {
  auto lock = timer::lock();
  uint32_t code = 0;
  Digital* d = digital_of(driver, &code);
  if (!d) return code;
  return d->release_patch_file();
}
