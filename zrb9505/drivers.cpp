// The digital system, detection and the driver life cycle.
#include <cstring>

#include "base/text.h"
#include "zrb9505/driver.h"
#include "zrb9505/host.h"
#include "zrb9505/status.h"

namespace zrb {

// Full scale, the top of the 0..0x7FFF range.
std::atomic<uint32_t> master_volume{0x7FFF};

namespace {

// How long zrbDIGIReleaseDriver with flag 0x1000 waits for queued buffers to come back; on
// time-out it still closes the device and returns wait_buffers_back's 0x120000.
constexpr uint32_t kDrainTimeoutMs = 5000;
// Counts this thread's live DriverLock guards over all drivers, so posts wait until the outermost
// guard on the thread goes, even when two drivers are locked.
thread_local int t_lock_depth = 0;

// detect_device is the next device number to describe, or 0xFFFF once the mapper entry has been
// handed out.
struct System {
  std::recursive_mutex mu;  // life cycle: taken before any driver lock
  bool started = false;
  uint32_t flags = 0;
  bool detecting = false;
  uint32_t detect_flags = 0;
  uint32_t detect_device = 0;
  bool mapper_done = false;
};

// Allocated once and never destroyed, so it is still usable while static objects are torn down at
// exit.
System& sys() {
  static System* s = new System;
  return *s;
}

// Each slot's handle equals its index, which is what zrbDIGIInitDriver hands back.
Driver* g_drivers() {
  static Driver* d = [] {
    Driver* all = new Driver[kDrivers];
    for (uint32_t i = 0; i < kDrivers; ++i) all[i].handle = i;
    return all;
  }();
  return d;
}

// Every standard format: 1M08 .. 4S16.
constexpr uint32_t kAllFormats = 0xFFF;

// Four bits per rate (11K, 22K, 44K), each group ordered M08, S08, M16, S16. Bit 6 gives rate 1
// and kind 2, so 16BIT | MONO | 22K.
uint16_t caps_of(uint32_t formats) {
  uint16_t caps = 0;
  for (uint32_t bit = 0; bit < 12; ++bit) {
    if (!(formats & (1u << bit))) continue;
    uint32_t rate = bit / 4, kind = bit % 4;  // kind: M08, S08, M16, S16
    caps |= (kind < 2) ? ZRB_CAP_8BIT : ZRB_CAP_16BIT;
    caps |= (kind % 2 == 0) ? ZRB_CAP_MONO : ZRB_CAP_STEREO;
    caps |= rate == 0 ? ZRB_CAP_11K : rate == 1 ? ZRB_CAP_22K : ZRB_CAP_44K;
  }
  return caps;
}

// Full duplex: an output of 16-bit stereo 22050 Hz and a capture of 8-bit
// mono 11025 Hz open at the same time.
bool full_duplex(Backend& b) {
  // c1 is still held while the capture is probed, so both devices must be open at once; both go
  // when the function returns.
  auto ignore = [](WaveHeader*) {};
  Device out(Device::kQueue, PcmFormat{22050, 16, 2}, 0, ignore);
  Device in(Device::kCapture, PcmFormat{11025, 8, 1}, 0, ignore);
  auto c1 = b.probe(&out);
  if (!c1) return false;
  auto c2 = b.probe(&in);
  return c2 != nullptr;
}

void describe(DigiDriverDesc* desc, Backend& b, uint16_t device_id, bool duplex_test) {
  // Zeroed first, so a back end without capture leaves every in* field and type at 0.
  std::memset(desc, 0, sizeof *desc);
  bool capture = b.has_capture();
  desc->outMid = 0;
  desc->outPid = b.product_id();
  desc->outVersion = 0x0100;
  base::copy_text(desc->outName, b.output_name());
  desc->outFormats = kAllFormats;
  desc->caps = caps_of(kAllFormats);
  desc->outSupport = 0x20;  // sample-accurate position
  if (capture) {
    desc->inMid = 0;
    desc->inPid = b.product_id();
    desc->inVersion = 0x0100;
    base::copy_text(desc->inName, b.capture_name());
    desc->inFormats = kAllFormats;
    desc->type = caps_of(kAllFormats);
    // Probed only when there is a capture side and the caller asked for it.
    if (duplex_test && full_duplex(b)) desc->caps |= ZRB_CAP_DUPLEX;
  }
  // Format 0 has no rate bits, so bytes_of_format rejects it; the client must choose a format
  // before zrbDIGIInitDriver.
  desc->format = 0;
  desc->deviceId = device_id;
}

// The back end offers one output device; the mapper stands for it too.
uint32_t detect_current(DigiDriverDesc* desc) {
  System& s = sys();
  Backend& b = backend();
  bool direct = s.detect_flags & 2;
  if (s.detect_device >= 1 || !b.has_output()) {
    // The mapper stands for the back end's device, so it needs one too.
    if (!(s.detect_flags & 1) || s.mapper_done || !b.has_output()) return status(kNoDriver);
    describe(desc, b, 0xFFFF, !direct);
    s.mapper_done = true;
    s.detect_device = 0xFFFF;
    return 0;
  }
  describe(desc, b, uint16_t(s.detect_device), !direct);
  ++s.detect_device;
  return 0;
}

// Bits 0x70 pick the rate, 0x0C the channels, 0x03 the sample size. The result is bytes per buffer
// unit, proportional to the rate. For 0x1A: rate 0x10, stereo, 16-bit gives 1*2*2 = 4. Any other
// bit value returns 0, which zrbDIGIInitDriver turns into kInvalidData.
uint32_t bytes_of_format(uint16_t format, PcmFormat& f) {
  uint32_t rate = format & 0x70, size = format & 0x03, ch = format & 0x0C;
  if (rate != 0x10 && rate != 0x20 && rate != 0x40) return 0;
  if (size != 1 && size != 2) return 0;
  if (ch != 4 && ch != 8) return 0;
  f.rate = rate == 0x10 ? 11025 : rate == 0x20 ? 22050 : 44100;
  f.bits = size == 1 ? 8 : 16;
  f.channels = ch == 4 ? 1 : 2;
  return (rate >> 4) * (f.bits / 8) * f.channels;
}

// Leaves the device, buffers and life-cycle counts alone; only the sample and stream tables, pass
// counters and pauses go.
void clear_driver_state(Driver& d) {
  d.active = nullptr;
  for (DigiSampleDesc& s : d.slots) s = DigiSampleDesc{};
  for (StreamSlot& st : d.streams) st = StreamSlot{};
  d.counted_last_pass = d.started_since_pass = 0;
  d.pause_count = 0;
}

// Stops a started driver completely (system lock held, driver lock not).
void stop_driver(Driver& d) {
  {
    // stopping is raised under the lock before close_device, which must run with no driver lock
    // held, and is lowered only after the buffers are cleared.
    DriverLock lock(d);
    d.stopping = true;
  }
  close_device(d);
  // The slot ends unstarted with zero counts, so zrbDIGIInitDriver may reuse it.
  DriverLock lock(d);
  d.buffers.clear();
  d.headers.clear();
  d.accum.clear();
  clear_driver_state(d);
  d.started = false;
  d.released = false;
  d.stopping = false;
  d.start_count = d.user_count = 0;
}

}  // namespace

// No bounds check: callers keep handle below kDrivers.
Driver& driver(uint32_t handle) {
  return g_drivers()[handle];
}

Driver* started_driver(uint32_t handle, uint32_t* code) {
  // Only the low 16 bits count, so 0x10001 is handle 1.
  handle &= 0xFFFF;
  if (handle >= kDrivers) {
    *code = status(kDriverNotInit, handle);
    return nullptr;
  }
  Driver& d = driver(handle);
  if (!d.started) {
    *code = status(kDriverNotInit, handle);
    return nullptr;
  }
  *code = 0;
  return &d;
}

DriverLock::DriverLock(Driver& d) : d_(d) {
  d_.mu.lock();
  ++t_lock_depth;
}

// Unlocking before the flush means the post hook runs without this driver's mutex held.
DriverLock::~DriverLock() {
  d_.mu.unlock();
  if (--t_lock_depth == 0) flush_posts();
}

}  // namespace zrb

using namespace zrb;

// Fails with kAlreadyInit on a second call without zrbDIGIUnInitSystem in between.
extern "C" uint32_t zrbDIGIInitSystem(uint32_t flags, uint32_t) {
  System& s = sys();
  std::lock_guard lock(s.mu);
  if (s.started) return status(kAlreadyInit);
  for (uint32_t i = 0; i < kDrivers; ++i) {
    Driver& d = driver(i);
    DriverLock dl(d);
    clear_driver_state(d);
  }
  s.flags = flags;
  s.started = true;
  return 0;
}

extern "C" uint32_t zrbDIGIUnInitSystem() {
  System& s = sys();
  std::lock_guard lock(s.mu);
  if (!s.started) return status(kNotInit);
  // Every driver stops fully, however often it was started.
  for (uint32_t i = 0; i < kDrivers; ++i)
    if (driver(i).started) stop_driver(driver(i));
  s.started = false;
  return 0;
}

extern "C" uint32_t zrbDIGIDetectInit(uint32_t flags, uint32_t) {
  System& s = sys();
  std::lock_guard lock(s.mu);
  // Detection is separate from the digital system and needs no zrbDIGIInitSystem.
  if (s.detecting) return status(kAlreadyInit);
  s.detecting = true;
  s.detect_flags = flags;
  s.detect_device = 0;
  s.mapper_done = false;
  return 0;
}

extern "C" uint32_t zrbDIGIDetectUnInit() {
  System& s = sys();
  std::lock_guard lock(s.mu);
  if (!s.detecting) return status(kNotInit);
  s.detecting = false;
  return 0;
}

extern "C" uint32_t zrbDIGIDetectFindFirst(DigiDriverDesc* desc) {
  System& s = sys();
  std::lock_guard lock(s.mu);
  if (!s.detecting) return status(kNotInit);
  if (!desc) return status(kNullPointer);
  s.detect_device = 0;
  s.mapper_done = false;
  // Flag bit 1 limits detection to the back end's device and requires it to be usable.
  if ((s.detect_flags & 2) && !backend().usable()) return status(kNoDriver);
  return detect_current(desc);
}

extern "C" uint32_t zrbDIGIDetectFindNext(DigiDriverDesc* desc) {
  System& s = sys();
  std::lock_guard lock(s.mu);
  if (!s.detecting) return status(kNotInit);
  if (!desc) return status(kNullPointer);
  // With flag bit 1 there is only one entry; 0xFFFF means the mapper was the last.
  if ((s.detect_flags & 2) || s.detect_device == 0xFFFF) return status(kNoDriver);
  return detect_current(desc);
}

extern "C" uint32_t zrbDIGIInitDriver(DigiDriverDesc* desc, uint16_t* handle) {
  System& s = sys();
  std::lock_guard lock(s.mu);
  if (!s.started) return status(kNotInit);
  if (!desc) return status(kNullPointer);
  if (!handle) return status(kNullPointer, 1);
  if (desc->notifyWindow != 0 && !is_window(desc->notifyWindow)) return status(kBadWindow, desc->notifyWindow);
  for (uint32_t i = 0; i < kDrivers; ++i) {
    Driver& d = driver(i);
    // A started driver with the same deviceId and type is shared: the same handle comes back and
    // both counts grow, but only if the format matches too.
    if (!d.started || d.desc.deviceId != desc->deviceId || d.desc.type != desc->type) continue;
    if (d.desc.format != desc->format) return status(kBadFormat);
    DriverLock dl(d);
    ++d.user_count;
    ++d.start_count;
    *handle = uint16_t(i);
    return 0;
  }
  uint32_t slot = kDrivers;
  for (uint32_t i = 0; i < kDrivers; ++i)
    if (!driver(i).started) {
      slot = i;
      break;
    }
  // Both slots started with other devices or types.
  if (slot == kDrivers) return status(kNoHandles);
  // Formats, buffer counts and rates are checked before anything opens.
  PcmFormat f;
  uint32_t factor = bytes_of_format(desc->format, f);
  // Any type without ZRB_TYPE_MME is the direct kind, which needs a service rate of 1..1000. Queue
  // kinds need 1 <= buffersQueued <= bufferCount <= kMaxBuffers.
  bool direct = !(desc->type & ZRB_TYPE_MME);
  if (factor == 0 || desc->bufferUnit == 0) return status(kInvalidData);
  if (direct) {
    if (desc->serviceRate == 0 || desc->serviceRate > 1000) return status(kInvalidData);
  } else if (desc->bufferCount < 1 || desc->bufferCount > kMaxBuffers || desc->buffersQueued < 1 ||
             desc->buffersQueued > desc->bufferCount) {
    return status(kInvalidData);
  }
  Driver& d = driver(slot);
  {
    DriverLock dl(d);
    d.desc = *desc;
    d.kind = direct ? Driver::kDirect : (desc->type & ZRB_TYPE_CAPTURE) ? Driver::kCapture : Driver::kMme;
    d.format = f;
    d.out_flags = f.bits == 8 ? 0x8000 : 0;
    // Format 0x1A with bufferUnit 512 gives 512 * 4 = 2048 bytes.
    d.buffer_bytes = desc->bufferUnit * factor;
    clear_driver_state(d);
    d.released = d.stopping = false;
  }
  // On failure started stays false, so the slot remains free for another try.
  uint32_t rc = open_device(d);
  if (rc != 0) {
    DriverLock dl(d);
    d.buffers.clear();
    d.headers.clear();
    return rc;
  }
  DriverLock dl(d);
  // Set only once the device is open, so started_driver refuses the handle until then.
  d.started = true;
  d.start_count = d.user_count = 1;
  *handle = uint16_t(slot);
  return 0;
}

extern "C" uint32_t zrbDIGIUnInitDriver(uint32_t handle) {
  System& s = sys();
  std::lock_guard lock(s.mu);
  handle &= 0xFFFF;
  if (!s.started) return status(kNotInit);
  if (handle >= kDrivers) return status(kBadHandle, handle);
  Driver& d = driver(handle);
  if (!d.started) return status(kDriverNotInit);
  {
    DriverLock dl(d);
    // Each zrbDIGIInitDriver adds to start_count; only the last zrbDIGIUnInitDriver stops the
    // driver.
    if (--d.start_count > 0) {
      if (d.user_count > 0) --d.user_count;
      return 0;
    }
  }
  stop_driver(d);
  return 0;
}

extern "C" uint32_t zrbDIGIReleaseDriver(uint32_t handle, uint32_t flags) {
  System& s = sys();
  std::lock_guard lock(s.mu);
  handle &= 0xFFFF;
  if (handle >= kDrivers) return status(kBadHandle, handle);
  Driver& d = driver(handle);
  if (!d.started) return status(kDriverNotInit, handle);
  {
    DriverLock dl(d);
    if (d.released) return 0;
    // With other users the device stays open: this caller is only marked released and one user
    // dropped. Only a sole user closes the device.
    if (d.user_count != 1) {
      d.released = true;
      if (d.user_count > 0) --d.user_count;
      return 0;
    }
    d.stopping = true;  // no refills while the device drains or closes
  }
  uint32_t rc = 0;
  // Flag 0x1000 drains queue kinds before closing, with no driver lock held so buffers can come
  // back.
  if (d.kind != Driver::kDirect && (flags & 0x1000)) rc = wait_buffers_back(d, kDrainTimeoutMs);
  close_device(d);
  DriverLock dl(d);
  d.stopping = false;
  d.released = true;
  --d.user_count;
  return rc;
}

extern "C" uint32_t zrbDIGIAcquireDriver(uint32_t handle) {
  System& s = sys();
  std::lock_guard lock(s.mu);
  handle &= 0xFFFF;
  if (handle >= kDrivers) return status(kBadHandle, handle);
  Driver& d = driver(handle);
  if (!d.started) return status(kDriverNotInit, handle);
  {
    DriverLock dl(d);
    // Not released: nothing to do. If users remain the device was never closed, so only the counts
    // change.
    if (!d.released) return 0;
    if (d.user_count != 0) {
      d.released = false;
      ++d.user_count;
      return 0;
    }
  }
  uint32_t rc = open_device(d);
  // On failure the driver stays released.
  if (rc != 0) return rc;
  DriverLock dl(d);
  d.released = false;
  ++d.user_count;
  // Queue output is restarted here only when samples are active; the direct kind is driven by its
  // timer event.
  if (d.kind != Driver::kDirect && d.active) start_output(d);
  return 0;
}

extern "C" uint32_t zrbDIGIPauseOutput(uint32_t handle) {
  handle &= 0xFFFF;
  if (handle >= kDrivers) return status(kBadHandle, handle);
  return with_started_driver(handle, [](Driver& d) {
    // Pauses nest: two pauses need two resumes, and extra resumes stop at zero.
    ++d.pause_count;
    return 0u;
  });
}

extern "C" uint32_t zrbDIGIResumeOutput(uint32_t handle) {
  handle &= 0xFFFF;
  if (handle >= kDrivers) return status(kBadHandle, handle);
  return with_started_driver(handle, [](Driver& d) {
    if (d.pause_count > 0) --d.pause_count;
    return 0u;
  });
}

extern "C" uint32_t zrbDIGISetActiveWindow(uint32_t handle, uint32_t window) {
  // The window is stored without the is_window check zrbDIGIInitDriver makes.
  return with_started_driver(handle, [&](Driver& d) {
    d.desc.notifyWindow = window;
    return 0u;
  });
}

extern "C" uint32_t zrbDIGIUserService(uint32_t handle) {
  uint32_t code;
  Driver* d = started_driver(handle, &code);
  if (!d || d->kind == Driver::kDirect) return status(kDriverNotInit, handle);
  // With serviceFlags bit 0 the worker thread services the driver, so the client's call does
  // nothing.
  if (d->desc.serviceFlags & 1) return 0;
  // A failed try means another thread is inside the driver. The mutex is recursive, so a holder on
  // this thread succeeds. The probe's lock is dropped and DriverLock retaken so posts flush on
  // exit.
  std::unique_lock lk(d->mu, std::try_to_lock);
  if (!lk.owns_lock()) return 0;  // a pass is under way
  lk.unlock();
  DriverLock dl(*d);
  if (!d->device || d->released) return status(kWaveOutWrite);
  service(*d);
  return 0;
}

extern "C" uint32_t zrbDIGISetBufferSkip(uint32_t handle, uint32_t count) {
  System& s = sys();
  std::lock_guard lock(s.mu);
  uint32_t code;
  Driver* d = started_driver(handle, &code);
  if (!d) return code;
  if (d->kind != Driver::kMme) return status(kNotMme, handle);
  count &= 0xFFFF;
  // count must lie between 1 and bufferCount.
  if (count < 1 || count > d->desc.bufferCount) return status(kInvalidData);
  {
    DriverLock dl(*d);
    stop_all_locked(*d);
    // Two short passes let the stopped samples report their end.
    if (!d->buffers.empty()) {
      uint32_t n = std::min<uint32_t>(256, d->buffer_bytes);
      mix_pass(*d, d->buffers[0].data(), n);
      mix_pass(*d, d->buffers[0].data(), n);
    }
    // reset hands every queued buffer back as completed on this thread; moving ring_read to
    // ring_write then drops the completed headers waiting in done_ring.
    if (d->device) d->device->reset();
    d->ring_read = d->ring_write;
    d->desc.buffersQueued = uint16_t(count);
  }
  return 0;
}

extern "C" DigiDriverDesc* zrbDIGIGetDriverPointer(uint32_t handle) {
  handle &= 0xFFFF;
  if (handle >= kDrivers) return nullptr;
  // desc is Driver's first member. The address stays valid even for an unstarted slot, and the
  // client's writes go straight into the driver's description.
  return &driver(handle).desc;
}
