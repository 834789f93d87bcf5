// One mixing pass of an output driver, and the capture copy.
#include <cstring>

#include "zrb9505/driver.h"
#include "zrb9505/mixer.h"

namespace zrb {
namespace {

// Gives 1, 2 or 4 bytes per frame; any channel count other than 2 counts as mono.
uint32_t frame_bytes(const DigiSampleDesc& s) { return (s.bits == 16 ? 2 : 1) * (s.channels == 2 ? 2 : 1); }

// Drops a trailing partial frame: a 16-bit stereo sample of length 10 ends at byte 8.
const uint8_t* data_end(const DigiSampleDesc& s) {
  uint32_t fb = frame_bytes(s);
  return static_cast<const uint8_t*>(s.data) + (s.length - s.length % fb);
}

// The finished treatment: an MME driver notes the buffer that holds the
// sample's end and frees it when that buffer comes back; a DirectSound-kind
// driver frees it now.
void finished(Driver& d, DigiSampleDesc* s) {
  if (d.kind == Driver::kDirect) {
    free_sample(d, s);
    return;
  }
  // This runs on every pass while a finished sample stays in the list; once the sample is marked
  // REPORTED, the callback is skipped.
  if (!(s->flags & ZRB_SAMPLE_REPORTED) && s->internalCallback) s->internalCallback(s);
}

void mix_sample(Driver& d, DigiSampleDesc* s, int32_t* acc, int32_t* acc_end) {
  uint32_t pan = s->pan & 0xFFFF;
  int32_t left, right;
  // Pan 0x8000 takes separate volumes from the low and high halves. Any other pan splits the low
  // half, keeping the nearer side full. For example, volume 0x7FFF with pan 0x4000 gives left 2 x
  // ((0x7FFF x 0x7FFF) >> 16) = 0x7FFE and right 2 x ((0x7FFF x 0x4000) >> 16) = 0x3FFE.
  if (pan == 0x8000) {
    left = int32_t(s->volume & 0x7FFF);
    right = int32_t((s->volume >> 16) & 0x7FFF);
  } else {
    int32_t v = int16_t(s->volume & 0xFFFF);
    int32_t l = pan < 0x8000 ? 0x7FFF : int32_t(0xFFFF - pan);
    int32_t r = pan < 0x8000 ? int32_t(pan) : 0x7FFF;
    left = 2 * ((v * l) >> 16);
    right = 2 * ((v * r) >> 16);
  }
  // Volumes at or above 0x7FF0 count as full and use the unscaled loop; a master volume below that
  // forces scaling.
  bool scaling = left < 0x7FF0 || right < 0x7FF0;
  int32_t master = int32_t(master_volume.load(std::memory_order_relaxed));
  if (master < 0x7FF0) {
    scaling = true;
    left = mix::scale(left, master);
    right = mix::scale(right, master);
  }
  uint32_t fb = frame_bytes(*s);
  bool rate_conv = s->rate != d.format.rate;
  unsigned index = (s->format & ZRB_DATA_UNSIGNED ? 1 : 0) | (s->bits == 16 ? 2 : 0) |
                   (d.format.channels == 2 ? 4 : 0) | (s->channels == 2 ? 8 : 0) | (rate_conv ? 16 : 0) |
                   (scaling ? 32 : 0) | (s->format & ZRB_DATA_SWAPPED ? 64 : 0);
  mix::InnerLoop loop = mix::inner_loop(index);
  mix::Voice v{};
  v.left = left;
  v.right = right;
  if (rate_conv) {
    // Only the rate's low 16 bits count. For 22050 into 44100, step is 22050 x 65536 / 44100 =
    // 0x8000, so advance is 0 and frac is 0x80000000: half a data frame per output frame.
    uint32_t step = uint32_t(uint64_t(s->rate & 0xFFFF) * 65536 / d.format.rate);
    v.frac = (step & 0xFFFF) << 16;
    v.advance = (step >> 16) * fb;
    v.advance1 = v.advance + fb;
  }
  int32_t* a = acc;
  // A client's onEnd that keeps handing out empty data must not hold the pass.
  int idle_rounds = 0;
  for (;;) {
    if (!s->data) {
      s->flags |= ZRB_SAMPLE_FINISHED;
      return;
    }
    v.pos = static_cast<const uint8_t*>(s->position);
    v.end = data_end(*s);
    v.acc = a;
    v.acc_end = acc_end;
    loop(v);
    // A round that adds no frames counts as idle, and more than two idle rounds in a row end the
    // sample.
    idle_rounds = v.acc == a ? idle_rounds + 1 : 0;
    a = v.acc;
    s->position = v.pos;
    s->progress += uint32_t(a - acc);
    if (v.pos < v.end) return;  // the accumulator is full
    // Data with no whole frame would loop without end, so it finishes the sample while loops
    // remain.
    bool empty = v.end == static_cast<const uint8_t*>(s->data);
    if (idle_rounds > 2 || (empty && s->loops != 0)) {
      s->flags |= ZRB_SAMPLE_FINISHED;
      return;
    }
    // loops -1 repeats forever and a positive count repeats that many more times. At 0 the sample
    // ends unless onEnd, called with data set to null, supplies new data.
    if (s->loops == -1) {
      s->position = s->data;
    } else if (s->loops > 0) {
      --s->loops;
      s->position = s->data;
    } else {
      s->flags |= ZRB_SAMPLE_FINISHED;
      if (!s->onEnd) return;
      s->data = nullptr;
      s->onEnd(s);
      if (!s->data) return;
      s->flags &= ~ZRB_SAMPLE_FINISHED;
      s->position = s->data;
    }
    if (a >= acc_end) return;
  }
}

}  // namespace

// Every unfinished sample is mixed into a zeroed 32-bit accumulator, which is then converted into
// dst. next is read first because finished() may free the sample. Visiting at most kSampleSlots
// entries bounds a list that loops back on itself.
void mix_pass(Driver& d, uint8_t* dst, uint32_t bytes) {
  uint32_t value_bytes = d.format.bits / 8;
  uint32_t values = bytes / value_bytes;
  // Stereo keeps whole frames: 10 bytes of 16-bit stereo give 5 values, trimmed to 4, and the last
  // 2 bytes get silence.
  if (d.format.channels == 2) values &= ~1u;
  if (d.accum.size() < values) d.accum.resize(values);
  int32_t* acc = d.accum.data();
  std::memset(acc, 0, values * sizeof(int32_t));
  d.mixing = true;
  uint32_t counted = 0, mixed = 0;
  DigiSampleDesc* s = d.active;
  while (s && counted < kSampleSlots) {
    DigiSampleDesc* next = s->next;
    ++counted;
    if (s->flags & ZRB_SAMPLE_FINISHED) {
      finished(d, s);
    } else {
      ++mixed;
      mix_sample(d, s, acc, acc + values);
    }
    s = next;
  }
  d.counted_last_pass = counted;
  d.started_since_pass = 0;
  d.mixing = false;
  // Clipping is chosen only when more than one sample was mixed, because a single sample's values
  // already fit 16 bits.
  unsigned out = (d.format.bits == 16 ? 1 : 0) | (d.format.bits == 8 && (d.out_flags & 0x8000) ? 2 : 0) |
                 (d.format.channels == 2 ? 4 : 0) | (d.out_flags & 0x4000 ? 8 : 0) | (mixed > 1 ? 16 : 0);
  mix::output_loop(out)(acc, values, dst);
  uint32_t written = values * value_bytes;
  if (written < bytes) std::memset(dst + written, d.format.bits == 8 ? 0x80 : 0, bytes - written);
}

// Fills the active record buffers in list order from the captured bytes. When onEnd supplies a new
// buffer, that buffer keeps taking the rest of the input.
void capture_copy(Driver& d, const uint8_t* src, uint32_t bytes) {
  DigiSampleDesc* s = d.active;
  while (s && bytes > 0) {
    DigiSampleDesc* next = s->next;
    if (s->flags & ZRB_SAMPLE_FINISHED) {
      free_sample(d, s);
      s = next;
      continue;
    }
    // Record buffers are the client's writable memory given as sample data.
    auto* pos = const_cast<uint8_t*>(static_cast<const uint8_t*>(s->position));
    auto* end = static_cast<const uint8_t*>(s->data) + s->length;
    uint32_t n = uint32_t(end - pos) < bytes ? uint32_t(end - pos) : bytes;
    std::memcpy(pos, src, n);
    s->position = pos + n;
    s->progress += n;
    src += n;
    bytes -= n;
    // A buffer that still has room ends the copy; later buffers wait for the next input.
    if (pos + n < end) break;
    s->flags |= ZRB_SAMPLE_FINISHED;
    if (s->onEnd) {
      s->data = nullptr;
      s->onEnd(s);
      if (s->data && s->length > 0) {
        s->flags &= ~ZRB_SAMPLE_FINISHED;
        s->position = s->data;
        continue;
      }
    }
    free_sample(d, s);
    s = next;
  }
}

}  // namespace zrb
