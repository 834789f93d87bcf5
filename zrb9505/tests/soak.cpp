// Soak: one client thread starts, stops and changes samples and streams on a
// queue-kind driver (worker thread) and a DirectSound-kind driver (timer
// thread) while the device threads run, then everything shuts down. Run under
// ThreadSanitizer; a hang at shutdown ends the run with code 3.
//   zrb9505_soak [seconds]
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <random>
#include <thread>
#include <unistd.h>
#include <vector>

#include "zrb9505/zrb9505.h"

namespace {

// Bumped from callbacks on the library's threads, hence atomic; main sets g_streams to -1 after
// shutdown to release the watchdog.
std::atomic<long> g_posts{0}, g_ticks{0}, g_buffers{0}, g_streams{0};

void on_post(uint32_t, uint32_t, uintptr_t, intptr_t) { ++g_posts; }
// Any nonzero window is taken as a window, so the notify window 1 used below counts.
int is_window(uint32_t w) { return w != 0; }
void on_tick() { ++g_ticks; }
void on_buffer(uint32_t, uint32_t, DigiStreamBuffer*) { ++g_buffers; }
void on_stream(uint32_t, uint32_t) { ++g_streams; }

struct Data {
  std::vector<uint8_t> bytes;
  uint32_t bits, channels, rate;
};

// Sixteen buffers, one per width, channel count and rate, each 200 to 4199 random bytes, so many
// end on a partial frame; they live in main until exit, past every driver.
std::vector<Data> make_data(std::mt19937& rng) {
  std::vector<Data> v;
  for (uint32_t bits : {8u, 16u})
    for (uint32_t ch : {1u, 2u})
      for (uint32_t rate : {8000u, 11025u, 22050u, 44100u}) {
        Data d{std::vector<uint8_t>(200 + rng() % 4000), bits, ch, rate};
        for (uint8_t& b : d.bytes) b = uint8_t(rng());
        v.push_back(std::move(d));
      }
  return v;
}

// Stream buffer records stay valid to the end: the library may hold them.
struct Session {
  DigiStreamBuffer buffers[3];
};

bool check(uint32_t rc, const char* what) {
  // Zero and any status whose upper 16 bits are 1 count as success.
  if (rc == 0 || (rc >> 16) == 1) return true;
  std::fprintf(stderr, "soak: %s failed: 0x%X %s\n", what, rc, zrbGetErrorString(rc));
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
  std::mt19937 rng(4242);
  std::vector<Data> data = make_data(rng);
  zrbSetHostHooks(on_post, is_window);

  // Both systems start before any driver; a failure ends the run with code 1.
  if (!check(zrbDIGIInitSystem(0, 0), "init system") || !check(zrbTIMERInitSystem(0), "timer")) return 1;
  DigiDriverDesc mme;
  std::memset(&mme, 0, sizeof mme);
  mme.type = ZRB_TYPE_MME;
  mme.format = 0x2A;  // 22050 Hz 16-bit stereo
  mme.bufferUnit = 128;
  mme.bufferCount = 8;
  mme.buffersQueued = 4;
  mme.serviceFlags = 1;
  mme.notifyWindow = 1;
  // The second driver copies the queue driver's setup and changes only type, format and service
  // rate.
  DigiDriverDesc ds = mme;
  ds.type = 2;
  ds.format = 0x19;  // 11025 Hz 8-bit stereo
  ds.serviceRate = 100;
  uint16_t drivers[2];
  if (!check(zrbDIGIInitDriver(&mme, &drivers[0]), "queue driver") ||
      !check(zrbDIGIInitDriver(&ds, &drivers[1]), "ring driver"))
    return 1;

  // A deque keeps existing elements in place as it grows at the end, so buffer addresses handed to
  // the library stay valid.
  std::deque<Session> sessions;
  std::vector<uint16_t> handles;
  std::vector<uint16_t> events;
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  long ops = 0;
  // Only this thread touches handles, sessions, events and rng while it runs, so they need no
  // locking; the drivers' own threads run beside it.
  std::thread client([&] {
    while (std::chrono::steady_clock::now() < end) {
      ++ops;
      // Handles are not kept per driver, so calls also get handles from the other driver and
      // handles of samples long finished.
      uint16_t drv = drivers[rng() % 2];
      const Data& d = data[rng() % data.size()];
      // Fourteen draws: starts take two, cases 2 to 12 one each, and the remaining draw trims
      // handles and sleeps.
      switch (rng() % 14) {
        case 0:
        case 1: {
          DigiSampleDesc s;
          std::memset(&s, 0, sizeof s);
          s.data = d.bytes.data();
          s.length = uint32_t(d.bytes.size());
          s.bits = d.bits;
          s.channels = d.channels;
          s.rate = d.rate;
          // Masking keeps each half of the volume at most 0x7FFF.
          s.volume = rng() & 0x7FFF7FFF;
          s.pan = rng() & 0xFFFF;
          s.loops = int32_t(rng() % 5) - 1;
          s.format = rng() % 2 ? ZRB_DATA_UNSIGNED : 0;
          uint16_t h;
          if (zrbDIGIStartSample(drv, &s, &h) == 0) handles.push_back(h);
          break;
        }
        case 2:
          if (!handles.empty()) zrbDIGIStopSample(drv, handles[rng() % handles.size()]);
          break;
        case 3:
          if (!handles.empty()) zrbDIGISetSampleVolume(drv, handles[rng() % handles.size()], rng());
          break;
        case 4:
          if (!handles.empty()) zrbDIGISetPanLocation(drv, handles[rng() % handles.size()], rng());
          break;
        case 5:
          if (!handles.empty()) zrbDIGISetSampleRate(drv, handles[rng() % handles.size()], 4000 + rng() % 40000);
          break;
        case 6:
          if (!handles.empty()) zrbDIGISetLoopCount(drv, handles[rng() % handles.size()], int32_t(rng() % 3));
          break;
        case 7:
          zrbDIGISamplesPlaying(drv);
          if (!handles.empty()) {
            uint16_t h = handles[rng() % handles.size()];
            zrbDIGISampleDone(drv, h);
            zrbDIGIGetBytesProcessed(drv, h);
            zrbDIGIGetSampleVolume(drv, h);
          }
          break;
        case 8: {
          // Sessions are never freed, so their number is capped.
          if (sessions.size() > 20000) break;
          DigiStreamDesc sd;
          std::memset(&sd, 0, sizeof sd);
          sd.flags = ZRB_STREAM_AUTOSTART;
          sd.notifyWindow = 1;
          sd.sample.bits = d.bits;
          sd.sample.channels = d.channels;
          sd.sample.rate = d.rate;
          sd.sample.volume = 0x40004000;
          sd.sample.pan = 0x8000;
          if (rng() % 2) {
            sd.bufferDone = on_buffer;
            sd.streamDone = on_stream;
          }
          uint16_t index;
          if (zrbDIGIStreamAcquire(drv, &sd, &index) != 0) break;
          Session& s = sessions.emplace_back();
          for (DigiStreamBuffer& b : s.buffers) {
            std::memset(&b, 0, sizeof b);
            b.data = d.bytes.data();
            b.length = uint32_t(d.bytes.size());
            // Every buffer points into the shared data, so several streams read the same bytes.
            zrbDIGIStreamPrepareBuffer(drv, index, &b);
            zrbDIGIStreamAddBuffer(drv, index, &b);
          }
          break;
        }
        case 9: {
          // Any of 32 indices, acquired or not.
          uint32_t index = rng() % 32;
          switch (rng() % 4) {
            case 0: zrbDIGIStreamPause(drv, index); break;
            case 1: zrbDIGIStreamResume(drv, index); break;
            case 2: zrbDIGIStreamStop(drv, index); break;
            default: zrbDIGIStreamStart(drv, index); break;
          }
          break;
        }
        case 10:
          zrbDIGISetMasterVolume(0, 0x4000 + rng() % 0x4000);
          break;
        case 11:
          // Stopping everything is rare: one in eight draws of this case.
          if (rng() % 8 == 0) zrbDIGIStopAllSamples(drv);
          break;
        case 12: {
          uint16_t index;
          // At most six events; once full or when registration fails, one is re-rated or removed
          // at random.
          if (events.size() < 6 && zrbTIMERRegisterEvent(10 + rng() % 200, on_tick, &index) == 0)
            events.push_back(index);
          else if (!events.empty()) {
            size_t i = rng() % events.size();
            if (rng() % 2)
              zrbTIMERAlterEventRate(events[i], 5 + rng() % 300);
            else {
              zrbTIMERRemoveEvent(events[i]);
              events.erase(events.begin() + long(i));
            }
          }
          break;
        }
        default:
          // Drops the oldest 2048 handles once past 4096 to bound the list.
          if (handles.size() > 4096) handles.erase(handles.begin(), handles.begin() + 2048);
          std::this_thread::sleep_for(std::chrono::microseconds(200));
          break;
      }
    }
  });
  // Joined before shutdown, so no client call overlaps the uninit calls.
  client.join();

  // Shut down as the front-end does, under a watchdog.
  std::thread watchdog([] {
    // Polls every 100 ms for 30 s; if main has not set the flag by then, _exit(3) ends the process
    // without running destructors.
    for (int i = 0; i < 300; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      if (g_streams.load() < 0) return;
    }
    std::fprintf(stderr, "soak: shutdown hangs\n");
    _exit(3);
  });
  bool ok = true;
  for (uint16_t drv : drivers) {
    // &= keeps running later steps after a failure while still reporting it.
    ok &= check(zrbDIGIStopAllSamples(drv), "stop all");
    ok &= check(zrbDIGIUnInitDriver(drv), "uninit driver");
  }
  // Timer system, then digital system, each after both drivers are gone.
  ok &= check(zrbTIMERUnInitSystem(), "timer uninit");
  ok &= check(zrbDIGIUnInitSystem(), "uninit system");
  g_streams = -1;
  watchdog.join();
  std::printf("soak: %d s, %ld client calls, %ld posts, %ld timer ticks, %zu streams\n", seconds, ops,
              g_posts.load(), g_ticks.load(), sessions.size());
  return ok ? 0 : 1;
}
