// Streams (gapless queues of buffers), capture into record buffers, and
// detection.
#include <gtest/gtest.h>

#include "zrb9505/driver.h"
#include "zrb9505/tests/fixture.h"

namespace {

using zt::Posted;
using zt::Posts;

// Every test starts with an initialized system and one driver, whose handle zrbDIGIInitDriver
// writes into h.
class Streams : public zt::Library {
 protected:
  void SetUp() override {
    zt::Library::SetUp();
    // A failed ASSERT in SetUp ends the test before its body runs, so no test runs against a
    // half-initialized driver.
    ASSERT_EQ(zrbDIGIInitSystem(0, 0), 0u);
    DigiDriverDesc d = zt::mme_desc(0x1A, 256, 4, 2, 2);
    ASSERT_EQ(zrbDIGIInitDriver(&d, &h), 0u);
  }
  uint16_t h = 0;
};

// Stereo 16-bit frames that are never silent.
std::vector<uint8_t> frames(int count, int base) {
  // count frames of two 16-bit samples each, with values base, base+1, and so on. For example,
  // frames(2, 1000) holds 1000..1003 in 8 bytes.
  std::vector<int> v;
  for (int i = 0; i < count * 2; ++i) v.push_back(base + i);
  std::vector<uint8_t> out;
  for (int x : v) {
    // Little-endian: low byte first. For the test bases no sample is zero, so no 4-byte frame is
    // all zero.
    out.push_back(uint8_t(x));
    out.push_back(uint8_t(x >> 8));
  }
  return out;
}

// Zeroed first so that unset fields, such as the callbacks, are null. The format matches frames():
// 16-bit stereo, 4 bytes per frame.
DigiStreamDesc stream_desc(uint32_t flags, uint32_t window) {
  DigiStreamDesc s;
  std::memset(&s, 0, sizeof s);
  s.flags = flags;
  s.notifyWindow = window;
  s.sample.bits = 16;
  s.sample.channels = 2;
  s.sample.rate = 11025;
  s.sample.volume = 0x7FFF7FFF;
  s.sample.pan = 0x8000;
  return s;
}

// The buffer only points into data, so the vector must outlive every use the driver makes of the
// buffer.
DigiStreamBuffer buffer(const std::vector<uint8_t>& data) {
  DigiStreamBuffer b;
  std::memset(&b, 0, sizeof b);
  b.data = data.data();
  b.length = uint32_t(data.size());
  return b;
}

// Drops each 4-byte frame whose bytes are all zero. Because frames() never makes such a frame,
// what remains is exactly the queued data, with the silence played while paused or idle removed. A
// trailing partial frame is dropped.
std::vector<uint8_t> without_silence(const std::vector<uint8_t>& out) {
  std::vector<uint8_t> v;
  for (size_t i = 0; i + 4 <= out.size(); i += 4)
    if (out[i] | out[i + 1] | out[i + 2] | out[i + 3]) v.insert(v.end(), out.begin() + i, out.begin() + i + 4);
  return v;
}

TEST_F(Streams, BuffersPlayWithoutGapsAndAreReported) {
  // The first buffer outlasts the two buffers mixed when output starts, so
  // the others are queued before it ends.
  std::vector<uint8_t> d1 = frames(600, 1000), d2 = frames(50, 3000), d3 = frames(400, 5000);
  DigiStreamBuffer b1 = buffer(d1), b2 = buffer(d2), b3 = buffer(d3);
  // Autostart begins output when a buffer is added, and window 9 is the first field of every post
  // expected below.
  DigiStreamDesc sd = stream_desc(ZRB_STREAM_AUTOSTART, 9);
  // 99 is not a valid result, so the EXPECT shows that Acquire wrote slot 0.
  uint16_t s = 99;
  ASSERT_EQ(zrbDIGIStreamAcquire(h, &sd, &s), 0u);
  EXPECT_EQ(s, 0);
  for (DigiStreamBuffer* b : {&b1, &b2, &b3}) {
    ASSERT_EQ(zrbDIGIStreamPrepareBuffer(h, s, b), 0u);
    EXPECT_EQ(b->flags, ZRB_BUFFER_PREPARED);
    ASSERT_EQ(zrbDIGIStreamAddBuffer(h, s, b), 0u);
  }
  // A buffer already in the queue is refused with the invalid-data code, and it is not queued
  // twice.
  EXPECT_EQ(zrbDIGIStreamAddBuffer(h, s, &b2), 0x390000u);  // already queued
  uint32_t sample = zrbDIGIStreamGetSampleHandle(h, s);
  // A sample handle fits in 16 bits, while error codes carry a nonzero upper word.
  EXPECT_LT(sample, 0x10000u);
  // 200 ms covers all 1050 frames at 11025 Hz (about 95 ms), with time to spare.
  zrb::manual::advance(200);
  std::vector<uint8_t> out = zrb::manual::take_output();
  std::vector<uint8_t> all = d1;
  all.insert(all.end(), d2.begin(), d2.end());
  all.insert(all.end(), d3.begin(), d3.end());
  // Output continues with silence after the stream ends, so only the prefix is compared.
  ASSERT_GE(out.size(), all.size());
  EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + all.size()), all);
  // Each finished buffer gets the count of queued buffers before it leaves.
  EXPECT_EQ(b1.user, 3u);
  EXPECT_EQ(b2.user, 2u);
  EXPECT_EQ(b3.user, 1u);
  std::vector<Posted> posts = Posts::take();
  // There is one 0xA000 post per finished buffer, carrying its address, and then one 0xA002 post
  // carrying the driver handle in the upper 16 bits and the stream index in the lower.
  std::vector<Posted> want = {
      {9, 0xA000, 0xA000, reinterpret_cast<intptr_t>(&b1)},
      {9, 0xA000, 0xA000, reinterpret_cast<intptr_t>(&b2)},
      {9, 0xA000, 0xA000, reinterpret_cast<intptr_t>(&b3)},
      {9, 0xA000, 0xA002, intptr_t(h) << 16 | s},
  };
  EXPECT_EQ(posts, want);
  EXPECT_EQ(zrbDIGIStreamGetSampleHandle(h, s), 0x180000u | s);  // the slot is free again
}

// Callbacks are plain function pointers with no context, so what they record goes into this
// global.
struct Calls {
  std::vector<DigiStreamBuffer*> buffers;
  int done = 0;
};
Calls g_calls;
void on_buffer(uint32_t, uint32_t, DigiStreamBuffer* b) { g_calls.buffers.push_back(b); }
void on_stream(uint32_t, uint32_t) { ++g_calls.done; }

TEST_F(Streams, CallbacksPauseResumeAndChecks) {
  // Reset because the global keeps values from earlier tests.
  g_calls = Calls{};
  std::vector<uint8_t> d1 = frames(500, 1000), d2 = frames(200, 3000);
  DigiStreamBuffer b1 = buffer(d1), b2 = buffer(d2);
  b1.user = b2.user = 77;  // a stream without a window leaves the user word alone
  DigiStreamDesc sd = stream_desc(ZRB_STREAM_KEEP, 0);
  sd.bufferDone = on_buffer;
  sd.streamDone = on_stream;
  // A stream at index 1, so that the codes show whether the index is added.
  uint16_t first = 9, s = 0;
  ASSERT_EQ(zrbDIGIStreamAcquire(h, &sd, &first), 0u);
  ASSERT_EQ(zrbDIGIStreamAcquire(h, &sd, &s), 0u);
  ASSERT_EQ(s, 1);
  // Only Start and Release add the index to their codes.
  EXPECT_EQ(zrbDIGIStreamStart(h, s), 0x1A0001u);
  EXPECT_EQ(zrbDIGIStreamStop(h, s), 0x1A0000u);
  EXPECT_EQ(zrbDIGIStreamPause(h, s), 0x1A0000u);
  EXPECT_EQ(zrbDIGIStreamResume(h, s), 0x380000u);
  EXPECT_EQ(zrbDIGIStreamRelease(h, s), 0x190001u);
  // 40 is past the slots and 5 is an unacquired slot. Both give the bad-handle code plus the
  // index, 0x28 and 0x5.
  EXPECT_EQ(zrbDIGIStreamStart(h, 40), 0x180028u);
  EXPECT_EQ(zrbDIGIStreamStart(h, 5), 0x180005u);
  DigiStreamBuffer empty{};
  // A zeroed buffer has no data pointer, and it is refused with the null-pointer code without an
  // index.
  EXPECT_EQ(zrbDIGIStreamPrepareBuffer(h, s, &empty), 0x80000u);
  // These buffers go in without PrepareBuffer, and adding them is accepted.
  ASSERT_EQ(zrbDIGIStreamAddBuffer(h, s, &b1), 0u);
  ASSERT_EQ(zrbDIGIStreamAddBuffer(h, s, &b2), 0u);
  // Without ZRB_STREAM_AUTOSTART nothing plays until Start, so the stream has no sample handle
  // yet.
  EXPECT_EQ(zrbDIGIStreamGetSampleHandle(h, s), 0xFFFFu);  // no autostart
  ASSERT_EQ(zrbDIGIStreamStart(h, s), 0u);
  // Starting a stream that is already playing is refused, with the index added.
  EXPECT_EQ(zrbDIGIStreamStart(h, s), 0x190000u | s);
  zrb::manual::advance(20);
  ASSERT_EQ(zrbDIGIStreamPause(h, s), 0u);
  // A second Pause is refused. Pausing does not nest the way timer pauses do.
  EXPECT_EQ(zrbDIGIStreamPause(h, s), 0x1B0000u);
  zrb::manual::advance(100);
  ASSERT_EQ(zrbDIGIStreamResume(h, s), 0u);
  zrb::manual::advance(200);
  // Pausing loses nothing and repeats nothing.
  std::vector<uint8_t> all = d1;
  all.insert(all.end(), d2.begin(), d2.end());
  EXPECT_EQ(without_silence(zrb::manual::take_output()), all);
  EXPECT_EQ(g_calls.buffers, (std::vector<DigiStreamBuffer*>{&b1, &b2}));
  EXPECT_EQ(g_calls.done, 1);
  // With window 0 the stream reports through its callbacks and posts nothing.
  EXPECT_TRUE(Posts::take().empty());
  EXPECT_EQ(b1.user, 77u);
  EXPECT_EQ(b2.user, 77u);

  // Slot 0 is still taken; the played stream's slot 1 is free again.
  std::vector<uint16_t> taken;
  // The 31 acquires plus slot 0 hold 32 streams. The next acquire fails because no slot is free.
  for (int i = 0; i < 31; ++i) {
    uint16_t x = 0;
    ASSERT_EQ(zrbDIGIStreamAcquire(h, &sd, &x), 0u);
  }
  uint16_t x = 0;
  EXPECT_EQ(zrbDIGIStreamAcquire(h, &sd, &x), 0x170017u);
}

class Capture : public zt::Library {};

TEST_F(Capture, FilledBuffersAreCopiedIntoRecordBuffersInOrder) {
  // Capture needs no fixture setup beyond the system, so each test initializes its own driver.
  ASSERT_EQ(zrbDIGIInitSystem(0, 0), 0u);
  std::vector<uint8_t> source(1000);
  // i*7+1 makes consecutive bytes differ, so a shifted or repeated copy fails the comparison.
  for (size_t i = 0; i < source.size(); ++i) source[i] = uint8_t(i * 7 + 1);
  zrb::manual::set_capture_source(source);
  // 11025 Hz 8-bit mono, 64-byte buffers.
  DigiDriverDesc d = zt::mme_desc(0x15, 64, 4, 2, 2);
  // The capture bit makes this driver record into the samples it is given instead of playing them.
  d.type = ZRB_TYPE_MME | ZRB_TYPE_CAPTURE;
  d.notifyWindow = 3;
  uint16_t h = 0;
  ASSERT_EQ(zrbDIGIInitDriver(&d, &h), 0u);
  // r1 and r2 are filled in the order started: r1 takes source bytes 0..99 and r2 takes bytes
  // 100..159, with no byte lost or repeated between them.
  std::vector<uint8_t> r1(100, 0), r2(60, 0);
  DigiSampleDesc s1{}, s2{};
  s1.data = r1.data();
  s1.length = 100;
  s2.data = r2.data();
  s2.length = 60;
  uint16_t h1 = 0, h2 = 0;
  ASSERT_EQ(zrbDIGIStartSample(h, &s1, &h1), 0u);
  ASSERT_EQ(zrbDIGIStartSample(h, &s2, &h2), 0u);
  zrb::manual::advance(100);
  EXPECT_EQ(r1, std::vector<uint8_t>(source.begin(), source.begin() + 100));
  EXPECT_EQ(r2, std::vector<uint8_t>(source.begin() + 100, source.begin() + 160));
  // 1 means the record buffer is full and finished.
  EXPECT_EQ(zrbDIGISampleDone(h, h1), 1u);
  EXPECT_EQ(zrbDIGISampleDone(h, h2), 1u);
  // Each sample gets two 0xA003 posts on window 3, with its handle in the upper 16 bits.
  EXPECT_EQ(Posts::take(), (std::vector<Posted>{{3, 0xA000, 0xA003, intptr_t(h1) << 16 | 0x4000},
                                                {3, 0xA000, 0xA003, intptr_t(h1) << 16 | 0x2000},
                                                {3, 0xA000, 0xA003, intptr_t(h2) << 16 | 0x4000},
                                                {3, 0xA000, 0xA003, intptr_t(h2) << 16 | 0x2000}}));
  // Cleared so that later tests capture from the default source.
  zrb::manual::set_capture_source({});
}

class Detection : public zt::Library {};

TEST_F(Detection, DescribesTheBackEndsDevice) {
  DigiDriverDesc desc;
  // Detection refuses queries with the not-initialized code before zrbDIGIDetectInit.
  EXPECT_EQ(zrbDIGIDetectFindFirst(&desc), 0x20000u);
  ASSERT_EQ(zrbDIGIDetectInit(0, 0), 0u);
  // A second Init is refused with the already-initialized code.
  EXPECT_EQ(zrbDIGIDetectInit(0, 0), 0x10000u);
  EXPECT_EQ(zrbDIGIDetectFindFirst(nullptr), 0x80000u);
  // Filled with 0xCC so that any field FindFirst fails to write shows up in the checks below.
  std::memset(&desc, 0xCC, sizeof desc);
  ASSERT_EQ(zrbDIGIDetectFindFirst(&desc), 0u);
  EXPECT_STREQ(desc.outName, "Manual clock");
  EXPECT_EQ(uint32_t(desc.outFormats), 0xFFFu);
  EXPECT_EQ(desc.caps, 0xFF);  // every format, and output and capture open together
  EXPECT_EQ(desc.type, 0x7F);  // the capture device's capabilities
  EXPECT_EQ(desc.format, 0);
  EXPECT_EQ(desc.deviceId, 0);
  EXPECT_EQ(desc.reserved3, 0);
  // There is a single device, so the next query reports that none remain.
  EXPECT_EQ(zrbDIGIDetectFindNext(&desc), 0x70000u);
  ASSERT_EQ(zrbDIGIDetectUnInit(), 0u);
  // A second UnInit finds detection no longer initialized.
  EXPECT_EQ(zrbDIGIDetectUnInit(), 0x20000u);

  // With the mapper flag, the mapper follows the last device.
  ASSERT_EQ(zrbDIGIDetectInit(1, 0), 0u);
  ASSERT_EQ(zrbDIGIDetectFindFirst(&desc), 0u);
  ASSERT_EQ(zrbDIGIDetectFindNext(&desc), 0u);
  EXPECT_EQ(desc.deviceId, 0xFFFF);
  EXPECT_EQ(zrbDIGIDetectFindNext(&desc), 0x70000u);
  ASSERT_EQ(zrbDIGIDetectUnInit(), 0u);

  // DirectSound-kind detection: one device, no duplex test.
  ASSERT_EQ(zrbDIGIDetectInit(2, 0), 0u);
  ASSERT_EQ(zrbDIGIDetectFindFirst(&desc), 0u);
  EXPECT_EQ(desc.caps, 0x7F);
  EXPECT_EQ(zrbDIGIDetectFindNext(&desc), 0x70000u);
  ASSERT_EQ(zrbDIGIDetectUnInit(), 0u);
}

TEST_F(Detection, NoCaptureDeviceMeansNoCaptureCapabilities) {
  // The back end now reports an output device and no capture device.
  zrb::manual::set_devices(true, false);
  DigiDriverDesc desc;
  ASSERT_EQ(zrbDIGIDetectInit(0, 0), 0u);
  ASSERT_EQ(zrbDIGIDetectFindFirst(&desc), 0u);
  // With no capture device, type and inFormats are zero and inName is empty.
  EXPECT_EQ(desc.type, 0);
  EXPECT_EQ(uint32_t(desc.inFormats), 0u);
  EXPECT_EQ(desc.caps, 0x7F);
  EXPECT_STREQ(desc.inName, "");
  ASSERT_EQ(zrbDIGIDetectUnInit(), 0u);
  // Without an output device there is nothing to describe, mapper or not.
  zrb::manual::set_devices(false, false);
  ASSERT_EQ(zrbDIGIDetectInit(1, 0), 0u);
  // With no output device there is no entry at all, even when the mapper flag is set.
  EXPECT_EQ(zrbDIGIDetectFindFirst(&desc), 0x70000u);
  ASSERT_EQ(zrbDIGIDetectUnInit(), 0u);
  // Both devices are restored for later tests.
  zrb::manual::set_devices(true, true);
}

}  // namespace
