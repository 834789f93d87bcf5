// The library's model of a sound device, the same on every back end: a queue
// of buffers that complete in order (output or capture), or a ring that plays
// in a loop with a moving play cursor. A back end only moves bytes: it calls
// render() for output or capture_in() for input, from whatever thread drives
// the device (the audio callback, a pacing thread, or a test's clock).
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

namespace zrb {

struct PcmFormat {
  uint32_t rate = 11025;
  uint32_t bits = 16;
  uint32_t channels = 2;
  uint32_t frame_bytes() const { return bits / 8 * channels; }
  uint32_t bytes_per_second() const { return rate * frame_bytes(); }
};

// One buffer handed to a queue device.
struct WaveHeader {
  uint8_t* data = nullptr;
  uint32_t bytes = 0;
  uint32_t index = 0;  // the driver's buffer number
  uint32_t used = 0;   // bytes played or recorded so far
};

class Device {
 public:
  enum Kind { kQueue, kRing, kCapture };
  // done is called for every completed buffer, in order, on the thread that
  // completed it and with no device lock held.
  Device(Kind kind, PcmFormat format, uint32_t ring_bytes, std::function<void(WaveHeader*)> done);

  Kind kind() const { return kind_; }
  const PcmFormat& format() const { return format_; }
  uint8_t silence() const { return format_.bits == 8 ? 0x80 : 0; }

  // Queue and capture kinds.
  void submit(WaveHeader* h);
  // Returns every queued buffer as completed (on the calling thread).
  void reset();
  void set_paused(bool paused);
  size_t queued();

  // Ring kind: the ring's size, the play cursor and writes into the ring.
  uint32_t ring_bytes() const { return ring_size_; }
  uint32_t play_position();
  void write_ring(uint32_t offset, const uint8_t* src, uint32_t n);

  // Driven by the back end.
  // render returns how many bytes came from buffers or the ring (the rest
  // of out is silence: an underrun).
  uint32_t render(uint8_t* out, uint32_t bytes);
  void capture_in(const uint8_t* in, uint32_t bytes);

 private:
  void complete(std::vector<WaveHeader*>& done);

  Kind kind_;
  PcmFormat format_;
  std::function<void(WaveHeader*)> done_;
  std::mutex mu_;
  std::deque<WaveHeader*> queue_;
  bool paused_ = false;
  std::vector<uint8_t> ring_;
  uint32_t ring_size_ = 0;
  uint32_t play_ = 0;
};

}  // namespace zrb
