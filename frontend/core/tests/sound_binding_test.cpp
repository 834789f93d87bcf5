// The sound library binding against a small stand-in library, and sound
// start and stop through it.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "frontend/core/app_state.h"
#include "frontend/core/sound_binding.h"
#include "frontend/core/sound_system.h"
#include "platform/iowin32.h"

namespace fe {
namespace {

bool loaded() {
  void* h = dlopen(FAKE_ZRB9505, RTLD_NOW | RTLD_NOLOAD);
  if (h) dlclose(h);
  return h != nullptr;
}

template <typename F>
F fake(const char* name) {
  void* h = dlopen(FAKE_ZRB9505, RTLD_NOW | RTLD_NOLOAD);
  F f = h ? reinterpret_cast<F>(dlsym(h, name)) : nullptr;
  if (h) dlclose(h);
  return f;
}

class Binding : public testing::Test {
 protected:
  void SetUp() override {
    ResetAppState();
    set_sound_library_file(FAKE_ZRB9505);
  }
  void TearDown() override {
    while (sound_library_use_count() > 0) unbind_sound_library();
    set_sound_library_file(nullptr);
  }
};

TEST_F(Binding, UseCountKeepsTheLibraryLoaded) {
  ASSERT_FALSE(loaded());
  EXPECT_EQ(bind_sound_library(), 0u);
  EXPECT_EQ(bind_sound_library(), 0u);
  EXPECT_EQ(sound_library_use_count(), 2);
  EXPECT_EQ(unbind_sound_library(), 0u);
  EXPECT_TRUE(loaded());
  EXPECT_EQ(zrb::zrbDIGIInitSystem(5, 6), 11u);
  EXPECT_EQ(unbind_sound_library(), 0u);
  EXPECT_FALSE(loaded());
  EXPECT_EQ(unbind_sound_library(), 0u);  // below zero is ignored
  EXPECT_EQ(sound_library_use_count(), 0);
  // Unbound, every forwarder answers without calling.
  EXPECT_EQ(zrb::zrbDIGIInitSystem(5, 6), kSoundNotBound);
  EXPECT_EQ(zrb::zrbGetErrorString(1), nullptr);
}

TEST_F(Binding, NamesTheLibraryLacksStayNull) {
  ASSERT_EQ(bind_sound_library(), 0u);
  int rows = 0, bound = 0;
  const SoundBindingRow* process_event = nullptr;
  // The table ends at the first row whose variable pointer is null; rows counts entries and bound
  // counts those whose pointer the binding filled.
  for (const SoundBindingRow* r = sound_binding_table(); r->variable; ++r, ++rows) {
    bound += *r->variable != nullptr;
    if (std::string(r->name) == "zrbMIDIProcessEvent") process_event = r;
  }
  EXPECT_EQ(rows, 99);
  EXPECT_EQ(std::string(sound_binding_table()[0].name), "zrbDIGIStreamGetSampleHandle");
  EXPECT_EQ(std::string(sound_binding_table()[98].name), "zrbMIDIFlushDigitalPatches");
  EXPECT_EQ(bound, 26);  // the stand-in exports 15 digital and timer and 11 music entry points of the table
  ASSERT_NE(process_event, nullptr);
  // A name the library lacks keeps a null pointer, and its forwarder then answers exactly as an
  // unbound one does.
  EXPECT_EQ(*process_event->variable, nullptr);
  EXPECT_EQ(zrb::zrbMIDIProcessEvent(0), kSoundNotBound);
  EXPECT_EQ(zrb::zrbDIGIGetSamplePointer(0, 0), nullptr);
  EXPECT_STREQ(zrb::zrbGetErrorString(1), "fake error");
}

TEST_F(Binding, NoLibraryMeansNoSound) {
  // With a path that cannot be opened, binding fails without raising the use count, and
  // sound_start still returns but leaves SoundReady false.
  set_sound_library_file("/nonexistent/libzrb9505.so");
  EXPECT_EQ(bind_sound_library(), kSoundNotBound);
  EXPECT_EQ(sound_library_use_count(), 0);
  sound_start();  // warns and carries on
  EXPECT_FALSE(SoundReady);
  sound_stop();
}

TEST_F(Binding, DigitalStartChecksTheCapabilitiesAndFillsTheDriverRecord) {
  ASSERT_EQ(bind_sound_library(), 0u);
  auto set_caps = fake<void (*)(uint16_t)>("fake_set_caps");
  auto driver = fake<const DigiDriverDesc* (*)()>("fake_driver");
  ASSERT_TRUE(set_caps && driver);
  set_caps(ZRB_CAP_16BIT | ZRB_CAP_STEREO);  // no 11 kHz
  // Without the 11 kHz bit the start returns 1, records a failure code and leaves digital sound
  // off; with all eight low bits set the same request passes.
  EXPECT_EQ(start_sound_system(2, kSoundNotWanted, 9, 10), 1);
  EXPECT_EQ(sound_system_failure(), 0x1C0000u + 0x0A);
  EXPECT_FALSE(digital_sound_running());
  set_caps(0xFF);
  ASSERT_EQ(start_sound_system(2, 2, 9, 10), 0);
  EXPECT_TRUE(digital_sound_running());
  EXPECT_TRUE(music_running());
  const DigiDriverDesc& d = *driver();
  EXPECT_EQ(d.type, 2);         // the mixing kind of driver
  EXPECT_EQ(d.outMid, 0x1A1A);  // untouched
  EXPECT_EQ(d.deviceId, 7);     // as the last detected device had it
  EXPECT_EQ(d.format, 26);
  // The last two arguments of start_sound_system end up in the driver record's notifyWindow and
  // focusWindow.
  EXPECT_EQ(d.notifyWindow, 9u);
  EXPECT_EQ(d.focusWindow, 10u);
  EXPECT_EQ(d.serviceRate, 120);
  EXPECT_EQ(d.bufferCount, 64);
  EXPECT_EQ(d.buffersQueued, 8);
  EXPECT_EQ(d.bufferUnit, 512);
  EXPECT_EQ(d.serviceFlags, 1);
  EXPECT_EQ(stop_sound_system(), 0);
  EXPECT_FALSE(digital_sound_running());
  EXPECT_FALSE(music_running());
}

// Filled only by the handler during PumpMessages on the test thread.
std::vector<platform::WinMsg> g_posts;
void record(const platform::WinMsg& m) { g_posts.push_back(m); }

TEST_F(Binding, LibraryPostsReachThePumpFromAnyThread) {
  ASSERT_EQ(bind_sound_library(), 0u);
  auto post = fake<void (*)(uint32_t, uintptr_t, intptr_t)>("fake_post");
  ASSERT_TRUE(post);
  g_posts.clear();
  platform::SetAppMessageHandler(record);
  // The join makes sure the post has returned before the check, so an empty g_posts shows the
  // message was queued rather than handled on the posting thread.
  std::thread t([post] { post(ZRB_WM_NOTIFY, ZRB_MSG_SAMPLE, (5 << 16) | ZRB_SAMPLE_FREED); });
  t.join();
  EXPECT_TRUE(g_posts.empty());  // nothing runs outside the pump
  platform::PumpMessages();
  ASSERT_EQ(g_posts.size(), 1u);
  EXPECT_EQ(g_posts[0].msg, 0xA000u);
  EXPECT_EQ(g_posts[0].wparam, ZRB_MSG_SAMPLE);
  EXPECT_EQ(g_posts[0].lparam, uint64_t((5 << 16) | ZRB_SAMPLE_FREED));
  // Unset so no later pump writes into g_posts.
  platform::SetAppMessageHandler(nullptr);
}

}  // namespace
}  // namespace fe

#ifdef REAL_ZRB9505
namespace fe {
namespace {

// The real library without a device: digital sound starts and stops through
// the binding, and its capability check passes on what detection reports.
TEST(RealLibrary, DigitalSoundStartsAndStops) {
  ::setenv("ZRB_OUTPUT", "manual", 1);
  set_sound_library_file(REAL_ZRB9505);
  ASSERT_EQ(bind_sound_library(), 0u);
  const int started = start_sound_system(2, kSoundNotWanted, 0, 0);
  // On failure the recorded failure code is printed in hex.
  EXPECT_EQ(started, 0) << std::hex << sound_system_failure();
  if (started == 0) {
    EXPECT_TRUE(digital_sound_running());
    EXPECT_EQ(stop_sound_system(), 0);
  }
  // No fixture runs here, so the binding and the file setting are undone by hand.
  unbind_sound_library();
  set_sound_library_file(nullptr);
}

}  // namespace
}  // namespace fe
#endif
