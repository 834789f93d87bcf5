// Streams: queues of buffers played one after the other by one sample.
#include "zrb9505/driver.h"
#include "zrb9505/host.h"
#include "zrb9505/status.h"

namespace zrb {
namespace {

// *index is written only when a slot in use plays the given sample handle.
StreamSlot* find_stream(Driver& d, uint32_t sample, uint32_t* index) {
  for (uint32_t i = 0; i < kStreamSlots; ++i) {
    StreamSlot& st = d.streams[i];
    if ((st.flags & kStreamInUse) && st.sample == sample) {
      *index = i;
      return &st;
    }
  }
  return nullptr;
}

// The stream's sample has used up one buffer: report it and go on with the
// next so that playing continues without a gap.
void stream_on_end(DigiSampleDesc* s) {
  if (s->driver >= kDrivers) return;
  Driver& d = driver(s->driver);
  uint32_t index;
  StreamSlot* st = find_stream(d, s->handleCopy, &index);
  if (!st || !st->first) return;
  DigiStreamBuffer* buf = st->first;
  // A stream with a window learns how many buffers were queued, the finished
  // one included (3, 2, 1 for three buffers), then the count drops.
  if (st->window) {
    // user receives the count before the decrement below, so the finished buffer is included.
    buf->user = st->queued;
    // When a buffer_done callback is set, it replaces the window message and is called at the end,
    // after the queue has advanced.
    if (!st->buffer_done) post(st->window, ZRB_WM_NOTIFY, ZRB_MSG_STREAM_BUFFER, reinterpret_cast<intptr_t>(buf));
  }
  --st->queued;
  DigiStreamBuffer* next = buf->next;
  // A stop or pause sets ZRB_SAMPLE_STOPPED, so the sample is not pointed at the next buffer; the
  // queue head still advances.
  if (!(s->flags & ZRB_SAMPLE_STOPPED) && next) {
    s->data = next->data;
    uint32_t fb = (s->bits / 8) * s->channels;
    s->length = next->length - next->length % fb;
  }
  st->first = next;
  if (!next) st->last = nullptr;
  buf->next = nullptr;
  // The offset saved by a pause belonged to the old head buffer.
  st->resume_offset = 0;
  if (st->buffer_done) st->buffer_done(d.handle, index, buf);
}

void stream_on_done(DigiSampleDesc* s) {
  if (s->driver >= kDrivers) return;
  Driver& d = driver(s->driver);
  uint32_t index;
  StreamSlot* st = find_stream(d, s->handleCopy, &index);
  if (!st) return;
  // While paused, the slot and its queue are kept; 0xFFFF marks the slot as having no sample,
  // which playing() reads as not playing.
  if (st->flags & kStreamPaused) {  // paused: the queue waits for resume
    st->sample = 0xFFFF;
    return;
  }
  // The callback and window are copied because resetting the slot clears them, and the reset also
  // clears kStreamInUse.
  DigiStreamDoneCallback done = st->stream_done;
  uint32_t window = st->window;
  *st = StreamSlot{};
  if (done)
    done(d.handle, index);
  else
    post(window, ZRB_WM_NOTIFY, ZRB_MSG_STREAM_DONE, intptr_t((d.handle << 16) | index));
}

bool playing(Driver& d, const StreamSlot& st) {
  if (st.sample == 0xFFFF) return false;
  DigiSampleDesc* s = find_sample(d, st.sample);
  // A sample already marked finished counts as not playing, so a stream can be restarted before
  // its old sample is freed.
  return s && !(s->flags & ZRB_SAMPLE_FINISHED);
}

uint32_t start_stream_sample(Driver& d, StreamSlot& st, const DigiStreamBuffer* buf, uint32_t offset) {
  DigiSampleDesc desc = st.templ;
  // An offset past the buffer end restarts from 0: for a 4000-byte buffer, 5000 becomes 0.
  if (offset > buf->length) offset = 0;
  desc.data = static_cast<const uint8_t*>(buf->data) + offset;
  desc.length = buf->length - offset;
  desc.onEnd = stream_on_end;
  desc.onDone = stream_on_done;
  // The handle is stored before output starts: the first passes may already
  // need the stream's next buffer.
  return start_sample_locked(d, &desc, &st.sample);
}

// Runs f on a stream slot in use with the driver locked.
template <typename F>
uint32_t with_stream(uint32_t drv, uint32_t index, F f) {
  return with_started_driver(drv, [&](Driver& d) -> uint32_t {
    index &= 0xFFFF;
    // A bad index and a slot not in use give the same kBadHandle code, with the index as detail.
    if (index >= kStreamSlots) return status(kBadHandle, index);
    StreamSlot& st = d.streams[index];
    if (!(st.flags & kStreamInUse)) return status(kBadHandle, index);
    return f(d, st, index);
  });
}

}  // namespace
}  // namespace zrb

using namespace zrb;

extern "C" uint32_t zrbDIGIStreamAcquire(uint32_t drv, DigiStreamDesc* desc, uint16_t* index) {
  return with_started_driver(drv, [&](Driver& d) {
    if (!desc) return status(kNullPointer);
    if (!index) return status(kNullPointer, 1);
    for (uint32_t i = 0; i < kStreamSlots; ++i) {
      StreamSlot& st = d.streams[i];
      if (st.flags & kStreamInUse) continue;
      st = StreamSlot{};
      // Only the autostart and keep flags are taken from the caller; the template's callbacks are
      // then replaced so the stream controls its buffers.
      st.flags = kStreamInUse | (desc->flags & (kStreamAutostart | kStreamKeep));
      st.window = desc->notifyWindow;
      st.templ = desc->sample;
      st.templ.onEnd = stream_on_end;
      st.templ.onDone = stream_on_done;
      st.buffer_done = desc->bufferDone;
      st.stream_done = desc->streamDone;
      *index = uint16_t(i);
      return 0u;
    }
    return status(kFullSlots, kFullSlots);
  });
}

extern "C" uint32_t zrbDIGIStreamRelease(uint32_t drv, uint32_t index) {
  return with_stream(drv, index, [](Driver&, StreamSlot& st, uint32_t i) {
    // A slot marked keep refuses with kStreamPlaying; otherwise the result is 0 and the slot's
    // fields are left as they are.
    return (st.flags & kStreamKeep) ? status(kStreamPlaying, i) : 0u;
  });
}

extern "C" uint32_t zrbDIGIStreamPrepareBuffer(uint32_t drv, uint32_t index, DigiStreamBuffer* buf) {
  return with_stream(drv, index, [&](Driver&, StreamSlot&, uint32_t i) {
    if (!buf || !buf->data) return status(kNullPointer);
    buf->flags |= ZRB_BUFFER_PREPARED;
    buf->stream = i;
    return 0u;
  });
}

extern "C" uint32_t zrbDIGIStreamUnPrepareBuffer(uint32_t drv, uint32_t index, DigiStreamBuffer* buf) {
  return with_stream(drv, index, [&](Driver&, StreamSlot&, uint32_t) {
    if (!buf) return status(kNullPointer);
    buf->flags &= ~ZRB_BUFFER_PREPARED;
    return 0u;
  });
}

extern "C" uint32_t zrbDIGIStreamAddBuffer(uint32_t drv, uint32_t index, DigiStreamBuffer* buf) {
  return with_stream(drv, index, [&](Driver& d, StreamSlot& st, uint32_t) {
    if (!buf || !buf->data) return status(kNullPointer);
    // A buffer queued twice would close the queue into a loop.
    for (DigiStreamBuffer* b = st.first; b; b = b->next)
      if (b == buf) return status(kInvalidData);
    bool was_empty = st.first == nullptr;
    buf->next = nullptr;
    if (st.last)
      st.last->next = buf;
    else
      st.first = buf;
    st.last = buf;
    ++st.queued;
    // Autostart happens only when this buffer is the first in an empty queue, the stream is not
    // paused and no sample is playing.
    if ((st.flags & kStreamAutostart) && was_empty && !(st.flags & kStreamPaused) && !playing(d, st))
      return start_stream_sample(d, st, buf, 0);
    return 0u;
  });
}

extern "C" uint32_t zrbDIGIStreamStart(uint32_t drv, uint32_t index) {
  return with_stream(drv, index, [](Driver& d, StreamSlot& st, uint32_t i) {
    if (!st.first) return status(kStreamEmpty, i);
    // Two samples over one queue would each take its buffers.
    if (playing(d, st)) return status(kStreamPlaying, i);
    return start_stream_sample(d, st, st.first, 0);
  });
}

extern "C" uint32_t zrbDIGIStreamStop(uint32_t drv, uint32_t index) {
  return with_stream(drv, index, [](Driver& d, StreamSlot& st, uint32_t) {
    if (!st.first) return status(kStreamEmpty);
    // With the paused flag cleared, stream_on_done resets the slot instead of keeping the queue
    // for a resume.
    st.flags &= ~kStreamPaused;
    if (DigiSampleDesc* s = find_sample(d, st.sample)) s->flags |= ZRB_SAMPLE_FINISHED | ZRB_SAMPLE_STOPPED;
    return 0u;
  });
}

extern "C" uint32_t zrbDIGIStreamPause(uint32_t drv, uint32_t index) {
  return with_stream(drv, index, [](Driver& d, StreamSlot& st, uint32_t) {
    if (!st.first) return status(kStreamEmpty);
    if (st.flags & kStreamPaused) return status(kStreamAlreadyPaused);
    st.flags |= kStreamPaused;
    if (DigiSampleDesc* s = find_sample(d, st.sample)) {
      // The bytes already played from the head buffer; stream_on_end sets this back to 0 when that
      // buffer finishes.
      st.resume_offset = uint32_t(static_cast<const uint8_t*>(s->position) -
                                  static_cast<const uint8_t*>(st.first->data));
      s->flags |= ZRB_SAMPLE_FINISHED | ZRB_SAMPLE_STOPPED;
    }
    return 0u;
  });
}

extern "C" uint32_t zrbDIGIStreamResume(uint32_t drv, uint32_t index) {
  return with_stream(drv, index, [](Driver& d, StreamSlot& st, uint32_t) {
    if (!(st.flags & kStreamPaused)) return status(kStreamNotPaused);
    st.flags &= ~kStreamPaused;
    // With an empty queue, or a sample still playing, resuming only clears the paused flag.
    if (!st.first || playing(d, st)) return 0u;
    return start_stream_sample(d, st, st.first, st.resume_offset);
  });
}

extern "C" uint32_t zrbDIGIStreamGetSampleHandle(uint32_t drv, uint32_t index) {
  // Returns the sample handle, or 0xFFFF after a pause has ended the sample, in the same return
  // value used for error codes.
  return with_stream(drv, index, [](Driver&, StreamSlot& st, uint32_t) { return st.sample; });
}
