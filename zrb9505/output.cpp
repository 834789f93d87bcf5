// The output service: queue-kind drivers (buffers refilled as the device
// hands them back, by a worker thread, inside the device callback or by the
// client), DirectSound-kind drivers (a ring mixed on timer events) and
// capture drivers (filled buffers copied into record buffers).
#include <chrono>
#include <cstring>

#include "zrb9505/driver.h"
#include "zrb9505/host.h"
#include "zrb9505/status.h"
#include "zrb9505/timer.h"

namespace zrb {
namespace {

constexpr uint32_t kDirectLead = 1024;

uint32_t ring_size_for(const PcmFormat& f) {
  uint32_t want = f.bytes_per_second() / 10;
  uint32_t size = 4096;
  while (size < want) size <<= 1;
  return size;
}

void worker_main(Driver* d) {
  for (;;) {
    {
      std::unique_lock lk(d->worker_mu);
      d->worker_cv.wait(lk, [&] { return d->worker_wake || d->worker_quit; });
      if (d->worker_quit) return;
      d->worker_wake = false;
    }
    DriverLock lock(*d);
    service(*d);
  }
}

void wake_worker(Driver& d) {
  std::lock_guard lk(d.worker_mu);
  d.worker_wake = true;
  d.worker_cv.notify_one();
}

void stop_worker(Driver& d) {
  if (!d.worker.joinable()) return;
  {
    std::lock_guard lk(d.worker_mu);
    d.worker_quit = true;
    d.worker_cv.notify_one();
  }
  d.worker.join();
}

void hand_to_device(Driver& d, WaveHeader* h) {
  d.device->submit(h);
  ++d.handed;
  d.with_device.fetch_add(1);
}

}  // namespace

void free_returned_samples(Driver& d) {
  if (d.kind != Driver::kMme) return;
  DigiSampleDesc* s = d.active;
  while (s) {
    DigiSampleDesc* next = s->next;
    if ((s->flags & ZRB_SAMPLE_REPORTED) && s->lastBuffer >= 0 && d.returned >= uint32_t(s->lastBuffer))
      free_sample(d, s);
    s = next;
  }
}

void on_buffer_done(Driver& d, WaveHeader* h) {
  uint32_t flags;
  {
    DriverLock lock(d);
    if (d.kind == Driver::kCapture && !d.stopping) capture_copy(d, h->data, h->used);
    d.done_ring[d.ring_write] = h;
    d.ring_write = (d.ring_write + 1) % kRingHeaders;
    ++d.returned;
    free_returned_samples(d);
    flags = d.desc.serviceFlags;
  }
  {
    std::lock_guard lk(d.wait_mu);
    d.with_device.fetch_sub(1);
    d.wait_cv.notify_all();
  }
  if (flags & 1) {
    wake_worker(d);
  } else if (flags & 2) {
    DriverLock lock(d);
    service(d);
  }
}

void service(Driver& d) {
  if (!d.started || d.stopping || d.released || d.kind == Driver::kDirect || !d.device) return;
  while (d.ring_read != d.ring_write) {
    WaveHeader* h = d.done_ring[d.ring_read];
    d.ring_read = (d.ring_read + 1) % kRingHeaders;
    if (d.kind == Driver::kMme) mix_pass(d, h->data, h->bytes);
    hand_to_device(d, h);
  }
}

void start_output(Driver& d) {
  if (!d.device || d.released || d.stopping || d.kind == Driver::kDirect) return;
  d.device->reset();
  d.ring_read = d.ring_write;  // the headers below start afresh
  d.device->set_paused(true);
  for (uint32_t i = 0; i < d.desc.buffersQueued && i < d.headers.size(); ++i) {
    WaveHeader* h = &d.headers[i];
    if (d.kind == Driver::kMme) mix_pass(d, h->data, h->bytes);
    hand_to_device(d, h);
  }
  d.device->set_paused(false);
}

void direct_pass(void* p) {
  Driver& d = *static_cast<Driver*>(p);
  {
    // A pass that finds the driver busy (a sample being started, a setter)
    // is skipped; the next one catches up.
    std::unique_lock lock(d.mu, std::try_to_lock);
    if (!lock.owns_lock()) return;
    if (!d.started || d.released || d.stopping || !d.device) return;
    uint32_t size = d.device->ring_bytes();
    uint32_t play = d.device->play_position() & ~3u;
    if (!d.active && d.ring_quiet) {
      // All silence: keep the write position a little ahead of the cursor so
      // that a new sample is heard soon.
      d.last_write = (play + kDirectLead) % size;
      return;
    }
    // Mix what was played since the last pass, to be heard one ring later.
    uint32_t n = (play + size - d.last_write) % size;
    if (n > 0) {
      d.staging.resize(n);
      if (d.active)
        mix_pass(d, d.staging.data(), n);
      else
        std::memset(d.staging.data(), d.device->silence(), n);
      d.device->write_ring(d.last_write, d.staging.data(), n);
    }
    d.last_write = play;
    if (d.active) {
      d.quiet_bytes = 0;
    } else {
      // The last samples' tails are still ahead of the cursor: they play out
      // before the write position may jump ahead.
      d.quiet_bytes += n;
      if (d.quiet_bytes >= size) d.ring_quiet = true;
    }
    if (d.active) d.ring_quiet = false;
  }
  flush_posts();
}

uint32_t open_device(Driver& d) {
  Backend& b = backend();
  auto done = [&d](WaveHeader* h) { on_buffer_done(d, h); };
  if (d.kind == Driver::kDirect) {
    if (!b.usable()) return status(kNoDirectSound);
    d.device = std::make_unique<Device>(Device::kRing, d.format, ring_size_for(d.format), done);
  } else {
    d.buffers.assign(d.desc.bufferCount, std::vector<uint8_t>(d.buffer_bytes, d.format.bits == 8 ? 0x80 : 0));
    d.headers.assign(d.desc.bufferCount, WaveHeader{});
    for (uint32_t i = 0; i < d.desc.bufferCount; ++i) {
      d.headers[i].data = d.buffers[i].data();
      d.headers[i].bytes = d.buffer_bytes;
      d.headers[i].index = i;
    }
    d.device = std::make_unique<Device>(d.kind == Driver::kCapture ? Device::kCapture : Device::kQueue, d.format,
                                        0, done);
  }
  d.connection = b.connect(d.device.get());
  if (!d.connection) {
    d.device.reset();
    return status(d.kind == Driver::kCapture ? kWaveInOpen : kWaveOutOpen);
  }
  d.ring_read = d.ring_write = 0;
  d.handed = d.returned = 0;
  d.with_device = 0;
  if (d.kind == Driver::kDirect) {
    d.last_write = kDirectLead;
    d.ring_quiet = true;
    d.quiet_bytes = 0;
    uint16_t index = 0xFFFF;
    uint32_t rc = timer::register_internal(d.desc.serviceRate, &direct_pass, &d, &index);
    if (rc != 0) {
      d.connection.reset();
      d.device.reset();
      return rc;
    }
    d.timer_event = index;
  } else if (d.desc.serviceFlags & 1) {
    d.worker_quit = d.worker_wake = false;
    d.worker = std::thread(worker_main, &d);
  }
  return 0;
}

uint32_t wait_buffers_back(Driver& d, uint32_t timeout_ms) {
  std::unique_lock lk(d.wait_mu);
  bool ok = d.wait_cv.wait_for(lk, std::chrono::milliseconds(timeout_ms), [&] { return d.with_device.load() == 0; });
  return ok ? 0 : status(kTimeout);
}

void close_device(Driver& d) {
  stop_worker(d);
  if (d.kind == Driver::kDirect && d.timer_event != 0xFFFF) {
    zrbTIMERRemoveEvent(d.timer_event);
    d.timer_event = 0xFFFF;
  }
  // Closing the connection first means nothing renders any more; the reset
  // then hands every queued buffer back on this thread.
  d.connection.reset();
  if (d.device) d.device->reset();
  d.device.reset();
}

}  // namespace zrb
