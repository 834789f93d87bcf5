// Digital driver slots and the digital system. Every field below that the
// client's calls change and the mixing threads read is guarded by the
// driver's mutex (re-entrant, so sample callbacks may call back in).
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "zrb9505/backend.h"
#include "zrb9505/device.h"
#include "zrb9505/zrb9505.h"

namespace zrb {

constexpr uint32_t kDrivers = 2;
constexpr uint32_t kSampleSlots = 32;
constexpr uint32_t kStreamSlots = 32;
constexpr uint32_t kMaxBuffers = 64;
constexpr uint32_t kRingHeaders = 64;

// Stream slot flags.
constexpr uint32_t kStreamInUse = 1, kStreamAutostart = 2, kStreamKeep = 4, kStreamPaused = 8;

struct StreamSlot {
  uint32_t flags = 0;
  uint16_t sample = 0xFFFF;  // handle of the stream's current sample
  uint32_t queued = 0;
  DigiStreamBuffer* first = nullptr;
  DigiStreamBuffer* last = nullptr;
  uint32_t window = 0;
  DigiSampleDesc templ{};
  DigiBufferDoneCallback buffer_done = nullptr;
  DigiStreamDoneCallback stream_done = nullptr;
  uint32_t resume_offset = 0;  // where a paused buffer goes on
};

struct Driver {
  enum Kind { kMme, kCapture, kDirect };

  DigiDriverDesc desc{};  // first: zrbDIGIGetDriverPointer hands out its address
  uint32_t handle = 0;
  std::recursive_mutex mu;

  // Life cycle (changed under the system lock and mu).
  std::atomic<bool> started{false};
  bool released = false;
  bool stopping = false;
  uint32_t start_count = 0;
  uint32_t user_count = 0;
  uint32_t pause_count = 0;
  Kind kind = kMme;

  // Output format and the mixer's values.
  PcmFormat format;
  uint32_t out_flags = 0;  // 0x8000 unsigned 8-bit, 0x4000 right before left
  uint32_t buffer_bytes = 0;
  std::vector<int32_t> accum;
  DigiSampleDesc slots[kSampleSlots]{};
  DigiSampleDesc* active = nullptr;
  uint32_t counted_last_pass = 0;
  uint32_t started_since_pass = 0;
  bool mixing = false;

  // The device.
  std::unique_ptr<Device> device;
  std::unique_ptr<Connection> connection;

  // Queue kinds: buffers, their headers and the ring of completed headers.
  std::vector<std::vector<uint8_t>> buffers;
  std::vector<WaveHeader> headers;
  WaveHeader* done_ring[kRingHeaders]{};
  uint32_t ring_read = 0, ring_write = 0;
  uint32_t handed = 0, returned = 0;
  std::atomic<uint32_t> with_device{0};
  std::mutex wait_mu;  // with wait_cv: waits for buffers to come back
  std::condition_variable wait_cv;

  // Worker thread (serviceFlags bit 0).
  std::thread worker;
  std::mutex worker_mu;
  std::condition_variable worker_cv;
  bool worker_wake = false, worker_quit = false;

  // Ring kind.
  uint32_t last_write = 0;
  bool ring_quiet = true;     // the ring holds only silence
  uint32_t quiet_bytes = 0;   // silence written since the last sample ended
  uint16_t timer_event = 0xFFFF;
  std::vector<uint8_t> staging;

  StreamSlot streams[kStreamSlots];
};

Driver& driver(uint32_t handle);  // handle < kDrivers
// The started driver for a handle, or null (with the status in *code).
Driver* started_driver(uint32_t handle, uint32_t* code);

// The library-wide master volume (0..0x7FFF).
extern std::atomic<uint32_t> master_volume;

// Holds a driver's lock; when the outermost guard on this thread goes, the
// posts made meanwhile are delivered.
class DriverLock {
 public:
  explicit DriverLock(Driver& d);
  ~DriverLock();
  DriverLock(const DriverLock&) = delete;
  DriverLock& operator=(const DriverLock&) = delete;

 private:
  Driver& d_;
};

// Runs f(driver) on the started driver of a handle with its lock held, or
// returns started_driver's status.
template <typename F>
uint32_t with_started_driver(uint32_t handle, F f) {
  uint32_t code;
  Driver* d = started_driver(handle, &code);
  if (!d) return code;
  DriverLock lock(*d);
  return f(*d);
}

// Output service (output.cpp).
void start_output(Driver& d);         // mu held
void service(Driver& d);              // mu held: refill completed buffers
void on_buffer_done(Driver& d, WaveHeader* h);
void direct_pass(void* driver);       // timer event of a DirectSound-kind driver
void free_returned_samples(Driver& d);  // mu held
uint32_t open_device(Driver& d);      // no driver lock held
void close_device(Driver& d);         // no driver lock held
// Waits (no driver lock held) until no buffer is with the device: 0, or
// 0x120000 after the time-out.
uint32_t wait_buffers_back(Driver& d, uint32_t timeout_ms);

// Mixing (mixer.cpp): one pass into the accumulator and out into dst.
void mix_pass(Driver& d, uint8_t* dst, uint32_t bytes);
void capture_copy(Driver& d, const uint8_t* src, uint32_t bytes);

// Samples (samples.cpp).
DigiSampleDesc* find_sample(Driver& d, uint32_t handle);  // in use only
void unlink_sample(Driver& d, DigiSampleDesc* s);
void free_sample(Driver& d, DigiSampleDesc* s);  // unlink, flags 0x2000, onDone
uint32_t start_sample_locked(Driver& d, DigiSampleDesc* desc, uint16_t* handle);
void stop_all_locked(Driver& d);
// The next value of the library-wide handle counter (tests).
void set_next_sample_handle(uint32_t value);

}  // namespace zrb
