// Samples on the stand-in sound library: a sample started again while it
// sounds has two voices, and stopping or freeing it stops both.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "frontend/core/app_state.h"
#include "frontend/core/sound_binding.h"
#include "frontend/core/sound_system.h"
#include "frontend/toolkit/samples.h"

namespace fe {
namespace {

uint32_t sounding() {
  void* h = dlopen(FAKE_ZRB9505, RTLD_NOW | RTLD_NOLOAD);
  auto f = h ? reinterpret_cast<uint32_t (*)()>(dlsym(h, "fake_sounding")) : nullptr;
  if (h) dlclose(h);
  return f ? f() : ~0u;
}

TEST(Samples, EveryVoiceOfASampleStopsBeforeItsDataGoes) {
  ResetAppState();
  set_sound_library_file(FAKE_ZRB9505);
  ASSERT_EQ(bind_sound_library(), 0u);
  ASSERT_EQ(start_sound_system(2, kSoundNotWanted, 9, 10), 0);
  SoundReady = true;
  const uint8_t wave[] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0,
                          1, 0, 0x11, 0x2B, 0, 0, 0x11, 0x2B, 0, 0, 1, 0, 8, 0, 'd', 'a', 't', 'a', 48, 0, 0, 0,
                          1, 2, 3, 4};
  Sample a, b;
  ASSERT_EQ(SampleFromBytes(wave, a), 1);
  ASSERT_EQ(SampleFromBytes(wave, b), 1);
  PlaySample(a);
  PlaySample(a);
  PlaySample(b);
  EXPECT_EQ(a.uses, 2);
  ASSERT_EQ(sounding(), 0b1110u);  // handles 1, 2 (a) and 3 (b)
  // The library reports the first voice of a ended (the stand-in keeps its
  // bit): only that one is gone.
  HandleSoundMessage({platform::kMsgApp, ZRB_MSG_SAMPLE, (1 << 16) | ZRB_SAMPLE_FREED});
  EXPECT_EQ(a.uses, 1);
  EXPECT_EQ(a.handle, 2);
  PlaySample(a);
  FreeSample(a);
  EXPECT_EQ(sounding() & 0b10100u, 0u);  // both of a's sounding voices (2 and 4) stopped
  EXPECT_EQ(sounding() & 0b1000u, 0b1000u);  // b plays on
  StopSample(b);
  EXPECT_EQ(sounding(), 0b10u);
  SoundReady = false;
  EXPECT_EQ(stop_sound_system(), 0);
  while (sound_library_use_count() > 0) unbind_sound_library();
  set_sound_library_file(nullptr);
}

}  // namespace
}  // namespace fe
