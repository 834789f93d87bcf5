// Sample slots, handles and the sample exports.
#include <cstring>
#include <utility>

#include "zrb9505/driver.h"
#include "zrb9505/host.h"
#include "zrb9505/status.h"

namespace zrb {
namespace {

// The status bits the library manages itself: start_sample_locked clears them in its copy of the
// caller's descriptor and keeps the caller's other bits.
constexpr uint32_t kLibraryFlags =
    ZRB_SAMPLE_IN_USE | ZRB_SAMPLE_FINISHED | ZRB_SAMPLE_FREE | ZRB_SAMPLE_REPORTED | ZRB_SAMPLE_STOPPED;

// One counter shared by every driver; it is masked to 16 bits when used, so it wraps to 0 after
// 0xFFFF. set_next_sample_handle overwrites it.
std::atomic<uint32_t> g_next_handle{0x400};

bool handle_taken(Driver& d, uint32_t h) {
  for (const DigiSampleDesc& s : d.slots)
    if ((s.flags & ZRB_SAMPLE_IN_USE) && s.handleCopy == h) return true;
  return false;
}

// 0xFFFF and 23 mean "no sample" to clients, and a handle still held by a
// playing sample would make look-ups ambiguous: none of them is handed out.
uint32_t next_handle(Driver& d) {
  for (;;) {
    // fetch_add gives concurrent callers distinct counter values; rejected values are skipped. For
    // example, a counter at 0xFFFF yields 0xFFFF, which is refused, and the next turn yields
    // 0x10000 & 0xFFFF = 0.
    uint32_t h = g_next_handle.fetch_add(1) & 0xFFFF;
    if (h != 0xFFFF && h != 23 && !handle_taken(d, h)) return h;
  }
}

void post_sample(DigiSampleDesc* s, uint32_t what) {
  if (s->driver >= kDrivers) return;
  // The handle goes in the high 16 bits and the event code in the low 16 bits of the message
  // argument.
  post(driver(s->driver).desc.notifyWindow, ZRB_WM_NOTIFY, ZRB_MSG_SAMPLE, intptr_t((s->handle << 16) | what));
}

void default_on_end(DigiSampleDesc* s) { post_sample(s, ZRB_SAMPLE_ENDED); }
void default_on_done(DigiSampleDesc* s) { post_sample(s, ZRB_SAMPLE_FREED); }
void default_reserved(DigiSampleDesc* s) { post_sample(s, 0x1000); }

// Notes the buffer that will hold the sample's last sound.
void report_end(DigiSampleDesc* s) {
  if (s->driver >= kDrivers) return;
  // Installed as every sample's internalCallback; it stores the driver's current handed count as
  // the index of the sample's last buffer, replacing the -1 set at start.
  s->lastBuffer = int32_t(driver(s->driver).handed);
  s->flags |= ZRB_SAMPLE_REPORTED;
}

// A capture driver accepts any format as long as there is data. Playback needs 8 or 16 bits, mono
// or stereo, and a rate from 1 to 65535. That also keeps the frame size used in
// start_sample_locked nonzero.
bool format_ok(const Driver& d, const DigiSampleDesc& s) {
  if (!s.data) return false;
  if (d.kind == Driver::kCapture) return true;
  return (s.bits == 8 || s.bits == 16) && (s.channels == 1 || s.channels == 2) && s.rate >= 1 && s.rate <= 0xFFFF;
}

// Unlike find_sample, this also matches freed slots: free_sample keeps handleCopy, so a finished
// sample's handle still resolves until its slot is reused.
DigiSampleDesc* find_any(Driver& d, uint32_t handle) {
  for (DigiSampleDesc& s : d.slots)
    if (s.handleCopy == handle && (s.flags & (ZRB_SAMPLE_IN_USE | ZRB_SAMPLE_FREE))) return &s;
  return nullptr;
}

// Resolves driver and handle for a getter or setter; null with *code set.
DigiSampleDesc* resolve(uint32_t drv, uint32_t handle, uint32_t* code) {
  handle &= 0xFFFF;
  Driver* d = started_driver(drv, code);
  if (!d) return nullptr;
  DigiSampleDesc* s = find_sample(*d, handle);
  // The detail half of the code carries the handle that was looked up.
  if (!s) *code = status(kBadHandle, handle);
  return s;
}

template <typename F>
uint32_t with_sample(uint32_t drv, uint32_t handle, F f) {
  // The driver lock is held around both the look-up and f. A getter returns the field and a setter
  // returns the previous value, in the same return value that carries error codes.
  return with_started_driver(drv, [&](Driver&) -> uint32_t {
    uint32_t code;
    DigiSampleDesc* s = resolve(drv, handle, &code);
    return s ? f(*s) : code;
  });
}

}  // namespace

DigiSampleDesc* find_sample(Driver& d, uint32_t handle) {
  for (DigiSampleDesc& s : d.slots)
    if ((s.flags & ZRB_SAMPLE_IN_USE) && s.handleCopy == handle) return &s;
  return nullptr;
}

// Walking a pointer to each link removes s from the singly linked active list, whether it is at
// the head or further in; a list without s is left unchanged.
void unlink_sample(Driver& d, DigiSampleDesc* s) {
  DigiSampleDesc** link = &d.active;
  while (*link && *link != s) link = &(*link)->next;
  if (*link) *link = s->next;
  s->next = nullptr;
}

void free_sample(Driver& d, DigiSampleDesc* s) {
  unlink_sample(d, s);
  // Replacing every flag clears ZRB_SAMPLE_IN_USE, so the slot can be reused, and sets
  // ZRB_SAMPLE_FREE so find_any still matches it. onDone runs only after the sample is off the
  // active list.
  s->flags = ZRB_SAMPLE_FREE;
  if (s->onDone) s->onDone(s);
}

// The caller must hold the driver lock; both public entry points that start samples call this from
// inside with_started_driver.
uint32_t start_sample_locked(Driver& d, DigiSampleDesc* desc, uint16_t* handle) {
  if (!desc) return status(kNullPointer);
  if (!format_ok(d, *desc)) return status(kInvalidData);
  DigiSampleDesc* slot = nullptr;
  // The first slot without ZRB_SAMPLE_IN_USE is taken, and freed slots count as available.
  for (DigiSampleDesc& s : d.slots)
    if (!(s.flags & ZRB_SAMPLE_IN_USE)) {
      slot = &s;
      break;
    }
  if (!slot) return ZRB_FULL_SLOTS;  // 23 in the low half: callers test for exactly this
  bool was_idle = d.active == nullptr;
  // Every field of the caller's descriptor is copied; the lines below then overwrite the fields
  // the library manages.
  std::memmove(slot, desc, sizeof *slot);
  if (d.kind != Driver::kCapture) {
    uint32_t fb = (slot->bits / 8) * slot->channels;
    // For example, with 16-bit stereo the frame is 4 bytes, so a length of 1023 becomes 1020.
    slot->length -= slot->length % fb;  // whole frames only
  }
  slot->pan &= 0xFFFF;
  slot->position = slot->data;
  // Look-ups compare handleCopy, so both fields get the new handle.
  slot->handle = slot->handleCopy = next_handle(d);
  slot->driver = d.handle;
  slot->progress = 0;
  if (!slot->onEnd) slot->onEnd = default_on_end;
  if (!slot->onDone) slot->onDone = default_on_done;
  if (!slot->reservedCallback) slot->reservedCallback = default_reserved;
  slot->internalCallback = report_end;
  slot->lastBuffer = -1;
  slot->next = nullptr;
  // Clears the library flags left in the caller's copy, keeps the caller's own bits and marks the
  // slot in use.
  slot->flags = (slot->flags & ~kLibraryFlags) | ZRB_SAMPLE_IN_USE;
  // The sample is appended at the tail, so the active list stays in start order.
  DigiSampleDesc** link = &d.active;
  while (*link) link = &(*link)->next;
  *link = slot;
  if (handle) *handle = uint16_t(slot->handle);
  // Counted before output starts: the passes that start it count it already.
  ++d.started_since_pass;
  // Output is started only for the first sample on an idle, non-direct driver, and only while
  // with_device is zero.
  if (d.kind != Driver::kDirect && was_idle && d.with_device.load() == 0) start_output(d);
  return 0;
}

void set_next_sample_handle(uint32_t value) { g_next_handle = value; }

void stop_all_locked(Driver& d) {
  // Only ZRB_SAMPLE_FINISHED is set, not ZRB_SAMPLE_STOPPED, so a stream's stream_on_end still
  // loads its next buffer.
  for (DigiSampleDesc& s : d.slots)
    if (s.flags & ZRB_SAMPLE_IN_USE) s.flags |= ZRB_SAMPLE_FINISHED;
}

}  // namespace zrb

using namespace zrb;

extern "C" uint32_t zrbDIGIStartSample(uint32_t drv, DigiSampleDesc* desc, uint16_t* handle) {
  // Holding the lock keeps any mixing pass out while the list changes.
  return with_started_driver(drv, [&](Driver& d) {
    if (!desc) return status(kNullPointer);
    if (!d.started) return status(kDriverNotInit, drv & 0xFFFF);
    return start_sample_locked(d, desc, handle);
  });
}

extern "C" uint32_t zrbDIGIStopSample(uint32_t drv, uint32_t handle) {
  uint32_t code;
  Driver* d = started_driver(drv, &code);
  // Stopping reports 0 in every case, including a driver that is not started or a handle that does
  // not match.
  if (!d) return 0;
  DriverLock lock(*d);
  // ZRB_SAMPLE_STOPPED also keeps a stream's end callback from moving on to the next buffer.
  if (DigiSampleDesc* s = find_sample(*d, handle & 0xFFFF)) s->flags |= ZRB_SAMPLE_FINISHED | ZRB_SAMPLE_STOPPED;
  return 0;
}

extern "C" uint32_t zrbDIGIStopAllSamples(uint32_t drv) {
  drv &= 0xFFFF;
  // An index past the driver table is rejected here with kBadHandle before any lock is taken.
  if (drv >= kDrivers) return status(kBadHandle, drv);
  return with_started_driver(drv, [](Driver& d) {
    stop_all_locked(d);
    return 0u;
  });
}

extern "C" uint32_t zrbDIGISetSampleVolume(uint32_t drv, uint32_t handle, uint32_t volume) {
  return with_sample(drv, handle, [&](DigiSampleDesc& s) { return std::exchange(s.volume, volume); });
}

extern "C" uint32_t zrbDIGIGetSampleVolume(uint32_t drv, uint32_t handle) {
  return with_sample(drv, handle, [](DigiSampleDesc& s) { return s.volume; });
}

extern "C" uint32_t zrbDIGISetPanLocation(uint32_t drv, uint32_t handle, uint32_t pan) {
  return with_sample(drv, handle, [&](DigiSampleDesc& s) { return std::exchange(s.pan, pan & 0xFFFF); });
}

extern "C" uint32_t zrbDIGIGetPanLocation(uint32_t drv, uint32_t handle) {
  return with_sample(drv, handle, [](DigiSampleDesc& s) { return s.pan & 0xFFFF; });
}

extern "C" uint32_t zrbDIGISetSampleRate(uint32_t drv, uint32_t handle, uint32_t rate) {
  // A rate of 0 would never advance the data.
  if ((rate & 0xFFFF) == 0) return status(kInvalidData);
  return with_sample(drv, handle, [&](DigiSampleDesc& s) { return std::exchange(s.rate, rate & 0xFFFF); });
}

extern "C" uint32_t zrbDIGIGetSampleRate(uint32_t drv, uint32_t handle) {
  return with_sample(drv, handle, [](DigiSampleDesc& s) { return s.rate & 0xFFFF; });
}

extern "C" uint32_t zrbDIGISetLoopCount(uint32_t drv, uint32_t handle, int32_t count) {
  return with_sample(drv, handle, [&](DigiSampleDesc& s) {
    // Only the low 16 bits are stored, so a count of -1 becomes 65535.
    s.loops = int32_t(uint32_t(count) & 0xFFFF);
    return uint32_t(0);
  });
}

extern "C" uint32_t zrbDIGIGetLoopCount(uint32_t drv, uint32_t handle) {
  return with_sample(drv, handle, [](DigiSampleDesc& s) { return uint32_t(s.loops); });
}

extern "C" uint32_t zrbDIGIGetBytesProcessed(uint32_t drv, uint32_t handle) {
  return with_sample(drv, handle, [](DigiSampleDesc& s) { return s.progress; });
}

extern "C" uint32_t zrbDIGISampleDone(uint32_t drv, uint32_t handle) {
  return with_started_driver(drv, [&](Driver& d) {
    DigiSampleDesc* s = find_any(d, handle & 0xFFFF);
    // Returns 0 while the sample is in use, and 1 once its slot is freed or when the handle is
    // unknown.
    return (s && (s->flags & ZRB_SAMPLE_IN_USE)) ? 0u : 1u;
  });
}

extern "C" uint32_t zrbDIGISamplesPlaying(uint32_t drv) {
  // started_since_pass is incremented by each start_sample_locked call, so samples that no pass
  // has counted yet are included.
  return with_started_driver(drv, [](Driver& d) { return d.counted_last_pass + d.started_since_pass; });
}

extern "C" DigiSampleDesc* zrbDIGIGetSamplePointer(uint32_t drv, uint32_t handle) {
  uint32_t code;
  Driver* d = started_driver(drv, &code);
  if (!d) return nullptr;
  DriverLock lock(*d);
  return find_sample(*d, handle & 0xFFFF);
}

extern "C" uint32_t zrbDIGIResolveHandle(uint32_t drv, uint32_t handle, uint16_t* slot) {
  return with_started_driver(drv, [&](Driver& d) {
    if (!slot) return status(kNullPointer);
    DigiSampleDesc* s = find_sample(d, handle & 0xFFFF);
    if (!s) return status(kBadHandle, handle);
    *slot = uint16_t(s - d.slots);
    return 0u;
  });
}

extern "C" uint32_t zrbDIGISetMasterVolume(uint32_t, uint32_t volume) {
  // The driver argument is ignored; the volume is kept to 15 bits and the previous value is
  // returned.
  return master_volume.exchange(volume & 0x7FFF);
}
