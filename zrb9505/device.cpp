/*
 * Implements a Device as either a ring buffer played in a loop or a queue of WaveHeader buffers
 * that are drained for playback or filled for capture in order. The back end calls render or
 * capture_in; submit, reset, write_ring and the queries are serialised with them by mu_. Finished
 * headers are collected under the lock and passed to done_ only after it is released.
 */
#include "zrb9505/device.h"

#include <algorithm>
#include <cstring>

namespace zrb {

Device::Device(Kind kind, PcmFormat format, uint32_t ring_bytes, std::function<void(WaveHeader*)> done)
    : kind_(kind), format_(format), done_(std::move(done)) {
  if (kind_ == kRing) {
    ring_size_ = ring_bytes;
    // A fresh ring plays silence until something is written.
    ring_.assign(ring_bytes, silence());
  }
}

void Device::submit(WaveHeader* h) {
  std::lock_guard lock(mu_);
  // Clearing used makes a resubmitted header start from its beginning.
  h->used = 0;
  queue_.push_back(h);
}

void Device::complete(std::vector<WaveHeader*>& done) {
  for (WaveHeader* h : done) done_(h);
  done.clear();
}

void Device::reset() {
  std::vector<WaveHeader*> done;
  {
    std::lock_guard lock(mu_);
    // Every queued header completes, including a partly played one, with used as it stands.
    done.assign(queue_.begin(), queue_.end());
    queue_.clear();
  }
  complete(done);
}

void Device::set_paused(bool paused) {
  std::lock_guard lock(mu_);
  paused_ = paused;
}

size_t Device::queued() {
  std::lock_guard lock(mu_);
  return queue_.size();
}

uint32_t Device::play_position() {
  std::lock_guard lock(mu_);
  return play_;
}

void Device::write_ring(uint32_t offset, const uint8_t* src, uint32_t n) {
  std::lock_guard lock(mu_);
  if (ring_size_ == 0) return;
  offset %= ring_size_;
  while (n > 0) {
    // Writes wrap at the ring's end; a write longer than the ring wraps again and overwrites its
    // own earlier bytes.
    uint32_t chunk = std::min(n, ring_size_ - offset);
    std::memcpy(ring_.data() + offset, src, chunk);
    src += chunk;
    n -= chunk;
    offset = 0;
  }
}

uint32_t Device::render(uint8_t* out, uint32_t bytes) {
  std::vector<WaveHeader*> done;
  uint32_t taken = bytes;
  {
    std::lock_guard lock(mu_);
    if (kind_ == kRing) {
      // A ring ignores the pause and always returns all requested bytes.
      for (uint32_t i = 0; i < bytes;) {
        uint32_t chunk = std::min(bytes - i, ring_size_ - play_);
        std::memcpy(out + i, ring_.data() + play_, chunk);
        i += chunk;
        play_ = (play_ + chunk) % ring_size_;
      }
    } else {
      uint32_t i = 0;
      // A pause or an empty queue stops copying; the rest is silence, and taken counts only real
      // bytes.
      while (i < bytes && !paused_ && !queue_.empty()) {
        WaveHeader* h = queue_.front();
        uint32_t chunk = std::min(bytes - i, h->bytes - h->used);
        std::memcpy(out + i, h->data + h->used, chunk);
        i += chunk;
        h->used += chunk;
        if (h->used >= h->bytes) {
          queue_.pop_front();
          done.push_back(h);
        }
      }
      std::memset(out + i, silence(), bytes - i);
      taken = i;
    }
  }
  complete(done);
  return taken;
}

void Device::capture_in(const uint8_t* in, uint32_t bytes) {
  std::vector<WaveHeader*> done;
  {
    std::lock_guard lock(mu_);
    uint32_t i = 0;
    // Incoming bytes beyond the queued headers' space are dropped.
    while (i < bytes && !paused_ && !queue_.empty()) {
      WaveHeader* h = queue_.front();
      uint32_t chunk = std::min(bytes - i, h->bytes - h->used);
      std::memcpy(h->data + h->used, in + i, chunk);
      i += chunk;
      h->used += chunk;
      if (h->used >= h->bytes) {
        queue_.pop_front();
        done.push_back(h);
      }
    }
  }
  complete(done);
}

}  // namespace zrb
